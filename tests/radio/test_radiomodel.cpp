// The station model (under QAbstractItemModelTester; current row, removal,
// selection blocks, moves, texts, queue and stop item) and the radio manager
// (its models, station loading with the add-station item, selection and the
// options it reads).
#include "entity_radio.h"
#include "plumouisettings.h"
#include "radioitem.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "radiotestsupport.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{

// Records the model's own signals by name, in order.
struct SignalLog {
    QStringList names;
    // The lambdas hold `this`, so the log has to stay at its address while the model emits. Tests
    // create it after filling the model, which keeps the signals of the setup out of `names`.
    explicit SignalLog(RadioModel* model)
    {
        QObject::connect(model, &RadioModel::listChanged, [this] { names << QStringLiteral("list"); });
        QObject::connect(model, &RadioModel::currentChanged, [this] { names << QStringLiteral("current"); });
        QObject::connect(model, &RadioModel::countChanged, [this] { names << QStringLiteral("count"); });
        // Sent once for each item, while "list" and "count" come once per `add()` call.
        QObject::connect(model, &RadioModel::itemAdded,
                         [this](RadioItem*) { names << QStringLiteral("added"); });
    }
};

// A model of `n` stations with ids 1..n, names "S1".., likes 10 * id.
void fill(RadioModel& model, int n)
{
    // Row r holds the station with id r + 1, which is how the expected id strings below are to be
    // read. The items are appended with a single `add()`.
    QList<RadioItem*> items;
    for (int i = 1; i <= n; ++i)
        items << RadioTest::station(i, QStringLiteral("S%1").arg(i), QStringLiteral("Pic120/%1.jpg").arg(i),
                                    10 * i);
    model.add(items);
}

// The order of the rows as text: after removing rows 1 and 3 of five stations it is "1,3,5".
QString ids(const RadioModel& model)
{
    QStringList out;
    for (const RadioItem* item : model.items())
        out << item->id();
    return out.join(QLatin1Char(','));
}

QList<int> intList(const QString& text)
{
    // Empty parts are skipped because splitting "" gives one empty part, and its `toInt()` would
    // be 0. "Nothing selected" would then turn into "row 0 selected".
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.toInt();
    return out;
}

QList<Entity_Radio*> records(int n)
{
    // Ids start at 101, so a station's id cannot be mistaken for its row or its like count. The
    // caller deletes the records.
    QList<Entity_Radio*> list;
    for (int i = 1; i <= n; ++i)
        list << RadioTest::record(100 + i, QStringLiteral("R%1").arg(i), QStringLiteral("zz/%1.jpg").arg(i),
                                  i);
    return list;
}

} // namespace

// The tests share no model or manager: each builds its own on the stack, so they do not depend on
// what another one left behind. The first half drives a `RadioModel` directly through rows,
// selection and signals. The second half goes through `RadioManager`, which owns several models
// and tells the selected one, shown to the user, from the current one. Records from `records()`
// stay with the test, which frees them at its end.
class TestRadioModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void modelPassesTheItemModelTester();
    void filledModelHasNoCurrentRow();
    void setCurrent_data();
    void setCurrent();
    void addSignals();
    void removeAt_data();
    void removeAt();
    void removeBySelection_data();
    void removeBySelection();
    void selectionBlock_data();
    void selectionBlock();
    void moveItems_data();
    void moveItems();
    void textsOfRows();
    void shuffleAndReverseKeepTheCurrentStation();
    void queueAndStopItem();
    void droppedPathsAddNothing();

    void managerStartsWithOneEmptyModel();
    void loadingStationsAddsTheAddStationItem_data();
    void loadingStationsAddsTheAddStationItem();
    void laterLoadsReplaceTheSelectedModel();
    void currentAndSelectedModelsStay();
    void optionsAreSetOnce();
    void createdModelsGetUniqueNames();
};

void TestRadioModel::initTestCase()
{
    // Lets QSignalSpy store the model pointers that `selectedPlayListChanged` carries, which the
    // manager tests read back.
    qRegisterMetaType<RadioModel*>();
    QVERIFY(RadioTest::setUpPlayer());
}

void TestRadioModel::modelPassesTheItemModelTester()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    // It listens to the model and checks its structure after each announced change, so it has to
    // exist before the first `fill()`. What it finds is reported as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(model, 6);
    model.add(RadioItem::makeAddStationItem());
    model.setCurrent(2);
    model.setSelected(1, true);
    model.setHovered(3, true);
    model.clearHovered();
    // The selected row goes down from 1 to 3 and then up to 0. The later move runs with rows 0 and
    // 4 selected, so the tester sees moves in both directions and one with a second selected row.
    model.moveItems(1, 3);
    model.moveItems(3, 0);
    model.setSelected(4, true);
    model.moveItems(4, 5);
    model.randomizeList();
    model.reverseList();
    // The removals start with a single row and go on with whatever is selected. The exact result
    // depends on the shuffle, so only the tester judges this part.
    model.removeAt(0);
    model.removeSelected();
    model.invertSelection();
    model.removeUnselected();
    model.selectAll();
    model.clearSelection();
    // Filled again after `clear()`, so the role checks read from a model that has been through
    // every change above.
    model.clear();
    fill(model, 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("S2"));
    QCOMPARE(model.data(model.index(1), RadioModel::IdRole).toString(), QStringLiteral("2"));
    QCOMPARE(model.data(model.index(1), RadioModel::LikeCountRole).toString(), QStringLiteral("20"));
    QCOMPARE(model.data(model.index(0), RadioModel::ImageUrlRole).toString(), QStringLiteral("Pic120/1.jpg"));
}

void TestRadioModel::filledModelHasNoCurrentRow()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    // An empty model reports row 0 although it has no item. Only once it has items does "no
    // current row" read as -1, so test `currentItem()` rather than the index alone.
    QCOMPARE(model.currentIndex(), 0);
    fill(model, 3);
    QCOMPARE(model.currentIndex(), -1);
    QVERIFY(!model.currentItem());
}

void TestRadioModel::setCurrent_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("taken");
    // With 4 stations the valid rows are 0 to 3. Both neighbours of that range are tried, as -1
    // must not be taken as a way to clear the current row.
    QTest::newRow("below the list") << -1 << false;
    QTest::newRow("first row") << 0 << true;
    QTest::newRow("last row") << 3 << true;
    QTest::newRow("one past the end") << 4 << false;
}

void TestRadioModel::setCurrent()
{
    QFETCH(int, row);
    QFETCH(bool, taken);
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 4);
    SignalLog log(&model);
    QCOMPARE(model.setCurrent(row), taken);
    if (taken) {
        QCOMPARE(model.currentIndex(), row);
        QCOMPARE(model.currentItem(), model.item(row));
        // The order counts: "current" comes before "list", so whoever repaints on `listChanged`
        // has already heard of the new current row.
        QCOMPARE(log.names, QStringList({"current", "list"}));
    } else {
        // A refused row changes nothing and sends nothing.
        QCOMPARE(model.currentIndex(), -1);
        QVERIFY(log.names.isEmpty());
    }
}

void TestRadioModel::addSignals()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    SignalLog log(&model);
    // An empty list is no change, so not even "list" or "count" may come.
    model.add(QList<RadioItem*>());
    QVERIFY(log.names.isEmpty());
    model.add(RadioTest::station(1, QStringLiteral("one")));
    QCOMPARE(log.names, QStringList({"added", "list", "count"}));
    log.names.clear();
    model.add(
        QList<RadioItem*>{RadioTest::station(2, QStringLiteral("two")), RadioTest::station(3, "three")});
    // Two items give two "added", but the closing pair comes once, so adding many stations does
    // not cause a repaint for each.
    QCOMPARE(log.names, QStringList({"added", "added", "list", "count"}));
    // Adding does not make an item current.
    QVERIFY(!model.currentItem());
}

void TestRadioModel::removeAt_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("currentId"); // "" for no current item
    QTest::addColumn<bool>("currentSelected");
    // Stations 1 to 4 with station 1 current: when row 0 goes there is no row before it, so
    // station 2 moves into row 0 and takes over.
    QTest::newRow("current row 0: the next one moves in, current and selected")
        << 4 << 0 << 0 << 0 << "2" << true;
    // Station 3 is removed from row 2, and the row before it takes over, not the one that moves
    // in: row 1, station 2.
    QTest::newRow("current row 2: row 1 becomes current and selected") << 4 << 2 << 2 << 1 << "2" << true;
    QTest::newRow("a row below the current one") << 4 << 1 << 3 << 1 << "2" << true;
    // The current station stays the same, station 3, but its row drops from 2 to 1 because a row
    // above it is gone.
    QTest::newRow("a row above the current one") << 4 << 2 << 0 << 1 << "3" << true;
    // Back to the state of an empty model: index 0 with no item behind it.
    QTest::newRow("the only item") << 1 << 0 << 0 << 0 << "" << false;
    // Row 3 of three stations does not exist. Unlike in the valid removals above, the current
    // station is not selected afterwards, as `setCurrent()` alone selects nothing.
    QTest::newRow("outside the list") << 3 << 1 << 3 << 1 << "2" << false;
}

void TestRadioModel::removeAt()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(int, currentRow);
    QFETCH(QString, currentId);
    QFETCH(bool, currentSelected);
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, count);
    model.setCurrent(current);
    SignalLog log(&model);
    model.removeAt(removed);
    QCOMPARE(model.currentIndex(), currentRow);
    QCOMPARE(model.currentItem() ? model.currentItem()->id() : QString(), currentId);
    if (model.currentItem())
        QCOMPARE(model.currentItem()->isSelected(), currentSelected);
    // No "current" is sent, even where another station has become current. A listener has to read
    // the current row again on `listChanged`.
    if (removed < count)
        QCOMPARE(log.names, QStringList({"list", "count"}));
    else
        QVERIFY(log.names.isEmpty());
}

void TestRadioModel::removeBySelection_data()
{
    QTest::addColumn<bool>("selectedOnes");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("selectedAfter"); // rows
    QTest::addColumn<int>("currentRow");
    // The model stays as it was, yet the test below expects "list" and "count" here too, unlike an
    // `add()` with an empty list.
    QTest::newRow("nothing selected: nothing removed") << true << "" << 2 << "1,2,3,4,5"
                                                       << "" << 2;
    // Stations 2 and 4 go. The last removed row was 3, which is row 2 once row 1 is gone, so row 2
    // is selected. Station 5 stays current and moves from row 4 to 2.
    QTest::newRow("rows 1 and 3: the last removed row is selected after") << true << "1,3" << 4 << "1,3,5"
                                                                          << "2" << 2;
    // The mark would land on row 3, but only rows 0 to 2 are left, so it goes to row 2.
    QTest::newRow("the last rows: the mark goes back to the new end") << true << "3,4" << 0 << "1,2,3"
                                                                      << "2" << 0;
    // Rows 1 to 3 go. The two kept stations stay selected and close up to rows 0 and 1, and
    // station 5 stays current in row 1.
    QTest::newRow("removing the unselected rows") << false << "0,4" << 4 << "1,5"
                                                  << "0,1" << 1;
}

void TestRadioModel::removeBySelection()
{
    QFETCH(bool, selectedOnes);
    QFETCH(QString, selected);
    QFETCH(int, current);
    QFETCH(QString, left);
    QFETCH(QString, selectedAfter);
    QFETCH(int, currentRow);
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 5);
    model.setCurrent(current);
    // Set after `setCurrent()` and before the log is made, so the log holds only what the removal
    // sends.
    for (int row : intList(selected))
        model.setSelected(row, true);
    SignalLog log(&model);
    if (selectedOnes)
        model.removeSelected();
    else
        model.removeUnselected();
    QCOMPARE(ids(model), left);
    QCOMPARE(model.selectedIndexes(), intList(selectedAfter));
    QCOMPARE(model.currentIndex(), currentRow);
    QCOMPARE(log.names, QStringList({"list", "count"}));
}

void TestRadioModel::selectionBlock_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("a lone row") << "2" << 2 << 2 << 2;
    QTest::newRow("a run around the row") << "1,2,3" << 2 << 1 << 3;
    QTest::newRow("a run reaching both ends") << "0,1,2,3,4,5" << 3 << 0 << 5;
    QTest::newRow("row 0") << "0,1" << 0 << 0 << 1;
    QTest::newRow("the last row") << "4,5" << 5 << 4 << 5;
    // The run is followed from the neighbours outwards, so the asked row need not be selected
    // itself: rows 1 and 3 around row 2 give 1 to 3.
    QTest::newRow("the row itself unselected") << "1,3" << 2 << 1 << 3;
}

void TestRadioModel::selectionBlock()
{
    QFETCH(QString, selected);
    QFETCH(int, row);
    QFETCH(int, top);
    QFETCH(int, bottom);
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 6);
    for (int r : intList(selected))
        model.setSelected(r, true);
    const SelectionRange& range = model.getSelection(row);
    QCOMPARE(range.top, top);
    QCOMPARE(range.bottom, bottom);
    QCOMPARE(range.anchor, row);
    // The length of the block, not the number of selected rows. For "1,3" asked at row 2 it is 3,
    // while `selectedRows` holds two rows.
    QCOMPARE(range.count(), bottom - top + 1);
    QCOMPARE(range.selectedRows, intList(selected));
}

void TestRadioModel::moveItems_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    // Station 2 leaves row 1 and ends in row 3 itself, so stations 3 and 4 each move up by one.
    QTest::newRow("one row down") << "1" << 1 << 3 << "1,3,4,2,5";
    QTest::newRow("one row up") << "3" << 3 << 0 << "4,1,2,3,5";
    // The distance is to - from = 1 and applies to the whole block: stations 2 and 3 go to rows 2
    // and 3, and station 4 moves in front of them.
    QTest::newRow("a block down") << "1,2" << 1 << 2 << "1,4,2,3,5";
    // The pressed row 2 could reach row 0, but the block's top would be 1 - 2 = -1. The block is
    // not cut short or moved part of the way: nothing moves.
    QTest::newRow("a block up past the top stays") << "1,2" << 2 << 0 << "1,2,3,4,5";
    // The same at the other end: row 4 would have to go to row 5 of a list that ends with row 4.
    QTest::newRow("a block down past the end stops") << "3,4" << 3 << 4 << "1,2,3,4,5";
    QTest::newRow("same row") << "2" << 2 << 2 << "1,2,3,4,5";
    QTest::newRow("no pressed row") << "2" << -1 << 3 << "1,2,3,4,5";
}

void TestRadioModel::moveItems()
{
    QFETCH(QString, selected);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 5);
    // Station 3 is part of the moved block in some cases and is passed by it in others. In "one
    // row down" it goes from row 2 to 1 without being selected.
    model.setCurrent(2); // station 3
    for (int r : intList(selected))
        model.setSelected(r, true);
    model.moveItems(from, to);
    QCOMPARE(ids(model), order);
    QCOMPARE(model.currentItem()->id(), QStringLiteral("3"));
    // The index has to follow the item. A stale row number would make another station the playing
    // one.
    QCOMPARE(model.currentIndex(), model.indexOf(model.currentItem()));
}

void TestRadioModel::textsOfRows()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 3);
    model.add(RadioItem::makeAddStationItem());
    // Rows 2 and 3 are all there is, so asking for more than the list holds gives a shorter answer
    // and no padding.
    QCOMPARE(model.getNames(2, 10), QStringList({"S3", "-1"}));
    // The add-station item is treated like any other row here and gives its "-1" with the same
    // ending. Keeping it out of sight is left to the drawing.
    QCOMPARE(model.getLikeTexts(1, 10), QStringList({QStringLiteral("20人喜欢"), QStringLiteral("30人喜欢"),
                                                     QStringLiteral("-1人喜欢")}));
    QCOMPARE(model.getImageUrls(0, 2), QStringList({"Pic120/1.jpg", "Pic120/2.jpg"}));
    // The start lies one past the last row, and the answer is an empty list.
    QCOMPARE(model.getNames(4, 3), QStringList());
}

void TestRadioModel::shuffleAndReverseKeepTheCurrentStation()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 8);
    model.setCurrent(5);
    // The new order is random, so the station is recognised by its pointer and not by an expected
    // row.
    RadioItem* current = model.currentItem();
    model.randomizeList();
    // The ids are sorted as text, which matches the number order only while they have one digit.
    // More than 9 stations would need another expected string.
    QStringList sorted = ids(model).split(QLatin1Char(','));
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8"));
    QCOMPARE(model.currentItem(), current);
    QCOMPARE(model.currentIndex(), model.indexOf(current));
    // `current` is not to be used from here on, as its item has left the model.
    model.clear();
    fill(model, 5);
    model.setCurrent(1);
    model.reverseList();
    QCOMPARE(ids(model), QStringLiteral("5,4,3,2,1"));
    // Reversing puts row r at count - 1 - r, here 5 - 1 - 1 = 3, and station 2 stays current.
    QCOMPARE(model.currentIndex(), 3);
}

void TestRadioModel::queueAndStopItem()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 4);
    QSignalSpy changed(&model, &RadioModel::listChanged);
    model.stopAfterSelected(); // nothing selected: nothing
    QCOMPARE(changed.count(), 0);
    model.setSelected(1, true);
    model.stopAfterSelected();
    QCOMPARE(model.stopItem(), model.item(1));
    // With one row selected the call is a toggle: a second call on the same item takes the mark
    // away.
    model.stopAfterSelected(); // the same item again: no stop item
    QVERIFY(!model.stopItem());
    // Row 1 is still selected from before, so this makes two rows, and the next call queues both
    // instead of toggling one.
    model.setSelected(2, true);
    model.stopAfterSelected(); // two selected: both queued, the last one stops
    QVERIFY(model.isQueued(model.item(1)));
    QVERIFY(model.isQueued(model.item(2)));
    QCOMPARE(model.stopItem(), model.item(2));
    // The model keeps pointers to queued items and to the stop item. A removed item has to leave
    // both places, or they would point to something no longer in the list.
    model.removeAt(2); // a removed item leaves the queue and the stop mark
    QVERIFY(!model.stopItem());
    model.clearQueue();
    QVERIFY(!model.isQueued(model.item(1)));
    model.prepareForRepeatablePlaying(true);
    QVERIFY(model.isRepeatable());
}

void TestRadioModel::droppedPathsAddNothing()
{
    RadioModel model(QStringLiteral("value"), nullptr);
    fill(model, 2);
    SignalLog log(&model);
    // The overloads for paths take a single one and a list, local or from the web. Both leave the
    // model alone and send no signal.
    model.add(QStringLiteral("/music/a.mp3"));
    model.add(QStringList({"/music/b.mp3", "http://example.invalid/c.mp3"}));
    QCOMPARE(model.count(), 2);
    QVERIFY(log.names.isEmpty());
}

void TestRadioModel::managerStartsWithOneEmptyModel()
{
    QVERIFY(!RadioManager::instance());
    {
        // In a block of its own, so that the manager is destroyed at the closing brace and the
        // last check can see `instance()` null again.
        RadioManager manager(nullptr);
        QCOMPARE(RadioManager::instance(), &manager);
        QCOMPARE(manager.count(), 1);
        QVERIFY(manager.selectedPlayList());
        // One model plays both parts at first. They separate with the first station load.
        QCOMPARE(manager.selectedPlayList(), manager.currentPlayList());
        QCOMPARE(manager.selectedPlayList()->name(), QStringLiteral("value"));
        QCOMPARE(manager.selectedPlayList()->count(), 0);
        QCOMPARE(manager.isAutosave(), PlumoUiSettings::instance()->autoSavePlayList());
        // The only valid position is 0. Others give a null pointer, so callers can probe without
        // checking the count.
        QCOMPARE(manager.playListAt(1), nullptr);
        QCOMPARE(manager.playListAt(-1), nullptr);
    }
    QVERIFY(!RadioManager::instance());
}

void TestRadioModel::loadingStationsAddsTheAddStationItem_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("three stations") << 3;
    // Even an empty answer gives a new model, holding just the add-station item in row 0.
    QTest::newRow("no station") << 0;
}

void TestRadioModel::loadingStationsAddsTheAddStationItem()
{
    QFETCH(int, n);
    RadioManager manager(nullptr);
    RadioModel* first = manager.selectedPlayList();
    QSignalSpy selected(&manager, &RadioManager::selectedPlayListChanged);
    QList<Entity_Radio*> list = records(n);
    // The first model is the current one and is kept, so the stations go into a second model that
    // becomes the selected one. What plays is not disturbed by loading.
    manager.readPlayLists(&list);
    QCOMPARE(manager.count(), 2);
    RadioModel* model = manager.selectedPlayList();
    QVERIFY(model != first);
    QCOMPARE(manager.currentPlayList(), first);
    QCOMPARE(selected.count(), 1);
    // The arguments are the new model and then the one selected before it.
    QCOMPARE(selected.first().at(0).value<RadioModel*>(), model);
    QCOMPARE(selected.first().at(1).value<RadioModel*>(), first);
    QCOMPARE(model->count(), n + 1);
    // The add-station item follows the last record, in row n. Its name, picture and likes all read
    // "-1", which other code can meet as ordinary text.
    QVERIFY(model->item(n)->isAddStationItem());
    QCOMPARE(model->item(n)->name(), QStringLiteral("-1"));
    QCOMPARE(model->item(n)->imageUrl(), QStringLiteral("-1"));
    QCOMPARE(model->item(n)->likeCount(), QStringLiteral("-1"));
    QCOMPARE(model->currentIndex(), -1);
    if (n > 0) {
        QCOMPARE(model->item(0)->id(), QStringLiteral("101"));
        QCOMPARE(model->item(0)->name(), QStringLiteral("R1"));
        QCOMPARE(model->item(0)->imageUrl(), QStringLiteral("zz/1.jpg"));
        QCOMPARE(model->item(0)->likeCount(), QStringLiteral("1"));
    }
    // The records stay the caller's.
    QCOMPARE(list.size(), n);
    // The model made its stations from the records without taking them over, so they are freed
    // here.
    qDeleteAll(list);
}

void TestRadioModel::laterLoadsReplaceTheSelectedModel()
{
    RadioManager manager(nullptr);
    QList<Entity_Radio*> list = records(2);
    manager.readPlayLists(&list);
    // A QPointer becomes null when its object is destroyed, which makes the time of the deletion
    // visible.
    QPointer<RadioModel> second = manager.selectedPlayList();
    manager.readPlayLists(&list);
    // The selected model is not the current one this time, so it is replaced instead of kept, and
    // repeated loads do not pile up models.
    QCOMPARE(manager.count(), 2);
    QVERIFY(manager.selectedPlayList() != second);
    QVERIFY(second); // deleted later, after the current event
    // The test function does not return to an event loop, so the deletion that is waiting has to
    // be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QCOMPARE(manager.playListNames(), QStringList({"value", "value"}));
    qDeleteAll(list);
}

void TestRadioModel::currentAndSelectedModelsStay()
{
    RadioManager manager(nullptr);
    QList<Entity_Radio*> list = records(1);
    manager.readPlayLists(&list);
    RadioModel* current = manager.currentPlayList();
    RadioModel* selected = manager.selectedPlayList();
    // Neither the current nor the selected model may be removed, whichever of the two functions is
    // asked.
    manager.removePlayList(current);
    manager.removeCurrentPlayList(selected);
    // Carries out any deletion that had been scheduled, so that a model wrongly given up would be
    // gone before the pointers are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(manager.count(), 2);
    QCOMPARE(manager.currentPlayList(), current);
    QCOMPARE(manager.selectedPlayList(), selected);
    // Selecting by position and name.
    QSignalSpy spy(&manager, &RadioManager::selectedPlayListChanged);
    // Position 5 does not exist, and the next line selects what is selected already. Neither is a
    // change, so the spy stays empty.
    manager.selectPlayList(5);
    manager.selectPlayList(selected);
    QCOMPARE(spy.count(), 0);
    // With two models, position 1 selected goes to 0 and `selectNextPlayList()` brings it back.
    manager.selectPreviousPlayList();
    QCOMPARE(manager.selectedPlayList(), current);
    manager.selectNextPlayList();
    QCOMPARE(manager.selectedPlayList(), selected);
    // Moving changes the order only. The model from position 1 is now at 0.
    manager.move(0, 1);
    QCOMPARE(manager.playListAt(0), selected);
    qDeleteAll(list);
}

void TestRadioModel::optionsAreSetOnce()
{
    RadioManager manager(nullptr);
    QSignalSpy repeat(&manager, &RadioManager::repeatableListChanged);
    QSignalSpy shuffle(&manager, &RadioManager::shuffleChanged);
    manager.setRepeatableList(true);
    // The same value again: no second signal, so a control bound to the option cannot set off a
    // loop.
    manager.setRepeatableList(true);
    QCOMPARE(repeat.count(), 1);
    // The option reaches the selected model as well and is not only stored in the manager.
    QVERIFY(manager.selectedPlayList()->isRepeatable());
    manager.setShuffle(true);
    manager.setShuffle(true);
    QCOMPARE(shuffle.count(), 1);
}

void TestRadioModel::createdModelsGetUniqueNames()
{
    RadioManager manager(nullptr);
    QSignalSpy added(&manager, &RadioManager::playListAdded);
    // The manager's first model already bears this name, so a number is added, and it counts on
    // with the next request.
    QCOMPARE(manager.createPlayList(QStringLiteral("value"))->name(), QStringLiteral("value (1)"));
    QCOMPARE(manager.createPlayList(QStringLiteral("value"))->name(), QStringLiteral("value (2)"));
    QCOMPARE(manager.createPlayList()->name(), QStringLiteral("Playlist"));
    QCOMPARE(added.count(), 3);
    // The signal carries the position of the new model: one existed at the start, and the third
    // added stands at position 3.
    QCOMPARE(added.last().first().toInt(), 3);
}

QTEST_MAIN(TestRadioModel)
#include "test_radiomodel.moc"
