#include "aboutus_dialog.h"

Aboutus_Dialog::Aboutus_Dialog(QWidget* parent) : DropShadowDialog(parent)
{
    resize(400, 337);
}

Aboutus_Dialog::~Aboutus_Dialog() = default;

void Aboutus_Dialog::initTitleBar() {}
void Aboutus_Dialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
}
