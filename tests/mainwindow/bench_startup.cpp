// bench_startup [RUNS [PLUMO]] [--start-only | --long-only | --exit-write-only | --first-exit-only]
//
// Start: time from process start to the main window shown, and resident
// memory 10 s after start, of Plumo (a database of 10,000 songs in 20 lists,
// the portal showing the sample site's home page) beside a reference program
// (a bare QApplication with one QMainWindow holding a QWebView on
// about:blank, and the same showing the home page Plumo's portal shows),
// measured the same way in the same run on a private Xvfb without GL.
// "Shown" is the X server's MapNotify of the program's first top-level window
// of main-window size. Goals: start time <= 1.6x the bare reference's by the
// median of the paired ratios; memory <= 1.2x the reference's on the same
// home page (the page's own cost is the page's, whoever shows it), with 500
// songs on show (of 10,000 in 20 lists) and with 10,000 songs on show (one
// list, the last play list after the first start). Memory against the bare
// reference is printed beside it, without a goal.
// PLUMO_BENCH_SMAPS=<folder> keeps each program's /proc/PID/smaps for a
// breakdown by mapping.
//
// Long list: Plumo with 500 and with 100,000 songs in the list on show, each
// started RUNS times: start to window (goal: 100,000 songs <= 1.5x the start
// with 500), resident memory at 10 s (goal: <= 1 KiB more per song; <= 0.6 KiB
// when the list is also the last play list, restored and playing at start) and the
// exit after SIGTERM (goal: <= 1 s with 100,000 songs). The first start of each
// database is not counted; the exit of the first start of a fresh database,
// whose list on show plays and becomes the last play list, is printed on its
// own (goal: <= 0.5 s idle, <= 1 s at a load of 2; the list stored after it).
//
// First exit over another list (with the long lists, or alone with
// --first-exit-only): the last play list holds a list of 100,000 songs from the
// exit before, and a double click plays the first row of the list on show,
// another list of 100,000 songs; the exit stores it and backs up the database
// of both lists (goal: every run <= 0.5 s idle, <= 1 s at a load of 2, and the
// list played is the stored one after it; at most 5 runs, each from a copy of
// the same database).
//
// Exit write: in this process, the last play list of 100,000 songs written by
// saveLastPlayList over a stored list of other songs (the first exit after a
// start that played from another list; goal <= 1 s), and written again
// unchanged (every later exit).
#include "entity_folder.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "samplesite.h"
#include "standinsite.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <csignal>
#include <functional>

namespace
{

QTextStream out(stdout);

using namespace Bench;

struct Sample {
    qint64 shownMs = -1;
    qint64 rssKiB = -1;
    qint64 exitMs = -1; // from SIGTERM to the end of the process
    int smallMaps = 0;  // windows mapped before the main window
};

// What the user does in the program: `act` runs `atMs` after the start,
// once the window is shown.
struct Action {
    int atMs = -1;
    std::function<void()> act;
};

Sample measure(const QString& program, const QProcessEnvironment& env, MapWatcher& watcher,
               int rssAtMs = 10000, const QStringList& arguments = QStringList(), const Action& action = {})
{
    Sample s;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    watcher.drain();
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return s;
    if (watcher.waitForMap(60000, &s.smallMaps))
        s.shownMs = clock.elapsed();
    bool acted = !action.act || s.shownMs < 0;
    while (clock.elapsed() < rssAtMs && p.state() == QProcess::Running) {
        if (!acted && clock.elapsed() >= action.atMs) {
            action.act();
            acted = true;
        }
        QThread::msleep(50);
    }
    s.rssKiB = residentKiB(p.processId());
    const QString smapsDir = qEnvironmentVariable("PLUMO_BENCH_SMAPS");
    if (!smapsDir.isEmpty()) {
        QFile from(QStringLiteral("/proc/%1/smaps").arg(p.processId()));
        QFile to(
            QStringLiteral("%1/%2-%3.smaps").arg(smapsDir, QFileInfo(program).fileName()).arg(p.processId()));
        if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly))
            to.write(from.readAll());
    }
    QElapsedTimer exitClock;
    exitClock.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    if (p.waitForFinished(60000)) {
        s.exitMs = exitClock.elapsed();
    } else {
        p.kill();
        p.waitForFinished(5000);
    }
    return s;
}

// Songs of the list numbered `list` (their ids and addresses differ from
// every other list's).
QList<PlayListItem*> benchSongs(int list, int first, int count)
{
    QList<PlayListItem*> items;
    for (int i = first; i < first + count; ++i) {
        const int id = list * 1000000 + i;
        auto* item = new PlayListItem;
        item->insert(PlayListItem::Name, QStringLiteral("Song %1 of list %2").arg(i).arg(list));
        item->insert(PlayListItem::MusicId, QString::number(100000 + id));
        item->insert(PlayListItem::PlayTime, QStringLiteral("04:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        item->insert(PlayListItem::FileSize, QStringLiteral("8.1 MB"));
        item->insert(PlayListItem::UploadHy, QStringLiteral("DJ %1").arg(i % 37));
        item->insert(PlayListItem::UploadUrl, QStringLiteral("/music/%1.mp3").arg(100000 + id));
        item->insert(PlayListItem::TagPath, QStringLiteral("/music/%1.mp3").arg(100000 + id));
        item->insert(PlayListItem::MusicType, QStringLiteral("0"));
        item->insert(PlayListItem::MusicKey, newLocalMusicKey());
        items << item;
    }
    return items;
}

// `lists` local lists (the default list and lists - 1 more) of `perList`
// songs each, stored in batches of at most 10,000; with `savedRow` >= 0 the
// default list is the one on show with that row current, and the player plays
// at start from the last play list, the same songs with the same row current.
bool makeDatabase(const QString& publicDir, int lists, int perList, int savedRow = -1)
{
    qputenv("PUBLIC", publicDir.toLocal8Bit());
    QDir().mkpath(publicDir);
    database = new LocalDatabase;
    if (!openDatabase(database)) {
        out << "bench_startup: the database does not open\n";
        return false;
    }
    createSchema(database);
    for (int list = 1; list <= lists; ++list) {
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
        for (int first = 0; first < perList; first += 10000) {
            const QList<PlayListItem*> items = benchSongs(list, first, qMin(10000, perList - first));
            addMusicListToFolder(database, items, folderId);
            qDeleteAll(items);
        }
        const QList<PlayListItem*> stored = readFolderMusicItems(database, folderId);
        const bool ok = stored.size() == perList;
        qDeleteAll(stored);
        if (!ok) {
            out << "bench_startup: the songs of list " << list << " not stored\n";
            return false;
        }
    }
    if (savedRow >= 0) {
        updateSettingText(database, QStringLiteral("lasttab"), QStringLiteral("0"));
        updateSettingText(database, QStringLiteral("lasttab_id"), QStringLiteral("1"));
        updateSettingText(database, QStringLiteral("lasttab_musicid"), QString::number(savedRow));
        updateSettingText(database, QStringLiteral("auto_start"), QStringLiteral("1"));
        const QList<PlayListItem*> songs = readFolderMusicItems(database, 1);
        const bool saved = saveLastPlayList(database, songs);
        qDeleteAll(songs);
        if (!saved) {
            out << "bench_startup: the last play list not stored\n";
            return false;
        }
    }
    backupDatabase();
    database->connection.close();
    delete database;
    database = nullptr;
    return true;
}

// The last play list stored in the database file: how many songs, the first
// and the last one's names (the rows of the list, when a write in steps left
// others beside them).
struct StoredList {
    int songs = 0;
    QString first;
    QString last;
};
StoredList storedLastPlayList(const QString& file)
{
    StoredList list;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(file);
        if (db.open()) {
            const QString rows = QStringLiteral(
                "(NOT EXISTS (SELECT 1 FROM lastplay_list_bounds) "
                "OR id <= (SELECT kept_to FROM lastplay_list_bounds) "
                "OR id BETWEEN (SELECT new_from FROM lastplay_list_bounds) AND (SELECT new_to FROM "
                "lastplay_list_bounds))");
            QSqlQuery bounds(db);
            const bool hasBounds = bounds.exec(QStringLiteral("SELECT count(*) FROM lastplay_list_bounds"));
            bounds.finish();
            const QString where = hasBounds ? QStringLiteral(" WHERE ") + rows : QString();
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*), (SELECT name FROM lastplay_music_list%1 ORDER BY id "
                                      "LIMIT 1), (SELECT name FROM lastplay_music_list%1 ORDER BY id DESC "
                                      "LIMIT 1) FROM lastplay_music_list%1")
                           .arg(where)) &&
                q.next()) {
                list.songs = q.value(0).toInt();
                list.first = q.value(1).toString();
                list.last = q.value(2).toString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return list;
}

// Whether the stored last play list is songs 0 .. count - 1 of list `list`.
bool holdsList(const StoredList& stored, int list, int count)
{
    return stored.songs == count && stored.first == QStringLiteral("Song 0 of list %1").arg(list) &&
           stored.last == QStringLiteral("Song %1 of list %2").arg(count - 1).arg(list);
}

// Where the first row of the list on show is, in the main window (1000 x 660):
// a double click there plays it.
const int kFirstRowX = 184;
const int kFirstRowY = 316;
// When the user plays it, after the start.
const int kPlayAtMs = 3000;

// A start without the memory reading: up to the window and 2 s more.
void measureStart(const QString& program, const QProcessEnvironment& env, MapWatcher& watcher,
                  const QStringList& arguments = QStringList())
{
    measure(program, env, watcher, 2000, arguments);
}

} // namespace

namespace
{

// The environment every program of the benchmark starts in.
QProcessEnvironment programEnvironment(const QString& root, const QString& runtime, const QString& display,
                                       const StandInSite& site, const QString& publicDir)
{
    QProcessEnvironment env = Bench::displayEnvironment(display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("PLUMO_SITE_KEY"), QString::fromLatin1(SampleSite::kCipherKeyText));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PLUMO_CONFIG_DIR"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PUBLIC"), publicDir);
    env.insert(QStringLiteral("PLUMO_NULL_AUDIO"), QStringLiteral("1"));
    env.insert(QStringLiteral("PLUMO_SITE_HOST"), QStringLiteral("%1:%2").arg(site.host()).arg(site.port()));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    return env;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

// Start time and memory of Plumo beside the reference; true when both goals are met.
void benchStart(int runs, const QString& plumo, const QString& reference, const QString& homePage,
                const QProcessEnvironment& env, const QProcessEnvironment& envLongShown, MapWatcher& watcher)
{
    // Beside the goal's reference, the same program showing the page Plumo's
    // portal shows: what the page itself costs, printed for the reader.
    const QStringList onHomePage{homePage};
    out << "start: " << runs
        << " runs each, database of 10,000 songs in 20 lists, the portal on the sample site's home page\n";
    out.flush();
    // One start of each first, not counted: the player stores the server list,
    // and both programs' files are in the page cache.
    measureStart(reference, env, watcher, onHomePage);
    measureStart(reference, env, watcher);
    measureStart(plumo, env, watcher);
    measureStart(plumo, envLongShown, watcher);

    QList<qint64> plumoMs, plumoKiB, refMs, refKiB, pageKiB, longShownKiB;
    QList<double> timeRatios, memoryRatios, pageRatios, longShownRatios;
    for (int i = 0; i < runs; ++i) {
        // The pair the goals compare run one after the other.
        const Sample r = measure(reference, env, watcher);
        const Sample p = measure(plumo, env, watcher);
        const Sample w = measure(reference, env, watcher, 10000, onHomePage);
        const Sample l = measure(plumo, envLongShown, watcher);
        out << QStringLiteral(
                   "  run %1: reference %2 ms %3 KiB, reference on the home page %4 KiB, Plumo %5 ms "
                   "%6 KiB, Plumo with 10,000 songs on show %7 KiB")
                   .arg(i + 1)
                   .arg(r.shownMs)
                   .arg(r.rssKiB)
                   .arg(w.rssKiB)
                   .arg(p.shownMs)
                   .arg(p.rssKiB)
                   .arg(l.rssKiB);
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
        if (r.shownMs > 0 && p.shownMs >= 0)
            timeRatios << ratio(p.shownMs, r.shownMs);
        if (r.rssKiB > 0 && p.rssKiB >= 0)
            memoryRatios << ratio(p.rssKiB, r.rssKiB);
        if (l.rssKiB >= 0)
            longShownKiB << l.rssKiB;
        if (w.rssKiB > 0) {
            pageKiB << w.rssKiB;
            if (p.rssKiB >= 0)
                pageRatios << ratio(p.rssKiB, w.rssKiB);
            if (l.rssKiB >= 0)
                longShownRatios << ratio(l.rssKiB, w.rssKiB);
        }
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
    line("reference on the home page, resident memory at 10 s", pageKiB, "KiB");
    line("Plumo,     resident memory at 10 s", plumoKiB, "KiB");
    line("Plumo with 10,000 songs on show, resident memory at 10 s", longShownKiB, "KiB");
    const double time = medianOf(timeRatios);
    const double memory = medianOf(memoryRatios);
    out << QStringLiteral("start time, median of the paired ratios: %1 (min %2, goal <= 1.6): %3\n")
               .arg(time, 0, 'f', 2)
               .arg(minOf(timeRatios), 0, 'f', 2)
               .arg(QLatin1String(verdict(!timeRatios.isEmpty() && time <= 1.6)));
    const double onPage = medianOf(pageRatios);
    out << QStringLiteral("memory at 10 s against the reference showing the same home page, median of the "
                          "ratios: %1 (min %2, goal <= 1.2): %3\n")
               .arg(onPage, 0, 'f', 2)
               .arg(minOf(pageRatios), 0, 'f', 2)
               .arg(QLatin1String(verdict(!pageRatios.isEmpty() && onPage <= 1.2)));
    const double longShown = medianOf(longShownRatios);
    out << QStringLiteral("memory at 10 s with 10,000 songs on show (one list, also the last play list) "
                          "against the reference showing the same home page, median of the ratios: %1 (min "
                          "%2, goal <= 1.2): %3\n")
               .arg(longShown, 0, 'f', 3)
               .arg(minOf(longShownRatios), 0, 'f', 3)
               .arg(QLatin1String(verdict(!longShownRatios.isEmpty() && longShown <= 1.2)));
    out << QStringLiteral(
               "  for the reader: Plumo against the bare reference on about:blank %1 (min %2), the "
               "reference on the home page against the bare one %3 (no goal)\n")
               .arg(memory, 0, 'f', 2)
               .arg(minOf(memoryRatios), 0, 'f', 2)
               .arg(ratio(medianOf(pageKiB), medianOf(refKiB)), 0, 'f', 2);
    out.flush();
}

struct LongListFigures {
    QList<qint64> shownMs, rssKiB, exitMs;
    qint64 firstExitMs = -1;
    bool firstExitStored = false; // the list on show is the stored last play list after it
    QByteArray firstExitLoad;
};

LongListFigures measureLongList(int runs, const QString& plumo, const QProcessEnvironment& env,
                                MapWatcher& watcher, int songs, const QString& publicDir)
{
    LongListFigures f;
    f.firstExitLoad = loadAverage().split(' ').value(0);
    f.firstExitMs = measure(plumo, env, watcher).exitMs;
    const StoredList stored = storedLastPlayList(publicDir + QStringLiteral("/plumo/my.db.sqlite"));
    f.firstExitStored = holdsList(stored, 1, songs);
    out << QStringLiteral("  %1 songs: first start's exit %2 ms (load %3; stored after it: %4 songs%5)\n")
               .arg(songs)
               .arg(f.firstExitMs)
               .arg(QString::fromLatin1(f.firstExitLoad))
               .arg(stored.songs)
               .arg(f.firstExitStored ? QString() : QStringLiteral(", NOT the list on show"));
    for (int i = 0; i < runs; ++i) {
        const Sample s = measure(plumo, env, watcher);
        out << QStringLiteral("  %1 songs, run %2: window %3 ms, %4 KiB at 10 s, exit %5 ms\n")
                   .arg(songs)
                   .arg(i + 1)
                   .arg(s.shownMs)
                   .arg(s.rssKiB)
                   .arg(s.exitMs);
        out.flush();
        if (s.shownMs >= 0)
            f.shownMs << s.shownMs;
        if (s.rssKiB >= 0)
            f.rssKiB << s.rssKiB;
        if (s.exitMs >= 0)
            f.exitMs << s.exitMs;
    }
    return f;
}

void benchLongList(int runs, const QString& plumo, const QString& root, const QString& runtime,
                   const QString& display, const StandInSite& site, MapWatcher& watcher)
{
    const int shortList = 500;
    const int longList = 100000;
    out << "long list: " << runs << " runs each with " << shortList << " and " << longList
        << " songs in the list on show\n";
    out.flush();
    // The long list twice: on its first row, and on its last one, playing at
    // start (a start that resumes at the end of a long list).
    QMap<int, LongListFigures> figures;
    const int onLastRow = -longList;
    for (const int songs : {shortList, longList, onLastRow}) {
        const int count = qAbs(songs);
        const QString publicDir = root + QStringLiteral("/public-%1").arg(songs);
        if (!makeDatabase(publicDir, 1, count, songs < 0 ? count - 1 : -1)) {
            out << "bench_startup: cannot make the database of " << count << " songs\n";
            return;
        }
        if (songs < 0)
            out << "  the same list with its last row current, playing at start:\n";
        figures[songs] =
            measureLongList(runs, plumo, programEnvironment(root, runtime, display, site, publicDir), watcher,
                            count, publicDir);
    }
    const LongListFigures& a = figures[shortList];
    const LongListFigures& b = figures[longList];
    const LongListFigures& c = figures[onLastRow];
    const double start = ratio(medianOf(b.shownMs), medianOf(a.shownMs));
    const double perSongKiB = double(medianOf(b.rssKiB) - medianOf(a.rssKiB)) / (longList - shortList);
    const qint64 exitMs = medianOf(b.exitMs);
    out << QStringLiteral("start to window: %1 songs median %2 ms (min %3), %4 songs median %5 ms (min %6)\n")
               .arg(shortList)
               .arg(medianOf(a.shownMs))
               .arg(minOf(a.shownMs))
               .arg(longList)
               .arg(medianOf(b.shownMs))
               .arg(minOf(b.shownMs));
    out << QStringLiteral("start with %1 songs against %2: %3 (goal <= 1.5): %4\n")
               .arg(longList)
               .arg(shortList)
               .arg(start, 0, 'f', 2)
               .arg(QLatin1String(verdict(medianOf(a.shownMs) > 0 && start <= 1.5)));
    const double startOnLastRow = ratio(medianOf(c.shownMs), medianOf(a.shownMs));
    out << QStringLiteral(
               "start with %1 songs on the last row, playing at start (median %2 ms) against %3: %4 "
               "(goal <= 1.5): %5\n")
               .arg(longList)
               .arg(medianOf(c.shownMs))
               .arg(shortList)
               .arg(startOnLastRow, 0, 'f', 2)
               .arg(QLatin1String(verdict(medianOf(a.shownMs) > 0 && startOnLastRow <= 1.5)));
    out << QStringLiteral("resident memory at 10 s: %1 songs median %2 KiB, %3 songs median %4 KiB\n")
               .arg(shortList)
               .arg(medianOf(a.rssKiB))
               .arg(longList)
               .arg(medianOf(b.rssKiB));
    out << QStringLiteral("memory per song: %1 KiB (goal <= 1.0): %2\n")
               .arg(perSongKiB, 0, 'f', 2)
               .arg(QLatin1String(verdict(!b.rssKiB.isEmpty() && perSongKiB <= 1.0)));
    // The list on show is also the last play list: it is held once, so a song
    // costs what it costs in the list on show alone, give or take playing.
    const double restoredPerSongKiB =
        double(medianOf(c.rssKiB) - medianOf(a.rssKiB)) / (longList - shortList);
    out << QStringLiteral("memory per song, the list on show also the last play list, playing at start "
                          "(median %1 KiB): %2 KiB (goal <= 0.6): %3\n")
               .arg(medianOf(c.rssKiB))
               .arg(restoredPerSongKiB, 0, 'f', 2)
               .arg(QLatin1String(verdict(!c.rssKiB.isEmpty() && restoredPerSongKiB <= 0.6)));
    out << QStringLiteral("exit after SIGTERM with %1 songs: median %2 ms (min %3; %4 songs: median %5 ms; "
                          "first exit %6 ms) (goal <= 1000 ms): %7\n")
               .arg(longList)
               .arg(exitMs)
               .arg(minOf(b.exitMs))
               .arg(shortList)
               .arg(medianOf(a.exitMs))
               .arg(b.firstExitMs)
               .arg(QLatin1String(verdict(exitMs >= 0 && exitMs <= 1000)));
    out << QStringLiteral("first exit of a fresh database of %1 songs, the list on show stored as the last "
                          "play list: %2 ms at a load of %3 (goal <= 500 ms idle, <= 1000 ms at a load of 2; "
                          "the list %4 after it): %5\n")
               .arg(longList)
               .arg(b.firstExitMs)
               .arg(QString::fromLatin1(b.firstExitLoad))
               .arg(b.firstExitStored ? QStringLiteral("stored") : QStringLiteral("NOT stored"))
               .arg(QLatin1String(verdict(b.firstExitStored && b.firstExitMs >= 0 && b.firstExitMs <= 500)));
    out.flush();
}

// The first exit after the user turned from one long list to another: the
// last play list holds a list of 100,000 songs stored by the exit before (the
// list that plays at the start), and the list on show is another one of
// 100,000 songs. A double click on its first row plays it; 7 s later the
// program gets SIGTERM, and its exit stores the list that plays and backs the
// database up. After the exit the stored last play list must be the list on
// show, whole, else the case was not reached. Each run starts from a copy of
// the same database, backed up as the exit before left it.
void benchFirstExitOverAnotherList(int runs, const QString& plumo, const QString& root,
                                   const QString& runtime, const QString& display, const StandInSite& site,
                                   MapWatcher& watcher)
{
    const int songs = 100000;
    const QString made = root + QStringLiteral("/public-turned");
    if (!makeDatabase(made, 2, songs)) {
        out << "bench_startup: cannot make the database of two lists\n";
        return;
    }
    {
        database = new LocalDatabase;
        bool ok = openDatabase(database);
        const QList<PlayListItem*> other = readFolderMusicItems(database, 2);
        ok = ok && other.size() == songs && saveLastPlayList(database, other);
        qDeleteAll(other);
        ok = ok && updateSettingText(database, QStringLiteral("lasttab"), QStringLiteral("0")) &&
             updateSettingText(database, QStringLiteral("lasttab_id"), QStringLiteral("1")) &&
             updateSettingText(database, QStringLiteral("lasttab_musicid"), QStringLiteral("0"));
        database->connection.close();
        delete database;
        database = nullptr;
        if (!ok) {
            out << "bench_startup: the other list was not stored as the last play list\n";
            return;
        }
    }
    const QString file = made + QStringLiteral("/plumo/my.db.sqlite");
    out << QStringLiteral("first exit over another stored list: %1 runs, two lists of %2 songs, the "
                          "database %3 MB; the first row of the list on show played %4 ms after the start, "
                          "SIGTERM at 10 s\n")
               .arg(runs)
               .arg(songs)
               .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1)
               .arg(kPlayAtMs);
    out.flush();
    QList<qint64> exitMs;
    int over = 0;
    int reached = 0;
    for (int run = 1; run <= runs; ++run) {
        const QString publicDir = root + QStringLiteral("/public-turned-%1").arg(run);
        QDir().mkpath(publicDir + QStringLiteral("/plumo"));
        if (!QFile::copy(file, publicDir + QStringLiteral("/plumo/my.db.sqlite"))) {
            out << "bench_startup: cannot copy the database\n";
            return;
        }
        // The backup as the exit before left it: it names the file as it is.
        qputenv("PUBLIC", publicDir.toLocal8Bit());
        backupDatabase();
        const QByteArray load = loadAverage();
        const Sample s =
            measure(plumo, programEnvironment(root, runtime, display, site, publicDir), watcher, 10000, {},
                    {kPlayAtMs, [&watcher] { watcher.doubleClick(kFirstRowX, kFirstRowY); }});
        const StoredList stored = storedLastPlayList(publicDir + QStringLiteral("/plumo/my.db.sqlite"));
        const bool played = holdsList(stored, 1, songs);
        out << QStringLiteral("  run %1: window %2 ms, exit %3 ms, load %4; stored after the exit: %5 songs, "
                              "\"%6\" .. \"%7\"%8\n")
                   .arg(run)
                   .arg(s.shownMs)
                   .arg(s.exitMs)
                   .arg(QString::fromLatin1(load.split(' ').value(0)))
                   .arg(stored.songs)
                   .arg(stored.first, stored.last)
                   .arg(played ? QString()
                               : QStringLiteral(" (NOT the list played: the case was not reached)"));
        out.flush();
        if (!played) {
            QDir(publicDir).removeRecursively();
            continue;
        }
        ++reached;
        if (s.exitMs >= 0)
            exitMs << s.exitMs;
        if (s.exitMs < 0 || s.exitMs > 500)
            ++over;
        QDir(publicDir).removeRecursively();
    }
    std::sort(exitMs.begin(), exitMs.end());
    const qint64 median = medianOf(exitMs);
    const qint64 worst = exitMs.isEmpty() ? -1 : exitMs.last();
    out << QStringLiteral(
               "first exit after SIGTERM over another stored list of %1 songs, a row of the list on "
               "show played first, the list stored and the backup included: median %2 ms, worst %3 "
               "ms, %4 of %5 runs over 500 ms, %6 of %5 runs reached the case (goal: every run "
               "<= 500 ms idle, <= 1000 ms at a load of 2): %7\n")
               .arg(songs)
               .arg(median)
               .arg(worst)
               .arg(over)
               .arg(runs)
               .arg(reached)
               .arg(QLatin1String(verdict(reached == runs && exitMs.size() == runs && over == 0)));
    out.flush();
}

// The exit's write of the last play list, in this process.
void benchExitWrite(int runs, const QString& root)
{
    const int songs = 100000;
    const QList<PlayListItem*> before = benchSongs(1, 0, songs);
    const QList<PlayListItem*> after = benchSongs(2, 0, songs);
    QList<qint64> changedMs;
    QList<qint64> unchangedMs;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        const QString dir = root + QStringLiteral("/exit-write-%1").arg(run);
        qputenv("PUBLIC", dir.toLocal8Bit());
        QDir().mkpath(dir);
        LocalDatabase db;
        ok = openDatabase(&db) && !createSchema(&db) && saveLastPlayList(&db, before);
        QElapsedTimer t;
        t.start();
        ok = ok && saveLastPlayList(&db, after);
        changedMs << t.elapsed();
        t.restart();
        ok = ok && saveLastPlayList(&db, after);
        unchangedMs << t.elapsed();
        ok = ok && lastLastPlayId(&db) > 0;
        db.connection.close();
    }
    qDeleteAll(before);
    qDeleteAll(after);
    if (!ok) {
        out << "bench_startup: the last play list was not written\n";
        return;
    }
    const qint64 changed = medianOf(changedMs);
    out << QStringLiteral("exit's write of the last play list, %1 songs, in process (%2 runs): changed "
                          "median %3 ms (min %4) (goal <= 1000 ms): %5; unchanged median %6 ms\n")
               .arg(songs)
               .arg(runs)
               .arg(changed)
               .arg(minOf(changedMs))
               .arg(QLatin1String(verdict(changed <= 1000)))
               .arg(medianOf(unchangedMs));
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList positional;
    bool doStart = true;
    bool doLong = true;
    bool doExitWrite = true;
    bool doFirstExit = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--start-only")) {
            doLong = false;
            doExitWrite = false;
        } else if (arg == QLatin1String("--long-only")) {
            doStart = false;
            doExitWrite = false;
        } else if (arg == QLatin1String("--exit-write-only")) {
            doStart = false;
            doLong = false;
        } else if (arg == QLatin1String("--first-exit-only")) {
            doStart = false;
            doLong = false;
            doExitWrite = false;
            doFirstExit = true;
        } else {
            positional << arg;
        }
    }
    const int runs = positional.size() > 0 ? qMax(1, positional.at(0).toInt()) : 10;
    // A second argument measures another build of the player (an older one, say).
    const QString plumo = positional.size() > 1 ? positional.at(1) : QStringLiteral(PLUMO_BINARY);
    const QString reference =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_reference");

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
    if (doExitWrite)
        benchExitWrite(qMin(runs, 5), root);
    doFirstExit = doFirstExit || doLong;
    if (!doStart && !doFirstExit)
        return 0;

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

    // The player's site requests stay on this machine: the sample site, whose
    // home page the portal shows.
    StandInSite site;
    SampleSite::serve(site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    out << "bench_startup on Xvfb " << xvfb.display << " (no GL), load average at the start "
        << QString::fromLatin1(loadAverage()) << "\n";

    if (doStart) {
        const QString publicDir = root + QStringLiteral("/public");
        if (!makeDatabase(publicDir, 20, 500)) {
            out << "bench_startup: cannot make the database\n";
            return 1;
        }
        const QString longShownDir = root + QStringLiteral("/public-10k-on-show");
        if (!makeDatabase(longShownDir, 1, 10000)) {
            out << "bench_startup: cannot make the database of 10,000 songs on show\n";
            return 1;
        }
        const QString homePage =
            QStringLiteral("http://%1:%2/txt/index.htm").arg(site.host()).arg(site.port());
        benchStart(runs, plumo, reference, homePage,
                   programEnvironment(root, runtime.path(), xvfb.display, site, publicDir),
                   programEnvironment(root, runtime.path(), xvfb.display, site, longShownDir), watcher);
    }
    if (doLong)
        benchLongList(runs, plumo, root, runtime.path(), xvfb.display, site, watcher);
    if (doFirstExit)
        benchFirstExitOverAnotherList(qMin(runs, 5), plumo, root, runtime.path(), xvfb.display, site,
                                      watcher);
    out << "load average at the end " << QString::fromLatin1(loadAverage()) << "\n";
    return 0;
}
