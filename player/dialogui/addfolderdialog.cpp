#include "addfolderdialog.h"

AddfolderDialog::AddfolderDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(320, 170);
}

void AddfolderDialog::setRenameTarget(QString, QString) {}
