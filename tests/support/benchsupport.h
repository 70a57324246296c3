#pragma once

// What the benchmarks that start programs share: a private Xvfb, a watch on
// the top-level windows it maps, the resident memory of a process and the
// minimum and median of a set of figures.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <poll.h>

namespace Bench
{

// A private X server; empty display when Xvfb cannot start.
struct Xvfb {
    QProcess process;
    QString display;
    bool start()
    {
        process.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        if (!process.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        QByteArray line;
        while (t.elapsed() < 10000 && !line.contains('\n')) {
            process.waitForReadyRead(200);
            line += process.readAllStandardOutput();
        }
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (!ok)
            return false;
        display = QStringLiteral(":%1").arg(n);
        return true;
    }
    ~Xvfb()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
};

// The machine's environment for a program shown on DISPLAY: it talks to no
// message bus (neither the session's nor the system's), so it neither reaches
// processes the run did not start nor leaves a bus connection open at its end.
inline QProcessEnvironment displayEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    const QString noBus = QStringLiteral("unix:path=/nonexistent/plumo-no-bus");
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), noBus);
    return env;
}

// Watches the root window for top-level windows being mapped.
class MapWatcher
{
public:
    explicit MapWatcher(const QString& display)
    {
        m_c = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
        m_ok = true;
    }
    ~MapWatcher() { xcb_disconnect(m_c); }
    bool ok() const { return m_ok; }

    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            free(e);
    }

    // Waits for the first map of a main window: not override-redirect (menus,
    // tool-tips) and at least kMainWindowSize (a stray piece mapped on its own,
    // a small notice, does not count; `smallMaps` counts them). False on
    // time-out.
    bool waitForMap(int timeoutMs, int* smallMaps)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                xcb_window_t window = 0;
                if ((e->response_type & ~0x80) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect)
                    window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                free(e);
                if (!window)
                    continue;
                if (isMainSized(window)) {
                    m_mainWindow = window;
                    return true;
                }
                ++*smallMaps;
            }
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return false;
    }

    // A double click of the left button at (x, y) of the main window the last
    // waitForMap saw, sent to the program that made the window as the X
    // server would send it.
    void doubleClick(int x, int y)
    {
        if (!m_mainWindow)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, m_mainWindow, screen->root, int16_t(x), int16_t(y)), nullptr);
        const int16_t rootX = at ? at->dst_x : int16_t(x);
        const int16_t rootY = at ? at->dst_y : int16_t(y);
        free(at);
        xcb_timestamp_t time = 1000;
        for (int click = 0; click < 2; ++click) {
            for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
                xcb_button_press_event_t e = {};
                e.response_type = type;
                e.detail = 1;
                e.time = time;
                time += 40;
                e.root = screen->root;
                e.event = m_mainWindow;
                e.child = XCB_NONE;
                e.root_x = rootX;
                e.root_y = rootY;
                e.event_x = int16_t(x);
                e.event_y = int16_t(y);
                e.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
                e.same_screen = 1;
                xcb_send_event(m_c, 0, m_mainWindow, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&e));
            }
        }
        xcb_flush(m_c);
    }

private:
    static constexpr int kMainWindowWidth = 320;
    static constexpr int kMainWindowHeight = 240;

    bool isMainSized(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        const bool big = g && g->width >= kMainWindowWidth && g->height >= kMainWindowHeight;
        free(g);
        return big;
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_mainWindow = 0;
    bool m_ok = false;
};

inline qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

template <typename T> T minOf(QList<T> v)
{
    return v.isEmpty() ? T(-1) : *std::min_element(v.begin(), v.end());
}

template <typename T> T medianOf(QList<T> v)
{
    if (v.isEmpty())
        return T(-1);
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

// The first three figures of /proc/loadavg: how busy the machine was.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("?");
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.size() >= 3 ? parts.at(0) + ' ' + parts.at(1) + ' ' + parts.at(2) : QByteArray("?");
}

// "met" or "NOT MET".
inline const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace Bench
