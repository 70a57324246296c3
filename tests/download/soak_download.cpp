// soak_download [MINUTES]: streams songs through the player core (null audio
// sink) and downloads songs with the two-range downloader in a loop, both from
// the stand-in site, for MINUTES minutes (default 10), printing the resident
// memory every minute. Target: flat within +-5 % of the first minute's figure.
#include "benchsupport.h"
#include "httptask.h"
#include "playlistitem.h"
#include "plumo.h"
#include "resumefile.h"
#include "siterequest.h"
#include "soundcore.h"
#include "standinsite.h"
#include "testaudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace
{

// Deletes the files at every depth and leaves the folders standing. A folder that does not exist
// yet gives no entries, so the first call, before anything is cached, does nothing.
void removeFilesUnder(const QString& dir)
{
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

} // namespace

// Everything runs from one event loop: the end of a song starts the next song, the end of a
// download starts the next download, and the minute timer takes samples until it quits the loop.
// The exit code is 0 for steady memory without failed downloads, or for a run too short to judge.
int main(int argc, char* argv[])
{
    QTemporaryDir root;
    qputenv("PLUMO_NULL_AUDIO", "1");
    qputenv("PLUMO_NULL_AUDIO_SPEED", "8");
    qputenv("PLUMO_CONFIG_DIR", (root.path() + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, as are 0 and negative values.
    const int minutes = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);

    const QString cache = root.path() + QStringLiteral("/cache");
    // The temporary QSettings writes its value out when it is destroyed at the end of this
    // statement, before the player core is made. The folder must be the one playNext empties.
    QSettings(Plumo::configFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("General/folder_root_music_cache"), cache);
    const QString wav = root.path() + QStringLiteral("/song.wav");
    const QString mp3 = root.path() + QStringLiteral("/served/song.mp3");
    QDir().mkpath(root.path() + QStringLiteral("/served"));
    if (!TestAudio::writeSineWav(wav, 20.0, 440.0, 0.4) || !TestAudio::encodeMp3(wav, mp3, 128)) {
        std::fprintf(stderr, "soak_download: cannot make the test song\n");
        return 1;
    }
    const QString big = root.path() + QStringLiteral("/served/big.bin");
    {
        // The block closes the file, and so flushes it, before anything serves it. It holds three
        // blocks of 1048576 bytes, 3145728 in all.
        QFile f(big);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 3; ++i)
            f.write(block);
    }
    // The stand-in site runs in a process of its own (standin-serve), so the
    // figures are the player's alone; in this process when it is not built.
    StandInSite site;
    QProcess server;
    QString siteBase = site.baseUrl();
    const QString serve = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/standin-serve");
    if (QFileInfo::exists(serve)) {
        // Listening on port 0 lets the system choose a free port. The probe has to close before
        // the server process can bind the same number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        // QProcess would otherwise keep the unread output in this process's memory and so add to
        // the figure being measured.
        server.setStandardOutputFile(QProcess::nullDevice());
        server.start(serve, {root.path(), QString::number(port)});
        if (server.waitForStarted(5000)) {
            siteBase = QStringLiteral("http://127.0.0.1:%1").arg(port);
            // A started process is not yet a listening one; the pause gives it time to open its
            // port.
            QThread::msleep(300);
        }
    } else {
        site.setFolder("/music/", root.path() + QStringLiteral("/served"));
    }
    const bool separate = siteBase != site.baseUrl();
    std::printf("stand-in site %s (%s)\n", qPrintable(siteBase), separate ? "own process" : "this process");
    // The separate server has the temporary root as its folder, the one in this process maps
    // "/music/" to "served". So "/big.bin" becomes "/served/big.bin" or "/music/big.bin".
    auto url = [&](const QString& path) {
        return siteBase + (separate ? QStringLiteral("/served") : QStringLiteral("/music")) + path;
    };

    // Streaming: each song from a new address, so the core fetches it again.
    SoundCore core;
    int plays = 0;
    auto playNext = [&] {
        removeFilesUnder(cache);
        core.play(url(QStringLiteral("/song.mp3?n=%1").arg(++plays)), false, -1);
    };
    // The short delay lets the core return from its own signal before it is told to play again.
    QObject::connect(&core, &SoundCore::finished, &app, [&] { QTimer::singleShot(50, &app, playNext); });
    if (qEnvironmentVariableIsEmpty("SOAK_NO_STREAM"))
        playNext();

    // Downloading: one task after another.
    int downloads = 0;
    int failures = 0;
    const QString folder = root.path() + QStringLiteral("/downloads");
    QDir().mkpath(folder);
    // A std::function rather than auto, because the body names the variable itself to schedule the
    // next round.
    std::function<void()> startDownload = [&] {
        site.clearRequests(); // the stand-in site keeps every request it saw
        auto* item = new PlayListItem;
        item->insert(PlayListItem::LocalFolder, folder + QStringLiteral("/big"));
        item->insert(PlayListItem::MusicKey, QStringLiteral("big"));
        auto* task = new HttpTask(item);
        task->setDirectUrl(url(QStringLiteral("/big.bin")));
        auto end = [&, task, item](bool error) {
            ++downloads;
            failures += error;
            // Both the song and its resume file go, so that the next task fetches the whole file
            // again instead of continuing.
            QFile::remove(folder + QStringLiteral("/big"));
            QFile::remove(resumeFilePath(folder + QStringLiteral("/big")));
            // The signal can arrive while the thread is still winding up, so deletion waits for
            // its end. The check that follows covers a thread that ended before the connection was
            // made.
            QObject::connect(task, &QThread::finished, task, &QObject::deleteLater);
            if (task->isFinished())
                task->deleteLater();
            delete item;
            QTimer::singleShot(200, &app, startDownload);
        };
        // With the application as context, the handler runs in the main thread whichever thread
        // emits the signal.
        QObject::connect(task, &HttpTask::signal_taskFinished, &app,
                         [end](PlayListItem*, bool e) { end(e); });
        task->start();
    };
    if (qEnvironmentVariableIsEmpty("SOAK_NO_DOWNLOAD"))
        startDownload();

    QList<qint64> samples;
    int minute = 0;
    auto sample = [&] {
        const qint64 kib = Bench::residentKiB(QCoreApplication::applicationPid());
        samples << kib;
        std::printf("minute %2d: resident %lld KiB, %d songs streamed, %d downloads (%d failed)\n", minute,
                    kib, plays, downloads, failures);
        std::fflush(stdout);
        // The first sample is minute 0, so a run of 10 minutes takes 11 samples.
        if (++minute > minutes)
            app.quit();
    };
    sample();
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, &app, sample);
    every.start(60000);
    app.exec();
    core.stop();
    server.terminate();
    server.waitForFinished(3000);

    if (samples.size() < 3) {
        std::printf("too short to judge\n");
        return 0;
    }
    // The sample at minute 1 is the base, which leaves out the growth during start-up. A run of 1
    // minute has two samples and never gets here.
    const qint64 base = samples.at(1);
    qint64 low = base, high = base;
    for (int i = 2; i < samples.size(); ++i) {
        low = qMin(low, samples.at(i));
        high = qMax(high, samples.at(i));
    }
    // The larger of the two deviations counts: with a base of 50000, a low of 49000 and a high of
    // 52000 KiB it is 2000, or 4.0 %.
    const double spread = 100.0 * double(qMax(high - base, base - low)) / double(base);
    std::printf(
        "after the first minute: %lld .. %lld KiB, at most %.1f %% from %lld KiB (target +-5 %%): %s\n", low,
        high, spread, base, Bench::verdict(spread <= 5.0));
    return spread <= 5.0 && failures == 0 ? 0 : 1;
}
