#include "settingdialog.h"

SettingDialog::SettingDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(520, 420);
}
