// The database file: where it lies, restoring it from the backup (with the
// report to the site), creating the schema with its seed rows, and keeping the
// backup sound when the database is broken or a backup is cut off.

#include "databaselocation.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QUrlQuery>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>

namespace
{

// Whether a file is a sound SQLite database holding the table `folder`.
bool isSoundStore(const QString& path)
{
    sqlite3* h = nullptr;
    bool ok =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        st = nullptr;
        ok = ok && sqlite3_prepare_v2(h, "SELECT count(*) FROM folder", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return ok;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QVariant scalar(const QString& sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

QString schemaDump()
{
    QSqlQuery q;
    q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    return lines.join(QLatin1Char('\n'));
}

// Overwrites a stretch of every page after the second, as a failing disk
// would; the header and the schema stay readable.
bool damagePages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    if (size <= 100 * 1024)
        return false;
    for (qint64 at = 8192; at < size; at += 4096) {
        file.seek(at + 100);
        file.write(QByteArray(64, '\xA5'));
    }
    return true;
}

// Enough rows for many pages, so damaged pages hit real data.
bool fillManyPages()
{
    QSqlQuery q;
    if (!q.exec("BEGIN"))
        return false;
    q.prepare("INSERT INTO recent_music_list (musicid, name, upload_url, play_date) VALUES (?, ?, ?, "
              "'2026-01-01')");
    for (int i = 0; i < 3000; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("song %1 ").arg(i).repeated(8));
        q.addBindValue(QStringLiteral("/m/%1.mp3").arg(i));
        if (!q.exec())
            return false;
    }
    return QSqlQuery().exec("COMMIT");
}

// Writes a page of garbage into the middle of the file and sets its
// modification time back, so that its size and times read as before the
// write (only the inode's change time, which no program can set, moves).
bool overwritePageKeepingStamp(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before = {};
    if (::stat(name.constData(), &before) != 0 || before.st_size < 64 * 1024)
        return false;
    // The write comes at a later tick of the clock that stamps the inode.
    for (;;) {
        struct timespec now = {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > before.st_ctim.tv_sec ||
            (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec))
            break;
        QThread::usleep(500);
    }
    QByteArray garbage(4096, Qt::Uninitialized);
    quint32 x = 38;
    for (char& c : garbage) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((before.st_size / 2) & ~qint64(4095)) ||
        file.write(garbage) != garbage.size())
        return false;
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, name.constData(), times, 0) != 0)
        return false;
    struct stat after = {};
    return ::stat(name.constData(), &after) == 0 && after.st_size == before.st_size &&
           after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

// `count` song rows, each name `nameRepeats` times the text of its number,
// in one transaction: a database of many megabytes.
bool storeManySongs(int count, int nameRepeats)
{
    QSqlQuery q;
    if (!q.exec("BEGIN"))
        return false;
    q.prepare("INSERT INTO local_music_list (musicid, name, upload_url, musickey) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("a song with a long name number %1 ").arg(i).repeated(nameRepeats));
        q.addBindValue(QStringLiteral("/music/%1.mp3").arg(i));
        q.addBindValue(QString::number(i));
        if (!q.exec())
            return false;
    }
    return QSqlQuery().exec("COMMIT");
}

// A column of the setting row of a database file, read by a connection of its own.
QString settingInFile(const QString& path, const QString& column)
{
    sqlite3* h = nullptr;
    QString value = QStringLiteral("<none>");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(h, 5000);
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT %1 FROM setting").arg(column).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return value;
}

// Another connection that holds the database's write lock: no other
// connection can write until it lets go.
class WriteLockHolder
{
public:
    bool hold(const QString& path)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE,
                               nullptr) == SQLITE_OK &&
               sqlite3_exec(m_handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void release()
    {
        if (!m_handle)
            return;
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }
    ~WriteLockHolder() { release(); }

private:
    sqlite3* m_handle = nullptr;
};

qint64 inodeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

// Bytes this process has read from files so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

class TestStoreDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void locationRule_data();
    void locationRule();
    void sameDatabaseFromAnyWorkingDirectory();
    void restoreFromBackup_data();
    void restoreFromBackup();
    void newDatabase();
    void existingDatabaseUnchanged();
    void previousSchemaGainsTheLastPlayListIdentity();
    void lostDatabaseKeepsOldBackup();
    void failedSchemaStepKeepsNothing();
    void backupHandedOver();
    void backupOnlyAfterAWrite();
    void checkAheadOfTheOpen_data();
    void checkAheadOfTheOpen();
    void startWithTheDatabaseAsBackedUp_data();
    void startWithTheDatabaseAsBackedUp();
    void brokenDatabaseNeverReplacesBackup_data();
    void brokenDatabaseNeverReplacesBackup();
    void backupDamagedInPlaceIsCopiedAgain_data();
    void backupDamagedInPlaceIsCopiedAgain();
    void killedBackupLeavesSoundBackup();
    void writeDuringBackupLands();
    void poolBackupGivesWayToTheExit();
    void settingWriteDoesNotWaitForTheFile();
    void settingWritesTakeFullEffect_data();
    void settingWritesTakeFullEffect();
    void closedDatabase();
    void reportsDoNotWaitForTheSite_data();
    void reportsDoNotWaitForTheSite();
    void emptyDatabaseFileRestored();
    void newKeysAboveStoredKeys_data();
    void newKeysAboveStoredKeys();
    void reopenWaitsForWriters();
    void filesAreTheUsersAlone_data();
    void filesAreTheUsersAlone();

private:
    QString m_root;
    QString m_public;
    QString m_startDir;
    QByteArray m_home;
    QByteArray m_dataHome;
    int m_case = 0;
    LocalDatabase* m_db = nullptr;
    std::unique_ptr<StandInSite> m_site;

    // A fresh folder for one case, made the working directory and the user's
    // data folder, with "PUBLIC" unset: the database lies in its folder "plumo".
    QString freshFolder();
};

void TestStoreDatabase::initTestCase()
{
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
    m_root = QDir::currentPath();
    m_public = qEnvironmentVariable("PUBLIC");
    m_startDir = QDir::currentPath();
    m_home = qgetenv("HOME");
    m_dataHome = qgetenv("XDG_DATA_HOME");
    m_site.reset(new StandInSite);
    QVERIFY(m_site->isListening());
    m_site->setReply("/yiJian.asp", "OK", 200, "text/html");
    pointAllSiteHostsAt(m_site->host(), m_site->port());
}

void TestStoreDatabase::init()
{
    m_db = new LocalDatabase;
    m_site->clearRequests();
}

void TestStoreDatabase::cleanup()
{
    if (m_db) {
        m_db->connection.close();
        delete m_db;
        m_db = nullptr;
    }
    QDir::setCurrent(m_startDir);
    qputenv("PUBLIC", m_public.toLocal8Bit());
    qputenv("HOME", m_home);
    if (m_dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", m_dataHome);
}

QString TestStoreDatabase::freshFolder()
{
    const QString dir = QStringLiteral("%1/case-%2").arg(m_root).arg(++m_case);
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    qunsetenv("PUBLIC");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir));
    return dir;
}

void TestStoreDatabase::locationRule_data()
{
    QTest::addColumn<QString>("publicValue"); // "<unset>", "", "<dir>", "<missing>"
    QTest::addColumn<QString>("dataHome");    // XDG_DATA_HOME below the case folder; "<unset>": none
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("expectedFile"); // relative to the case folder

    QTest::newRow("PUBLIC unset: the user's data folder") << "<unset>"
                                                          << "data" << true << "data/plumo/my.db.sqlite";
    QTest::newRow("PUBLIC empty: the user's data folder") << ""
                                                          << "data" << true << "data/plumo/my.db.sqlite";
    QTest::newRow("PUBLIC unset, data folder missing: made with its parents")
        << "<unset>"
        << "new/share" << true << "new/share/plumo/my.db.sqlite";
    QTest::newRow("PUBLIC unset, no XDG_DATA_HOME: ~/.local/share")
        << "<unset>"
        << "<unset>" << true << "home/.local/share/plumo/my.db.sqlite";
    QTest::newRow("PUBLIC set: folder plumo made under it") << "<dir>"
                                                            << "data" << true << "pub/plumo/my.db.sqlite";
    QTest::newRow("PUBLIC set to a missing folder: no open") << "<missing>"
                                                             << "data" << false << "";
}

void TestStoreDatabase::locationRule()
{
    QFETCH(QString, publicValue);
    QFETCH(QString, dataHome);
    QFETCH(bool, opens);
    QFETCH(QString, expectedFile);

    const QString dir = freshFolder();
    qputenv("HOME", QFile::encodeName(dir + QStringLiteral("/home")));
    QDir().mkpath(dir + QStringLiteral("/home"));
    QDir().mkpath(dir + QStringLiteral("/data"));
    if (dataHome == QLatin1String("<unset>"))
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir + QLatin1Char('/') + dataHome));
    if (publicValue == QLatin1String("<dir>")) {
        QDir().mkpath(dir + QStringLiteral("/pub"));
        qputenv("PUBLIC", QFile::encodeName(dir + QStringLiteral("/pub")));
    } else if (publicValue == QLatin1String("<missing>")) {
        qputenv("PUBLIC", QFile::encodeName(dir + QStringLiteral("/nowhere")));
    } else if (publicValue != QLatin1String("<unset>")) {
        qputenv("PUBLIC", publicValue.toUtf8());
    }

    QCOMPARE(openDatabase(m_db), opens);
    QCOMPARE(m_db->isOpen(), opens);
    if (opens) {
        QCOMPARE(m_db->filePath(), dir + QLatin1Char('/') + expectedFile);
        QCOMPARE(databaseFilePath(), m_db->filePath());
        QVERIFY(QFileInfo::exists(m_db->filePath()));
        QCOMPARE(databaseBackupPath(),
                 QFileInfo(m_db->filePath()).absolutePath() + QStringLiteral("/my.db.bk"));
    }
    // Nothing in the working directory, whatever the rule.
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/my.db.sqlite")));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/plumo")));
    QCOMPARE(m_site->requestCount(), 0);
}

// Two starts from different working directories without "PUBLIC" use one
// database under the data folder.
void TestStoreDatabase::sameDatabaseFromAnyWorkingDirectory()
{
    const QString dir = freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("mine");
    QVERIFY(insertFolder(m_db, &folder) > 0);

    QDir().mkpath(dir + QStringLiteral("/elsewhere"));
    QDir::setCurrent(dir + QStringLiteral("/elsewhere"));
    LocalDatabase second;
    QVERIFY(openDatabase(&second));
    QCOMPARE(createSchema(&second), true);
    QCOMPARE(findFolderIdByName(&second, QStringLiteral("mine")), 2);
    QCOMPARE(second.filePath(), dir + QStringLiteral("/plumo/my.db.sqlite"));
    second.connection.close();
}

void TestStoreDatabase::restoreFromBackup_data()
{
    QTest::addColumn<bool>("publicSet");
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<QString>("report");

    QTest::newRow("PUBLIC unset: restored, report 1001")
        << false << true << "ERROR: 1001 Database is gone. retrive backup database.";
    QTest::newRow("PUBLIC set: restored, report 1002")
        << true << true << "ERROR: 1002 Database is gone. retrive backup database.";
    QTest::newRow("no backup: new database, no report") << false << false << "";
}

void TestStoreDatabase::restoreFromBackup()
{
    QFETCH(bool, publicSet);
    QFETCH(bool, withBackup);
    QFETCH(QString, report);

    const QString dir = freshFolder();
    if (publicSet)
        qputenv("PUBLIC", QFile::encodeName(dir));
    if (withBackup) {
        // A database with one list of the user's, backed up, then lost.
        QVERIFY(openDatabase(m_db));
        QCOMPARE(createSchema(m_db), false);
        Entity_Folder folder;
        folder.folder_name = QStringLiteral("kept");
        QVERIFY(insertFolder(m_db, &folder) > 0);
        backupDatabase();
        QVERIFY(deleteDatabaseFile(m_db));
        QVERIFY(!QFileInfo::exists(databaseFilePath()));
        m_site->clearRequests();
    }

    QVERIFY(openDatabase(m_db));
    if (withBackup) {
        QVERIFY(m_site->waitForRequests(1, 5000, "/yiJian.asp"));
        const QList<StandInSite::Request> requests = m_site->requests("/yiJian.asp");
        QCOMPARE(requests.size(), 1);
        const QUrlQuery query(QString::fromLatin1(requests.first().rawQuery));
        QCOMPARE(query.queryItemValue(QStringLiteral("YJcontent"), QUrl::FullyDecoded), report);
        QCOMPARE(createSchema(m_db), true);
        QCOMPARE(findFolderIdByName(m_db, QStringLiteral("kept")), 2);
    } else {
        QCOMPARE(createSchema(m_db), false);
        QCOMPARE(m_site->requestCount(), 0);
    }
}

void TestStoreDatabase::newDatabase()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    QCOMPARE(m_site->requestCount(), 0);
    QVERIFY(isSoundStore(databaseBackupPath()));

    const QStringList tables{"psyfolder",
                             "folder",
                             "users",
                             "setting",
                             "default_music_list",
                             "lastplay_music_list",
                             "local_music_list",
                             "recent_music_list",
                             "musicdownlog",
                             "musicdowned",
                             "folder_music_list",
                             "music_dingcai",
                             "skin",
                             "colorskin",
                             "radio",
                             "radio_skip_music",
                             "eq_info",
                             "key_set",
                             "lastplay_list",
                             "lastplay_list_bounds"};
    for (const QString& t : tables)
        QVERIFY2(
            scalar(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1'").arg(t))
                    .toInt() == 1,
            qPrintable(t));
    QCOMPARE(
        scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'").toInt(),
        20);
    // The 23 indexes of the first schema step, and the address index of the second.
    QCOMPARE(
        scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'").toInt(),
        24);
    QCOMPARE(
        scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name='local_music_list_upload_url'")
            .toInt(),
        1);
    QCOMPARE(scalar("PRAGMA user_version").toInt(), 4);
    QCOMPARE(
        scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND sql LIKE 'CREATE UNIQUE%'").toInt(),
        1);
    for (const char* t : {"default_music_list", "lastplay_music_list", "local_music_list",
                          "recent_music_list", "musicdownlog", "musicdowned"}) {
        for (const char* ending : {"_musickey", "_sortkey", "_url"})
            QVERIFY(
                scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name='%1%2'")
                           .arg(QLatin1String(t), QLatin1String(ending)))
                    .toInt() == 1);
    }
    QCOMPARE(scalar("SELECT count(*) FROM pragma_table_info('setting')").toInt(), 37);
    QCOMPARE(scalar("SELECT count(*) FROM pragma_table_info('recent_music_list')").toInt(), 22);
    QCOMPARE(
        scalar("SELECT type FROM pragma_table_info('recent_music_list') WHERE name='play_date'").toString(),
        QStringLiteral("DATE"));

    // Seed rows.
    QCOMPARE(scalar("SELECT count(*) FROM folder").toInt(), 1);
    QCOMPARE(scalar("SELECT folder_name || '|' || music_count || '|' || sortid FROM folder WHERE id = 1")
                 .toString(),
             QStringLiteral("默认列表|0|1"));
    QCOMPARE(scalar("SELECT count(*) FROM setting").toInt(), 1);
    QCOMPARE(scalar("SELECT version FROM setting").toInt(), 8);
    QCOMPARE(readSettingValue(m_db, QStringLiteral("skin_name")), QStringLiteral(":/skin/skin_3"));
    QCOMPARE(readSettingValue(m_db, QStringLiteral("playing_music_type")), QStringLiteral("64k"));
    QVERIFY(scalar("SELECT download_folder FROM setting").isNull());
    QCOMPARE(scalar("SELECT download_thread_count FROM setting").toInt(), 2);
    QCOMPARE(scalar("SELECT count(*) FROM skin").toInt(), 8);
    QCOMPARE(scalar("SELECT skin_path FROM skin WHERE id = 8").toString(), QStringLiteral(":/skin/skin_8"));
    QCOMPARE(scalar("SELECT count(*) FROM colorskin").toInt(), 84);
    QCOMPARE(
        scalar("SELECT count(*) FROM colorskin WHERE skin_path = '#8c8c8c' AND (id = 7 OR id >= 11)").toInt(),
        75);
    QCOMPARE(scalar("SELECT count(DISTINCT skin_path) FROM colorskin WHERE id <= 10").toInt(), 10);
    QCOMPARE(scalar("SELECT skin_name FROM colorskin WHERE id = 84").toString(),
             QStringLiteral(":/skin/color84"));
    QCOMPARE(scalar("SELECT count(*) FROM eq_info").toInt(), 17);
    QCOMPARE(scalar("SELECT typeof(eq6) || ':' || eq6 FROM eq_info WHERE icon = 'dance'").toString(),
             QStringLiteral("integer:-6"));
    QCOMPARE(scalar("SELECT count(*) FROM eq_info WHERE is_system_eq = 1 AND volumn = 10").toInt(), 17);
    QCOMPARE(scalar("SELECT _id FROM eq_info WHERE icon = 'techno'").toInt(), 17);
}

void TestStoreDatabase::existingDatabaseUnchanged()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    QVERIFY(updateSettingText(m_db, QStringLiteral("pid"), QStringLiteral("pc-1")));
    const QString before = schemaDump();
    QFile::remove(databaseBackupPath());

    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(schemaDump(), before);
    QCOMPARE(scalar("SELECT count(*) FROM setting").toInt(), 1);
    QCOMPARE(scalar("SELECT count(*) FROM skin").toInt(), 8);
    QCOMPARE(readSettingValue(m_db, QStringLiteral("pid")), QStringLiteral("pc-1"));
    QVERIFY(isSoundStore(databaseBackupPath()));
    QCOMPARE(m_site->requestCount(), 0);
}

void TestStoreDatabase::previousSchemaGainsTheLastPlayListIdentity()
{
    // A database as the schema before the last play list's identity made it,
    // with a last play list stored: it gains the table, keeps its rows and
    // its row, and names no list, so the start knows the list by its songs.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    {
        QSqlQuery q;
        QVERIFY(q.exec("DROP TABLE lastplay_list"));
        QVERIFY(q.exec("PRAGMA user_version = 2"));
        QVERIFY(
            q.exec("INSERT INTO lastplay_music_list (musicid, name, upload_url, musickey, musictype, status) "
                   "VALUES (1, 'a', '/a.mp3', 'k1', 1, 'saved'), (2, 'b', '/b.mp3', 'k2', 1, 'saved')"));
        QVERIFY(q.exec("UPDATE setting SET lasttab_musicid = 1"));
    }
    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(scalar("PRAGMA user_version").toInt(), 4);
    QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='lastplay_list'").toInt(),
             1);
    QCOMPARE(scalar("SELECT count(*) FROM lastplay_list").toInt(), 0);
    QCOMPARE(readLastPlayListIdentity(m_db).kind, LastPlayListIdentity::Unknown);
    const QList<PlayListItem*> items = readLastPlayList(m_db);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.last()->value(PlayListItem::Name), QStringLiteral("b"));
    qDeleteAll(items);
    QCOMPARE(readSettingValue(m_db, QStringLiteral("lasttab_musicid")), QStringLiteral("1"));
}

void TestStoreDatabase::lostDatabaseKeepsOldBackup()
{
    // The database lost its tables while a backup lies beside it: the report
    // goes out, the old backup is kept under a dated name, and seed rows go
    // only into tables made in this run.
    const QString dir = freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    const QByteArray oldBackup = fileHash(databaseBackupPath());
    {
        QSqlQuery q;
        QVERIFY(q.exec("DROP TABLE folder"));
        QVERIFY(q.exec("DELETE FROM skin WHERE id > 2"));
    }
    // A database without the store's tables never replaces the backup.
    backupDatabase();
    QCOMPARE(fileHash(databaseBackupPath()), oldBackup);
    m_site->clearRequests();
    QCOMPARE(createSchema(m_db), false);
    QVERIFY(m_site->waitForRequests(1, 5000, "/yiJian.asp"));
    const QUrlQuery query(QString::fromLatin1(m_site->requests("/yiJian.asp").first().rawQuery));
    QCOMPARE(query.queryItemValue(QStringLiteral("YJcontent"), QUrl::FullyDecoded),
             QStringLiteral("ERROR: 1003 Database is gone. recreate database."));

    QCOMPARE(scalar("SELECT count(*) FROM folder").toInt(), 1);
    QCOMPARE(scalar("SELECT count(*) FROM skin").toInt(), 2);
    QCOMPARE(scalar("SELECT count(*) FROM setting").toInt(), 1);
    QCOMPARE(scalar("SELECT count(*) FROM eq_info").toInt(), 17);

    const QString folder = databaseFolder();
    QCOMPARE(folder, dir + QStringLiteral("/plumo"));
    const QStringList kept = QDir(folder).entryList({QStringLiteral("my.db.bk.2*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(fileHash(folder + QLatin1Char('/') + kept.first()), oldBackup);
    QVERIFY(isSoundStore(databaseBackupPath()));
}

void TestStoreDatabase::failedSchemaStepKeepsNothing()
{
    // A table stands where the schema wants an index: the first step fails
    // and none of its tables or seed rows is kept, nor any backup written.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QVERIFY(QSqlQuery().exec("CREATE TABLE musicdowned_url (x)"));
    QCOMPARE(createSchema(m_db), false);
    QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE name <> 'musicdowned_url'").toInt(), 0);
    QCOMPARE(scalar("PRAGMA user_version").toInt(), 0);
    QVERIFY(!QFileInfo::exists(databaseBackupPath()));

    // Once the obstacle is gone the schema is created whole.
    QVERIFY(QSqlQuery().exec("DROP TABLE musicdowned_url"));
    QCOMPARE(createSchema(m_db), false);
    QCOMPARE(scalar("SELECT count(*) FROM setting").toInt(), 1);
    QCOMPARE(scalar("PRAGMA user_version").toInt(), 4);
    QVERIFY(isSoundStore(databaseBackupPath()));
}

void TestStoreDatabase::backupHandedOver()
{
    // The start-up hands the refresh of the backup to a worker: the schema
    // then calls it where it would copy, once per call, and writes no copy
    // itself; a failed step calls it not at all.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    int refreshes = 0;
    const auto count = [&refreshes] { ++refreshes; };
    QVERIFY(QSqlQuery().exec("CREATE TABLE musicdowned_url (x)"));
    QCOMPARE(createSchema(m_db, count), false);
    QCOMPARE(refreshes, 0);
    QVERIFY(QSqlQuery().exec("DROP TABLE musicdowned_url"));
    QCOMPARE(createSchema(m_db, count), false);
    QCOMPARE(refreshes, 1);
    QCOMPARE(createSchema(m_db, count), true);
    QCOMPARE(refreshes, 2);
    QVERIFY(!QFileInfo::exists(databaseBackupPath()));
}

void TestStoreDatabase::backupOnlyAfterAWrite()
{
    // The backup is copied only when the database was written since the last
    // copy; a setting written again with the value it holds writes nothing.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    createSchema(m_db);
    const auto backupInode = [] { return inodeOf(databaseBackupPath()); };
    backupDatabase();
    const qint64 first = backupInode();
    QVERIFY(first > 0);
    backupDatabase();
    QCOMPARE(backupInode(), first);
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("2")));
    backupDatabase();
    const qint64 second = backupInode();
    QVERIFY(second != first);
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("2")));
    backupDatabase();
    QCOMPARE(backupInode(), second);
    QCOMPARE(readSettingValue(m_db, QStringLiteral("lasttab")), QStringLiteral("2"));
    // A backup removed by hand is written again.
    QVERIFY(QFile::remove(databaseBackupPath()));
    backupDatabase();
    QVERIFY(backupInode() > 0);
}

void TestStoreDatabase::checkAheadOfTheOpen_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::newRow("sound file") << "never";
    QTest::newRow("damaged before the check") << "before";
    QTest::newRow("damaged after the check") << "after";
    QTest::newRow("a page of garbage, size and modification time kept") << "stamp kept";
}

void TestStoreDatabase::checkAheadOfTheOpen()
{
    // The start-up checks the file on a worker ahead of the open; the open
    // takes that verdict only for the very file that was checked.
    QFETCH(QString, damaged);
    const QString dir = freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("kept");
    QVERIFY(insertFolder(m_db, &folder) > 0);
    QVERIFY(fillManyPages());
    backupDatabase();
    m_db->connection.close();

    const QString file = databaseFilePath();
    if (damaged == QLatin1String("before"))
        QVERIFY(damagePages(file));
    if (damaged == QLatin1String("stamp kept"))
        QVERIFY(overwritePageKeepingStamp(file));
    startDatabaseCheck();
    if (damaged == QLatin1String("after")) {
        QVERIFY(damagePages(file));
        // The write is seen as one, however close to the check it came.
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(
            touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("kept")), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM recent_music_list")).toInt(), 3000);
    QCOMPARE(QDir(dir + QStringLiteral("/plumo"))
                 .entryList({QStringLiteral("my.db.sqlite.broken-*")}, QDir::Files)
                 .size(),
             damaged == QLatin1String("never") ? 0 : 1);
}

void TestStoreDatabase::startWithTheDatabaseAsBackedUp_data()
{
    QTest::addColumn<QString>("since");
    QTest::addColumn<bool>("copied");
    QTest::newRow("nothing changed since the backup") << "nothing" << false;
    QTest::newRow("the database written since") << "database written" << true;
    QTest::newRow("the backup written since") << "backup written" << true;
    QTest::newRow("a backup without the mark of its copy") << "mark gone" << true;
    QTest::newRow("the backup damaged in place, its size and modification time kept")
        << "backup damaged, stamp kept" << true;
}

void TestStoreDatabase::startWithTheDatabaseAsBackedUp()
{
    // A start (another process) whose database is as the backup holds it reads
    // neither file whole: no full check, no copy. Any change since, on either
    // side, makes it check and copy the file as before.
    QFETCH(QString, since);
    QFETCH(bool, copied);
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(fillManyPages());
    backupDatabase();
    const QString backup = databaseBackupPath();
    if (since == QLatin1String("database written"))
        QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("2")));
    m_db->connection.close();
    if (since == QLatin1String("backup written")) {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    } else if (since == QLatin1String("mark gone")) {
        QVERIFY(QFile::remove(backup + QStringLiteral(".mark")));
    } else if (since == QLatin1String("backup damaged, stamp kept")) {
        QVERIFY(overwritePageKeepingStamp(backup));
    }
    const qint64 size = QFileInfo(databaseFilePath()).size();
    QVERIFY(size > 1024 * 1024);
    const qint64 backupBefore = inodeOf(backup);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-child")});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    const QByteArray answer = child.readAllStandardOutput().trimmed();
    QVERIFY2(answer.startsWith("read "), answer.constData());
    const qint64 read = answer.mid(5).toLongLong();

    QCOMPARE(inodeOf(backup) != backupBefore, copied);
    if (copied)
        QVERIFY2(read >= size, answer.constData()); // checked and copied
    else
        QVERIFY2(read < size / 8, answer.constData());
    QVERIFY(isSoundStore(backup));
}

void TestStoreDatabase::brokenDatabaseNeverReplacesBackup_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("atExit");
    QTest::newRow("a file that is not a database") << "garbage" << false;
    QTest::newRow("a database with damaged pages") << "pages" << false;
    QTest::newRow("a file that is not a database, at the exit") << "garbage" << true;
    QTest::newRow("a database with damaged pages, at the exit") << "pages" << true;
}

void TestStoreDatabase::brokenDatabaseNeverReplacesBackup()
{
    QFETCH(QString, damage);
    QFETCH(bool, atExit);
    const QString dir = freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("before the damage");
    QVERIFY(insertFolder(m_db, &folder) > 0);
    QVERIFY(fillManyPages());
    backupDatabase();
    const QByteArray goodBackup = fileHash(databaseBackupPath());
    m_db->connection.close();

    QFile file(databaseFilePath());
    if (damage == QLatin1String("garbage")) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("this is not a database at all\n").repeated(500));
        file.close();
    } else {
        QVERIFY(damagePages(databaseFilePath()));
    }

    // A backup now never takes the broken file's place.
    QCOMPARE(atExit ? backupDatabaseAtExit() : backupDatabase(), BackupOutcome::Failed);
    QCOMPARE(fileHash(databaseBackupPath()), goodBackup);
    QVERIFY(!QFileInfo::exists(databaseBackupPath() + QStringLiteral(".partial")));

    // Opening sets the broken file aside and takes the backup up.
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("before the damage")), 2);
    QCOMPARE(QDir(dir + QStringLiteral("/plumo"))
                 .entryList({QStringLiteral("my.db.sqlite.broken-*")}, QDir::Files)
                 .size(),
             1);
    QVERIFY(isSoundStore(databaseBackupPath()));
    QVERIFY(m_site->waitForRequests(1, 5000, "/yiJian.asp"));
}

void TestStoreDatabase::backupDamagedInPlaceIsCopiedAgain_data()
{
    QTest::addColumn<bool>("atExit");
    QTest::newRow("the next backup of the run") << false;
    QTest::newRow("the exit's backup") << true;
}

// A backup written in place behind the store's back, its size and
// modification time put back, no longer passes for a copy of the database:
// the next backup copies again although the database was not written, so
// that a database lost afterwards comes back whole.
void TestStoreDatabase::backupDamagedInPlaceIsCopiedAgain()
{
    QFETCH(bool, atExit);
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("kept in the backup");
    QVERIFY(insertFolder(m_db, &folder) > 0);
    QVERIFY(fillManyPages());
    QCOMPARE(backupDatabase(), BackupOutcome::Copied);
    QVERIFY(backupHoldsDatabase());
    QCOMPARE(backupDatabase(), BackupOutcome::UpToDate);

    const QString backup = databaseBackupPath();
    QVERIFY(overwritePageKeepingStamp(backup));
    QVERIFY(!isSoundStore(backup));
    QVERIFY(!backupHoldsDatabase());
    QCOMPARE(atExit ? backupDatabaseAtExit() : backupDatabase(), BackupOutcome::Copied);
    QVERIFY(isSoundStore(backup));
    QVERIFY(backupHoldsDatabase());

    // The database is lost: the backup brings it back.
    m_db->connection.close();
    QVERIFY(QFile::remove(databaseFilePath()));
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("kept in the backup")), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM recent_music_list")).toInt(), 3000);
}

void TestStoreDatabase::killedBackupLeavesSoundBackup()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    QVERIFY(storeManySongs(20000, 6));
    backupDatabase();
    QVERIFY(isSoundStore(databaseBackupPath()));

    // A child process backs up in a loop and is killed at odd moments.
    int cutOff = 0; // rounds killed while a copy was being written
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--backup-child")});
        child.start();
        QVERIFY(child.waitForStarted(5000));
        QVERIFY(child.waitForReadyRead(5000)); // it has opened the database
        QTest::qSleep(15 + round * 37);
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        if (QFileInfo::exists(databaseBackupPath() + QStringLiteral(".partial")))
            ++cutOff;
        QVERIFY2(isSoundStore(databaseBackupPath()), qPrintable(QStringLiteral("round %1").arg(round)));
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(databaseBackupPath()).constData(), &h,
                                 SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(h, "SELECT count(*) FROM local_music_list", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 20000);
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    QVERIFY(cutOff > 0);
}

// The text of the setting `lasttab` and the number of stored songs in a
// database file, read straight from it.
static QPair<QString, int> lastTabAndSongs(const QString& path)
{
    QPair<QString, int> found{QString(), -1};
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(
                h, "SELECT (SELECT lasttab FROM setting), (SELECT count(*) FROM local_music_list)", -1, &st,
                nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            found.first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            found.second = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return found;
}

void TestStoreDatabase::writeDuringBackupLands()
{
    // The backup copies in steps and lets go of the file between them: a
    // write made on another thread while it copies goes through between two
    // steps, and the copy, started again, holds it.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    const int songs = 60000;
    QVERIFY(storeManySongs(songs, 8));
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("1")));
    const QString backup = databaseBackupPath();
    const QString partial = backup + QStringLiteral(".partial");
    QVERIFY(!QFileInfo::exists(partial));

    std::atomic<bool> copying{true};
    std::atomic<bool> wrote{false};
    std::atomic<bool> sawCopy{false};
    QThread* writer = QThread::create([&] {
        // Once the copy is under way (its file holds pages), one write.
        while (copying && QFileInfo(partial).size() == 0)
            QThread::usleep(100);
        sawCopy = copying.load();
        wrote = updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("7"));
    });
    writer->start();
    backupDatabase();
    copying = false;
    QVERIFY(writer->wait(60000));
    delete writer;

    QVERIFY(sawCopy);
    QVERIFY(wrote);
    QCOMPARE(readSettingValue(m_db, QStringLiteral("lasttab")), QStringLiteral("7"));
    QVERIFY(isSoundStore(backup));
    QCOMPARE(lastTabAndSongs(backup), qMakePair(QStringLiteral("7"), songs));
}

void TestStoreDatabase::poolBackupGivesWayToTheExit()
{
    // The exit begins while a backup copies on the pool: that backup stops at
    // its next step (the pool is not kept busy, and the two never rename over
    // the backup together), and the exit's own backup copies the database
    // with the exit's writes in it. A pool backup started before the exit
    // but not yet running copies nothing.
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    const int songs = 20000;
    QVERIFY(storeManySongs(songs, 4));
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("1")));

    QThread* exitThread = QThread::currentThread();
    std::atomic<bool> exitBegun{false};
    std::atomic<int> poolSteps{0};
    setBackupStepHook([&] {
        if (QThread::currentThread() == exitThread)
            return;
        ++poolSteps;
        // The pool's copy waits at its first step until the exit begins (at
        // most a minute, should the test fail first).
        QElapsedTimer waited;
        waited.start();
        while (!exitBegun && waited.elapsed() < 60000)
            QThread::msleep(1);
    });
    const auto unhook = qScopeGuard([&] {
        exitBegun = true;
        QThreadPool::globalInstance()->waitForDone();
        setBackupStepHook({});
    });
    QFuture<BackupOutcome> running = startPoolBackup();
    QTRY_VERIFY(poolSteps.load() > 0);
    QFuture<BackupOutcome> notYetRunning = startPoolBackup();
    // The exit: the pool's backups stop, the exit writes, then backs up.
    stopPoolBackups();
    exitBegun = true;
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("9")));
    QCOMPARE(backupDatabaseAtExit(), BackupOutcome::Copied);
    running.waitForFinished();
    notYetRunning.waitForFinished();

    QCOMPARE(running.result(), BackupOutcome::GaveWay);
    QCOMPARE(notYetRunning.result(), BackupOutcome::GaveWay);
    QCOMPARE(poolSteps.load(), 1); // it stopped at the step it waited at
    QVERIFY(backupHoldsDatabase());
    QCOMPARE(lastTabAndSongs(databaseBackupPath()), qMakePair(QStringLiteral("9"), songs));
    QVERIFY(!QFileInfo::exists(databaseBackupPath() + QStringLiteral(".partial")));
    // A backup on the pool after the exit's copies again as any other.
    QVERIFY(updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("4")));
    QFuture<BackupOutcome> later = startPoolBackup();
    later.waitForFinished();
    QCOMPARE(later.result(), BackupOutcome::Copied);
    QCOMPARE(lastTabAndSongs(databaseBackupPath()).first, QStringLiteral("4"));
}

// A setting written on the thread that opened the database neither waits for
// the store's lock nor for the disk: while another connection holds the
// file's write lock, the write returns at once and is read back at once; the
// file gets it once the lock is let go.
void TestStoreDatabase::settingWriteDoesNotWaitForTheFile()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    const QString file = databaseFilePath();
    QCOMPARE(settingInFile(file, QStringLiteral("voice_volumn")), QStringLiteral("100"));
    WriteLockHolder other;
    QVERIFY(other.hold(file));
    QVERIFY(updateSettingText(m_db, QStringLiteral("voice_volumn"), QStringLiteral("37")));
    QCOMPARE(readSettingValue(m_db, QStringLiteral("voice_volumn")), QStringLiteral("37"));
    QCOMPARE(settingInFile(file, QStringLiteral("voice_volumn")), QStringLiteral("100"));
    other.release();
    flushSettingWrites();
    QCOMPARE(settingInFile(file, QStringLiteral("voice_volumn")), QStringLiteral("37"));
}

void TestStoreDatabase::settingWritesTakeFullEffect_data()
{
    // Steps: "column=value" (a text), "flag:column=value", "sql:a,b=x,y" (one
    // statement of two columns), "tx:column=value" (inside a transaction),
    // "release" (the other connection lets go of the write lock it held from
    // the first step on).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("stored"); // "column=value" as the file and the backup hold them
    QTest::newRow("one write, at the exit")
        << QStringList{"voice_volumn=37", "release"} << QStringList{"voice_volumn=37"};
    QTest::newRow("the same setting twice in a row: the last wins")
        << QStringList{"voice_volumn=37", "voice_volumn=38", "release"} << QStringList{"voice_volumn=38"};
    QStringList turns;
    for (int i = 0; i < 40; ++i)
        turns << (i % 2 ? QStringLiteral("opacity=%1") : QStringLiteral("flag:voice_volumn=%1")).arg(i);
    QTest::newRow("two settings in turn, 40 writes")
        << (turns + QStringList{"release"}) << QStringList{"voice_volumn=38", "opacity=39"};
    QTest::newRow("a setting, then a statement that sets it again")
        << QStringList{"flag:downloaded64kcount=5", "sql:downloadeddate,downloaded64kcount=2026-01-02,6",
                       "release"}
        << QStringList{"downloaded64kcount=6", "downloadeddate=2026-01-02"};
    QTest::newRow("a statement, then one of its settings again")
        << QStringList{"sql:downloadeddate,downloaded64kcount=2026-01-02,6", "flag:downloaded64kcount=7",
                       "release"}
        << QStringList{"downloaded64kcount=7", "downloadeddate=2026-01-02"};
    QTest::newRow("a setting, then the same in a transaction")
        << QStringList{"lasttab_musicid=1", "release", "tx:lasttab_musicid=2"}
        << QStringList{"lasttab_musicid=2"};
}

// The writes the store makes later keep the order they were made in, each is
// read back right after it was made, and all are in the file and in the
// backup when the exit has backed up.
void TestStoreDatabase::settingWritesTakeFullEffect()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, stored);
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    WriteLockHolder other;
    QVERIFY(other.hold(databaseFilePath()));
    for (const QString& step : steps) {
        if (step == QLatin1String("release")) {
            other.release();
            continue;
        }
        const QString kind =
            step.contains(QLatin1Char(':')) ? step.section(QLatin1Char(':'), 0, 0) : QString();
        const QString assignment = step.section(QLatin1Char(':'), kind.isEmpty() ? 0 : 1);
        const QStringList columns = assignment.section(QLatin1Char('='), 0, 0).split(QLatin1Char(','));
        const QStringList values = assignment.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        if (kind == QLatin1String("flag")) {
            QVERIFY(updateSettingFlag(m_db, columns.first(), values.first().toInt()));
        } else if (kind == QLatin1String("sql")) {
            QVERIFY(execSql(m_db,
                            QStringLiteral("UPDATE setting SET %1 = ?, %2 = ?").arg(columns[0], columns[1]),
                            {values[0], values[1].toInt()}));
        } else if (kind == QLatin1String("tx")) {
            QVERIFY(m_db->transaction());
            QVERIFY(updateSettingText(m_db, columns.first(), values.first()));
            QVERIFY(m_db->commit());
        } else {
            QVERIFY(updateSettingText(m_db, columns.first(), values.first()));
        }
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(readSettingValue(m_db, columns[i]), values[i]);
    }
    other.release();
    // The exit's backup.
    QCOMPARE(backupDatabaseAtExit(), BackupOutcome::Copied);
    for (const QString& s : stored) {
        const QString column = s.section(QLatin1Char('='), 0, 0);
        const QString value = s.section(QLatin1Char('='), 1);
        QCOMPARE(settingInFile(databaseFilePath(), column), value);
        QCOMPARE(settingInFile(databaseBackupPath(), column), value);
        QCOMPARE(readSettingValue(m_db, column), value);
    }
}

void TestStoreDatabase::closedDatabase()
{
    freshFolder();
    // Never opened: every function answers its empty result.
    QVERIFY(!m_db->isOpen());
    QCOMPARE(createSchema(m_db), false);
    QVERIFY(!QFileInfo::exists(databaseFilePath()));
    QVERIFY(!updateSettingText(m_db, QStringLiteral("pid"), QStringLiteral("x")));
    QCOMPARE(readSettingValue(m_db, QStringLiteral("pid")), QString());
    QScopedPointer<QList<Entity_Folder*>> folders(readFolderList(m_db));
    QVERIFY(folders && folders->isEmpty());
    QScopedPointer<QList<Entity_Skin*>> skins(readSkinList(m_db));
    QVERIFY(skins && skins->isEmpty());
    QVERIFY(!m_db->transaction());
}

void TestStoreDatabase::reportsDoNotWaitForTheSite_data()
{
    QTest::addColumn<bool>("lostTables"); // false: the file is gone; true: its tables are
    QTest::addColumn<QString>("report");
    QTest::newRow("restored from the backup on open")
        << false << "ERROR: 1001 Database is gone. retrive backup database.";
    QTest::newRow("recreated by the schema") << true << "ERROR: 1003 Database is gone. recreate database.";
}

// The reports go to the site on the pool: a site that never answers does not
// hold up the store, and the report still arrives.
void TestStoreDatabase::reportsDoNotWaitForTheSite()
{
    QFETCH(bool, lostTables);
    QFETCH(QString, report);
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    backupDatabase();
    if (lostTables)
        QVERIFY(QSqlQuery().exec("DROP TABLE folder"));
    else
        QVERIFY(deleteDatabaseFile(m_db));

    // The site takes the report and holds its answer until the test lets it
    // go; it asks `closeWhen` every 20 ms for as long as the connection is open.
    auto letGo = std::make_shared<QAtomicInt>(0);
    auto asked = std::make_shared<QAtomicInt>(0);
    StandInSite::Route held;
    held.body = "OK";
    held.contentType = "text/html";
    held.fault = StandInSite::Fault::CloseMidBody;
    held.closeAfterBytes = 0;
    held.closeWhen = [letGo, asked] {
        asked->fetchAndAddOrdered(1);
        return letGo->loadAcquire() != 0;
    };
    m_site->setRoute("*", "/yiJian.asp", held);
    setSiteReplyTimeoutMs(120000);
    m_site->clearRequests();

    QVERIFY(openDatabase(m_db));
    createSchema(m_db);
    // The store is back while its report is still out: the site is still
    // asked whether to let go, so the connection is open. A store that waited
    // for the post would be back only once the post had given up.
    QVERIFY(m_site->waitForRequests(1, 30000, "/yiJian.asp"));
    const int askedBefore = asked->loadAcquire();
    QTRY_VERIFY_WITH_TIMEOUT(asked->loadAcquire() > askedBefore, 30000);
    letGo->storeRelease(1);
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    m_site->setReply("/yiJian.asp", "OK", 200, "text/html");
    setSiteReplyTimeoutMs(0);
    const QUrlQuery query(QString::fromLatin1(m_site->requests("/yiJian.asp").first().rawQuery));
    QCOMPARE(query.queryItemValue(QStringLiteral("YJcontent"), QUrl::FullyDecoded), report);
    QCOMPARE(scalar("SELECT count(*) FROM folder").toInt() > 0, true);
}

// An empty database file (a crash or a full disk while it was made) with a
// sound backup beside it is restored like a broken file.
void TestStoreDatabase::emptyDatabaseFileRestored()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("kept");
    QVERIFY(insertFolder(m_db, &folder) > 0);
    backupDatabase();
    m_db->connection.close();
    {
        QFile file(databaseFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QCOMPARE(QFileInfo(databaseFilePath()).size(), 0);
    m_site->clearRequests();

    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), true);
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("kept")), 2);
    QVERIFY(m_site->waitForRequests(1, 5000, "/yiJian.asp"));
    const QUrlQuery query(QString::fromLatin1(m_site->requests("/yiJian.asp").first().rawQuery));
    QCOMPARE(query.queryItemValue(QStringLiteral("YJcontent"), QUrl::FullyDecoded),
             QStringLiteral("ERROR: 1001 Database is gone. retrive backup database."));
    QCOMPARE(QDir(databaseFolder()).entryList({QStringLiteral("my.db.sqlite.empty-*")}, QDir::Files).size(),
             1);
}

void TestStoreDatabase::newKeysAboveStoredKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<bool>("raisesKeys");
    // Keys ahead of the clock, as a large batch of an earlier run leaves them.
    QTest::newRow("local song ahead of the clock") << "local_music_list"
                                                   << "29990101000000000" << true;
    QTest::newRow("list link ahead of the clock") << "folder_music_list"
                                                  << "29990101000000500" << true;
    QTest::newRow("download ahead of the clock") << "musicdowned"
                                                 << "29990101000001000" << true;
    QTest::newRow("longer than a local key: not one") << "local_music_list"
                                                      << "999999999999999999999" << false;
    QTest::newRow("not digits: not one") << "local_music_list"
                                         << "39990101000000000x" << false;
}

void TestStoreDatabase::newKeysAboveStoredKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, storedKey);
    QFETCH(bool, raisesKeys);
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    const QString before = newLocalMusicKey();
    {
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO %1 (musickey) VALUES (?)").arg(table)));
        q.addBindValue(storedKey);
        QVERIFY(q.exec());
    }
    // The next run opens the store.
    QVERIFY(openDatabase(m_db));
    const QString key = newLocalMusicKey();
    QCOMPARE(key.size(), 17);
    if (raisesKeys)
        QVERIFY2(key.toLongLong() > storedKey.toLongLong(), qPrintable(key));
    else
        QVERIFY(key.toLongLong() > before.toLongLong());
    QVERIFY(newLocalMusicKey().toLongLong() > key.toLongLong());
}

// A reopen waits for a write transaction of another thread; the transaction
// keeps every write it made.
void TestStoreDatabase::reopenWaitsForWriters()
{
    freshFolder();
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);

    QSemaphore inTransaction;
    QSemaphore reopened;
    bool committed = false;
    LocalDatabase* db = m_db;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        if (!db->transaction()) {
            inTransaction.release();
            return;
        }
        Entity_Folder first;
        first.folder_name = QStringLiteral("first");
        insertFolder(db, &first);
        inTransaction.release();
        // Give the reopen its chance to run; with the writer holding the lock
        // it waits, and this wait ends by its time-out.
        reopened.tryAcquire(1, 1000);
        Entity_Folder second;
        second.folder_name = QStringLiteral("second");
        insertFolder(db, &second);
        committed = db->commit();
    }));
    writer->start();
    QVERIFY(inTransaction.tryAcquire(1, 5000));
    QVERIFY(openDatabase(m_db));
    reopened.release();
    QVERIFY(writer->wait(10000));
    QVERIFY(committed);
    QVERIFY(findFolderIdByName(m_db, QStringLiteral("first")) > 0);
    QVERIFY(findFolderIdByName(m_db, QStringLiteral("second")) > 0);
}

void TestStoreDatabase::filesAreTheUsersAlone_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("new database") << QStringLiteral("nothing");
    QTest::newRow("files of an older start, open to all") << QStringLiteral("open files");
    QTest::newRow("database restored from an open backup") << QStringLiteral("open backup");
}

// The database holds the enciphered password: its folder is the user's alone
// (0700), and so are the database and its backup (0600), whatever was there.
void TestStoreDatabase::filesAreTheUsersAlone()
{
    QFETCH(QString, before);
    freshFolder();
    const QString folder = databaseFolder();
    const auto mode = [](const QString& path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    if (before != QLatin1String("nothing")) {
        const mode_t mask = ::umask(022);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        // A database made by SQLite as an older start made it: mode 0644.
        sqlite3* handle = nullptr;
        const QString made =
            before == QLatin1String("open files") ? databaseFilePath() : databaseBackupPath();
        QCOMPARE(sqlite3_open(QFile::encodeName(made).constData(), &handle), SQLITE_OK);
        QCOMPARE(sqlite3_exec(handle, "CREATE TABLE folder (id INTEGER)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(handle);
        ::umask(mask);
        if (before == QLatin1String("open files"))
            QVERIFY(QFile::copy(databaseFilePath(), databaseBackupPath()));
        QCOMPARE(mode(made), 0644);
    }
    QVERIFY(openDatabase(m_db));
    createSchema(m_db);
    backupDatabase();
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(databaseFilePath()), 0600);
    QCOMPARE(mode(databaseBackupPath()), 0600);
}

static int backupChild()
{
    LocalDatabase db;
    if (!openDatabase(&db))
        return 1;
    fputs("open\n", stdout);
    fflush(stdout);
    // Killed by the test long before this; bounded should the test die first.
    QElapsedTimer alive;
    alive.start();
    // Each round writes first: a database as the backup holds it is not copied.
    for (int round = 1; alive.elapsed() < 60000; ++round) {
        QSqlQuery(db.connection).exec(QStringLiteral("PRAGMA user_version = %1").arg(round));
        backupDatabase();
    }
    return 0;
}

// A start of the player's store in a process of its own: the check ahead,
// the open and the schema with its backup; prints the bytes it read.
static int startChild()
{
    const qint64 before = bytesRead();
    startDatabaseCheck();
    LocalDatabase db;
    if (!openDatabase(&db))
        return 1;
    createSchema(&db);
    const qint64 read = bytesRead() - before;
    db.connection.close();
    std::printf("read %lld\n", read);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--start-child") == 0) {
        QCoreApplication app(argc, argv);
        return startChild();
    }
    if (argc > 1 && qstrcmp(argv[1], "--backup-child") == 0) {
        QCoreApplication app(argc, argv);
        return backupChild();
    }
    QCoreApplication app(argc, argv);
    TestStoreDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_store_database.moc"
