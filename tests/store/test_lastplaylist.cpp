// The last play list written in steps (while the player runs, off the GUI
// thread): what it stores, what a newer list does to a write under way, and
// what a process killed at each step leaves (the list before with its row, or
// the new one with its row, whole), for the readers and for the next write.

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <csignal>

namespace
{

QVariant scalar(const QString& sql)
{
    QSqlQuery q;
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Songs `first` .. `first + count - 1` of list `list` (ids and addresses
// differ from every other list's).
QList<PlayListItem*> songs(int list, int first, int count)
{
    QList<PlayListItem*> items;
    for (int i = first; i < first + count; ++i) {
        const int id = list * 1000 + i;
        auto* item = new PlayListItem;
        item->insert(PlayListItem::Name, QStringLiteral("Song %1 of list %2").arg(i).arg(list));
        item->insert(PlayListItem::MusicId, QString::number(id));
        item->insert(PlayListItem::UploadUrl, QStringLiteral("/music/%1.mp3").arg(id));
        item->insert(PlayListItem::MusicKey, QStringLiteral("key-%1").arg(id));
        item->insert(PlayListItem::MusicType, QStringLiteral("0"));
        items << item;
    }
    return items;
}

// The names of the stored last play list, in order, as the start reads it:
// whole, and in pages up to the last song.
QStringList storedNames(LocalDatabase* db)
{
    QStringList names;
    const QList<PlayListItem*> whole = readLastPlayList(db);
    for (const PlayListItem* item : whole)
        names << item->value(PlayListItem::Name);
    qDeleteAll(whole);
    QStringList paged;
    const qint64 last = lastLastPlayId(db);
    qint64 after = 0;
    forever
    {
        qint64 end = after;
        const QList<PlayListItem*> page = readLastPlayListPage(db, after, last, 2, paged.size(), &end);
        for (const PlayListItem* item : page)
            paged << item->value(PlayListItem::Name);
        const bool done = page.size() < 2 || end >= last;
        qDeleteAll(page);
        after = end;
        if (done || last <= 0)
            break;
    }
    return names == paged ? names : QStringList{QStringLiteral("pages differ:")} + paged;
}

QStringList namesOf(const QList<PlayListItem*>& items)
{
    QStringList names;
    for (const PlayListItem* item : items)
        names << item->value(PlayListItem::Name);
    return names;
}

// The local list `listId` as the last play list's identity.
LastPlayListIdentity identityOf(int listId)
{
    LastPlayListIdentity identity;
    identity.kind = LastPlayListIdentity::Local;
    identity.listId = listId;
    return identity;
}

// Which local list the store says the last play list is, and its row ("none"
// when it names none).
QString storedIdentity(LocalDatabase* db)
{
    const LastPlayListIdentity identity = readLastPlayListIdentity(db);
    if (identity.kind == LastPlayListIdentity::Unknown)
        return QStringLiteral("none");
    return QStringLiteral("list %1 row %2").arg(identity.listId).arg(identity.row);
}

QString storedRow()
{
    return scalar(QStringLiteral("SELECT lasttab_musicid FROM setting")).toString();
}

// The lists of the cut-off cases: the one stored before (twelve songs of
// list 1, row 4 current) and the new one (seven songs, the first two of list
// 1, then five of list 2, row 5 current), written two songs a batch (and
// eight rows of the list before taken out in one).
struct Lists {
    QList<PlayListItem*> before = songs(1, 0, 12);
    QList<PlayListItem*> after = songs(1, 0, 2) + songs(2, 0, 5);
    ~Lists()
    {
        qDeleteAll(before);
        qDeleteAll(after);
    }
};
const int kRowBefore = 4;
const int kRowAfter = 5;
const int kBatch = 2;

// The child of cutOff: writes the new list in steps over the one stored
// and kills itself at the `occurrence`th step of kind `step`.
int cutOffChild(const QString& step, int occurrence)
{
    LocalDatabase db;
    if (!openDatabase(&db))
        return 2;
    int seen = 0;
    setLastPlayListStepHook([&](LastPlayListStep s) {
        const char* name = s == LastPlayListStep::Batch    ? "batch"
                           : s == LastPlayListStep::Switch ? "switch"
                                                           : "cleanup";
        if (step == QLatin1String(name) && ++seen == occurrence)
            ::raise(SIGKILL);
    });
    Lists lists;
    saveLastPlayListInSteps(&db, lists.after, kRowAfter, identityOf(2), kBatch);
    return 3; // not killed: the step was not reached
}

} // namespace

class TestLastPlayList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writtenInSteps_data();
    void writtenInSteps();
    void newerListMakesTheWriteGiveWay_data();
    void newerListMakesTheWriteGiveWay();
    void cutOff_data();
    void cutOff();

private:
    QString m_root;
    int m_case = 0;
    LocalDatabase* m_db = nullptr;
};

void TestLastPlayList::initTestCase()
{
    m_root = QDir::currentPath();
    currentSetting = new Entity_Setting;
}

void TestLastPlayList::init()
{
    const QString dir = QStringLiteral("%1/case-%2").arg(m_root).arg(++m_case);
    QDir().mkpath(dir);
    qputenv("PUBLIC", QFile::encodeName(dir));
    m_db = new LocalDatabase;
    QVERIFY(openDatabase(m_db));
    QCOMPARE(createSchema(m_db), false);
    database = m_db;
}

void TestLastPlayList::cleanup()
{
    setLastPlayListStepHook({});
    database = nullptr;
    m_db->connection.close();
    delete m_db;
    m_db = nullptr;
}

void TestLastPlayList::writtenInSteps_data()
{
    QTest::addColumn<int>("keptSongs"); // of the stored list, first in the new one
    QTest::addColumn<int>("newSongs");  // after them
    QTest::addColumn<int>("batches");   // of new rows at most two songs each
    QTest::newRow("another list") << 0 << 7 << 4;
    QTest::newRow("songs added at the end") << 5 << 3 << 2;
    QTest::newRow("the end cut off") << 3 << 0 << 0;
    QTest::newRow("unchanged") << 5 << 0 << 0;
    QTest::newRow("emptied") << 0 << 0 << 0;
}

void TestLastPlayList::writtenInSteps()
{
    QFETCH(int, keptSongs);
    QFETCH(int, newSongs);
    QFETCH(int, batches);
    const QList<PlayListItem*> before = songs(1, 0, 5);
    const QList<PlayListItem*> after = songs(1, 0, keptSongs) + songs(2, 0, newSongs);
    QVERIFY(saveLastPlayListAndRow(m_db, before, 1, identityOf(1)));
    int batchSteps = 0;
    setLastPlayListStepHook([&](LastPlayListStep s) {
        if (s == LastPlayListStep::Batch)
            ++batchSteps;
    });
    const int row = after.isEmpty() ? -1 : after.size() - 1;
    const quint64 commits = storeCommitCount();
    QVERIFY(saveLastPlayListInSteps(m_db, after, row, identityOf(2), kBatch));
    QCOMPARE(batchSteps, batches);
    QCOMPARE(storedNames(m_db), namesOf(after));
    QCOMPARE(storedRow(), QString::number(row));
    QCOMPARE(storedIdentity(m_db), QStringLiteral("list 2 row %1").arg(row));
    // The table holds the list alone again, with no bounds.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM lastplay_music_list")).toInt(), after.size());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM lastplay_list_bounds")).toInt(), 0);
    // The rows kept are the rows stored before: the first ids stay.
    if (keptSongs > 0)
        QCOMPARE(scalar(QStringLiteral("SELECT MIN(id) FROM lastplay_music_list")).toInt(), 1);
    // Unchanged, the row alone is written, in one transaction.
    if (keptSongs == 5 && newSongs == 0)
        QCOMPARE(storeCommitCount() - commits, quint64(1));
    qDeleteAll(before);
    qDeleteAll(after);
}

void TestLastPlayList::newerListMakesTheWriteGiveWay_data()
{
    QTest::addColumn<int>("atBatch"); // the batch before which a newer list comes (0: before the write)
    QTest::newRow("before the write") << 0;
    QTest::newRow("after the first batch") << 2;
    QTest::newRow("before the last batch") << 3;
}

void TestLastPlayList::newerListMakesTheWriteGiveWay()
{
    QFETCH(int, atBatch);
    Lists lists;
    const QList<PlayListItem*> newest = songs(3, 0, 6);
    QVERIFY(saveLastPlayListAndRow(m_db, lists.before, kRowBefore, identityOf(1)));
    std::atomic<bool> superseded{atBatch == 0};
    int batch = 0;
    setLastPlayListStepHook([&](LastPlayListStep s) {
        if (s == LastPlayListStep::Batch && ++batch == atBatch)
            superseded = true;
    });
    // The write gives way before its list is the stored one: the list before
    // stays, whole, with its row.
    QVERIFY(!saveLastPlayListInSteps(m_db, lists.after, kRowAfter, identityOf(2), kBatch, &superseded));
    QCOMPARE(storedNames(m_db), namesOf(lists.before));
    QCOMPARE(storedRow(), QString::number(kRowBefore));
    QCOMPARE(storedIdentity(m_db), QStringLiteral("list 1 row %1").arg(kRowBefore));
    // The newer list, written next, is the one stored, whole, with its row; the
    // rows the write left behind are gone.
    setLastPlayListStepHook({});
    QVERIFY(saveLastPlayListInSteps(m_db, newest, 2, identityOf(3), kBatch));
    QCOMPARE(storedNames(m_db), namesOf(newest));
    QCOMPARE(storedRow(), QStringLiteral("2"));
    QCOMPARE(storedIdentity(m_db), QStringLiteral("list 3 row 2"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM lastplay_music_list")).toInt(), newest.size());
    qDeleteAll(newest);
}

void TestLastPlayList::cutOff_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<bool>("newListStored");
    // The new list has two songs of the stored one first, then five more:
    // three batches, the switch, then the ten rows of the list before go in
    // two steps.
    QTest::newRow("before the first batch") << "batch" << 1 << false;
    QTest::newRow("between two batches") << "batch" << 2 << false;
    QTest::newRow("before the last batch") << "batch" << 3 << false;
    QTest::newRow("before the switch") << "switch" << 1 << false;
    QTest::newRow("after the switch") << "cleanup" << 1 << true;
    QTest::newRow("while the list before goes") << "cleanup" << 2 << true;
}

void TestLastPlayList::cutOff()
{
    QFETCH(QString, step);
    QFETCH(int, occurrence);
    QFETCH(bool, newListStored);
    Lists lists;
    QVERIFY(saveLastPlayListAndRow(m_db, lists.before, kRowBefore, identityOf(1)));
    m_db->connection.close();

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--cut-off"), step, QString::number(occurrence)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed where the row says

    QVERIFY(openDatabase(m_db));
    // The readers see one of the two lists, whole, with its own row.
    const QList<PlayListItem*>& expected = newListStored ? lists.after : lists.before;
    QCOMPARE(storedNames(m_db), namesOf(expected));
    QCOMPARE(storedRow(), QString::number(newListStored ? kRowAfter : kRowBefore));
    QCOMPARE(storedIdentity(m_db), newListStored ? QStringLiteral("list 2 row %1").arg(kRowAfter)
                                                 : QStringLiteral("list 1 row %1").arg(kRowBefore));
    // The next write, in steps or at the exit, stores its list alone.
    const QList<PlayListItem*> next = songs(3, 0, 3);
    QVERIFY(saveLastPlayListAndRow(m_db, next, 1));
    QCOMPARE(storedNames(m_db), namesOf(next));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM lastplay_music_list")).toInt(), next.size());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM lastplay_list_bounds")).toInt(), 0);
    qDeleteAll(next);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--cut-off") == 0)
        return cutOffChild(QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]).toInt());
    TestLastPlayList test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_lastplaylist.moc"
