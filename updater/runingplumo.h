#pragma once

#include "updaterwindow.h"

class Ui_RuningPlumo;

// Shown instead of the update when the player still runs: it asks the user to
// close the player. "重试" starts the update (without looking at the process
// list again); "确定", the close button and a close through the window manager
// end the updater, so that no hidden copy keeps its single-instance lock.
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_RuningPlumo* m_form = nullptr;
    bool m_handedOver = false; // closed by retry(): the update window goes on
};
