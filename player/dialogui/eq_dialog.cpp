#include "eq_dialog.h"

EQ_Dialog::EQ_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(480, 330);
}
