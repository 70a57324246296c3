#include "localdatabase.h"

#include "databaselocation.h"
#include "feedback.h"
#include "settingwriter.h"
#include "storeconnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

// ---- the handle ----------------------------------------------------------

LocalDatabase::~LocalDatabase()
{
    // The setting writes queued for this handle reach its file first.
    SettingWriter::flush();
}

bool LocalDatabase::isOpen() const
{
    return StoreConnection::isOpen(this);
}

bool LocalDatabase::transaction()
{
    return StoreConnection::begin(this);
}

bool LocalDatabase::commit()
{
    return StoreConnection::commit(this);
}

bool LocalDatabase::rollback()
{
    return StoreConnection::rollback(this);
}

QString LocalDatabase::filePath() const
{
    QMutexLocker state(&StoreConnection::handleLock());
    return m_filePath;
}

// ---- files ---------------------------------------------------------------

namespace
{

const char* const kRestoreReport = "ERROR: %1 Database is gone. retrive backup database.";

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Puts `from` in the place of `to` in one step, replacing `to`.
bool renameOver(const QString& from, const QString& to)
{
    syncFile(from);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFile(QFileInfo(to).absolutePath());
    return true;
}

// Makes an empty file that only the user may read and write (SQLite takes an
// empty file for a new database, and its journals take the file's mode).
void createPrivateFile(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    keepFilePrivate(path);
}

// Copies a file to a temporary name beside the target, then renames it into place.
bool copyIntoPlace(const QString& source, const QString& target)
{
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    keepFilePrivate(partial);
    if (!renameOver(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

// Moves a file (with a journal it may have) out of the way under a dated name.
void setAside(const QString& path, const QString& why)
{
    const QString aside = QStringLiteral("%1.%2-%3").arg(path, why, timeStamp());
    std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData());
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        std::rename(QFile::encodeName(journal).constData(),
                    QFile::encodeName(aside + QStringLiteral("-journal")).constData());
    qCWarning(lcStore) << "database file set aside as" << QFileInfo(aside).fileName();
}

bool quickCheck(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    bool ok = false;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        ok = text && qstrcmp(text, "ok") == 0;
    }
    sqlite3_finalize(statement);
    return ok;
}

bool hasFolderTable(sqlite3* handle)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'folder'", -1,
                           &statement, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    return ok;
}

// Whether a file (no journal beside it) is a sound SQLite database.
bool fileIsSoundDatabase(const QString& path)
{
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(handle, StoreConnection::BusyTimeoutMs);
        ok = quickCheck(handle);
    }
    sqlite3_close(handle);
    return ok;
}

enum class Health { Sound, Broken, Unknown };

// The first query and a quick check on a freshly opened connection. Only a
// file that SQLite calls "not a database" or corrupt counts as broken; a busy
// file does not.
Health checkConnection(const QSqlDatabase& connection)
{
    QSqlQuery q(connection);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const int code = q.lastError().nativeErrorCode().toInt();
        return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT ? Health::Broken
                                                                                 : Health::Unknown;
    }
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const int code = q.lastError().nativeErrorCode().toInt();
        return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT ? Health::Broken
                                                                                 : Health::Unknown;
    }
    const bool ok = q.next() && q.value(0).toString() == QLatin1String("ok");
    return ok ? Health::Sound : Health::Broken;
}

// Puts a copy of a sound backup in place of the missing database file.
void restoreFromBackup(const QString& file, const QString& backup)
{
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        setAside(journal, QStringLiteral("stray"));
    if (!fileIsSoundDatabase(backup)) {
        qCWarning(lcStore) << "the backup is not a sound database; it is not restored";
        return;
    }
    if (!copyIntoPlace(backup, file))
        qCWarning(lcStore) << "the backup could not be restored";
}

// The highest local music key stored in any song table; 0 when there is none.
// Only keys of 17 digits (the form newLocalMusicKey gives) can be above the
// clock; the index on musickey finds the highest of them without a scan.
qint64 highestStoredMusicKey(const QSqlDatabase& connection)
{
    static const char* const tables[] = {"local_music_list",    "folder_music_list", "default_music_list",
                                         "lastplay_music_list", "recent_music_list", "musicdownlog",
                                         "musicdowned"};
    qint64 highest = 0;
    for (const char* table : tables) {
        QSqlQuery q(connection);
        const QString sql =
            QStringLiteral("SELECT musickey FROM %1 WHERE musickey BETWEEN '10000000000000000' AND "
                           "'99999999999999999' AND length(musickey) = 17 AND musickey NOT GLOB '*[^0-9]*' "
                           "ORDER BY musickey DESC LIMIT 1")
                .arg(QLatin1String(table));
        if (q.exec(sql) && q.next())
            highest = qMax(highest, q.value(0).toString().toLongLong());
    }
    return highest;
}

// What identifies one state of the database file: a write, a replacement or
// a restore changes it. The inode's change time moves with every write to
// the file, and no program can set it back (a modification time can be), so
// a file written behind the store's back never passes for the state a
// backup copied.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp stamp;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// The change counter in a database file's header, which SQLite raises with
// every transaction that writes; -1 when it cannot be read.
qint64 changeCounter(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(28);
    if (header.size() < 28 || !header.startsWith("SQLite format 3"))
        return -1;
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(header.constData()) + 24);
}

// The backup's mark, a small file beside it ("my.db.bk.mark"), names the state
// of the database file it was copied from (its stamp, change time included,
// and change counter) and the backup file as it was left (its own stamp,
// change time included). A copy is kept only when it passed the full check,
// so a later start that finds both files in those very states knows, without
// reading either whole, that the backup holds the database and that it was
// sound. A backup written in place since, even with its size and times put
// back, has another change time and is trusted no more. The mark is written
// once the backup is in place (a rename moves the change time), and a mark
// that names another state, or none, only costs a check and a copy.
QString markPath(const QString& backup)
{
    return backup + QStringLiteral(".mark");
}

QByteArray stampText(const FileStamp& stamp)
{
    return QByteArray::number(quint64(stamp.device)) + ' ' + QByteArray::number(quint64(stamp.inode)) + ' ' +
           QByteArray::number(qint64(stamp.size)) + ' ' + QByteArray::number(stamp.modifiedNs) + ' ' +
           QByteArray::number(stamp.changedNs);
}

QByteArray markText(const FileStamp& source, qint64 counter, const FileStamp& copy)
{
    return stampText(source) + ' ' + QByteArray::number(counter) + ' ' + stampText(copy);
}

// After the backup was renamed into place: `copy` is its stamp as it lies.
void writeMark(const QString& backup, const FileStamp& source, qint64 counter, const FileStamp& copy)
{
    const QString mark = markPath(backup);
    const QString partial = mark + QStringLiteral(".partial");
    createPrivateFile(partial);
    QFile file(partial);
    const QByteArray text = markText(source, counter, copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
        file.close();
        QFile::remove(partial);
        return;
    }
    file.close();
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(mark).constData()) != 0)
        QFile::remove(partial);
}

// Whether `backup` was copied from the database file in the state `source`
// and `counter` describe, and has not been written since.
bool backupHolds(const QString& backup, const FileStamp& source, qint64 counter)
{
    if (!source.exists || counter < 0)
        return false;
    const FileStamp copy = stampOf(backup);
    if (!copy.exists || copy.size != source.size)
        return false;
    QFile mark(markPath(backup));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    return mark.read(512) == markText(source, counter, copy);
}

// Pages copied in one step of the backup. The source is read-locked only
// during a step, so a write of another connection waits for one step at
// most (a quarter of a megabyte at 4 KiB a page, well under a millisecond).
const int kBackupStepPages = 64;
// A write between two steps makes the copy start again from the first page.
// A database written without pause for this many passes is not backed up
// this time (the previous backup stays, and the caller tries again later):
// its writers are never kept waiting for a whole copy.
const int kBackupRestarts = 32;

// Raised by every backup that must not wait for one on the pool (the exit's)
// and by stopPoolBackups(): a backup on the pool started under an older
// number gives way.
std::atomic<quint64> g_backupGeneration{0};

QMutex g_stepHookMutex;
std::function<void()> g_stepHook;

void runStepHook()
{
    std::function<void()> hook;
    {
        QMutexLocker lock(&g_stepHookMutex);
        hook = g_stepHook;
    }
    if (hook)
        hook();
}

// Whether a backup must stop: a backup on the pool (`poolGeneration` >= 0)
// once the exit has begun or its own backup wants the file.
struct BackupStop {
    qint64 poolGeneration = -1;
    bool operator()() const
    {
        return poolGeneration >= 0 && quint64(poolGeneration) != g_backupGeneration.load();
    }
};

// Copies the database `source` into `target` step by step, letting go of the
// source's lock between steps.
BackupOutcome copyInSteps(sqlite3* source, sqlite3* target, const BackupStop& stop)
{
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return BackupOutcome::Failed;
    BackupOutcome outcome = BackupOutcome::Failed;
    int restarts = 0;
    int busy = 0;
    int remaining = -1;
    for (;;) {
        runStepHook();
        if (stop()) {
            outcome = BackupOutcome::GaveWay;
            break;
        }
        const int rc = sqlite3_backup_step(backup, kBackupStepPages);
        if (rc == SQLITE_DONE) {
            outcome = BackupOutcome::Copied;
            break;
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // The source's busy handler has waited its time already: a
            // writer held the file throughout.
            if (++busy > 3) {
                outcome = BackupOutcome::WrittenThrough;
                break;
            }
            continue;
        }
        if (rc != SQLITE_OK)
            break;
        // A step that got no nearer the end started again (a write before
        // every step keeps it at the same distance).
        const int now = sqlite3_backup_remaining(backup);
        if (remaining >= 0 && now >= remaining && ++restarts >= kBackupRestarts) {
            qCWarning(lcStore) << "the database was written throughout the backup; it is copied later";
            outcome = BackupOutcome::WrittenThrough;
            break;
        }
        remaining = now;
        // A writer waiting for the lock takes the file before the next step
        // locks it again.
        QThread::yieldCurrentThread();
    }
    if (sqlite3_backup_finish(backup) != SQLITE_OK && outcome == BackupOutcome::Copied)
        outcome = BackupOutcome::Failed;
    return outcome;
}

int stopCheck(void* stop)
{
    return (*static_cast<const BackupStop*>(stop))() ? 1 : 0;
}

// The verdict of the check that startDatabaseCheck() runs ahead of the open.
struct EarlyCheck {
    QString path;
    FileStamp stamp;
    bool sound = false;
};

std::future<EarlyCheck> g_earlyCheck;

EarlyCheck checkFileAhead(const QString& path)
{
    EarlyCheck check;
    check.path = path;
    check.stamp = stampOf(path);
    if (!check.stamp.exists || check.stamp.size == 0)
        return check;
    // A file that needs a journal rolled back is left to the open, which
    // checks it itself.
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return check;
    // Unchanged since a backup copied it: it was found sound then, and a
    // long list's file is not read whole at every start.
    if (backupHolds(databaseBackupPath(), check.stamp, changeCounter(path))) {
        check.sound = stampOf(path) == check.stamp;
        return check;
    }
    check.sound = fileIsSoundDatabase(path);
    // A file that changed while it was read is checked again by the open.
    if (!(stampOf(path) == check.stamp))
        check.sound = false;
    return check;
}

// The connection's first query only: whether SQLite takes the file for a
// database at all.
Health firstQuery(const QSqlDatabase& connection)
{
    QSqlQuery q(connection);
    if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return Health::Sound;
    const int code = q.lastError().nativeErrorCode().toInt();
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT ? Health::Broken
                                                                             : Health::Unknown;
}

QMutex g_todayMutex;
QDate g_today;

QMutex g_keyMutex;
qint64 g_lastKey = 0;

} // namespace

// ---- database file -------------------------------------------------------

bool openDatabase(LocalDatabase* db)
{
    if (!db)
        return false;
    // The setting writes of an earlier open reach its file first.
    SettingWriter::flush();
    // A reopen waits for the write transactions of every thread, and the
    // handle changes under the lock that every thread takes to find its
    // connection.
    SongLocker writers;
    {
        QMutexLocker state(&StoreConnection::handleLock());
        // Let go of the connections of an earlier open.
        db->m_open = false;
        StoreConnection::newGeneration();
        db->connection = QSqlDatabase();
    }
    if (QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))) {
        {
            QSqlDatabase old = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
            old.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    StoreConnection::prepare(connection);

    const bool fromPublic = databaseFolderFromPublic();
    makeDatabaseFolder();
    const QString file = databaseFilePath();
    const QString backup = databaseBackupPath();
    QString report;
    const QString restoreReport = QString::fromLatin1(kRestoreReport).arg(fromPublic ? 1002 : 1001);

    const QFileInfo fileInfo(file);
    if (!fileInfo.exists() && QFileInfo::exists(backup)) {
        restoreFromBackup(file, backup);
        report = restoreReport;
    } else if (fileInfo.isFile() && fileInfo.size() == 0 && fileIsSoundDatabase(backup)) {
        // A crash or a full disk while the file was made leaves it empty: it
        // is lost like a broken file, not a first start.
        setAside(file, QStringLiteral("empty"));
        restoreFromBackup(file, backup);
        report = restoreReport;
    }
    // The database holds the enciphered password: it is the user's alone,
    // from its first byte on (and a file of an older start is closed too).
    if (!QFileInfo::exists(file) && makeDatabaseFolder())
        createPrivateFile(file);
    keepFilePrivate(file);
    keepFilePrivate(backup);
    connection.setDatabaseName(file);
    // The check made ahead counts while the file is still the one it read.
    bool checkedAhead = false;
    if (g_earlyCheck.valid()) {
        const EarlyCheck ahead = g_earlyCheck.get();
        checkedAhead = ahead.sound && ahead.path == file && ahead.stamp == stampOf(file);
    }
    bool ok = connection.open();
    if (ok && (checkedAhead ? firstQuery(connection) : checkConnection(connection)) == Health::Broken) {
        // Not a database: keep it aside so that it never reaches the backup,
        // and take the backup up instead.
        connection.close();
        setAside(file, QStringLiteral("broken"));
        if (QFileInfo::exists(backup)) {
            restoreFromBackup(file, backup);
            report = restoreReport;
        }
        if (!QFileInfo::exists(file))
            createPrivateFile(file);
        ok = connection.open() && checkConnection(connection) != Health::Broken;
        if (!ok)
            connection.close();
    }
    if (ok)
        noteStoredMusicKey(highestStoredMusicKey(connection));
    {
        QMutexLocker state(&StoreConnection::handleLock());
        db->connection = connection;
        if (ok) {
            db->m_filePath = file;
            db->m_ownerThread = QThread::currentThread();
            db->m_open = true;
        }
    }
    // The report goes to the site on the pool once the store has answered.
    if (!report.isEmpty())
        postFeedbackLater(report);
    return ok;
}

void startDatabaseCheck()
{
    if (g_earlyCheck.valid())
        return;
    g_earlyCheck = std::async(std::launch::async, checkFileAhead, databaseFilePath());
}

namespace
{

// The file, its stamp and its counter when the backup was last written whole,
// and the backup's own stamp then.
QString g_backedUpFile;
FileStamp g_backedUpStamp;
qint64 g_backedUpCounter = -1;
FileStamp g_backupStamp;

// One backup copies at a time: two never rename over the backup together.
QMutex g_backupMutex;

// Copies the whole file of the database open in `source` to the file `copy`
// under one read lock, through SQLite's own handle of the file (a descriptor
// of ours, once closed, would drop the process's locks on it). With the lock
// held no writer can change the file, so the bytes are one state of it:
// `*stamp` and `*counter` get that state. The copy's pages go to the disk as
// they are written, so little is left for the sync. For the exit, when no
// writer is left: one read lock for the whole file instead of one per step.
bool copyWhole(sqlite3* source, const QString& file, const QString& copy, FileStamp* stamp, qint64* counter)
{
    if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    sqlite3_file* handle = nullptr;
    sqlite3_int64 size = 0;
    bool ok = sqlite3_file_control(source, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK &&
              handle && handle->pMethods && handle->pMethods->xFileSize(handle, &size) == SQLITE_OK;
    *stamp = stampOf(file);
    *counter = -1;
    const int out = ok ? ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC) : -1;
    ok = ok && out >= 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; ok && offset < size;) {
        const int n = int(qMin<sqlite3_int64>(buffer.size(), size - offset));
        ok = handle->pMethods->xRead(handle, buffer.data(), n, offset) == SQLITE_OK;
        if (ok && offset == 0 && n >= 28)
            *counter = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(buffer.constData()) + 24);
        for (int written = 0; ok && written < n;) {
            const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            written += ok ? int(w) : 0;
        }
        if (ok)
            ::sync_file_range(out, offset, n, SYNC_FILE_RANGE_WRITE);
        offset += n;
    }
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

// How a backup copies: in steps that let writers in between (on the pool, and
// wherever writers may still run), or whole under one read lock (the exit).
enum class CopyWay { InSteps, Whole };

BackupOutcome backUp(const BackupStop& stop, CopyWay way)
{
    // The backup holds every setting written before it.
    SettingWriter::flush();
    QMutexLocker lock(&g_backupMutex);
    if (stop())
        return BackupOutcome::GaveWay;

    const QString file = databaseFilePath();
    const QString backup = databaseBackupPath();
    if (!QFileInfo::exists(file))
        return BackupOutcome::NoDatabase;
    // Nothing written since the last backup: the backup holds the database
    // as it is (a large one takes seconds to copy and sync).
    FileStamp stamp = stampOf(file);
    qint64 counter = changeCounter(file);
    if (counter >= 0 && counter == g_backedUpCounter && stamp == g_backedUpStamp && file == g_backedUpFile &&
        stampOf(backup) == g_backupStamp)
        return BackupOutcome::UpToDate;
    // The same across runs: the backup's mark names this state.
    if (backupHolds(backup, stamp, counter)) {
        g_backedUpFile = file;
        g_backedUpStamp = stamp;
        g_backedUpCounter = counter;
        g_backupStamp = stampOf(backup);
        return BackupOutcome::UpToDate;
    }
    const QString partial = backup + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    createPrivateFile(partial);

    sqlite3* source = nullptr;
    BackupOutcome outcome = BackupOutcome::Failed;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    if (ok) {
        sqlite3_busy_timeout(source, StoreConnection::BusyTimeoutMs);
        // The copy streams page by page: small caches keep a large database
        // from holding megabytes of memory (of a worker thread's heap, which
        // does not shrink) for one pass.
        sqlite3_exec(source, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
    }
    if (ok && way == CopyWay::Whole) {
        ok = copyWhole(source, file, partial, &stamp, &counter);
        outcome = ok ? BackupOutcome::Copied : BackupOutcome::Failed;
    } else if (ok) {
        sqlite3* target = nullptr;
        ok = sqlite3_open_v2(QFile::encodeName(partial).constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
        if (ok) {
            // The copy is written once and then renamed; a torn copy is dropped.
            sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-256",
                         nullptr, nullptr, nullptr);
            outcome = copyInSteps(source, target, stop);
            ok = outcome == BackupOutcome::Copied;
        }
        if (sqlite3_close(target) != SQLITE_OK)
            ok = false;
    }
    sqlite3_close(source);
    // The copy is synced while it is checked. A snapshot of a broken
    // database, or of one without the store's tables, never replaces the
    // backup. The check of a backup on the pool stops too when the exit's
    // backup wants the file.
    if (ok) {
        std::future<bool> synced = std::async(std::launch::async, [partial] { return syncFile(partial); });
        sqlite3* copy = nullptr;
        ok = sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy, SQLITE_OPEN_READONLY, nullptr) ==
             SQLITE_OK;
        if (ok) {
            sqlite3_exec(copy, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
            sqlite3_progress_handler(copy, 1000, stopCheck, const_cast<BackupStop*>(&stop));
            ok = quickCheck(copy) && hasFolderTable(copy);
        }
        sqlite3_close(copy);
        ok = synced.get() && ok;
        if (stop())
            outcome = BackupOutcome::GaveWay;
        else if (!ok)
            outcome = BackupOutcome::Failed;
        ok = ok && outcome == BackupOutcome::Copied;
    }
    if (ok) {
        ok = std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backup).constData()) == 0;
        if (ok)
            syncFile(QFileInfo(backup).absolutePath());
        if (!ok)
            outcome = BackupOutcome::Failed;
    }
    if (!ok) {
        if (outcome == BackupOutcome::Failed)
            qCWarning(lcStore) << "backup failed; the previous backup is kept";
        QFile::remove(partial);
        return outcome;
    }
    // Read before the copy (or under its lock): a write since makes the next
    // backup copy again.
    g_backedUpFile = file;
    g_backedUpStamp = stamp;
    g_backedUpCounter = counter;
    g_backupStamp = stampOf(backup);
    writeMark(backup, stamp, counter, g_backupStamp);
    return stampOf(file) == stamp && changeCounter(file) == counter ? BackupOutcome::Copied
                                                                    : BackupOutcome::CopiedBehind;
}

} // namespace

BackupOutcome backupDatabase()
{
    // A backup on the pool lets go of the file at its next step.
    ++g_backupGeneration;
    return backUp(BackupStop{}, CopyWay::InSteps);
}

BackupOutcome backupDatabaseAtExit()
{
    ++g_backupGeneration;
    return backUp(BackupStop{}, CopyWay::Whole);
}

QFuture<BackupOutcome> startPoolBackup()
{
    const BackupStop stop{qint64(g_backupGeneration.load())};
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [stop] { return backUp(stop, CopyWay::InSteps); });
}

void stopPoolBackups()
{
    ++g_backupGeneration;
}

bool backupHoldsDatabase()
{
    SettingWriter::flush();
    const QString file = databaseFilePath();
    return backupHolds(databaseBackupPath(), stampOf(file), changeCounter(file));
}

void flushSettingWrites()
{
    SettingWriter::flush();
}

void setBackupStepHook(std::function<void()> hook)
{
    QMutexLocker lock(&g_stepHookMutex);
    g_stepHook = std::move(hook);
}

QSqlError dbLastError(LocalDatabase* db)
{
    if (!db)
        return QSqlError();
    // The calling thread's own connection; the handle's before an open.
    const QSqlDatabase connection = StoreConnection::connection(db);
    return connection.isValid() ? connection.lastError() : db->connection.lastError();
}

bool deleteDatabaseFile(LocalDatabase* db)
{
    if (!db)
        return false;
    SettingWriter::flush();
    SongLocker writers;
    {
        QMutexLocker state(&StoreConnection::handleLock());
        db->m_open = false;
        StoreConnection::newGeneration();
    }
    db->connection.close();
    const QString opened = db->filePath();
    const QString file = opened.isEmpty() ? databaseFilePath() : opened;
    return QFile::remove(file);
}

// ---- dates and keys --------------------------------------------------------

QDate storeToday()
{
    QMutexLocker lock(&g_todayMutex);
    return g_today.isValid() ? g_today : QDate::currentDate();
}

void setStoreToday(const QDate& day)
{
    QMutexLocker lock(&g_todayMutex);
    g_today = day;
}

void noteStoredMusicKey(qint64 key)
{
    QMutexLocker lock(&g_keyMutex);
    if (key > g_lastKey)
        g_lastKey = key;
}

QString newLocalMusicKey()
{
    // The local time of the current second, as yyyyMMddhhmmss000, and that
    // second since the epoch. Local time moves only in whole seconds against
    // the epoch, so the zone is looked up once a second, not for every key.
    static qint64 secondDigits = 0;
    static qint64 second = std::numeric_limits<qint64>::min();
    // The digits are computed, not formatted through the locale, and under
    // the lock: the first calls may come from several threads at once.
    QMutexLocker lock(&g_keyMutex);
    const qint64 epochMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 epochSecond = epochMs >= 0 ? epochMs / 1000 : -((999 - epochMs) / 1000);
    if (epochSecond != second) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(epochSecond * 1000, Qt::LocalTime);
        const QDate d = time.date();
        const QTime t = time.time();
        secondDigits =
            (((((qint64(d.year()) * 100 + d.month()) * 100 + d.day()) * 100 + t.hour()) * 100 + t.minute()) *
                 100 +
             t.second()) *
            1000;
        second = epochSecond;
    }
    const qint64 now = secondDigits + (epochMs - epochSecond * 1000);
    // Above the clock, above every key of this run and above every key the
    // store held when it opened.
    g_lastKey = now > g_lastKey ? now : g_lastKey + 1;
    return QString::number(g_lastKey);
}
