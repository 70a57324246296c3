#pragma once

#include "updatedescription.h"
#include "updaterdatabase.h"
#include "updaterwindow.h"

#include <QFutureWatcher>
#include <QList>
#include <QSet>
#include <QString>

class QSqlDatabase;
class Ui_UpdateProgress;

namespace PlumoUpdater
{
class HttpTask;
}

// The updater's working window. It asks the update host for the newest
// version, then applies every newer level in ascending order: it fetches the
// level's description, runs its statements confined to the player's database,
// downloads and unpacks its program archive and records the level as the
// installed version. After the last level it offers to start the player.
//
// The document fetches (with the level's statements) run on the global thread
// pool and hand their results back as the value of a future; the window's
// state changes only on the GUI thread, in the handlers.
class UpdateProgress : public UpdaterWindow
{
    Q_OBJECT
public:
    struct Options {
        QString primaryRoot;               // root address of the update host, ending in "/"
        QString backupRoot;                // root address of the backup update host
        int replyTimeoutMs = 10000;        // document fetches and the archive's length request
        int downloadIdleTimeoutMs = 30000; // longest pause in an archive's body
        QString playerProgram;             // the player started at the end
        StatementBudget statementBudget;   // of each statement of a level
    };
    // The options of the installed program: the update hosts of the site
    // configuration and the player `Plumo` beside this program.
    static Options defaultOptions();

    explicit UpdateProgress(QWidget* parent = nullptr);
    explicit UpdateProgress(const Options& options, QWidget* parent = nullptr);
    ~UpdateProgress() override;

    int localVersion() const { return m_localVersion; }
    QString baseAddress() const { return m_baseAddress; }
    // True from a start until the run ends (up to date, finished or retry state).
    bool isBusy() const { return m_busy; }

public slots:
    void startUpdate();
    void handleDownloadSystemVersion();
    void handleDownloadVersion();
    void DownloadedFiles(QString url, bool error);
    void errorDownloadedFiles();
    void updateProgressX(QString url, qint64 total, qint64 received, qint64 runBytes, qint64 elapsedMs);
    void slotStartProgram();
    void slotRestart();

public:
    // What the version fetch gives back.
    struct VersionAnswer {
        bool failed = true;
        int serverVersion = 0;
    };
    // What the level fetch gives back; its statements ran when asked to and
    // the document came.
    struct LevelAnswer {
        bool failed = true;
        UpdateDescription::LevelDocument level;
        bool statementsRan = false;
    };
    // The workers, run on the pool: they read only their arguments.
    static VersionAnswer fetchServerVersion(const QString& address, int timeoutMs, int localVersion);
    static LevelAnswer fetchVersionInfo(const QString& address, int timeoutMs, const QString& databasePath,
                                        bool runStatements, const StatementBudget& budget);

private:
    void initWindow();
    void startVersionFetch();
    void startLevelFetch();
    void showRetryButton();
    bool failureRule(int& counter);
    void startDownload();
    void startLevel(int index);
    bool ensureLocalVersion();
    void setAction(const QString& text, void (UpdateProgress::*action)());

    Options m_options;
    QFutureWatcher<VersionAnswer> m_versionWatcher;
    QFutureWatcher<LevelAnswer> m_levelWatcher;
    QSqlDatabase* m_database = nullptr;
    int m_localVersion = 0;
    int m_serverVersion = 0;
    QString m_updateFolder;
    int m_currentLevel = 0;
    int m_levelIndex = 0;
    QList<int> m_levels;
    PlumoUpdater::HttpTask* m_currentTask = nullptr;
    QString m_statements;
    QString m_detail;
    QString m_archiveUrl;
    int m_downloadFailures = 0;
    int m_versionFailures = 0;
    bool m_versionFetchFailed = false;
    int m_levelFailures = 0;
    bool m_levelFetchFailed = false;
    QSet<int> m_statementsRun;
    bool m_busy = false;
    Ui_UpdateProgress* m_form = nullptr;
    QString m_baseAddress;
};
