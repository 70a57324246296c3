// The queue model and the download manager: rows and their progress texts,
// removal, moves, the play queue and stop row, the list-model contract, and
// the manager's loading of the queue table.
#include "downloadmanager.h"
#include "downloadmodel.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "resumefile.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

// Runs DownloadModel and DownloadManager in-process, with a local database in place of the
// application's own. Each model test builds a model on the stack, fills it through row() or
// fill(), changes it, and checks titles, selection and signal counts; the functions ending in
// _data supply the table their namesake fetches from. The manager tests depend on two globals,
// currentSetting and database, which initTestCase() sets before a manager is constructed, because
// the constructor already reads the queue table. That database is shared by the whole run, so a
// test that inserts rows has to take them out again.
Q_DECLARE_METATYPE(PlayListItem*)

namespace
{
// Builds one heap-allocated queue row in the waiting state; the tests hand it to a model through
// add(). The byte counts are optional, so that a row with no progress report can be told from one
// that reported "0".
PlayListItem* row(const QString& name, const QString& total = QString(), const QString& done = QString(),
                  const QString& size = QStringLiteral("3.2"), const QString& quality = QStringLiteral("64k"))
{
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, name);
    item->insert(PlayListItem::FileSize, size);
    item->insert(PlayListItem::Format, quality);
    item->insert(PlayListItem::Status, QStringLiteral("waiting"));
    // Tests for null, not for empty: a null string leaves the key out of the row altogether, while
    // "0" is stored as text. progressTexts() needs both forms.
    if (!total.isNull())
        item->insert(PlayListItem::TotalBytes, total);
    if (!done.isNull())
        item->insert(PlayListItem::ReceivedBytes, done);
    return item;
}

// Reads the whole order of a model at once. As fill() names rows by their first position, the
// result shows where each original row went.
QStringList titles(const DownloadModel& model)
{
    return model.getTitles(0, model.count());
}

// Names the rows "0" to "n-1" after their starting positions and adds them in a single call, so
// the model sees one insertion of n rows.
void fill(DownloadModel& model, int n)
{
    QList<PlayListItem*> items;
    for (int i = 0; i < n; ++i)
        items << row(QString::number(i));
    model.add(items);
}
} // namespace

class TestDownloadQueue : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase() once before the first test and cleanupTestCase() once after the
    // last; the tests between them run in the order declared here.
    void initTestCase();
    void cleanupTestCase();

    void itemModelContract();
    void addFromRecord();
    void addNothing();
    void outOfRange();
    void progressTexts_data();
    void progressTexts();
    void removeSelected_data();
    void removeSelected();
    void removeAtKeepsEditedItem_data();
    void removeAtKeepsEditedItem();
    void moveItems_data();
    void moveItems();
    void queueAndStopRow();
    void reverseAndShuffleKeepRows();

    void managerLoadsTheQueue();
    void managerReadTwice();
    void managerCreateNames();
    void managerMoveAndSelect();

private:
    // The global database pointer refers to this member while the tests run, so it must stay open
    // until cleanupTestCase() resets the pointer.
    LocalDatabase m_db;
    Entity_Setting m_setting;
};

// The schema is created before the global pointer is set, so whatever reads through that pointer
// finds the tables in place. A manager is constructed with nothing but a null argument and has to
// find its settings and its database through these globals.
void TestDownloadQueue::initTestCase()
{
    currentSetting = &m_setting;
    QVERIFY(openDatabase(&m_db));
    createSchema(&m_db);
    database = &m_db;
}

// Clears the global because m_db is destroyed together with this test object, which would leave
// the pointer dangling.
void TestDownloadQueue::cleanupTestCase()
{
    database = nullptr;
}

// Drives the model through its changing operations while a tester listens. The tester checks after
// each signal that the row counts and indexes announced agree with the model, so a missing or
// misplaced begin/end call fails here even when the final rows are right.
void TestDownloadQueue::itemModelContract()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    // Attached while the model is still empty, so that the first insertion is checked too. In
    // QtTest mode a broken rule is reported as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(model, 6);
    // A persistent index has to follow its row through moves and layout changes. It starts at row
    // 4, counted from zero, on the item named "4".
    QPersistentModelIndex fourth = model.index(4, 0);
    model.setSelected(1, true);
    model.setSelected(2, true);
    // Rows 1 and 2 go down by two, giving 0, 3, 4, 1, 2, 5: the watched item slides from row 4 to
    // row 2 without being selected itself.
    model.moveItems(2, 4);
    QCOMPARE(fourth.data().toString(), QStringLiteral("4"));
    model.reverseList();
    model.randomizeList();
    // After the shuffle the row number cannot be predicted, so only the persistent index can find
    // the item again.
    QCOMPARE(fourth.data().toString(), QStringLiteral("4"));
    model.removeSelected();
    model.removeAt(0);
    model.add(row(QStringLiteral("new")));
    // Six rows, less the two selected, less the one at row 0, plus the new one, make four.
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(3, 0), DownloadModel::StatusRole).toString(), QStringLiteral("waiting"));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

// Checks how a music record becomes a queue row: numbers turn into text, and the fields land under
// fixed numeric keys. The keys are written as plain numbers on purpose of comparison, so
// renumbering the constants in PlayListItem would fail this test.
void TestDownloadQueue::addFromRecord()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    QSignalSpy added(&model, &DownloadModel::itemAdded);
    QSignalSpy count(&model, &DownloadModel::countChanged);
    Entity_Music m;
    m.id = 3;
    m.musicid = 1234;
    m.name = QStringLiteral("曲");
    m.upload_url = QStringLiteral("dj/a.mp3");
    m.local_url = QStringLiteral("/d/64k/a.mp3");
    m.local_folder = QStringLiteral("/c/1234_64k");
    m.format = QStringLiteral("64k");
    m.musickey = QStringLiteral("1234_64k");
    m.status = QStringLiteral("waiting");
    m.TuiJian = QStringLiteral("3");
    m.musictype = 0;
    m.filelength = 77;
    model.add(&m);
    QCOMPARE(added.count(), 1);
    QCOMPARE(count.count(), 1);
    PlayListItem* it = model.item(0);
    QCOMPARE(it->value(2), QStringLiteral("3"));
    QCOMPARE(it->value(3), QStringLiteral("1234"));
    QCOMPARE(it->value(8), QStringLiteral("dj/a.mp3"));
    QCOMPARE(it->value(10), QStringLiteral("waiting"));
    QCOMPARE(it->value(12), QStringLiteral("/c/1234_64k"));
    QCOMPARE(it->value(15), QStringLiteral("1234_64k"));
    QCOMPARE(it->value(18), QStringLiteral("0"));
    QCOMPARE(it->value(21), QStringLiteral("77"));
    // These keys must be absent rather than stored with an empty value.
    QVERIFY(!it->contains(9));
    QVERIFY(!it->contains(22));
    // Adding a row does not make it the current one.
    QCOMPARE(model.currentIndex(), -1);
}

// An empty list and a plain file path both leave the model untouched, and no listChanged is sent
// for a change that did not happen.
void TestDownloadQueue::addNothing()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    QSignalSpy list(&model, &DownloadModel::listChanged);
    model.add(QList<PlayListItem*>());
    model.add(QStringLiteral("/tmp/a.mp3"));
    QCOMPARE(model.count(), 0);
    QCOMPARE(list.count(), 0);
}

// With two rows the valid indexes are 0 and 1. Reads beyond them give null or false, and writes
// beyond them are ignored without a signal.
void TestDownloadQueue::outOfRange()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 2);
    // Created after fill(), so that only the out-of-range calls below are counted.
    QSignalSpy list(&model, &DownloadModel::listChanged);
    QVERIFY(!model.item(-1));
    QVERIFY(!model.item(2));
    QVERIFY(!model.isSelected(2));
    model.setSelected(2, true);
    model.removeAt(5);
    QCOMPARE(list.count(), 0);
}

// The expected text has five parts divided by bars: the fraction done, the total, the bytes
// received, a part that stays empty in these cases, and the quality.
void TestDownloadQueue::progressTexts_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("text");
    // Before the first report the total is the site's size in megabytes: both
    // sides of "done/total" carry their unit.
    QTest::newRow("no total: the size text in MB") << QString() << QString() << "64k"
                                                   << "3.2"
                                                   << "0|3.2 MB|0 B||64k";
    // A stored total of "0" counts as no total: the size text is shown, and nothing is divided by
    // zero.
    QTest::newRow("total 0") << "0"
                             << "0"
                             << "320k"
                             << "0.16"
                             << "0|0.16 MB|0 B||320k";
    QTest::newRow("a size with its own unit stays") << QString() << QString() << "64k"
                                                    << "3.2M"
                                                    << "0|3.2M|0 B||64k";
    // 500 / 2000 gives 0.25. The units step at 1024, so 2000 bytes are 1.95 KB, rounded to 2.0 KB,
    // while 500 stays in bytes.
    QTest::newRow("a quarter") << "2000"
                               << "500"
                               << "64k"
                               << "3.2"
                               << "0.25|2.0 KB|500.0 B||64k";
    QTest::newRow("a half") << "2048"
                            << "1024"
                            << "64k"
                            << "3.2"
                            << "0.5|2.0 KB|1.0 KB||64k";
    QTest::newRow("whole") << "1048576"
                           << "1048576"
                           << "64k"
                           << "3.2"
                           << "1|1.0 MB|1.0 MB||64k";
    // 102 / 100 would be 1.02; the fraction is held at 1, while the received text still shows the
    // true count.
    QTest::newRow("overlap counted twice stays whole") << "100"
                                                       << "102"
                                                       << "64k"
                                                       << "3.2"
                                                       << "1|100.0 B|102.0 B||64k";
}

void TestDownloadQueue::progressTexts()
{
    QFETCH(QString, total);
    QFETCH(QString, done);
    QFETCH(QString, quality);
    QFETCH(QString, size);
    QFETCH(QString, text);
    DownloadModel model(QStringLiteral("value"), nullptr);
    model.add(row(QStringLiteral("a"), total, done, size, quality));
    // The range asked for reaches past the single row, and only the row that exists yields a text.
    QCOMPARE(model.getProgressTexts(0, 5), QStringList{text});
}

// After a removal the selection goes to the row that moved into the first gap. Removing 2 and 3
// selects the new row 2, which is item "4"; removing the last row, 5, leaves no row there, so the
// new last row, 4, is selected.
void TestDownloadQueue::removeSelected_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("rows 2 and 3 of six")
        << QList<int>{2, 3} << false << QStringList{"0", "1", "4", "5"} << QList<int>{2};
    QTest::newRow("the last row selects the new last")
        << QList<int>{5} << false << QStringList{"0", "1", "2", "3", "4"} << QList<int>{4};
    QTest::newRow("nothing selected")
        << QList<int>{} << false << QStringList{"0", "1", "2", "3", "4", "5"} << QList<int>{};
    // The rows kept stay selected at their new places: items "1" and "4" become rows 0 and 1.
    QTest::newRow("unselected rows") << QList<int>{1, 4} << true << QStringList{"1", "4"} << QList<int>{0, 1};
}

void TestDownloadQueue::removeSelected()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, inverted);
    QFETCH(QStringList, left);
    QFETCH(QList<int>, selectedAfter);
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 6);
    for (int r : selected)
        model.setSelected(r, true);
    // The spies come after filling and selecting, so they count the signals of the removal alone.
    QSignalSpy list(&model, &DownloadModel::listChanged);
    QSignalSpy count(&model, &DownloadModel::countChanged);
    if (inverted)
        model.removeUnselected();
    else
        model.removeSelected();
    QCOMPARE(titles(model), left);
    QCOMPARE(model.selectedIndexes(), selectedAfter);
    // One signal for the whole operation, however many rows go. The case with nothing selected
    // expects it as well, so a call that removes nothing still reports once.
    QCOMPARE(list.count(), 1);
    QCOMPARE(count.count(), 1);
}

void TestDownloadQueue::removeAtKeepsEditedItem_data()
{
    QTest::addColumn<int>("flag");
    QTest::newRow("being edited: left to its editor") << int(PlayListItem::EDITING);
    // Its editor deletes it: the queue deleting it too would be a second delete.
    QTest::newRow("already left to its editor: only dropped") << int(PlayListItem::SCHEDULED_FOR_DELETION);
}

// A row whose tag editor is open must outlive its removal from the queue. removeAt() drops it from
// the list and leaves it flagged SCHEDULED_FOR_DELETION, which passes the duty to delete it to the
// editor.
void TestDownloadQueue::removeAtKeepsEditedItem()
{
    QFETCH(int, flag);
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 2);
    PlayListItem* edited = model.item(0);
    edited->setFlag(flag);
    model.removeAt(0);
    QCOMPARE(model.count(), 1);
    QCOMPARE(edited->flag(), int(PlayListItem::SCHEDULED_FOR_DELETION));
    // Stands in for the editor, which now owns the item. Reading the flag above is valid only
    // because the queue did not delete it.
    delete edited;
}

// The selected block shifts by the distance from "from" to "to": rows 1 and 2 with 2 to 3 go down
// by one, giving 0, 3, 1, 2, 4. A shift that would carry any selected row past either end moves
// nothing, rather than squeezing the block.
void TestDownloadQueue::moveItems_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("block down by one") << QList<int>{1, 2} << 2 << 3 << QStringList{"0", "3", "1", "2", "4"};
    QTest::newRow("block up by one") << QList<int>{2, 3} << 2 << 1 << QStringList{"0", "2", "3", "1", "4"};
    QTest::newRow("block at the top up: nothing")
        << QList<int>{0, 1} << 1 << 0 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("block at the bottom down: nothing")
        << QList<int>{4} << 4 << 5 << QStringList{"0", "1", "2", "3", "4"};
    QTest::newRow("from -1: nothing") << QList<int>{1} << -1 << 2 << QStringList{"0", "1", "2", "3", "4"};
}

void TestDownloadQueue::moveItems()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 5);
    for (int r : selected)
        model.setSelected(r, true);
    model.moveItems(from, to);
    QCOMPARE(titles(model), order);
}

// Follows the play queue and the stop row through one sequence, where each step builds on the
// selection and queue left by the step before.
void TestDownloadQueue::queueAndStopRow()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 3);
    PlayListItem* a = model.item(0);
    model.setQueued(a);
    // Queuing works as a toggle, so the second call takes the row out again.
    model.setQueued(a);
    QVERIFY(!model.isQueued(a));
    model.setSelected(1, true);
    model.stopAfterSelected();
    QCOMPARE(model.stopItem(), model.item(1));
    // With one row selected this is a toggle too: a second call on the same row clears the stop
    // row.
    model.stopAfterSelected();
    QVERIFY(!model.stopItem());
    // Row 1 is still selected, so two rows are selected from here on.
    model.setSelected(2, true);
    model.stopAfterSelected(); // two selected: both queued, the stop row is the last
    QCOMPARE(model.queuedIndex(model.item(2)), 1);
    QCOMPARE(model.stopItem(), model.item(2));
    // Removing the stop row must clear the stop pointer, which would otherwise refer to a row that
    // is gone. The other queued row keeps its place, 0.
    model.removeAt(2);
    QVERIFY(!model.stopItem());
    QCOMPARE(model.queuedIndex(model.item(1)), 0);
    model.clearQueue();
    QVERIFY(!model.isQueued(model.item(1)));
}

// The reversed order is exact, but a shuffle can only be checked for keeping the same rows.
// Sorting the titles as text works because the five names are single digits.
void TestDownloadQueue::reverseAndShuffleKeepRows()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    fill(model, 5);
    model.reverseList();
    QCOMPARE(titles(model), (QStringList{"4", "3", "2", "1", "0"}));
    model.randomizeList();
    QStringList sorted = titles(model);
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"0", "1", "2", "3", "4"}));
}

// Puts two rows into the table, gives the first a resume file, and checks what a new manager makes
// of them.
void TestDownloadQueue::managerLoadsTheQueue()
{
    Entity_Music m;
    m.musicid = 7;
    m.name = QStringLiteral("seven");
    m.upload_url = QStringLiteral("dj/7.mp3");
    m.musickey = QStringLiteral("7_64k");
    m.format = QStringLiteral("64k");
    m.local_folder = QDir::currentPath() + QStringLiteral("/7_64k");
    m.status = QStringLiteral("downing");
    QVERIFY(insertDownloadLog(&m_db, &m));
    // The total is the end of the last range, 1000. The bytes received are each position less its
    // start: 200 - 0 and 600 - 499, together 301.
    QVERIFY(writeResumeFile(resumeFilePath(m.local_folder), parseResumeText(";0,0,500,200;1,499,1000,600")));
    m.musicid = 8;
    m.musickey = QStringLiteral("8_64k");
    m.upload_url = QStringLiteral("dj/8.mp3");
    m.status = QStringLiteral("stop");
    QVERIFY(insertDownloadLog(&m_db, &m));

    DownloadManager manager(nullptr);
    QCOMPARE(DownloadManager::instance(), &manager);
    DownloadModel* queue = manager.selectedPlayList();
    QVERIFY(queue);
    QCOMPARE(queue->name(), QStringLiteral("value"));
    QCOMPARE(queue->count(), 2);
    // A row stored as "downing" comes back as "waiting", since no task is running for it after a
    // start; a row stored as "stop" stays stopped.
    QCOMPARE(queue->item(0)->value(PlayListItem::Status), QStringLiteral("waiting"));
    QCOMPARE(queue->item(0)->value(PlayListItem::TotalBytes), QStringLiteral("1000"));
    QCOMPARE(queue->item(0)->value(PlayListItem::ReceivedBytes), QStringLiteral("301"));
    QCOMPARE(queue->item(1)->value(PlayListItem::Status), QStringLiteral("stop"));
    // The table is shared with the tests that follow, so the rows go out again.
    deleteDownloadLog(&m_db, QStringLiteral("all"));
}

// The constructor has read the table once already. A second read adds another list instead of
// replacing the first, selects the new one, and leaves the current list as it was.
void TestDownloadQueue::managerReadTwice()
{
    DownloadManager manager(nullptr);
    DownloadModel* first = manager.selectedPlayList();
    QCOMPARE(manager.currentPlayList(), first);
    manager.readPlayLists();
    // Loading keeps the name as it is, even twice; numbering a repeated name is the work of
    // createPlayList().
    QCOMPARE(manager.playListNames(), (QStringList{"value", "value"}));
    QVERIFY(manager.selectedPlayList() != first);
    QCOMPARE(manager.currentPlayList(), first);
}

// The manager starts out with a list named "value", so the first request for that name already
// gets " (1)", and the next one the next free number.
void TestDownloadQueue::managerCreateNames()
{
    DownloadManager manager(nullptr);
    QSignalSpy added(&manager, &DownloadManager::playListAdded);
    QCOMPARE(manager.createPlayList(QStringLiteral("value"))->name(), QStringLiteral("value (1)"));
    QCOMPARE(manager.createPlayList(QStringLiteral("value"))->name(), QStringLiteral("value (2)"));
    QCOMPARE(manager.createPlayList()->name(), QStringLiteral("Playlist"));
    QCOMPARE(added.count(), 3);
    // The signal carries the index of the new list: one loaded list and three created ones put the
    // last at 3.
    QCOMPARE(added.last().at(0).toInt(), 3);
}

// The lists are "value" at 0 and "other" at 1. Requests that change nothing, or that name no list,
// must stay silent, so each valid call afterwards accounts for exactly one signal.
void TestDownloadQueue::managerMoveAndSelect()
{
    DownloadManager manager(nullptr);
    DownloadModel* other = manager.createPlayList(QStringLiteral("other"));
    QSignalSpy moved(&manager, &DownloadManager::playListMoved);
    QSignalSpy selected(&manager, &DownloadManager::selectedPlayListChanged);
    manager.move(0, 0);
    manager.move(-1, 1);
    QCOMPARE(moved.count(), 0);
    manager.selectPlayList(-1);
    QCOMPARE(selected.count(), 0);
    manager.selectPlayList(QStringLiteral("other"));
    QCOMPARE(manager.selectedPlayList(), other);
    QCOMPARE(selected.count(), 1);
    manager.move(0, 1);
    QCOMPARE(manager.playListAt(0), other);
    QCOMPARE(moved.count(), 1);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it; without that the program would not link.
QTEST_MAIN(TestDownloadQueue)
#include "test_downloadqueue.moc"
