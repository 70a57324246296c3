// The parts of the music page: the scroll slider, the painted song list (rows,
// position, wheel, selection, row buttons per tab, the paging row, the model
// it lets go, the context menus per list kind), the song card, the list name
// dialog, the cloud folder picker against the stand-in site, the title bar's
// menus and the play-list tab strip.

#include "add_collect_dialog.h"
#include "addfolderdialog.h"
#include "cloudcollection.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "imageview.h"
#include "listwidget.h"
#include "musictestsupport.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistselector.h"
#include "playlistslider.h"
#include "playlisttitlebar.h"
#include "popup_musicdetail_widget.h"
#include "pushbutton.h"
#include "siteconfig.h"
#include "sitesong.h"
#include "standinsite.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace musictest;

namespace
{

// Flattens the direct entries of a menu into strings, so one QCOMPARE checks their order, kind and
// state together. A separator becomes "-", an entry with a sub-menu gets ">" appended, and a
// disabled plain entry gets "(off)". The sub-menu test comes before the enabled test, so a
// disabled sub-menu would still read as "name>".
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << action->text() + QStringLiteral(">");
        else
            texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral("(off)"));
    }
    return texts;
}

// Finds a sub-menu by the bare text of its entry, without the ">" that actionTexts() appends. It
// looks at direct entries, not deeper ones, and returns null when none matches.
QMenu* subMenu(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == text)
            return action->menu();
    }
    return nullptr;
}

// Returns the first direct entry with this text, or null. Callers trigger the result at once, so
// they ask for texts that a preceding actionTexts() comparison has already found.
QAction* actionOf(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A model of n online songs (ids 100 ..), the last one a "320k" song.
PlayListModel* songs(int n, QObject* parent)
{
    // The parent passed in, usually the view under test, owns the model and deletes it with
    // itself.
    auto* model = new PlayListModel(QStringLiteral("value"), parent);
    QList<PlayListItem*> rows;
    // For n = 3 the rows get ids 100, 101 and 102, titles "Song 0" to "Song 2", and row 2 alone
    // carries "320k".
    for (int i = 0; i < n; ++i)
        rows << onlineRow(100 + i, QStringLiteral("Song %1").arg(i),
                          i == n - 1 ? QStringLiteral("320k") : QString());
    model->add(rows);
    return model;
}

// The cloud folders live in a singleton and would outlast the test that set them, so cleanup()
// drops them here.
void dropCloudFolders()
{
    CloudCollection::instance()->forgetMember();
}

// Sends a mouse move with no button held straight to the widget. sendEvent() runs the handler
// before it returns, so a test can check the result on the next line without turning the event
// loop.
void hover(QWidget* view, int x, int y)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

} // namespace

// Tests the widgets of the music page mostly from outside, with synthetic mouse, wheel and help
// events, and compares signals, shown texts and model state. The widgets read globals such as
// currentLeftTab, and the managers and the local site are built once and shared, so the tests
// depend on init() and cleanup() to start from the same state. QtTest runs the private slots in
// declaration order, and a slot with a _data twin runs once per row of that table.
class TestWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sliderPressSequence();
    void sliderEmptyRangeReportsZeroOnce();
    void sliderNeverRepeatsAValue();
    void sliderDragStopsInsideTheTrack();
    void sliderWithoutTrack();

    void listRowsAndPosition();
    void listWheel_data();
    void listWheel();
    void listSelection();
    void listRowButtons_data();
    void listRowButtons();
    void listPagingRow();
    void listLetsGoOfThePreviousModel();
    void listNumbersAndElision();
    void listOpensTheCardOnTheTitle();
    void listContextMenus_data();
    void listContextMenus();
    void listContextMenuNeedsASelection();

    void cardPlacement_data();
    void cardPlacement();
    void cardFillsAndReportsTheUploader();
    void cardOpensOnlyASiteSongsUploader_data();
    void cardOpensOnlyASiteSongsUploader();
    void cardTakesTheSongBeforeAnyOtherEvent();

    void nameDialogRefusals_data();
    void nameDialogRefusals();
    void nameDialogEmitsTheMode();
    void nameDialogBand_data();
    void nameDialogBand();

    void pickerListsTheFolders();
    void pickerAddsTheSongOnTheSite();

    void titleBarMenus_data();
    void titleBarMenus();
    void titleBarRefusesTheDefaultAndRecentLists();
    void titleBarRecentRanges();
    void titleBarElidesLongNames_data();
    void titleBarElidesLongNames();

    void selectorTabs();

private:
    StandInSite* m_site = nullptr;
    PlayListManager* m_manager = nullptr;
    FolderManager* m_folders = nullptr;
};

// The store and globals are opened before the managers are built, and the site has to be listening
// before its host and port are handed on. A failed QVERIFY here makes QtTest skip the tests, so
// none of them runs against a half-built setup.
void TestWidgets::initTestCase()
{
    QVERIFY(openStoreAndGlobals());
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    pointAllSiteHostsAt(m_site->host(), m_site->port());
    m_manager = new PlayListManager(nullptr);
    m_folders = new FolderManager(nullptr);
}

// Runs before each test function and again before each data row. It returns to tab 0, local list 1
// and an empty user name, so a row that switched to the cloud tab does not influence the next one.
void TestWidgets::init()
{
    currentLeftTab = 0;
    currentLocalListId = 1;
    signIn(QString());
}

// Runs after each test and data row, also when a check failed. Folders left over would appear in
// the next menus, and requests left over would satisfy a later waitForRequests() too early.
void TestWidgets::cleanup()
{
    dropCloudFolders();
    m_site->clearRequests();
}

// The expected values follow from a knob 18 high in a slider of 118, which leaves a track of 100.
// A press beside the knob centres it on the pointer: y 59 gives top 59 - 9 = 50, and 50 of 100 on
// a range of 10 is value 5.
void TestWidgets::sliderPressSequence()
{
    PlayListSlider slider;
    slider.resize(8, 118);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.setPos(0, 10);
    QSignalSpy moved(&slider, &PlayListSlider::sliderMoved);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 59));
    QCOMPARE(moved.last().first().toInt(), 5);
    // repaint() paints at once, unlike update(), so the knob's place is current before the next
    // check or press relies on it.
    slider.repaint();
    QCOMPARE(slider.knobTop(), 50);
    // y 3 would put the knob top at -6, which is held at 0 and reported as value 0.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 3));
    QCOMPARE(moved.last().first().toInt(), 0);
    slider.repaint();
    // y 200 lies below the widget. A press beyond the track end is held at the end, so the slider
    // reports its maximum, 10.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 200));
    QCOMPARE(moved.last().first().toInt(), 10);
    QCOMPARE(moved.count(), 3);
    // on the knob itself: nothing
    slider.repaint();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, slider.knobTop() + 5));
    QCOMPARE(moved.count(), 3);
}

// No setPos() call is made, so the range is empty and both presses can mean nothing but 0. The
// first 0 is still reported, which shows that the slider does not start out as if 0 had been sent;
// the second is suppressed as a repeat.
void TestWidgets::sliderEmptyRangeReportsZeroOnce()
{
    PlayListSlider slider;
    slider.resize(8, 118);
    slider.show();
    QSignalSpy moved(&slider, &PlayListSlider::sliderMoved);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 80));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toInt(), 0);
}

// Repeats are judged against the value last reported, not against the position on show. After 5 is
// reported, setPos(8, 10) moves the knob to top 80 without a signal, and a press at y 59 gives 5
// again and stays silent.
void TestWidgets::sliderNeverRepeatsAValue()
{
    PlayListSlider slider;
    slider.resize(8, 118);
    slider.show();
    slider.setPos(0, 10);
    QSignalSpy moved(&slider, &PlayListSlider::sliderMoved);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 59));
    QCOMPARE(moved.count(), 1);
    slider.setPos(8, 10); // the list was scrolled by other means
    slider.repaint();
    // the spot of 5 again, away from the knob that now shows 8
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 59));
    QCOMPARE(moved.count(), 1);
}

// During a drag the knob keeps its distance from the pointer: pressed at y 5 with the knob at 0, a
// move to y 95 puts the top at 90, value 9. A move past the track is ignored, not held at the end
// as a press is; otherwise the second move would report 10.
void TestWidgets::sliderDragStopsInsideTheTrack()
{
    PlayListSlider slider;
    slider.resize(8, 118);
    slider.show();
    slider.setPos(0, 10);
    slider.repaint();
    QSignalSpy moved(&slider, &PlayListSlider::sliderMoved);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 5)); // on the knob
    // The held button goes in the fourth argument, the button state. The third is the button that
    // caused the event, which for a move is none.
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 95), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move); // knob top 90: value 9
    QMouseEvent past(QEvent::MouseMove, QPointF(4, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &past);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 300));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.last().first().toInt(), 9);
}

// A height of 18 equals the knob, so the track length is 0. Pressing, painting and valueAt() each
// have to cope with that, and valueAt() answers 0.
void TestWidgets::sliderWithoutTrack()
{
    PlayListSlider slider;
    slider.resize(8, 18);
    slider.show();
    slider.setPos(3, 10);
    QSignalSpy moved(&slider, &PlayListSlider::sliderMoved);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(4, 30));
    slider.repaint(); // no division by a zero track
    QCOMPARE(slider.valueAt(0), 0);
}

// Rows are 26 high, so this view shows five. positionChanged carries the first visible row and the
// largest first row possible: five songs give (0, 0), and a sixth gives 6 - 5 = 1 as the maximum.
void TestWidgets::listRowsAndPosition()
{
    ListWidget view;
    view.resize(300, 26 * 5);
    view.show();
    QSignalSpy position(&view, &ListWidget::positionChanged);
    PlayListModel* model = songs(5, &view);
    view.setModel(model);
    QCOMPARE(position.last(), QVariantList({0, 0}));
    model->add(onlineRow(200, QStringLiteral("sixth")));
    QCOMPARE(position.last(), QVariantList({0, 1}));
    // The pixel on the boundary belongs to the row above: y 26 is still row 0 and y 27 starts row
    // 1.
    QCOMPARE(view.rowAt(26), 0);
    QCOMPARE(view.rowAt(27), 1);
    view.scroll(1);
    QCOMPARE(position.last(), QVariantList({1, 1}));
    // With the sixth song gone the maximum falls back to 0, so the view, scrolled to row 1, has to
    // return to row 0 instead of leaving a blank line at the bottom.
    model->removeAt(5); // the last page stays full
    QCOMPARE(view.firstRow(), 0);
    model->clear();
    QCOMPARE(position.last(), QVariantList({0, 0}));
}

// delta is the vertical wheel angle in Qt's units, where 120 is one notch and negative values
// scroll down; first is the top row expected afterwards.
void TestWidgets::listWheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("first");
    QTest::newRow("one notch down: 3 rows") << -120 << 3;
    QTest::newRow("a small delta: none") << -30 << 0;
    QTest::newRow("up at the top: none") << 120 << 0;
}

void TestWidgets::listWheel()
{
    QFETCH(int, delta);
    QFETCH(int, first);
    ListWidget view;
    view.resize(300, 26 * 5);
    view.show();
    // Twenty songs in a view of five rows leave 15 rows to scroll, so the 3 expected for one notch
    // is the step size and not the end of the list.
    view.setModel(songs(20, &view));
    // The pixel delta is left empty and the amount goes into the angle delta, as an ordinary
    // notched mouse reports it.
    QWheelEvent e(QPointF(10, 10), QPointF(view.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &e);
    QCOMPARE(view.firstRow(), first);
}

// Covers how clicks change the selection, one building on the other, so the order of the steps
// matters. The clicks use x 50, on the title and clear of the row buttons, which start near x 200.
// A click on row r uses y = r * 26 + 10, so row 5 is hit at y 140.
void TestWidgets::listSelection()
{
    ListWidget view;
    view.resize(300, 26 * 8);
    view.show();
    PlayListModel* model = songs(8, &view);
    view.setModel(model);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5 * 26 + 10));
    QCOMPARE(model->selectedRows(), QList<int>{5});
    // Shift selects from the row clicked before, 5, to the new one, 2. The range works upwards
    // too, and the rows come back in ascending order.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 2 * 26 + 10));
    QCOMPARE(model->selectedRows(), QList<int>({2, 3, 4, 5}));
    // a plain click on one of several selected rows keeps them all
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 3 * 26 + 10));
    QCOMPARE(model->selectedRows(), QList<int>({2, 3, 4, 5}));
    // a right click on an unselected row adds it
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(50, 7 * 26 + 10));
    QCOMPARE(model->selectedRows(), QList<int>({2, 3, 4, 5, 7}));
    // Row 0 is not part of the selection, so a plain click on it replaces the five selected rows
    // with this one.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 0 * 26 + 10));
    QCOMPARE(model->selectedRows(), QList<int>{0});
}

// The positions probe the edges of three bands, each 20 wide, in a view 300 wide: 219 still hits
// the first and 220 the second, 240 and 259 both hit the third, and 199 lies just before the
// first. The tab changes what the first and third bands mean, and a local song has signals of its
// own. An empty signal means that nothing may be emitted.
void TestWidgets::listRowButtons_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("signal");
    QTest::newRow("local tab, online, first band") << 0 << true << 205 << "collect";
    QTest::newRow("cloud tab, online, first band") << 1 << true << 219 << "move";
    QTest::newRow("online, second band") << 0 << true << 220 << "download";
    QTest::newRow("local tab, third band") << 0 << true << 259 << "delete";
    QTest::newRow("cloud tab, third band") << 1 << true << 240 << "deletecollect";
    QTest::newRow("local song, first band: no picture, still the PC signal") << 0 << false << 205 << "pc";
    QTest::newRow("local song, second band") << 0 << false << 230 << "folder";
    QTest::newRow("outside the bands") << 0 << true << 199 << "";
}

// Hovers and clicks one spot of row 0 and records each button signal with its row number.
// Comparing the whole list also catches a second signal or a wrong row, not just an absent one.
void TestWidgets::listRowButtons()
{
    QFETCH(int, tab);
    QFETCH(bool, online);
    QFETCH(int, x);
    QFETCH(QString, signal);
    currentLeftTab = tab;
    ListWidget view;
    view.resize(300, 26 * 4);
    view.show();
    auto* model = new PlayListModel(QStringLiteral("value"), &view);
    // Row 0 is the one under test. The second song gives the view another row, so the "0" in the
    // expected text means something.
    model->add(online ? onlineRow(7, QStringLiteral("a")) : localRow(QStringLiteral("a")));
    model->add(onlineRow(8, QStringLiteral("b")));
    view.setModel(model);
    QStringList seen;
    connect(&view, &ListWidget::signal_Collect_Clicked,
            [&](int row, int, int) { seen << QStringLiteral("collect%1").arg(row); });
    connect(&view, &ListWidget::signal_Move_Clicked,
            [&](int row, int, int) { seen << QStringLiteral("move%1").arg(row); });
    connect(&view, &ListWidget::signal_Download_Clicked,
            [&](int row) { seen << QStringLiteral("download%1").arg(row); });
    connect(&view, &ListWidget::signal_Delete_Clicked,
            [&](int row) { seen << QStringLiteral("delete%1").arg(row); });
    connect(&view, &ListWidget::signal_DeleteCollect_Clicked,
            [&](int row) { seen << QStringLiteral("deletecollect%1").arg(row); });
    connect(&view, &ListWidget::signal_PC_Clicked, [&](int row) { seen << QStringLiteral("pc%1").arg(row); });
    connect(&view, &ListWidget::signal_Folder_Clicked,
            [&](int row) { seen << QStringLiteral("folder%1").arg(row); });
    hover(&view, x, 10); // marks the row hovered
    // The first move only made row 0 the hovered one; this second move inside the same row is the
    // one that looks for a button under the pointer.
    hover(&view, x, 11);
    // The first band of a local song has no frame to show, yet a click there still emits the PC
    // signal, so the frame cannot be used to tell whether a spot reacts.
    QCOMPARE(view.isHoverFrameShown(), !signal.isEmpty() && signal != QLatin1String("pc"));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 11));
    QCOMPARE(seen, signal.isEmpty() ? QStringList() : QStringList{signal + QStringLiteral("0")});
    // The click also takes the hover frame away, until the mouse moves again.
    QVERIFY(!view.isHoverFrameShown());
}

// The last row of a partly loaded cloud list is no song but an entry to load more. It must offer
// no row buttons, get no number and never become the current song, yet a double click on it has to
// be reported like one on a song.
void TestWidgets::listPagingRow()
{
    currentLeftTab = 1;
    ListWidget view;
    view.resize(300, 26 * 4);
    view.show();
    auto* model = new PlayListModel(QStringLiteral("value"), &view);
    model->add(onlineRow(7, QStringLiteral("a")));
    auto* more = new PlayListItem;
    // The text says that there are 57 songs in all and that a double click shows more.
    more->insert(0, QStringLiteral("共57首 双击查看更多..."));
    more->insert(3, QStringLiteral("-1"));
    more->insert(4, QStringLiteral("-99"));
    more->insert(18, QStringLiteral("0"));
    model->add(more);
    view.setModel(model);
    QSignalSpy chosen(&view, &ListWidget::selectionChanged);
    QSignalSpy deleted(&view, &ListWidget::signal_DeleteCollect_Clicked);
    // On the cloud tab x 245 is in the third band, where a song would offer deletecollect. Here
    // neither the frame nor the signal may appear.
    hover(&view, 245, 26 + 10);
    hover(&view, 245, 26 + 11);
    QVERIFY(!view.isHoverFrameShown());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(245, 26 + 11));
    QCOMPARE(deleted.count(), 0);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 26 + 11));
    QCOMPARE(chosen.count(), 1);
    // selectionChanged reports -1 for this row, the same value as its field 3, where a song
    // reports its id; the double click on row 0 below gives 7.
    QCOMPARE(chosen.first().first().toInt(), -1);
    QCOMPARE(model->currentIndex(), 0); // the paging row never becomes current
    QVERIFY(!view.shownTitles().at(1).startsWith(QLatin1String("2.")));
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 11));
    QCOMPARE(chosen.last().first().toInt(), 7);
}

// setModel() has to cut the connections to the model shown before, even when the caller does not
// name it. The first model stays alive as a child of the view, so a connection left in place would
// let its changes disturb the list on show.
void TestWidgets::listLetsGoOfThePreviousModel()
{
    ListWidget view;
    view.resize(300, 26 * 4);
    view.show();
    PlayListModel* first = songs(2, &view);
    PlayListModel* second = songs(3, &view);
    view.setModel(first);
    view.setModel(second); // no previous model given
    // The spies are created after both setModel() calls, so the signals of the switch itself are
    // not counted.
    QSignalSpy count(&view, &ListWidget::signal_ListCountChange);
    QSignalSpy position(&view, &ListWidget::positionChanged);
    first->add(onlineRow(300, QStringLiteral("late")));
    QCOMPARE(count.count(), 0);
    QCOMPARE(position.count(), 0);
    second->add(onlineRow(301, QStringLiteral("shown")));
    QCOMPARE(count.count(), 1);
}

// Titles are numbered from 1, and one too wide for the view is cut at its end with the single
// character U+2026, not with three dots.
void TestWidgets::listNumbersAndElision()
{
    ListWidget view;
    view.resize(200, 26 * 4);
    view.show();
    auto* model = new PlayListModel(QStringLiteral("value"), &view);
    model->add(onlineRow(1, QStringLiteral("a")));
    model->add(onlineRow(2, QString(80, QLatin1Char('x'))));
    view.setModel(model);
    QCOMPARE(view.shownTitles().first(), QStringLiteral("1. a"));
    QVERIFY(view.shownTitles().at(1).startsWith(QLatin1String("2. xx")));
    QVERIFY(view.shownTitles().at(1).endsWith(QChar(0x2026)));
}

// Follows the detail card from the help event that opens it to the mouse move that closes it. The
// song is set at once, but the card appears later, so the address is compared directly while
// visibility is waited for.
void TestWidgets::listOpensTheCardOnTheTitle()
{
    ListWidget view;
    view.resize(300, 26 * 4);
    view.show();
    auto* model = new PlayListModel(QStringLiteral("value"), &view);
    model->add(onlineRow(1, QStringLiteral("a")));
    model->add(onlineRow(2, QStringLiteral("b")));
    view.setModel(model);
    // Sends the tooltip event by hand, so the test does not have to rest the pointer and wait for
    // Qt's tooltip delay.
    auto tip = [&view](int x, int y) {
        QHelpEvent e(QEvent::ToolTip, QPoint(x, y), view.mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(&view, &e);
    };
    tip(250, 10); // over the buttons: no card
    QVERIFY(view.detailCard()->songUrl().isEmpty());
    tip(100, 10);
    QCOMPARE(view.detailCard()->songUrl(), model->item(0)->url());
    QTRY_VERIFY(view.detailCard()->isVisible());
    hover(&view, 120, 12); // the same song: the card stays
    QVERIFY(view.detailCard()->isVisible());
    hover(&view, 120, 26 + 12); // marks the next row
    hover(&view, 121, 26 + 12); // and moves over it: the card goes
    QVERIFY(!view.detailCard()->isVisible());
    QVERIFY(view.detailCard()->songUrl().isEmpty());
}

// folderOnShow decides which folder commands are enabled on the cloud tab: -1 (newest songs)
// disables rename, delete and clear, 0 leaves clear enabled, and a real folder such as 12 allows
// all three. withFolders tells whether the cloud folder list is loaded; without it the sub-menu
// ends after the entry for a new list and the separator.
void TestWidgets::listContextMenus_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("folderOnShow");
    QTest::addColumn<bool>("withFolders");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("subEntries"); // of the first sub-menu
    const QStringList local{"添加到播放列表>", "刪除歌曲", "清空列表"};
    QTest::newRow("local lists") << 0 << 0 << true << local
                                 << QStringList({"创建新列表", "-", "默认列表", "Mine"});
    QTest::newRow("downloads") << 3 << 0 << false
                               << QStringList({"打开文件夹", "-", "添加到播放列表>", "删除记录",
                                               "彻底删除文件", "重新下载高音质"})
                               << QStringList({"创建新列表", "-", "默认列表", "Mine"});
    QTest::newRow("cloud, newest songs")
        << 1 << -1 << true
        << QStringList({"转移到>", "刪除歌曲", "下载歌曲", "-", "新建歌单", "重命名歌单(off)",
                        "删除歌单(off)", "清空歌单(off)", "-", "我的歌单>"})
        << QStringList({"创建新列表", "-", "默认歌单", "House"});
    QTest::newRow("cloud, folder 0") << 1 << 0 << true
                                     << QStringList({"转移到>", "刪除歌曲", "下载歌曲", "-", "新建歌单",
                                                     "重命名歌单(off)", "删除歌单(off)", "清空歌单", "-",
                                                     "我的歌单>"})
                                     << QStringList({"创建新列表", "-", "默认歌单", "House"});
    QTest::newRow("cloud, a real folder, no folder list")
        << 1 << 12 << false
        << QStringList({"转移到>", "刪除歌曲", "下载歌曲", "-", "新建歌单", "重命名歌单", "删除歌单",
                        "清空歌单", "-", "我的歌单>"})
        << QStringList({"创建新列表", "-"});
}

// Builds the context menu for one kind of list, compares it and its first sub-menu with the table,
// then triggers the last target to see which id is sent.
void TestWidgets::listContextMenus()
{
    QFETCH(int, tab);
    QFETCH(int, folderOnShow);
    QFETCH(bool, withFolders);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, subEntries);
    // Creates a real local list in the store, because its id is not known beforehand and has to be
    // carried into the model and the final check.
    const int mine = makeFolder(QStringLiteral("Mine"));
    m_folders->selectedPlayList()->clear();
    {
        QList<FolderItem*> items;
        // The list with id -1, recently played, is put in on purpose: it is absent from the
        // expected sub-menus because songs cannot be added to it from there.
        const QList<QPair<QString, QString>> rows{
            {"1", "默认列表"}, {QString::number(mine), "Mine"}, {"-1", "最近播放"}};
        for (const auto& r : rows) {
            auto* item = new FolderItem;
            item->insert(FolderItem::Id, r.first);
            item->insert(FolderItem::Name, r.second);
            items << item;
        }
        m_folders->selectedPlayList()->add(items);
    }
    if (withFolders)
        setCloudFolders({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}});
    currentLeftTab = tab;
    QWidget page;
    // The view is a child of page and is deleted with it at the end of the test, together with its
    // model and menu.
    auto* view = new ListWidget(&page);
    view->cloudFolderId = folderOnShow;
    view->resize(300, 100);
    PlayListModel* model = songs(3, view);
    view->setModel(model);
    // Without a selected row buildContextMenu() returns null, as listContextMenuNeedsASelection()
    // checks.
    model->setSelected(1, true);
    QMenu* menu = view->buildContextMenu();
    QVERIFY(menu);
    QCOMPARE(actionTexts(menu), entries);
    // The downloads menu starts with an open-folder entry and a separator, so its sub-menu sits at
    // index 2; in the other menus it comes first.
    QMenu* sub = menu->actions().at(tab == 3 ? 2 : 0)->menu();
    QVERIFY(sub);
    QCOMPARE(actionTexts(sub), subEntries);

    QSignalSpy local(view, &ListWidget::signal_Act_AddLocalCollect);
    QSignalSpy cloud(view, &ListWidget::signal_Act_AddInternetCollect);
    // The last entry is House on the cloud tab, which must send folder id 12, or Mine on the other
    // tabs, which must send the id from makeFolder(). With no cloud folders loaded the last entry
    // is the separator, and no signal is checked.
    sub->actions().last()->trigger();
    if (tab == 1 && withFolders)
        QCOMPARE(cloud.first().first().toString(), QStringLiteral("12"));
    if (tab != 1)
        QCOMPARE(local.first().first().toString(), QString::number(mine));
    // Building a second menu must not pile menus up: one direct QMenu child remains and
    // contextMenu() points to it. Treat menu and sub as gone from here on.
    QMenu* again = view->buildContextMenu();
    QCOMPARE(view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(again, view->contextMenu());
    // Removes the list made by makeFolder() and keeps list 1, the default one, so that lists do
    // not add up in the store from row to row.
    QSqlQuery(database->connection).exec(QStringLiteral("DELETE FROM folder WHERE id <> 1"));
}

// With nothing selected there is nothing for the entries to act on, so no menu is built. The same
// holds for an empty model, and callers have to expect null.
void TestWidgets::listContextMenuNeedsASelection()
{
    ListWidget view;
    PlayListModel* model = songs(3, &view);
    view.setModel(model);
    model->clearSelection();
    QVERIFY(!view.buildContextMenu());
    auto* empty = new PlayListModel(QStringLiteral("value"), &view);
    view.setModel(empty);
    QVERIFY(!view.buildContextMenu());
}

// The card goes 15 right of and 10 below the pointer. At x 900 its left edge would be 915 and its
// right edge 915 + 294 = 1209, beyond the screen width of 1024, so it moves left by its own width
// to 621; y stays 210.
void TestWidgets::cardPlacement_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("room on the right") << QPoint(100, 200) << QPoint(115, 210);
    QTest::newRow("near the right edge: to the left") << QPoint(900, 200) << QPoint(915 - 294, 210);
}

void TestWidgets::cardPlacement()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, expected);
    QCOMPARE(Popup_MusicDetail_Widget::placement(point, 294, QRect(0, 0, 1024, 768)), expected);
}

// Takes one card through an online song, a click on its cover, a local song, a dismissal and a
// null song. The expected texts come from onlineRow(42), which builds names such as "uploader42"
// and "home42" from the id.
void TestWidgets::cardFillsAndReportsTheUploader()
{
    Popup_MusicDetail_Widget card;
    QCOMPARE(card.size(), QSize(294, 125));
    PlayListItem* song = onlineRow(42, QStringLiteral("Night Drive"));
    card.showSong(song, QPoint(10, 10));
    // showSong() only schedules the card: it is pending first and visible after a delay, but its
    // contents can be read from the start.
    QVERIFY(card.isPending());
    QTRY_VERIFY(card.isVisible());
    QCOMPARE(card.songUrl(), song->url());
    QCOMPARE(card.titleText(), QStringLiteral("Night Drive"));
    QCOMPARE(card.uploaderText(), QStringLiteral("uploader42"));
    QCOMPARE(card.durationText(), QStringLiteral("04:10"));
    QCOMPARE(card.sizeText(), QStringLiteral("9.5M"));
    QCOMPARE(card.formatText(), QStringLiteral("mp3"));
    QCOMPARE(card.coverPath(), urlPic48 + QStringLiteral("home42.jpg"));
    QSignalSpy author(&card, &Popup_MusicDetail_Widget::signal_ClickAuthor);
    // A click on the cover hides the card and reports the uploader's id first, then the name.
    QTest::mouseClick(card.cover(), Qt::LeftButton);
    QVERIFY(!card.isVisible());
    QCOMPARE(author.first(), QVariantList({QStringLiteral("home42"), QStringLiteral("uploader42")}));

    PlayListItem* local = localRow(QStringLiteral("mine"));
    card.showSong(local, QPoint(10, 10));
    // A local song has no uploader id, so the path is built from an empty name and ends in just
    // ".jpg".
    QCOMPARE(card.coverPath(), urlPic48 + QStringLiteral(".jpg"));
    // Dismissing a card that is still waiting to appear cancels it and clears the song address, so
    // it does not pop up afterwards.
    card.dismiss();
    QVERIFY(!card.isPending());
    QVERIFY(card.songUrl().isEmpty());
    // A null song is accepted and schedules nothing.
    card.showSong(nullptr, QPoint());
    QVERIFY(!card.isPending());
    // The card does not take over the rows it is given; whoever made them deletes them.
    delete song;
    delete local;
}

void TestWidgets::cardOpensOnlyASiteSongsUploader_data()
{
    // The uploader's page is the site's: a click on the picture of a song of
    // the site reports it; for anything else it says why nothing opens.
    QTest::addColumn<QString>("song");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("told");
    const QString notOffered = QString::fromUtf8(SiteSong::kNotASiteSongText);
    QTest::newRow("a site song") << "site" << true << QStringLiteral("(no toast)");
    QTest::newRow("a local file") << "local" << false << notOffered;
    // "no number" makes onlineRow() use id 0: the row looks like one from the site but has no
    // usable song number, so it is turned down like a local file.
    QTest::newRow("a site row without a song number") << "no number" << false << notOffered;
}

void TestWidgets::cardOpensOnlyASiteSongsUploader()
{
    QFETCH(QString, song);
    QFETCH(bool, reported);
    QFETCH(QString, told);
    std::unique_ptr<PlayListItem> row(
        song == QLatin1String("local")
            ? localRow(QStringLiteral("mine"))
            : onlineRow(song == QLatin1String("site") ? 42 : 0, QStringLiteral("x")));
    // Puts a known text in the notifier first. If it is still there after the click, no toast was
    // shown, and a message from an earlier row cannot pass for a new one.
    popupNotifier->showToast(QStringLiteral("(no toast)"));
    Popup_MusicDetail_Widget card;
    QSignalSpy author(&card, &Popup_MusicDetail_Widget::signal_ClickAuthor);
    card.showSong(row.get(), QPoint(10, 10));
    QTRY_VERIFY(card.isVisible());
    QTest::mouseClick(card.cover(), Qt::LeftButton);
    QVERIFY(!card.isVisible());
    QCOMPARE(author.count(), reported ? 1 : 0);
    QCOMPARE(toastText(), told);
}

void TestWidgets::cardTakesTheSongBeforeAnyOtherEvent()
{
    // Work already waiting in the event loop (an answer that replaces the list
    // the row belongs to) must not run inside showSong(): the card would then
    // read a row that is gone.
    Popup_MusicDetail_Widget card;
    PlayListItem* song = onlineRow(43, QStringLiteral("Before"));
    bool ran = false;
    // Queued, so the lambda runs when the event loop next turns and not here. It captures song by
    // reference, which lets it clear the test's pointer after deleting the row.
    QMetaObject::invokeMethod(
        &card,
        [&] {
            ran = true;
            song->insert(PlayListItem::Name, QStringLiteral("After"));
            delete song; // the list was replaced
            song = nullptr;
        },
        Qt::QueuedConnection);
    card.showSong(song, QPoint(10, 10));
    QVERIFY2(!ran, "showSong ran the event loop");
    // The event loop has not turned since showSong(), so these texts were taken during the call
    // itself.
    QCOMPARE(card.titleText(), QStringLiteral("Before"));
    QCOMPARE(card.uploaderText(), QStringLiteral("uploader43"));
    // Waiting for the card turns the event loop, which runs the lambda and deletes the row. The
    // checks that follow prove that the card keeps its own copy of the texts and does not go back
    // to the row.
    QTRY_VERIFY(card.isVisible());
    QVERIFY(ran);
    QCOMPARE(card.titleText(), QStringLiteral("Before"));
    QCOMPARE(card.coverPath(), urlPic48 + QStringLiteral("home43.jpg"));
    card.dismiss();
}

// An empty refusal means that the name is accepted. Blanks are not trimmed, so three spaces pass.
// On the local tab an existing name is refused for a new list but not for a rename; on the cloud
// tab the default folder's name is refused in both modes, while names of local lists do not count.
void TestWidgets::nameDialogRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << "" << 0 << false << "请输入名称。";
    QTest::newRow("blanks are a name") << "   " << 0 << false << "";
    QTest::newRow("an existing local list") << "默认列表" << 0 << false << "输入的名称已经存在，请重新输入。";
    QTest::newRow("rename to an existing list") << "默认列表" << 0 << true << "";
    QTest::newRow("cloud tab: 默认歌单") << "默认歌单" << 1 << false << "请输入名称不能为默认歌单。";
    QTest::newRow("cloud tab rename: 默认歌单") << "默认歌单" << 1 << true << "请输入名称不能为默认歌单。";
    QTest::newRow("cloud tab: a local list's name") << "默认列表" << 1 << false << "";
}

void TestWidgets::nameDialogRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(bool, rename);
    QFETCH(QString, refusal);
    QCOMPARE(AddfolderDialog::refusal(name, tab, rename), refusal);
}

// Checks what bntOKclicked carries: the list id, the name and the mode. A new list sends an empty
// id with "add", a rename sends the id it was given with "update".
void TestWidgets::nameDialogEmitsTheMode()
{
    AddfolderDialog dialog;
    QCOMPARE(dialog.size(), QSize(370, 275));
    QCOMPARE(dialog.title()->text(), QStringLiteral("添加列表"));
    QCOMPARE(dialog.okButton()->objectName(), QStringLiteral("loginGreenButton"));
    QSignalSpy ok(&dialog, &AddfolderDialog::bntOKclicked);
    dialog.show();
    dialog.addFolder(); // empty: refused, stays open
    QCOMPARE(ok.count(), 0);
    QCOMPARE(toastText(), QStringLiteral("请输入名称。"));
    QVERIFY(dialog.isVisible());
    dialog.edit()->setText(QStringLiteral("New"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(ok.first(), QVariantList({QString(), QStringLiteral("New"), QStringLiteral("add")}));
    QVERIFY(!dialog.isVisible());

    AddfolderDialog rename;
    rename.setRenameTarget(QStringLiteral("5"), QStringLiteral("Old"));
    QCOMPARE(rename.edit()->text(), QStringLiteral("Old"));
    QSignalSpy renamed(&rename, &AddfolderDialog::bntOKclicked);
    rename.show();
    // The name was left as it is; a rename to the same name is accepted and still reported.
    rename.addFolder();
    QCOMPARE(renamed.first(),
             QVariantList({QStringLiteral("5"), QStringLiteral("Old"), QStringLiteral("update")}));

    // Both ways of leaving without confirming, the exit button and the close button, hide the
    // dialog and emit nothing.
    AddfolderDialog quiet;
    QSignalSpy none(&quiet, &AddfolderDialog::bntOKclicked);
    quiet.show();
    quiet.edit()->setText(QStringLiteral("x"));
    QTest::mouseClick(quiet.exitButton(), Qt::LeftButton);
    QVERIFY(!quiet.isVisible());
    quiet.show();
    QTest::mouseClick(quiet.closeButton(), Qt::LeftButton);
    QVERIFY(!quiet.isVisible());
    QCOMPARE(none.count(), 0);

    // An id without a name does not start a rename, so the dialog stays in the mode for a new
    // list.
    AddfolderDialog empty;
    empty.setRenameTarget(QStringLiteral("5"), QString());
    QVERIFY(!empty.isRenameMode());
}

// The band picture is derived from the skin setting by its form: a built-in skin gets "_big"
// appended, a user picture loses the "thumbnail_" prefix of its file name, which leads back to the
// full picture, and "-2" is handed back unchanged.
void TestWidgets::nameDialogBand_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("band");
    QTest::newRow("picture skin") << ":/skin/skin_3"
                                  << ":/skin/skin_3_big";
    QTest::newRow("colour skin") << ":/skin/color12"
                                 << ":/skin/color12_big";
    QTest::newRow("user picture") << "/home/u/pics/thumbnail_sea.jpg"
                                  << "/home/u/pics/sea.jpg";
    QTest::newRow("no settings row") << "-2"
                                     << "-2";
}

void TestWidgets::nameDialogBand()
{
    QFETCH(QString, skin);
    QFETCH(QString, band);
    QCOMPARE(AddfolderDialog::bandPicture(skin), band);
}

// The list's height follows the number of folders, 3 * 45 = 135, but an empty list keeps its full
// 350. Each row is a widget of its own whose label carries the folder id as a dynamic property,
// next to the name it shows.
void TestWidgets::pickerListsTheFolders()
{
    Add_Collect_Dialog picker;
    QCOMPARE(picker.size(), QSize(200, 400));
    picker.showFolders(QStringLiteral("5"));
    QCOMPARE(picker.list()->count(), 0);
    QCOMPARE(picker.list()->size(), QSize(180, 350)); // keeps its size without folders
    setCloudFolders({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    picker.showFolders(QStringLiteral("5"));
    QCOMPARE(picker.list()->count(), 3);
    QCOMPARE(picker.list()->height(), 135);
    QWidget* row = picker.list()->itemWidget(picker.list()->item(1));
    QCOMPARE(row->width(), 290);
    auto* label = row->findChild<QLabel*>(QStringLiteral("lblFolderName"));
    QCOMPARE(label->text(), QStringLiteral("b"));
    QCOMPARE(label->property("FolderID").toInt(), 2);
}

// Picks a folder twice, once with the site refusing and once with it accepting, and checks the
// request sent and whether the picker closes. The reply has to be set before each click, because
// the click sends the request.
void TestWidgets::pickerAddsTheSongOnTheSite()
{
    signIn(QStringLiteral("dj+1"));
    setCloudFolders({{4, QStringLiteral("a")}, {9, QStringLiteral("b")}});
    m_site->setReply("/box_add_dj.asp", actionXml("0", QStringLiteral("已满")));
    Add_Collect_Dialog picker;
    picker.showFolders(QStringLiteral("777"));
    picker.show();
    picker.onListFolderItemClicked(picker.list()->item(1));
    QVERIFY(m_site->waitForRequests(1, 5000, "/box_add_dj.asp"));
    // The plus in the member name has to arrive as %2B, since a bare plus in a query is commonly
    // read as a space. Folder 9 belongs to item 1, and 777 is the song given to showFolders().
    QCOMPARE(m_site->requests("/box_add_dj.asp").first().rawQuery,
             QByteArray("HYname=dj%2B1&folderID=9&music_ID=777"));
    // A refusal changes nothing that could be waited for, so the test gives the answer 100 ms to
    // be handled before it checks that the picker is still open.
    QTest::qWait(100);
    QVERIFY(picker.isVisible()); // refused: stays open
    m_site->setReply("/box_add_dj.asp", actionXml("1", QStringLiteral("收藏成功")));
    picker.onListFolderItemClicked(picker.list()->item(0));
    QTRY_VERIFY(!picker.isVisible());
    QCOMPARE(picker.currentFolderId(), QStringLiteral("4"));
}

// listOnShow is the local list id and matters on tab 0, where -3 selects the menu of the recently
// played ranges. folderID matters on the cloud tab: -1 is the newest songs and -2 the default
// folder, which may be cleared but not renamed or deleted. An empty entry list stands for no menu
// at all.
void TestWidgets::titleBarMenus_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("listOnShow");
    QTest::addColumn<int>("folderID");
    QTest::addColumn<bool>("withFolders");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("local list") << 0 << 1 << -1 << false
                                << QStringList({"新建列表", "-", "添加歌曲>", "排序>", "-", "重命名列表",
                                                "清空列表", "删除列表"});
    QTest::newRow("recently played range")
        << 0 << -3 << -1 << false
        << QStringList({"今天播放", "昨天播放", "本周播放", "本月播放", "更长时间播放", "-", "清空最近播放"});
    QTest::newRow("cloud, newest songs, no folder list")
        << 1 << 1 << -1 << false
        << QStringList(
               {"新建歌单", "重命名歌单(off)", "删除歌单(off)", "清空歌单(off)", "-", "最新收藏", "-"});
    QTest::newRow("cloud, the folder 默认歌单")
        << 1 << 1 << -2 << true
        << QStringList({"新建歌单", "重命名歌单(off)", "删除歌单(off)", "清空歌单", "-", "最新收藏", "-",
                        "默认歌单", "House"});
    QTest::newRow("cloud, a folder") << 1 << 1 << 12 << true
                                     << QStringList({"新建歌单", "重命名歌单", "删除歌单", "清空歌单", "-",
                                                     "最新收藏", "-", "默认歌单", "House"});
    QTest::newRow("radio: no menu") << 2 << 1 << -1 << false << QStringList();
}

void TestWidgets::titleBarMenus()
{
    QFETCH(int, tab);
    QFETCH(int, listOnShow);
    QFETCH(int, folderID);
    QFETCH(bool, withFolders);
    QFETCH(QStringList, entries);
    currentLeftTab = tab;
    currentLocalListId = listOnShow;
    if (withFolders)
        setCloudFolders({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}});
    PlayListTitleBar bar;
    // The text a new bar starts with, before showTitle() or one of the list actions has put in a
    // real count.
    QCOMPARE(bar.titleLabel->text(), QStringLiteral("共123首歌曲"));
    bar.folderID = folderID;
    // The caller owns the menu, so it is held in a unique_ptr. It is null on the radio tab, which
    // the next line turns into an empty list.
    std::unique_ptr<QMenu> menu(bar.menuForState());
    QCOMPARE(menu ? actionTexts(menu.get()) : QStringList(), entries);
    if (tab == 0 && listOnShow == 1)
        QCOMPARE(actionTexts(subMenu(menu.get(), QStringLiteral("排序"))),
                 QStringList({"按歌曲名称排序", "按歌曲时间排序", "按歌曲大小排序"}));
    if (withFolders) {
        // The default folder has id 7 in the folder list, but choosing it stores -2; an ordinary
        // folder such as House stores its own id, 12.
        actionOf(menu.get(), QStringLiteral("默认歌单"))->trigger();
        QCOMPARE(bar.folderID, -2);
        QCOMPARE(bar.folderName, QStringLiteral("默认歌单"));
        actionOf(menu.get(), QStringLiteral("House"))->trigger();
        QCOMPARE(bar.folderID, 12);
    }
}

// The default list (id 1) and the recently played list (id -1) can be neither renamed nor deleted.
// Both attempts must end in a toast, with no name dialog created and both rows still in the model.
// The two messages differ, so each check sees a new toast and not the one before.
void TestWidgets::titleBarRefusesTheDefaultAndRecentLists()
{
    FoldersModel* model = m_folders->selectedPlayList();
    model->clear();
    for (const auto& r : QList<QPair<QString, QString>>{{"1", "默认列表"}, {"-1", "最近播放"}}) {
        auto* item = new FolderItem;
        item->insert(FolderItem::Id, r.first);
        item->insert(FolderItem::Name, r.second);
        model->add(item);
    }
    PlayListTitleBar bar;
    for (int row : {0, 1}) {
        model->setCurrent(row);
        bar.action_Rename_Clicked();
        QCOMPARE(toastText(), QStringLiteral("默认列表和最近播放列表不能修改名称."));
        QVERIFY(!bar.nameDialog);
        bar.action_DeleteList_Clicked();
        QCOMPARE(toastText(), QStringLiteral("默认列表和最近播放列表不能删除."));
        QCOMPARE(model->count(), 2);
    }
}

// The recently played ranges are shown as lists with negative ids, -2 for today and -3 for
// yesterday. One song played today therefore counts 1 in the first range and 0 in the second.
void TestWidgets::titleBarRecentRanges()
{
    PlayListItem* played = localRow(QStringLiteral("today"));
    QVERIFY(addRecentPlay(database, played));
    delete played;
    PlayListTitleBar bar;
    bar.act_RecentTodayList();
    QCOMPARE(currentLocalListId, -2);
    QCOMPARE(bar.titleLabel->text(), QStringLiteral("共 1 首歌曲 - 今天播放"));
    bar.act_RecentYesterdayList();
    QCOMPARE(currentLocalListId, -3);
    QCOMPARE(bar.titleLabel->text(), QStringLiteral("共 0 首歌曲 - 昨天播放"));
    // "清空最近播放" with yesterday shown clears every day
    answerNextModal([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
    bar.act_RecentClearList();
    QCOMPARE(countRecentPlays(database, -1), 0);
    // Clearing keeps the range that was on show and only refreshes its count.
    QCOMPARE(currentLocalListId, -3);
    QCOMPARE(bar.titleLabel->text(), QStringLiteral("共 0 首歌曲 - 昨天播放"));
    currentLocalListId = 1;
}

// The long names mix Chinese, Latin and repeated wide letters, because the limit is the width in
// pixels and not the number of characters.
void TestWidgets::titleBarElidesLongNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole");
    QTest::newRow("a short name is shown whole") << QStringLiteral("临时A") << true;
    QTest::newRow("a long Chinese name")
        << QStringLiteral("我最喜欢的夜店舞曲和车载串烧合集第二十三辑") << false;
    QTest::newRow("a long Latin name")
        << QStringLiteral("Progressive House Essentials Volume Twelve") << false;
    QTest::newRow("a long name of wide letters") << QString(40, QChar(0x5BBD)) << false;
}

void TestWidgets::titleBarElidesLongNames()
{
    QFETCH(QString, name);
    QFETCH(bool, whole);
    currentLeftTab = 1;
    PlayListTitleBar bar;
    bar.showTitle(name);
    // Builds the uncut title with the bar's own function and the current song count, so the test
    // does not depend on how many songs the list holds.
    const QString full = PlayListTitleBar::titleText(m_manager->selectedPlayList()->count(), name);
    const QString shown = bar.titleLabel->text();
    const QFontMetrics metrics = bar.titleLabel->fontMetrics();
    // Measured with the label's own font against its contents rectangle, the room really left for
    // text.
    QVERIFY2(metrics.horizontalAdvance(shown) <= bar.titleLabel->contentsRect().width(), qPrintable(shown));
    if (whole) {
        QCOMPARE(shown, full);
    } else {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // chopped(1) drops the ellipsis; what remains has to be the beginning of the full title,
        // so the cut is at the end and nowhere else.
        QVERIFY2(full.startsWith(shown.chopped(1)), qPrintable(shown));
    }
    currentLeftTab = 0;
}

// Checks that the strip has one tab per play list, the first one at x 9, and that a point inside
// it is taken for tab 0 and not for a button. At 400 wide the strip does not need to scroll.
void TestWidgets::selectorTabs()
{
    // host is declared before selector, its child on the stack, so selector is destroyed first and
    // host does not try to delete it.
    QWidget host;
    PlayListSelector selector(m_manager, &host);
    selector.resize(400, 20);
    // The tab rectangles are read right after this call, so the layout has to be brought up to
    // date without waiting for a paint.
    selector.updateTabs();
    QCOMPARE(selector.tabRects().size(), m_manager->count());
    QCOMPARE(selector.tabRects().first().x(), 9);
    QVERIFY(!selector.isScrollable());
    QCOMPARE(selector.tabAt(QPoint(10, 2)), 0);
    QCOMPARE(selector.buttonAt(QPoint(10, 2)), -1);
    QCOMPARE(actionTexts(selector.menu()).size(), 5);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
