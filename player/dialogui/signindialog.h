#pragma once

#include "dropshadowdialog.h"

#include <QString>

// Stand-in for the member sign-in dialog until the real one lands: the same
// constructor and signals, and it closes without signing anybody in.
class SigninDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit SigninDialog(QWidget* parent = nullptr);

signals:
    void signal_userLogined(QString name);
    void signal_ForgetPwd();
    void signal_userQQLogin(QString json);
};
