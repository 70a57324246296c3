#pragma once

#include "updaterwindow.h"

class Ui_RuningPlumo;

// Shown instead of the update when the player still runs: it asks the user to
// close the player. "重试" starts the update (without looking at the process
// list again); "确定" and the close button end the updater.
class runingPlumo : public UpdaterWindow
{
    Q_OBJECT
public:
    explicit runingPlumo(QWidget* parent = nullptr);
    ~runingPlumo() override;

signals:
    void signal_retry();

public slots:
    void retry();

private:
    Ui_RuningPlumo* m_form = nullptr;
};
