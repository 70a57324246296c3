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
                if (isMainSized(window))
                    return true;
                ++*smallMaps;
            }
            pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return false;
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
