/*
 * Drives an update as a chain of background steps, each begun by a start method and answered on
 * the GUI thread by a handler that begins the next: the version fetch, then for each level its
 * document, its download and its applying. The handlers pass the current level along in member
 * fields, and m_busy keeps a second run from starting meanwhile. A failure either goes through
 * failureRule, which repeats the step a limited number of times, or straight to showRetryButton,
 * which ends the run until slotRestart begins again with the version fetch.
 */
#include "updateprogress.h"

#include "archiveunpacker.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "ui_updateprogress.h"
#include "updatefolders.h"
#include "updaterdatabase.h"
#include "updaterhttptask.h"
#include "updaterlog.h"
#include "updatesignature.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSqlDatabase>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

// A version document this far ahead of the installed version is not believed.
constexpr int kMaxLevelsAhead = 1000;
// From this failure of one kind on, the backup update host is asked.
constexpr int kSwitchToBackupAt = 5;
// After this many failures of one kind in a row the user is asked to retry.
constexpr int kFailuresBeforeRetry = 9;

// The texts are UTF-8 bytes and must go through QString::fromUtf8; those with %1 also need the
// folder filled in with arg().
const char* const kUpToDateText = "当前已经是最新版本.";
const char* const kNoDatabaseText = "无法读取Plumo的数据库，请运行一次Plumo后再重试更新。";
const char* const kNotRecordedText = "无法记录已安装的版本，请稍后重试。";
const char* const kInstallFolderText =
    "无法写入Plumo的安装文件夹 %1 ，更新没有进行。请用可以写入该文件夹的账户重试。";
const char* const kArchiveFolderText = "无法使用存放更新文件的文件夹 %1 ，更新没有进行。";
const char* const kRefusedText = "更新文件没有通过签名验证，已停止更新。";
const char* const kFetchFailedText = "无法从更新服务器取得更新信息，请检查网络后重试。";
const char* const kDownloadFailedText = "更新文件下载失败，请检查网络后重试。";
const char* const kUnpackFailedText = "更新文件无法解压到安装文件夹 %1 ，这一版本没有安装。";
const char* const kLevelDatabaseText = "无法更新Plumo的数据库，这一版本没有安装，请稍后重试。";

// Fetches an update document with the site request helper (bounded as an
// update document); false when the request failed, was cut off, was larger
// than the bound or was not answered with a 2xx status.
bool fetchDocument(const QString& address, int timeoutMs, QByteArray* body)
{
    // Stays 0 when the reply carries no HTTP status, which the range test below then turns down
    // too.
    int status = 0;
    const bool ok = siteGet(
        address,
        [&](QIODevice* device) {
            if (auto* reply = qobject_cast<QNetworkReply*>(device))
                status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            *body = device->readAll();
        },
        SiteReply::Document, timeoutMs);
    if (!ok) {
        qCWarning(lcUpdater) << "update document not fetched:" << address;
        return false;
    }
    if (status < 200 || status > 299) {
        qCWarning(lcUpdater) << "update document answered with status" << status;
        return false;
    }
    return true;
}

} // namespace

UpdateProgress::Options UpdateProgress::defaultOptions()
{
    Options o;
    // The document paths begin without a slash and are simply appended, so each root must end in
    // one.
    o.primaryRoot = siteHostBase(SiteHost::Xml) + QLatin1Char('/');
    o.backupRoot = siteHostBase(SiteHost::UpdateBackup) + QLatin1Char('/');
    o.playerProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/Plumo");
    o.installFolder = installationFolder();
    o.archiveFolder = privateArchiveFolder();
    o.publicKey = siteConfigValue(QLatin1String(SiteConfigKey::UpdatePublicKey));
    return o;
}

UpdateProgress::UpdateProgress(QWidget* parent) : UpdateProgress(defaultOptions(), parent) {}

UpdateProgress::UpdateProgress(const Options& options, QWidget* parent)
    : UpdaterWindow(parent), m_options(options), m_form(new Ui_UpdateProgress)
{
    m_form->setupUi(this);
    m_baseAddress = m_options.primaryRoot;

    // The archives are kept in a private folder, made (or checked) when an update starts.
    m_updateFolder = m_options.archiveFolder;
    // Only a warning: authenticates() stays true for a malformed key, so the levels are refused
    // later instead of being taken unsigned.
    if (authenticates() && UpdateSignature::publicKeyFromText(m_options.publicKey).isEmpty())
        qCWarning(lcUpdater) << "the update public key is not a base64 Ed25519 key: no level verifies";

    m_database = new QSqlDatabase;
    openUpdaterDatabase(m_database);
    // A first reading for localVersion(); ensureLocalVersion reads it again at each start.
    m_localVersion = readInstalledVersion(m_database);

    connect(&m_versionWatcher, &QFutureWatcher<VersionAnswer>::finished, this,
            &UpdateProgress::handleDownloadSystemVersion);
    connect(&m_levelWatcher, &QFutureWatcher<LevelAnswer>::finished, this,
            &UpdateProgress::handleDownloadVersion);
    connect(&m_applyWatcher, &QFutureWatcher<LevelCommit>::finished, this,
            &UpdateProgress::handleLevelApplied);

    m_form->_progressBar->setRange(0, 100);
    m_form->_progressBar->setValue(0);
    initWindow();
}

UpdateProgress::~UpdateProgress()
{
    // A fetch still under way ends by its time-out; its answer is not wanted.
    // A level being applied is applied whole (or not at all) before the
    // window goes.
    m_versionWatcher.disconnect(this);
    m_levelWatcher.disconnect(this);
    m_applyWatcher.disconnect(this);
    m_versionWatcher.waitForFinished();
    m_levelWatcher.waitForFinished();
    m_applyWatcher.waitForFinished();
    delete m_currentTask;
    m_currentTask = nullptr;
    if (m_database) {
        // Qt expects no QSqlDatabase object to use a connection that is being removed, so this one
        // is closed and deleted first.
        m_database->close();
        delete m_database;
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    delete m_form;
}

void UpdateProgress::initWindow()
{
    // Without a frame the window has no system title bar, so it needs a close button of its own.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("软件更新"));
    setBackground(QStringLiteral(":/images/autoUpdate_bg"));
    m_form->_iconButton->setIcon(QIcon(QStringLiteral(":/images/im")));
    m_form->_iconButton->setStyleSheet(QStringLiteral("background:transparent;"));
    m_form->_cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/images/update_cancel_normal);border:none;outline:none;}"
        "QPushButton:hover:!pressed {border-image:url(:/images/update_cancel_hover);}"
        "QPushButton:pressed {border-image:url(:/images/update_cancel_pressed);}"));
    m_form->_closeButton->setStyleSheet(
        QStringLiteral("QPushButton {background-image:url(:/images/close-normal);border:none;outline:none}"
                       "QPushButton:hover:!pressed{background-image:url(:/images/close-hover);}"
                       "QPushButton:pressed{background-image:url(:/images/close-pressed);}"));
    connect(m_form->_closeButton, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    m_form->_cancelButton->setText(QStringLiteral("退出"));
    connect(m_form->_cancelButton, &QPushButton::clicked, qApp, &QCoreApplication::quit);
}

void UpdateProgress::setAction(const QString& text, void (UpdateProgress::*action)())
{
    // Former connections must go first, or one click would run several actions. The first call
    // also drops the quit connection made in initWindow; from then on the close button alone
    // quits.
    m_form->_cancelButton->disconnect(SIGNAL(clicked()));
    m_form->_cancelButton->disconnect(SIGNAL(clicked(bool)));
    m_form->_cancelButton->setText(text);
    connect(m_form->_cancelButton, &QPushButton::clicked, this, action);
}

// ---- the fetches ----

UpdateProgress::VersionAnswer UpdateProgress::fetchServerVersion(const QString& address, int timeoutMs,
                                                                 int localVersion)
{
    VersionAnswer answer;
    // A failed answer carries the installed version, so its number never looks like a newer one.
    answer.serverVersion = localVersion;
    QByteArray body;
    if (!fetchDocument(address, timeoutMs, &body))
        return answer;
    const QString document = UpdateDescription::decodeBody(body);
    // A document without a readable number gives 0 and still counts as answered;
    // handleDownloadSystemVersion deals with that value.
    answer.serverVersion = UpdateDescription::readVersionNumber(
        UpdateDescription::elementValue(document, QStringLiteral("PGversion")));
    answer.failed = false;
    return answer;
}

UpdateProgress::LevelAnswer UpdateProgress::fetchVersionInfo(const LevelRequest& request)
{
    // failed starts out true and is cleared just before the final return, so every early return
    // below is a failure, whether or not it is also marked refused.
    LevelAnswer answer;
    QByteArray body;
    if (!fetchDocument(request.address, request.timeoutMs, &body)) {
        qCWarning(lcUpdater) << " version error:" << request.address;
        return answer;
    }
    if (request.authenticate) {
        QByteArray signature;
        // A signature that cannot be fetched, for whatever reason, makes the level refused. For
        // the handler this changes the message but not the repeating.
        if (!fetchDocument(UpdateSignature::signaturePath(request.address), request.timeoutMs, &signature)) {
            qCWarning(lcUpdater) << "level document refused: no signature" << request.documentName;
            answer.refused = true;
            return answer;
        }
        // The check takes the body as it arrived, before percent-decoding, together with the file
        // name of the level that was asked for. Decoding first would hand over different bytes
        // from those received.
        if (!UpdateSignature::verifyDocument(request.publicKey, request.documentName, body, signature)) {
            qCWarning(lcUpdater) << "level document refused: its signature does not verify"
                                 << request.documentName;
            answer.refused = true;
            return answer;
        }
    }
    const QString document = UpdateDescription::decodeBody(body);
    answer.level = UpdateDescription::readLevelDocument(document);
    if (request.authenticate) {
        // DownloadedFiles compares this as a plain string, so the text form is replaced by what
        // sha256FromText returns. An empty result ends here, so an authenticated level that gets
        // through has a hash to compare with.
        answer.level.archiveSha256 = UpdateSignature::sha256FromText(answer.level.archiveSha256);
        if (answer.level.archiveSha256.isEmpty()) {
            qCWarning(lcUpdater) << "level document refused: it names no archive SHA-256"
                                 << request.documentName;
            answer.refused = true;
            return answer;
        }
    }
    qCDebug(lcUpdater).noquote() << " content:" << document;
    qCDebug(lcUpdater).noquote() << " ver_Sql:" << answer.level.statements;
    qCDebug(lcUpdater).noquote() << " ver_FileUrl:" << answer.level.archiveUrl;
    answer.failed = false;
    return answer;
}

// A level's statements run here, off the GUI thread, on a connection of this
// thread's own, each within its budget; the archive is unpacked inside the
// same transaction, which keeps the statements only when every file of it is
// in the installation and the version is recorded. When the version cannot be
// recorded after all, the installation is put back as it was.
LevelCommit UpdateProgress::applyLevel(const ApplyRequest& request)
{
    // Made outside the transaction and kept beyond it, because only the commit result tells
    // whether the installed files may stay.
    ArchiveInstall archive(request.archivePath, request.installRoot);
    const QString archivePath = request.archivePath;
    const LevelCommit commit = applyLevelInFile(
        request.databasePath, request.statements, request.level,
        [&archive, archivePath] {
            const UnpackResult unpacked = archive.unpack();
            // install() is reached only after unpack() has reported the archive whole, so a
            // damaged archive does not get as far as the installation.
            if (!unpacked.whole || !archive.install()) {
                qCWarning(lcUpdater) << "the archive was not unpacked whole:" << archivePath;
                return false;
            }
            return true;
        },
        request.budget);
    if (commit != LevelCommit::Committed)
        archive.undo();
    return commit;
}

void UpdateProgress::startVersionFetch()
{
    m_busy = true;
    const QString address = m_baseAddress + UpdateDescription::versionDocumentPath();
    // QtConcurrent::run copies its arguments, so the worker does not depend on members that may
    // change while it runs.
    m_versionWatcher.setFuture(QtConcurrent::run(&UpdateProgress::fetchServerVersion, address,
                                                 m_options.replyTimeoutMs, m_localVersion));
}

void UpdateProgress::startLevelFetch()
{
    m_busy = true;
    LevelRequest request;
    const QString path = UpdateDescription::levelDocumentPath(m_currentLevel);
    request.address = m_baseAddress + path;
    request.documentName = QFileInfo(path).fileName();
    request.timeoutMs = m_options.replyTimeoutMs;
    request.authenticate = authenticates();
    request.publicKey = UpdateSignature::publicKeyFromText(m_options.publicKey);
    // Captured by value because the local request is gone once this method returns, possibly
    // before the worker has read it.
    m_levelWatcher.setFuture(QtConcurrent::run([request] { return fetchVersionInfo(request); }));
}

bool UpdateProgress::authenticates() const
{
    // Any text besides white space counts as a configured key, even one that does not decode.
    // Testing the decoded key instead would switch the checks off for a mistyped key.
    return !m_options.publicKey.trimmed().isEmpty();
}

// Counts one more failure and tells the caller whether to repeat the step. Failures 1 to 9 return
// true, the 5th also moving m_baseAddress to the backup host; the 10th shows the retry button and
// returns false. Each kind of failure has its own counter, which its handler clears on success.
// For downloads the move matters only to later document fetches, since startDownload uses
// m_archiveUrl and not the base address.
bool UpdateProgress::failureRule(int& counter)
{
    ++counter;
    if (counter > kFailuresBeforeRetry) {
        showRetryButton();
        return false;
    }
    if (counter == kSwitchToBackupAt)
        m_baseAddress = m_options.backupRoot;
    return true;
}

void UpdateProgress::showRetryButton()
{
    m_busy = false;
    const QString shown = m_form->_newVerDescription->toPlainText();
    // The message goes above the text already shown, so the descriptions of installed levels stay
    // readable. The startsWith test keeps repeated retries from stacking up the same message.
    if (!m_failure.isEmpty() && !shown.startsWith(m_failure))
        m_form->_newVerDescription->setPlainText(
            shown.isEmpty() ? m_failure : m_failure + QStringLiteral("\r\n") + shown);
    m_failure.clear();
    setAction(QStringLiteral("重试"), &UpdateProgress::slotRestart);
}

// The archives are unpacked into the installation folder and kept in a
// private folder: an update that could do neither does not start.
bool UpdateProgress::ensureFolders()
{
    if (!folderIsWritable(m_options.installFolder)) {
        qCWarning(lcUpdater) << "the installation folder cannot be written:" << m_options.installFolder;
        // Set directly while m_failure is empty, as both callers clear it first, so this replaces
        // the old text and showRetryButton adds nothing to it.
        m_form->_newVerDescription->setPlainText(
            QString::fromUtf8(kInstallFolderText).arg(QDir::toNativeSeparators(m_options.installFolder)));
        showRetryButton();
        return false;
    }
    QString why;
    if (!makePrivateFolder(m_updateFolder, &why)) {
        qCWarning(lcUpdater) << "the archive folder" << m_updateFolder << why;
        m_form->_newVerDescription->setPlainText(
            QString::fromUtf8(kArchiveFolderText).arg(QDir::toNativeSeparators(m_updateFolder)));
        showRetryButton();
        return false;
    }
    return true;
}

bool UpdateProgress::ensureLocalVersion()
{
    if (m_database && !m_database->isOpen()) {
        // Opening a file database such as SQLite can create a missing file, so a valid connection
        // is reopened only when its file exists. A connection that was never set up is set up from
        // the start instead.
        if (m_database->isValid() && QFileInfo(m_database->databaseName()).isFile())
            m_database->open();
        else if (!m_database->isValid())
            openUpdaterDatabase(m_database);
    }
    // Read from the database at each start, so levels already committed are not repeated. With 12
    // installed and 15 on the server, a failure in level 14 leaves 13 recorded, and the retry goes
    // on with 14 and 15.
    m_localVersion = readInstalledVersion(m_database);
    if (m_localVersion != kNoInstalledVersion)
        return true;
    qCWarning(lcUpdater) << "the installed version cannot be read";
    m_form->_newVerDescription->setPlainText(QString::fromUtf8(kNoDatabaseText));
    showRetryButton();
    return false;
}

void UpdateProgress::startUpdate()
{
    show();
    // Tested after show(), so a call during a run still brings up the window but starts nothing.
    if (m_busy)
        return;
    m_failure.clear();
    if (!ensureLocalVersion() || !ensureFolders())
        return;
    startVersionFetch();
}

void UpdateProgress::slotRestart()
{
    // The button keeps its retry action while the restarted run is under way, so a second click
    // must end here.
    if (m_busy)
        return;
    m_failure.clear();
    if (!ensureLocalVersion() || !ensureFolders())
        return;
    m_form->_progressBar->setRange(0, 100);
    m_form->_progressBar->setValue(0);
    startVersionFetch();
}

void UpdateProgress::handleDownloadSystemVersion()
{
    // This is a public slot and may be called without a finished fetch; result() would then wait,
    // or have no value to return.
    if (!m_versionWatcher.future().isFinished() || m_versionWatcher.future().resultCount() == 0)
        return;
    const VersionAnswer answer = m_versionWatcher.result();
    m_versionFetchFailed = answer.failed;
    m_serverVersion = answer.serverVersion;
    // The difference is taken in 64 bits so that it cannot overflow, even with a negative
    // installed number. With 400 installed, 1400 is accepted and 1401 is treated as a failed
    // fetch, which also keeps the level list below bounded.
    if (!m_versionFetchFailed && m_serverVersion - qint64(m_localVersion) > kMaxLevelsAhead) {
        qCWarning(lcUpdater) << "version document unusable:" << m_serverVersion;
        m_versionFetchFailed = true;
    }
    if (m_versionFetchFailed) {
        // Must be set before failureRule, which may go on to showRetryButton and show it.
        m_failure = QString::fromUtf8(kFetchFailedText);
        if (failureRule(m_versionFailures))
            startVersionFetch();
        return;
    }
    m_versionFailures = 0;
    m_versionFetchFailed = false;
    m_failure.clear();
    if (m_serverVersion == m_localVersion) {
        m_form->_newVerDescription->setPlainText(QString::fromUtf8(kUpToDateText));
        m_busy = false;
        return;
    }
    m_levels.clear();
    // Every level in between is listed, since each brings its own statements and archive: 12
    // installed and 15 on the server give 13, 14, 15.
    for (int level = m_localVersion + 1; level <= m_serverVersion; ++level)
        m_levels.append(level);
    // Reached when the server's number is below the installed one, for example 12 against 15. The
    // run ends without a message and nothing is downgraded.
    if (m_levels.isEmpty()) {
        m_busy = false;
        return;
    }
    startLevel(0);
}

// The index must lie within m_levels: the callers pass 0 for a list that is not empty, or the next
// index after comparing it with the size. The old level's values are cleared so they cannot show
// up under the new one.
void UpdateProgress::startLevel(int index)
{
    m_statements.clear();
    m_archiveUrl.clear();
    m_detail.clear();
    m_levelIndex = index;
    m_currentLevel = m_levels.at(index);
    startLevelFetch();
}

void UpdateProgress::handleDownloadVersion()
{
    if (!m_levelWatcher.future().isFinished() || m_levelWatcher.future().resultCount() == 0)
        return;
    const LevelAnswer answer = m_levelWatcher.result();
    m_levelFetchFailed = answer.failed;
    qCDebug(lcUpdater) << "handleDownloadVersion=" << m_levelFetchFailed;
    // Set for either outcome and cleared again below on success, so that failureRule finds it in
    // place.
    m_failure = QString::fromUtf8(answer.refused ? kRefusedText : kFetchFailedText);
    if (m_levelFetchFailed) {
        // A refusal counts like a failed fetch, so a host whose level documents do not verify is
        // also given up for the backup at the 5th failure.
        if (failureRule(m_levelFailures))
            startLevelFetch();
        return;
    }
    m_statements = answer.level.statements;
    m_archiveUrl = answer.level.archiveUrl;
    m_detail = answer.level.detail;
    m_archiveSha256 = answer.level.archiveSha256;
    m_failure.clear();
    m_levelFailures = 0;
    m_levelFetchFailed = false;
    startDownload();
}

void UpdateProgress::startDownload()
{
    m_busy = true;
    m_form->_totalSize->setText(QString());
    m_form->_receiveSize->setText(QString());
    m_form->_progressBar->setValue(0);
    // DownloadedFiles resets m_currentTask, so a task still held here has not been dealt with. Its
    // signals are cut so that it cannot report into the new download.
    if (m_currentTask) {
        m_currentTask->disconnect(this);
        m_currentTask->deleteLater();
    }
    m_currentTask = new PlumoUpdater::HttpTask(m_archiveUrl, m_updateFolder, this);
    m_currentTask->setTimeouts(m_options.replyTimeoutMs, m_options.downloadIdleTimeoutMs);
    // Connected before run(), so that no signal sent early is lost.
    connect(m_currentTask, &PlumoUpdater::HttpTask::signal_progressChanged, this,
            &UpdateProgress::updateProgressX);
    connect(m_currentTask, &PlumoUpdater::HttpTask::signal_taskFinished, this,
            &UpdateProgress::DownloadedFiles);
    m_currentTask->run();
}

// Shared by failed downloads, refused archives and archives that would not unpack, so all three
// add to one counter. Only the download is repeated, with the level's values as already read.
void UpdateProgress::errorDownloadedFiles()
{
    if (failureRule(m_downloadFailures))
        startDownload();
}

void UpdateProgress::updateProgressX(QString url, qint64 total, qint64 received, qint64 runBytes,
                                     qint64 elapsedMs)
{
    Q_UNUSED(url);
    Q_UNUSED(runBytes);
    Q_UNUSED(elapsedMs);
    // Filled once per download: startDownload empties the label, and the first progress signal
    // sets it.
    if (m_form->_totalSize->text().isEmpty())
        m_form->_totalSize->setText(UpdateDescription::megabyteText(total));
    m_form->_receiveSize->setText(UpdateDescription::megabyteText(received));
    // A total of 0 or less gives no percentage and would otherwise risk a division by zero. The
    // product is formed in 64 bits before dividing: 7500000 of 30000000 bytes gives 25.
    if (total > 0)
        m_form->_progressBar->setValue(int(received * 100 / total));
}

void UpdateProgress::DownloadedFiles(QString url, bool error)
{
    // sender() is null when this slot is called directly; such a call is handled as being about
    // the current task.
    auto* task = qobject_cast<PlumoUpdater::HttpTask*>(sender());
    if (task && task != m_currentTask)
        return; // a superseded download
    Q_UNUSED(url);
    // The task put the archive straight into the private folder, where
    // nobody else can change it; it is checked and unpacked from there.
    const QString archivePath = m_currentTask ? m_currentTask->targetPath() : QString();
    // This and the path are read now because the task is let go just below.
    const bool local = m_currentTask && m_currentTask->failedLocally();
    if (m_currentTask) {
        m_currentTask->disconnect(this);
        // The task may be the sender of the signal being handled, so it is deleted later from the
        // event loop and not at once.
        m_currentTask->deleteLater();
        m_currentTask = nullptr;
    }
    if (error || archivePath.isEmpty()) {
        // A local failure changes only the message; it is counted and repeated like a network
        // failure.
        m_failure = local
                        ? QString::fromUtf8(kArchiveFolderText).arg(QDir::toNativeSeparators(m_updateFolder))
                        : QString::fromUtf8(kDownloadFailedText);
        errorDownloadedFiles();
        return;
    }
    if (authenticates()) {
        const QString hash = UpdateSignature::fileSha256(archivePath);
        // An empty hash is refused by itself, so a file that could not be hashed can never pass by
        // comparing equal to another empty value.
        if (hash.isEmpty() || hash != m_archiveSha256) {
            qCWarning(lcUpdater) << "archive refused: its SHA-256 is not the one its document names"
                                 << QFileInfo(archivePath).fileName();
            // Removed so that a refused archive does not stay in the folder for the next attempt.
            QFile::remove(archivePath);
            m_failure = QString::fromUtf8(kRefusedText);
            errorDownloadedFiles();
            return;
        }
    }
    m_form->_progressBar->setValue(100);
    m_form->_receiveSize->setText(m_form->_totalSize->text());
    startApply(archivePath);
}

void UpdateProgress::startApply(const QString& archivePath)
{
    m_busy = true;
    ApplyRequest request;
    // Only the file name is passed on: a Qt database connection may be used only in the thread
    // that made it, and the level is applied on a pool thread.
    request.databasePath = m_database ? m_database->databaseName() : QString();
    request.statements = UpdateDescription::splitStatements(m_statements);
    request.level = m_currentLevel;
    request.archivePath = archivePath;
    // absolutePath() gives no trailing slash except for the root folder, so "/opt/plumo" becomes
    // "/opt/plumo/" while "/" stays as it is.
    QString root = QDir(m_options.installFolder).absolutePath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    request.installRoot = root;
    request.budget = m_options.statementBudget;
    m_applyWatcher.setFuture(QtConcurrent::run([request] { return applyLevel(request); }));
}

void UpdateProgress::handleLevelApplied()
{
    if (!m_applyWatcher.future().isFinished() || m_applyWatcher.future().resultCount() == 0)
        return;
    switch (m_applyWatcher.result()) {
    case LevelCommit::Committed:
        break;
    case LevelCommit::StepFailed:
        // Nothing of the level stayed in the database: the archive is fetched
        // again by the failure rule.
        m_failure =
            QString::fromUtf8(kUnpackFailedText).arg(QDir::toNativeSeparators(m_options.installFolder));
        errorDownloadedFiles();
        return;
    // This case and the next do not go through failureRule: the archive arrived and the trouble
    // lies with the database, so the user is asked at once and no counter moves.
    case LevelCommit::NotRecorded:
        m_failure = QString::fromUtf8(kNotRecordedText);
        showRetryButton();
        return;
    case LevelCommit::DatabaseFailed:
        m_failure = QString::fromUtf8(kLevelDatabaseText);
        showRetryButton();
        return;
    }
    // Cleared here and not when a download succeeds, because a failed unpacking adds to the same
    // counter. Clearing it earlier would let an archive that downloads well but never unpacks be
    // fetched without end.
    m_downloadFailures = 0;
    m_failure.clear();
    m_localVersion = m_currentLevel;
    m_form->_newVerDescription->setPlainText(
        QStringLiteral("%1\r\n%2").arg(m_detail, m_form->_newVerDescription->toPlainText()));

    // m_busy stays true from one level to the next, so no other run can start in between.
    if (m_levelIndex + 1 < m_levels.size()) {
        startLevel(m_levelIndex + 1);
        return;
    }
    qCDebug(lcUpdater) << "finished update.";
    m_busy = false;
    setAction(QStringLiteral("立即启动"), &UpdateProgress::slotStartProgram);
}

void UpdateProgress::slotStartProgram()
{
    // Started detached so that the player outlives this process, with its own folder as the
    // working directory. The updater exits even if the start fails.
    if (!QProcess::startDetached(m_options.playerProgram, QStringList(),
                                 QFileInfo(m_options.playerProgram).absolutePath()))
        qCWarning(lcUpdater) << "cannot start" << m_options.playerProgram;
    QCoreApplication::exit(0);
}
