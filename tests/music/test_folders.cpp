// The local lists: FoldersModel (rows, current row, selection, moves, removal,
// and the list model under QAbstractItemModelTester), FolderManager (loading
// from the store with the last tab, writing names and order back, naming and
// removing models) and the painted sidebar FolderListView.

#include "folderitem.h"
#include "folderlistview.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "musictestsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace musictest;

namespace
{

// The entry has no parent and belongs to the caller until it goes into a model with add(). No test
// deletes an entry it has added; setCurrentSetsTheListOnShow() deletes the one it keeps out of the
// model.
FolderItem* entry(const QString& id, const QString& name)
{
    auto* item = new FolderItem;
    item->insert(FolderItem::Id, id);
    item->insert(FolderItem::Name, name);
    item->insert(FolderItem::MusicCount, QStringLiteral("0"));
    return item;
}

// A model of n entries "L0" .. with ids 10, 11, ...
void fill(FoldersModel& model, int n)
{
    QList<FolderItem*> items;
    for (int i = 0; i < n; ++i)
        items << entry(QString::number(10 + i), QStringLiteral("L%1").arg(i));
    // One add() takes the whole list, so row i of a model that was empty gets id 10 + i. Row 2
    // thus has id 12, the number the tests later expect in currentLocalListId.
    model.add(items);
}

// A folder view 83 pixels wide and `height` tall, shown, on a model of `count`
// entries made by fill().
struct ShownView {
    // Declared before the view because members are destroyed in reverse order: the view goes
    // first, while the model it was given still exists.
    FoldersModel model{QStringLiteral("value")};
    FolderListView view;
    ShownView(int count, int height)
    {
        // The rows are in place, and the view has its size and is shown, before setModel()
        // connects the two; the tests start from that settled state.
        fill(model, count);
        view.resize(83, height);
        view.show();
        view.setModel(&model);
    }
};

// Reads the names in row order, so one comparison with a string list checks both which entries are
// left and where they stand.
QStringList names(const FoldersModel* model)
{
    QStringList result;
    for (const FolderItem* item : model->items())
        result << item->name();
    return result;
}

// Turns "1,2,3" into rows 1, 2 and 3. Empty parts are skipped, so an empty text selects nothing; a
// part that is no number would become row 0, since toInt() gives 0 on failure.
QList<int> parseRows(const QString& text)
{
    QList<int> rows;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        rows << part.toInt();
    return rows;
}

} // namespace

// A slot ending in _data fills the table that the slot of the same name reads with QFETCH, one run
// for each table row. The tests share the store and the process-wide currentLocalListId and
// currentSetting. init() resets those globals before each run, but lists written to the store stay
// until a test deletes them.
class TestFolders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void modelPassesTheItemModelTester();
    void addMakesTheFirstEntryCurrentOnlyInAnEmptyModel();
    void setCurrentSetsTheListOnShow();
    void removeSelectedKeepsTheCurrentRowInPlace();
    void removeAtZeroWhileRowZeroIsCurrent();
    void moveItems_data();
    void moveItems();
    void selectionBounds();

    void managerLoads_data();
    void managerLoads();
    void managerWritesNamesAndOrderBack();
    void managerNamesNewModelsUniquely();
    void managerKeepsItsLastModel();

    void viewRowsAndPosition();
    void viewPressSelectsAndMakesCurrent();
    void viewRightPressAndDeferredSelection();
    void viewWheel();
    void viewDragMovesTheBlock();
    void viewMarksEntries_data();
    void viewMarksEntries();
};

void TestFolders::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, so a pointer type carried by a signal has to
    // be known to Qt's meta type system.
    qRegisterMetaType<FoldersModel*>();
    QVERIFY(openStoreAndGlobals());
}

void TestFolders::init()
{
    // Several tests change these process-wide values. Each test and each table row therefore
    // starts with list 1 on show and list 1 of tab 0 as the last one used; managerLoads() then
    // overwrites the two settings from its table.
    currentLocalListId = 1;
    currentSetting->lasttab = 0;
    currentSetting->lasttab_id = 1;
}

void TestFolders::modelPassesTheItemModelTester()
{
    FoldersModel model(QStringLiteral("value"));
    // From here on the tester follows the model's signals and checks the model after the changes;
    // a breach of the item model rules fails the test by itself. That is why the long run of calls
    // below has no comparisons in between.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(model, 5);
    model.add(entry(QStringLiteral("-1"), QStringLiteral("最近播放")));
    model.setCurrent(2);
    model.setSelected(1, true);
    // Moves to the last row and to row 0 test both directions. Qt's row-move signals count the
    // destination as it was before the move: one row down is announced as row + 2, one row up as
    // row - 1.
    model.moveItem(4, 5);
    model.moveItem(5, 0);
    model.setSelected(2, true);
    model.moveItems(2, 3);
    model.moveItems(3, 1);
    model.removeAt(0);
    model.removeSelected();
    model.invertSelection();
    model.removeUnselected();
    model.selectAll();
    model.clearSelectionAndCurrent();
    model.notifyListChanged();
    model.clear();
    // A cleared model has to accept rows again. fill() numbers from 10 once more, so row 1 is "L1"
    // with id 11.
    fill(model, 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("L1"));
    QCOMPARE(model.data(model.index(1), FoldersModel::IdRole).toString(), QStringLiteral("11"));
}

void TestFolders::addMakesTheFirstEntryCurrentOnlyInAnEmptyModel()
{
    // No entry of this test has the id 77, so finding it unchanged later proves that nothing wrote
    // the variable although row 0 became current.
    currentLocalListId = 77;
    FoldersModel model(QStringLiteral("value"));
    model.add(entry(QStringLiteral("5"), QStringLiteral("a")));
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(model.currentItem()->name(), QStringLiteral("a"));
    QCOMPARE(currentLocalListId, 77); // adding does not change the list on show
    // The model now has an entry but no current row, and the second add() must leave it so: what
    // makes a new entry current is that the model was empty, not that nothing was current.
    model.clearSelectionAndCurrent();
    QCOMPARE(model.currentIndex(), -1);
    QVERIFY(!model.currentItem());
    model.add(entry(QStringLiteral("6"), QStringLiteral("b")));
    QCOMPARE(model.currentIndex(), -1);
    QVERIFY(!model.currentItem());
}

void TestFolders::setCurrentSetsTheListOnShow()
{
    FoldersModel model(QStringLiteral("value"));
    fill(model, 3);
    model.add(entry(QStringLiteral("-1"), QStringLiteral("最近播放")));
    QSignalSpy current(&model, &FoldersModel::currentChanged);
    // The list on show is the entry's id, not its row: row 2 gives 12. Row 3 gives -1, which is a
    // real id here, that of the recently played entry, and no sign of failure.
    QVERIFY(model.setCurrent(2));
    QCOMPARE(currentLocalListId, 12);
    QCOMPARE(current.count(), 1);
    QVERIFY(model.setCurrent(3));
    QCOMPARE(currentLocalListId, -1);
    // Four entries make rows 0 to 3, so 4 and -1 lie just outside. An entry the model does not
    // hold is refused in the same way, and it remains the test's to delete.
    QVERIFY(!model.setCurrent(4));
    QVERIFY(!model.setCurrent(-1));
    auto* stranger = entry(QStringLiteral("1"), QStringLiteral("x"));
    QVERIFY(!model.setCurrent(stranger));
    delete stranger;
}

void TestFolders::removeSelectedKeepsTheCurrentRowInPlace()
{
    FoldersModel model(QStringLiteral("value"));
    fill(model, 6);
    model.setCurrent(3);
    model.setSelected(3, true);
    // Attached after setCurrent(3), so that call's signal is not counted and the 0 at the end
    // speaks of the removal alone.
    QSignalSpy current(&model, &FoldersModel::currentChanged);
    // L3 is both current and selected. Once it is gone the current row steps back to 2, whose id
    // 12 becomes the list on show, without a currentChanged signal. The selection stays on row 3,
    // where L4 now stands.
    model.removeSelected();
    QCOMPARE(names(&model), QStringList({"L0", "L1", "L2", "L4", "L5"}));
    QCOMPARE(model.currentIndex(), 2);
    QCOMPARE(model.currentItem()->name(), QStringLiteral("L2"));
    QCOMPARE(currentLocalListId, 12);
    QCOMPARE(model.selectedIndexes(), QList<int>{3}); // the entry that followed
    QCOMPARE(current.count(), 0);
}

void TestFolders::removeAtZeroWhileRowZeroIsCurrent()
{
    FoldersModel model(QStringLiteral("value"));
    fill(model, 3);
    model.setCurrent(0);
    // There is no row before 0 to step back to, so the current row stays 0 and L1, which moved up,
    // becomes current. For a later row, removeSelectedKeepsTheCurrentRowInPlace() shows the step
    // back instead.
    model.removeAt(0);
    QCOMPARE(model.currentIndex(), 0);
    QCOMPARE(model.currentItem()->name(), QStringLiteral("L1"));
    model.removeAt(7); // out of range: nothing
    QCOMPARE(model.count(), 2);
}

void TestFolders::moveItems_data()
{
    // The selected rows are shifted together by `to` minus `from`. Rows 1 to 3 with from 2 and to
    // 1 go up by one, so L0 lands below them: L1, L2, L3, L0, L4. If the shift took one of them
    // outside rows 0 to 4, nothing would move at all.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    const QStringList start{"L0", "L1", "L2", "L3", "L4"};
    QTest::newRow("block 1-3 up by two would pass the top: nothing moves") << "1,2,3" << 1 << -1 << start;
    QTest::newRow("block 1-3 up by one") << "1,2,3" << 2 << 1 << QStringList({"L1", "L2", "L3", "L0", "L4"});
    QTest::newRow("one row down by two") << "1" << 1 << 3 << QStringList({"L0", "L2", "L3", "L1", "L4"});
    QTest::newRow("block down by two would pass the end: nothing moves") << "2,3" << 2 << 4 << start;
    // The shift would be 2 - (-1) = 3 and take row 1 to row 4, which exists. It is the negative
    // `from` itself that stops the move.
    QTest::newRow("from -1: nothing") << "1" << -1 << 2 << start;
}

void TestFolders::moveItems()
{
    QFETCH(QString, selected);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    FoldersModel model(QStringLiteral("value"));
    fill(model, 5);
    for (int row : parseRows(selected))
        model.setSelected(row, true);
    model.moveItems(from, to);
    QCOMPARE(names(&model), order);
}

void TestFolders::selectionBounds()
{
    FoldersModel model(QStringLiteral("value"));
    fill(model, 6);
    for (int row : {1, 2, 3})
        model.setSelected(row, true);
    // Asked from the middle of the selected block, the range reaches both ends: top 1, bottom 3,
    // and 3 - 1 + 1 = 3 rows.
    const SelectionRange& s = model.getSelection(2);
    QCOMPARE(s.top, 1);
    QCOMPARE(s.bottom, 3);
    QCOMPARE(s.count(), 3);
    // Looking past either end of the block finds nothing, reported as -1. Rows 5 and 0 are not
    // selected, and for such a row the bound is the row itself.
    QCOMPARE(model.previousSelected(1), -1);
    QCOMPARE(model.nextSelected(3), -1);
    QCOMPARE(model.nextSelected(0), 1);
    QCOMPARE(model.selectionBottom(5), 5);
    QCOMPARE(model.selectionTop(0), 0);
}

void TestFolders::managerLoads_data()
{
    QTest::addColumn<int>("lastTab");
    QTest::addColumn<int>("lastTabId");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("listOnShow");
    QTest::newRow("the default list") << 0 << 1 << 0 << 1;
    QTest::newRow("the second list") << 0 << 2 << 1 << 2;
    // The stored lists take rows 0 to 2 and the recently played entry follows them, hence row 3
    // for id -1. The ids -3 and 99 have no entry, so the load falls back to row 0 and list 1.
    QTest::newRow("the recently played entry") << 0 << -1 << 3 << -1;
    QTest::newRow("a recent range: row 0") << 0 << -3 << 0 << 1;
    QTest::newRow("a list that is gone: row 0") << 0 << 99 << 0 << 1;
    QTest::newRow("no settings row: the default list") << -1000 << -1000 << 0 << 1;
    QTest::newRow("another tab: the default list") << 2 << 0 << 0 << 1;
}

void TestFolders::managerLoads()
{
    QFETCH(int, lastTab);
    QFETCH(int, lastTabId);
    QFETCH(int, currentRow);
    QFETCH(int, listOnShow);
    QSqlQuery q(database->connection);
    // The folder table outlives a test run. With everything but list 1 gone, the names compared
    // below are the complete contents of the store.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM folder WHERE id <> 1")));
    const int second = makeFolder(QStringLiteral("二"));
    const int third = makeFolder(QStringLiteral("三"));
    QVERIFY(second > 1 && third > second);
    // The last argument is the sort number. A list without one is read first, as
    // managerWritesNamesAndOrderBack() shows, so all three get a number to make their order
    // certain.
    QVERIFY(updateFolder(database, 1, QStringLiteral("默认列表"), 1));
    QVERIFY(updateFolder(database, second, QStringLiteral("二"), 2));
    QVERIFY(updateFolder(database, third, QStringLiteral("三"), 3));
    // 2 in the table stands for the second list's id
    if (lastTabId == 2)
        lastTabId = second;
    if (listOnShow == 2)
        listOnShow = second;
    currentSetting->lasttab = lastTab;
    currentSetting->lasttab_id = lastTabId;
    {
        // The manager loads while it is being made, so the store and the settings must be ready
        // before this line. The block ends its life, after which instance() has to be null.
        FolderManager manager;
        QCOMPARE(FolderManager::instance(), &manager);
        FoldersModel* model = manager.selectedPlayList();
        QCOMPARE(manager.currentPlayList(), model);
        QCOMPARE(names(model), QStringList({"默认列表", "二", "三", "最近播放"}));
        QCOMPARE(model->currentIndex(), currentRow);
        QCOMPARE(currentLocalListId, listOnShow);
    }
    QVERIFY(!FolderManager::instance());
    // The next test expects just list 1 and the two lists it makes itself.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM folder WHERE id <> 1")));
}

void TestFolders::managerWritesNamesAndOrderBack()
{
    const int a = makeFolder(QStringLiteral("A"));
    const int b = makeFolder(QStringLiteral("B")); // no sortid: read first
    QVERIFY(updateFolder(database, 1, QStringLiteral("默认列表"), 1));
    QVERIFY(updateFolder(database, a, QStringLiteral("A"), 2));
    {
        FolderManager manager;
        FoldersModel* model = manager.selectedPlayList();
        QCOMPARE(names(model), QStringList({"B", "默认列表", "A", "最近播放"}));
        model->moveItem(3, 1); // the recently played entry between lists
        // The rows were B, 默认列表, A, 最近播放; after the move they are B, 最近播放, 默认列表, A, so row 3 is A.
        // Nothing is saved by an explicit call: once the block has destroyed the manager, the
        // store must hold the new name and the order. The entry with id -1 comes last again on the
        // next load.
        model->item(3)->insert(FolderItem::Name, QStringLiteral("AA"));
    }
    {
        FolderManager manager;
        QCOMPARE(names(manager.selectedPlayList()), QStringList({"B", "默认列表", "AA", "最近播放"}));
    }
    QSqlQuery q(database->connection);
    QVERIFY(q.exec(QStringLiteral("DELETE FROM folder WHERE id <> 1")));
    Q_UNUSED(b)
}

void TestFolders::managerNamesNewModelsUniquely()
{
    FolderManager manager;
    QSignalSpy added(&manager, &FolderManager::playListAdded);
    // The manager starts with one model, so three more make 4. A name already taken gets the next
    // number in brackets, and an empty name is treated as the default one.
    QCOMPARE(manager.createPlayList()->name(), QStringLiteral("Playlist"));
    QCOMPARE(manager.createPlayList()->name(), QStringLiteral("Playlist (1)"));
    QCOMPARE(manager.createPlayList(QString())->name(), QStringLiteral("Playlist (2)"));
    QCOMPARE(added.count(), 3);
    QCOMPARE(manager.count(), 4);
    QCOMPARE(manager.selectedPlayListIndex(), 0);
    manager.move(0, 3);
    QCOMPARE(manager.playListNames().last(), QStringLiteral("value"));
    // With 4 models, -1 and 4 lie outside the positions 0 to 3; such a move must not lose a model.
    manager.move(-1, 2);
    manager.move(1, 4);
    QCOMPARE(manager.count(), 4);
}

void TestFolders::managerKeepsItsLastModel()
{
    FolderManager manager;
    FoldersModel* only = manager.selectedPlayList();
    manager.removePlayList(only);
    QCOMPARE(manager.count(), 1);
    FoldersModel* second = manager.createPlayList(QStringLiteral("x"));
    QSignalSpy selected(&manager, &FolderManager::selectedPlayListChanged);
    // Now there is another model to fall back on, so `only` goes. It was selected and current, and
    // both roles pass to `second` with a single signal. The pointer `only` is not used after this
    // call.
    manager.removePlayList(only);
    QCOMPARE(manager.count(), 1);
    QCOMPARE(manager.selectedPlayList(), second);
    QCOMPARE(manager.currentPlayList(), second);
    QCOMPARE(selected.count(), 1);
}

void TestFolders::viewRowsAndPosition()
{
    FoldersModel model(QStringLiteral("value"));
    fill(model, 9);
    FolderListView view;
    QSignalSpy position(&view, &FolderListView::positionChanged);
    view.resize(83, 120);
    view.show();
    view.setModel(&model);
    // The signal carries the first row shown and the furthest first row possible. A height of 120
    // holds 4 whole rows of 26 pixels (104), and 9 - 4 = 5.
    QCOMPARE(position.last(), QVariantList({0, 5}));
    QCOMPARE(view.rowAt(26), 0);
    QCOMPARE(view.rowAt(27), 1);
    QCOMPARE(view.rowAt(-1), -1);
    QCOMPARE(view.rowAt(110), -1); // below the 4 rows that fit
    view.scroll(5);
    QCOMPARE(position.last(), QVariantList({5, 5}));
    QCOMPARE(view.rowAt(1), 5);

    FoldersModel empty(QStringLiteral("value"));
    // The second argument is the model being replaced. Adding to that one afterwards must not
    // reach the view any more, so the position stays 0, 0.
    view.setModel(&empty, &model);
    QCOMPARE(position.last(), QVariantList({0, 0}));
    model.add(entry(QStringLiteral("9"), QStringLiteral("x"))); // the old model is let go
    QCOMPARE(position.last(), QVariantList({0, 0}));
}

void TestFolders::viewPressSelectsAndMakesCurrent()
{
    ShownView shown(6, 200);
    FoldersModel& model = shown.model;
    FolderListView& view = shown.view;
    QSignalSpy selection(&view, &FolderListView::selectionChanged);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 2 * 26 + 10));
    QCOMPARE(model.selectedIndexes(), QList<int>{2});
    QCOMPARE(model.currentIndex(), 2);
    QCOMPARE(currentLocalListId, 12);
    QCOMPARE(selection.count(), 1);
    // Shift extends the selection from row 2, the row clicked before, to row 5. The Control click
    // then takes row 3 out and leaves the rest.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 5 * 26 + 10));
    QCOMPARE(model.selectedIndexes(), QList<int>({2, 3, 4, 5}));
    QCOMPARE(model.currentIndex(), 5);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 3 * 26 + 10));
    QCOMPARE(model.selectedIndexes(), QList<int>({2, 4, 5}));
    // a plain click on the only selected row: no new selection signal
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 1 * 26 + 10));
    const int before = selection.count();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 1 * 26 + 10));
    QCOMPARE(selection.count(), before);
}

void TestFolders::viewRightPressAndDeferredSelection()
{
    ShownView shown(6, 200);
    FoldersModel& model = shown.model;
    FolderListView& view = shown.view;
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(30, 4 * 26 + 5));
    QCOMPARE(model.selectedIndexes(), QList<int>{4});
    QCOMPARE(model.currentIndex(), 4);
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(30, 4 * 26 + 5));
    // several selected, a right press on one of them: the release keeps it alone
    model.setSelected(1, true);
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(30, 1 * 26 + 5));
    // The press leaves both rows selected; it is the release that reduces them to row 1. The
    // current row stays 4, so this late selection does not make its row current.
    QCOMPARE(model.selectedIndexes(), QList<int>({1, 4}));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(30, 1 * 26 + 5));
    QCOMPARE(model.selectedIndexes(), QList<int>{1});
    QCOMPARE(model.currentIndex(), 4);
}

void TestFolders::viewWheel()
{
    ShownView shown(9, 120);
    FolderListView& view = shown.view;
    QSignalSpy position(&view, &FolderListView::positionChanged);
    auto wheel = [&view](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(view.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    };
    // One notch scrolls three rows, from 0 to 3. The next would reach 6, but with 9 rows and 4
    // visible the last start is 5. A notch up gives 5 - 3 = 2.
    wheel(-120);
    QCOMPARE(position.last(), QVariantList({3, 5}));
    wheel(-120);
    QCOMPARE(position.last(), QVariantList({5, 5}));
    wheel(120);
    QCOMPARE(position.last(), QVariantList({2, 5}));
}

void TestFolders::viewDragMovesTheBlock()
{
    ShownView shown(6, 200);
    FoldersModel& model = shown.model;
    FolderListView& view = shown.view;
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 1 * 26 + 10));
    // A move event names no button of its own; the one held down is passed in the next argument.
    // The first event only counts as hovering, the second carries the pressed row 1 to row 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 3 * 26 + 10), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move); // the hover step
    QMouseEvent move2(QEvent::MouseMove, QPointF(30, 3 * 26 + 12), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &move2);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 3 * 26 + 12));
    QCOMPARE(names(&model), QStringList({"L0", "L2", "L3", "L1", "L4", "L5"}));
    QCOMPARE(model.selectedIndexes(), QList<int>{3});
}

namespace
{
// Whether `picture` stands at `left` in the sidebar's first row: its opaque
// pixels are found, drawn over whatever lies below them.
bool firstRowShows(FolderListView& view, const QPixmap& picture, int left)
{
    QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    view.render(&shown);
    const QImage icon = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (icon.isNull())
        return false;
    // The height at which the picture is drawn is not fixed here, so each offset that fits in the
    // 26-pixel row is tried. Pixels that are not fully opaque blend with what lies below and are
    // skipped; without the count of opaque ones, a fully transparent picture would match anywhere.
    for (int top = 0; top + icon.height() <= 26; ++top) {
        bool same = true;
        int opaque = 0;
        for (int y = 0; y < icon.height() && same; ++y) {
            for (int x = 0; x < icon.width() && same; ++x) {
                if (qAlpha(icon.pixel(x, y)) != 255)
                    continue;
                ++opaque;
                same = shown.pixel(left + x, top + y) == icon.pixel(x, y);
            }
        }
        if (same && opaque > 0)
            return true;
    }
    return false;
}
} // namespace

void TestFolders::viewMarksEntries_data()
{
    // The first row's entry, whether it is the current list, and the marks
    // drawn in its row: the current-list icon and the recently played picture.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("currentMark");
    QTest::addColumn<bool>("recentMark");
    const QString longName = QStringLiteral("A very long list name that is elided");
    QTest::newRow("a short name, current") << "7"
                                           << "Road" << true << true << false;
    QTest::newRow("a name wider than the column, current") << "7" << longName << true << true << false;
    QTest::newRow("a long name, another entry current") << "7" << longName << false << false << false;
    QTest::newRow("the recently played entry")
        << "-1" << QStringLiteral("最近播放") << false << false << true;
    // The picture belongs to the entry with id -1. A list with id 7 and the same name must not get
    // it.
    QTest::newRow("a list of the user's named like the recently played entry")
        << "7" << QStringLiteral("最近播放") << false << false << false;
}

void TestFolders::viewMarksEntries()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, current);
    QFETCH(bool, currentMark);
    QFETCH(bool, recentMark);
    FoldersModel model(QStringLiteral("value"));
    // The second entry is there to be current when the first is not; its own row is not examined.
    model.add(QList<FolderItem*>{entry(id, name), entry(QStringLiteral("1"), name + "2")});
    model.setCurrent(current ? 0 : 1);
    FolderListView view;
    view.resize(83, 100);
    view.setModel(&model);
    view.show();
    QCOMPARE(firstRowShows(view, QPixmap(QStringLiteral(":/main/m_music")).copy(0, 0, 16, 16), 0),
             currentMark);
    QCOMPARE(firstRowShows(view, QPixmap(QStringLiteral(":/main/m_recent")), 1), recentMark);
}

QTEST_MAIN(TestFolders)
#include "test_folders.moc"
