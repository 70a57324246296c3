// bench_guithread [RUNS] [SCENARIO...] [--songs N]
//
// How long the GUI thread keeps events waiting while the player does
// something large. A probe thread posts a time-stamped functor to the
// application object every 5 ms; the delay of each is the time from its post
// to its delivery on the GUI thread. Each run is a process of its own (this
// program started again with --child) with a fresh home, data folder and
// database, showing the whole main window on the sample site; the delays of the
// functors posted while the scenario runs are kept, and the worst and the 99th
// percentile printed. Scenarios:
//
//   folder  a folder of 10,000 small WAVE files added to the list on show, up
//           to the last row shown and the loader ended
//   play    five play starts of local files on a PulseAudio of its own (a
//           null sink), each up to Playing, with the program's first play first
//   flood   the portal's page calls api.appendMusicToList N times (10,000; one
//           song each, 100 calls per timer turn), up to the last song stored
//   portal  the portal's first page load on a new profile (empty cache
//           folder), from the window shown to the page loaded and 2 s more
//   backup  no window: a database of 100,000 songs backed up on a worker
//           while the GUI thread writes a setting now and then (five writes,
//           30 ms apart, once the copy is under way); the figure is how much
//           longer the slowest of them took than the same write with no
//           backup running (its median over 20 writes, which sync the disk)
//   calls   the portal's site page calls api.appendMusicToList 10,000 times
//           in one script loop, against the same loop calling an empty script
//           function instead; each loop blocks the GUI thread while it runs
//   handover
//           a list of 100,000 songs on show (stored and read whole before the
//           scenario), then the portal's page hands over 20 songs one at a
//           time (api.appendMusicToList, one call each), each up to its row
//           shown; the figure is the GUI thread's longest hold during each
//           hand-over (the worst delay of the probes posted meanwhile), its
//           maximum and median over the hand-overs
//   backupload
//           a library of 80,000 songs in a list of its own, then the folder of
//           10,000 files added to the list on show; once the loader has
//           stored its first rows, the download page's tick backs the
//           database up (its 3101st tick), and the scenario runs until that
//           backup ended. Then, once the folder is loaded, the ticks go on
//           until the backup holds the database (a backup the loader's writes
//           refused is tried again a minute later); printed beside the figure
//   settings
//           another process keeps the disk busy (1 MiB written and synced
//           over and over, into a file beside the database) while the GUI
//           thread writes a setting every 100 ms (50 writes: the volume and
//           the window's opacity in turn), as the volume slider does; the
//           scenario then waits until the file holds the last values written.
//           Printed beside the figure: the other process's syncs (how many,
//           how long) and the longest a write call took on the GUI thread
//
// Goal: the worst delay <= 50 ms in every scenario but calls (the median of the
// runs' worst delays is judged); for the hand-overs, the longest hold of a
// hand-over <= 50 ms (the median of the runs' maxima is judged); for the
// backup, a write waits <= 5 ms for it;
// for calls, the loop of bridge calls takes no more than twice the empty loop
// (medians of the runs). Under Xvfb when it starts, else offscreen.
// While the GUI thread keeps a functor waiting more than 40 ms, its stack is
// sampled every 10 ms; each run's log (stderr.log in its folder) ends with the
// functions seen most often in those samples.

#include "databaselocation.h"
#include "entity_folder.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_download_widget3.h"
#include "mainwidget.h"
#include "mediaplayer.h"
#include "playertestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "qtsinkloader.h"
#include "soundcore.h"
#include "standinsite.h"
#include "startup.h"
#include "testaudio.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pthread.h>
#include <set>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Bench;

namespace
{

QTextStream out(stdout);

const int kFolderSongs = 10000;
const int kPlayStarts = 5;
const int kProbeIntervalMs = 5;
const double kGoalMs = 50;
const double kBackupWriteGoalMs = 5;
const int kBackupSongs = 100000;
const int kLoopCalls = 10000;
const int kLongListSongs = 100000;
const int kHandOvers = 20;
const int kLibrarySongs = 80000;
const int kSettingWrites = 50;
const int kSettingWriteIntervalMs = 100;
const int kSyncerSeconds = 10;
const qint64 kSyncerBlock = 1 << 20;
const qint64 kSyncerSpan = 64LL << 20;
const double kCallsGoalFactor = 2;

// ---- stacks of the GUI thread during stalls -----------------------------------------

constexpr int kStackDepth = 24;
constexpr int kStackSamples = 4096;
void* g_stacks[kStackSamples][kStackDepth];
int g_stackDepths[kStackSamples];
std::atomic<int> g_stackCount{0};

void sampleStack(int)
{
    const int i = g_stackCount.fetch_add(1);
    if (i < kStackSamples)
        g_stackDepths[i] = backtrace(g_stacks[i], kStackDepth);
}

// The functions seen most often in the samples, with their counts.
void printStallStacks(FILE* to)
{
    const int n = std::min(g_stackCount.load(), kStackSamples);
    std::map<std::string, int> seen;
    for (int i = 0; i < n; ++i) {
        char** names = backtrace_symbols(g_stacks[i], g_stackDepths[i]);
        std::set<std::string> once;
        for (int f = 2; names && f < g_stackDepths[i]; ++f) {
            std::string name = names[f];
            const size_t open = name.find('(');
            const size_t plus = name.find('+', open);
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
                const std::string mangled = name.substr(open + 1, plus - open - 1);
                int status = 0;
                char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
                name = status == 0 && plain ? plain : mangled;
                std::free(plain);
            }
            if (once.insert(name).second)
                ++seen[name];
        }
        std::free(names);
    }
    std::vector<std::pair<int, std::string>> order;
    for (const auto& s : seen)
        order.push_back({s.second, s.first});
    std::sort(order.rbegin(), order.rend());
    std::fprintf(to, "stall stacks: %d samples; functions seen most often:\n", n);
    for (size_t i = 0; i < order.size() && i < 40; ++i)
        std::fprintf(to, "  %5d  %.160s\n", order[i].first, order[i].second.c_str());
}

// ---- the probe -----------------------------------------------------------------

class LatencyProbe
{
public:
    struct Sample {
        qint64 postedNs;
        qint64 delayNs;
    };

    LatencyProbe() : m_gui(pthread_self()) { m_clock.start(); }
    ~LatencyProbe() { stop(); }

    void start()
    {
        m_thread = std::thread([this] { run(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // The delays of the functors posted from `from` to `to`, once every one of
    // them has been delivered (the caller's thread is the GUI thread).
    std::vector<double> delaysMs(qint64 from, qint64 to)
    {
        // Functors are delivered in the order they were posted: the first one
        // posted after `to` comes after all of them.
        while (m_lastDelivered.load() < to) {
            QEventLoop loop;
            QTimer::singleShot(kProbeIntervalMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        std::vector<double> delays;
        for (const Sample& s : m_samples) {
            if (s.postedNs >= from && s.postedNs < to)
                delays.push_back(s.delayNs / 1e6);
        }
        return delays;
    }

private:
    void run()
    {
        auto next = std::chrono::steady_clock::now();
        qint64 lastSample = 0;
        while (!m_stop) {
            const qint64 posted = m_clock.nsecsElapsed();
            // A functor posted more than 40 ms ago still waits: a stall.
            if (m_sampling && m_lastPosted - m_lastDelivered.load() > 0 &&
                posted - m_lastDelivered.load() > 40000000 && posted - lastSample > 10000000) {
                pthread_kill(m_gui, SIGPROF);
                lastSample = posted;
            }
            m_lastPosted = posted;
            QMetaObject::invokeMethod(
                qApp,
                [this, posted] {
                    m_samples.push_back({posted, m_clock.nsecsElapsed() - posted});
                    m_lastDelivered = posted;
                },
                Qt::QueuedConnection);
            next += std::chrono::milliseconds(kProbeIntervalMs);
            std::this_thread::sleep_until(next);
        }
    }

public:
    std::atomic<bool> m_sampling{false}; // stacks are sampled during stalls

private:
    pthread_t m_gui;
    qint64 m_lastPosted = 0; // probe thread only
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_lastDelivered{-1};
    std::vector<Sample> m_samples; // GUI thread only
};

// Runs the event loop until `done` holds or `timeoutMs` passed; false on time-out.
bool waitFor(const std::function<bool()>& done, int timeoutMs, int pollMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(pollMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void idle(int ms)
{
    waitFor([] { return false; }, ms);
}

// ---- the files -----------------------------------------------------------------

QString folderOfSongs(const QString& root)
{
    return root + QStringLiteral("/songs");
}

QString playFile(const QString& root, int i)
{
    return root + QStringLiteral("/play/tone-%1.wav").arg(i);
}

bool makeFiles(const QString& root)
{
    QDir().mkpath(folderOfSongs(root));
    QDir().mkpath(root + QStringLiteral("/play"));
    // Songs of a tenth of a second, 8 kHz mono; the played ones 3 s long.
    for (int i = 0; i < kFolderSongs; ++i) {
        if (!TestAudio::writeSineWav(
                QStringLiteral("%1/song-%2.wav").arg(folderOfSongs(root)).arg(i, 5, 10, QLatin1Char('0')),
                0.1, 440, 0.25, 8000, 1))
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!TestAudio::writeSineWav(playFile(root, i), 3, 330 + 110 * i, 0.25))
            return false;
    }
    return true;
}

// ---- one run (the child process) --------------------------------------------------

struct Outcome {
    bool ok = false;
    QString note;
};

PlayListModel* shownList()
{
    return PlayListManager::instance() ? PlayListManager::instance()->selectedPlayList() : nullptr;
}

Outcome addFolder(const QString& root)
{
    PlayListModel* model = shownList();
    if (!model)
        return {false, QStringLiteral("no list on show")};
    const int before = model->count();
    PlayListManager::instance()->add(QStringList{folderOfSongs(root)});
    const bool ok = waitFor(
        [&] { return model->count() >= before + kFolderSongs && !model->isLoaderRunning(); }, 900000, 50);
    return {ok, QStringLiteral("%1 rows added").arg(model->count() - before)};
}

PlayListItem* rowOf(PlayListModel* model, const QString& path)
{
    for (PlayListItem* item : model->items()) {
        if (item->url() == path)
            return item;
    }
    return nullptr;
}

// The files are added before the mark; `measured` runs the play starts.
Outcome playStarts(const QString& root, const std::function<void()>& mark)
{
    PlayListModel* model = shownList();
    if (!model)
        return {false, QStringLiteral("no list on show")};
    const int before = model->count();
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << playFile(root, i);
    PlayListManager::instance()->add(files);
    if (!waitFor([&] { return model->count() >= before + 3 && !model->isLoaderRunning(); }, 60000))
        return {false, QStringLiteral("the files were not added")};
    idle(500);
    mark();
    int playing = 0;
    for (int i = 0; i < kPlayStarts; ++i) {
        PlayListItem* row = rowOf(model, playFile(root, i % 3));
        if (!row)
            return {false, QStringLiteral("no row of %1").arg(playFile(root, i % 3))};
        model->setCurrent(row);
        MediaPlayer::instance()->play(-1);
        if (waitFor([] { return SoundCore::instance()->state() == Plumo::Playing; }, 20000, 5))
            ++playing;
        idle(300);
        MediaPlayer::instance()->stop();
        idle(200);
    }
    return {playing == kPlayStarts,
            QStringLiteral("%1 of %2 starts reached Playing").arg(playing).arg(kPlayStarts)};
}

Outcome flood(MainWidget* window, int songs)
{
    const QString last = QStringLiteral("/flood/%1.mp3").arg(700000 + songs - 1);
    const QString script =
        QStringLiteral("(function () {"
                       "  var n = %1, i = 0; window.floodDone = false;"
                       "  function burst() {"
                       "    for (var k = 0; k < 100 && i < n; ++k, ++i) {"
                       "      var id = 700000 + i;"
                       "      api.appendMusicToList(JSON.stringify({a: String(id),"
                       "        b: encodeURIComponent('Flood song ' + i), c: encodeURIComponent('/flood/' + "
                       "id + '.mp3'),"
                       "        d: '04%3A00', e: '8.1%20MB', f: 'DJ', g: '0', h: '1', i: '0', j: '0'}));"
                       "    }"
                       "    if (i < n) setTimeout(burst, 0); else window.floodDone = true;"
                       "  }"
                       "  burst();"
                       "})()")
            .arg(songs);
    PlayerTest::runInPortal(window, script);
    const bool ok = waitFor(
        [&] {
            return PlayerTest::runInPortal(window, QStringLiteral("window.floodDone === true")).toBool() &&
                   isUrlInFolder(database, currentLocalListId, last);
        },
        1800000, 50);
    return {ok, ok ? QStringLiteral("%1 songs stored").arg(songs) : QStringLiteral("not all songs stored")};
}

// A library of `count` songs stored in a list of its own, in batches.
bool storeLibrary(int count)
{
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("Library");
    const int list = insertFolder(database, &folder);
    if (list <= 0)
        return false;
    for (int first = 0; first < count; first += 10000) {
        QList<PlayListItem*> items;
        for (int i = first; i < qMin(count, first + 10000); ++i) {
            auto* item = new PlayListItem;
            item->insert(PlayListItem::Name, QStringLiteral("Library song %1").arg(i));
            item->insert(PlayListItem::MusicId, QString::number(300000 + i));
            item->insert(PlayListItem::PlayTime, QStringLiteral("04:00"));
            item->insert(PlayListItem::FileSize, QStringLiteral("8.1 MB"));
            item->insert(PlayListItem::UploadHy, QStringLiteral("DJ %1").arg(i % 37));
            item->insert(PlayListItem::UploadUrl, QStringLiteral("/library/%1.mp3").arg(300000 + i));
            item->insert(PlayListItem::MusicType, QStringLiteral("0"));
            item->insert(PlayListItem::MusicKey, newLocalMusicKey());
            items << item;
        }
        const bool ok = addMusicListToFolder(database, items, list);
        qDeleteAll(items);
        if (!ok)
            return false;
    }
    return true;
}

// The tick's backup while a folder is loaded into a large library; measured
// from the tick to the end of that backup.
Outcome backupDuringLoad(MainWidget* window, const QString& root, const std::function<void()>& mark,
                         qint64* measuredTo, const std::function<qint64()>& now)
{
    auto* page = window->findChild<M_Download_Widget3*>();
    PlayListModel* model = shownList();
    if (!page || !model)
        return {false, QStringLiteral("no download page or no list on show")};
    if (!storeLibrary(kLibrarySongs))
        return {false, QStringLiteral("the library was not stored")};
    const qint64 databaseBytes = QFileInfo(databaseFilePath()).size();
    idle(500);
    const int before = model->count();
    PlayListManager::instance()->add(QStringList{folderOfSongs(root)});
    // The loader writes batch after batch from here on.
    if (!waitFor([&] { return model->count() >= before + 500; }, 300000, 5))
        return {false, QStringLiteral("the loader stored nothing")};
    page->ticks().backupTicks = 3100;
    mark();
    QElapsedTimer backupClock;
    backupClock.start();
    page->updateTaskInfo(); // the 3101st tick
    waitFor([&] { return !page->isBackupRunning(); }, 600000, 5);
    const qint64 backupMs = backupClock.elapsed();
    *measuredTo = now();
    const bool loadingAfter = model->isLoaderRunning();
    const bool heldAfter = backupHoldsDatabase();
    // The folder loaded, the ticks go on (as the timer would, a second
    // apart) until a backup holds the database.
    const bool loaded = waitFor([&] { return !model->isLoaderRunning(); }, 900000, 50);
    int ticks = 0;
    while (loaded && !backupHoldsDatabase() && ticks < 2 * 3101) {
        page->updateTaskInfo();
        ++ticks;
        waitFor([&] { return !page->isBackupRunning(); }, 600000, 5);
    }
    const bool heldAtLast = backupHoldsDatabase();
    return {loaded && heldAtLast,
            QStringLiteral("database %1 MB; the tick's backup ended after %2 ms %3 the load (%4); then "
                           "%5 ticks more to a backup that holds the database (%6), %7 backups started")
                .arg(databaseBytes / 1048576.0, 0, 'f', 1)
                .arg(backupMs)
                .arg(loadingAfter ? QStringLiteral("during") : QStringLiteral("after"))
                .arg(heldAfter ? QStringLiteral("copied") : QStringLiteral("not copied"))
                .arg(ticks)
                .arg(heldAtLast ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(page->backupsStarted())};
}

// Another process that keeps the disk busy for `seconds`: 1 MiB blocks
// written at spread offsets of `path` and synced one by one. Prints how many
// syncs it made and how long they took.
int runSyncer(const QString& path, int seconds)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::printf("syncs 0 median -1 max -1\n");
        return 1;
    }
    QByteArray block(int(kSyncerBlock), Qt::Uninitialized);
    quint32 x = 7;
    for (char& c : block) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    std::vector<double> syncs;
    QElapsedTimer running;
    running.start();
    for (qint64 i = 0; running.elapsed() < seconds * 1000; ++i) {
        const qint64 at = (i * 7 * kSyncerBlock) % kSyncerSpan;
        if (::pwrite(fd, block.constData(), size_t(block.size()), at) != block.size())
            break;
        QElapsedTimer t;
        t.start();
        ::fdatasync(fd);
        syncs.push_back(t.nsecsElapsed() / 1e6);
    }
    ::close(fd);
    std::sort(syncs.begin(), syncs.end());
    std::printf("syncs %d median %.1f max %.1f\n", int(syncs.size()),
                syncs.empty() ? -1.0 : syncs[syncs.size() / 2], syncs.empty() ? -1.0 : syncs.back());
    std::fflush(stdout);
    return 0;
}

// The values of `setting` as another connection reads them from the file.
QStringList storedSettings(const QStringList& columns)
{
    QStringList values;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFilePath()).constData(), &handle, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 5000);
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM setting").arg(columns.join(QLatin1Char(','))).toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns.size(); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return values;
}

// Setting writes on the GUI thread, one every 100 ms, while another process
// keeps the disk busy with syncs; measured from the first write to the last.
Outcome settingWritesOnABusyDisk(const std::function<void()>& mark, qint64* measuredTo,
                                 const std::function<qint64()>& now)
{
    QProcess syncer;
    syncer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--syncer"), QDir::current().filePath(QStringLiteral("busy.bin")),
                  QString::number(kSyncerSeconds)});
    if (!syncer.waitForStarted(10000))
        return {false, QStringLiteral("the syncing process did not start")};
    idle(1000);
    mark();
    double slowestCall = 0;
    QStringList last{QString(), QString()};
    for (int i = 0; i < kSettingWrites; ++i) {
        const bool volume = i % 2 == 0;
        const QString value = QString::number(volume ? 10 + i : 40 + i);
        QElapsedTimer call;
        call.start();
        updateSettingText(database, volume ? QStringLiteral("voice_volumn") : QStringLiteral("opacity"),
                          value);
        slowestCall = qMax(slowestCall, call.nsecsElapsed() / 1e6);
        last[volume ? 0 : 1] = value;
        idle(kSettingWriteIntervalMs);
    }
    *measuredTo = now();
    const bool readBack = readSettingValue(database, QStringLiteral("voice_volumn")) == last[0] &&
                          readSettingValue(database, QStringLiteral("opacity")) == last[1];
    const QStringList columns{QStringLiteral("voice_volumn"), QStringLiteral("opacity")};
    const bool stored = waitFor([&] { return storedSettings(columns) == last; }, 60000, 50);
    syncer.waitForFinished(kSyncerSeconds * 1000 + 30000);
    const QList<QByteArray> f = syncer.readAllStandardOutput().trimmed().split(' ');
    const int syncs = f.size() >= 6 ? f.at(1).toInt() : 0;
    // The case: the other process synced throughout the writes.
    const bool busy = syncs >= kSettingWrites * kSettingWriteIntervalMs / 1000;
    return {busy && readBack && stored,
            QStringLiteral("%1 writes, the longest call %2 ms; read back at once: %3, in the file: %4; the "
                           "other process made %5 syncs of 1 MiB (median %6 ms, max %7 ms)")
                .arg(kSettingWrites)
                .arg(slowestCall, 0, 'f', 1)
                .arg(readBack ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(stored ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(syncs)
                .arg(f.size() >= 6 ? QString::fromLatin1(f.at(3)) : QStringLiteral("?"))
                .arg(f.size() >= 6 ? QString::fromLatin1(f.at(5)) : QStringLiteral("?"))};
}

// The GUI thread's setting writes while a worker backs the database up.
// The list on show holds kLongListSongs more songs, read whole; then songs are
// handed over one at a time. `holds` gets each hand-over's longest hold (ms).
Outcome handOversToALongList(MainWidget* window, LatencyProbe& probe, const std::function<void()>& mark,
                             std::vector<double>* holds)
{
    const int listId = currentLocalListId > 0 ? currentLocalListId : 1;
    for (int first = 0; first < kLongListSongs; first += 10000) {
        QList<PlayListItem*> items;
        for (int i = first; i < first + 10000; ++i) {
            auto* item = new PlayListItem;
            item->insert(PlayListItem::Name, QStringLiteral("Long-list song %1").arg(i));
            item->insert(PlayListItem::MusicId, QString::number(300000 + i));
            item->insert(PlayListItem::PlayTime, QStringLiteral("04:00"));
            item->insert(PlayListItem::FileSize, QStringLiteral("8.1 MB"));
            item->insert(PlayListItem::UploadHy, QStringLiteral("DJ %1").arg(i % 37));
            item->insert(PlayListItem::UploadUrl, QStringLiteral("/long/%1.mp3").arg(300000 + i));
            item->insert(PlayListItem::MusicType, QStringLiteral("0"));
            item->insert(PlayListItem::MusicKey, newLocalMusicKey());
            items << item;
        }
        const bool stored = addMusicListToFolder(database, items, listId);
        qDeleteAll(items);
        if (!stored)
            return {false, QStringLiteral("the long list was not stored")};
    }
    // Shown again: the list is read from the store, the rest in pages.
    currentLocalListId = listId;
    PlayListManager::instance()->readPlayLists();
    PlayListManager::instance()->finishPagedReads();
    PlayListModel* model = shownList();
    if (!model || model->count() < kLongListSongs)
        return {false, QStringLiteral("the long list is not on show")};
    idle(1000);
    mark();
    int joined = 0;
    for (int i = 0; i < kHandOvers; ++i) {
        const int before = model->count();
        const qint64 from = probe.now();
        const int id = 900000 + i;
        PlayerTest::runInPortal(
            window, QStringLiteral("api.appendMusicToList(JSON.stringify({a: '%1', b: 'Handed%20song%20%1', "
                                   "c: '%2Fhanded%2F%1.mp3', d: '04%3A00', e: '8.1%20MB', f: 'DJ', g: '0', "
                                   "h: '1', i: '0', j: '0'}))")
                        .arg(id));
        if (waitFor([&] { return model->count() > before; }, 60000, 5))
            ++joined;
        idle(100);
        const std::vector<double> delays = probe.delaysMs(from, probe.now());
        holds->push_back(delays.empty() ? -1 : *std::max_element(delays.begin(), delays.end()));
        idle(200);
    }
    return {joined == kHandOvers, QStringLiteral("%1 of %2 songs joined a list of %3")
                                      .arg(joined)
                                      .arg(kHandOvers)
                                      .arg(model->count() - joined)};
}

int runBackupChild()
{
    database = new LocalDatabase;
    if (!openDatabase(database)) {
        std::printf("failed: the database does not open\n");
        std::fflush(stdout);
        _exit(1);
    }
    createSchema(database);
    for (int first = 0; first < kBackupSongs; first += 10000) {
        QList<PlayListItem*> items;
        for (int i = first; i < first + 10000; ++i) {
            auto* item = new PlayListItem;
            item->insert(PlayListItem::Name, QStringLiteral("Backed-up song %1").arg(i));
            item->insert(PlayListItem::MusicId, QString::number(100000 + i));
            item->insert(PlayListItem::PlayTime, QStringLiteral("04:00"));
            item->insert(PlayListItem::FileSize, QStringLiteral("8.1 MB"));
            item->insert(PlayListItem::UploadHy, QStringLiteral("DJ %1").arg(i % 37));
            item->insert(PlayListItem::UploadUrl, QStringLiteral("/backup/%1.mp3").arg(100000 + i));
            item->insert(PlayListItem::MusicType, QStringLiteral("0"));
            item->insert(PlayListItem::MusicKey, newLocalMusicKey());
            items << item;
        }
        addMusicListToFolder(database, items, 1);
        qDeleteAll(items);
    }
    backupDatabase();
    auto timedWrite = [](int i) {
        QElapsedTimer t;
        t.start();
        updateSettingText(database, QStringLiteral("lasttab"), QString::number(i % 3));
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> alone;
    for (int i = 0; i < 20; ++i) {
        alone.push_back(timedWrite(i));
        QThread::msleep(5);
    }
    const QString partial = databaseBackupPath() + QStringLiteral(".partial");
    std::atomic<bool> copying{true};
    QThread* worker = QThread::create([&copying] {
        backupDatabase();
        copying = false;
    });
    QElapsedTimer took;
    took.start();
    worker->start();
    while (copying && QFileInfo(partial).size() == 0)
        QThread::usleep(200);
    std::vector<double> during;
    for (int i = 0; i < 5 && copying; ++i) {
        during.push_back(timedWrite(i));
        QThread::msleep(30);
    }
    worker->wait();
    delete worker;
    const qint64 tookMs = took.elapsed();
    std::sort(alone.begin(), alone.end());
    std::sort(during.begin(), during.end());
    const double aloneMedian = alone[alone.size() / 2];
    const double worst = during.empty() ? -1 : qMax(0.0, during.back() - aloneMedian);
    const bool ok = !during.empty() && readSettingValue(database, QStringLiteral("lasttab")) ==
                                           QString::number(int(during.size() - 1) % 3);
    std::printf("result backup worst %.1f p99 %.1f samples %d took %lld ok %d note slowest write during the "
                "backup %.1f ms, alone: median %.1f ms, worst %.1f ms\n",
                worst, worst, int(during.size()), tookMs, ok ? 1 : 0, during.empty() ? -1.0 : during.back(),
                aloneMedian, alone.back());
    std::fflush(stdout);
    _exit(0);
}

// The same loop once calling api.appendMusicToList, once an empty function
// of the page's own: the time each blocks the GUI thread (ms, median of three).
Outcome callLoops(MainWidget* window, double* apiMs, double* emptyMs)
{
    const QString loop =
        QStringLiteral("(function () {"
                       "  function nothing(text) {}"
                       "  var call = %1;"
                       "  for (var i = 0; i < %2; ++i) {"
                       "    var id = %3 + i;"
                       "    call(JSON.stringify({a: String(id), b: encodeURIComponent('Loop song ' + i),"
                       "      c: encodeURIComponent('/loop/' + id + '.mp3'), d: '04%3A00', e: '8.1%20MB',"
                       "      f: 'DJ', g: '0', h: '1', i: '0', j: '0'}));"
                       "  }"
                       "  return i;"
                       "})()");
    QList<double> api, empty;
    for (int round = 0; round < 3; ++round) {
        for (bool bridge : {false, true}) {
            const QString script =
                loop.arg(bridge ? QStringLiteral("api.appendMusicToList") : QStringLiteral("nothing"))
                    .arg(kLoopCalls)
                    .arg(800000 + round * kLoopCalls);
            QElapsedTimer t;
            t.start();
            const int calls = PlayerTest::runInPortal(window, script).toInt();
            const double ms = t.nsecsElapsed() / 1e6;
            if (calls != kLoopCalls)
                return {false, QStringLiteral("the loop made %1 calls").arg(calls)};
            (bridge ? api : empty) << ms;
            idle(200);
        }
    }
    *apiMs = medianOf(api);
    *emptyMs = medianOf(empty);
    return {true, QStringLiteral("%1 calls: api loop %2 ms, empty loop %3 ms")
                      .arg(kLoopCalls)
                      .arg(*apiMs, 0, 'f', 1)
                      .arg(*emptyMs, 0, 'f', 1)};
}

int runChild(const QString& scenario, const QString& root, int songs)
{
    if (scenario == QLatin1String("backup"))
        return runBackupChild();
    struct sigaction action = {};
    action.sa_handler = sampleStack;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    void* warm[4];
    backtrace(warm, 4); // loads the unwinder before any signal needs it
    qApp->setStyleSheet(applicationStyleSheet());
    LatencyProbe probe;
    probe.start();
    StandInSite site;
    MainWidget* window = PlayerTest::showSampleSiteWindow(site);
    if (!QTest::qWaitForWindowExposed(window, 30000)) {
        std::printf("failed: the window was not shown\n");
        std::fflush(stdout);
        _exit(1);
    }
    qint64 from = probe.now();
    QElapsedTimer took;
    took.start();
    Outcome outcome;
    double apiMs = -1;
    double emptyMs = -1;
    std::vector<double> holds;
    qint64 measuredTo = -1; // the scenario's own end of the measured time
    if (scenario == QLatin1String("portal")) {
        probe.m_sampling = true;
        outcome.ok = waitFor([&] { return PlayerTest::portalPageReady(window); }, 120000);
        outcome.note = QStringLiteral("page loaded after %1 ms").arg(took.elapsed());
        idle(2000);
    } else {
        if (!waitFor([&] { return PlayerTest::portalPageReady(window); }, 120000)) {
            std::printf("failed: the portal's page did not load\n");
            std::fflush(stdout);
            _exit(1);
        }
        // The start's own jobs are done before the scenario starts.
        idle(2000);
        auto mark = [&] {
            from = probe.now();
            took.restart();
            probe.m_sampling = true;
        };
        mark();
        if (scenario == QLatin1String("folder"))
            outcome = addFolder(root);
        else if (scenario == QLatin1String("play"))
            outcome = playStarts(root, mark);
        else if (scenario == QLatin1String("flood"))
            outcome = flood(window, songs);
        else if (scenario == QLatin1String("calls"))
            outcome = callLoops(window, &apiMs, &emptyMs);
        else if (scenario == QLatin1String("handover"))
            outcome = handOversToALongList(window, probe, mark, &holds);
        else if (scenario == QLatin1String("backupload"))
            outcome = backupDuringLoad(window, root, mark, &measuredTo, [&probe] { return probe.now(); });
        else if (scenario == QLatin1String("settings"))
            outcome = settingWritesOnABusyDisk(mark, &measuredTo, [&probe] { return probe.now(); });
        else
            outcome = {false, QStringLiteral("unknown scenario")};
    }
    const qint64 to = measuredTo >= 0 ? measuredTo : probe.now();
    probe.m_sampling = false;
    const qint64 tookMs = measuredTo >= 0 ? (to - from) / 1000000 : took.elapsed();
    std::vector<double> delays = probe.delaysMs(from, to);
    std::sort(delays.begin(), delays.end());
    const double worst = delays.empty() ? -1 : delays.back();
    const double p99 =
        delays.empty() ? -1 : delays.at(std::min(delays.size() - 1, size_t(delays.size() * 0.99)));
    if (scenario == QLatin1String("play"))
        outcome.note += PlumoCore::qtAudioDeviceAvailable()
                            ? QStringLiteral(", on the audio device")
                            : QStringLiteral(", on the null sink (no device)");
    if (scenario == QLatin1String("calls"))
        std::printf("loops api %.1f empty %.1f\n", apiMs, emptyMs);
    if (scenario == QLatin1String("handover") && !holds.empty()) {
        std::sort(holds.begin(), holds.end());
        std::printf("holds max %.1f median %.1f\n", holds.back(), holds.at(holds.size() / 2));
    }
    std::printf("result %s worst %.1f p99 %.1f samples %d took %lld ok %d note %s\n", qPrintable(scenario),
                worst, p99, int(delays.size()), tookMs, outcome.ok ? 1 : 0, qPrintable(outcome.note));
    std::fflush(stdout);
    printStallStacks(stderr);
    std::fflush(stderr);
    // No tear-down: the figures are out.
    _exit(0);
}

// ---- the runs (the parent process) -------------------------------------------------

// A PulseAudio of its own with a null sink, for the play starts.
struct PulseAudio {
    QProcess process;
    QString socket;
    bool start(const QString& runtime)
    {
        socket = runtime + QStringLiteral("/pulse-native");
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(runtime + QStringLiteral("/pulseaudio.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), runtime);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                       QStringLiteral("module-null-sink sink_name=plumo_bench rate=44100 channels=2"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket)});
        if (!process.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            if (QFileInfo::exists(socket))
                return true;
            if (process.state() != QProcess::Running)
                return false;
            QThread::msleep(100);
        }
        return false;
    }
    ~PulseAudio()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(5000);
        }
    }
};

struct RunResult {
    bool parsed = false;
    double worst = -1;
    double p99 = -1;
    int samples = 0;
    qint64 tookMs = -1;
    bool ok = false;
    QString note;
    double apiMs = -1;   // calls: the loop of bridge calls
    double emptyMs = -1; // calls: the same loop calling an empty function
    double holdMax = -1; // handover: the longest hold of a hand-over
    double holdMedian = -1;
};

RunResult runOnce(const QString& scenario, const QString& root, int run, const QString& display,
                  const QString& pulseSocket, int songs)
{
    const QString dir = QStringLiteral("%1/run-%2-%3").arg(root, scenario).arg(run);
    for (const char* sub : {"home", "public", "config", "cache", "data", "runtime"})
        QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(dir + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env =
        display.isEmpty() ? QProcessEnvironment::systemEnvironment() : Bench::displayEnvironment(display);
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    }
    env.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    env.insert(QStringLiteral("PUBLIC"), dir + QStringLiteral("/public"));
    env.insert(QStringLiteral("PLUMO_TEST_WORKDIR"), dir);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("PLUMO_CONFIG_DIR"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    env.remove(QStringLiteral("PLUMO_SITE_HOST"));
    env.remove(QStringLiteral("PLUMO_SITE_CONFIG"));
    if (scenario == QLatin1String("play") && !pulseSocket.isEmpty()) {
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + pulseSocket);
        env.remove(QStringLiteral("PLUMO_NULL_AUDIO"));
    } else {
        env.insert(QStringLiteral("PLUMO_NULL_AUDIO"), QStringLiteral("1"));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(dir + QStringLiteral("/stderr.log"));
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), scenario, root, QString::number(songs)});
    RunResult r;
    if (!child.waitForFinished(2400000)) {
        child.kill();
        child.waitForFinished(5000);
        r.note = QStringLiteral("timed out");
        return r;
    }
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("loops ")) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() >= 5) {
                r.apiMs = f.at(2).toDouble();
                r.emptyMs = f.at(4).toDouble();
            }
        }
        if (line.startsWith("holds ")) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() >= 5) {
                r.holdMax = f.at(2).toDouble();
                r.holdMedian = f.at(4).toDouble();
            }
        }
        if (!line.startsWith("result "))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 13)
            continue;
        r.parsed = true;
        r.worst = f.at(3).toDouble();
        r.p99 = f.at(5).toDouble();
        r.samples = f.at(7).toInt();
        r.tookMs = f.at(9).toLongLong();
        r.ok = f.at(11) == "1";
        r.note = QString::fromUtf8(line.mid(line.indexOf(" note ") + 6));
    }
    if (!r.parsed)
        r.note = QStringLiteral("no result (see %1/stderr.log)").arg(dir);
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && QByteArray(argv[1]) == "--syncer")
        return runSyncer(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 5 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]).toInt());
    }
    QCoreApplication app(argc, argv);
    int runs = 3;
    int songs = 10000;
    QStringList scenarios;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        bool isNumber = false;
        const int n = args.at(i).toInt(&isNumber);
        if (args.at(i) == QLatin1String("--songs") && i + 1 < args.size())
            songs = qMax(1, args.at(++i).toInt());
        else if (isNumber)
            runs = qMax(1, n);
        else
            scenarios << args.at(i);
    }
    if (scenarios.isEmpty())
        scenarios =
            QStringList{QStringLiteral("folder"),     QStringLiteral("play"),     QStringLiteral("flood"),
                        QStringLiteral("portal"),     QStringLiteral("backup"),   QStringLiteral("calls"),
                        QStringLiteral("backupload"), QStringLiteral("handover"), QStringLiteral("settings")};

    QTemporaryDir work;
    const QString root = work.path();
    if (!makeFiles(root)) {
        out << "bench_guithread: cannot write the song files\n";
        return 1;
    }
    Xvfb xvfb;
    const QString display = xvfb.start() ? xvfb.display : QString();
    QTemporaryDir pulseRuntime;
    PulseAudio pulse;
    QString pulseSocket;
    if (scenarios.contains(QStringLiteral("play"))) {
        QFile::setPermissions(pulseRuntime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (pulse.start(pulseRuntime.path()))
            pulseSocket = pulse.socket;
        else
            out << "bench_guithread: PulseAudio did not start; the play starts use the null sink\n";
    }
    out << "bench_guithread: " << runs << " runs per scenario, "
        << (display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("on Xvfb ") + display)
        << ", probe every " << kProbeIntervalMs << " ms; load average " << QString::fromLatin1(loadAverage())
        << "\n";
    out.flush();

    struct Summary {
        QString scenario;
        QList<double> worst, p99;
        QList<qint64> took;
        QList<double> apiMs, emptyMs;
        QList<double> holdMax, holdMedian;
        bool allOk = true;
    };
    QList<Summary> summaries;
    for (const QString& scenario : qAsConst(scenarios)) {
        Summary s;
        s.scenario = scenario;
        for (int run = 1; run <= runs; ++run) {
            const RunResult r = runOnce(scenario, root, run, display, pulseSocket, songs);
            out << QStringLiteral("  %1 run %2: worst %3 ms, p99 %4 ms, %5 samples, %6 ms; %7%8\n")
                       .arg(scenario)
                       .arg(run)
                       .arg(r.worst, 0, 'f', 1)
                       .arg(r.p99, 0, 'f', 1)
                       .arg(r.samples)
                       .arg(r.tookMs)
                       .arg(r.note)
                       .arg(r.ok ? QString() : QStringLiteral(" (INCOMPLETE)"));
            out.flush();
            if (r.parsed) {
                s.worst << r.worst;
                s.p99 << r.p99;
                s.took << r.tookMs;
            }
            if (r.apiMs >= 0 && r.emptyMs >= 0) {
                s.apiMs << r.apiMs;
                s.emptyMs << r.emptyMs;
            }
            if (r.holdMax >= 0) {
                s.holdMax << r.holdMax;
                s.holdMedian << r.holdMedian;
            }
            s.allOk = s.allOk && r.ok;
        }
        summaries << s;
    }
    out << "GUI thread delay (ms; min / median of the runs), goal: worst <= " << kGoalMs << " ms\n";
    for (const Summary& s : qAsConst(summaries)) {
        if (s.scenario == QLatin1String("calls"))
            continue; // judged by its own goal below
        const double worst = medianOf(s.worst);
        if (s.scenario == QLatin1String("backup")) {
            out << QStringLiteral("backup : a GUI-thread write's wait for the backup of %1 songs: %2 / %3 ms "
                                  "(goal <= %4 ms), backup took %5 ms (median): %6%7\n")
                       .arg(kBackupSongs)
                       .arg(minOf(s.worst), 0, 'f', 1)
                       .arg(worst, 0, 'f', 1)
                       .arg(kBackupWriteGoalMs)
                       .arg(medianOf(s.took))
                       .arg(QLatin1String(
                           verdict(!s.worst.isEmpty() && worst <= kBackupWriteGoalMs && s.allOk)))
                       .arg(s.allOk ? QString() : QStringLiteral(" (a run did not complete)"));
            continue;
        }
        if (s.scenario == QLatin1String("backupload")) {
            out << QStringLiteral(
                       "backupload: the periodic backup during a folder load of %1 files into a "
                       "library of %2 songs: the GUI thread held worst %3 / %4 ms, p99 %5 / %6 "
                       "(goal <= %7 ms), from the tick to the backup's end %8 ms (median): %9%10\n")
                       .arg(kFolderSongs)
                       .arg(kLibrarySongs)
                       .arg(minOf(s.worst), 0, 'f', 1)
                       .arg(worst, 0, 'f', 1)
                       .arg(minOf(s.p99), 0, 'f', 1)
                       .arg(medianOf(s.p99), 0, 'f', 1)
                       .arg(kGoalMs)
                       .arg(medianOf(s.took))
                       .arg(QLatin1String(verdict(!s.worst.isEmpty() && worst <= kGoalMs && s.allOk)))
                       .arg(s.allOk ? QString() : QStringLiteral(" (a run did not complete)"));
            continue;
        }
        if (s.scenario == QLatin1String("settings")) {
            out << QStringLiteral("settings: setting writes every %1 ms while another process keeps the disk "
                                  "busy with syncs: the GUI thread held worst %2 / %3 ms, p99 %4 / %5 "
                                  "(goal <= %6 ms): %7%8\n")
                       .arg(kSettingWriteIntervalMs)
                       .arg(minOf(s.worst), 0, 'f', 1)
                       .arg(worst, 0, 'f', 1)
                       .arg(minOf(s.p99), 0, 'f', 1)
                       .arg(medianOf(s.p99), 0, 'f', 1)
                       .arg(kGoalMs)
                       .arg(QLatin1String(verdict(!s.worst.isEmpty() && worst <= kGoalMs && s.allOk)))
                       .arg(s.allOk ? QString() : QStringLiteral(" (a run did not complete)"));
            continue;
        }
        if (s.scenario == QLatin1String("handover")) {
            const double longest = medianOf(s.holdMax);
            out << QStringLiteral("handover: the GUI thread's hold per song handed over to a list of %1 on "
                                  "show: max %2 ms, median %3 ms (medians of the runs; %4 hand-overs a run), "
                                  "goal: max <= %5 ms: %6%7\n")
                       .arg(kLongListSongs)
                       .arg(longest, 0, 'f', 1)
                       .arg(medianOf(s.holdMedian), 0, 'f', 1)
                       .arg(kHandOvers)
                       .arg(kGoalMs)
                       .arg(QLatin1String(verdict(!s.holdMax.isEmpty() && longest <= kGoalMs && s.allOk)))
                       .arg(s.allOk ? QString() : QStringLiteral(" (a run did not complete)"));
            continue;
        }
        out << QStringLiteral("%1: worst %2 / %3, p99 %4 / %5, scenario took %6 ms (median): %7%8\n")
                   .arg(s.scenario, -7)
                   .arg(minOf(s.worst), 0, 'f', 1)
                   .arg(worst, 0, 'f', 1)
                   .arg(minOf(s.p99), 0, 'f', 1)
                   .arg(medianOf(s.p99), 0, 'f', 1)
                   .arg(medianOf(s.took))
                   .arg(QLatin1String(verdict(!s.worst.isEmpty() && worst <= kGoalMs && s.allOk)))
                   .arg(s.allOk ? QString() : QStringLiteral(" (a run did not complete)"));
    }
    for (const Summary& s : qAsConst(summaries)) {
        if (s.scenario != QLatin1String("calls"))
            continue;
        const double api = medianOf(s.apiMs);
        const double empty = medianOf(s.emptyMs);
        out << QStringLiteral(
                   "calls: %1 api.appendMusicToList in one loop %2 ms, the same loop calling an empty "
                   "function %3 ms (medians); goal: no more than %4 x the empty loop (%5 ms): %6\n")
                   .arg(kLoopCalls)
                   .arg(api, 0, 'f', 1)
                   .arg(empty, 0, 'f', 1)
                   .arg(kCallsGoalFactor)
                   .arg(kCallsGoalFactor * empty, 0, 'f', 1)
                   .arg(QLatin1String(
                       verdict(!s.apiMs.isEmpty() && s.allOk && api <= kCallsGoalFactor * empty)));
    }
    out << "load average at the end " << QString::fromLatin1(loadAverage()) << "\n";
    return 0;
}
