// The main window offscreen with the real core on its null sink: the nesting
// of the panes, the layout, the view modes and mini mode, closing, the exit's
// writes, skins and opacity, the stored equaliser, play modes, the music
// panel's tabs and list menu, the header's menu, the mini bar and resuming at
// start-up.
#include "../playback/playbacktestsupport.h"
#include "ancestor.h"
#include "changeskin_dialog.h"
#include "communite.h"
#include "databaselocation.h"
#include "dock.h"
#include "entity_eqpreset.h"
#include "entity_folder.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "folderitem.h"
#include "folderlistview.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_music_widget3.h"
#include "mainleftheaderwidget.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainrightbottomwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "mainwindowtestsupport.h"
#include "mediaplayer.h"
#include "miniwidget.h"
#include "msgbox.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "soundcore.h"
#include "standinsite.h"
#include "textscroller.h"
#include "webmedia.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

using namespace MainWindowTest;

namespace
{

// Turns one level of a menu into a list that a test can compare with a literal, order and grouping
// included. A separator becomes "-", and an entry with a submenu adds just its own title, so
// "播放模式" stands for the whole submenu below it.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Searches depth first for an exact text and returns the first match in menu order, or nullptr. An
// entry's own text is tested before its submenu, so asking for the title of a submenu, such as
// "排序" or "透明度", gives the entry that opens it, and the caller can go on with menu().
QAction* findAction(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu()) {
            // A submenu without the text must not end the search, so only a hit returns here and a
            // miss goes on to the entries after it.
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// Delivers a mouse event straight to the widget, and the handler has finished when this returns.
// The global position is worked out from where the widget is at that moment: after a drag step has
// moved the mini bar, the same local point gives a different global one.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& local)
{
    // Qt reports in buttons() what is still held after the event: a press and a drag step include
    // the button, a release no longer does. A handler that asks for the held button sees the drag
    // end with the release.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Builds a song with the same path as its location and its tag path. The item is new and has no
// MusicKey; a test that stores songs in a folder adds one itself. It belongs to the caller until
// it is added to a play list model: the tests delete the items they pass to database functions,
// not those they add to a model.
PlayListItem* songItem(const QString& path, const QString& name)
{
    auto* item = new PlayListItem;
    item->insert(PlayListItem::Name, name);
    item->insert(PlayListItem::MusicId, QStringLiteral("0"));
    item->insert(PlayListItem::PlayTime, QStringLiteral("00:02"));
    item->insert(PlayListItem::UploadUrl, path);
    item->insert(PlayListItem::TagPath, path);
    item->insert(PlayListItem::MusicType, QStringLiteral("1"));
    return item;
}

// The class names of the windows shown while it watches the application.
class WindowShowSpy : public QObject
{
public:
    // One entry for each show event, in order. A window shown twice appears twice, so comparing
    // with a list of one name also rules out a second show of the same window.
    QStringList shown;
    // Installed on the application object, it sees the events of the other objects too, hence the
    // isWidgetType() test before the cast. isWindow() is asked at the moment of the show, so a
    // part that gets its parent a little later still counts as a window. Returning false lets the
    // event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            shown << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared here, calls init() and cleanup()
// around each data row, and takes the rows of a test from the slot of the same name with _data.
// Moving a declaration therefore changes when the test runs, which matters for the browser test.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nesting();
    void buildingShowsNoOtherWindow();
    void layout();
    // Before any test that exits: the web views load nothing after the
    // application's quit was announced.
    void rightColumnBrowserButtons();
    void viewModes_data();
    void viewModes();
    void clickClose_data();
    void clickClose();
    void closeHidesWithoutExit();
    void trayIcon();
    void trayClickAndMenu_data();
    void trayClickAndMenu();
    void trayExit_data();
    void trayExit();
    void closeWithoutTrayMinimises_data();
    void closeWithoutTrayMinimises();
    void trayThatAppearsLater();
    void escapeKeepsTheWindow();
    void raiseMessage();
    void exitWrites_data();
    void exitWrites();
    void skins();
    void opacityNeverInvisible();
    void storedEqualizer();
    void playModes_data();
    void playModes();
    void playModeButtonFollowsTheMenus_data();
    void playModeButtonFollowsTheMenus();
    void musicPanelTabs();
    void musicPanelSlider();
    void listMenuWithoutCurrentItem();
    void listMenuActsOnCheckedList_data();
    void listMenuActsOnCheckedList();
    void headerMenu();
    void miniOpacity_data();
    void miniOpacity();
    void miniPlayPicture();
    void miniDrag_data();
    void miniDrag();
    void miniTimeAndVolume();
    void miniBarsReplacedAndDockBack();
    void autoStartResumes_data();
    void autoStartResumes();

private:
    // One site serves all the tests, and a reply set in one test stays set for the later ones. As
    // a member it outlives the windows that load pages from it.
    StandInSite m_site;
    // The window of the running test: init() builds it and cleanup() deletes it. A test that needs
    // another start state deletes it, changes the settings and stores the new window here, so that
    // cleanup() finds the right one.
    MainWidget* m_window = nullptr;
};

// Runs once before the other tests. The two replies are in place before the player is set up with
// the site, so a request made during the set-up is already answered. If the database check fails,
// QtTest runs none of the tests.
void TestMainWindow::initTestCase()
{
    m_site.setReply("/update/update-new.xml", "<PGversion>0</PGversion>");
    m_site.setReply("/updatePCid.asp", "<CATALOG><PLANT><backValue>0</backValue></PLANT></CATALOG>");
    setUpPlayer(m_site);
    QVERIFY(database->isOpen());
}

// Runs before each data row. The view mode, the current tab and the settings are shared by the
// whole process and survive the window, so they go back to known values before the constructor
// runs: a row that ends in mini mode (view 3) would otherwise hand that view to the next one.
void TestMainWindow::init()
{
    // The desktop has a tray unless a test says otherwise (offscreen has none).
    MainWidget::systemTrayAvailable = [] { return true; };
    viewMode = 1;
    currentSetting->close_exit = false;
    currentSetting->opacity = 0;
    currentSetting->auto_start = false;
    currentSetting->playmode = 1;
    currentLeftTab = 0;
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// QtTest calls this after a failed test too, so a check that returned early may have left dialogs
// open; they are closed before the window goes.
void TestMainWindow::cleanup()
{
    closeStrayWindows();
    // Has to come before the delete, because the window itself tells whether an exit was asked
    // for. Tests that never exit skip it.
    if (m_window && m_window->isExiting())
        settleQuitRequest();
    delete m_window;
    m_window = nullptr;
    // Let the window's background jobs end before the next window starts its own.
    QThreadPool::globalInstance()->waitForDone(5000);
}

// Counting from a pane, the four steps are the column's splitter, the column, the window's
// splitter and the window. ancestorOf() must agree with the counted steps; code that looks up its
// column or window by type then keeps working when a level is added.
void TestMainWindow::nesting()
{
    // Each column sits in the window's splitter and keeps its panes in a splitter
    // of its own: a pane is four parent() steps below the window, a column two.
    MainLeftWidget* left = m_window->leftWidget();
    MainRightWidget* right = m_window->rightWidget();
    QCOMPARE(left->parent()->parent(), m_window);
    QCOMPARE(right->parent()->parent(), m_window);
    const QList<QWidget*> panes{left->headerWidget(), left->topWidget(),     left->middleWidget(),
                                right->topWidget(),   right->middleWidget(), right->bottomWidget()};
    for (QWidget* pane : panes) {
        QCOMPARE(pane->parent()->parent()->parent()->parent(), m_window);
        QCOMPARE(ancestorOf<MainWidget>(pane), m_window);
    }
    // The music page lies somewhere inside the middle pane, so no steps are counted here: the
    // search by type has to pass the pane and find the column and, further up, the window.
    QCOMPARE(ancestorOf<MainLeftWidget>(left->middleWidget()->musicPage()), left);
    QCOMPARE(ancestorOf<MainWidget>(left->middleWidget()->musicPage()), m_window);
    QCOMPARE(ancestorOf<MainRightWidget>(right->topWidget()), right);
}

void TestMainWindow::buildingShowsNoOtherWindow()
{
    // Nothing of the window appears before the window itself: a part shown
    // before its pane took it would open as a window of its own for a moment.
    delete m_window;
    m_window = nullptr;
    QThreadPool::globalInstance()->waitForDone(5000);
    // The window from init() was shown already, so it has to be gone and a new one built under the
    // spy. The spy watches from before the constructor until showWidget() returns.
    WindowShowSpy spy;
    qApp->installEventFilter(&spy);
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    // The filter comes off before the comparison, because QCOMPARE leaves the function when it
    // fails.
    qApp->removeEventFilter(&spy);
    QCOMPARE(spy.shown, QStringList{QStringLiteral("MainWidget")});
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Checks the sizes of the expanded view, the state each test starts in. The pixel values are
// exact, so a change of a margin or a fixed size in one of the panes shows up here first.
void TestMainWindow::layout()
{
    QCOMPARE(m_window->minimumSize(), QSize(1000, 660));
    QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m_window->windowType(), Qt::Window);
    QSplitter* splitter = m_window->splitter();
    QCOMPARE(splitter->widget(0), m_window->leftWidget());
    QCOMPARE(splitter->widget(1), m_window->rightWidget());
    // A disabled handle cannot be dragged, which keeps the user from changing the width of the
    // columns. QSplitter counts a handle for each widget, the hidden one before the first
    // included, so the loop can start at 0.
    for (int i = 0; i < splitter->count(); ++i)
        QVERIFY(!splitter->handle(i)->isEnabled());
    QCOMPARE(m_window->leftWidget()->width(), 352);
    QCOMPARE(m_window->leftWidget()->headerWidget()->height(), 30);
    QCOMPARE(m_window->leftWidget()->headerWidget()->width(), 352);
    QCOMPARE(m_window->rightWidget()->bottomWidget()->height(), 28);
    // The corner pieces keep 14 pixels; the buttons sit 7 pixels below the top.
    MainRightBottomWidget* bottom = m_window->rightWidget()->bottomWidget();
    QCOMPARE(bottom->leftCorner()->width(), 14);
    QCOMPARE(bottom->rightCorner()->width(), 14);
    QCOMPARE(bottom->androidButton()->y(), 7);
    QCOMPARE(bottom->commentButton()->size(), QSize(64, 12));
    QCOMPARE(bottom->iphoneButton()->size(), QSize(62, 16));
    // Header: logo, title, and the four window buttons hidden in the expanded view.
    MainLeftHeaderWidget* header = m_window->leftWidget()->headerWidget();
    // The text is compared exactly, with the control character U+0092 before the version and the
    // blank after it.
    QCOMPARE(header->titleLabel()->text(), QStringLiteral("logo_title\u0092 3.3.0 "));
    QVERIFY(!header->closeButton()->isVisible());
}

void TestMainWindow::viewModes_data()
{
    // Steps: s shrink, e expand (the header's shrink-back), m mini, r back from
    // the mini bar; then the view, whether the window and the right column show,
    // the window's size (0: not fixed) and whether a mini bar shows.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("rightShown");
    QTest::addColumn<QSize>("fixedSize");
    QTest::addColumn<bool>("miniShown");
    // The columns after the steps are the view number, window shown, right column shown, fixed
    // size and mini bar shown. Here one shrink leads to view 2, with the window still visible, the
    // right column hidden and the size fixed at 356 by 660.
    QTest::newRow("shrink") << "s" << 2 << true << false << QSize(356, 660) << false;
    QTest::newRow("shrink, expand") << "se" << 1 << true << true << QSize() << false;
    // The right column counts as shown in mini mode although the window is hidden, because it is
    // asked relative to the window: it would be visible if the window were.
    QTest::newRow("mini") << "m" << 3 << false << true << QSize() << true;
    QTest::newRow("mini, back") << "mr" << 1 << true << true << QSize() << false;
    // Coming back from the mini bar leads to the expanded view, also when the window was shrunk
    // before: the steps go through views 2, 3 and 1.
    QTest::newRow("shrink, mini, back") << "smr" << 1 << true << true << QSize() << false;
    QTest::newRow("mini twice") << "mm" << 3 << false << true << QSize() << true;
    QTest::newRow("expand, shrink, expand, shrink")
        << "eses" << 2 << true << false << QSize(356, 660) << false;
}

// Plays the steps of a row one after the other and then checks the end state alone. The letters e
// and m go through the header's own slots, s through the window and r through the mini bar, so the
// links between these parts are tested too.
void TestMainWindow::viewModes()
{
    QFETCH(QString, steps);
    QFETCH(int, mode);
    QFETCH(bool, windowShown);
    QFETCH(bool, rightShown);
    QFETCH(QSize, fixedSize);
    QFETCH(bool, miniShown);
    MainLeftHeaderWidget* header = m_window->leftWidget()->headerWidget();
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 's':
            m_window->clickShink();
            break;
        case 'e':
            header->shink();
            break;
        case 'm':
            header->act_action_Mini();
            break;
        case 'r':
            m_window->miniWidget()->expend();
            break;
        }
        // Each step settles before the next begins, so shows, hides and resizes posted by one
        // change of view cannot mix with the following one.
        QApplication::processEvents();
    }
    QCOMPARE(viewMode, mode);
    QCOMPARE(m_window->isVisible(), windowShown);
    QCOMPARE(m_window->rightWidget()->isVisibleTo(m_window), rightShown);
    QCOMPARE(header->closeButton()->isVisibleTo(header), mode == 2);
    // A default QSize() is -1 by -1 and so not valid; that is how a row says that no fixed size is
    // expected. In the expanded view the minimum must be back at 1000 by 660 and the maximum must
    // leave room for it, which fails if the limits of the shrunk view are left in place.
    if (fixedSize.isValid()) {
        QCOMPARE(m_window->minimumSize(), fixedSize);
        QCOMPARE(m_window->maximumSize(), fixedSize);
    } else if (mode == 1) {
        QCOMPARE(m_window->minimumSize(), QSize(1000, 660));
        QVERIFY(m_window->maximumWidth() >= 1000);
    }
    QCOMPARE(m_window->miniWidget() != nullptr && m_window->miniWidget()->isVisible(), miniShown);
    // Counts the visible bars among all windows of the application. After "mm" the window knows
    // just its latest bar, so an earlier one still on screen could not be found through
    // miniWidget().
    int bars = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        bars += qobject_cast<MiniWidget*>(w) && w->isVisible() ? 1 : 0;
    QCOMPARE(bars, miniShown ? 1 : 0);
}

void TestMainWindow::clickClose_data()
{
    // Before the relay's close: the steps as in viewModes plus h (the window
    // hidden by the close button) and x (the mini bar hidden); after: the view,
    // window shown, mini bar shown, window size.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("miniShown");
    QTest::addColumn<QSize>("size");
    QTest::newRow("expanded, shown: hides") << "" << 1 << false << false << QSize();
    QTest::newRow("expanded, hidden: shows") << "h" << 1 << true << false << QSize();
    QTest::newRow("shrunk, hidden: shows shrunk") << "sh" << 2 << true << false << QSize(356, 660);
    QTest::newRow("mini shown: hides it") << "m" << 3 << false << false << QSize();
    // The bar is made by m and hidden by x, so the close finds mini mode with nothing on screen.
    // The answer is a bar made anew, not the hidden one shown again, and the view stays 3.
    QTest::newRow("mini hidden: a new bar") << "mx" << 3 << false << true << QSize();
}

// clickClose() works as a switch: what is on screen is hidden, and what was hidden comes back in
// the view it had. The view number is the same before and after in each row; only the visibility
// changes.
void TestMainWindow::clickClose()
{
    QFETCH(QString, steps);
    QFETCH(int, mode);
    QFETCH(bool, windowShown);
    QFETCH(bool, miniShown);
    QFETCH(QSize, size);
    // A QPointer turns null when its object is deleted, which lets the end of the test tell a
    // deleted bar from a hidden one.
    QPointer<MiniWidget> firstBar;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 's':
            m_window->clickShink();
            break;
        case 'm':
            m_window->clickMini();
            firstBar = m_window->miniWidget();
            break;
        case 'h':
            m_window->commomClose();
            break;
        case 'x':
            m_window->miniWidget()->hide();
            break;
        }
    }
    QApplication::processEvents();
    m_window->clickClose();
    QApplication::processEvents();
    QCOMPARE(viewMode, mode);
    QCOMPARE(m_window->isVisible(), windowShown);
    QCOMPARE(m_window->miniWidget() != nullptr && m_window->miniWidget()->isVisible(), miniShown);
    if (size.isValid())
        QCOMPARE(m_window->size(), size);
    // The row with x expects a visible bar, so miniWidget() is known to be non-null here, and the
    // comparison holds even if the first bar is already gone. The second check polls, which leaves
    // time for a deletion that waits for the event loop.
    if (steps.endsWith('x')) {
        QVERIFY(m_window->miniWidget() != firstBar.data());
        QTRY_VERIFY(firstBar.isNull()); // the old bar is gone, not hidden
    }
}

// Starts from mini mode, where both the window and the bar have to end up hidden, and then goes
// through two further ways of closing that must not end the program: a dialog's close and the
// window's own close event.
void TestMainWindow::closeHidesWithoutExit()
{
    m_window->clickMini();
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    m_window->commomClose();
    QApplication::processEvents();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->miniWidget()->isVisible());
    QVERIFY(!m_window->isExiting());
    // A dialog closed while no window shows does not end the program.
    MsgBox box;
    box.setInfo(QStringLiteral("t"), QStringLiteral("x"), QPixmap(), true);
    box.show();
    box.close();
    // Qt's quit after the last window has closed is posted, not run at once, so the event loop
    // needs a moment before the count means anything.
    QTest::qWait(50);
    QCOMPARE(quit.count(), 0);
    // The window manager's close acts as the close button.
    m_window->clickMiniExpend();
    QVERIFY(m_window->isVisible());
    // close() sends the window the same close event that a window manager causes. The window has
    // to be out of mini mode and visible first, otherwise the hiding could not be seen.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->isExiting());
}

void TestMainWindow::trayIcon()
{
    QSystemTrayIcon* tray = m_window->trayIcon();
    QVERIFY(tray);
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->toolTip(), m_window->windowTitle());
    QCOMPARE(tray->toolTip(), QStringLiteral("Plumo"));
    QVERIFY(!tray->icon().isNull());
    QVERIFY(tray->contextMenu());
    QCOMPARE(actionTexts(tray->contextMenu()), (QStringList{"显示主界面", "退出程序"}));
    // The relay's hide-icon takes it away, menu and all.
    QPointer<QMenu> menu = tray->contextMenu();
    // The request goes through Communite and not through a direct call on the window, so the
    // connection between the two is tested as well. The menu is watched with a QPointer because a
    // QSystemTrayIcon does not own its context menu and would leave it behind.
    Communite::instance()->Event_ClickHideIcon();
    QVERIFY(!m_window->trayIcon());
    QTRY_VERIFY(menu.isNull());
}

void TestMainWindow::trayClickAndMenu_data()
{
    // Steps before, as in clickClose (h: the close button), then what is done
    // to the tray (c: a click on it, s: its "显示主界面"); after: the view, the
    // window shown, the mini bar shown.
    QTest::addColumn<QString>("steps");
    // QFETCH has to name the same type as the column, so a char column needs character literals in
    // the rows and a char in the test.
    QTest::addColumn<char>("tray");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("miniShown");
    QTest::newRow("closed, click: back") << "h" << 'c' << 1 << true << false;
    QTest::newRow("shown, click: hidden") << "" << 'c' << 1 << false << false;
    QTest::newRow("shrunk and closed, click: back shrunk") << "sh" << 'c' << 2 << true << false;
    QTest::newRow("closed, show: back") << "h" << 's' << 1 << true << false;
    QTest::newRow("shown, show: stays") << "" << 's' << 1 << true << false;
    // The step n minimises the window. A minimised window still counts as visible in Qt, so these
    // rows make sure that it is restored, whether the tray is clicked or its entry chosen, and
    // also when it was closed while minimised.
    QTest::newRow("minimised, show: back") << "n" << 's' << 1 << true << false;
    QTest::newRow("minimised, click: back") << "n" << 'c' << 1 << true << false;
    QTest::newRow("minimised, closed, click: back") << "nh" << 'c' << 1 << true << false;
    // In mini mode with the bar closed the two tray actions part: a click stays in view 3 and
    // brings a bar, while "显示主界面" leaves mini mode and shows the window in view 1, as the last row
    // checks.
    QTest::newRow("mini bar closed, click: a new bar") << "mh" << 'c' << 3 << false << true;
    QTest::newRow("mini bar shown, click: hidden") << "m" << 'c' << 3 << false << false;
    QTest::newRow("mini bar closed, show: the window") << "mh" << 's' << 1 << true << false;
}

// Brings the window into the state of the row, uses the tray once and checks what is on screen.
// Whatever the row does, it must not count as an exit.
void TestMainWindow::trayClickAndMenu()
{
    QFETCH(QString, steps);
    QFETCH(char, tray);
    QFETCH(int, mode);
    QFETCH(bool, windowShown);
    QFETCH(bool, miniShown);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 's':
            m_window->clickShink();
            break;
        case 'm':
            m_window->clickMini();
            break;
        case 'n':
            m_window->showMinimized();
            break;
        case 'h':
            m_window->commomClose();
            break;
        }
        QApplication::processEvents();
    }
    if (steps.endsWith('h')) {
        // Closing left nothing on screen but the tray icon.
        QVERIFY(!m_window->isVisible());
        QVERIFY(!m_window->miniWidget() || !m_window->miniWidget()->isVisible());
        QVERIFY(m_window->trayIcon() && m_window->trayIcon()->isVisible());
    }
    // Fetched after the steps and not before, because closing the window may itself create the
    // icon.
    QSystemTrayIcon* icon = m_window->trayIcon();
    QVERIFY(icon);
    // The click is imitated by emitting the icon's signal with the Trigger reason, since the
    // offscreen platform has no tray to click on. The menu entry is triggered directly, which
    // works without opening the menu.
    if (tray == 'c')
        emit icon->activated(QSystemTrayIcon::Trigger);
    else
        findAction(icon->contextMenu(), QStringLiteral("显示主界面"))->trigger();
    QApplication::processEvents();
    QCOMPARE(viewMode, mode);
    QCOMPARE(m_window->isVisible(), windowShown);
    // isVisible() is true for a minimised window as well, so being back on screen needs this
    // second question.
    if (windowShown)
        QVERIFY(!m_window->isMinimized());
    QCOMPARE(m_window->miniWidget() != nullptr && m_window->miniWidget()->isVisible(), miniShown);
    if (mode == 2)
        QCOMPARE(m_window->size(), QSize(356, 660));
    QVERIFY(!m_window->isExiting());
}

void TestMainWindow::trayExit_data()
{
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("window shown") << false;
    QTest::newRow("window closed to the tray") << true;
}

// The exit has to work the same from a visible window and from one that was closed to the tray
// before. The spy is set up before the entry is triggered, since it only counts signals sent after
// it was made.
void TestMainWindow::trayExit()
{
    QFETCH(bool, closedFirst);
    if (closedFirst)
        m_window->commomClose();
    QSignalSpy hideIcon(Communite::instance(), &Communite::clickHideIcon);
    QSystemTrayIcon* icon = m_window->trayIcon();
    QVERIFY(icon);
    findAction(icon->contextMenu(), QStringLiteral("退出程序"))->trigger();
    // The exit path itself: saved, the relay told, the icon gone.
    QVERIFY(m_window->isExiting());
    QCOMPARE(hideIcon.count(), 1);
    QVERIFY(!m_window->trayIcon());
    // init() sets the current tab to 0 and nothing here changes it, so the stored text must be
    // "0". It shows that this way out also writes the settings.
    QCOMPARE(readSettingValue(database, QStringLiteral("lasttab")), QString::number(currentLeftTab));
}

void TestMainWindow::closeWithoutTrayMinimises_data()
{
    // Closing with "最小化至托盘" on a desktop without a tray: the window goes
    // to the task bar (minimised), never out of reach. From the mini bar the
    // player goes back to the window first: only the window has a task-bar entry.
    // A tray that went away after the start (its panel restarted) is no tray
    // either: whether one is there is asked at each close.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("trayAtStart");
    QTest::newRow("expanded") << "" << 1 << false;
    QTest::newRow("shrunk") << "s" << 2 << false;
    QTest::newRow("mini bar") << "m" << 1 << false;
    QTest::newRow("expanded, tray gone") << "" << 1 << true;
    QTest::newRow("shrunk, tray gone") << "s" << 2 << true;
    QTest::newRow("mini bar, tray gone") << "m" << 1 << true;
}

// Goes through one window's life: built with or without a tray, closed while there is none,
// restored, and closed again once a tray is there. The first close has to minimise and the second
// has to hide.
void TestMainWindow::closeWithoutTrayMinimises()
{
    QFETCH(QString, steps);
    QFETCH(int, mode);
    QFETCH(bool, trayAtStart);
    delete m_window;
    QThreadPool::globalInstance()->waitForDone(5000);
    // The function stays in a static member after the test has returned, until init() sets the
    // next one, and cleanup() still deletes the window in between. A shared flag captured by value
    // lives as long as the function does, which a reference to a local would not.
    const auto available = std::make_shared<bool>(trayAtStart);
    MainWidget::systemTrayAvailable = [available] { return *available; };
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(m_window->trayIcon() != nullptr, trayAtStart);
    *available = false;
    QPointer<MiniWidget> bar;
    if (steps.contains('s'))
        m_window->clickShink();
    if (steps.contains('m')) {
        m_window->clickMini();
        bar = m_window->miniWidget();
    }
    QApplication::processEvents();
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    m_window->commomClose();
    QApplication::processEvents();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isMinimized());
    QCOMPARE(viewMode, mode);
    if (mode == 2)
        QCOMPARE(m_window->size(), QSize(356, 660));
    QVERIFY(!m_window->miniWidget() || !m_window->miniWidget()->isVisible());
    // Only the rows with the mini bar set this pointer. If the bar has been deleted by now it is
    // null already and there is nothing to wait for.
    if (bar)
        QTRY_VERIFY(bar.isNull());
    QVERIFY(!m_window->isExiting());
    QCOMPARE(quit.count(), 0);
    // The task bar brings it back as it was.
    m_window->showNormal();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    QCOMPARE(viewMode, mode);
    // A tray that is there again takes the window again, with an icon in it.
    *available = true;
    m_window->commomClose();
    QApplication::processEvents();
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->trayIcon() && m_window->trayIcon()->isVisible());
}

void TestMainWindow::trayThatAppearsLater()
{
    // The tray started after the player (a desktop still starting up): the
    // icon comes when the window first closes to it.
    delete m_window;
    QThreadPool::globalInstance()->waitForDone(5000);
    const auto available = std::make_shared<bool>(false);
    MainWidget::systemTrayAvailable = [available] { return *available; };
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(!m_window->trayIcon());
    *available = true;
    // The icon is checked right after the call, with no event processing between, so closing has
    // to create the icon itself before it hides the window. Otherwise the window would be gone
    // with nothing to bring it back.
    m_window->commomClose();
    QVERIFY(m_window->trayIcon());
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::rightColumnBrowserButtons()
{
    // The user bar's back, forward and reload act on the portal's page. The
    // pages come from the site the player is set up with: the portal keeps
    // other hosts out.
    StandInSite& pages = m_site;
    pages.setReply("/browse-a.htm", "<html><body>page A</body></html>", 200, "text/html");
    pages.setReply("/browse-b.htm", "<html><body>page B</body></html>", 200, "text/html");
    QWebView* view = m_window->rightWidget()->middleWidget()->webView();
    QVERIFY(view);
    MainRightTopWidget* bar = m_window->rightWidget()->topWidget();
    PushButton* reload = nullptr;
    // The reload button is recognised by its tool tip, so a change of that text has to be made
    // here as well.
    for (PushButton* button : bar->findChildren<PushButton*>()) {
        if (button->toolTip() == QStringLiteral("刷新"))
            reload = button;
    }
    QVERIFY(reload);
    // Address and text are compared together because the address can change before the new page
    // has been laid out. Only when both fit is a step of the history complete.
    auto shows = [view](const QString& path, const QString& text) {
        return view->url().path() == path && view->page()->mainFrame()->toPlainText().trimmed() == text;
    };
    // The portal asks for its home page once the window has been painted and
    // the web views' media have started (on a worker: a busy machine may take
    // a while); the pages below come after that, or the home page would
    // replace them.
    bool started = false;
    m_window->afterFirstPaint([&started] { started = true; });
    QTRY_VERIFY_WITH_TIMEOUT(started && isWebMediaStarted(), 60000);
    view->load(QUrl(pages.baseUrl() + QStringLiteral("/browse-a.htm")));
    QTRY_VERIFY2_WITH_TIMEOUT(shows("/browse-a.htm", "page A"),
                              qPrintable(view->url().toString() + QLatin1Char(' ') +
                                         view->page()->mainFrame()->toPlainText().left(60)),
                              10000);
    // With the second page loaded the history holds A and then B, so one step back must give A and
    // one step forward B. Each wait must succeed before the next click, or the click would act on
    // a page still loading.
    view->load(QUrl(pages.baseUrl() + QStringLiteral("/browse-b.htm")));
    QTRY_VERIFY_WITH_TIMEOUT(shows("/browse-b.htm", "page B"), 10000);

    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shows("/browse-a.htm", "page A"), 10000);
    QTest::mouseClick(bar->forwardButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shows("/browse-b.htm", "page B"), 10000);

    // Reload asks the site again, for the page shown.
    pages.setReply("/browse-b.htm", "<html><body>page B again</body></html>", 200, "text/html");
    // The count from before the click shows that the site was really asked once more; the changed
    // text shows that the new answer is displayed. A page taken from a cache would pass neither
    // check.
    const int asked = pages.requestCount("/browse-b.htm");
    QTest::mouseClick(reload, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(pages.requestCount("/browse-b.htm") > asked, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(shows("/browse-b.htm", "page B again"), 10000);
}

// Escape rejects and so closes a QDialog by default; the main window has to stay on screen.
void TestMainWindow::escapeKeepsTheWindow()
{
    QTest::keyClick(m_window, Qt::Key_Escape);
    QApplication::processEvents();
    QVERIFY(m_window->isVisible());
}

// The window is hidden first so that a raise can be seen. An unknown text must leave it hidden; of
// the two texts sent here, only the second one shows it.
void TestMainWindow::raiseMessage()
{
    m_window->hide();
    m_window->handleMessage(QStringLiteral("something else"));
    QVERIFY(!m_window->isVisible());
    m_window->handleMessage(QStringLiteral("raise_window_noop"));
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::exitWrites_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("listId");
    QTest::addColumn<QString>("lasttab");
    QTest::addColumn<QString>("lasttabId");
    // The columns are the tab, the current local list, and the two texts expected in the database.
    // For tab 0 the id of the local list is written as it is, a negative one included.
    QTest::newRow("local list of yesterday") << 0 << -3 << "0"
                                             << "-3";
    QTest::newRow("local list 1") << 0 << 1 << "0"
                                  << "1";
    // For the cloud tab the local list id of 1 does not count: "-1" is written in its place.
    QTest::newRow("cloud: newest songs") << 1 << 1 << "1"
                                         << "-1";
    // "radio" is a marker and never stored: the test replaces it with the current row of the
    // station list, which is known only once the window has run.
    QTest::newRow("radio: the station list's current row") << 2 << 1 << "2"
                                                           << "radio";
    // The test writes "keep" before the exit, so finding it again shows that leaving from the
    // downloads tab does not touch the stored id.
    QTest::newRow("downloads: id kept") << 3 << 1 << "3"
                                        << "keep";
}

// Prepares a state in which each write can be recognised, exits, and reads the database again.
// What it checks is the state the next start would resume from.
void TestMainWindow::exitWrites()
{
    QFETCH(int, tab);
    QFETCH(int, listId);
    QFETCH(QString, lasttab);
    QFETCH(QString, lasttabId);
    updateSettingText(database, QStringLiteral("lasttab_id"), QStringLiteral("keep"));
    // With an older backup out of the way, a file found after the exit can only come from this
    // exit.
    QFile::remove(databaseBackupPath());
    PlayListModel* current = PlayListManager::instance()->currentPlayList();
    QVERIFY(current);
    current->clear();
    current->add(QList<PlayListItem*>{songItem("/x/a.mp3", "a"), songItem("/x/b.mp3", "b"),
                                      songItem("/x/c.mp3", "c")});
    // Rows count from 0, so this is the last of the three songs, and "2" is the text expected
    // under lasttab_musicid.
    current->setCurrent(2);
    currentLeftTab = tab;
    currentLocalListId = listId;
    QSignalSpy hideIcon(Communite::instance(), &Communite::clickHideIcon);

    m_window->clickExitApp();

    QVERIFY(m_window->isExiting());
    QCOMPARE(hideIcon.count(), 1);
    QVERIFY(!m_window->isVisible());
    QVERIFY(QFileInfo::exists(databaseBackupPath()));
    QCOMPARE(readSettingValue(database, QStringLiteral("lasttab")), lasttab);
    if (lasttabId == QLatin1String("radio"))
        lasttabId = QString::number(RadioManager::instance()->selectedPlayList()->currentIndex());
    QCOMPARE(readSettingValue(database, QStringLiteral("lasttab_id")), lasttabId);
    QCOMPARE(readSettingValue(database, QStringLiteral("lasttab_musicid")), QStringLiteral("2"));
    // The items read back are new and belong to the test. Checking the middle one, "b", together
    // with the size makes sure that the order is kept as well.
    const QList<PlayListItem*> saved = readLastPlayList(database);
    QCOMPARE(saved.size(), 3);
    QCOMPARE(saved.at(1)->value(PlayListItem::Name), QStringLiteral("b"));
    qDeleteAll(saved);
    // A second exit request does nothing more.
    m_window->clickExitApp();
    QCOMPARE(hideIcon.count(), 1);
    // init() does not reset this id, so the test puts it back to 1 for the ones that follow.
    currentLocalListId = 1;
}

// A skin is stored under the name of its small picture, and the window derives the large one from
// it. A built-in name gets "_big" added, so :/skin/skin_5 gives :/skin/skin_5_big; a picture file
// loses its "thumbnail_", so /pics/thumbnail_sea.png gives /pics/sea.png.
void TestMainWindow::skins()
{
    m_window->changeSkin(QStringLiteral(":/skin/skin_5"));
    QCOMPARE(currentSetting->skin_name, QStringLiteral(":/skin/skin_5"));
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), QStringLiteral(":/skin/skin_5"));
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral(":/skin/skin_5_big"));
    m_window->changeSkin(QStringLiteral("/pics/thumbnail_sea.png"));
    QCOMPARE(currentSetting->skin_name, QStringLiteral("/pics/thumbnail_sea.png"));
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral("/pics/sea.png"));
    m_window->grab(); // a missing picture paints only the frame
    m_window->changeColorSkin(QStringLiteral(":/skin/color7"));
    QCOMPARE(m_window->backgroundPicture(), QStringLiteral(":/skin/color7_big"));
    QCOMPARE(readSettingValue(database, QStringLiteral("skin_name")), QStringLiteral(":/skin/color7"));
    // The built-in pictures exist, and the window paints them.
    for (int i = 1; i <= 8; ++i) {
        QVERIFY(!QPixmap(QStringLiteral(":/skin/skin_%1_big").arg(i)).isNull());
        QVERIFY(!QPixmap(QStringLiteral(":/skin/skin_%1").arg(i)).isNull());
    }
    for (int i = 1; i <= 84; ++i) {
        QVERIFY(!QPixmap(QStringLiteral(":/skin/color%1_big").arg(i)).isNull());
        QVERIFY(!QPixmap(QStringLiteral(":/skin/color%1").arg(i)).isNull());
    }
    m_window->changeSkin(QStringLiteral(":/skin/skin_3"));
    const QImage shot = m_window->grab().toImage();
    const QImage big = QImage(QStringLiteral(":/skin/skin_3_big"));
    // A point of the header strip, where nothing but the skin shows.
    const QPoint at(260, 22);
    const QColor painted = shot.pixelColor(at);
    // The picture is stretched over the window less a frame of one pixel on each side, so the
    // point is moved by 1 and scaled by the inner size. In a window 1000 wide, x = 260 corresponds
    // to column 259 * width / 998 of the picture.
    const QColor source = big.pixelColor((at.x() - 1) * big.width() / (m_window->width() - 2),
                                         (at.y() - 1) * big.height() / (m_window->height() - 2));
    // Scaling blends neighbouring pixels, so the colours are allowed to differ by less than 30 in
    // red and in green. The message names both colours when they do not match.
    QVERIFY2(qAbs(painted.red() - source.red()) < 30 && qAbs(painted.green() - source.green()) < 30,
             qPrintable(painted.name() + " vs " + source.name()));

    // The setting is a percentage of transparency, not of opacity: 30 is painted with 1 - 0.30 =
    // 0.7, and 0 is fully opaque. The grab makes the window paint at once, so that
    // paintedOpacity() tells the value of this setting and not of an earlier paint.
    m_window->changeSkinOpacity(30);
    QCOMPARE(readSettingValue(database, QStringLiteral("opacity")), QStringLiteral("30"));
    QCOMPARE(currentSetting->opacity, 30);
    m_window->grab();
    QVERIFY(qFuzzyCompare(m_window->paintedOpacity(), 0.7));
    m_window->changeSkinOpacity(0);
    m_window->grab();
    QVERIFY(qFuzzyCompare(m_window->paintedOpacity(), 1.0));
}

// By the same sum, 100 would give 1 - 1.00 = 0 and a window that cannot be seen. Painting stops at
// 0.1, while the database keeps the 100 that was chosen.
void TestMainWindow::opacityNeverInvisible()
{
    m_window->changeSkinOpacity(100);
    QCOMPARE(readSettingValue(database, QStringLiteral("opacity")), QStringLiteral("100"));
    m_window->grab();
    QVERIFY(qFuzzyCompare(m_window->paintedOpacity(), 0.1));
    m_window->changeSkinOpacity(0);
}

// Building the window is enough to apply the stored preset to the sound core, so neither window
// here is shown. The core outlives both, which lets the second part see whether an unknown name
// switches off what the first window switched on.
void TestMainWindow::storedEqualizer()
{
    delete m_window;
    // The list and the presets in it belong to the caller, hence the two deletes at the end. They
    // have to wait until then because dance points into the list.
    const QList<Entity_EqPreset*>* presets = readEqPresetList(database);
    QVERIFY(presets && presets->size() > 2);
    const Entity_EqPreset* dance = presets->at(2);
    currentSetting->eq_name = dance->name;
    m_window = new MainWidget(nullptr);
    EqSettings eq = SoundCore::instance()->eqSettings();
    QVERIFY(eq.isEnabled());
    QCOMPARE(eq.preamp(), double(dance->volumn));
    // The preset's fields count from 1 and the core's bands from 0, so eq1 belongs to band 0 and
    // eq7 to band 6.
    QCOMPARE(eq.gain(0), double(dance->eq1));
    QCOMPARE(eq.gain(6), double(dance->eq7));
    delete m_window;
    currentSetting->eq_name = QStringLiteral("no such preset");
    m_window = new MainWidget(nullptr);
    QVERIFY(!SoundCore::instance()->eqSettings().isEnabled());
    // init() does not reset the preset name, so it is emptied here and the next window does not
    // search for a preset that does not exist.
    currentSetting->eq_name.clear();
    qDeleteAll(*presets);
    delete presets;
}

void TestMainWindow::playModes_data()
{
    QTest::addColumn<int>("slot"); // 1 sequence, 2 random, 3 single, 4 setPlayMode(4)
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("repeatable");
    QTest::newRow("sequence") << 1 << 1 << false;
    QTest::newRow("random") << 2 << 2 << false;
    QTest::newRow("single") << 3 << 3 << true;
    // The test starts from sequence, so an unknown number has to leave mode 1 in place, in the
    // setting and in the database.
    QTest::newRow("unknown changes nothing") << 4 << 1 << false;
}

// Only single repeats the song in the media player, and only random announces a change of
// shuffling. The setting, the database, the player and the play list manager must all agree after
// one call.
void TestMainWindow::playModes()
{
    QFETCH(int, slot);
    QFETCH(int, mode);
    QFETCH(bool, repeatable);
    MainLeftWidget* left = m_window->leftWidget();
    left->setPlayMode_Sequence();
    // Made after the start mode is set, so that a change of shuffling caused by the preparation is
    // not counted.
    QSignalSpy shuffled(PlayListManager::instance(), &PlayListManager::shuffleChanged);
    switch (slot) {
    case 1:
        m_window->setPlayMode_Sequence();
        break;
    case 2:
        m_window->setPlayMode_Random();
        break;
    case 3:
        m_window->setPlayMode_Single();
        break;
    default:
        left->setPlayMode(slot);
        break;
    }
    QCOMPARE(currentSetting->playmode, mode);
    QCOMPARE(readSettingValue(database, QStringLiteral("playmode")), QString::number(mode));
    QCOMPARE(MediaPlayer::instance()->isRepeatable(), repeatable);
    QCOMPARE(shuffled.count(), mode == 2 ? 1 : 0);
    left->setPlayMode_Sequence();
}

void TestMainWindow::playModeButtonFollowsTheMenus_data()
{
    // The menu (m main menu, h header menu, b mini bar's menu), the entry
    // chosen, the mode it stores, and the mode the panel's button goes on to.
    QTest::addColumn<char>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("next");
    const struct {
        const char* text;
        // The panel's button goes round in the order 1, 2, 3 and back to 1, so next is 2 after
        // sequence, 3 after random and 1 after single.
        int mode;
        int next;
    } entries[] = {{"随机播放", 2, 3}, {"单曲循环", 3, 1}, {"顺序播放", 1, 2}};
    const struct {
        char key;
        const char* name;
    } menus[] = {{'m', "main menu"}, {'h', "header menu"}, {'b', "mini bar's menu"}};
    for (const auto& menu : menus) {
        for (const auto& entry : entries)
            QTest::newRow(qPrintable(
                QStringLiteral("%1: %2").arg(QLatin1String(menu.name), QString::fromUtf8(entry.text))))
                << menu.key << QString::fromUtf8(entry.text) << entry.mode << entry.next;
    }
}

// The mode can be changed from three menus and from the panel's button. Whichever menu was used,
// the button must show the new mode at once and count on from it.
void TestMainWindow::playModeButtonFollowsTheMenus()
{
    QFETCH(char, menu);
    QFETCH(QString, entry);
    QFETCH(int, mode);
    QFETCH(int, next);
    // Start from a mode none of the rows chooses, so each row changes it.
    const int start = mode == 1 ? 3 : 1;
    m_window->leftWidget()->setPlayMode(start);
    MainLeftTopWidget* panel = m_window->leftWidget()->topWidget();
    QCOMPARE(panel->playModeButton()->picName(), MainLeftTopWidget::playModePicture(start));

    QMenu* built = nullptr;
    switch (menu) {
    case 'm':
        built = m_window->rightWidget()->topWidget()->buildMenu();
        break;
    case 'h':
        built = m_window->leftWidget()->headerWidget()->buildMenu();
        break;
    default:
        m_window->clickMini();
        built = m_window->miniWidget()->buildMenu();
        break;
    }
    QAction* action = findAction(built, entry);
    QVERIFY(action);
    action->trigger();
    // buildMenu() hands a new menu to its caller, who deletes it. The action found in it goes with
    // it and is not used after this.
    delete built;
    QCOMPARE(currentSetting->playmode, mode);
    QCOMPARE(panel->playModeButton()->picName(), MainLeftTopWidget::playModePicture(mode));
    QCOMPARE(panel->playModeButton()->toolTip(), MainLeftTopWidget::playModeText(mode));

    // The button's next click goes on from the mode shown, not from the old one.
    if (menu == 'b')
        m_window->miniWidget()->expend();
    // In mini mode the main window is hidden, so the rows of the mini bar's menu go back to the
    // window before they click its button.
    QTest::mouseClick(panel->playModeButton(), Qt::LeftButton);
    QCOMPARE(currentSetting->playmode, next);
    QCOMPARE(panel->playModeButton()->picName(), MainLeftTopWidget::playModePicture(next));
    QCOMPARE(panel->playModeButton()->toolTip(), MainLeftTopWidget::playModeText(next));
    m_window->leftWidget()->setPlayMode_Sequence();
}

// The tab number and the page number differ: tabs 0 and 1 share page 0, radio is tab 2 on page 1,
// and downloads is tab 3 on page 2. A change between the first two tabs is therefore visible in
// the tab number and the buttons alone.
void TestMainWindow::musicPanelTabs()
{
    MainLeftMiddleWidget* panel = m_window->leftWidget()->middleWidget();
    QTest::mouseClick(panel->radioButton(), Qt::LeftButton);
    QCOMPARE(currentLeftTab, 2);
    QCOMPARE(panel->pageStack()->currentIndex(), 1);
    QVERIFY(panel->radioButton()->styleSheet().contains("m_radio_selected"));
    QTest::mouseClick(panel->downloadButton(), Qt::LeftButton);
    QCOMPARE(currentLeftTab, 3);
    QCOMPARE(panel->pageStack()->currentIndex(), 2);
    QVERIFY(panel->downloadButton()->styleSheet().contains("m_download_selected"));
    QCOMPARE(panel->radioButton()->styleSheet(),
             QStringLiteral("background-image:url(:/main/m_radio); background-repeat:no-repeat;"));
    // The property stays "yes" on a button that was selected once, also after another tab has
    // taken over, and a button never chosen has none. Which tab is current is told by the style
    // sheet, not by this property.
    QCOMPARE(panel->radioButton()->property("selected").toString(), QStringLiteral("yes"));
    QVERIFY(!panel->collectButton()->property("selected").isValid());
    QTest::mouseClick(panel->collectButton(), Qt::LeftButton);
    QCOMPARE(currentLeftTab, 1);
    QCOMPARE(panel->pageStack()->currentIndex(), 0);
    // With the collection open, showMusicPage(0) leaves tab 1 as it is. Further down,
    // showMusicPage(1) called from the radio tab goes to the local list, tab 0, and takes the
    // selected picture off the radio button.
    panel->showMusicPage(0);
    QCOMPARE(currentLeftTab, 1);
    panel->bnt_GridItemList_Clicked();
    QCOMPARE(currentLeftTab, 0);
    QVERIFY(!panel->collectButton()->styleSheet().contains("selected"));
    QVERIFY(!panel->downloadButton()->styleSheet().contains("selected"));
    QTest::mouseClick(panel->radioButton(), Qt::LeftButton);
    panel->showMusicPage(1);
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(panel->pageStack()->currentIndex(), 0);
    QVERIFY(!panel->radioButton()->styleSheet().contains("selected"));
    // The main window's forwarding slots reach the same tabs.
    m_window->slot_ChangeToDownloadTab();
    QCOMPARE(currentLeftTab, 3);
    // Adding a station also brings its tab to the front; the text handed over is a small JSON
    // object.
    m_window->addRadio(QStringLiteral("{\"a\":\"1\"}"));
    QCOMPARE(currentLeftTab, 2);
}

// The slider is as high as the whole rows that fit, at 26 pixels each: a list 400 high has 400 /
// 26 = 15 full rows, so the slider gets 390. Two heights are tried, since a slider sized once and
// never again would pass with one.
void TestMainWindow::musicPanelSlider()
{
    MainLeftMiddleWidget* panel = m_window->leftWidget()->middleWidget();
    for (int height : {420, 500}) {
        panel->resize(panel->width(), height);
        QApplication::processEvents();
        const int rows = panel->listView()->height() / 26;
        QCOMPARE(panel->slider()->height(), rows * 26);
        QCOMPARE(panel->slider()->width(), 10);
        QCOMPARE(panel->slider()->pos(), QPoint(74, 24));
    }
    QCOMPARE(panel->listView()->width(), 83);
}

// With no list current, the three commands that need one have to do nothing: no question and no
// dialog. The wait gives a box that opens late the chance to be noticed before the record is read.
void TestMainWindow::listMenuWithoutCurrentItem()
{
    MainLeftMiddleWidget* panel = m_window->leftWidget()->middleWidget();
    FolderManager::instance()->clearSelectionAndCurrent();
    QVERIFY(panel->menuTargetId().isEmpty());
    const auto seen = answerNextModal(false);
    panel->action_Rename_Clicked();
    panel->action_ClearList_Clicked();
    panel->action_DeleteList_Clicked();
    QTest::qWait(100);
    QVERIFY2(seen->isEmpty(), qPrintable(*seen));
    QVERIFY(!panel->listDialog());
    // The menu holds the list commands in their order.
    QVERIFY(panel->listView()->menu());
    const QStringList texts = actionTexts(panel->listView()->menu());
    QCOMPARE(texts,
             (QStringList{"新建列表", "-", "添加歌曲", "排序", "-", "重命名列表", "清空列表", "删除列表"}));
    QMenu* sort = findAction(panel->listView()->menu(), "排序")->menu();
    QCOMPARE(actionTexts(sort), (QStringList{"按歌曲名称排序", "按歌曲时间排序", "按歌曲大小排序"}));
}

void TestMainWindow::listMenuActsOnCheckedList_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("clear") << false;
    QTest::newRow("delete") << true;
}

// The command must remember the list it asked about. If it looked for the current list only after
// the answer, it would hit the second one here and lose songs the user never agreed to remove.
void TestMainWindow::listMenuActsOnCheckedList()
{
    QFETCH(bool, deleting);
    // Two lists of the user's own, two songs each.
    int ids[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        Entity_Folder folder;
        // The row's flag is part of the name, as 0 or 1, because the clear row leaves its lists in
        // the database. The delete row then works with "checked 0 1" and "checked 1 1" and cannot
        // find the older ones by mistake.
        folder.folder_name = QStringLiteral("checked %1 %2").arg(k).arg(deleting);
        ids[k] = insertFolder(database, &folder);
        QVERIFY(ids[k] > 1);
        QList<PlayListItem*> songs;
        for (int i = 0; i < 2; ++i) {
            PlayListItem* song = songItem(QStringLiteral("/x/%1-%2-%3.mp3").arg(k).arg(i).arg(deleting), "s");
            song->insert(PlayListItem::MusicKey, newLocalMusicKey());
            songs << song;
        }
        QVERIFY(addMusicListToFolder(database, songs, ids[k]));
        qDeleteAll(songs);
    }
    // The lists were written straight into the database, past the folder model, so a new window is
    // built to have them loaded. The check of both rows below makes sure that it did.
    delete m_window;
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    MainLeftMiddleWidget* panel = m_window->leftWidget()->middleWidget();
    FoldersModel* lists = FolderManager::instance()->selectedPlayList();
    // Looks the row up by id at each call, since a list's row depends on what else the database
    // holds. It gives -1 for a list that is not in the model.
    auto rowOf = [lists](int id) {
        for (int row = 0; row < lists->count(); ++row) {
            if (lists->item(row)->id() == QString::number(id))
                return row;
        }
        return -1;
    };
    QVERIFY(rowOf(ids[0]) >= 0 && rowOf(ids[1]) >= 0);
    lists->setCurrent(rowOf(ids[0]));
    QCOMPARE(panel->menuTargetId(), QString::number(ids[0]));

    // While the question is open, the other list becomes current; the answer
    // still goes to the list the menu checked.
    bool asked = false;
    // The menu command blocks while its box is open, so the answer is scheduled before the command
    // is called and runs inside the box's own event loop. Without a box the function returns
    // early, asked stays false, and the check after the command fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = true;
        lists->setCurrent(rowOf(ids[1]));
        box->okButton()->click();
    });
    if (deleting)
        panel->action_DeleteList_Clicked();
    else
        panel->action_ClearList_Clicked();
    QVERIFY(asked);

    QList<PlayListItem*> first = readFolderMusicItems(database, ids[0]);
    QList<PlayListItem*> second = readFolderMusicItems(database, ids[1]);
    QCOMPARE(first.size(), 0);
    QCOMPARE(second.size(), 2);
    qDeleteAll(first);
    qDeleteAll(second);
    // Clearing keeps the empty list and deleting removes it, so whether the name is still found
    // has to be the opposite of the flag. The second list keeps its id and its two songs in both
    // rows.
    QCOMPARE(findFolderIdByName(database, QStringLiteral("checked 0 %1").arg(deleting)) > 0, !deleting);
    QCOMPARE(findFolderIdByName(database, QStringLiteral("checked 1 %1").arg(deleting)), ids[1]);
}

void TestMainWindow::headerMenu()
{
    MainLeftHeaderWidget* header = m_window->leftWidget()->headerWidget();
    // The number of days is part of the first entry's text, and the tick marks are taken from the
    // play mode when the menu is built, so both are set before buildMenu().
    currentSetting->days = 0;
    currentSetting->playmode = 2;
    QMenu* menu = header->buildMenu();
    QCOMPARE(actionTexts(menu),
             (QStringList{"已使用Plumo0天", "-", "显示今日推荐", "-", "添加歌曲", "播放模式", "均衡器",
                          "皮肤", "迷你模式", "-", "关于", "设置", "-", "退出"}));
    QVERIFY(!findAction(menu, "顺序播放")->isChecked());
    QVERIFY(findAction(menu, "随机播放")->isChecked());
    QVERIFY(!findAction(menu, "单曲循环")->isChecked());
    findAction(menu, "单曲循环")->trigger();
    QCOMPARE(currentSetting->playmode, 3);
    findAction(menu, "已使用Plumo0天")->trigger(); // does nothing
    delete menu;
    m_window->setPlayMode_Sequence();
    // The skin chooser opened twice: the first one is closed.
    header->act_action_Skin();
    QPointer<ChangeSkin_Dialog> first = header->skinChooser();
    header->act_action_Skin();
    // Either outcome is accepted for the first chooser, deleted or merely hidden, as long as it is
    // no longer on screen. The pointer kept by the header must lead to another one.
    QVERIFY(first.isNull() || !first->isVisible());
    QVERIFY(header->skinChooser() != first.data());
}

void TestMainWindow::miniOpacity_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("painted");
    QTest::addColumn<QString>("marked");
    // The stored value is again the transparency in percent: 30 is painted with 0.7 and 80 with
    // 0.2. With nothing stored the bar is opaque, and the menu marks "0%".
    QTest::newRow("30") << "30" << 0.7 << "30%";
    QTest::newRow("none stored") << "" << 1.0 << "0%";
    QTest::newRow("80") << "80" << 0.2 << "80%";
}

void TestMainWindow::miniOpacity()
{
    QFETCH(QString, stored);
    QFETCH(double, painted);
    QFETCH(QString, marked);
    // Written before the bar is made, as the value must be taken from the database when the bar
    // opens.
    updateSettingText(database, QStringLiteral("opacity_mini"), stored);
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    mini->grab();
    QVERIFY(qFuzzyCompare(mini->paintedOpacity(), painted));
    QMenu* menu = mini->buildMenu();
    QMenu* opacity = findAction(menu, "透明度")->menu();
    QStringList checked;
    for (QAction* a : opacity->actions()) {
        if (a->isChecked())
            checked << a->text();
    }
    // Collecting the ticked entries and comparing the whole list also rules out a second mark
    // beside the right one.
    QCOMPARE(checked, QStringList{marked});
    QCOMPARE(actionTexts(menu), (QStringList{"返回主界面", "播放模式", "透明度", "-", "退出"}));
    // Reaches into the submenu and has to act on the open bar: the value is stored, and the next
    // paint already uses 0.5.
    findAction(menu, "50%")->trigger();
    QCOMPARE(readSettingValue(database, QStringLiteral("opacity_mini")), QStringLiteral("50"));
    mini->grab();
    QVERIFY(qFuzzyCompare(mini->paintedOpacity(), 0.5));
    delete menu;
    updateSettingText(database, QStringLiteral("opacity_mini"), QString());
}

void TestMainWindow::miniPlayPicture()
{
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    QCOMPARE(mini->size(), QSize(450, 29));
    QVERIFY(mini->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The bar starts at the upper edge in the middle of the desktop: at a width of 1280 its left
    // side is at (1280 - 450) / 2 = 415.
    QCOMPARE(mini->pos(), QPoint((QApplication::desktop()->width() - 450) / 2, 0));
    mini->setState(Plumo::Playing);
    QCOMPARE(mini->playPicture(), QStringLiteral(":/mini/minipause"));
    mini->setState(Plumo::Buffering);
    QCOMPARE(mini->playPicture(), QStringLiteral(":/mini/minipause"));
    mini->setState(Plumo::Paused);
    QCOMPARE(mini->playPicture(), QStringLiteral(":/mini/miniplay"));
    // Goes back to playing first, so that the stop has to change the picture itself; coming
    // straight from paused, the play picture would be there already.
    mini->setState(Plumo::Playing);
    mini->setState(Plumo::Stopped);
    QCOMPARE(mini->playPicture(), QStringLiteral(":/mini/miniplay"));
    QCOMPARE(mini->collectButton()->pos(), QPoint(205, 6));
    QCOMPARE(mini->downloadButton()->pos(), QPoint(225, 6));
    QCOMPARE(mini->timeLabel()->pos(), QPoint(32, 3));
    QCOMPARE(mini->titleScroller()->pos(), QPoint(72, 7));
}

void TestMainWindow::miniDrag_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<bool>("moves");
    QTest::newRow("on the title") << 100 << true;
    // The bar is 450 wide, so the part that does not drag begins at 420. A press at 425 falls into
    // it, one at 100 does not.
    QTest::newRow("right-most 30 pixels") << 425 << false;
}

// The pointer goes 60 pixels to the right and 40 down with the button held. Only whether the bar
// left its place is compared, not how far it went.
void TestMainWindow::miniDrag()
{
    QFETCH(int, pressX);
    QFETCH(bool, moves);
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    mini->move(300, 200);
    const QPoint before = mini->pos();
    sendMouse(mini, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(pressX, 10));
    sendMouse(mini, QEvent::MouseMove, Qt::LeftButton, QPoint(pressX + 60, 10 + 40));
    sendMouse(mini, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(pressX + 60, 10 + 40));
    QCOMPARE(mini->pos() != before, moves);
}

void TestMainWindow::miniTimeAndVolume()
{
    m_window->clickMini();
    MiniWidget* mini = m_window->miniWidget();
    QCOMPARE(mini->timeLabel()->text(), QStringLiteral("00:00"));
    // The time comes in milliseconds, and the rest of a second is cut off: 83500 is 83.5 seconds
    // and shown as 01:23.
    mini->setTime(83500);
    QCOMPARE(mini->timeLabel()->text(), QStringLiteral("01:23"));
    QVERIFY(!mini->volumeBox()->isVisible());
    mini->speak_button_Clicked();
    QVERIFY(mini->volumeBox()->isVisible());
    mini->speak_button_Clicked();
    QVERIFY(!mini->volumeBox()->isVisible());
    // Moving the slider in code sends the same valueChanged as the user's drag, so one step has to
    // reach the setting, the database and the sound core.
    mini->volumeSlider()->setValue(37);
    QCOMPARE(currentSetting->voice_volumn, 37);
    QCOMPARE(readSettingValue(database, QStringLiteral("voice_volumn")), QStringLiteral("37"));
    QCOMPARE(SoundCore::instance()->leftVolume(), 37);
}

void TestMainWindow::miniBarsReplacedAndDockBack()
{
    m_window->clickMini();
    QPointer<MiniWidget> first = m_window->miniWidget();
    QCOMPARE(Dock::instance()->mainWidget(), first.data());
    m_window->clickMini();
    QPointer<MiniWidget> second = m_window->miniWidget();
    QTRY_VERIFY(first.isNull());
    QVERIFY(!second.isNull());
    // The deleted bar no longer reacts to the core, nor sits in the docking set.
    QVERIFY(!Dock::instance()->windows().contains(nullptr));
    // Drags the second bar after the first has been deleted, so a leftover entry of the first in
    // the docking set would be met while the bar moves.
    sendMouse(second, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 10));
    sendMouse(second, QEvent::MouseMove, Qt::LeftButton, QPoint(130, 30));
    sendMouse(second, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(130, 30));
    second->expend();
    QTRY_VERIFY(second.isNull());
    QCOMPARE(Dock::instance()->mainWidget(), m_window);
    // The window must be in the docking set once: a second entry from going to the mini bar and
    // back would have it handled twice when docked windows move.
    QCOMPARE(Dock::instance()->windows().count(m_window), 1);
    Dock::instance()->move(m_window, QPoint(20, 20));
    Dock::instance()->updateDock();
    QCOMPARE(viewMode, 1);
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::autoStartResumes_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("storedRow");
    QTest::newRow("two songs, the second current") << 2 << 1;
    // Longer than its first page: the window shows before the row is read.
    QTest::newRow("a long list, row 1100 current") << 1200 << 1100;
}

// Playing at start plays the last play list from the row of the last exit.
void TestMainWindow::autoStartResumes()
{
    QFETCH(int, rows);
    QFETCH(int, storedRow);
    delete m_window;
    m_window = nullptr;
    const QString dir = workDir();
    QVERIFY(PlaybackTest::writeWave(dir + "/one.wav", 3000, "One"));
    QVERIFY(PlaybackTest::writeWave(dir + "/two.wav", 3000, "Two"));
    QList<PlayListItem*> items;
    // Only the stored row holds two.wav and all the others one.wav, so the address played at the
    // end tells whether the right row was taken.
    for (int i = 0; i < rows; ++i)
        items << (i == storedRow ? songItem(dir + "/two.wav", "Two") : songItem(dir + "/one.wav", "One"));
    QVERIFY(saveLastPlayList(database, items));
    qDeleteAll(items);
    const int keptRow = currentSetting->lasttab_musicid;
    // Both settings are in force only while the constructor runs and go back to their former
    // values right after. The window therefore has to take the row and the wish to play during its
    // construction, even if the playing itself starts later.
    currentSetting->lasttab_musicid = storedRow;
    currentSetting->auto_start = true;
    m_window = new MainWidget(nullptr);
    currentSetting->auto_start = false;
    currentSetting->lasttab_musicid = keptRow;
    PlayListModel* current = PlayListManager::instance()->currentPlayList();
    QVERIFY(current);
    QCOMPARE(current->name(), QString());
    // The long list may still be loading at this moment, so fewer rows are fine here. Once the
    // player is playing the list must be complete: 1200 rows, with row 1100 current.
    QVERIFY(current->count() <= rows);
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Playing);
    QCOMPARE(current->count(), rows);
    QCOMPARE(current->currentIndex(), storedRow);
    QCOMPARE(SoundCore::instance()->url(), dir + "/two.wav");
    // play() while playing pauses; again resumes.
    m_window->play_Play();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Paused);
    m_window->play_Play();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Playing);
    // Ends the playing before cleanup() deletes the window; the sound core is shared and would
    // otherwise carry its state into whatever runs next.
    m_window->leftWidget()->stop();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Stopped);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
