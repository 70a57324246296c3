#include "changeskin_dialog.h"

ChangeSkin_Dialog::ChangeSkin_Dialog(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    resize(290, 410);
    ignoreSelection = false;
}
