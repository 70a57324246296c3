// Loading speed of the play lists.
//
// Makes 10,000 tagged audio files (one short file copied and re-tagged), reads
// them once to warm the file cache, then times reading them with TagLib alone
// and loading them through the file loader into a play list and the store.
// Also times sorting 100,000 rows by title.
//
// Run: <build>/bench/bench_playback [files]   (everything goes to a temporary folder)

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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <ctime>

namespace
{
// CPU seconds of the whole process (every thread): on a busy machine the
// loader's idle-priority thread waits for the CPU, and the wall clock then
// measures the other programs.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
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
    const int fileCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;

    if (!PlaybackTest::openTestStore()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }

    // 1. The files.
    const QString folder = work.filePath(QStringLiteral("music"));
    QDir().mkpath(folder);
    const QString model = work.filePath(QStringLiteral("model.wav"));
    PlaybackTest::writeWave(model, 20);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QStringLiteral("%1/song%2.wav").arg(folder).arg(i, 5, 10, QLatin1Char('0'));
        QFile::copy(model, path);
        PlaybackTest::retag(path, QStringLiteral("Song number %1").arg(i),
                            QStringLiteral("Artist %1").arg(i % 97));
    }
    std::printf("generated %d tagged files in %.1f s\n", fileCount, timer.elapsed() / 1000.0);

    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    qint64 bytes = 0;
    for (const QString& name : files) { // warm the cache
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }

    // 2. TagLib alone: tags and length of every file.
    timer.restart();
    double cpu = processCpuSeconds();
    int read = 0;
    for (const QString& name : files) {
        TagLib::FileRef ref(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), true);
        if (!ref.isNull() && ref.tag() && !ref.tag()->title().isEmpty() && ref.audioProperties())
            ++read;
    }
    const double taglibSeconds = timer.nsecsElapsed() / 1e9;
    const double taglibCpu = processCpuSeconds() - cpu;
    const double taglibRate = read / taglibSeconds;
    const double taglibCpuRate = read / taglibCpu;
    std::printf("TagLib alone:      %d files in %.2f s = %.0f files/s (CPU %.2f s = %.0f files/s)\n", read,
                taglibSeconds, taglibRate, taglibCpu, taglibCpuRate);

    // 3. The file loader into a play list model and the store.
    currentLocalListId = 1;
    PlayListModel list(QStringLiteral("bench"), nullptr);
    QEventLoop loop;
    // The rows come through queued calls ahead of the end of the thread.
    QObject::connect(&list, &PlayListModel::loaderFinished, &loop, &QEventLoop::quit);
    timer.restart();
    cpu = processCpuSeconds();
    list.add(folder);
    loop.exec();
    const double loaderCpu = processCpuSeconds() - cpu;
    const double loaderSeconds = timer.nsecsElapsed() / 1e9;
    const double loaderRate = list.count() / loaderSeconds;
    const QList<PlayListItem*> stored = readFolderMusicItems(database, 1);
    const double loaderCpuRate = list.count() / loaderCpu;
    std::printf("file loader:       %d files in %.2f s = %.0f files/s (CPU %.2f s = %.0f files/s), %d stored "
                "in the list\n",
                list.count(), loaderSeconds, loaderRate, loaderCpu, loaderCpuRate, stored.size());
    qDeleteAll(stored);
    const double ratio = loaderRate / taglibRate;
    const double cpuRatio = loaderCpuRate / taglibCpuRate;
    std::printf("loader / TagLib:   %.2f by the clock, %.2f by CPU time (target 0.50: %s)\n", ratio, cpuRatio,
                ratio >= 0.5 ? "met" : "not met");

    // 4. Sorting 100,000 rows by title.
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
    std::printf("sort 100000 rows by title: %.0f ms\n", timer.nsecsElapsed() / 1e6);
    Q_UNUSED(bytes);
    return 0;
}
