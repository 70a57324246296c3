// The four painted lists (songs, local lists, stations, downloads) over their
// models, one table row each: the shared moves of the selected block, setModel
// without running the event loop, the slider and the wheel, click selection,
// the hover mark, dragging the selected block inside the list and past its
// edge, and presses and drags that stay with the list; the rules the four
// managers share; and a picture of each list (PLUMO_RENDER_DIR=<folder>).
#include "downloadlistwidget.h"
#include "downloadmanager.h"
#include "downloadmodel.h"
#include "entity_music.h"
#include "folderitem.h"
#include "folderlistview.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "listwidget.h"
#include "musictestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "radioitem.h"
#include "radiolistwidget.h"
#include "radiomanager.h"
#include "radiomodel.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

// Counts the mouse presses and moves that reach it from the list it holds
// (the main window moves itself on those).
class Behind : public QWidget
{
public:
    // Qt hands a mouse press or move that the child under it ignores on to the parent widget, so a
    // count above zero means that the list let an event through.
    int presses = 0;
    int moves = 0;

protected:
    // Neither override calls ignore(), so the event stays accepted and ends here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

// One painted list on a model of `rows` rows named "0", "1", …, five rows
// high, in a widget behind it.
struct Shown {
    // The holder owns both the view and the model as its children, so the two raw pointers below
    // are valid just as long as it is.
    std::unique_ptr<Behind> behind{new Behind};
    PaintedListModel* model = nullptr;
    PaintedListView* view = nullptr;
    // Holds the concrete view and model types, which the two base pointers above have lost. A test
    // calls it to choose the moment at which the view gets its model.
    std::function<void()> setModel;
    // Every positionChanged(first, last) of the view in order. The second number is the highest
    // first row the window can reach, so 20 rows with five in sight give 15, and a list that fits
    // gives 0.
    QList<QPair<int, int>> positions;

    // The names in their present order. Rows start out named after their numbers, so this reads
    // directly as where each original row has gone.
    QStringList names() const
    {
        QStringList result;
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->data(model->index(row)).toString();
        return result;
    }
    // Selected rows in ascending order, whatever the order in which they were selected, so tests
    // can compare against a sorted list.
    QList<int> selected() const
    {
        QList<int> rows;
        for (int row = 0; row < model->count(); ++row) {
            if (model->isSelected(row))
                rows << row;
        }
        return rows;
    }
    QList<int> hovered() const
    {
        QList<int> rows;
        for (int row = 0; row < model->count(); ++row) {
            if (model->isHovered(row))
                rows << row;
        }
        return rows;
    }
    // The view is five pitches and two pixels high, and the integer division drops the two pixels:
    // 132 / 5 = 26.
    int pitch() const { return view->height() / 5; }
    // The middle of a model row in view coordinates. It depends on the scroll position: with pitch
    // 26, row 3 is at y = 91 while the window starts at row 0, and at y = 13 once it starts at row
    // 3. A row outside the window gives a point outside the view.
    QPoint rowPoint(int row) const { return QPoint(100, (row - view->firstRow()) * pitch() + pitch() / 2); }
};

// A song or download row with just enough fields filled in to be listed. Its name is its number,
// which is what names() reads back.
PlayListItem* songRow(int i)
{
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, QString::number(i));
    item->insert(PlayListItem::PlayTime, QStringLiteral("03:00"));
    item->insert(PlayListItem::MusicType, QStringLiteral("1"));
    item->insert(PlayListItem::Status, QStringLiteral("waiting"));
    return item;
}

// Fills the model, hands it to the holder and wires up the view, but leaves the view without a
// model. `row` makes the row for a number, and its return type sets the type of the list, so one
// template serves all four models. The connection keeps a reference to `shown`, so that object
// must stay at its address; makeShown() therefore keeps it on the heap.
template <typename Model, typename View, typename Row>
void build(Shown& shown, Model* model, View* view, int rows, int pitch, Row row)
{
    QList<decltype(row(0))> items;
    for (int i = 0; i < rows; ++i)
        items << row(i);
    // The rows go in as one list and before the view knows the model, so no view reacts to the
    // filling.
    model->add(items);
    model->setParent(shown.behind.get());
    shown.model = model;
    shown.view = view;
    // Only stored here. The connection below is made before it can run, so the first position the
    // view reports on getting its model is recorded too.
    shown.setModel = [view, model] { view->setModel(model); };
    QObject::connect(view, &PaintedListView::positionChanged, view,
                     [&shown](int first, int last) { shown.positions << qMakePair(first, last); });
    // Five whole rows and two spare pixels. The spare pixels give pressAndDragStayWithTheList() a
    // spot inside the view but below its rows.
    view->setGeometry(0, 0, 300, pitch * 5 + 2);
}

// Builds one of the four lists by its test name. With `withModel` false the view stays empty until
// the test calls setModel() itself, which suits tests of the model alone and of setModel. A name
// that matches none of the first three gives the download list.
std::unique_ptr<Shown> makeShown(const QString& list, int rows, bool withModel = true)
{
    auto shown = std::make_unique<Shown>();
    Behind* behind = shown->behind.get();
    if (list == QLatin1String("songs")) {
        build(*shown, new PlayListModel(QStringLiteral("value"), nullptr), new ListWidget(behind), rows, 26,
              songRow);
    } else if (list == QLatin1String("local lists")) {
        build(*shown, new FoldersModel(QStringLiteral("value")), new FolderListView(behind), rows, 26,
              [](int i) {
                  auto* entry = new FolderItem;
                  // Ids start at 100 so that they differ from the row numbers and names; a mix-up
                  // of the two would show.
                  entry->insert(FolderItem::Id, QString::number(100 + i));
                  entry->insert(FolderItem::Name, QString::number(i));
                  return entry;
              });
    } else if (list == QLatin1String("stations")) {
        build(*shown, new RadioModel(QStringLiteral("value"), nullptr), new RadioListWidget(behind), rows,
              RadioListWidget::kRowPitch, [](int i) {
                  auto* station = new RadioItem;
                  station->insert(RadioItem::Id, QString::number(100 + i));
                  station->insert(RadioItem::Name, QString::number(i));
                  station->insert(RadioItem::LikeCount, QStringLiteral("1"));
                  return station;
              });
    } else {
        build(*shown, new DownloadModel(QStringLiteral("value"), nullptr), new DownloadListWidget(behind),
              rows, DownloadListWidget::kRowPitch, songRow);
    }
    // The holder reaches 40 pixels below the list, so the points that tests use just past the
    // lower edge (height + 5, height + 10) still lie within it.
    behind->resize(300, shown->view->height() + 40);
    behind->show();
    // The view already has its final size here, so the first position it reports is worked out for
    // five visible rows.
    if (withModel)
        shown->setModel();
    return shown;
}

// Gives a test one run per list. The column name has to match the QFETCH in the test, and the
// strings are the ones makeShown() compares against.
void addLists()
{
    QTest::addColumn<QString>("list");
    for (const char* list : {"songs", "local lists", "stations", "downloads"})
        QTest::newRow(list) << QString::fromLatin1(list);
}

// Sends a move straight to the view and returns once it has been handled, so the next line can
// check the effect. The held buttons tell the cases apart: the default is a drag with the left
// button, while Qt::NoButton is plain hovering. The real pointer does not move.
void moveTo(QWidget* view, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

// Turns the wheel over the view. Qt counts 120 as one notch of a common wheel; a negative delta
// turns towards the end of the list.
void wheel(QWidget* view, int delta)
{
    QWheelEvent turn(QPointF(20, 20), view->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, delta),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &turn);
}

} // namespace

class TestPaintedLists : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots and skips them all if it fails, so no test
    // runs without the store and the globals.
    void initTestCase();

    // Qt Test calls the slot with the _data suffix first, then runs the test once for each row it
    // added.
    void moveTheSelectedBlock_data();
    void moveTheSelectedBlock();
    void removeSelectedSelectsTheNextRow_data() { addLists(); }
    void removeSelectedSelectsTheNextRow();
    void setModelRunsNoEvents_data() { addLists(); }
    void setModelRunsNoEvents();
    void sliderAndWheelScroll_data() { addLists(); }
    void sliderAndWheelScroll();
    void clicksSelect_data();
    void clicksSelect();
    void hoverFollowsThePointer_data() { addLists(); }
    void hoverFollowsThePointer();
    void dragInsideTheList_data();
    void dragInsideTheList();
    void dragPastTheEdgeScrolls_data() { addLists(); }
    void dragPastTheEdgeScrolls();
    void pressAndDragStayWithTheList_data() { addLists(); }
    void pressAndDragStayWithTheList();
    void managersShareTheirRules_data();
    void managersShareTheirRules();
    void renderTheLists_data() { addLists(); }
    void renderTheLists();
    void aRowIsMarkedCurrentOnlyWhereItIs_data();
    void aRowIsMarkedCurrentOnlyWhereItIs();
};

void TestPaintedLists::initTestCase()
{
    QVERIFY(musictest::openStoreAndGlobals());
}

// `from` and `to` give the shift, not the rows that move: the selected rows 1 and 2 both travel by
// to - from.
void TestPaintedLists::moveTheSelectedBlock_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("after");
    // A shift of 3 - 1 = 2 takes rows 1 and 2 to rows 3 and 4, and the old rows 3 and 4 close up
    // in front of them.
    const QStringList down{"0", "3", "4", "1", "2", "5"};
    const QStringList stopped{"0", "1", "2", "3", "4", "5"};
    // Rows 1 and 2 selected. Moving up past the top, the play list keeps the
    // row that would pass it and still moves the rest; the others stop.
    for (const char* list : {"songs", "local lists", "stations", "downloads"}) {
        QTest::addRow("%s: block down by two", list) << QString::fromLatin1(list) << 1 << 3 << down;
        // A shift of 4 would put row 2 at row 6, past the last row 5, so the whole block stays
        // where it is.
        QTest::addRow("%s: block past the bottom", list) << QString::fromLatin1(list) << 1 << 5 << stopped;
    }
    // A shift of -2 would put row 1 at -1, so it is kept back, while row 2 goes to the top: "2"
    // now leads and "0" and "1" follow.
    QTest::newRow("songs: block up past the top")
        << "songs" << 2 << 0 << QStringList{"2", "0", "1", "3", "4", "5"};
    for (const char* list : {"local lists", "stations", "downloads"})
        QTest::addRow("%s: block up past the top", list) << QString::fromLatin1(list) << 2 << 0 << stopped;
}

// Works on the model alone; the view is never given it.
void TestPaintedLists::moveTheSelectedBlock()
{
    QFETCH(QString, list);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, after);
    auto shown = makeShown(list, 6, false);
    QSignalSpy changed(shown->model, &PaintedListModel::listChanged);
    shown->model->setSelected(1, true);
    shown->model->setSelected(2, true);
    // Drops whatever selecting the two rows has sent, so that the count below belongs to the move
    // alone.
    changed.clear();
    shown->model->moveItems(from, to);
    QCOMPARE(shown->names(), after);
    // One signal for the whole block, not one per row. This is expected of the moves that are
    // stopped as well.
    QCOMPARE(changed.count(), 1);
    // The selection moves with its rows.
    QCOMPARE(shown->selected().size(), 2);
    // The names are unique, so two selected rows that both bear the name "1" or "2" are the
    // original pair, wherever they are now.
    for (int row : shown->selected())
        QVERIFY(QStringList({"1", "2"}).contains(shown->names().at(row)));
}

// Removing rows 2 and 3 leaves "0", "1" and "4". The row that followed the block, "4", slides up
// to row 2 and takes over the selection, so a repeated removal has something to act on.
void TestPaintedLists::removeSelectedSelectsTheNextRow()
{
    QFETCH(QString, list);
    auto shown = makeShown(list, 5, false);
    // Created after the list is filled, so adding the rows is not counted. Two removed rows must
    // still give a single signal.
    QSignalSpy count(shown->model, &PaintedListModel::countChanged);
    shown->model->setSelected(2, true);
    shown->model->setSelected(3, true);
    shown->model->removeSelected();
    QCOMPARE(shown->names(), (QStringList{"0", "1", "4"}));
    QCOMPARE(shown->selected(), QList<int>{2});
    QCOMPARE(count.count(), 1);
}

void TestPaintedLists::setModelRunsNoEvents()
{
    // Posted work (a queued call, a timer's slot) waits for the event loop: a
    // view that is handed a model runs none of it.
    QFETCH(QString, list);
    auto shown = makeShown(list, 3, false);
    // The queued call waits in the event queue. If setModel() processed events on its way, the
    // flag would be true by the time it returns.
    bool ran = false;
    QMetaObject::invokeMethod(
        shown->behind.get(), [&ran] { ran = true; }, Qt::QueuedConnection);
    shown->setModel();
    QVERIFY(!ran);
    // The position is reported within the call itself. Three rows fit into five, so there is
    // nowhere to scroll and both numbers are 0.
    QCOMPARE(shown->positions.last(), qMakePair(0, 0));
    // Now the event loop runs and the call arrives. This shows that it really was waiting, so the
    // check of !ran above means something.
    QTRY_VERIFY(ran);
}

// The highest first row is the row count less the five visible ones: 20 - 5 = 15 at first, then 17
// - 5 = 12 after the removals.
void TestPaintedLists::sliderAndWheelScroll()
{
    QFETCH(QString, list);
    auto shown = makeShown(list, 20);
    QCOMPARE(shown->view->visibleRows(), 5);
    QCOMPARE(shown->view->firstRow(), 0);
    QCOMPARE(shown->positions.last(), qMakePair(0, 15));

    shown->view->scroll(12);
    QCOMPARE(shown->view->firstRow(), 12);
    QCOMPARE(shown->positions.last(), qMakePair(12, 15));
    // rowAt() takes a height in the view and answers with a model row, so the top pixel gives the
    // first visible row, 12. With pitch 26, y = 26 is still row 12 and y = 27 is row 13.
    QCOMPARE(shown->view->rowAt(0), 12);
    QCOMPARE(shown->view->rowAt(shown->pitch()), 12); // the boundary pixel is the upper row's
    QCOMPARE(shown->view->rowAt(shown->pitch() + 1), 13);

    // One notch turns three rows, never past the last page nor the top.
    wheel(shown->view, -120);
    QCOMPARE(shown->view->firstRow(), 15);
    wheel(shown->view, -120);
    QCOMPARE(shown->view->firstRow(), 15);
    wheel(shown->view, 120);
    QCOMPARE(shown->view->firstRow(), 12);
    QCOMPARE(shown->positions.last(), qMakePair(12, 15));
    // A quarter of a notch on its own does not move the window.
    wheel(shown->view, 30);
    QCOMPARE(shown->view->firstRow(), 12);
    // Ten notches would be 30 rows up from row 12; the window stops at row 0.
    wheel(shown->view, 1200);
    QCOMPARE(shown->view->firstRow(), 0);

    // Rows removed from the last page pull the window back: it stays full.
    shown->view->scroll(15);
    // Counts down so that each removal leaves the numbers of the rows still to be removed
    // unchanged.
    for (int row = 19; row >= 17; --row)
        shown->model->removeAt(row);
    QCOMPARE(shown->view->firstRow(), 12);

    // A list that fits neither scrolls nor turns.
    auto fits = makeShown(list, 5);
    fits->view->scroll(2);
    wheel(fits->view, -120);
    QCOMPARE(fits->view->firstRow(), 0);
    QCOMPARE(fits->positions.last(), qMakePair(0, 0));
}

// The two columns hold what differs between the lists: the selection after a plain click on row 3
// while rows 1, 3 and 4 are selected, and the selection after a right press on the unselected row
// 0.
void TestPaintedLists::clicksSelect_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("afterPlainClickOnSelected");
    QTest::addColumn<QList<int>>("afterRightPress");
    // The song list keeps a selection whole for its row buttons, and a right
    // press adds its row to it; the other lists leave the pressed row alone.
    QTest::newRow("songs") << "songs" << QList<int>{1, 3, 4} << QList<int>{0, 1, 3, 4};
    QTest::newRow("local lists") << "local lists" << QList<int>{3} << QList<int>{0};
    QTest::newRow("stations") << "stations" << QList<int>{3} << QList<int>{0};
    QTest::newRow("downloads") << "downloads" << QList<int>{3} << QList<int>{0};
}

// The selection is built up step by step, and each click starts from what the one before it left,
// so the order of the clicks matters.
void TestPaintedLists::clicksSelect()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, afterPlainClickOnSelected);
    QFETCH(QList<int>, afterRightPress);
    auto shown = makeShown(list, 5);
    QWidget* view = shown->view;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(1));
    QCOMPARE(shown->selected(), QList<int>{1});
    // Control adds row 3 to the selection and makes it the row from which Shift extends next, so
    // Shift on row 4 adds just row 4 and leaves row 1 selected.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, shown->rowPoint(3));
    QCOMPARE(shown->selected(), (QList<int>{1, 3}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, shown->rowPoint(4));
    QCOMPARE(shown->selected(), (QList<int>{1, 3, 4}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(3));
    QCOMPARE(shown->selected(), afterPlainClickOnSelected);
    // Only the lists whose plain click cut the selection down to one row come here. The steps end
    // with rows 1, 3 and 4 selected again, the state the song list has kept, so the right press
    // below starts from the same selection for every list.
    if (shown->selected().size() == 1) {
        // Shift extends from the last pressed row.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, shown->rowPoint(1));
        QCOMPARE(shown->selected(), (QList<int>{1, 2, 3}));
        // Control on a selected row takes it out, leaving rows 1 and 3. The plain click on the
        // unselected row 4 then drops both, and the last two Control clicks add rows 1 and 3
        // again.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, shown->rowPoint(2));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(4));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, shown->rowPoint(1));
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, shown->rowPoint(3));
        QCOMPARE(shown->selected(), (QList<int>{1, 3, 4}));
    }
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, shown->rowPoint(0));
    QCOMPARE(shown->selected(), afterRightPress);
    // A press below the rows changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, view->height() + 5));
    QCOMPARE(shown->selected(), afterRightPress);
}

// Three rows in a window of five leave the last two slots empty, which gives the pointer a place
// inside the view but on no row. At most one row is marked at a time.
void TestPaintedLists::hoverFollowsThePointer()
{
    QFETCH(QString, list);
    auto shown = makeShown(list, 3);
    QWidget* view = shown->view;
    moveTo(view, shown->rowPoint(1), Qt::NoButton);
    QCOMPARE(shown->hovered(), QList<int>{1});
    moveTo(view, shown->rowPoint(2), Qt::NoButton);
    QCOMPARE(shown->hovered(), QList<int>{2});
    // Below the last row no row is under the pointer.
    moveTo(view, QPoint(100, 4 * shown->pitch() + 5), Qt::NoButton);
    QVERIFY(shown->hovered().isEmpty());
    moveTo(view, shown->rowPoint(0), Qt::NoButton);
    QCOMPARE(shown->hovered(), QList<int>{0});
    // The moves are made up and the real pointer never enters the view, so the leave event has to
    // be sent by hand as well.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QVERIFY(shown->hovered().isEmpty());
}

// Each run presses on row 1 and drags to row 3, a shift of two. Where the pressed row travels
// alone, "1" ends at row 3 and "2" and "3" close up.
void TestPaintedLists::dragInsideTheList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("after");
    const QStringList moved{"0", "2", "3", "1", "4", "5"};
    QTest::newRow("songs") << "songs" << moved;
    QTest::newRow("local lists") << "local lists" << moved;
    // The station under the pointer joins the selection: both move by two.
    QTest::newRow("stations") << "stations" << QStringList{"0", "2", "4", "1", "5", "3"};
    // The download queue moves rows only while the pointer is past an edge.
    QTest::newRow("downloads") << "downloads" << QStringList{"0", "1", "2", "3", "4", "5"};
}

// The drag takes two moves: entering row 3 only marks it, and the second move, two pixels on
// within the same row, shifts the block. The release is at that same point, so it adds no
// distance.
void TestPaintedLists::dragInsideTheList()
{
    QFETCH(QString, list);
    QFETCH(QStringList, after);
    auto shown = makeShown(list, 6);
    QWidget* view = shown->view;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(1));
    moveTo(view, shown->rowPoint(3));                // onto the row: the hover mark
    moveTo(view, shown->rowPoint(3) + QPoint(0, 2)); // the drag step
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(3) + QPoint(0, 2));
    QCOMPARE(shown->names(), after);
}

// Eight rows in a window of five scroll by three at most, so the window ends at row 3 with "1" on
// its last line.
void TestPaintedLists::dragPastTheEdgeScrolls()
{
    // Held below the list, the pressed row travels down a row at a time with
    // the window until it is the last row.
    QFETCH(QString, list);
    auto shown = makeShown(list, 8);
    QWidget* view = shown->view;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(1));
    // A single move is sent. The rest of the journey, six rows down, has to go on by itself while
    // the button is held, and QTRY_COMPARE keeps the event loop running for that until the order
    // matches.
    moveTo(view, QPoint(100, view->height() + 10));
    QTRY_COMPARE(shown->names(), (QStringList{"0", "2", "3", "4", "5", "6", "7", "1"}));
    QCOMPARE(shown->view->firstRow(), 3);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, view->height() + 10));
    // The release ends the drag and must not move the row again.
    QCOMPARE(shown->names(), (QStringList{"0", "2", "3", "4", "5", "6", "7", "1"}));
}

// Goes through the kinds of move a drag is made of: within the pressed row, onto the next one, and
// within that. None of them may reach the widget behind, which would take them as a drag of its
// own.
void TestPaintedLists::pressAndDragStayWithTheList()
{
    QFETCH(QString, list);
    auto shown = makeShown(list, 6);
    QWidget* view = shown->view;
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(1));
    moveTo(view, shown->rowPoint(1) + QPoint(0, 2));
    moveTo(view, shown->rowPoint(2));
    moveTo(view, shown->rowPoint(2) + QPoint(0, 2));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, shown->rowPoint(2));
    QCOMPARE(shown->behind->presses, 0);
    QCOMPARE(shown->behind->moves, 0);
    // A press below the rows is not the list's.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, view->height() - 1));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, view->height() - 1));
    QCOMPARE(shown->behind->presses, 1);
}

void TestPaintedLists::managersShareTheirRules_data()
{
    QTest::addColumn<QString>("list");
    // Whether removePlayList() also removes the model that is current at that moment.
    QTest::addColumn<bool>("removesCurrent");
    // The local lists keep only their last model: a current or selected model
    // that goes hands its part to its neighbour.
    QTest::newRow("songs") << "songs" << false;
    QTest::newRow("local lists") << "local lists" << true;
    QTest::newRow("stations") << "stations" << false;
    QTest::newRow("downloads") << "downloads" << false;
}

// Runs one script over all four managers. What the base class offers is called through `manager`;
// finding, naming and creating models goes through functions bound to the concrete type. Those
// functions keep a plain pointer to the manager, so they may be called only while `manager` holds
// it.
void TestPaintedLists::managersShareTheirRules()
{
    QFETCH(QString, list);
    QFETCH(bool, removesCurrent);
    std::unique_ptr<PaintedListManager> manager;
    std::function<QString(int)> nameAt;
    std::function<void(QString)> create;
    std::function<PaintedListModel*()> selected;
    if (list == QLatin1String("songs")) {
        // Made without a parent, so the unique_ptr is its sole owner. The new manager is the one
        // instance() returns from the start.
        auto* m = new PlayListManager(nullptr);
        QCOMPARE(PlayListManager::instance(), m);
        nameAt = [m](int i) { return m->playListAt(i)->name(); };
        selected = [m]() -> PaintedListModel* { return m->selectedPlayList(); };
        create = [m](const QString& name) { m->createPlayList(name); };
        manager.reset(m);
    } else if (list == QLatin1String("local lists")) {
        auto* m = new FolderManager(nullptr);
        QCOMPARE(FolderManager::instance(), m);
        nameAt = [m](int i) { return m->playListAt(i)->name(); };
        selected = [m]() -> PaintedListModel* { return m->selectedPlayList(); };
        create = [m](const QString& name) { m->createPlayList(name); };
        manager.reset(m);
    } else if (list == QLatin1String("stations")) {
        auto* m = new RadioManager(nullptr);
        QCOMPARE(RadioManager::instance(), m);
        nameAt = [m](int i) { return m->playListAt(i)->name(); };
        selected = [m]() -> PaintedListModel* { return m->selectedPlayList(); };
        create = [m](const QString& name) { m->createPlayList(name); };
        manager.reset(m);
    } else {
        auto* m = new DownloadManager(nullptr);
        QCOMPARE(DownloadManager::instance(), m);
        nameAt = [m](int i) { return m->playListAt(i)->name(); };
        selected = [m]() -> PaintedListModel* { return m->selectedPlayList(); };
        create = [m](const QString& name) { m->createPlayList(name); };
        manager.reset(m);
    }
    // A new manager is never empty: it starts with one model, which is both selected and current.
    QCOMPARE(manager->count(), 1);
    QCOMPARE(manager->selectedPlayListIndex(), 0);
    QCOMPARE(manager->currentPlayListIndex(), 0);

    QSignalSpy added(manager.get(), &PaintedListManager::playListAdded);
    // A name already taken gets a number, "mix" then "mix (1)", and an empty name becomes the
    // translated default. The check skips the model the manager began with.
    create(QStringLiteral("mix"));
    create(QStringLiteral("mix"));
    create(QString());
    QCOMPARE(manager->playListNames().mid(1),
             (QStringList{"mix", "mix (1)", PaintedListManager::tr("Playlist")}));
    QCOMPARE(added.count(), 3);
    // The signal carries the index of the new model; the third one lands at index 3, after the
    // initial model and the two mixes.
    QCOMPARE(added.last().first().toInt(), 3);

    QSignalSpy moved(manager.get(), &PaintedListManager::playListMoved);
    // Only the first call does anything: it swaps "mix" and "mix (1)". The second goes nowhere,
    // and the third aims at index 4 when the last is 3. Hence the single signal.
    manager->move(1, 2);
    manager->move(0, 0);
    manager->move(0, 4);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(nameAt(1), QStringLiteral("mix (1)"));

    // After the swap "mix" is at index 2. Selecting the next model stops at the last one, index 3,
    // instead of wrapping round, and an index of -1 leaves the selection as it was.
    manager->selectPlayList(QStringLiteral("mix"));
    QCOMPARE(manager->selectedPlayListIndex(), 2);
    manager->selectNextPlayList();
    QCOMPARE(manager->selectedPlayListIndex(), 3);
    manager->selectNextPlayList();
    QCOMPARE(manager->selectedPlayListIndex(), 3);
    manager->selectPlayList(-1);
    QCOMPARE(manager->selectedPlayListIndex(), 3);
    manager->activatePlayList(2);
    QCOMPARE(manager->currentPlayListIndex(), 2);

    // Index 2 has just been made current. The local lists give it up and drop to three models; the
    // other managers refuse, so all four remain.
    manager->removePlayList(2);
    QCOMPARE(manager->count(), removesCurrent ? 3 : 4);

    // A model deleted by someone else leaves the list at once, and the editing
    // slots then act on no model.
    const int before = manager->count();
    // Deletes the model directly, not through the manager. Count and selection are checked with no
    // event loop in between, so the manager has to react during the deletion itself.
    delete selected();
    QCOMPARE(manager->count(), before - 1);
    QCOMPARE(manager->selectedPlayListIndex(), -1);
    QVERIFY(!selected());
    // There is nothing to compare after these calls: the test passes if each of them copes with
    // having no selected model.
    manager->clear();
    manager->selectAll();
    manager->removeSelected();
    manager->addToQueue();
    manager->stopAfterSelected();
    manager->randomizeList();
}

void TestPaintedLists::renderTheLists()
{
    // Each list with a current, a selected and a hovered row, on the page's
    // backdrop; PLUMO_RENDER_DIR=<folder> keeps the pictures.
    QFETCH(QString, list);
    // Starts with no rows; they are added while the view already shows the model.
    auto shown = makeShown(list, 0);
    const QStringList names{QStringLiteral("夜店舞曲 DJ Mix 2026"),
                            QStringLiteral("默认列表"),
                            QStringLiteral("慢摇串烧 - 超长的名字一直写到列表的边上也不停"),
                            QStringLiteral("最近播放"),
                            QStringLiteral("Electro House"),
                            QStringLiteral("车载音乐")};
    PaintedListModel* model = shown->model;
    if (auto* songs = qobject_cast<PlayListModel*>(model)) {
        for (int i = 0; i < names.size(); ++i) {
            PlayListItem* row = songRow(i);
            row->insert(PlayListItem::Name, names.at(i));
            row->insert(PlayListItem::MusicType, i % 2 ? QStringLiteral("1") : QStringLiteral("0"));
            row->insert(PlayListItem::Format, i == 2 ? QStringLiteral("320k") : QStringLiteral("64k"));
            songs->add(row);
        }
        songs->setCurrent(1);
    } else if (auto* folders = qobject_cast<FoldersModel*>(model)) {
        for (int i = 0; i < names.size(); ++i) {
            auto* entry = new FolderItem;
            entry->insert(FolderItem::Id, QString::number(i + 1));
            entry->insert(FolderItem::Name, names.at(i));
            folders->add(entry);
        }
        folders->setCurrent(1);
        // Narrows the local lists to 83 pixels, so the pictures also show long names in little
        // room.
        shown->view->resize(83, shown->view->height());
    } else if (auto* stations = qobject_cast<RadioModel*>(model)) {
        QList<RadioItem*> items;
        // Four stations and the closing add item make five rows, exactly one window.
        for (int i = 0; i < 4; ++i) {
            auto* station = new RadioItem;
            station->insert(RadioItem::Id, QString::number(100 + i));
            station->insert(RadioItem::Name, names.at(i));
            station->insert(RadioItem::LikeCount, QString::number(25 * (i + 1)));
            items << station;
        }
        items << RadioItem::makeAddStationItem();
        stations->add(items);
        stations->setCurrent(1);
    } else if (auto* queue = qobject_cast<DownloadModel*>(model)) {
        // One row for each status, so a single picture holds all four.
        const QStringList statuses{"downing", "waiting", "stop", "error"};
        for (int i = 0; i < 4; ++i) {
            PlayListItem* row = songRow(i);
            row->insert(PlayListItem::Name, names.at(i));
            row->insert(PlayListItem::Status, statuses.at(i));
            row->insert(PlayListItem::FileSize, QStringLiteral("8.4"));
            row->insert(PlayListItem::Format, i == 0 ? QStringLiteral("320k") : QStringLiteral("64k"));
            row->insert(PlayListItem::TotalBytes, QStringLiteral("8800000"));
            // 0, 2200000, 4400000 and 6600000 of 8800000 bytes: the rows stand at 0, 25, 50 and 75
            // per cent.
            row->insert(PlayListItem::ReceivedBytes, QString::number(2200000 * i));
            row->insert(PlayListItem::Speed, i == 0 ? QStringLiteral("128.0KB/S") : QString());
            queue->add(row);
        }
    }
    // Row 1 is current in the lists that have a current row, row 2 is selected and row 3 hovered,
    // so no row mixes two of these states.
    model->setSelected(2, true);
    moveTo(shown->view, shown->rowPoint(3), Qt::NoButton);
    QCOMPARE(shown->hovered().size(), 1);

    // The list draws no background of its own: the page's shows through.
    QPixmap desk(shown->view->size());
    desk.fill(QColor(38, 52, 66));
    // DrawChildren without DrawWindowBackground leaves the filled backdrop in place, so the rows
    // are painted over the page's colour.
    shown->view->render(&desk, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(!desk.isNull());
    const QString out = qEnvironmentVariable("PLUMO_RENDER_DIR");
    if (!out.isEmpty())
        QVERIFY(desk.save(
            QDir(out).filePath(QStringLiteral("list_%1.png").arg(QString(list).replace(' ', '_')))));
}

namespace
{

// The row slots of `view` (`pitch` pixels each) where the current row's colour
// ("#ffb400") is drawn, rendered over the page's backdrop; the picture is kept
// as `name` in PLUMO_RENDER_DIR when that is set.
QList<int> slotsDrawnCurrent(QWidget* view, int pitch, const QString& name)
{
    // The picture is exactly the size of the view, so a pixel's height in it is also its height in
    // the list.
    QPixmap desk(view->size());
    desk.fill(QColor(38, 52, 66));
    view->render(&desk, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString out = qEnvironmentVariable("PLUMO_RENDER_DIR");
    if (!out.isEmpty())
        desk.save(QDir(out).filePath(name + QStringLiteral(".png")));
    const QImage image = desk.toImage();
    QList<int> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The colour is red 255, green 180, blue 0. The ranges around it also accept pixels
            // slightly blended at the edges of letters.
            if (c.red() >= 240 && c.green() >= 160 && c.green() <= 195 && c.blue() <= 40) {
                // The slot is counted from the top of the view: at pitch 26, y = 60 falls into
                // slot 2. It equals the model row only while the list is not scrolled.
                if (!found.contains(y / pitch))
                    found << y / pitch;
                // One matching pixel settles this line of the picture, so the rest of it need not
                // be searched.
                break;
            }
        }
    }
    return found;
}

} // namespace

void TestPaintedLists::aRowIsMarkedCurrentOnlyWhereItIs_data()
{
    // Each list shows five rows "0" .. "4" of a model of its own manager.
    // `marked`: the row drawn as the current one (-1: none). A song list marks
    // the row of the song that plays (or that "播放" plays) only on the list
    // that plays; the local lists mark the entry on show, the stations the
    // station chosen, the download queue nothing.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("marked");
    QTest::newRow("songs: the list that plays") << "songs"
                                                << "plays" << 2;
    QTest::newRow("songs: a cloud list read for show while another plays") << "songs"
                                                                           << "cloud" << -1;
    QTest::newRow("songs: the list on show after another list began to play") << "songs"
                                                                              << "radio" << -1;
    QTest::newRow("songs: the row that plays taken out") << "songs"
                                                         << "taken out" << -1;
    QTest::newRow("songs: the row that plays taken out among a selection") << "songs"
                                                                           << "selection out" << -1;
    // With "2" removed, "3" has moved up to row 2, so the mark is at the old row number but on
    // another song.
    QTest::newRow("songs: the next song after the one taken out") << "songs"
                                                                  << "next" << 2;
    QTest::newRow("local lists: the entry on show") << "local lists"
                                                    << "plays" << 2;
    QTest::newRow("local lists: the entry on show taken out, its neighbour shows") << "local lists"
                                                                                   << "taken out" << 1;
    QTest::newRow("stations: none chosen yet") << "stations"
                                               << "filled" << -1;
    QTest::newRow("stations: the station chosen") << "stations"
                                                  << "plays" << 2;
    QTest::newRow("downloads: nothing is current") << "downloads"
                                                   << "plays" << -1;
}

// Each branch brings a manager's model into the state named by `how`, and only then gives it to a
// view. The mark is then checked twice: as the row the model reports and as the colour in the
// rendered picture.
void TestPaintedLists::aRowIsMarkedCurrentOnlyWhereItIs()
{
    QFETCH(QString, list);
    QFETCH(QString, how);
    QFETCH(int, marked);
    Behind behind;
    behind.resize(300, 300);
    std::unique_ptr<PaintedListManager> manager;
    PaintedListModel* model = nullptr;
    PaintedListView* view = nullptr;
    int pitch = 26;
    if (list == QLatin1String("songs")) {
        auto* m = new PlayListManager(nullptr);
        manager.reset(m);
        PlayListModel* songs = m->selectedPlayList();
        // In a new manager the selected list is also the one that plays; the cases below pull the
        // two apart.
        QCOMPARE(m->currentPlayList(), songs);
        QList<PlayListItem*> rows;
        for (int i = 0; i < 5; ++i)
            rows << songRow(i);
        songs->add(rows);
        songs->setCurrent(2);
        if (how == QLatin1String("cloud")) {
            // The songs of a cloud folder, read for show while the list
            // above plays.
            QList<Entity_Music*> cloud;
            for (int i = 0; i < 5; ++i) {
                auto* song = new Entity_Music;
                song->name = QString::number(i);
                song->playtime = QStringLiteral("03:00");
                cloud << song;
            }
            m->readPlayLists(&cloud);
            // The songs are freed as soon as the call returns, before the list made from them is
            // shown.
            qDeleteAll(cloud);
            QVERIFY(m->selectedPlayList() != songs);
            QCOMPARE(m->currentPlayList(), songs);
            // From here on the view is given the cloud list, while the mark belongs to the list
            // that still plays.
            songs = m->selectedPlayList();
        } else if (how == QLatin1String("radio")) {
            // Here `songs` stays the list on show. It still has its row 2 set as current, but
            // another list plays now, so that row must not be marked.
            m->readCurrentPlayLists(QList<PlayListItem*>{songRow(7)}, QStringLiteral("radio"));
            QVERIFY(m->currentPlayList() != songs);
        } else if (how == QLatin1String("selection out")) {
            // The row that plays, 2, is in the middle of the selection, so it goes together with
            // its neighbours.
            for (int row : {1, 2, 3})
                songs->setSelected(row, true);
            songs->removeSelected();
            QCOMPARE(songs->count(), 2);
        } else if (how != QLatin1String("plays")) {
            // Serves both "taken out" and "next"; the second then goes one song further.
            songs->removeAt(2);
            QCOMPARE(songs->count(), 4);
            if (how == QLatin1String("next")) {
                // The song that followed the one taken out plays next.
                QVERIFY(songs->next());
                QCOMPARE(songs->currentItem()->value(PlayListItem::Name), QStringLiteral("3"));
            }
        }
        auto* songView = new ListWidget(&behind);
        songView->setModel(songs);
        model = songs;
        view = songView;
    } else if (list == QLatin1String("local lists")) {
        auto* m = new FolderManager(nullptr);
        manager.reset(m);
        FoldersModel* folders = m->selectedPlayList();
        // Empties the model first, so that the row numbers match the names given below.
        folders->clear();
        QList<FolderItem*> entries;
        for (int i = 0; i < 5; ++i) {
            auto* entry = new FolderItem;
            entry->insert(FolderItem::Id, QString::number(100 + i));
            entry->insert(FolderItem::Name, QString::number(i));
            entries << entry;
        }
        folders->add(entries);
        folders->setCurrent(2);
        if (how == QLatin1String("taken out"))
            folders->removeAt(2);
        auto* folderView = new FolderListView(&behind);
        folderView->setModel(folders);
        model = folders;
        view = folderView;
    } else if (list == QLatin1String("stations")) {
        auto* m = new RadioManager(nullptr);
        manager.reset(m);
        RadioModel* stations = m->selectedPlayList();
        QList<RadioItem*> items;
        for (int i = 0; i < 5; ++i) {
            auto* station = new RadioItem;
            station->insert(RadioItem::Id, QString::number(100 + i));
            station->insert(RadioItem::Name, QString::number(i));
            station->insert(RadioItem::LikeCount, QStringLiteral("1"));
            items << station;
        }
        stations->add(items);
        // The "filled" case skips this and leaves the stations with none chosen.
        if (how == QLatin1String("plays"))
            stations->setCurrent(2);
        auto* stationView = new RadioListWidget(&behind);
        stationView->setModel(stations);
        model = stations;
        view = stationView;
        pitch = RadioListWidget::kRowPitch;
    } else {
        auto* m = new DownloadManager(nullptr);
        manager.reset(m);
        DownloadModel* queue = m->selectedPlayList();
        QList<PlayListItem*> rows;
        for (int i = 0; i < 5; ++i)
            rows << songRow(i);
        queue->add(rows);
        auto* queueView = new DownloadListWidget(&behind);
        queueView->setModel(queue);
        model = queue;
        view = queueView;
        pitch = DownloadListWidget::kRowPitch;
    }
    // Seven slots for at most five rows: nothing is scrolled, so slots and model rows have the
    // same numbers.
    view->setGeometry(0, 0, 300, pitch * 7);
    behind.show();
    QCOMPARE(model->markedRow(), marked);
    const QString picture = QStringLiteral("marked_%1_%2").arg(list, how).replace(' ', '_');
    const QList<int> drawn = slotsDrawnCurrent(view, pitch, picture);
    // The stations' pictures hold the colour too: there the row the view
    // asks for is what counts (the chosen station is drawn expanded).
    if (list != QLatin1String("stations"))
        QCOMPARE(drawn, marked < 0 ? QList<int>() : QList<int>{marked});
    // The view goes first, while its model still exists. Left to the end of the function, the
    // manager would be destroyed before `behind` and the view in it, as locals go in reverse
    // order.
    delete view;
}

QTEST_MAIN(TestPaintedLists)
#include "test_paintedlists.moc"
