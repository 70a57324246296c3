#pragma once

#include "dropshadowdialog.h"

// Stand-in for the options dialog until the real one lands.
class SettingDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit SettingDialog(QWidget* parent = nullptr);

signals:
    void signal_HasNewVersionUpdate();
};
