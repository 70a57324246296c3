// Figures for the spectrum: our 512-point transform beside FFTW on the same
// blocks, and the time to process and paint one spectrum frame.
#include "analyzer.h"
#include "fft.h"
#include "mainvisual.h"
#include "plumo.h"
#include "plumoresources.h"
#include "skin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kBlocks = 64;
constexpr int kRounds = 200;

// Blocks of a few tones and noise, like music.
std::vector<short> makeBlocks()
{
    std::vector<short> samples(size_t(kBlocks) * 512);
    quint32 seed = 1;
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = double(i) / 44100.0;
        const double v = 9000 * std::sin(2 * M_PI * 110 * t) + 5000 * std::sin(2 * M_PI * 880 * t) +
                         2000 * std::sin(2 * M_PI * 5000 * t) + double(int(seed >> 20) - 2048);
        samples[i] = short(v);
    }
    return samples;
}

double nsPer(qint64 ns, long count)
{
    return double(ns) / double(count);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings go to a folder of our own, never the user's.
    QTemporaryDir config;
    qputenv("PLUMO_CONFIG_DIR", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    initPlumoResources();

    const std::vector<short> samples = makeBlocks();
    const long transforms = long(kBlocks) * kRounds;

    // Ours: the magnitudes the analyser uses (one round first to warm up).
    short magnitudes[256];
    long checksum = 0;
    for (int b = 0; b < kBlocks; ++b)
        computeMagnitudes(magnitudes, samples.data() + b * 512);
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < kRounds; ++r) {
        for (int b = 0; b < kBlocks; ++b) {
            computeMagnitudes(magnitudes, samples.data() + b * 512);
            checksum += magnitudes[b % 256];
        }
    }
    const qint64 oursNs = timer.nsecsElapsed();

    // Ours, power only.
    FftState* state = createFftState();
    float power[257];
    timer.restart();
    for (int r = 0; r < kRounds; ++r)
        for (int b = 0; b < kBlocks; ++b)
            performFft(samples.data() + b * 512, power, state);
    const qint64 oursPowerNs = timer.nsecsElapsed();
    destroyFftState(state);

    // FFTW, real-to-complex, with the same power values and magnitudes.
    double* in = fftw_alloc_real(512);
    fftw_complex* out = fftw_alloc_complex(257);
    fftw_plan plan = fftw_plan_dft_r2c_1d(512, in, out, FFTW_MEASURE);
    // The magnitude of band i as the analyser scales it (the last band halved).
    auto fftwMagnitude = [out](int i) {
        double p = out[i + 1][0] * out[i + 1][0] + out[i + 1][1] * out[i + 1][1];
        if (i == 255)
            p /= 4.0;
        return short(int(std::sqrt(p)) >> 8);
    };
    short fftwMagnitudes[256];
    long maxDifference = 0;
    timer.restart();
    for (int r = 0; r < kRounds; ++r) {
        for (int b = 0; b < kBlocks; ++b) {
            const short* block = samples.data() + b * 512;
            for (int i = 0; i < 512; ++i)
                in[i] = block[i];
            fftw_execute(plan);
            for (int i = 0; i < 256; ++i)
                fftwMagnitudes[i] = fftwMagnitude(i);
            checksum += fftwMagnitudes[b % 256];
        }
    }
    const qint64 fftwNs = timer.nsecsElapsed();
    for (int b = 0; b < kBlocks; ++b) {
        const short* block = samples.data() + b * 512;
        computeMagnitudes(magnitudes, block);
        for (int i = 0; i < 512; ++i)
            in[i] = block[i];
        fftw_execute(plan);
        for (int i = 0; i < 256; ++i)
            maxDifference = std::max<long>(maxDifference, std::labs(long(fftwMagnitude(i)) - magnitudes[i]));
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);

    std::printf("512-point transform, %ld blocks\n", transforms);
    std::printf("  ours, magnitudes (computeMagnitudes): %8.0f ns/block\n", nsPer(oursNs, transforms));
    std::printf("  ours, power only (performFft):        %8.0f ns/block\n", nsPer(oursPowerNs, transforms));
    std::printf("  FFTW r2c + the same magnitudes:       %8.0f ns/block\n", nsPer(fftwNs, transforms));
    std::printf("  largest magnitude difference ours/FFTW: %ld\n", maxDifference);

    // One spectrum frame: the analyser's processing and painting into the
    // display's 380 x 80 picture, in both looks.
    for (int look : {1, 0}) {
        {
            QSettings settings(Plumo::configFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Skinned/vis_analyzer_type"), look);
        }
        mainvisual::Analyzer analyzer;
        QPixmap background(380, 80);
        background.fill(Qt::transparent);
        QPixmap frame;
        const int frames = 2000;
        qint64 processNs = 0;
        timer.restart();
        for (int f = 0; f < frames; ++f) {
            QElapsedTimer step;
            step.start();
            analyzer.process(const_cast<short*>(samples.data() + (f % kBlocks) * 512));
            processNs += step.nsecsElapsed();
            frame = background;
            QPainter painter(&frame);
            analyzer.draw(&painter);
        }
        const qint64 totalNs = timer.nsecsElapsed();
        std::printf("spectrum frame, %s look (%d bands), %d frames\n", look == 0 ? "point" : "line",
                    analyzer.bandCount(), frames);
        std::printf("  process (transform + bands):  %8.1f us/frame\n", nsPer(processNs, frames) / 1000.0);
        std::printf("  process + paint:              %8.1f us/frame\n", nsPer(totalNs, frames) / 1000.0);
    }

    // The display's whole tick, as the timer runs it.
    {
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Skinned/vis_analyzer_type"), 1);
    }
    MainVisual visual;
    visual.show();
    visual.processState(Plumo::Playing);
    const int ticks = 2000;
    timer.restart();
    for (int t = 0; t < ticks; ++t) {
        visual.add(const_cast<short*>(samples.data() + (t % kBlocks) * 512), 1024, 1);
        visual.timeout();
    }
    const qint64 tickNs = timer.nsecsElapsed();
    std::printf("display tick (store 512 samples, process, paint the frame): %8.1f us/tick\n",
                nsPer(tickNs, ticks) / 1000.0);
    std::printf("(checksum %ld)\n", checksum);
    return 0;
}
