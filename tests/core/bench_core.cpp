// Decoding speed of the player core against the ffmpeg program on the same
// file: a 5-minute 320 kbit/s MP3 played into the null sink as fast as it goes,
// once with the equaliser off (against `ffmpeg -i FILE -f null -`) and once
// with ten bands set (against ffmpeg with the same ten peaking filters).
//
//   bench_core [FILE]

#include "eqsettings.h"
#include "soundcore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cstdio>

#ifndef BENCH_CORE_AUDIO
#define BENCH_CORE_AUDIO ""
#endif

namespace
{

const double GAINS[10] = {6, 4, 2, 1, -2, -3, 1, 2, 4, 6};

double runFfmpeg(const QString& file, bool eq)
{
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-nostdin"),
                     QStringLiteral("-threads"),
                     QStringLiteral("1"),
                     QStringLiteral("-i"),
                     file};
    if (eq) {
        QStringList chain;
        for (int i = 0; i < 10; ++i)
            chain
                << QStringLiteral("equalizer=f=%1:t=o:w=1:g=%2").arg(EqSettings::frequency(i)).arg(GAINS[i]);
        args << QStringLiteral("-af") << chain.join(QLatin1Char(','));
    }
    args << QStringLiteral("-ar") << QStringLiteral("44100") << QStringLiteral("-ac") << QStringLiteral("2")
         << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

double runCore(const QString& file, bool eqOn, qint64* totalMs)
{
    SoundCore core;
    if (eqOn) {
        EqSettings eq(10);
        for (int i = 0; i < 10; ++i)
            eq.setGain(i, GAINS[i]);
        eq.setEnabled(true);
        core.setEqSettings(eq);
    }
    QEventLoop loop;
    QObject::connect(&core, &SoundCore::stateChanged, &loop, [&](Plumo::State s) {
        if (s == Plumo::Stopped || s == Plumo::NormalError || s == Plumo::FatalError)
            loop.quit();
    });
    QElapsedTimer t;
    t.start();
    core.play(file, false, -1);
    loop.exec();
    const double seconds = t.nsecsElapsed() / 1e9;
    *totalMs = core.totalTime();
    return core.state() == Plumo::Stopped ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("PLUMO_NULL_AUDIO", "1");
    qputenv("PLUMO_NULL_AUDIO_SPEED", "0");
    QCoreApplication app(argc, argv);
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_CORE_AUDIO);
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "no audio file: %s\n", qPrintable(file));
        return 1;
    }
    qint64 totalMs = 0;
    runCore(file, false, &totalMs); // warm the file cache
    const double audio = totalMs / 1000.0;
    if (audio <= 0) {
        std::fprintf(stderr, "the core does not play %s\n", qPrintable(file));
        return 1;
    }

    const double ffPlain = runFfmpeg(file, false);
    const double corePlain = runCore(file, false, &totalMs);
    const double ffEq = runFfmpeg(file, true);
    const double coreEq = runCore(file, true, &totalMs);
    if (ffPlain <= 0 || corePlain <= 0 || ffEq <= 0 || coreEq <= 0)
        return 1;

    std::printf("audio: %s, %.1f s\n", qPrintable(QFileInfo(file).fileName()), audio);
    std::printf("%-26s %8s %14s\n", "run", "wall s", "real-time x");
    std::printf("%-26s %8.3f %14.1f\n", "ffmpeg, no equaliser", ffPlain, audio / ffPlain);
    std::printf("%-26s %8.3f %14.1f\n", "core, equaliser off", corePlain, audio / corePlain);
    std::printf("%-26s %8.3f %14.1f\n", "ffmpeg, ten-band chain", ffEq, audio / ffEq);
    std::printf("%-26s %8.3f %14.1f\n", "core, equaliser on", coreEq, audio / coreEq);
    const double r1 = ffPlain / corePlain;
    const double r2 = ffEq / coreEq;
    std::printf("ratio core/ffmpeg, equaliser off: %.2f (target >= 0.70) %s\n", r1,
                r1 >= 0.7 ? "ok" : "BELOW");
    std::printf("ratio core/ffmpeg, equaliser on:  %.2f (target >= 0.70) %s\n", r2,
                r2 >= 0.7 ? "ok" : "BELOW");
    return 0;
}
