#include "news_dialog.h"

News_Dialog::News_Dialog(QWidget* parent) : QDialog(parent)
{
    resize(600, 450);
}
