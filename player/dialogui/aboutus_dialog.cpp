#include "aboutus_dialog.h"

Aboutus_Dialog::Aboutus_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(400, 300);
}
