// bench_download [MiB] [RUNS] [STAND-IN MiB]: our two-range download beside
// curl (one connection) and aria2c with two connections ("-x2 -s2 -k<MiB/2>M":
// two pieces, one request on each connection), from a local nginx on
// 127.0.0.1 that limits every connection to 2 MiB/s, RUNS runs each (default
// 3) of a MiB-sized file (default 32); then the time our download loses to a
// kill in the middle and a resume. Every file is checked against the served
// file's SHA-256. The benchmark starts and stops its own nginx with a
// generated configuration in a temporary folder.
//
// Then the same download, without a rate limit, from the tests' stand-in site
// (standin-serve, its own process) of a file of STAND-IN MiB (default 512; 0
// leaves it out), beside curl from the same stand-in: MB/s of each.
//
// Targets: ours <= 1.05 x aria2c's time; a kill and resume adds <= 0.5 s; from
// the stand-in, ours moves at least 50 MB/s (its rate beside curl's is shown:
// both share the stand-in's one thread, and Qt's HTTP client copies each byte
// twice more than curl does).
#include "httptask.h"
#include "playlistitem.h"
#include "resumefile.h"
#include "siterequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

namespace
{

QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForPort(quint16 port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

PlayListItem* item(const QString& folder)
{
    auto* it = new PlayListItem;
    it->insert(PlayListItem::MusicId, QStringLiteral("1"));
    it->insert(PlayListItem::UploadUrl, QStringLiteral("bench/song.mp3"));
    it->insert(PlayListItem::LocalFolder, folder + QStringLiteral("/1_320k"));
    it->insert(PlayListItem::LocalUrl, folder + QStringLiteral("/song.mp3"));
    it->insert(PlayListItem::Format, QStringLiteral("320k"));
    it->insert(PlayListItem::MusicKey, QStringLiteral("1_320k"));
    return it;
}

// Runs one task to its end; seconds, or -1 on error.
double runOurs(const QString& url, const QString& folder)
{
    PlayListItem* it = item(folder);
    HttpTask task(it);
    task.setDirectUrl(url);
    QEventLoop loop;
    bool error = true;
    QObject::connect(&task, &HttpTask::signal_taskFinished, &loop, [&](PlayListItem*, bool e) {
        error = e;
        loop.quit();
    });
    QObject::connect(&task, &HttpTask::signal_taskStoped, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    task.start();
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    delete it;
    return error ? -1 : seconds;
}

// Writes `mib` MiB of bytes that differ at every offset.
void writeServedFile(const QString& path, int mib)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint32 x = 12345;
    for (int m = 0; m < mib; ++m) {
        for (int i = 0; i < block.size(); ++i) {
            x = x * 1664525u + 1013904223u;
            block[i] = char(x >> 24);
        }
        f.write(block);
    }
}

double runTool(const QString& program, const QStringList& args)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

double mean(const QList<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x;
    return v.isEmpty() ? 0 : s / v.size();
}

int child(const QString& url, const QString& folder)
{
    PlayListItem* it = item(folder);
    HttpTask task(it);
    task.setDirectUrl(url);
    QObject::connect(&task, &HttpTask::signal_taskFinished, qApp, [](PlayListItem*, bool) { qApp->exit(0); });
    task.start();
    return qApp->exec();
}

// Our download and curl from standin-serve, without a rate limit. True when
// the targets are met.
bool runStandIn(const QString& root, int mib, bool* allExact)
{
    const QString folder = root + QStringLiteral("/standin");
    QDir().mkpath(folder + QStringLiteral("/www"));
    const QString served = folder + QStringLiteral("/www/big.mp3");
    writeServedFile(served, mib);
    const QByteArray expected = sha256(served);
    const quint16 port = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.start(QStringLiteral(PLUMO_STANDIN_SERVE),
                 {folder + QStringLiteral("/www"), QString::number(port)});
    if (!server.waitForStarted(5000) || !waitForPort(port, 5000)) {
        std::fprintf(stderr, "bench_download: standin-serve did not start\n");
        return false;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/big.mp3").arg(port);
    const double megabytes = double(qint64(mib) << 20) / 1e6;
    std::printf("\nstand-in: %d MiB from standin-serve on 127.0.0.1:%d, no rate limit\n", mib, port);

    // Each download starts with nothing left to write back from the one before.
    const QString ours = folder + QStringLiteral("/ours");
    QDir().mkpath(ours);
    ::sync();
    const double t = runOurs(url, ours);
    const QString oursFile = ours + QStringLiteral("/1_320k");
    const bool oursExact = sha256(oursFile) == expected && t > 0;
    QFile::remove(oursFile);
    QFile::remove(resumeFilePath(oursFile));

    const QString curlFile = folder + QStringLiteral("/curl.mp3");
    ::sync();
    const double c =
        runTool(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
    const bool curlExact = sha256(curlFile) == expected && c > 0;
    QFile::remove(curlFile);
    server.terminate();
    server.waitForFinished(5000);
    QFile::remove(served);

    const double oursRate = t > 0 ? megabytes / t : 0;
    const double curlRate = c > 0 ? megabytes / c : 0;
    *allExact = *allExact && oursExact && curlExact;
    const bool fastEnough = oursRate >= 50;
    std::printf("ours   %8.3f s  %8.1f MB/s  %s\n", t, oursRate, oursExact ? "exact" : "DIFFERS");
    std::printf("curl   %8.3f s  %8.1f MB/s  %s\n", c, curlRate, curlExact ? "exact" : "DIFFERS");
    std::printf("ours / curl from the stand-in = %.2f of the rate\n",
                curlRate > 0 ? oursRate / curlRate : 0.0);
    std::printf("ours from the stand-in %.1f MB/s (target >= 50): %s\n", oursRate,
                fastEnough ? "met" : "NOT MET");
    return fastEnough && oursExact;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int mib = argc > 1 ? QByteArray(argv[1]).toInt() : 32;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    const int standInMib = argc > 3 ? QByteArray(argv[3]).toInt() : 512;
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);

    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/www"));
    QDir().mkpath(root + QStringLiteral("/logs"));
    QDir().mkpath(root + QStringLiteral("/temp"));
    const QString served = root + QStringLiteral("/www/song.mp3");
    writeServedFile(served, mib);
    const QByteArray expected = sha256(served);
    const quint16 port = freePort();
    const QString conf = root + QStringLiteral("/nginx.conf");
    {
        QFile f(conf);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n"
                               "pid %1/nginx.pid;\nerror_log %1/logs/error.log;\n"
                               "events { worker_connections 64; }\n"
                               "http {\n  access_log off;\n  sendfile on;\n"
                               "  client_body_temp_path %1/temp/body;\n  proxy_temp_path %1/temp/proxy;\n"
                               "  fastcgi_temp_path %1/temp/fastcgi;\n  uwsgi_temp_path %1/temp/uwsgi;\n"
                               "  scgi_temp_path %1/temp/scgi;\n"
                               "  server {\n    listen 127.0.0.1:%2;\n    root %1/www;\n"
                               "    limit_rate 2m;\n  }\n}\n")
                    .arg(root)
                    .arg(port)
                    .toUtf8());
    }
    QProcess nginx;
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start(QStringLiteral("nginx"), {QStringLiteral("-p"), root, QStringLiteral("-c"), conf});
    if (!nginx.waitForStarted(5000) || !waitForPort(port, 5000)) {
        std::fprintf(stderr, "bench_download: nginx did not start (is it installed?)\n");
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/song.mp3").arg(port);
    std::printf("file: %d MiB, sha256 %s\nnginx on 127.0.0.1:%d, 2 MiB/s per connection, %d runs each\n\n",
                mib, expected.constData(), port, runs);

    // Two pieces over two connections, one request each, like ours: nginx limits
    // the rate per request, so smaller pieces would each start a fresh budget.
    const QString pieces = QStringLiteral("-k%1M").arg(qMax(1, mib / 2));
    QList<double> ours, curl, aria;
    bool allExact = true;
    auto report = [&](const char* who, int run, double seconds, const QString& file) {
        const QByteArray sum = sha256(file);
        const bool exact = sum == expected;
        allExact = allExact && exact && seconds > 0;
        std::printf("%-8s run %d: %7.3f s  %s %s\n", who, run, seconds, sum.constData(),
                    exact ? "exact" : "DIFFERS");
        QFile::remove(file);
        QFile::remove(resumeFilePath(file));
    };
    for (int run = 1; run <= runs; ++run) {
        const QString folder = root + QStringLiteral("/ours");
        QDir().mkpath(folder);
        const double t = runOurs(url, folder);
        ours << t;
        report("ours", run, t, folder + QStringLiteral("/1_320k"));

        const QString curlFile = root + QStringLiteral("/curl.mp3");
        const double c =
            runTool(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlFile, url});
        curl << c;
        report("curl", run, c, curlFile);

        const double a =
            runTool(QStringLiteral("aria2c"),
                    {QStringLiteral("-x2"), QStringLiteral("-s2"), pieces,
                     QStringLiteral("--file-allocation=none"), QStringLiteral("--allow-overwrite=true"),
                     QStringLiteral("--auto-file-renaming=false"), QStringLiteral("-q"), QStringLiteral("-d"),
                     root, QStringLiteral("-o"), QStringLiteral("aria.mp3"), url});
        aria << a;
        report("aria2c", run, a, root + QStringLiteral("/aria.mp3"));
    }

    // Kill in the middle, then resume.
    const QString folder = root + QStringLiteral("/killed");
    QDir().mkpath(folder);
    const QString temporary = folder + QStringLiteral("/1_320k");
    QProcess downloader;
    downloader.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    downloader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), url, folder});
    downloader.waitForStarted(5000);
    const qint64 half = qint64(mib) << 19;
    QList<RangeEntry> entries;
    while (clock.elapsed() < 120000) {
        if (readResumeFile(resumeFilePath(temporary), &entries) && resumeBytesDone(entries) > half * 8 / 10)
            break;
        QThread::msleep(20);
    }
    ::kill(pid_t(downloader.processId()), SIGKILL);
    downloader.waitForFinished(5000);
    const double beforeKill = clock.nsecsElapsed() / 1e9;
    readResumeFile(resumeFilePath(temporary), &entries);
    const double resumed = runOurs(url, folder);
    const double lost = beforeKill + resumed - mean(ours);
    const QByteArray killedSum = sha256(temporary);
    allExact = allExact && killedSum == expected && resumed > 0;
    std::printf("\nkilled after %.3f s with %lld bytes recorded, resumed in %.3f s: %s %s\n", beforeKill,
                resumeBytesDone(entries), resumed, killedSum.constData(),
                killedSum == expected ? "exact" : "DIFFERS");

    const double ratio = mean(ours) / mean(aria);
    std::printf("\nmean: ours %.3f s, curl %.3f s, aria2c -x2 %.3f s\n", mean(ours), mean(curl), mean(aria));
    std::printf("ours / aria2c = %.3f (target <= 1.05): %s\n", ratio, ratio <= 1.05 ? "met" : "NOT MET");
    std::printf("a kill and resume adds %.3f s (target <= 0.5): %s\n", lost, lost <= 0.5 ? "met" : "NOT MET");
    std::printf("every file byte-exact: %s\n", allExact ? "yes" : "NO");
    nginx.terminate();
    nginx.waitForFinished(5000);
    QFile::remove(served);

    const bool standInMet = standInMib <= 0 || runStandIn(root, standInMib, &allExact);
    return ratio <= 1.05 && lost <= 0.5 && allExact && standInMet ? 0 : 1;
}
