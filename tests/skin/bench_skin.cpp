// Figures for the spectrum: our 512-point transform beside FFTW in single
// precision (like ours) on the same blocks, both timed the same way over
// several runs (minimum and median), the time to process and paint one
// spectrum frame, and the display's whole tick against such a frame (goal:
// at most 1.15 times as long).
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int kBlocks = 64;
constexpr int kRounds = 200;
constexpr int kRuns = 7;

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

    // Each side: one round to warm up, then kRuns timed runs of kRounds rounds;
    // the minimum and the median per block.
    auto timeRuns = [&](const std::function<void()>& round) {
        round();
        std::vector<double> perBlock;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer t;
            t.start();
            for (int r = 0; r < kRounds; ++r)
                round();
            perBlock.push_back(nsPer(t.nsecsElapsed(), transforms));
        }
        std::sort(perBlock.begin(), perBlock.end());
        return std::make_pair(perBlock.front(), perBlock[perBlock.size() / 2]);
    };

    // Ours: the magnitudes the analyser uses.
    short magnitudes[256];
    long checksum = 0;
    const auto ours = timeRuns([&] {
        for (int b = 0; b < kBlocks; ++b) {
            computeMagnitudes(magnitudes, samples.data() + b * 512);
            checksum += magnitudes[b % 256];
        }
    });

    // Ours, power only.
    FftState* state = createFftState();
    float power[257];
    const auto oursPower = timeRuns([&] {
        for (int b = 0; b < kBlocks; ++b) {
            performFft(samples.data() + b * 512, power, state);
            checksum += long(power[b % 257]) & 1;
        }
    });
    destroyFftState(state);

    // FFTW in single precision, like ours, real-to-complex, with the same
    // power values and magnitudes.
    float* in = fftwf_alloc_real(512);
    fftwf_complex* out = fftwf_alloc_complex(257);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(512, in, out, FFTW_MEASURE);
    // The magnitude of band i as the analyser scales it (the last band halved).
    auto fftwMagnitude = [out](int i) {
        float p = out[i + 1][0] * out[i + 1][0] + out[i + 1][1] * out[i + 1][1];
        if (i == 255)
            p /= 4.0f;
        return short(int(std::sqrt(p)) >> 8);
    };
    short fftwMagnitudes[256];
    long maxDifference = 0;
    const auto fftw = timeRuns([&] {
        for (int b = 0; b < kBlocks; ++b) {
            const short* block = samples.data() + b * 512;
            for (int i = 0; i < 512; ++i)
                in[i] = block[i];
            fftwf_execute(plan);
            for (int i = 0; i < 256; ++i)
                fftwMagnitudes[i] = fftwMagnitude(i);
            checksum += fftwMagnitudes[b % 256];
        }
    });
    for (int b = 0; b < kBlocks; ++b) {
        const short* block = samples.data() + b * 512;
        computeMagnitudes(magnitudes, block);
        for (int i = 0; i < 512; ++i)
            in[i] = block[i];
        fftwf_execute(plan);
        for (int i = 0; i < 256; ++i)
            maxDifference = std::max<long>(maxDifference, std::labs(long(fftwMagnitude(i)) - magnitudes[i]));
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);

    std::printf("512-point transform, %ld blocks per run, %d runs after a warm-up (ns/block)\n", transforms,
                kRuns);
    std::printf("  %-40s %8s %8s\n", "", "min", "median");
    std::printf("  %-40s %8.0f %8.0f\n", "ours, magnitudes (computeMagnitudes)", ours.first, ours.second);
    std::printf("  %-40s %8.0f %8.0f\n", "ours, power only (performFft)", oursPower.first, oursPower.second);
    std::printf("  %-40s %8.0f %8.0f\n", "FFTW single precision + same magnitudes", fftw.first, fftw.second);
    std::printf("  speed of ours / FFTW (magnitudes): min %.2f, median %.2f\n", fftw.first / ours.first,
                fftw.second / ours.second);
    std::printf("  largest magnitude difference ours/FFTW: %ld\n", maxDifference);

    QElapsedTimer timer;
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

    // The display's whole tick, as the timer runs it, in runs that take turns
    // with runs of a bare frame of the same look (process + paint, as above),
    // the fastest run of each counted: the tick does what a frame does and
    // only stores the samples and schedules a repaint besides, so any more
    // work of its own shows against the frame whatever the machine's speed or
    // load. Its share of the GUI thread at one tick per period is printed
    // without a goal (the machine sets it).
    {
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Skinned/vis_analyzer_type"), 1);
    }
    MainVisual visual;
    visual.show();
    visual.processState(Plumo::Playing);
    mainvisual::Analyzer analyzer;
    QPixmap background(380, 80);
    background.fill(Qt::transparent);
    QPixmap frame;
    const int runs = 7;
    const int perRun = 300;
    std::vector<double> tickRuns;
    std::vector<double> frameRuns;
    int processed = 0; // ticks that took a block and drew it
    for (int run = 0, t = 0; run < runs; ++run) {
        timer.restart();
        for (int i = 0; i < perRun; ++i, ++t) {
            visual.add(const_cast<short*>(samples.data() + (t % kBlocks) * 512), 1024, 1);
            const int stored = visual.fill();
            visual.timeout();
            if (visual.fill() < stored)
                ++processed;
        }
        tickRuns.push_back(nsPer(timer.nsecsElapsed(), perRun) / 1000.0);
        timer.restart();
        for (int i = 0; i < perRun; ++i) {
            analyzer.process(const_cast<short*>(samples.data() + (i % kBlocks) * 512));
            frame = background;
            QPainter painter(&frame);
            analyzer.draw(&painter);
        }
        frameRuns.push_back(nsPer(timer.nsecsElapsed(), perRun) / 1000.0);
    }
    const double tickUs = *std::min_element(tickRuns.begin(), tickRuns.end());
    const double frameUs = *std::min_element(frameRuns.begin(), frameRuns.end());
    const double tickPerFrame = frameUs > 0 ? tickUs / frameUs : 0;
    std::printf("display tick (store 512 samples, process, paint the frame): %8.1f us/tick (fastest of %d "
                "runs), %.2f %% of the GUI thread at one tick per %d ms\n",
                tickUs, runs, 100.0 * tickUs / (MainVisual::kTickMs * 1000.0), MainVisual::kTickMs);
    std::printf("display tick against a bare frame of its look (%.1f us), %d of %d ticks drawn: %.2f "
                "(goal <= 1.15): %s\n",
                frameUs, processed, runs * perRun, tickPerFrame,
                processed == runs * perRun && frameUs > 0 && tickPerFrame <= 1.15 ? "met" : "NOT MET");
    std::printf("(checksum %ld)\n", checksum);
    return 0;
}
