// bench_startup [RUNS [PLUMO]]: time from process start to the main window shown, and
// resident memory 10 s after start, of Plumo (a database of 10,000 songs in 20
// lists) beside a reference program (a bare QApplication with one QMainWindow
// holding a QWebView on about:blank), measured the same way in the same run on
// a private Xvfb without GL. "Shown" is the X server's MapNotify of the
// program's first top-level window of main-window size. Prints min and median of each and the
// ratios (targets: time <= 1.6x, memory <= 1.3x).
#include "entity_folder.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "samplesite.h"
#include "standinsite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <poll.h>

namespace
{

QTextStream out(stdout);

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

qint64 residentKiB(qint64 pid)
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

struct Sample {
    qint64 shownMs = -1;
    qint64 rssKiB = -1;
    int smallMaps = 0; // windows mapped before the main window
};

Sample measure(const QString& program, const QProcessEnvironment& env, MapWatcher& watcher,
               int rssAtMs = 10000)
{
    Sample s;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    watcher.drain();
    QElapsedTimer clock;
    clock.start();
    p.start(program, QStringList());
    if (!p.waitForStarted(10000))
        return s;
    if (watcher.waitForMap(60000, &s.smallMaps))
        s.shownMs = clock.elapsed();
    while (clock.elapsed() < rssAtMs && p.state() == QProcess::Running)
        QThread::msleep(50);
    s.rssKiB = residentKiB(p.processId());
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return s;
}

// 10,000 songs in 20 local lists (the default list and 19 more), 500 each.
bool makeDatabase(const QString& publicDir)
{
    qputenv("PUBLIC", publicDir.toLocal8Bit());
    QDir().mkpath(publicDir);
    database = new LocalDatabase;
    if (!openDatabase(database)) {
        out << "bench_startup: the database does not open\n";
        return false;
    }
    createSchema(database);
    for (int list = 1; list <= 20; ++list) {
        int folderId = 1;
        if (list > 1) {
            Entity_Folder folder;
            folder.folder_name = QStringLiteral("列表 %1").arg(list);
            folderId = insertFolder(database, &folder);
            if (folderId <= 0) {
                out << "bench_startup: list " << list << " not made\n";
                return false;
            }
        }
        QList<PlayListItem*> items;
        for (int i = 0; i < 500; ++i) {
            const int id = list * 1000 + i;
            auto* item = new PlayListItem;
            item->insert(PlayListItem::Name, QStringLiteral("Song %1 of list %2").arg(i).arg(list));
            item->insert(PlayListItem::MusicId, QString::number(100000 + id));
            item->insert(PlayListItem::PlayTime,
                         QStringLiteral("04:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
            item->insert(PlayListItem::FileSize, QStringLiteral("8.1 MB"));
            item->insert(PlayListItem::UploadHy, QStringLiteral("DJ %1").arg(i % 37));
            item->insert(PlayListItem::UploadUrl, QStringLiteral("/music/%1.mp3").arg(100000 + id));
            item->insert(PlayListItem::TagPath, QStringLiteral("/music/%1.mp3").arg(100000 + id));
            item->insert(PlayListItem::MusicType, QStringLiteral("0"));
            item->insert(PlayListItem::MusicKey, newLocalMusicKey());
            items << item;
        }
        addMusicListToFolder(database, items, folderId);
        qDeleteAll(items);
        const QList<PlayListItem*> stored = readFolderMusicItems(database, folderId);
        const bool ok = stored.size() == 500;
        qDeleteAll(stored);
        if (!ok) {
            out << "bench_startup: the songs of list " << list << " not stored\n";
            return false;
        }
    }
    backupDatabase();
    database->connection.close();
    return true;
}

// A start without the memory reading: up to the window and 2 s more.
void measureStart(const QString& program, const QProcessEnvironment& env, MapWatcher& watcher)
{
    measure(program, env, watcher, 2000);
}

qint64 minOf(QList<qint64> v)
{
    return v.isEmpty() ? -1 : *std::min_element(v.begin(), v.end());
}

qint64 medianOf(QList<qint64> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    QTemporaryDir work;
    const QString root = work.path();
    // The runtime folder is a memory file system, as on a desktop.
    QTemporaryDir runtime(QFileInfo::exists(QStringLiteral("/dev/shm"))
                              ? QStringLiteral("/dev/shm/plumo-bench-XXXXXX")
                              : root + QStringLiteral("/runtime-XXXXXX"));
    for (const char* sub : {"public", "home", "config", "runtime"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (!makeDatabase(root + QStringLiteral("/public"))) {
        out << "bench_startup: cannot make the database\n";
        return 1;
    }

    Xvfb xvfb;
    if (!xvfb.start()) {
        out << "bench_startup: Xvfb did not start; nothing measured\n";
        return 0;
    }
    MapWatcher watcher(xvfb.display);
    if (!watcher.ok()) {
        out << "bench_startup: cannot watch " << xvfb.display << "\n";
        return 1;
    }

    StandInSite site; // the player's site requests stay on this machine
    site.setReply("/update/update-new.xml", "<PGversion>0</PGversion>");
    site.setReply("/txt/index.htm", "<html><body></body></html>", 200, "text/html; charset=utf-8");
    // A media-server list, stored by the first run as an installed player has it.
    site.setReply("/webServer320-64Path-2015.xml",
                  SampleSite::serverList(site.baseUrl(), SampleSite::kCipherKey));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("PLUMO_SITE_KEY"), QString::fromLatin1(SampleSite::kCipherKeyText));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PLUMO_CONFIG_DIR"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PUBLIC"), root + QStringLiteral("/public"));
    env.insert(QStringLiteral("PLUMO_NULL_AUDIO"), QStringLiteral("1"));
    env.insert(QStringLiteral("PLUMO_SITE_HOST"), QStringLiteral("%1:%2").arg(site.host()).arg(site.port()));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));

    // A second argument measures another build of the player (an older one, say).
    const QString plumo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(PLUMO_BINARY);
    const QString reference =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_reference");
    out << "bench_startup: " << runs << " runs each on Xvfb " << xvfb.display
        << " (no GL), database of 10,000 songs in 20 lists\n";
    out.flush();

    // One start of each first, not counted: the player stores the server list,
    // and both programs' files are in the page cache.
    measureStart(reference, env, watcher);
    measureStart(plumo, env, watcher);

    QList<qint64> plumoMs, plumoKiB, refMs, refKiB;
    for (int i = 0; i < runs; ++i) {
        const Sample r = measure(reference, env, watcher);
        const Sample p = measure(plumo, env, watcher);
        out << QStringLiteral("  run %1: reference %2 ms %3 KiB, Plumo %4 ms %5 KiB")
                   .arg(i + 1)
                   .arg(r.shownMs)
                   .arg(r.rssKiB)
                   .arg(p.shownMs)
                   .arg(p.rssKiB);
        if (r.smallMaps + p.smallMaps > 0)
            out << QStringLiteral(" (small windows mapped first: reference %1, Plumo %2)")
                       .arg(r.smallMaps)
                       .arg(p.smallMaps);
        out << "\n";
        out.flush();
        if (r.shownMs >= 0)
            refMs << r.shownMs;
        if (r.rssKiB >= 0)
            refKiB << r.rssKiB;
        if (p.shownMs >= 0)
            plumoMs << p.shownMs;
        if (p.rssKiB >= 0)
            plumoKiB << p.rssKiB;
    }

    auto line = [](const char* what, const QList<qint64>& v, const char* unit) {
        out << QStringLiteral("%1: min %2 %4, median %3 %4\n")
                   .arg(QLatin1String(what))
                   .arg(minOf(v))
                   .arg(medianOf(v))
                   .arg(QLatin1String(unit));
    };
    line("reference, start to window shown", refMs, "ms");
    line("Plumo,     start to window shown", plumoMs, "ms");
    line("reference, resident memory at 10 s", refKiB, "KiB");
    line("Plumo,     resident memory at 10 s", plumoKiB, "KiB");
    auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    out << QStringLiteral("ratio start time: min %1, median %2 (target <= 1.6)\n")
               .arg(ratio(minOf(plumoMs), minOf(refMs)), 0, 'f', 2)
               .arg(ratio(medianOf(plumoMs), medianOf(refMs)), 0, 'f', 2);
    out << QStringLiteral("ratio memory:     min %1, median %2 (target <= 1.3)\n")
               .arg(ratio(minOf(plumoKiB), minOf(refKiB)), 0, 'f', 2)
               .arg(ratio(medianOf(plumoKiB), medianOf(refKiB)), 0, 'f', 2);
    return 0;
}
