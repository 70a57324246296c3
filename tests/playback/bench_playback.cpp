// Loading speed of the play lists, beside TagLib alone doing less, in one
// process, timed the same way (the wall clock and the CPU time of the whole
// process), several rounds after a warm-up, minimum and median:
//   - 10,000 tiny tagged WAV files (one short file copied and re-tagged);
//   - 120 tagged MP3 files of a realistic size (3 minutes at 160 kbit/s).
// TagLib alone reads each file's tags and audio properties; the file loader
// probes each file, reads its tags, builds the rows, stores them in a local
// list and hands them to a play list model. Also times sorting 100,000 rows by
// title.
//
// Run: <build>/bench/bench_playback [wav files [mp3 files [rounds]]]
// (everything goes to a temporary folder)

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmodel.h"
#include "plumouisettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace
{

// CPU seconds of the whole process (every thread): on a busy machine the
// loader's idle-priority thread waits for the CPU, and the wall clock then
// measures the other programs too.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Series {
    std::vector<double> values;
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

struct Timing {
    Series wall;
    Series cpu;
    int files = 0;
    void add(const std::function<int()>& run)
    {
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = processCpuSeconds();
        files = run();
        cpu.values.push_back(processCpuSeconds() - cpu0);
        wall.values.push_back(timer.nsecsElapsed() / 1e9);
    }
};

// Tags and audio properties of every file with TagLib alone.
int readWithTagLib(const QStringList& paths)
{
    int read = 0;
    for (const QString& path : paths) {
        TagLib::FileRef ref(QFile::encodeName(path).constData(), true);
        if (!ref.isNull() && ref.tag() && !ref.tag()->title().isEmpty() && ref.audioProperties())
            ++read;
    }
    return read;
}

// The folder through the file loader into a new play list and a local list of its own.
int loadFolder(const QString& folder, int listId)
{
    currentLocalListId = listId;
    PlayListModel list(QStringLiteral("bench"), nullptr);
    QEventLoop loop;
    // The rows come through queued calls ahead of the end of the thread.
    QObject::connect(&list, &PlayListModel::loaderFinished, &loop, &QEventLoop::quit);
    list.add(folder);
    loop.exec();
    return list.count();
}

QStringList filesOf(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// Reads every file once, so that both sides find them in the file cache.
void warmCache(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            while (!file.read(1 << 20).isEmpty()) {
            }
    }
}

// Copies `model` `count` times into `folder` with tags of their own.
bool makeCopies(const QString& model, const QString& folder, const QString& suffix, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path =
            QStringLiteral("%1/song%2.%3").arg(folder).arg(i, 5, 10, QLatin1Char('0')).arg(suffix);
        if (!QFile::copy(model, path) || !PlaybackTest::retag(path, QStringLiteral("Song number %1").arg(i),
                                                              QStringLiteral("Artist %1").arg(i % 97)))
            return false;
    }
    return true;
}

int g_nextList = 100;

void compare(const char* what, const QString& folder, int rounds)
{
    const QStringList paths = filesOf(folder);
    warmCache(paths);
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFileInfo(path).size();
    // Warm-up of both sides.
    readWithTagLib(paths);
    loadFolder(folder, g_nextList++);
    Timing taglib;
    Timing loader;
    for (int r = 0; r < rounds; ++r) {
        taglib.add([&] { return readWithTagLib(paths); });
        loader.add([&] { return loadFolder(folder, g_nextList++); });
    }
    const QList<PlayListItem*> stored = readFolderMusicItems(database, g_nextList - 1);
    const int storedCount = stored.size();
    qDeleteAll(stored);

    const double n = paths.size();
    std::printf("%s: %d files, %.1f MB, %d rounds after a warm-up\n", what, int(n), bytes / 1e6, rounds);
    std::printf("  %-14s %10s %10s %12s %12s\n", "", "wall min", "wall med", "files/s med", "CPU s med");
    std::printf("  %-14s %10.3f %10.3f %12.0f %12.3f   (%d read)\n", "TagLib alone", taglib.wall.min(),
                taglib.wall.median(), n / taglib.wall.median(), taglib.cpu.median(), taglib.files);
    std::printf("  %-14s %10.3f %10.3f %12.0f %12.3f   (%d rows, %d stored)\n", "file loader",
                loader.wall.min(), loader.wall.median(), n / loader.wall.median(), loader.cpu.median(),
                loader.files, storedCount);
    const double clockMin = taglib.wall.min() / loader.wall.min();
    const double clockMedian = taglib.wall.median() / loader.wall.median();
    const double cpuMin = taglib.cpu.min() / loader.cpu.min();
    const double cpuMedian = taglib.cpu.median() / loader.cpu.median();
    std::printf("  speed of the loader / TagLib: clock min %.2f median %.2f; CPU min %.2f median %.2f "
                "(target 0.50 by the clock: %s)\n",
                clockMin, clockMedian, cpuMin, cpuMedian, clockMedian >= 0.5 ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // Nothing of the user's is read or written.
    QDir().mkpath(work.filePath(QStringLiteral("config")));
    qputenv("PUBLIC", QFile::encodeName(work.path()));
    qputenv("PLUMO_CONFIG_DIR", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("HOME", QFile::encodeName(work.path()));
    QCoreApplication app(argc, argv);
    const int wavCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int mp3Count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 120;
    const int rounds = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;

    if (!PlaybackTest::openTestStore()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }

    // 1. The files.
    QElapsedTimer timer;
    timer.start();
    const QString wavs = work.filePath(QStringLiteral("wav"));
    const QString wavModel = work.filePath(QStringLiteral("model.wav"));
    if (!PlaybackTest::writeWave(wavModel, 20) ||
        !makeCopies(wavModel, wavs, QStringLiteral("wav"), wavCount)) {
        std::fprintf(stderr, "cannot make the WAV files\n");
        return 1;
    }
    const QString mp3s = work.filePath(QStringLiteral("mp3"));
    const QString mp3Model = work.filePath(QStringLiteral("model.mp3"));
    QProcess encoder;
    encoder.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("aevalsrc=0.3*sin(2*PI*220*t)+0.1*sin(2*PI*(700+300*sin(0.4*t))*t)|"
                                  "0.3*sin(2*PI*330*t)+0.1*sin(2*PI*(900+200*sin(0.3*t))*t):s=44100:d=180"),
                   QStringLiteral("-codec:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                   QStringLiteral("160k"), mp3Model});
    if (!encoder.waitForFinished(300000) || encoder.exitCode() != 0 ||
        !makeCopies(mp3Model, mp3s, QStringLiteral("mp3"), mp3Count)) {
        std::fprintf(stderr, "cannot make the MP3 files\n");
        return 1;
    }
    std::printf("generated %d WAV and %d MP3 files in %.1f s\n\n", wavCount, mp3Count,
                timer.elapsed() / 1000.0);

    // 2. TagLib alone beside the file loader.
    compare("tiny WAV files", wavs, rounds);
    compare("MP3 files of 3 minutes", mp3s, rounds);

    // 3. Sorting 100,000 rows by title.
    PlayListModel big(QStringLiteral("sort"), nullptr);
    QList<PlayListItem*> rows;
    QRandomGenerator random(42);
    for (int i = 0; i < 100000; ++i) {
        auto* row = new PlayListItem;
        row->insert(0, QStringLiteral("Title %1").arg(random.generate()));
        rows << row;
    }
    big.add(rows);
    timer.restart();
    big.sort(1);
    std::printf("\nsort 100000 rows by title: %.0f ms\n", timer.nsecsElapsed() / 1e6);
    return 0;
}
