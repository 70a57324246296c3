#include "signindialog.h"

SigninDialog::SigninDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(400, 337);
    setWindowTitle(QStringLiteral("会员登录"));
}
