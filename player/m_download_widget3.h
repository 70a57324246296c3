#pragma once

#include <QString>
#include <QWidget>

// Stand-in for the download page until the real one lands: the same constructor
// and the slots the window uses, and no behaviour.
class M_Download_Widget3 : public QWidget
{
    Q_OBJECT
public:
    explicit M_Download_Widget3(QWidget* parent);

    void refreshLists() {}
    // Exit: asks every running download to stop, lets each write its resume
    // file and joins its threads, waiting at most `timeoutMs` in all. True when
    // every task ended in time.
    bool stopTasksAndWait(int timeoutMs)
    {
        Q_UNUSED(timeoutMs)
        return true;
    }

public slots:
    void bntDownloadBlock_Click() {}
    void bntDownloadedBlock_Click() {}
    void bntSetting_Click() {}
    void bntDownloadedRecords_Click() {}
    void bntDownloadHelp_Click() {}
    void bntStopAll_Click() {}
    void bntDeleteAll_Click() {}
};
