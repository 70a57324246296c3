#pragma once

// The download page of the left column: the queue tab ("下载中", a
// DownloadListWidget over the download manager's queue with a tool bar for
// stop-all, delete-all and the options) and the finished tab ("下载完成", the
// music library's ListWidget over the play-list manager's "downloaded" list),
// a bottom bar with the download records and the help page, and the program's
// one-second scheduler: each tick runs the timed jobs of the run (backup,
// affiliate report, notice or VIP reminder, news window) and starts waiting
// downloads, up to download_thread_count + 1 at once.
//
// Each running download is an HttpTask the page owns. A task taken out of the
// page's list (stopped, deleted, replaced) is asked to stop and is deleted once
// its thread has ended; its reports are ignored from then on. A row started
// again while its old task is still stopping waits for that task to end; the
// files of a deleted row go once its tasks have ended.

#include "downloadscheduler.h"
#include "localdatabase.h"
#include "sitecall.h"
#include "widget.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class AddfolderDialog;
class DownloadDialog;
class DownloadListWidget;
class DownloadManager;
class DownloadModel;
class HttpTask;
class ListWidget;
class MainWidget;
class News_Dialog;
class PlayListItem;
class PlayListManager;
class PlayListModel;
class PlayListSlider;
class PushButton;
class QLabel;
class QPushButton;
class QTimer;
class SettingDialog;
class SigninDialog;
class Skin;

class M_Download_Widget3 : public QWidget
{
    Q_OBJECT
public:
    explicit M_Download_Widget3(QWidget* parent);
    ~M_Download_Widget3() override;

    // Reloads the finished list when it is shown and refreshes both counters.
    void refreshLists();
    // Exit: asks every download to stop, lets each write its resume file and
    // joins its threads, waiting at most `timeoutMs` in all. True when every
    // task ended in time. The rows keep their stored status, so they continue
    // at the next start.
    bool stopTasksAndWait(int timeoutMs);

    // Opens addresses (the help page, a folder); tests replace it.
    static std::function<bool(const QUrl&)> openUrl;

    // For tests and the render tool.
    DownloadListWidget* queueView() const { return m_queueView; }
    ListWidget* finishedList() const { return m_finishedList; }
    PlayListSlider* queueSlider() const { return m_queueSlider; }
    PlayListSlider* finishedSlider() const { return m_finishedSlider; }
    QPushButton* downloadingTab() const { return m_downloadingTab; }
    QPushButton* finishedTab() const { return m_finishedTab; }
    QLabel* queueCountLabel() const { return m_queueCountLabel; }
    QLabel* finishedCountLabel() const { return m_finishedCountLabel; }
    QWidget* toolBar() const { return m_toolBar; }
    QWidget* bottomBar() const { return m_bottomBar; }
    PushButton* stopAllButton() const { return m_stopAllButton; }
    QTimer* taskTimer() const { return m_taskTimer; }
    const QList<HttpTask*>& runningTasks() const { return m_runningTasks; }
    int endingTaskCount() const { return m_endingTasks.count(); }
    const DownloadScheduling::Ticks& ticks() const { return m_ticks; }
    DownloadScheduling::Ticks& ticks() { return m_ticks; }
    News_Dialog* newsDialog() const;
    // The slide-in notice; made when it is first shown (null before).
    Widget* noticeWindow() const { return m_noticeWindow.get(); }
    // The queue model the page works on.
    DownloadModel* queue() const;

    // Backs the database up on the pool now, unless a backup of the page's
    // still runs (the tick's every 3101 ticks, and the start's): then it
    // comes kBackupRetryTicks ticks later. The GUI thread never waits for it;
    // when the database's writes kept it from finishing, or were made while
    // it copied, the next one comes kBackupRetryTicks ticks later too.
    void backUpNow();
    bool isBackupRunning() const;
    // Backups started since the page was made.
    int backupsStarted() const { return m_backupsStarted; }

signals:
    void closed();

public slots:
    void bntDownloadBlock_Click();
    void bntDownloadedBlock_Click();
    void bntSetting_Click();
    void bntDownloadedRecords_Click();
    void bntDownloadHelp_Click();
    void bntStopAll_Click();
    void bntDeleteAll_Click();

    void slot_PC_Clicked(int row);
    void slot_Folder_Clicked(int row);
    void slot_Delete_Clicked(int row);
    void slot_Act_DeleteMusicFile();
    void slot_Act_RedownloadMusic();
    void slot_Act_OpenFolder();
    void slot_Act_CreateLocalList();
    void act_Local_Create(QString folderID, QString folderName, QString actionType);
    void slot_Act_AddLocalCollect(QString folderId);
    void slot_Act_DeleteLocalList();

    void updateTaskInfo();
    void slot_startStopDownload(int row);
    void slot_deleteDownload(int row);
    void slot_progressChanged(PlayListItem* item, long total, long done, long runBytes, long elapsedMs);
    void slot_taskFinished(PlayListItem* item, bool error);
    void slot_taskStoped(PlayListItem* item);

    void updateList();
    void addMustToPlay(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void layoutChildren();
    void refreshCounters();
    void showNewsDialog();
    void showNewsIfDue();
    void showNotice();
    void makeNoticeWindow();
    void sendAffiliateReport();
    MainWidget* mainWindow() const;

    // Tasks.
    HttpTask* startTask(PlayListItem* item);
    HttpTask* findTask(const QString& sourceUrl) const;
    // Takes a task out of the page's list: disconnected, asked to stop, and
    // deleted once its thread has ended.
    void retireTask(HttpTask* task);
    // The row of `sourceUrl` is deleted: its task is retired, and the files of
    // every task of that row go once the task has ended (a stopping task
    // still writes its resume file).
    void discardFilesOf(const QString& sourceUrl);
    // Removes the files of a task whose row was deleted (its thread has ended).
    void removeTaskFiles(HttpTask* task);
    void taskThreadEnded(HttpTask* task);
    // The task that sent a report, when it is still one of the page's.
    HttpTask* reportingTask() const;
    void finishDownload(HttpTask* task, PlayListItem* item);
    void markError(PlayListItem* item);

    void centreAndRun(QWidget* dialog);

    // The finished list shown and its selected rows; null when there is no
    // list or nothing is selected.
    PlayListModel* finishedSelection(QList<PlayListItem*>& selected) const;
    // The row `row` of the finished list shown, or null.
    PlayListItem* finishedItem(int row, PlayListModel** list = nullptr) const;
    // Forgets the selected finished songs, all but the one playing, and with
    // `deleteFiles` also deletes their files.
    void removeSelectedFinished(bool deleteFiles);
    // A download just recorded as finished joins the finished list on show.
    void showFinished(const QString& musicKey);

    DownloadManager* m_downloadManager = nullptr;
    PlayListManager* m_playListManager = nullptr;
    Skin* m_skin = nullptr;
    int m_pixelRatio = 1;

    DownloadListWidget* m_queueView = nullptr;
    PlayListSlider* m_queueSlider = nullptr;
    ListWidget* m_finishedList = nullptr;
    // The finished downloads as last read for the finished tab.
    QPointer<PlayListModel> m_finishedModel;
    PlayListSlider* m_finishedSlider = nullptr;
    QPushButton* m_downloadingTab = nullptr;
    QPushButton* m_finishedTab = nullptr;
    QLabel* m_queueCountLabel = nullptr;
    QLabel* m_finishedCountLabel = nullptr;
    QWidget* m_toolBar = nullptr;
    PushButton* m_stopAllButton = nullptr;
    QWidget* m_bottomBar = nullptr;
    QTimer* m_taskTimer = nullptr;

    QPointer<SettingDialog> m_settingDialog;
    QPointer<AddfolderDialog> m_addFolderDialog;
    QPointer<SigninDialog> m_signinDialog;
    QPointer<DownloadDialog> m_downloadDialog;
    QPointer<News_Dialog> m_newsDialog;
    std::unique_ptr<Widget> m_noticeWindow;

    DownloadScheduling::Ticks m_ticks;
    QList<HttpTask*> m_runningTasks;
    QList<HttpTask*> m_endingTasks;
    // A task that waits for an ending task of the same row before it starts.
    QHash<HttpTask*, HttpTask*> m_waitingFor; // ending task -> task to start after it
    // Ending tasks whose row was deleted.
    QSet<HttpTask*> m_discarding;
    SiteCall m_affiliateCall;
    QFutureWatcher<BackupOutcome>* m_backup = nullptr;
    bool m_backupRunning = false;
    int m_backupsStarted = 0;
    // The news window's turn came while a dialog or menu was open.
    bool m_newsWaiting = false;
};
