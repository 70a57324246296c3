#pragma once

#include "updatedescription.h"
#include "updaterdatabase.h"
#include "updaterwindow.h"

#include <QFutureWatcher>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class Ui_UpdateProgress;

namespace PlumoUpdater
{
class HttpTask;
}

// The updater's working window. It asks the update host for the newest
// version, then applies every newer level in ascending order: it fetches the
// level's description, downloads its program archive straight into a private
// folder of the user's cache, and only then applies the level as one step:
// its statements run confined to the player's database, its archive is
// unpacked into the installation folder and the level is recorded as the
// installed version, all in one transaction of the database
// (applyLevelInFile), so a level whose archive is refused or cannot be
// unpacked leaves the database as it was. After the last level it offers to
// start the player.
//
// When an update public key is configured, a level's description is used only
// when its signature verifies and names the SHA-256 of its archive, and the
// archive only when its hash matches (updatesignature.h); a refusal is a
// failed fetch or download, repeated by the failure rule.
//
// The update does not start (the retry state, with a message) when the
// installation folder cannot be written or the archive folder is not private.
// Every retry state says in the text area what failed.
//
// The document fetches and the applying of a level run on the global thread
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
        QString installFolder;             // where the archives are unpacked
        QString archiveFolder;             // private folder the archives are kept in
        QString publicKey;                 // update public key (base64); empty: none
    };
    // The options of the installed program: the update hosts and the update
    // public key of the site configuration, the player `Plumo` beside this
    // program, this program's folder as the installation folder and
    // "plumo/update" in the user's cache as the archive folder.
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
    // What the level fetch gives back.
    struct LevelAnswer {
        bool failed = true;
        bool refused = false; // the document came but did not verify
        UpdateDescription::LevelDocument level;
    };
    // What the level fetch is asked.
    struct LevelRequest {
        QString address;      // of the level's document
        QString documentName; // its file name, as it is signed
        int timeoutMs = 10000;
        bool authenticate = false; // a public key is configured
        QByteArray publicKey;      // its 32 bytes; empty when malformed (nothing verifies)
    };
    // What applying a downloaded (and verified) level is given.
    struct ApplyRequest {
        QString databasePath;
        QStringList statements;
        int level = 0;
        QString archivePath;
        QString installRoot; // ends in "/"
        StatementBudget budget;
    };
    // The workers, run on the pool: they read only their arguments.
    static VersionAnswer fetchServerVersion(const QString& address, int timeoutMs, int localVersion);
    static LevelAnswer fetchVersionInfo(const LevelRequest& request);
    static LevelCommit applyLevel(const ApplyRequest& request);

private:
    void initWindow();
    void startVersionFetch();
    void startLevelFetch();
    void showRetryButton();
    bool failureRule(int& counter);
    void startDownload();
    void startApply(const QString& archivePath);
    void handleLevelApplied();
    void startLevel(int index);
    bool ensureLocalVersion();
    bool ensureFolders();
    bool authenticates() const;
    void setAction(const QString& text, void (UpdateProgress::*action)());

    Options m_options;
    QFutureWatcher<VersionAnswer> m_versionWatcher;
    QFutureWatcher<LevelAnswer> m_levelWatcher;
    QFutureWatcher<LevelCommit> m_applyWatcher;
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
    QString m_archiveSha256;
    QString m_failure; // what the last failed fetch, download or step was, for the retry state
    int m_downloadFailures = 0;
    int m_versionFailures = 0;
    bool m_versionFetchFailed = false;
    int m_levelFailures = 0;
    bool m_levelFetchFailed = false;
    bool m_busy = false;
    Ui_UpdateProgress* m_form = nullptr;
    QString m_baseAddress;
};
