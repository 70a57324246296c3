// The store functions over a real database file: songs and local lists, the
// loader thread beside the GUI thread's batch, the recent lists' date windows,
// the download tables with their resume files, the setting row and the smaller
// tables.

#include "entity_server.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "servertables.h"
#include "sitecipher.h"
#include "storeconnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <sqlite3.h>

namespace
{

// Runs the store's functions on a real SQLite file and checks both what they return and, by direct
// SQL through scalar(), what the tables hold. init() gives each case a folder, a database and a
// fixed "today" of its own, and cleanup() closes and frees them, so direct queries on the default
// connection work just between the two. songItem() and siteMusic() make the songs. For the tests
// with two threads, SQLite trace callbacks slow or stop a worker's page read at a chosen row,
// steered by the g_ variables that the test thread sets.
QVariant scalar(const QString& sql)
{
    QSqlQuery q;
    // A failed statement and an empty result both give an invalid QVariant, which reads as 0 or as
    // an empty text.
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

std::unique_ptr<PlayListItem> songItem(const QString& url, const QString& name = QStringLiteral("a song"),
                                       const QString& musicid = QStringLiteral("42"),
                                       const QString& musictype = QStringLiteral("0"))
{
    auto item = std::make_unique<PlayListItem>();
    item->insert(PlayListItem::Name, name);
    item->insert(PlayListItem::MusicId, musicid);
    item->insert(PlayListItem::UploadUrl, url);
    // The key is built from id and address, for example "42-/a.mp3", so a test can name a song's
    // key without asking the store. The caller owns the row.
    item->insert(PlayListItem::MusicKey, musicid + QStringLiteral("-") + url);
    item->insert(PlayListItem::MusicType, musictype);
    item->insert(PlayListItem::PlayTime, QStringLiteral("03:20"));
    return item;
}

// A song of the site, downloaded as "64k".
Entity_Music siteMusic(int musicid, const QString& name)
{
    // For id 77 this gives the address "/site/77.mp3", the local file "/music/64k/77.mp3" and the
    // key "77_64k"; the download tests rely on these texts.
    Entity_Music m;
    m.musicid = musicid;
    m.name = name;
    m.upload_url = QStringLiteral("/site/%1.mp3").arg(musicid);
    m.local_url = QStringLiteral("/music/64k/%1.mp3").arg(musicid);
    m.musickey = QStringLiteral("%1_64k").arg(musicid);
    return m;
}

// Frees the items and then the list itself. It serves as the deleter of the smart pointers around
// the store's readers and accepts a null list.
template <typename T> void deleteList(QList<T*>* list)
{
    if (list)
        qDeleteAll(*list);
    delete list;
}

// A slow disk under one thread's reads of pages: while `g_slowRowMs` is above
// 0, every row of a page of a list that a connection opened by `g_slowThread`
// reads takes that long, with the page's read lock held.
std::atomic<QThread*> g_slowThread{nullptr};
// Milliseconds per row. The test thread sets it back to 0 while the worker is still reading, and
// the rest of the page then runs at full speed.
std::atomic<int> g_slowRowMs{0};
std::atomic<int> g_slowRows{0}; // rows read so slowly

// SQLite calls this for each result row of a traced connection and passes the statement as the
// third argument. The row is not handed on until it returns.
int slowRow(unsigned, void*, void* statement, void*)
{
    const int ms = g_slowRowMs.load();
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    // Pages are told from other statements by how their SQL begins: "SELECT f.id," for a local
    // list, "SELECT id," for the last play list. If the store's statements start differently, no
    // row is slowed and the test waiting for slow rows fails.
    const bool page = sql && (qstrncmp(sql, "SELECT f.id,", 12) == 0 || qstrncmp(sql, "SELECT id,", 10) == 0);
    if (ms > 0 && page) {
        ++g_slowRows;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return 0;
}

// The page row (counted from 1) at which the reading thread stops until a
// writer waits for its lock; set once it stopped there.
std::atomic<int> g_holdAtRow{0};
// Set on the worker, polled by the test thread, which starts its write once this is true.
std::atomic<bool> g_held{false};

// Stops the worker in the middle of a page. While this callback waits, the statement is unfinished
// and its read lock stays held, so the writer on the other thread really has to ask for room.
int holdRow(unsigned, void*, void* statement, void*)
{
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    // The count goes up just for rows of a local list's page, since the earlier conditions end the
    // test first. It passes the chosen number once, so the worker is stopped a single time.
    if (!sql || qstrncmp(sql, "SELECT f.id,", 12) != 0 || ++g_slowRows != g_holdAtRow.load())
        return 0;
    g_held = true;
    // The limit of 60 s lets the worker go on if no writer turns up, so the test fails instead of
    // hanging.
    QDeadlineTimer deadline(60000);
    while (!StoreConnection::writerWaiting() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    return 0;
}

// SQLite runs this entry point for each connection opened after it was registered. Connections of
// other threads stay untraced, so the chosen thread has to be known before it opens its own.
int holdThreadReads(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    if (QThread::currentThread() == g_slowThread.load())
        sqlite3_trace_v2(connection, SQLITE_TRACE_ROW, holdRow, nullptr);
    return SQLITE_OK;
}

// The counterpart of holdThreadReads() that installs slowRow(), a delay on each page row instead
// of one stop.
int slowThreadReads(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    if (QThread::currentThread() == g_slowThread.load())
        sqlite3_trace_v2(connection, SQLITE_TRACE_ROW, slowRow, nullptr);
    return SQLITE_OK;
}

// Adds songs one by one, as the file loader does on its own thread.
class LoaderThread : public QThread
{
public:
    // The songs are borrowed: the test keeps them alive until the thread has ended and frees them
    // afterwards.
    LoaderThread(LocalDatabase* db, QList<PlayListItem*> items, int folderId)
        : m_db(db), m_items(std::move(items)), m_folderId(folderId)
    {
    }
    // Plain int: written by run() and read by the test after wait() has returned.
    int added = 0;

protected:
    // Each song is a write of its own, which gives the other thread's batch a chance to come in
    // between. Songs that are in the list already are not counted.
    void run() override
    {
        for (PlayListItem* item : qAsConst(m_items)) {
            if (addMusicToFolder(m_db, item, m_folderId))
                ++added;
        }
    }

private:
    LocalDatabase* m_db;
    QList<PlayListItem*> m_items;
    int m_folderId;
};

} // namespace

// Qt Test calls initTestCase() once, then init() and cleanup() around each slot and around each
// row of its table. A case therefore starts with the seed rows of the schema alone and cannot see
// what an earlier one stored.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void songRows_data();
    void songRows();
    void insertIsIdempotentByAddress();
    void localLists();
    void batchOfManySongs();
    void defaultList();
    void loaderThreadBesideBatch();
    void localMusicKeysAreUnique();
    void threadEndingInTransaction();
    void aWriteGoesThroughWhileAWorkerReadsAPage_data();
    void aWriteGoesThroughWhileAWorkerReadsAPage();
    void aPageThatGaveWayKeepsEveryRowOfALink();
    void pagesEndBetweenTheRowsOfALink_data();
    void pagesEndBetweenTheRowsOfALink();

    void recentWindows_data();
    void recentWindows();
    void recentPlaySameDay();
    void deleteRecentPlays();
    void lastPlayList();
    void lastPlayListWritesOnlyChanges_data();
    void lastPlayListWritesOnlyChanges();
    void lastPlayListStoresAsEveryItemWriter_data();
    void lastPlayListStoresAsEveryItemWriter();
    void refusedWriteKeepsStoredRows();
    void lastPlayListIdentity_data();
    void lastPlayListIdentity();
    void lastPlayListIdentityGoesWithItsRows_data();
    void lastPlayListIdentityGoesWithItsRows();

    void downloadStatus();
    void resumeFile_data();
    void resumeFile();
    void downloadInserts();

    void settingColumnCheck_data();
    void settingColumnCheck();
    void readSettingsRules();
    void accounts();
    void serverRanges();
    void radios();
    void voteCounters();
    void eqPresetsAndSkins();
    void rememberedDownloadFolders_data();
    void rememberedDownloadFolders();
    void sidebarOrder();
    void deleteSkin_data();
    void deleteSkin();
    void eqPresetList();
    void downloadLogItem_data();
    void downloadLogItem();
    void deleteVoteCounters();

private:
    // Made by init() and freed by cleanup(); the global "database" points to the same object in
    // between.
    LocalDatabase* m_db = nullptr;
    // The folder the program was started in. init() changes the current folder, so this keeps the
    // way back.
    QString m_root;
    // Counts up for each case, so no two cases of a run share a folder.
    int m_case = 0;
};

void TestStore::initTestCase()
{
    // Passwords and server addresses are stored as cipher text. The key is set once, before any
    // case stores or reads one, and stays the same for the run.
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
    m_root = QDir::currentPath();
    // readSettings() fills this global object; it outlives the single cases, so a test that needs
    // clean values resets it itself.
    currentSetting = new Entity_Setting;
}

void TestStore::cleanupTestCase()
{
    delete currentSetting;
    currentSetting = nullptr;
}

void TestStore::init()
{
    const QString dir = QStringLiteral("%1/case-%2").arg(m_root).arg(++m_case);
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    // A database of its own for every case.
    qputenv("PUBLIC", QFile::encodeName(dir));
    // Opened after PUBLIC and the current folder have been switched, so that the file belongs to
    // this case.
    m_db = new LocalDatabase;
    QVERIFY(openDatabase(m_db));
    // On a new file createSchema() answers false although the tables are made; here that is the
    // expected answer, not an error.
    QCOMPARE(createSchema(m_db), false);
    database = m_db;
    // A fixed day keeps the date windows of the recent lists, and the rows dated by them,
    // independent of the clock.
    setStoreToday(QDate(2026, 3, 15));
}

void TestStore::cleanup()
{
    setStoreToday(QDate());
    // The global pointer is cleared before the object it points to is deleted.
    database = nullptr;
    // Closed while the case's folder is still the current one and before the object goes.
    m_db->connection.close();
    delete m_db;
    m_db = nullptr;
    QDir::setCurrent(m_root);
}

// ---- songs -------------------------------------------------------------

void TestStore::songRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("musicid");
    QTest::addColumn<QString>("musictype");
    QTest::addColumn<bool>("stored");

    QTest::newRow("a site song") << "Night Drive"
                                 << "123456"
                                 << "0" << true;
    // A 17-digit id does not fit into 32 bits; it has to survive the way into the table and back
    // unchanged.
    QTest::newRow("a 17-digit music id of a local file") << "local.mp3"
                                                         << "20261217010203456"
                                                         << "1" << true;
    // Quotes and a "%1" would spoil a statement pasted together from texts; the name must come
    // back letter for letter.
    QTest::newRow("quotes and %1 in the name") << "it's \"%1\" 100%"
                                               << "7"
                                               << "0" << true;
    // This row and the two after it show the rule for storing: the music id and the song type both
    // have to be numbers, otherwise no row is written and the call answers false.
    QTest::newRow("no music id: not stored") << "x"
                                             << ""
                                             << "0" << false;
    QTest::newRow("music id not a number: not stored") << "x"
                                                       << "12ab"
                                                       << "0" << false;
    QTest::newRow("empty song type: not stored") << "x"
                                                 << "9"
                                                 << "" << false;
}

void TestStore::songRows()
{
    QFETCH(QString, name);
    QFETCH(QString, musicid);
    QFETCH(QString, musictype);
    QFETCH(bool, stored);

    auto item = songItem(QStringLiteral("/songs/it's %1.mp3"), name, musicid, musictype);
    // These four keys get values that the store does not keep. The checks below expect "saved", an
    // empty sort key, a length of 0 and the song's own address as tag path.
    item->insert(PlayListItem::Status, QStringLiteral("downing"));
    item->insert(PlayListItem::SortKey, QStringLiteral("zzz"));
    item->insert(PlayListItem::FileLength, QStringLiteral("999"));
    item->insert(PlayListItem::TagPath, QStringLiteral("/elsewhere"));

    // One call stores the song and links it to list 1; a refused song leaves neither, so the song
    // table stays empty too.
    QCOMPARE(addMusicToFolder(m_db, item.get(), 1), stored);
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), stored ? 1 : 0);
    const QList<PlayListItem*> items = readFolderMusicItems(m_db, 1);
    QCOMPARE(items.size(), stored ? 1 : 0);
    if (stored) {
        const PlayListItem* back = items.first();
        // The reader sets each key from 0 to 21, if need be with an empty text, so a missing key
        // means something different here from an empty one.
        for (int key = 0; key <= 21; ++key)
            QVERIFY2(back->contains(key), qPrintable(QString::number(key)));
        QCOMPARE(back->value(PlayListItem::Name), name);
        QCOMPARE(back->value(PlayListItem::MusicId), musicid);
        // Running numbers of a local list start at 1 and are made while reading.
        QCOMPARE(back->value(PlayListItem::RowNumber), QStringLiteral("1"));
        QCOMPARE(back->value(PlayListItem::Status), QStringLiteral("saved"));
        QCOMPARE(back->value(PlayListItem::SortKey), QString());
        QCOMPARE(back->value(PlayListItem::FileLength), QStringLiteral("0"));
        QCOMPARE(back->value(PlayListItem::TagPath), back->value(PlayListItem::UploadUrl));
        QCOMPARE(back->value(PlayListItem::UploadUrl), QStringLiteral("/songs/it's %1.mp3"));
        // Found by address and compared as 64-bit numbers because of the 17-digit case.
        QCOMPARE(findLocalMusicIdByUrl(m_db, back->url()), musicid.toLongLong());
    }
    qDeleteAll(items);
}

void TestStore::insertIsIdempotentByAddress()
{
    // Both songs share the address and differ in id, name and key.
    auto first = songItem(QStringLiteral("/a.mp3"), QStringLiteral("first"), QStringLiteral("1"));
    auto second = songItem(QStringLiteral("/a.mp3"), QStringLiteral("second"), QStringLiteral("2"));
    const QString key = insertLocalMusic(m_db, first.get());
    QCOMPARE(key, first->value(PlayListItem::MusicKey));
    // The address decides: the second song gets the key of the stored one, and its own name and id
    // are not written. A caller has to link with the returned key, not with the item's.
    QCOMPARE(insertLocalMusic(m_db, second.get()), key);
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 1);
    QCOMPARE(scalar("SELECT name FROM local_music_list").toString(), QStringLiteral("first"));
}

void TestStore::localLists()
{
    Entity_Folder list2;
    list2.folder_name = QStringLiteral("mine");
    const int id2 = insertFolder(m_db, &list2);
    // The schema brings list 1, the default list, so the first list added gets id 2.
    QCOMPARE(id2, 2);
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    auto b = songItem(QStringLiteral("/b.mp3"), QStringLiteral("b"), QStringLiteral("2"));
    auto c = songItem(QStringLiteral("/c.mp3"), QStringLiteral("c"), QStringLiteral("3"));

    QVERIFY(!addMusicListToFolder(m_db, {}, id2));
    // The answer tells of the last song alone: a and b are linked first, then the second a is
    // found present and gives false. False therefore does not mean that nothing was stored.
    QVERIFY(!addMusicListToFolder(m_db, {a.get(), b.get(), a.get()}, id2)); // the last is present
    // The same song may be in several lists; a link is refused just when the list already has the
    // song.
    QVERIFY(addMusicToFolder(m_db, a.get(), 1));
    QVERIFY(!addMusicToFolder(m_db, a.get(), 1));
    QVERIFY(isUrlInFolder(m_db, id2, QStringLiteral("/b.mp3")));
    QVERIFY(!isUrlInFolder(m_db, 1, QStringLiteral("/b.mp3")));
    // Three links by now, but two songs: a is stored once for both lists.
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 2);

    QList<PlayListItem*> items = readFolderMusicItems(m_db, id2);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->value(PlayListItem::Name), QStringLiteral("a"));
    QCOMPARE(items.at(1)->value(PlayListItem::RowNumber), QStringLiteral("2"));
    qDeleteAll(items);

    // A song in two lists has one row until its last link goes.
    const QString keyA = a->value(PlayListItem::MusicKey);
    // False means the link is gone but the song row stays, because list 2 still uses it. The same
    // call for list 2 removes the last link and answers true.
    QVERIFY(!removeMusicFromFolder(m_db, keyA, 1));
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 2);
    QVERIFY(removeMusicFromFolder(m_db, keyA, id2));
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 1);

    // Deleting a list leaves its songs until a clear of any list.
    QVERIFY(addMusicToFolder(m_db, c.get(), id2));
    // Id 0 names no list and is refused by both calls.
    QVERIFY(!clearFolder(m_db, 0));
    QVERIFY(!deleteFolder(m_db, 0));
    QVERIFY(deleteFolder(m_db, id2));
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 2);
    // List 1 is empty at this point, yet clearing it removes b and c: a clear also drops songs
    // that no list links any more.
    QVERIFY(clearFolder(m_db, 1));
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 0);

    // The list order: new lists first until the sidebar saves positions.
    Entity_Folder list3;
    list3.folder_name = QStringLiteral("默认列表");
    // Id 3 and not 2: the id of the deleted list is not given out again.
    QCOMPARE(insertFolder(m_db, &list3), 3); // names are not kept unique
    // Two lists now carry this name, and the look-up gives the default list, not the new one.
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("默认列表")), 1);
    QCOMPARE(findFolderIdByName(m_db, QStringLiteral("none")), 0);
    std::unique_ptr<QList<Entity_Folder*>, void (*)(QList<Entity_Folder*>*)> folders(
        readFolderList(m_db), deleteList<Entity_Folder>);
    // The default list and the new one; the list made last is read first.
    QCOMPARE(folders->size(), 2);
    QCOMPARE(folders->first()->id, 3);

    // A record whose address is stored links the stored row.
    Entity_Music record;
    record.musicid = 5;
    record.name = QStringLiteral("from the site");
    record.upload_url = QStringLiteral("/site/5.mp3");
    record.musickey = QStringLiteral("5");
    QVERIFY(addEntityToFolder(m_db, &record, 1));
    QVERIFY(!addEntityToFolder(m_db, &record, 1));
    // The text reads as an empty Album, the status "saved" and a length of 0.
    QCOMPARE(scalar("SELECT Album || '|' || status || '|' || filelength FROM local_music_list").toString(),
             QStringLiteral("|saved|0"));
}

void TestStore::batchOfManySongs()
{
    // More rows than one look-up takes: stored songs keep their keys, linked
    // ones are not linked twice, a repeated address is stored and linked once.
    std::vector<std::unique_ptr<PlayListItem>> owned;
    QList<PlayListItem*> batch;
    // Ids 1 to 120 for the addresses /batch/0.mp3 to /batch/119.mp3.
    for (int i = 0; i < 120; ++i) {
        owned.push_back(songItem(QStringLiteral("/batch/%1.mp3").arg(i), QStringLiteral("s%1").arg(i),
                                 QString::number(i + 1)));
        batch << owned.back().get();
    }
    // Fifteen addresses are stored beforehand as "old" with ids from 1000: 0 to 9 as songs alone,
    // 10 to 14 also linked to list 1. The batch meets both states.
    for (int i = 0; i < 15; ++i) {
        auto earlier = songItem(QStringLiteral("/batch/%1.mp3").arg(i), QStringLiteral("old"),
                                QString::number(1000 + i));
        if (i < 10)
            QCOMPARE(insertLocalMusic(m_db, earlier.get()), earlier->value(PlayListItem::MusicKey));
        else
            QVERIFY(addMusicToFolder(m_db, earlier.get(), 1));
    }
    auto unnumbered = songItem(QStringLiteral("/batch/x.mp3"), QStringLiteral("x"), QStringLiteral("x"));
    // Behind the 120 songs come one that cannot be stored, a null entry and two repeats. Neither
    // of the first two may stop the batch, and the last entry, song 0, is linked by then, hence
    // the false.
    batch << unnumbered.get() << nullptr << batch.at(20) << batch.at(0);
    QVERIFY(!addMusicListToFolder(m_db, batch, 1)); // the last is present

    // 15 songs stored before and 105 new ones; the repeats and the song without a number add none.
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 120);
    QCOMPARE(scalar("SELECT count(*) FROM folder_music_list WHERE folderid = 1").toInt(), 120);
    QCOMPARE(scalar("SELECT count(DISTINCT musickey) FROM folder_music_list WHERE folderid = 1").toInt(),
             120);
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list WHERE name = 'old'").toInt(), 15);
    // Song 5 was stored earlier under the key "1005-/batch/5.mp3". The link has to use that one
    // and not the batch's own "6-/batch/5.mp3", which names no stored song.
    QCOMPARE(scalar("SELECT count(*) FROM folder_music_list WHERE musickey = '1005-/batch/5.mp3'").toInt(),
             1);
    QCOMPARE(scalar("SELECT count(*) FROM folder_music_list WHERE musickey = '6-/batch/5.mp3'").toInt(), 0);
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list WHERE upload_url = '/batch/x.mp3'").toInt(), 0);
    // The rows follow the batch's order.
    QList<PlayListItem*> items = readFolderMusicItems(m_db, 1);
    QCOMPARE(items.size(), 120);
    // The links of 10 to 14 are older than the batch, then come 0 to 9, then 15 onwards. The first
    // fifteen rows therefore read "old", and s15 stands at index 15.
    QCOMPARE(items.at(0)->value(PlayListItem::Name), QStringLiteral("old"));
    QCOMPARE(items.at(15)->value(PlayListItem::Name), QStringLiteral("s15"));
    QCOMPARE(items.at(119)->value(PlayListItem::Name), QStringLiteral("s119"));
    qDeleteAll(items);

    auto fresh = songItem(QStringLiteral("/batch/new.mp3"));
    // Song 1 is linked already, but the last entry is new, so the answer is true.
    QVERIFY(addMusicListToFolder(m_db, {batch.at(1), fresh.get()}, 1));
}

void TestStore::defaultList()
{
    Entity_Music m = siteMusic(12, QStringLiteral("it's %1"));
    // Set so that its absence from the stored row means something; siteMusic() fills the local
    // file and the key for the same reason.
    m.format = QStringLiteral("mp3");
    QVERIFY(insertDefaultListMusic(m_db, &m));
    QVERIFY(!insertDefaultListMusic(m_db, &m));
    // A song of the site's list keeps no local file, format or key.
    QCOMPARE(scalar("SELECT status || '|' || local_url || '|' || format || '|' || musickey || '|' || Album "
                    "FROM default_music_list")
                 .toString(),
             QStringLiteral("saved||||Quenta"));
    // The reader returns a list and items that belong to the caller; deleteList() frees both.
    std::unique_ptr<QList<Entity_Music*>, void (*)(QList<Entity_Music*>*)> list(readDefaultMusicList(m_db),
                                                                                deleteList<Entity_Music>);
    QCOMPARE(list->size(), 1);
    QCOMPARE(list->first()->musicid, 12);
    QCOMPARE(list->first()->name, QStringLiteral("it's %1"));
    // No song with id 0 was stored, yet the table is empty afterwards: 0 stands for the whole
    // list.
    QVERIFY(deleteDefaultListMusic(m_db, 0));
    QCOMPARE(scalar("SELECT count(*) FROM default_music_list").toInt(), 0);
}

void TestStore::loaderThreadBesideBatch()
{
    // The GUI thread stores a batch into list 1 while a loader thread adds
    // songs to the same list; 60 songs are in both.
    QList<PlayListItem*> batch;
    QList<PlayListItem*> loaded;
    // The rows are released into plain pointers because the loader and the batch both take lists
    // of those; the end of the slot frees them.
    for (int i = 0; i < 300; ++i)
        batch << songItem(QStringLiteral("/batch/%1.mp3").arg(i), QStringLiteral("b%1").arg(i),
                          QString::number(i))
                     .release();
    for (int i = 0; i < 150; ++i)
        loaded << songItem(QStringLiteral("/loaded/%1.mp3").arg(i), QStringLiteral("l%1").arg(i),
                           QString::number(1000 + i))
                      .release();
    for (int i = 0; i < 60; ++i) {
        auto shared = songItem(QStringLiteral("/shared/%1.mp3").arg(i), QStringLiteral("s%1").arg(i),
                               QString::number(5000 + i));
        // Each thread gets a row object of its own for a shared song, so the two meet in the
        // database and not in memory.
        batch << new PlayListItem(*shared);
        loaded << shared.release();
    }

    LoaderThread loader(m_db, loaded, 1);
    loader.start();
    // 360 songs in two calls of 180, with the shared ones at the end. The pause between the two
    // gives the loader a further chance to write.
    QList<PlayListItem*> half1 = batch.mid(0, 180);
    QList<PlayListItem*> half2 = batch.mid(180);
    addMusicListToFolder(m_db, half1, 1);
    addMusicListToFolder(m_db, half2, 1);
    QVERIFY(loader.wait(60000));
    // The loader's own connection went with its thread.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{QLatin1String(QSqlDatabase::defaultConnection)});

    // 300 songs of the batch, 150 of the loader and 60 shared ones counted once. More would mean
    // that both threads found an address missing and both inserted it.
    QCOMPARE(scalar("SELECT count(*) FROM local_music_list").toInt(), 510);
    QCOMPARE(scalar("SELECT count(DISTINCT upload_url) FROM local_music_list").toInt(), 510);
    QCOMPARE(scalar("SELECT count(*) FROM folder_music_list WHERE folderid = 1").toInt(), 510);
    QCOMPARE(scalar("SELECT count(DISTINCT musickey) FROM folder_music_list WHERE folderid = 1").toInt(),
             510);
    // The loader's own 150 songs count for certain; a shared one counts just when the loader was
    // the first to link it, so the sum depends on timing, between 150 and 210.
    QVERIFY(loader.added >= 150 && loader.added <= 210);
    qDeleteAll(batch);
    qDeleteAll(loaded);
}

void TestStore::localMusicKeysAreUnique()
{
    QSet<QString> keys;
    QMutex mutex;
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread gathers its keys in a list of its own and takes the mutex afterwards.
        // Locking inside the loop would keep the threads from asking for keys at the same moment.
        threads << QThread::create([&] {
            QStringList mine;
            for (int i = 0; i < 5000; ++i)
                mine << newLocalMusicKey();
            QMutexLocker lock(&mutex);
            for (const QString& k : qAsConst(mine))
                keys.insert(k);
        });
        threads.last()->start();
    }
    for (QThread* t : qAsConst(threads)) {
        QVERIFY(t->wait(30000));
        delete t;
    }
    // 4 threads with 5000 keys each; a set drops repeats, so a smaller size means that a key was
    // given twice.
    QCOMPARE(keys.size(), 20000);
    for (const QString& k : qAsConst(keys)) {
        // A key is a number of 17 digits, which still fits into a signed 64-bit value.
        QCOMPARE(k.size(), 17);
        bool ok = false;
        k.toLongLong(&ok);
        QVERIFY(ok);
    }
}

void TestStore::threadEndingInTransaction()
{
    // A worker that ends inside a transaction loses its writes and lets go
    // of the song lock: another thread's write goes through.
    bool begun = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The worker neither commits nor rolls back; its thread simply ends.
        begun = m_db->transaction();
        updateSettingText(m_db, QStringLiteral("pid"), QStringLiteral("lost"));
    }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QVERIFY(begun);
    bool written = false;
    // Written from a further thread, not from this one. If the ended worker still held the lock,
    // this write could not get through.
    std::unique_ptr<QThread> writer(QThread::create(
        [&] { written = updateSettingText(m_db, QStringLiteral("pid"), QStringLiteral("kept")); }));
    writer->start();
    QVERIFY(writer->wait(10000));
    QVERIFY(written);
    // "lost" was written inside the unfinished transaction and must leave no trace.
    QCOMPARE(readSettingValue(m_db, QStringLiteral("pid")), QStringLiteral("kept"));
}

void TestStore::aWriteGoesThroughWhileAWorkerReadsAPage_data()
{
    QTest::addColumn<bool>("lastPlayList"); // which list the worker reads a page of
    QTest::addColumn<QString>("write");
    QTest::newRow("a local list's page, a list deleted") << false << "delete";
    QTest::newRow("a local list's page, a list cleared") << false << "clear";
    QTest::newRow("a local list's page, songs added to the list read") << false << "add";
    QTest::newRow("the last play list's page, a list deleted") << true << "delete";
}

void TestStore::aWriteGoesThroughWhileAWorkerReadsAPage()
{
    // A worker reads one page of a long list while its rows come at the pace
    // of a slow disk, far longer in all than the busy time-out; a write made
    // meanwhile on this thread commits, and the page still holds every row
    // it was asked for, in order, each once.
    QFETCH(bool, lastPlayList);
    // Picks what this thread does while the worker reads: delete or clear the other list, or add a
    // song to the very list being read.
    QFETCH(QString, write);
    // At 4 ms a row the page would take at least 12 s if the delay were left on to the end.
    const int songs = 3000;
    QList<PlayListItem*> rows;
    for (int i = 0; i < songs; ++i)
        rows << songItem(QStringLiteral("/long/%1.mp3").arg(i),
                         QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(10000 + i))
                    .release();
    Entity_Folder longList;
    longList.folder_name = QStringLiteral("Long");
    const int list = insertFolder(m_db, &longList);
    Entity_Folder otherList;
    otherList.folder_name = QStringLiteral("Other");
    const int other = insertFolder(m_db, &otherList);
    QVERIFY(list > 0 && other > 0);
    // Both readers are fed the same songs, so the expected names are the same in both cases.
    if (lastPlayList)
        QVERIFY(saveLastPlayList(m_db, rows));
    else
        QVERIFY(addMusicListToFolder(m_db, rows, list));
    QStringList names;
    for (const PlayListItem* row : qAsConst(rows))
        names << row->value(PlayListItem::Name);
    qDeleteAll(rows);
    // A song in the other list shows afterwards whether the write did its work there.
    auto kept = songItem(QStringLiteral("/other.mp3"), QStringLiteral("kept"), QStringLiteral("7"));
    QVERIFY(addMusicToFolder(m_db, kept.get(), other));
    // The last link at this moment is the upper end of the page. A song added later gets a higher
    // one and stays out of it.
    const qint64 last = lastPlayList ? lastLastPlayId(m_db) : lastFolderLink(m_db, list);

    // Registered before the worker starts, since SQLite calls it when a connection is opened. The
    // cast gives the function the type that SQLite's interface asks for.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(slowThreadReads));
    // The guard takes the hook off again even when a failed check leaves the slot early; later
    // cases would otherwise open their connections with it.
    auto unhook = qScopeGuard([] {
        g_slowRowMs = 0;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(slowThreadReads));
    });
    // The counters are shared by the cases, so the count of an earlier run has to go first.
    g_slowRows = 0;
    g_slowRowMs = 4;
    QList<PlayListItem*> page;
    qint64 pageEnd = 0;
    LocalDatabase* db = m_db;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Both calls ask for all 3000 rows in one page, from link 0 up to "last", numbered from 1.
        page = lastPlayList ? readLastPlayListPage(db, 0, last, songs, 1, &pageEnd)
                            : readFolderMusicPage(db, list, 0, last, songs, 1, &pageEnd);
    }));
    // Set before start(), because the hook compares threads at the moment the worker opens its
    // connection.
    g_slowThread = worker.get();
    worker->start();
    // Declared after the worker and its results, so it runs before they are destroyed: an early
    // return first waits for the thread that writes into them.
    auto join = qScopeGuard([&worker] {
        g_slowRowMs = 0;
        worker->wait();
    });
    // The worker is inside its page, holding its read lock.
    QTRY_VERIFY(g_slowRows > 20);
    // Twenty of 3000 rows are read, so the write below really falls into the page.
    QVERIFY(!worker->isFinished());

    bool written = false;
    QStringList otherAfter;
    if (write == QLatin1String("delete")) {
        written = deleteFolder(m_db, other);
    } else if (write == QLatin1String("clear")) {
        written = clearFolder(m_db, other);
    } else {
        // Songs linked to the list read after the page's last link are not
        // the page's.
        auto added = songItem(QStringLiteral("/added.mp3"), QStringLiteral("added"), QStringLiteral("8"));
        written = addMusicToFolder(m_db, added.get(), list);
        // Adding to the long list leaves the other one as it was, with "kept"; deleting or
        // clearing it leaves nothing to read.
        otherAfter << QStringLiteral("kept");
    }
    // The write is through, so the remaining rows need no delay.
    g_slowRowMs = 0;
    QVERIFY(worker->wait(60000));
    QVERIFY(written);
    // Clearing takes the songs out but keeps the list itself; deleting removes it.
    QCOMPARE(folderExists(m_db, other), write != QLatin1String("delete"));

    QStringList read;
    for (const PlayListItem* row : qAsConst(page))
        read << row->value(PlayListItem::Name);
    qDeleteAll(page);
    // Comparing the whole lists covers order, gaps and repeats at once.
    QCOMPARE(read, names);
    // The page reports the last link it reached, which is where the next page would start.
    QCOMPARE(pageEnd, last);
    QStringList otherStored;
    const QList<PlayListItem*> otherRows = readFolderMusicItems(m_db, other);
    for (const PlayListItem* row : otherRows)
        otherStored << row->value(PlayListItem::Name);
    qDeleteAll(otherRows);
    QCOMPARE(otherStored, otherAfter);
}

void TestStore::aPageThatGaveWayKeepsEveryRowOfALink()
{
    // Each link of the list reads two stored songs (two rows of the store
    // under one key). The worker's page gives way to a write after the first
    // song of a link: the next part still brings the second, each row once.
    const int songs = 60;
    QList<PlayListItem*> rows;
    for (int i = 0; i < songs; ++i)
        rows << songItem(QStringLiteral("/twin/%1.mp3").arg(i),
                         QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(10000 + i))
                    .release();
    Entity_Folder twinList;
    twinList.folder_name = QStringLiteral("Twins");
    const int list = insertFolder(m_db, &twinList);
    Entity_Folder otherList;
    otherList.folder_name = QStringLiteral("Other");
    const int other = insertFolder(m_db, &otherList);
    QVERIFY(list > 0 && other > 0);
    QVERIFY(addMusicListToFolder(m_db, rows, list));
    qDeleteAll(rows);
    // The copy goes through a temporary table because its ids have to change first. Such a table
    // belongs to one connection, and all four statements run on the default one.
    QVERIFY(QSqlQuery().exec(QStringLiteral("CREATE TEMP TABLE twin AS SELECT * FROM local_music_list")));
    // Ids raised by a million avoid clashes, while the key stays the same, so each link now finds
    // two songs. The changed name tells them apart.
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE twin SET id = id + 1000000, name = name || ' twin'")));
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO local_music_list SELECT * FROM twin")));
    QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE twin")));
    const qint64 last = lastFolderLink(m_db, list);

    sqlite3_auto_extension(reinterpret_cast<void (*)()>(holdThreadReads));
    auto unhook = qScopeGuard([] {
        g_holdAtRow = 0;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(holdThreadReads));
    });
    g_slowRows = 0;
    g_held = false;
    // Ten links give 20 rows, so row 21 opens the eleventh link and its twin is still to come when
    // the worker stops.
    g_holdAtRow = 21; // the first song of the eleventh link
    QList<PlayListItem*> page;
    LocalDatabase* db = m_db;
    // 120 rows are asked for, the whole list with its twins, in a single call from outside; giving
    // way and going on happen inside it.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { page = readFolderMusicPage(db, list, 0, last, 2 * songs, 1, nullptr); }));
    g_slowThread = worker.get();
    worker->start();
    QTRY_VERIFY(g_held);
    // This write waits for the worker's lock, which makes writerWaiting() true and so ends the
    // wait in holdRow().
    QVERIFY(deleteFolder(m_db, other));
    QVERIFY(worker->wait(60000));

    QStringList read;
    for (const PlayListItem* row : qAsConst(page))
        read << row->value(PlayListItem::Name);
    qDeleteAll(page);
    QCOMPARE(read.size(), 2 * songs);
    for (int i = 0; i < songs; ++i) {
        const QString name = QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0'));
        // A page resumed after the link would lose the twin of s0010; one resumed at the link
        // without care would bring s0010 twice.
        QCOMPARE(read.count(name), 1);
        QCOMPARE(read.count(name + QStringLiteral(" twin")), 1);
    }
}

void TestStore::pagesEndBetweenTheRowsOfALink_data()
{
    // The first link of the list reads one stored song, every other link two:
    // a page of any of these sizes ends between the two songs of a link.
    QTest::addColumn<int>("pageSize");
    // With two rows, for example, the page takes row 1 (the single song) and row 2, the first of a
    // pair, so it has to run on to row 3.
    QTest::newRow("pages of 1 row") << 1;
    QTest::newRow("pages of 2 rows") << 2;
    QTest::newRow("pages of 3 rows") << 3;
    QTest::newRow("pages of 8 rows") << 8;
}

void TestStore::pagesEndBetweenTheRowsOfALink()
{
    QFETCH(int, pageSize);
    const int songs = 20;
    QList<PlayListItem*> rows;
    for (int i = 0; i < songs; ++i)
        rows << songItem(QStringLiteral("/pair/%1.mp3").arg(i),
                         QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), QString::number(20000 + i))
                    .release();
    Entity_Folder pairList;
    pairList.folder_name = QStringLiteral("Pairs");
    const int list = insertFolder(m_db, &pairList);
    QVERIFY(list > 0);
    QVERIFY(addMusicListToFolder(m_db, rows, list));
    // Copied out before the rows are freed; it names the one song that is to stay without a twin.
    const QString single = rows.first()->value(PlayListItem::MusicKey);
    qDeleteAll(rows);
    QVERIFY(QSqlQuery().exec(QStringLiteral("CREATE TEMP TABLE pair AS SELECT * FROM local_music_list")));
    QSqlQuery unpaired;
    // Leaving the first song single shifts the pairs to rows 2-3, 4-5 and so on, so that an even
    // page size ends inside a pair as well.
    QVERIFY(unpaired.prepare(QStringLiteral("DELETE FROM pair WHERE musickey = ?")));
    unpaired.addBindValue(single);
    QVERIFY(unpaired.exec());
    QVERIFY(QSqlQuery().exec(QStringLiteral("UPDATE pair SET id = id + 1000000, name = name || ' twin'")));
    QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO local_music_list SELECT * FROM pair")));
    QVERIFY(QSqlQuery().exec(QStringLiteral("DROP TABLE pair")));
    const qint64 last = lastFolderLink(m_db, list);

    // The list read whole, then in pages each read after the last link of the
    // page before, as the play list reads the rest of a list.
    QStringList whole;
    const QList<PlayListItem*> all = readFolderMusicItems(m_db, list);
    for (const PlayListItem* row : all)
        whole << row->value(PlayListItem::Name);
    qDeleteAll(all);
    // 19 pairs and one single song make 39 rows.
    QCOMPARE(whole.size(), 2 * songs - 1);

    QStringList paged;
    QList<int> numbers;
    qint64 after = 0;
    int longestPage = 0;
    int pages = 0;
    // Each turn starts after the last link of the page before and numbers its rows on from what
    // has been read. It ends on a page shorter than asked for or when the last link is reached;
    // the cap of 40 pages stops a reader that makes no progress.
    forever
    {
        qint64 end = after;
        const QList<PlayListItem*> page =
            readFolderMusicPage(m_db, list, after, last, pageSize, paged.size() + 1, &end);
        for (const PlayListItem* row : page) {
            // Name and number are copied out before the page's rows are freed.
            paged << row->value(PlayListItem::Name);
            numbers << row->value(PlayListItem::RowNumber).toInt();
        }
        longestPage = qMax(longestPage, int(page.size()));
        qDeleteAll(page);
        QVERIFY(++pages <= 2 * songs);
        if (page.size() < pageSize || end >= last)
            break;
        after = end;
    }
    QCOMPARE(paged, whole);
    // A page ran past its size to finish its last link: the case was reached.
    QVERIFY(longestPage > pageSize);
    // The numbers run from 1 to 39 without a break, although some pages were longer than asked
    // for.
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers.at(i), i + 1);
}

// ---- play history ---------------------------------------------------------

void TestStore::recentWindows_data()
{
    // The fixed day is 15 March 2026, so 1 day ago is 14 March. Lists have negative ids here: -1
    // shows all plays, -2 today, -3 yesterday, -4 the last 7 days, -5 the last 30 and -6 the
    // longer period.
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QList<int>>("readIn");  // lists that show the play
    // Kept apart from the next column because list -6 reads plays up to 90 days old but counts and
    // deletes them up to 300 days. From 91 to 300 days the two differ.
    QTest::addColumn<QList<int>>("countIn"); // lists that count (and delete) it

    QTest::newRow("today") << 0 << QList<int>{-1, -2, -4, -5, -6} << QList<int>{-1, -2, -4, -5, -6};
    QTest::newRow("yesterday") << 1 << QList<int>{-1, -3, -4, -5, -6} << QList<int>{-1, -3, -4, -5, -6};
    QTest::newRow("7 days ago: this week") << 7 << QList<int>{-1, -4, -5, -6} << QList<int>{-1, -4, -5, -6};
    QTest::newRow("8 days ago: not this week") << 8 << QList<int>{-1, -5, -6} << QList<int>{-1, -5, -6};
    QTest::newRow("30 days ago: this month") << 30 << QList<int>{-1, -5, -6} << QList<int>{-1, -5, -6};
    QTest::newRow("31 days ago") << 31 << QList<int>{-1, -6} << QList<int>{-1, -6};
    QTest::newRow("90 days ago: read as longer") << 90 << QList<int>{-1, -6} << QList<int>{-1, -6};
    QTest::newRow("91 days ago: counted, not read") << 91 << QList<int>{-1} << QList<int>{-1, -6};
    QTest::newRow("300 days ago: counted") << 300 << QList<int>{-1} << QList<int>{-1, -6};
    QTest::newRow("301 days ago: only in all") << 301 << QList<int>{-1} << QList<int>{-1};
}

void TestStore::recentWindows()
{
    QFETCH(int, daysAgo);
    QFETCH(QList<int>, readIn);
    QFETCH(QList<int>, countIn);

    const QDate today(2026, 3, 15);
    // The play is dated with the store's "today", so the day is moved back for one insert and then
    // restored.
    setStoreToday(today.addDays(-daysAgo));
    auto item = songItem(QStringLiteral("/r.mp3"));
    QVERIFY(addRecentPlay(m_db, item.get()));
    setStoreToday(today);

    for (int id = -1; id >= -6; --id) {
        const QList<PlayListItem*> items = readRecentPlayItems(m_db, id);
        QCOMPARE(items.size(), readIn.contains(id) ? 1 : 0);
        qDeleteAll(items);
        QCOMPARE(countRecentPlays(m_db, id), countIn.contains(id) ? 1 : 0);
    }
    // Ids outside -1 to -6 are no recent lists: nothing is read or counted, and a delete is
    // refused.
    for (int id : {0, 1, -7}) {
        QVERIFY(readRecentPlayItems(m_db, id).isEmpty());
        QCOMPARE(countRecentPlays(m_db, id), 0);
        // The leading :: is needed because this class has a slot of the same name, which would be
        // found first.
        QVERIFY(!::deleteRecentPlays(m_db, QString(), id));
    }
    // Deleting with an empty key removes what the list counts.
    for (int id = -2; id >= -6; --id) {
        if (countIn.contains(id)) {
            QVERIFY(::deleteRecentPlays(m_db, QString(), id));
            QCOMPARE(countRecentPlays(m_db, -1), 0);
            break;
        }
    }
}

void TestStore::recentPlaySameDay()
{
    auto song = songItem(QStringLiteral("/same.mp3"), QStringLiteral("one"));
    auto other = songItem(QStringLiteral("/other.mp3"), QStringLiteral("two"), QStringLiteral("43"));
    QVERIFY(addRecentPlay(m_db, song.get()));
    QVERIFY(addRecentPlay(m_db, other.get()));
    // The same address under a new name, to see which version of a song stays.
    song->insert(PlayListItem::Name, QStringLiteral("one again"));
    QVERIFY(addRecentPlay(m_db, song.get()));
    QVERIFY(addRecentPlay(m_db, song.get()));
    QList<PlayListItem*> items = readRecentPlayItems(m_db, -2);
    // Four plays of two songs on one day leave two rows. The newest play of a song replaces its
    // earlier row, so it is first in the list and carries the new name.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.first()->value(PlayListItem::Name), QStringLiteral("one again"));
    QCOMPARE(items.first()->value(PlayListItem::RowNumber), QStringLiteral("1"));
    QCOMPARE(items.last()->value(PlayListItem::RowNumber), QStringLiteral("2"));
    qDeleteAll(items);

    setStoreToday(QDate(2026, 3, 16));
    QVERIFY(addRecentPlay(m_db, song.get()));
    // On a new day the song gets a further row beside yesterday's: 2 + 1 = 3.
    QCOMPARE(countRecentPlays(m_db, -1), 3);
    QCOMPARE(countRecentPlays(m_db, -4), 3);

    // A song whose music id is not a number loses today's row and gets none.
    auto broken = songItem(QStringLiteral("/same.mp3"), QStringLiteral("x"), QStringLiteral("n/a"));
    // The broken song's key is "n/a-/same.mp3", not the stored one, so today's old row is found by
    // its address. The new row is then refused, and the old one does not come back.
    QVERIFY(!addRecentPlay(m_db, broken.get()));
    QCOMPARE(countRecentPlays(m_db, -2), 0);
}

void TestStore::deleteRecentPlays()
{
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    auto b = songItem(QStringLiteral("/b.mp3"), QStringLiteral("b"), QStringLiteral("2"));
    setStoreToday(QDate(2026, 3, 14));
    addRecentPlay(m_db, a.get());
    setStoreToday(QDate(2026, 3, 15));
    addRecentPlay(m_db, a.get());
    addRecentPlay(m_db, b.get());
    // The call succeeds but removes nothing, as the three stored rows all have keys.
    QVERIFY(::deleteRecentPlays(m_db, QString(), -1)); // only rows with an empty key
    QCOMPARE(countRecentPlays(m_db, -1), 3);
    // With a key, the list narrows the delete to its days: just today's row of song a goes and
    // yesterday's stays.
    QVERIFY(::deleteRecentPlays(m_db, a->value(PlayListItem::MusicKey), -2));
    QCOMPARE(countRecentPlays(m_db, -1), 2);
    QVERIFY(::deleteRecentPlays(m_db, a->value(PlayListItem::MusicKey), -1));
    QCOMPARE(countRecentPlays(m_db, -1), 1);
    QVERIFY(clearRecentPlays(m_db));
    // Clearing a table that is empty already succeeds too.
    QVERIFY(clearRecentPlays(m_db));
    QCOMPARE(countRecentPlays(m_db, -1), 0);
}

void TestStore::lastPlayList()
{
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    // Without a music id this song cannot be stored, so it is skipped in the save below.
    auto noId = songItem(QStringLiteral("/n.mp3"), QStringLiteral("n"), QString());
    auto c = songItem(QStringLiteral("/c.mp3"), QStringLiteral("c"), QStringLiteral("3"));
    a->insert(PlayListItem::Status, QStringLiteral("stop"));
    QVERIFY(saveLastPlayList(m_db, {a.get(), c.get()}));
    // A save replaces the list before it; the result is c, then a, not five rows.
    QVERIFY(saveLastPlayList(m_db, {c.get(), noId.get(), a.get()}));
    QList<PlayListItem*> items = readLastPlayList(m_db);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->value(PlayListItem::Name), QStringLiteral("c"));
    // This list is numbered from 0, while local and recent lists start at 1. Song a gets 1 because
    // the skipped song takes no number.
    QCOMPARE(items.at(0)->value(PlayListItem::RowNumber), QStringLiteral("0"));
    QCOMPARE(items.at(1)->value(PlayListItem::RowNumber), QStringLiteral("1"));
    QCOMPARE(items.at(1)->value(PlayListItem::Status), QStringLiteral("saved"));
    QCOMPARE(items.at(1)->value(PlayListItem::TagPath), QStringLiteral("/a.mp3"));
    qDeleteAll(items);
    // An empty list answers false, but the stored rows are removed all the same.
    QVERIFY(!saveLastPlayList(m_db, {}));
    QVERIFY(readLastPlayList(m_db).isEmpty());
}

void TestStore::lastPlayListWritesOnlyChanges_data()
{
    // The list saved first is songs 1..5; the list saved next is given by its
    // songs' numbers, 0 standing for a song whose name changed (song 3, "新").
    QTest::addColumn<QList<int>>("next");
    QTest::addColumn<int>("rowsKept"); // stored rows left as they were
    QTest::newRow("unchanged") << QList<int>{1, 2, 3, 4, 5} << 5;
    QTest::newRow("songs added at the end") << QList<int>{1, 2, 3, 4, 5, 6, 7} << 5;
    QTest::newRow("last songs removed") << QList<int>{1, 2, 3} << 3;
    // Two rows are kept, not four: from the first difference on, all rows are written anew, even
    // songs 4 and 5, which did not change. Otherwise the new row 3 would have a higher id than
    // they have and move to the end.
    QTest::newRow("a song changed") << QList<int>{1, 2, 0, 4, 5} << 2;
    // The very first song differs, so no row can be kept.
    QTest::newRow("order changed") << QList<int>{2, 1, 3, 4, 5} << 0;
    QTest::newRow("emptied") << QList<int>{} << 0;
}

void TestStore::lastPlayListWritesOnlyChanges()
{
    QFETCH(QList<int>, next);
    QFETCH(int, rowsKept);
    std::vector<std::unique_ptr<PlayListItem>> songs;
    // Index 0 is song 3 again, with the same id, address and key but another name. Indices 1 to 7
    // are the songs of those numbers.
    for (int i = 0; i <= 7; ++i)
        songs.push_back(songItem(QStringLiteral("/%1.mp3").arg(i == 0 ? 3 : i),
                                 i == 0 ? QStringLiteral("新") : QStringLiteral("song %1").arg(i),
                                 QString::number(i == 0 ? 3 : i)));
    const QList<PlayListItem*> first{songs[1].get(), songs[2].get(), songs[3].get(), songs[4].get(),
                                     songs[5].get()};
    QVERIFY(saveLastPlayList(m_db, first));
    // Reads the ids in stored order; they show whether a row stayed or was deleted and written
    // again with the same content.
    auto ids = [] {
        QList<qint64> ids;
        QSqlQuery q(QStringLiteral("SELECT id FROM lastplay_music_list ORDER BY id"));
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    };
    const QList<qint64> before = ids();
    QCOMPARE(before.size(), 5);

    QList<PlayListItem*> list;
    for (const int n : next)
        list << songs[size_t(n)].get();
    // An empty list gives false, as in lastPlayList().
    QCOMPARE(saveLastPlayList(m_db, list), !list.isEmpty());

    // The list reads back as saved; the rows kept are the very rows stored
    // before (their ids), the others are new.
    const QList<PlayListItem*> back = readLastPlayList(m_db);
    QCOMPARE(back.size(), list.size());
    for (int i = 0; i < back.size(); ++i) {
        QCOMPARE(back.at(i)->value(PlayListItem::Name), list.at(i)->value(PlayListItem::Name));
        QCOMPARE(back.at(i)->value(PlayListItem::UploadUrl), list.at(i)->value(PlayListItem::UploadUrl));
    }
    qDeleteAll(back);
    const QList<qint64> after = ids();
    // The same ids at the front mean that these rows were not touched.
    QCOMPARE(after.mid(0, rowsKept), before.mid(0, rowsKept));
    // New rows get ids above all earlier ones, which keeps the stored order equal to the order of
    // the ids.
    for (int i = rowsKept; i < after.size(); ++i)
        QVERIFY(after.at(i) > before.last());
}

void TestStore::lastPlayListStoresAsEveryItemWriter_data()
{
    // Keys set on the song besides those of songItem(); "<null>" inserts a
    // null text.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("plain") << QList<int>{} << QStringList{};
    QTest::newRow("texts beyond ASCII")
        << QList<int>{PlayListItem::Name, PlayListItem::UploadHy, PlayListItem::Album}
        << QStringList{QStringLiteral("新歌 – Überall 🎵"), QStringLiteral("DJ 小明"), QStringLiteral("é")};
    // The writers must agree on when a text is stored as NULL and when as an empty text.
    QTest::newRow("empty and null texts")
        << QList<int>{PlayListItem::PlayTime, PlayListItem::FileSize, PlayListItem::Format}
        << QStringList{QString(), QStringLiteral("<null>"), QStringLiteral("")};
    QTest::newRow("a status, sort key and length of its own")
        << QList<int>{PlayListItem::Status, PlayListItem::SortKey, PlayListItem::FileLength}
        << QStringList{QStringLiteral("stop"), QStringLiteral("b"), QStringLiteral("4096")};
    // Blanks around a number must lead to the same stored value in both tables.
    QTest::newRow("numbers with spaces") << QList<int>{PlayListItem::MusicId, PlayListItem::MusicType}
                                         << QStringList{QStringLiteral(" 77"), QStringLiteral("1 ")};
}

void TestStore::lastPlayListStoresAsEveryItemWriter()
{
    // The last play list writes a song as every item writer does (here: the
    // song table's), and the exit's comparison takes that very row for the
    // song: saving the same list again keeps it.
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, texts);
    auto song = songItem(QStringLiteral("/w.mp3"), QStringLiteral("w"), QStringLiteral("5"));
    for (int i = 0; i < keys.size(); ++i)
        song->insert(keys.at(i), texts.at(i) == QLatin1String("<null>") ? QString() : texts.at(i));
    QVERIFY(saveLastPlayList(m_db, {song.get()}));
    // The same song goes into the song table, whose writer serves as the yardstick.
    QVERIFY(!insertLocalMusic(m_db, song.get()).isEmpty());

    QStringList columns;
    // typeof() is read beside each value, because 5 and '5' or NULL and '' could look alike once
    // they are read into a QVariant.
    for (const PlayListItem::SongField& f : PlayListItem::songFields())
        columns << QStringLiteral("typeof(%1), %1").arg(QLatin1String(f.column));
    auto row = [&columns](const char* table) {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT id, %1 FROM %2 WHERE upload_url = '/w.mp3'")
                      .arg(columns.join(QLatin1String(", ")), QLatin1String(table)));
        QVariantList values;
        if (q.exec() && q.next()) {
            // The id and two values for each column: with 20 columns that makes 41, hence the
            // "<=".
            for (int c = 0; c <= 2 * columns.size(); ++c)
                values << q.value(c);
        }
        return values;
    };
    const QVariantList saved = row("lastplay_music_list");
    const QVariantList stored = row("local_music_list");
    // A failed query gives an empty list, and two empty lists would compare equal, so the size is
    // checked first.
    QCOMPARE(saved.size(), 1 + 2 * columns.size());
    // The first value is the row's id, which belongs to its table and may differ.
    QCOMPARE(saved.mid(1), stored.mid(1));

    QVERIFY(saveLastPlayList(m_db, {song.get()}));
    // Compared with the id this time: the same row must still be there, not an equal one written
    // again.
    QCOMPARE(row("lastplay_music_list"), saved);
}

void TestStore::refusedWriteKeepsStoredRows()
{
    // The database refuses a row (as it would on a full disk): the batch is
    // rolled back and the rows stored before stay.
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    auto c = songItem(QStringLiteral("/c.mp3"), QStringLiteral("c"), QStringLiteral("3"));
    // Shares address and id with the stored song a; its name is what the triggers below react to.
    auto refused = songItem(QStringLiteral("/a.mp3"), QStringLiteral("refused"), QStringLiteral("1"));
    QVERIFY(saveLastPlayList(m_db, {a.get(), c.get()}));
    QVERIFY(addRecentPlay(m_db, a.get()));
    // The triggers abort an insert by the name "refused" and let others pass. One goes on each
    // table, since the two are written by different functions.
    for (const char* table : {"lastplay_music_list", "recent_music_list"})
        QVERIFY(QSqlQuery().exec(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                           "WHEN NEW.name = 'refused' BEGIN SELECT RAISE(ABORT, 'full'); END")
                .arg(QLatin1String(table))));

    // The refused song comes first and differs from the stored row, so the old list has to give
    // way before the insert fails. Both old rows must be back afterwards.
    QVERIFY(!saveLastPlayList(m_db, {refused.get(), c.get()}));
    QList<PlayListItem*> items = readLastPlayList(m_db);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.first()->value(PlayListItem::Name), QStringLiteral("a"));
    qDeleteAll(items);

    // A new play first removes today's row of the same address. The rollback has to bring that row
    // back as well.
    QVERIFY(!addRecentPlay(m_db, refused.get()));
    items = readRecentPlayItems(m_db, -2);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->value(PlayListItem::Name), QStringLiteral("a"));
    qDeleteAll(items);
}

void TestStore::lastPlayListIdentity_data()
{
    QTest::addColumn<int>("kind");
    // What the number means depends on the kind: a list's id, a recent list's negative id, a
    // station or a folder. Kinds that need none store 0.
    QTest::addColumn<qint64>("listId");
    QTest::addColumn<QString>("member");
    QTest::newRow("a local list") << int(LastPlayListIdentity::Local) << qint64(7) << QString();
    QTest::newRow("a recent-play period") << int(LastPlayListIdentity::Recent) << qint64(-3) << QString();
    QTest::newRow("the finished downloads")
        << int(LastPlayListIdentity::Downloaded) << qint64(0) << QString();
    QTest::newRow("a radio station") << int(LastPlayListIdentity::Radio) << qint64(12) << QString();
    // The member name has letters beyond ASCII, which must come back unchanged.
    QTest::newRow("a cloud folder") << int(LastPlayListIdentity::Cloud) << qint64(41)
                                    << QStringLiteral("会员甲");
    QTest::newRow("the newest cloud songs")
        << int(LastPlayListIdentity::Cloud) << qint64(-1) << QStringLiteral("b");
    QTest::newRow("a page's songs") << int(LastPlayListIdentity::Other) << qint64(0) << QString();
}

void TestStore::lastPlayListIdentity()
{
    // Which list the rows are is stored with them and the current row, and
    // read back as stored; the row is counted as the rows are stored.
    QFETCH(int, kind);
    QFETCH(qint64, listId);
    QFETCH(QString, member);
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    auto noId = songItem(QStringLiteral("/n.mp3"), QStringLiteral("n"), QString());
    auto c = songItem(QStringLiteral("/c.mp3"), QStringLiteral("c"), QStringLiteral("3"));
    // A database that has not stored a list yet answers Unknown instead of an error.
    QCOMPARE(readLastPlayListIdentity(m_db).kind, LastPlayListIdentity::Unknown);

    LastPlayListIdentity identity;
    identity.kind = LastPlayListIdentity::Kind(kind);
    identity.listId = listId;
    identity.member = member;
    // Row 2 of the list passed in is c. The song before it has no music id and is not stored, so c
    // becomes stored row 1, and this is the number expected back.
    QVERIFY(saveLastPlayListAndRow(m_db, {a.get(), noId.get(), c.get()}, 2, identity));
    const LastPlayListIdentity back = readLastPlayListIdentity(m_db);
    QCOMPARE(int(back.kind), kind);
    QCOMPARE(back.listId, listId);
    QCOMPARE(back.member, member);
    QCOMPARE(back.row, 1);
    // The row is also written to the setting row as text, and the two must agree.
    QCOMPARE(readSettingValue(m_db, QStringLiteral("lasttab_musicid")), QStringLiteral("1"));

    // Saved again, the same rows stay and the identity is replaced.
    identity.kind = LastPlayListIdentity::Local;
    identity.listId = 1;
    // The same two songs with another identity: rows alone would show no change, but the identity
    // still has to be written.
    QVERIFY(saveLastPlayListAndRow(m_db, {a.get(), c.get()}, 0, identity));
    QCOMPARE(readLastPlayListIdentity(m_db).kind, LastPlayListIdentity::Local);
    QCOMPARE(readLastPlayListIdentity(m_db).listId, qint64(1));
    QCOMPARE(readLastPlayListIdentity(m_db).row, 0);
    QSqlQuery count(QStringLiteral("SELECT count(*) FROM lastplay_list"));
    QVERIFY(count.next());
    // Saving replaces the one identity row; a second row would leave open which one counts.
    QCOMPARE(count.value(0).toInt(), 1);
}

void TestStore::lastPlayListIdentityGoesWithItsRows_data()
{
    // How the rows change after the list was stored with its identity.
    QTest::addColumn<QString>("change");
    QTest::newRow("the rows written alone") << QStringLiteral("rows alone");
    QTest::newRow("a row added behind the store's back (an older program)") << QStringLiteral("added");
    QTest::newRow("the last row taken away behind the store's back") << QStringLiteral("cut");
    QTest::newRow("every row written anew behind the store's back") << QStringLiteral("replaced");
    QTest::newRow("a refused write keeps the previous list whole") << QStringLiteral("refused");
}

void TestStore::lastPlayListIdentityGoesWithItsRows()
{
    // The identity names the rows it was stored with: rows written without
    // it (alone, or by a program that stores none) are no list the store can
    // name, and a write the database refuses keeps rows, row and identity
    // as they were, together.
    QFETCH(QString, change);
    auto a = songItem(QStringLiteral("/a.mp3"), QStringLiteral("a"), QStringLiteral("1"));
    auto b = songItem(QStringLiteral("/b.mp3"), QStringLiteral("b"), QStringLiteral("2"));
    auto c = songItem(QStringLiteral("/c.mp3"), QStringLiteral("c"), QStringLiteral("3"));
    LastPlayListIdentity identity;
    identity.kind = LastPlayListIdentity::Local;
    identity.listId = 5;
    QVERIFY(saveLastPlayListAndRow(m_db, {a.get(), b.get()}, 1, identity));
    QCOMPARE(readLastPlayListIdentity(m_db).kind, LastPlayListIdentity::Local);

    const QString columns = QStringLiteral("musicid, name, upload_url, musickey, musictype, status");
    if (change == QLatin1String("rows alone")) {
        // Songs a and b stay as they were stored, yet a list saved without an identity must not
        // keep the old one.
        QVERIFY(saveLastPlayList(m_db, {a.get(), b.get(), c.get()}));
    } else if (change == QLatin1String("added")) {
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO lastplay_music_list (%1) VALUES "
                                                "(3, 'c', '/c.mp3', 'k3', 1, 'saved')")
                                     .arg(columns)));
    } else if (change == QLatin1String("cut")) {
        // Taking the highest id away leaves a shorter list that still begins like the stored one.
        QVERIFY(QSqlQuery().exec(QStringLiteral(
            "DELETE FROM lastplay_music_list WHERE id = (SELECT MAX(id) FROM lastplay_music_list)")));
    } else if (change == QLatin1String("replaced")) {
        QVERIFY(QSqlQuery().exec(QStringLiteral("DELETE FROM lastplay_music_list")));
        // As many rows as before and the same two songs, so neither the count nor the names could
        // show the change.
        QVERIFY(QSqlQuery().exec(QStringLiteral("INSERT INTO lastplay_music_list (%1) VALUES "
                                                "(1, 'a', '/a.mp3', 'k1', 1, 'saved'), "
                                                "(2, 'b', '/b.mp3', 'k2', 1, 'saved')")
                                     .arg(columns)));
    } else {
        // Here it is the identity that is refused, while the rows themselves would be accepted.
        // The rows and the setting must therefore share a transaction with it.
        QVERIFY(
            QSqlQuery().exec(QStringLiteral("CREATE TRIGGER refuse_identity BEFORE INSERT ON lastplay_list "
                                            "BEGIN SELECT RAISE(ABORT, 'full'); END")));
        LastPlayListIdentity other;
        other.kind = LastPlayListIdentity::Radio;
        other.listId = 9;
        QVERIFY(!saveLastPlayListAndRow(m_db, {c.get()}, 0, other));
        const LastPlayListIdentity kept = readLastPlayListIdentity(m_db);
        QCOMPARE(kept.kind, LastPlayListIdentity::Local);
        QCOMPARE(kept.listId, qint64(5));
        QCOMPARE(kept.row, 1);
        QCOMPARE(readSettingValue(m_db, QStringLiteral("lasttab_musicid")), QStringLiteral("1"));
        const QList<PlayListItem*> items = readLastPlayList(m_db);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.last()->value(PlayListItem::Name), QStringLiteral("b"));
        qDeleteAll(items);
        // This case ends here because the old identity is still valid; the other cases go on to
        // expect Unknown.
        return;
    }
    // Reached by the four cases whose rows no longer belong to the stored identity.
    QCOMPARE(readLastPlayListIdentity(m_db).kind, LastPlayListIdentity::Unknown);
}

// ---- downloads -----------------------------------------------------------

void TestStore::downloadStatus()
{
    // Matched by position with the next list. When read, just the exact text "stop" is kept; a
    // download that was running, an unknown text and "Stop" in another letter case all come back
    // as "waiting".
    const QStringList statuses{"waiting", "downing", "stop", "saved", "", "Stop"};
    const QStringList expected{"waiting", "waiting", "stop", "waiting", "waiting", "waiting"};
    for (int i = 0; i < statuses.size(); ++i) {
        Entity_Music m;
        m.musicid = i + 1;
        m.upload_url = QStringLiteral("/d/%1.mp3").arg(i);
        m.musickey = QStringLiteral("%1_64k").arg(i + 1);
        m.status = statuses.at(i);
        // No resume file lies at this path, so the rows must come without the download sizes.
        m.local_folder = QStringLiteral("/nowhere/%1").arg(i);
        QVERIFY(insertDownloadLog(m_db, &m));
    }
    const QList<PlayListItem*> items = readDownloadLogItems(m_db);
    QCOMPARE(items.size(), statuses.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->value(PlayListItem::Status), expected.at(i));
        // The queue is read in the order of the inserts and numbered from 1.
        QCOMPARE(items.at(i)->value(PlayListItem::RowNumber), QString::number(i + 1));
        QVERIFY(!items.at(i)->contains(PlayListItem::TotalBytes));
        // Rows of the queue have no Album key at all, unlike songs of a local list, where it is
        // present.
        QVERIFY(!items.at(i)->contains(PlayListItem::Album));
    }
    qDeleteAll(items);
}

void TestStore::resumeFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("hasKeys");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("received");

    // Entries are separated by ";" and have four fields, the last three being start, end and
    // position. Total is the end of the last entry, 1000; received is (200 - 0) + (700 - 499) =
    // 401.
    QTest::newRow("two ranges") << true << QByteArray(";0,0,499,200;1,499,1000,700") << true << "1000"
                                << "401";
    // Reading stops at the blank, so just the first entry counts: end 499, received 200.
    QTest::newRow("a blank ends the word")
        << true << QByteArray(";0,0,499,200 ;1,499,1000,700") << true << "499"
        << "200";
    // The file has content but no usable entry: the keys are set, both to 0. An empty file leaves
    // them unset.
    QTest::newRow("only separators") << true << QByteArray(";;;") << true << "0"
                                     << "0";
    QTest::newRow("no comma") << true << QByteArray("garbage") << true << "0"
                              << "0";
    QTest::newRow("empty file") << true << QByteArray() << false << ""
                                << "";
    QTest::newRow("only line breaks") << true << QByteArray("\n\n") << false << ""
                                      << "";
    // Entries that do not have exactly four fields are passed over; the two good ones give the
    // same 401 as above.
    QTest::newRow("entries of three and five fields skipped")
        << true << QByteArray(";0,0,499,200;1,2,3;1,2,3,4,5;1,499,1000,700") << true << "1000"
        << "401";
    // "x" and "y" count as 0, so received is 0 - 0, while the end of 800 still gives the total.
    QTest::newRow("fields that are not numbers count 0") << true << QByteArray(";0,x,800,y") << true << "800"
                                                         << "0";
    // The total comes from the last entry even though an earlier one ends further on; received is
    // 100 + 50.
    QTest::newRow("the last entry gives the total")
        << true << QByteArray(";0,0,900,100;1,0,500,50") << true << "500"
        << "150";
    // 2500000000 + (4000000000 - 3000000000) = 3500000000, so both the fields and their sum need
    // 64 bits.
    QTest::newRow("offsets beyond 32 bits")
        << true << QByteArray(";0,0,2999999999,2500000000;1,3000000000,5000000000,4000000000") << true
        << "5000000000"
        << "3500000000";
    QTest::newRow("no resume file") << false << QByteArray() << false << ""
                                    << "";
}

void TestStore::resumeFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(bool, hasKeys);
    QFETCH(QString, total);
    QFETCH(QString, received);

    const QString partial = QDir::currentPath() + QStringLiteral("/song.mp3.part");
    if (exists) {
        // The resume file lies beside the partial file, with "_mata" added to its name.
        QFile f(partial + QStringLiteral("_mata"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner)); // read-only is enough
    }
    Entity_Music m;
    m.musicid = 1;
    m.upload_url = QStringLiteral("/d/1.mp3");
    m.musickey = QStringLiteral("1_64k");
    // For a queued download this field holds the path of the partial file, not of a folder; the
    // reader derives the resume file from it.
    m.local_folder = partial;
    QVERIFY(insertDownloadLog(m_db, &m));
    // A second download without a resume file follows the first, to show that the sizes read for
    // one row do not carry over to the next. It has the same address but another key, and it still
    // goes in.
    Entity_Music next = m;
    next.musickey = QStringLiteral("2_64k");
    next.local_folder = QDir::currentPath() + QStringLiteral("/missing.part");
    QVERIFY(insertDownloadLog(m_db, &next));

    const QList<PlayListItem*> items = readDownloadLogItems(m_db);
    QCOMPARE(items.size(), 2);
    // Both keys are set together or not at all.
    QCOMPARE(items.first()->contains(PlayListItem::TotalBytes), hasKeys);
    QCOMPARE(items.first()->contains(PlayListItem::ReceivedBytes), hasKeys);
    if (hasKeys) {
        QCOMPARE(items.first()->value(PlayListItem::TotalBytes), total);
        QCOMPARE(items.first()->value(PlayListItem::ReceivedBytes), received);
    }
    QVERIFY(!items.last()->contains(PlayListItem::TotalBytes));
    qDeleteAll(items);
}

void TestStore::downloadInserts()
{
    Entity_Music m = siteMusic(77, QStringLiteral("it's"));
    m.status = QStringLiteral("waiting");
    m.threadcount = 3;
    QVERIFY(insertDownloadLog(m_db, &m));
    QVERIFY(!insertDownloadLog(m_db, &m));
    // The thread count of 3 is stored in the column filelength, and Album gets a fixed text
    // instead of the record's.
    QCOMPARE(scalar("SELECT filelength || '|' || Album FROM musicdownlog").toString(),
             QStringLiteral("3|Quenta"));
    QVERIFY(isMusicInDownloads(m_db, QStringLiteral("77_64k")));
    // An empty key matches nothing.
    QVERIFY(!isMusicInDownloads(m_db, QString()));

    QList<PlayListItem*> queue = readDownloadLogItems(m_db);
    QCOMPARE(queue.size(), 1);
    // The row read from the queue is handed on as it is to the table of finished downloads, where
    // a second insert is refused.
    QVERIFY(insertDownloadedItem(m_db, queue.first()));
    QVERIFY(!insertDownloadedItem(m_db, queue.first()));
    qDeleteAll(queue);
    QVERIFY(deleteDownloadLog(m_db, QStringLiteral("/site/77.mp3")));
    // The queue entry is gone, but the look-up covers the finished downloads as well and still
    // finds the key.
    QVERIFY(isMusicInDownloads(m_db, QStringLiteral("77_64k")));
    QCOMPARE(countDownloadedMusic(m_db), 1);

    const QList<PlayListItem*> done = readDownloadedItems(m_db);
    QCOMPARE(done.size(), 1);
    // For a finished download the address is the local file, not the site's, so playing it does
    // not need the network.
    QCOMPARE(done.first()->url(), QStringLiteral("/music/64k/77.mp3"));
    QCOMPARE(done.first()->value(PlayListItem::TagPath), QStringLiteral("/music/64k/77.mp3"));
    QCOMPARE(done.first()->value(PlayListItem::MusicType), QStringLiteral("1"));
    QVERIFY(!done.first()->contains(PlayListItem::Status));
    qDeleteAll(done);
    QVERIFY(findDownloadedIdByPath(m_db, QStringLiteral("/music/64k/77.mp3")) > 0);
    QCOMPARE(findDownloadedIdByPath(m_db, QStringLiteral("/none")), 0);
    // Finished downloads are deleted by their local path, queued ones by the site address.
    QVERIFY(deleteDownloadedMusic(m_db, QStringLiteral("/music/64k/77.mp3")));
    QCOMPARE(countDownloadedMusic(m_db), 0);
    // The same table filled from a record instead of a row; the repeat is refused here too.
    QVERIFY(insertDownloadedMusic(m_db, &m));
    QVERIFY(!insertDownloadedMusic(m_db, &m));
    QCOMPARE(scalar("SELECT status || '|' || Album || '|' || local_url FROM musicdowned").toString(),
             QStringLiteral("saved|Quenta|/music/64k/77.mp3"));

    // The queue is empty by now, and the call still answers true.
    QVERIFY(deleteDownloadLog(m_db, QStringLiteral("ALL")));
    // True means that the statement ran, not that a row was found.
    QVERIFY(updateDownloadLogStatus(m_db, QStringLiteral("/none"), QStringLiteral("stop")));
}

// ---- setting row -----------------------------------------------------------

void TestStore::settingColumnCheck_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a column of setting") << "pid" << true;
    QTest::newRow("a column without a mirror field") << "opacity_mini" << true;
    QTest::newRow("an unknown name") << "no_such_column" << false;
    QTest::newRow("an empty name") << "" << false;
    // A column name cannot be bound as a value, so it has to be checked before it becomes part of
    // the statement.
    QTest::newRow("SQL in the name") << "pid = 1; DROP TABLE folder; --" << false;
    QTest::newRow("another table's column") << "folder_name" << false;
    // SQLite would accept "PID" for pid; the check is stricter and wants the exact spelling.
    QTest::newRow("a column name in other letter case") << "PID" << false;
}

void TestStore::settingColumnCheck()
{
    QFETCH(QString, column);
    QFETCH(bool, accepted);

    // The apostrophe shows that the value is passed apart from the SQL text.
    QCOMPARE(updateSettingText(m_db, column, QStringLiteral("O'Neil's folder")), accepted);
    QCOMPARE(readSettingValue(m_db, column), accepted ? QStringLiteral("O'Neil's folder") : QString());
    // A number goes through the second setter and reads back as text.
    QCOMPARE(updateSettingFlag(m_db, column, 11), accepted);
    QCOMPARE(readSettingValue(m_db, column), accepted ? QStringLiteral("11") : QString());
    // The folder table must still be there with its one row, above all after the case with SQL in
    // the name.
    QCOMPARE(scalar("SELECT count(*) FROM folder").toInt(), 1);
    QCOMPARE(scalar("SELECT count(*) FROM setting").toInt(), 1);

    // The options statement takes only updates of setting columns.
    QCOMPARE(execSql(m_db, QStringLiteral("UPDATE setting SET %1 = ?").arg(column), {QStringLiteral("v")}),
             accepted);
    QVERIFY(!execSql(m_db, QStringLiteral("DELETE FROM folder")));
    // Two placeholders and one value: a statement whose counts do not match is refused.
    QVERIFY(!execSql(m_db, QStringLiteral("UPDATE setting SET pid = ?, mute = ?"), {1}));
}

void TestStore::readSettingsRules()
{
    Entity_Setting* s = currentSetting;
    *s = Entity_Setting();
    // The first read shows the values of the schema's seed row, which are not those of a missing
    // row tested at the end.
    readSettings(m_db);
    QCOMPARE(s->version, 8);
    QCOMPARE(s->skin_name, QStringLiteral(":/skin/skin_3"));
    QCOMPARE(s->current_music_type, QStringLiteral("64k"));
    QCOMPARE(s->news_showing, 1);
    QVERIFY(s->auto_cache);
    QCOMPARE(s->voice_volumn, 100);
    QCOMPARE(s->key_set_ver, QString());
    QCOMPARE(currentLocalListId, 0);

    // With lasttab at 0 the stored id is taken over, here -3, a recent list.
    updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("0"));
    updateSettingText(m_db, QStringLiteral("lasttab_id"), QStringLiteral("-3"));
    readSettings(m_db);
    QCOMPARE(currentLocalListId, -3);
    updateSettingText(m_db, QStringLiteral("lasttab"), QStringLiteral("2"));
    updateSettingText(m_db, QStringLiteral("lasttab_id"), QStringLiteral("7"));
    readSettings(m_db);
    // With lasttab at 2 the id 7 is dropped, both from the global variable and from the setting
    // object.
    QCOMPARE(currentLocalListId, 0);
    QCOMPARE(s->lasttab_id, 0);

    s->currentuser_name = QStringLiteral("member");
    s->password = QStringLiteral("pa'ss");
    s->autologin = 1;
    QVERIFY(saveLoginSettings(m_db, s));
    // The column must not hold the password as typed; readSettings() below turns it back into
    // plain text.
    QVERIFY(readSettingValue(m_db, QStringLiteral("password")) != QStringLiteral("pa'ss"));
    s->login_start = true;
    s->download_thread_count = 4;
    s->download_folder = QStringLiteral("/home/o'neil/music");
    QVERIFY(saveOptionSettings(m_db, s));
    *s = Entity_Setting();
    // The object was reset just before, so the values checked next can come from the database
    // alone.
    readSettings(m_db);
    QCOMPARE(s->password, QStringLiteral("pa'ss"));
    QVERIFY(s->login_start);
    QCOMPARE(s->download_thread_count, 4);
    QCOMPARE(s->download_folder, QStringLiteral("/home/o'neil/music"));

    // An empty table gives the defaults of a missing row.
    QVERIFY(QSqlQuery().exec("DELETE FROM setting"));
    // A value that differs from the usual 0, to see that a read without a setting row leaves the
    // variable alone.
    currentLocalListId = 1;
    readSettings(m_db);
    // These defaults apply when there is no row at all. They differ from the seed row: volume 50
    // instead of 100, and key_set_ver "0" instead of an empty text.
    QCOMPARE(s->skin_name, QStringLiteral("-2"));
    QCOMPARE(s->key_set_ver, QStringLiteral("0"));
    QCOMPARE(s->voice_volumn, 50);
    QCOMPARE(s->lasttab, -1000);
    QCOMPARE(currentLocalListId, 1);
}

// ---- smaller tables --------------------------------------------------------

void TestStore::accounts()
{
    QVERIFY(insertUser(m_db, QStringLiteral("ab"), QStringLiteral("it's")));
    // A name that exists is refused and its password stays; "Ab" on the next line counts as
    // another user.
    QVERIFY(!insertUser(m_db, QStringLiteral("ab"), QStringLiteral("other")));
    QVERIFY(insertUser(m_db, QStringLiteral("Ab"), QStringLiteral("x")));
    const QString storedBefore = scalar("SELECT password FROM users WHERE user_name = 'ab'").toString();
    QVERIFY(storedBefore != QStringLiteral("it's"));
    QVERIFY(updateUserPassword(m_db, QStringLiteral("ab"), QStringLiteral("it's")));
    // The same password gives another cipher text the second time. Stored texts can therefore not
    // be compared to find out whether two passwords are equal.
    QVERIFY(scalar("SELECT password FROM users WHERE user_name = 'ab'").toString() != storedBefore);
    // Updating a user who does not exist succeeds without changing a row, while deleting an empty
    // name is refused.
    QVERIFY(updateUserPassword(m_db, QStringLiteral("nobody"), QStringLiteral("x")));
    QVERIFY(!deleteUser(m_db, QString()));
    std::unique_ptr<QList<Entity_Account*>, void (*)(QList<Entity_Account*>*)> users(
        readUserList(m_db), deleteList<Entity_Account>);
    QCOMPARE(users->size(), 2);
    // The reader returns the password in plain text.
    QCOMPARE(users->first()->password, QStringLiteral("it's"));
    QVERIFY(deleteUser(m_db, QStringLiteral("Ab")));
}

void TestStore::serverRanges()
{
    // One server for every range, inserted within the same millisecond or not: the
    // cipher's clock-seeded random byte may give the same text each time, and every
    // range must still be stored.
    Entity_Server range;
    range.baseUrl = QStringLiteral("http://media.example:8080/");
    int row = 0;
    for (int type : {0, 1, 2, 3, 4, 1}) {
        // Type 3 gets ids 30 to 39. Type 1 occurs twice: first 10 to 19, then, as the sixth entry,
        // 110 to 119, so the two ranges do not overlap.
        range.minId = type * 10 + (row++ == 5 ? 100 : 0);
        range.maxId = range.minId + 9;
        QVERIFY(insertServerRange(m_db, &range, type));
    }
    // A row with plain text and a type none of the ranges above uses; loading must get past it
    // without counting it in the tables checked below.
    QVERIFY(QSqlQuery().exec("INSERT INTO key_set (key_name, min_n, max_n, key_type) VALUES ('x', 1, 2, 7)"));
    // The addresses are stored as cipher text, so none may begin with "http".
    QCOMPARE(scalar("SELECT count(*) FROM key_set WHERE key_name LIKE 'http%'").toInt(), 0);
    loadServerTables(m_db);
    QCOMPARE(serverTableSize(0), 1);
    QCOMPARE(serverTableSize(1), 2);
    QCOMPARE(serverTableSize(4), 1);
    // 35 lies in the range 30 to 39 of type 3, and the address comes back decoded.
    QCOMPARE(findServerUrl(3, 35), QStringLiteral("http://media.example:8080/"));
    // An empty name clears the whole table, including the foreign row with type 7.
    QVERIFY(deleteServerRange(m_db, QString()));
    QCOMPARE(scalar("SELECT count(*) FROM key_set").toInt(), 0);
}

void TestStore::radios()
{
    Entity_Radio r;
    // A station's number has to be above 0; both 0 and a negative one are refused.
    r.RID = 0;
    r.ZZname = QStringLiteral("zero");
    QVERIFY(!insertRadio(m_db, &r));
    r.RID = -5;
    QVERIFY(!insertRadio(m_db, &r));
    r.RID = 9;
    r.ZZname = QStringLiteral("DJ's night");
    r.SCcount = 12;
    QVERIFY(insertRadio(m_db, &r));
    r.ZZname = QStringLiteral("changed");
    // The number exists already, so the call is refused and the stored name stays "DJ's night", as
    // the list shows below.
    QVERIFY(!insertRadio(m_db, &r));
    r.RID = 3;
    QVERIFY(insertRadio(m_db, &r));
    std::unique_ptr<QList<Entity_Radio*>, void (*)(QList<Entity_Radio*>*)> list(readRadioList(m_db),
                                                                                deleteList<Entity_Radio>);
    QCOMPARE(list->size(), 2);
    // Station 9 comes before station 3, so the list is not sorted by rising number.
    QCOMPARE(list->first()->RID, 9);
    QCOMPARE(list->first()->ZZname, QStringLiteral("DJ's night"));
    QCOMPARE(list->first()->SCcount, 12);
    QVERIFY(insertRadioSkip(m_db, 9, 100));
    QVERIFY(!insertRadioSkip(m_db, 9, 100));
    QVERIFY(deleteRadio(m_db, 9));
    // Deleting a station leaves its skipped songs on record, so they are still skipped if it is
    // added again.
    QVERIFY(isRadioMusicSkipped(m_db, 9, 100));
    QVERIFY(radioExists(m_db, 3));
}

void TestStore::voteCounters()
{
    Entity_DingCai d;
    d.musicid = QStringLiteral("500");
    d.ding = QStringLiteral("3");
    d.cai = QStringLiteral("1");
    d.n1 = QStringLiteral("0");
    // Set to show that it is not carried: the counters read back have this field empty.
    d.tuiJian = QStringLiteral("hot");
    d.update_date = QStringLiteral("2026-03-14");
    QVERIFY(insertMusicDingCai(m_db, &d));
    // Turns n1 from "0" to "1" in the stored row. The refused insert on the same day must not set
    // it back.
    QVERIFY(markMusicDingCaiN1(m_db, 500));
    QVERIFY(!insertMusicDingCai(m_db, &d)); // the same day keeps the vote
    std::unique_ptr<Entity_DingCai> back(readMusicDingCai(m_db, 500));
    QVERIFY(back);
    QCOMPARE(back->n1, QStringLiteral("1"));
    QCOMPARE(back->tuiJian, QString());

    d.update_date = QStringLiteral("2026-03-15");
    d.ding = QStringLiteral("4");
    QVERIFY(insertMusicDingCai(m_db, &d)); // a new day replaces the old row
    // The new day's row takes the place of the old one, so n1 starts at "0" again and one row
    // remains for the song.
    QCOMPARE(scalar("SELECT count(*) FROM music_dingcai WHERE musicid = 500").toInt(), 1);
    back.reset(readMusicDingCai(m_db, 500));
    QCOMPARE(back->n1, QStringLiteral("0"));
    QCOMPARE(back->ding, QStringLiteral("4"));
    // A song without counters gives a null pointer, while marking it succeeds without effect.
    QVERIFY(!readMusicDingCai(m_db, 501));
    QVERIFY(markMusicDingCaiN1(m_db, 501));
}

void TestStore::eqPresetsAndSkins()
{
    Entity_EqPreset p;
    p.icon = QStringLiteral("default");
    p.name = QStringLiteral("my 'own'");
    p.eq6 = -6;
    // The schema brings 17 presets, so the first one added gets id 18. A name that exists gives 0.
    QCOMPARE(insertEqPreset(m_db, &p), 18);
    QCOMPARE(insertEqPreset(m_db, &p), 0);
    QVERIFY(eqPresetExists(m_db, p.name));
    QVERIFY(!eqPresetExists(m_db, QString()));
    p.eq6 = 5;
    // The preset is found by its name; the id is not needed for an update.
    QVERIFY(updateEqPreset(m_db, &p));
    std::unique_ptr<Entity_EqPreset> back(readEqPreset(m_db, p.name));
    QCOMPARE(back->eq6, 5);
    // The argument is a name and not an id, so "1" finds nothing although a preset with id 1
    // exists.
    QVERIFY(!readEqPreset(m_db, QStringLiteral("1")));
    QVERIFY(!deleteEqPreset(m_db, QString()));
    QVERIFY(deleteEqPreset(m_db, p.name));

    QVERIFY(insertSkin(m_db, QStringLiteral("local_1"), QStringLiteral("/bg/it's/thumbnail_a.png")));
    // The picture's path has to be unique; a different skin name does not help.
    QVERIFY(!insertSkin(m_db, QStringLiteral("local_2"), QStringLiteral("/bg/it's/thumbnail_a.png")));
    std::unique_ptr<QList<Entity_Skin*>, void (*)(QList<Entity_Skin*>*)> skins(readSkinList(m_db),
                                                                               deleteList<Entity_Skin>);
    // Eight seed rows, the picture added above and "customize", which the reader adds at the end
    // without a table row.
    QCOMPARE(skins->size(), 10);
    QCOMPARE(skins->last()->skin_name, QStringLiteral("customize"));
    std::unique_ptr<QList<Entity_Skin*>, void (*)(QList<Entity_Skin*>*)> colours(readColorSkinList(m_db),
                                                                                 deleteList<Entity_Skin>);
    QCOMPARE(colours->size(), 84);
    QCOMPARE(colours->first()->skin_path, QStringLiteral("#e4916f"));
}

// ---- remembered download folders, sidebar order and the smaller tables -----

void TestStore::rememberedDownloadFolders_data()
{
    // Steps: "+name" inserts (result: the new id or 0), "-name" deletes
    // (result: 1 when the statement succeeded), "closed" closes the database.
    QTest::addColumn<QStringList>("steps");
    // One result for each step except "closed", which gives none.
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("listed"); // newest first
    QTest::newRow("three folders are read newest first")
        << QStringList{"+/a", "+/b", "+/c"} << QList<int>{1, 2, 3} << QStringList{"/c", "/b", "/a"};
    QTest::newRow("a name already there gives 0 and one row")
        << QStringList{"+/a", "+/a"} << QList<int>{1, 0} << QStringList{"/a"};
    QTest::newRow("another letter case is another folder")
        << QStringList{"+/Music", "+/music"} << QList<int>{1, 2} << QStringList{"/music", "/Music"};
    // After /b with id 2 is deleted, /c gets 3.
    QTest::newRow("ids are not reused after a delete")
        << QStringList{"+/a", "+/b", "-/b", "+/c"} << QList<int>{1, 2, 1, 3} << QStringList{"/c", "/a"};
    QTest::newRow("deleting a name no row has succeeds")
        << QStringList{"+/a", "-/none"} << QList<int>{1, 1} << QStringList{"/a"};
    QTest::newRow("an empty table gives an empty list") << QStringList{} << QList<int>{} << QStringList{};
    QTest::newRow("the empty name is a name") << QStringList{"+", "+"} << QList<int>{1, 0} << QStringList{""};
    // Inserts and deletes give 0, and the reader still returns a list, an empty one.
    QTest::newRow("a closed database")
        << QStringList{"closed", "+/a", "-/a"} << QList<int>{0, 0} << QStringList{};
}

void TestStore::rememberedDownloadFolders()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, listed);
    // Made but not opened, so each call on it meets a database that is not there.
    LocalDatabase closed;
    LocalDatabase* db = m_db;
    QList<int> got;
    for (const QString& step : steps) {
        if (step == QLatin1String("closed")) {
            db = &closed;
        } else if (step.startsWith(QLatin1Char('+'))) {
            Entity_Folder folder;
            // Id and song count are filled to show that they are ignored: the table gives out its
            // own id, and the count reads back as 0.
            folder.id = 99;
            folder.music_count = 5;
            folder.folder_name = step.mid(1);
            got << insertZuvFolder(db, &folder);
        } else {
            got << int(deleteZuvFolder(db, step.mid(1)));
        }
    }
    QCOMPARE(got, results);
    std::unique_ptr<QList<Entity_Folder*>, void (*)(QList<Entity_Folder*>*)> folders(
        readZuvFolderList(db), deleteList<Entity_Folder>);
    // The list itself must exist even for the closed database, so callers may walk it without a
    // null check.
    QVERIFY(folders);
    QStringList names;
    for (const Entity_Folder* f : *folders) {
        names << f->folder_name;
        QCOMPARE(f->music_count, 0);
    }
    QCOMPARE(names, listed);
}

// The sidebar saves its order as positions 1, 2, 3 ...; a list made since comes
// first, then a list renamed since (position 0), then the saved order.
void TestStore::sidebarOrder()
{
    // Reads the lists afresh each time and frees them, so each check sees the stored order.
    const auto names = [this] {
        std::unique_ptr<QList<Entity_Folder*>, void (*)(QList<Entity_Folder*>*)> folders(
            readFolderList(m_db), deleteList<Entity_Folder>);
        QStringList out;
        for (const Entity_Folder* f : *folders)
            out << f->folder_name;
        return out;
    };
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("A");
    const int a = insertFolder(m_db, &folder);
    folder.folder_name = QStringLiteral("B");
    const int b = insertFolder(m_db, &folder);
    folder.folder_name = QStringLiteral("C");
    const int c = insertFolder(m_db, &folder);

    // The sidebar's order: C, the default list, A, B.
    const QList<QPair<int, QString>> sidebar{{c, "C"}, {1, "默认列表"}, {a, "A"}, {b, "B"}};
    // Positions start at 1 because 0 is what a renamed list gets.
    for (int i = 0; i < sidebar.size(); ++i)
        QVERIFY(updateFolder(m_db, sidebar.at(i).first, sidebar.at(i).second, i + 1));
    QCOMPARE(names(), (QStringList{"C", "默认列表", "A", "B"}));

    folder.folder_name = QStringLiteral("D");
    QVERIFY(insertFolder(m_db, &folder) > 0);
    // Passing position 0 takes B2 out of its saved fourth place and puts it ahead of the lists
    // with positions, but behind D, which has not been placed yet.
    QVERIFY(updateFolder(m_db, b, QStringLiteral("B2"), 0)); // a rename
    QCOMPARE(names(), (QStringList{"D", "B2", "C", "默认列表", "A"}));
    QVERIFY(updateFolder(m_db, 999, QStringLiteral("none"), 3)); // no such list: the statement succeeds
    // A, B2, C, D and the default list: updating an unknown id has not added one.
    QCOMPARE(names().size(), 5);
    LocalDatabase closed;
    QVERIFY(!updateFolder(&closed, a, QStringLiteral("A"), 1));
}

void TestStore::deleteSkin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rowsLeft"); // of the 8 seed rows and the 3 added below
    QTest::newRow("a picture of the user's") << "local_1" << 10;
    // Two of the three added rows share this name, so 11 - 2 = 9 stay.
    QTest::newRow("a name with two rows: both go") << "local_2" << 9;
    QTest::newRow("customize is no row: nothing goes") << "customize" << 11;
    QTest::newRow("a name no row has") << "none" << 11;
}

void TestStore::deleteSkin()
{
    QFETCH(QString, name);
    QFETCH(int, rowsLeft);
    QVERIFY(insertSkin(m_db, QStringLiteral("local_1"), QStringLiteral("/bg/one.png")));
    QVERIFY(insertSkin(m_db, QStringLiteral("local_2"), QStringLiteral("/bg/two.png")));
    // The same skin name with another path is accepted, which is how one name comes to have two
    // rows.
    QVERIFY(insertSkin(m_db, QStringLiteral("local_2"), QStringLiteral("/bg/three.png")));
    QCOMPARE(scalar("SELECT count(*) FROM skin").toInt(), 11);
    // The answer is true even for the names without a row, where the count stays at 11. The ::
    // again picks the store's function instead of the slot.
    QVERIFY(::deleteSkin(m_db, name));
    QCOMPARE(scalar("SELECT count(*) FROM skin").toInt(), rowsLeft);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM skin WHERE skin_name = '%1'").arg(name)).toInt(), 0);
    LocalDatabase closed;
    QVERIFY(!::deleteSkin(&closed, QStringLiteral("local_1")));
}

void TestStore::eqPresetList()
{
    Entity_EqPreset mine;
    mine.icon = QStringLiteral("default");
    mine.name = QStringLiteral("mine");
    // The fields get values that differ from one another, so that swapped columns would be
    // noticed.
    mine.volumn = 3;
    mine.eq1 = -2;
    mine.eq10 = 7;
    mine.bass = 1;
    mine.surround = 2;
    QCOMPARE(insertEqPreset(m_db, &mine), 18);
    std::unique_ptr<QList<Entity_EqPreset*>, void (*)(QList<Entity_EqPreset*>*)> list(
        readEqPresetList(m_db), deleteList<Entity_EqPreset>);
    QCOMPARE(list->size(), 18);
    for (int i = 0; i < 17; ++i) {
        // The 17 presets of the schema come first, in the order of their ids and marked as system
        // presets; the user's own follows with the mark 0.
        QCOMPARE(list->at(i)->_id, i + 1);
        QCOMPARE(list->at(i)->is_system_eq, 1);
        QCOMPARE(list->at(i)->volumn, 10);
    }
    QCOMPARE(list->at(16)->icon, QStringLiteral("techno"));
    const Entity_EqPreset* last = list->last();
    QCOMPARE(last->_id, 18);
    QCOMPARE(last->name, QStringLiteral("mine"));
    QCOMPARE(last->is_system_eq, 0);
    QCOMPARE(last->volumn, 3);
    QCOMPARE(last->eq1, -2);
    QCOMPARE(last->eq10, 7);
    QCOMPARE(last->bass, 1);
    QCOMPARE(last->surround, 2);
    LocalDatabase closed;
    std::unique_ptr<QList<Entity_EqPreset*>, void (*)(QList<Entity_EqPreset*>*)> none(
        readEqPresetList(&closed), deleteList<Entity_EqPreset>);
    // As with the folders, a database that is not open gives an empty list and not a null one.
    QVERIFY(none && none->isEmpty());
}

void TestStore::downloadLogItem_data()
{
    // The second insert, if there is one, uses the same item with just its address replaced.
    QTest::addColumn<QString>("secondUrl"); // empty: one item only
    QTest::addColumn<QString>("musicid");
    QTest::addColumn<QString>("musictype");
    QTest::addColumn<QList<bool>>("inserted");
    QTest::addColumn<int>("rows");
    QTest::newRow("an item goes in") << ""
                                     << "77"
                                     << "0" << QList<bool>{true} << 1;
    // For items the address decides whether a download is there already.
    QTest::newRow("the same address twice: once") << "/site/77.mp3"
                                                  << "77"
                                                  << "0" << QList<bool>{true, false} << 1;
    // The key may repeat as long as the address differs, so two rows are stored.
    QTest::newRow("the same key at another address: both") << "/site/other.mp3"
                                                           << "77"
                                                           << "0" << QList<bool>{true, true} << 2;
    // As in the song table, the music id and the type both have to be numbers, or the item is
    // refused.
    QTest::newRow("music id not a number: not written") << ""
                                                        << "x"
                                                        << "0" << QList<bool>{false} << 0;
    QTest::newRow("music type not a number: not written") << ""
                                                          << "77"
                                                          << "" << QList<bool>{false} << 0;
}

void TestStore::downloadLogItem()
{
    QFETCH(QString, secondUrl);
    QFETCH(QString, musicid);
    QFETCH(QString, musictype);
    QFETCH(QList<bool>, inserted);
    QFETCH(int, rows);
    auto item = songItem(QStringLiteral("/site/77.mp3"), QStringLiteral("it's"), musicid, musictype);
    // Replaces the key made by songItem(), so that both inserts carry the same one.
    item->insert(PlayListItem::MusicKey, QStringLiteral("77_64k"));
    item->insert(PlayListItem::Status, QStringLiteral("waiting"));
    QList<bool> got{insertDownloadLogItem(m_db, item.get())};
    if (!secondUrl.isEmpty()) {
        item->insert(PlayListItem::UploadUrl, secondUrl);
        got << insertDownloadLogItem(m_db, item.get());
    }
    QCOMPARE(got, inserted);
    QCOMPARE(scalar("SELECT count(*) FROM musicdownlog").toInt(), rows);
    // The item's own "waiting" is stored as "saved", which readDownloadLogItems() later reports as
    // "waiting" again, see downloadStatus(). The item sets neither Album nor a length, so those
    // values come from the writer.
    if (rows > 0)
        QCOMPARE(scalar("SELECT status || '|' || Album || '|' || filelength || '|' || musictype || '|' || "
                        "musicid || '|' || sortkey || '|' || name FROM musicdownlog ORDER BY id LIMIT 1")
                     .toString(),
                 QStringLiteral("saved|Quenta|4|0|77||it's"));
}

void TestStore::deleteVoteCounters()
{
    Entity_DingCai d;
    d.ding = QStringLiteral("1");
    d.cai = QStringLiteral("0");
    d.n1 = QStringLiteral("0");
    d.update_date = QStringLiteral("2026-03-15");
    // Just the id changes between the two songs, so deleting one shows that the match is made by
    // id and not by day or counters.
    for (const char* id : {"500", "501"}) {
        d.musicid = QLatin1String(id);
        QVERIFY(insertMusicDingCai(m_db, &d));
    }
    QVERIFY(deleteMusicDingCai(m_db, 500));
    // The smart pointer frees a row that is found against expectation; a null result means the
    // song has no counters.
    QVERIFY(!std::unique_ptr<Entity_DingCai>(readMusicDingCai(m_db, 500)));
    QVERIFY(std::unique_ptr<Entity_DingCai>(readMusicDingCai(m_db, 501)));
    QVERIFY(deleteMusicDingCai(m_db, 999)); // nothing to delete
    QCOMPARE(scalar("SELECT count(*) FROM music_dingcai").toInt(), 1);
    LocalDatabase closed;
    // Unlike an id without a row, a database that is not open makes the delete fail.
    QVERIFY(!deleteMusicDingCai(&closed, 501));
}

// Builds the program's main() around TestStore with a core application, enough for threads and SQL
// without a display.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
