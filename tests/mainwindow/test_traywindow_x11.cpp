// The main window and the tray icon under a real X server and window manager:
// whatever was done to the window before (minimised, restored from the task
// bar, closed by the window manager), one click on the tray icon brings it
// back on screen, and the next one hides it. The program starts its own Xvfb
// and openbox, then runs the tests in a child of itself on that display.
#include "benchsupport.h"
#include "entity_setting.h"
#include "globals.h"
#include "mainwidget.h"
#include "mainwindowtestsupport.h"
#include "standinsite.h"

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace MainWindowTest;

namespace
{

constexpr const char* kChildFlag = "--on-display";

// ICCCM's WM_STATE values.
enum WmState { Withdrawn = 0, Normal = 1, Iconic = 3, NoState = -1 };

// A connection of the test's own to the display, to see the window as the
// window manager and a task bar see it, and to ask what a task bar asks.
class Display
{
public:
    Display()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_wmState = atom("WM_STATE");
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_closeWindow = atom("_NET_CLOSE_WINDOW");
        m_supportingCheck = atom("_NET_SUPPORTING_WM_CHECK");
    }
    ~Display() { xcb_disconnect(m_c); }

    bool windowManagerRuns() { return propertyValue(m_root, m_supportingCheck, XCB_ATOM_WINDOW) > 0; }

    // The window's WM_STATE as the window manager set it.
    int wmState(xcb_window_t window)
    {
        const qint64 value = propertyValue(window, m_wmState, m_wmState);
        return value < 0 ? NoState : int(value);
    }

    bool viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return shown;
    }

    // What a task bar sends when its entry is clicked.
    void activate(xcb_window_t window) { sendToRoot(window, m_activeWindow, 2); }
    // What a task bar's or a pager's "close" sends.
    void close(xcb_window_t window) { sendToRoot(window, m_closeWindow, 0); }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return a;
    }

    qint64 propertyValue(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, property, type, 0, 1), nullptr);
        qint64 value = -1;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const quint32*>(xcb_get_property_value(reply));
        free(reply);
        return value;
    }

    void sendToRoot(xcb_window_t window, xcb_atom_t type, quint32 first)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_wmState = 0;
    xcb_atom_t m_activeWindow = 0;
    xcb_atom_t m_closeWindow = 0;
    xcb_atom_t m_supportingCheck = 0;
};

// Counts the window states the platform reports for a window (what Qt learns
// of the window manager's minimise and restore).
class StateReports : public QObject
{
public:
    int minimised = 0;
    int restored = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
            if (static_cast<QWindow*>(watched)->windowStates() & Qt::WindowMinimized)
                ++minimised;
            else
                ++restored;
        }
        return false;
    }
};

} // namespace

class TestTrayWindowX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneTrayClickBringsTheWindowBack_data();
    void oneTrayClickBringsTheWindowBack();

private:
    bool onScreen() { return m_display.wmState(m_id) == Normal && m_display.viewable(m_id); }
    void clickTray() { emit m_window->trayIcon()->activated(QSystemTrayIcon::Trigger); }

    StandInSite m_site;
    Display m_display;
    MainWidget* m_window = nullptr;
    xcb_window_t m_id = 0;
    StateReports m_reports;
};

void TestTrayWindowX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTRY_VERIFY_WITH_TIMEOUT(m_display.windowManagerRuns(), 30000);
    m_site.setReply("/update/update-new.xml", "<PGversion>0</PGversion>");
    m_site.setReply("/updatePCid.asp", "<CATALOG><PLANT><backValue>0</backValue></PLANT></CATALOG>");
    setUpPlayer(m_site);
    // No tray host runs: the icon is made all the same, and its click is
    // what the test emits.
    MainWidget::systemTrayAvailable = [] { return true; };
}

void TestTrayWindowX11::init()
{
    viewMode = 1;
    currentSetting->close_exit = false;
    currentSetting->opacity = 0;
    currentSetting->auto_start = false;
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_id = xcb_window_t(m_window->winId());
    QTRY_VERIFY(onScreen());
    m_reports.minimised = m_reports.restored = 0;
    m_window->windowHandle()->installEventFilter(&m_reports);
}

void TestTrayWindowX11::cleanup()
{
    closeStrayWindows();
    delete m_window;
    m_window = nullptr;
    QThreadPool::globalInstance()->waitForDone(5000);
}

void TestTrayWindowX11::oneTrayClickBringsTheWindowBack_data()
{
    // Steps before the click on the tray icon: n minimise (the title bar's
    // button) and wait until Qt has heard it from the window manager, r
    // restore from the task bar, f minimise and restore at once (before Qt
    // has read the minimise: it reads the window's state as it is by then),
    // h close to the tray (the close button), w close by the window manager.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("shown"); // on screen before the click: the click hides it
    QTest::newRow("closed") << "h" << false;
    QTest::newRow("minimised") << "n" << false;
    QTest::newRow("minimised, closed") << "nh" << false;
    QTest::newRow("minimised, restored from the task bar, closed") << "nrh" << false;
    QTest::newRow("minimised, restored from the task bar, closed by the window manager") << "nrw" << false;
    QTest::newRow("minimised and restored twice, closed") << "nrnrh" << false;
    QTest::newRow("minimised, restored from the task bar") << "nr" << true;
    QTest::newRow("minimised and restored at once, closed") << "fh" << false;
}

void TestTrayWindowX11::oneTrayClickBringsTheWindowBack()
{
    QFETCH(QString, steps);
    QFETCH(bool, shown);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'n':
            m_window->showMinimized();
            QTRY_COMPARE(m_display.wmState(m_id), int(Iconic));
            QTRY_VERIFY(m_reports.minimised > 0);
            m_reports.minimised = m_reports.restored = 0;
            break;
        case 'f': {
            m_window->showMinimized();
            // No event of Qt's is handled until the window is back.
            int polls = 0;
            while (m_display.wmState(m_id) != Iconic && ++polls < 100000) {
            }
            QCOMPARE(m_display.wmState(m_id), int(Iconic));
            m_display.activate(m_id);
            polls = 0;
            while (!onScreen() && ++polls < 100000) {
            }
            QVERIFY(onScreen());
            // The user's next click comes after Qt has heard the activation.
            QTRY_VERIFY(m_window->isActiveWindow());
            break;
        }
        case 'r':
            m_display.activate(m_id);
            QTRY_VERIFY(onScreen());
            QTRY_VERIFY(m_reports.restored > 0);
            break;
        case 'h':
            m_window->commomClose();
            QTRY_VERIFY(!m_display.viewable(m_id));
            break;
        case 'w':
            m_display.close(m_id);
            QTRY_VERIFY(!m_window->isVisible());
            QTRY_VERIFY(!m_display.viewable(m_id));
            break;
        }
    }
    QVERIFY(m_window->trayIcon());
    if (shown) {
        // On screen: the click hides it.
        clickTray();
        QTRY_VERIFY(!m_display.viewable(m_id));
        QVERIFY(!m_window->isVisible());
    }

    // Back on screen at the first click, not as a task-bar icon.
    clickTray();
    QTRY_VERIFY2(onScreen(), qPrintable(QStringLiteral("WM_STATE %1").arg(m_display.wmState(m_id))));
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isMinimized());
    // Held there: the window manager does not minimise it afterwards.
    QTest::qWait(300);
    QVERIFY(onScreen());

    // The next click hides it, and the one after brings it back again.
    clickTray();
    QTRY_VERIFY(!m_display.viewable(m_id));
    QVERIFY(!m_window->isVisible());
    clickTray();
    QTRY_VERIFY(onScreen());
    QVERIFY(!m_window->isExiting());
}

// The parent starts Xvfb and openbox, runs the tests in a child on that
// display, and ends both (only the processes it started).
int main(int argc, char* argv[])
{
    if (argc >= 2 && QByteArray(argv[1]) == kChildFlag) {
        QApplication app(argc, argv);
        TestTrayWindowX11 test;
        QStringList args = app.arguments();
        args.removeAt(1);
        return QTest::qExec(&test, args);
    }
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    Bench::Xvfb xvfb;
    if (!xvfb.start()) {
        err << "test_traywindow_x11: Xvfb did not start (tools/install-deps.sh installs it)\n";
        return 1;
    }
    QProcessEnvironment env = Bench::displayEnvironment(xvfb.display);
    QProcess wm;
    wm.setProcessEnvironment(env);
    wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!wm.waitForStarted(10000)) {
        err << "test_traywindow_x11: openbox did not start (tools/install-deps.sh installs it)\n";
        return 1;
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList args = app.arguments().mid(1);
    args.prepend(QString::fromLatin1(kChildFlag));
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const int result = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
    wm.terminate();
    if (!wm.waitForFinished(5000)) {
        wm.kill();
        wm.waitForFinished(5000);
    }
    return result;
}

#include "test_traywindow_x11.moc"
