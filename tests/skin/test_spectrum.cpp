// The spectrum: the 512-point transform, the analyser and the scope, and the
// display's sample buffer and tick.
#include "analyzer.h"
#include "fft.h"
#include "mainvisual.h"
#include "plumo.h"
#include "plumoresources.h"
#include "scope.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QtTest>

#include <cmath>
#include <complex>
#include <vector>

namespace
{

// The power spectrum by the definition, in double precision.
std::vector<double> plainDftPower(const short* x)
{
    // Real input makes the bins above 256 mirror the lower ones, so 0 to 256 are enough.
    std::vector<double> power(257);
    for (int k = 0; k <= 256; ++k) {
        std::complex<double> sum;
        for (int n = 0; n < 512; ++n)
            sum += double(x[n]) * std::polar(1.0, -2.0 * M_PI * k * n / 512.0);
        // std::norm gives the squared magnitude, which is the power, without a square root.
        power[k] = std::norm(sum);
    }
    // performFft() reports the two end bins at a quarter of their power, so the reference does the
    // same.
    power[0] /= 4.0;
    power[256] /= 4.0;
    return power;
}

// Must be called before the object under test is built, as the tests here expect a new Analyzer or
// MainVisual to start from the stored values. The local QSettings writes its change out when it is
// destroyed on return.
void setSkinned(const char* key, const QVariant& value)
{
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    settings.setValue(QLatin1String(key), value);
}

} // namespace

// Covers the path from samples to picture: the transform turns 512 samples into magnitudes, the
// analyser turns those into falling bars and peaks, and MainVisual collects the samples and drives
// a renderer by its tick. The skin is shared; settings and skin are reset before each test.
class TestSpectrum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fftKnownAnswers_data();
    void fftKnownAnswers();
    void fftMatchesPlainDft_data();
    void fftMatchesPlainDft();
    void bitReversalOrder();

    void levelFromMagnitude_data();
    void levelFromMagnitude();
    void barAndPeakFallOff();
    void peaksOff();
    void bandLooks_data();
    void bandLooks();
    void colourRules_data();
    void colourRules();
    void drawsInSkinColours();
    void scopeColumns();

    void addStoresFirstChannel();
    void fullBufferShedsBlocks();
    void tickNeedsOneBlock();
    void tickRunsOnlyWhileShownAndPlaying();
    void displayOff();
    void menuStoresChoice();
    void unknownLookChecksNothing();

private:
    Skin* m_skin = nullptr;
};

void TestSpectrum::initTestCase()
{
    initPlumoResources();
    m_skin = Skin::instance();
}

// Qt Test calls this before every test and every data row, so a setting written by one of them
// cannot reach the next.
void TestSpectrum::init()
{
    QFile::remove(Plumo::configFile());
    m_skin->setSkin(QLatin1String(Skin::kDefaultSkinPath));
}

// ---- FFT ----------------------------------------------------------------------

void TestSpectrum::fftKnownAnswers_data()
{
    QTest::addColumn<QVector<short>>("samples");
    QTest::addColumn<QVector<short>>("magnitudes");
    // A constant has power in bin 0 only. The magnitudes start at bin 1, so index i holds bin i +
    // 1 and all of them are zero.
    QVector<short> constant(512, 1000);
    QTest::newRow("constant: all zero") << constant << QVector<short>(256, 0);
    QVector<short> impulse(512, 0);
    // An impulse of 256 gives each inner bin a power of 256 * 256 = 65536; its root 256, shifted
    // right by 8, is 1.
    impulse[0] = 256;
    QVector<short> flat(256, 1);
    flat[255] = 0; // power[256] is divided by 4: sqrt(16384) >> 8 = 0
    QTest::newRow("impulse: flat") << impulse << flat;
    QTest::newRow("silence") << QVector<short>(512, 0) << QVector<short>(256, 0);
}

void TestSpectrum::fftKnownAnswers()
{
    QFETCH(QVector<short>, samples);
    QFETCH(QVector<short>, magnitudes);
    short dest[256];
    computeMagnitudes(dest, samples.constData());
    for (int i = 0; i < 256; ++i)
        QCOMPARE(dest[i], magnitudes.at(i));

    // True for the impulse row only. It looks at the raw powers as well, before the root and the
    // shift hide their scale.
    if (samples.at(0) == 256 && samples.at(1) == 0) {
        FftState* state = createFftState();
        QVERIFY(state);
        float power[257];
        performFft(samples.constData(), power, state);
        // The end bins carry 65536 / 4 = 16384, the inner ones the full 65536.
        QCOMPARE(power[0], 16384.0f);
        QCOMPARE(power[256], 16384.0f);
        for (int i = 1; i < 256; ++i)
            QCOMPARE(power[i], 65536.0f);
        // Each state from createFftState() is paired with one destroyFftState().
        destroyFftState(state);
    }
}

void TestSpectrum::fftMatchesPlainDft_data()
{
    QTest::addColumn<int>("bin");
    QTest::addColumn<int>("kind"); // 0 cosine on the bin, 1 noise
    QTest::newRow("cosine on bin 1") << 1 << 0;
    QTest::newRow("cosine on bin 37") << 37 << 0;
    QTest::newRow("cosine on bin 200") << 200 << 0;
    QTest::newRow("noise") << 0 << 1;
}

void TestSpectrum::fftMatchesPlainDft()
{
    QFETCH(int, bin);
    QFETCH(int, kind);
    short x[512];
    // A fixed seed makes the noise the same in every run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int n = 0; n < 512; ++n) {
        if (kind == 0) {
            x[n] = short(std::lround(20000.0 * std::cos(2.0 * M_PI * bin * n / 512.0)));
        } else {
            // The unsigned product wraps modulo 2^32, which is well defined. The upper 16 bits, 0
            // to 65535, are then shifted down to the full range of a short.
            seed = seed * 1664525u + 1013904223u;
            x[n] = short(int(seed >> 16) - 32768);
        }
    }
    FftState* state = createFftState();
    float power[257];
    performFft(x, power, state);
    destroyFftState(state);
    const std::vector<double> expected = plainDftPower(x);
    // The tolerance is tied to the sum of all bins because rounding errors from strong bins spill
    // into weak ones; a limit relative to each bin would fail where the power is near zero.
    double total = 0;
    for (double p : expected)
        total += p;
    for (int k = 0; k <= 256; ++k) {
        // Single-precision butterflies: agree to a small part of the whole energy.
        QVERIFY2(std::abs(double(power[k]) - expected[k]) <= 1e-5 * total + 1.0,
                 qPrintable(QStringLiteral("bin %1: %2 vs %3").arg(k).arg(power[k]).arg(expected[k])));
    }
    if (kind == 0) {
        // A cosine on bin k puts its energy in that bin only: 20000 * 256 each side.
        const double peak = std::pow(20000.0 * 256.0, 2);
        // The samples are rounded to whole numbers, so the peak only comes close to its
        // theoretical value.
        QVERIFY(std::abs(double(power[bin]) - peak) < peak * 1e-4);
        for (int k = 0; k <= 256; ++k) {
            if (k != bin)
                QVERIFY2(power[k] < peak * 1e-6, qPrintable(QStringLiteral("leak in bin %1").arg(k)));
        }
    }
}

void TestSpectrum::bitReversalOrder()
{
    // Sample 256 lands in slot 1 of the bit-reversed order: an impulse at 256
    // alternates sign over the bins, so its power is flat like the one at 0.
    short x[512] = {};
    // In nine bits 256 is 100000000, which reversed is 000000001, hence slot 1.
    x[256] = 256;
    FftState* state = createFftState();
    float power[257];
    performFft(x, power, state);
    destroyFftState(state);
    // Bins 0 and 256 are left out because performFft() quarters them.
    for (int i = 1; i < 256; ++i)
        QCOMPARE(power[i], 65536.0f);
}

// ---- analyser -----------------------------------------------------------------

void TestSpectrum::levelFromMagnitude_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("level");
    // After the shift, 0 and 1 both give level 0, 2 already gives 2, and everything tested from 65
    // upwards stays at the top level 15.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("64") << 64 << 14;
    QTest::newRow("65") << 65 << 15;
    QTest::newRow("255") << 255 << 15;
    QTest::newRow("2") << 2 << 2;
}

void TestSpectrum::levelFromMagnitude()
{
    // m goes up to 255, and (255 << 7) + 127 = 32767 is the largest short, so the casts below lose
    // nothing.
    QFETCH(int, m);
    QFETCH(int, level);
    // The level reads the band's maximum after a 7-bit shift.
    QCOMPARE(mainvisual::Analyzer::levelOf(short(m << 7)), level);
    // The low seven bits do not count: for m = 2 both 256 and 383 give level 2.
    QCOMPARE(mainvisual::Analyzer::levelOf(short((m << 7) + 127)), level);
    QCOMPARE(mainvisual::Analyzer::levelOf(127), 0);
    // A negative maximum counts as silence.
    QCOMPARE(mainvisual::Analyzer::levelOf(-5), 0);
}

namespace
{
// A cosine on FFT bin 1: magnitude 30000 at index 0, so band 0 reaches 15.
QVector<short> loudBlock()
{
    // 30000 >> 7 = 234, well above the 65 from which the level is 15.
    QVector<short> x(512);
    for (int n = 0; n < 512; ++n)
        x[n] = short(std::lround(30000.0 * std::cos(2.0 * M_PI * n / 512.0)));
    return x;
}
} // namespace

void TestSpectrum::barAndPeakFallOff()
{
    mainvisual::Analyzer analyzer;
    QVERIFY(!analyzer.fineLook());
    QCOMPARE(analyzer.analyzerFalloff(), 2.2);
    QCOMPARE(analyzer.peaksFalloff(), 0.2);
    QVector<short> loud = loudBlock();
    // A bar rises to its new level in a single step; only the way down is gradual.
    analyzer.process(loud.data());
    QCOMPARE(analyzer.bar(0), 15.0);
    QCOMPARE(analyzer.peak(0), 15.0);

    QVector<short> silence(512, 0);
    // Each silent tick takes off 2.2, from 15 to 12.8 and so on. The seventh would give 1.8 - 2.2
    // = -0.4, and the bar stops at 0.
    const double bars[] = {12.8, 10.6, 8.4, 6.2, 4.0, 1.8, 0.0};
    for (double expected : bars) {
        // The comparison needs a tolerance because 2.2 has no exact binary form and the error adds
        // up over the ticks.
        analyzer.process(silence.data());
        QVERIFY2(std::abs(analyzer.bar(0) - expected) < 1e-9, qPrintable(QString::number(analyzer.bar(0))));
    }
    analyzer.process(silence.data());
    QCOMPARE(analyzer.bar(0), 0.0);

    // The peak falls 0.2 a tick and reaches 0 on the 76th.
    mainvisual::Analyzer peaks;
    // A fresh analyser, so the peak starts from 15 again.
    peaks.process(loud.data());
    // On paper 75 * 0.2 is exactly 15, but rounding in the repeated subtraction leaves a small
    // remainder above 0, which takes one more tick.
    for (int tick = 1; tick <= 75; ++tick) {
        peaks.process(silence.data());
        QVERIFY(peaks.peak(0) > 0.0);
    }
    peaks.process(silence.data());
    QCOMPARE(peaks.peak(0), 0.0);
    peaks.clear();
    QCOMPARE(peaks.bar(0), 0.0);
}

void TestSpectrum::peaksOff()
{
    // Stored before the analyser is built, which picks the setting up at that point.
    setSkinned(SkinnedSettings::kShowPeaks, false);
    mainvisual::Analyzer analyzer;
    QVector<short> loud = loudBlock();
    analyzer.process(loud.data());
    QCOMPARE(analyzer.bar(0), 15.0);
    QCOMPARE(analyzer.peak(0), 0.0);
    // One row taller than the 80 px display, so that a mark at y = 80, where a peak of 0 would
    // lie, is caught too.
    QImage img(380, 81, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        analyzer.draw(&p);
    }
    // No peak mark, so nothing in the peak colour.
    const QColor peak = m_skin->getVisColor(23);
    // Transparent pixels are passed over, as nothing was painted there.
    for (int y = 0; y < 81; ++y)
        for (int x = 0; x < 380; ++x)
            QVERIFY(img.pixelColor(x, y) != peak || img.pixelColor(x, y).alpha() == 0);
}

void TestSpectrum::bandLooks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bands");
    QTest::newRow("0: 75 points") << 0 << 75;
    QTest::newRow("1: 19 lines") << 1 << 19;
    // A look without a definition of its own falls back to the 19 lines.
    QTest::newRow("7: 19 lines") << 7 << 19;
}

void TestSpectrum::bandLooks()
{
    QFETCH(int, type);
    QFETCH(int, bands);
    setSkinned(SkinnedSettings::kAnalyzerType, type);
    mainvisual::Analyzer analyzer;
    QCOMPARE(analyzer.bandCount(), bands);
    // A cosine on FFT bin 100 (magnitude index 99) lights one band only.
    QVector<short> x(512);
    // Amplitude 30000 on bin 100 gives a magnitude of about 30000 at index 99, because index i
    // holds bin i + 1.
    for (int n = 0; n < 512; ++n)
        x[n] = short(std::lround(30000.0 * std::cos(2.0 * M_PI * 100 * n / 512.0)));
    analyzer.process(x.data());
    // The bounds are the index ranges of the lit band: 93 to 99 is band 65 of 75, and 82 to 106 is
    // band 16 of 19.
    const int lit = bands == 75 ? 65 : 16; // 93 <= 99 < 100 and 82 <= 99 < 107
    for (int i = 0; i < bands; ++i)
        QCOMPARE(analyzer.bar(i) > 0.0, i == lit);
}

void TestSpectrum::colourRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("colour");
    // Rule 0 depends on the row alone: 18 - 1 = 17 and 18 - 15 = 3.
    QTest::newRow("rule 0, row 1") << 0 << 1 << 17;
    QTest::newRow("rule 0, row 15") << 0 << 15 << 3;
    // Rule 1 counts from the top of the bar. With 12 whole rows the results fit 15 - row: 14 for
    // row 1 and 3 for row 12.
    QTest::newRow("rule 1, row 1 of 12.8") << 1 << 1 << 14;
    QTest::newRow("rule 1, row 12 of 12.8") << 1 << 12 << 3;
    // Rule 2 gives the whole bar one colour; 6 fits 18 - 12, so both rows agree.
    QTest::newRow("rule 2, row 1 of 12.8") << 2 << 1 << 6;
    QTest::newRow("rule 2, row 12 of 12.8") << 2 << 12 << 6;
}

void TestSpectrum::colourRules()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(int, colour);
    setSkinned(SkinnedSettings::kAnalyzerMode, mode);
    mainvisual::Analyzer analyzer;
    QVector<short> loud = loudBlock();
    QVector<short> silence(512, 0);
    analyzer.process(loud.data());
    // Rule 0 is tested on the full bar, since its row 15 needs a height of 15. The others use a
    // bar that has fallen one step, so that a height with a fraction is covered.
    if (mode != 0)
        analyzer.process(silence.data()); // bar 12.8
    QCOMPARE(analyzer.rowColorIndex(0, row), colour);
}

void TestSpectrum::drawsInSkinColours()
{
    mainvisual::Analyzer analyzer;
    QVector<short> loud = loudBlock();
    QVector<short> silence(512, 0);
    analyzer.process(loud.data());
    analyzer.process(silence.data()); // bars 12.8, peaks 14.8
    QImage img(380, 80, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        analyzer.draw(&p);
    }
    // Coarse look: rows 1..12 as lines x = 0..10 at y = 80 - 5j in colour 18 - j.
    for (int j = 1; j <= 12; ++j)
        QCOMPARE(img.pixelColor(5, 80 - 5 * j), m_skin->getVisColor(18 - j));
    // A bar of 12.8 draws twelve rows; the fraction does not start a thirteenth.
    QCOMPARE(img.pixelColor(5, 80 - 5 * 13).alpha(), 0);
    // The peak at trunc(80 - 5 * 14.8), in colour 23.
    QVERIFY(std::abs(analyzer.peak(0) - 14.8) < 1e-9);
    // The position is worked out from the analyser's own peak, so any rounding error in 14.8
    // passes through the same truncation on both sides.
    QCOMPARE(img.pixelColor(5, int(80 - 5 * analyzer.peak(0))), m_skin->getVisColor(23));
    // Band 1 (x = 20..30) is silent; row 0 and its peak lie at y = 80, outside.
    QCOMPARE(img.pixelColor(25, 75).alpha(), 0);
    // x = 15 is in the gap between band 0, which ends at 10, and band 1, which starts at 20.
    QCOMPARE(img.pixelColor(15, 75).alpha(), 0);
}

void TestSpectrum::scopeColumns()
{
    mainvisual::Scope scope;
    QCOMPARE(scope.name(), QStringLiteral("Scope"));
    // Before the first block the column holds 5, outside the -4..4 that the samples below produce.
    QCOMPARE(scope.column(0), 5);
    QVector<short> x(512, 0);
    x[6] = 32767;    // first column
    x[511] = -32768; // last column
    x[13] = 8192;    // second column: 2
    // The expected values fit one step per 4096, limited to 4 either way: 8192 gives 2, while
    // 32767 and -32768 would exceed the limit and give 4 and -4.
    scope.process(x.data());
    QCOMPARE(scope.column(0), 4);
    QCOMPARE(scope.column(1), 2);
    QCOMPARE(scope.column(75), -4);
    QImage img(380, 80, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        scope.draw(&p);
    }
    // Column 0 at 5 * (8 - 4) = 20, in colour 18 + |8 - 6|.
    QCOMPARE(img.pixelColor(0, 20), m_skin->getVisColor(20));
    // Drawing uses the column up: it is back at 0 rather than keeping its 4 for the next frame.
    QCOMPARE(scope.column(0), 0);
}

// ---- the display --------------------------------------------------------------

namespace
{
// The first channel carries the frame number and the others -1, so a sample taken from the wrong
// channel can be told apart. The number must fit a short, which the 2000 frames used here do.
QVector<short> interleaved(int frames, int chan)
{
    QVector<short> data(frames * chan);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < chan; ++c)
            data[i * chan + c] = short(c == 0 ? i : -1);
    return data;
}

// Brings the display into the state in which add() accepts samples: it must be both shown and told
// that the player is playing.
void makeRunning(MainVisual& visual)
{
    visual.show();
    visual.processState(Plumo::Playing);
    QVERIFY(QTest::qWaitForWindowExposed(&visual));
    QVERIFY(visual.isRunning());
}
} // namespace

void TestSpectrum::addStoresFirstChannel()
{
    MainVisual visual;
    QCOMPARE(MainVisual::instance(), &visual);
    makeRunning(visual);
    QVector<short> stereo = interleaved(1024, 2);
    // The size is in bytes: 4096 bytes of two 16-bit channels are 1024 frames, and fill() counts
    // one sample per frame.
    visual.add(stereo.data(), 4096, 2);
    QCOMPARE(visual.fill(), 1024);
    // Nothing for an empty block.
    visual.add(stereo.data(), 0, 2);
    QCOMPARE(visual.fill(), 1024);
}

void TestSpectrum::fullBufferShedsBlocks()
{
    MainVisual visual;
    makeRunning(visual);
    QVector<short> mono = interleaved(2000, 1);
    visual.add(mono.data(), 4000, 1);
    QCOMPARE(visual.fill(), 2000);
    visual.add(mono.data(), 2000, 1);
    // The buffer ends at 2560 samples, five blocks of 512. After 2000 only 560 of the 1000 new
    // ones fit and the rest are dropped.
    QCOMPARE(visual.fill(), 2560);
    visual.add(mono.data(), 2000, 1);
    // With the buffer full, the call discards one block, 2560 - 512 = 2048, and stores nothing of
    // its own samples.
    QCOMPARE(visual.fill(), 2048);
}

void TestSpectrum::tickNeedsOneBlock()
{
    MainVisual visual;
    makeRunning(visual);
    QVector<short> loud = loudBlock();
    // 511 samples of two bytes, one short of a block.
    visual.add(loud.data(), 511 * 2, 1);
    const QImage before = visual.frame().toImage();
    // The tick is called directly, so the result does not hang on when the timer fires. Below 512
    // samples it touches neither the buffer nor the picture.
    visual.timeout();
    QCOMPARE(visual.fill(), 511);
    QCOMPARE(visual.frame().toImage(), before);
    // The one missing sample completes the block, and the next tick takes all 512 out.
    visual.add(loud.data() + 511, 2, 1);
    visual.timeout();
    QCOMPARE(visual.fill(), 0);
    QCOMPARE(visual.frame().size(), QSize(380, 80));
    QVERIFY(visual.frame().toImage() != before);
}

void TestSpectrum::tickRunsOnlyWhileShownAndPlaying()
{
    MainVisual visual;
    // Built, with a renderer, but hidden and nothing playing: no tick.
    QVERIFY(visual.visual());
    QVERIFY(!visual.isRunning());
    QVector<short> mono = interleaved(600, 1);
    // Samples offered while the tick is not running are dropped; otherwise they would pile up with
    // nothing to draw them.
    visual.add(mono.data(), 1200, 1);
    QCOMPARE(visual.fill(), 0);
    visual.show();
    QVERIFY(QTest::qWaitForWindowExposed(&visual));
    QVERIFY(!visual.isRunning());
    visual.processState(Plumo::Playing);
    QVERIFY(visual.isRunning());
    visual.processState(Plumo::Paused);
    QVERIFY(!visual.isRunning());
    visual.processState(Plumo::Playing);
    visual.hide();
    QVERIFY(!visual.isRunning());
    visual.show();
    // No new state is reported here: the display remembers Playing through hide() and takes up the
    // tick on show().
    QVERIFY(visual.isRunning());
}

void TestSpectrum::displayOff()
{
    setSkinned(SkinnedSettings::kVisType, QStringLiteral("Off"));
    MainVisual visual;
    visual.show();
    visual.processState(Plumo::Playing);
    // With the display off there is no renderer at all, so visual() is null and callers have to
    // check it.
    QVERIFY(!visual.visual());
    QVERIFY(!visual.isRunning());
    QVector<short> mono = interleaved(600, 1);
    visual.add(mono.data(), 1200, 1);
    QCOMPARE(visual.fill(), 0);
    const QImage frame = visual.frame().toImage();
    // The frame stays transparent.
    QCOMPARE(frame.pixelColor(10, 10).alpha(), 0);
}

void TestSpectrum::menuStoresChoice()
{
    MainVisual visual;
    // The entries are found by position: the first submenu switches the display, with on before
    // off. Reordering the menu breaks this test.
    QMenu* display = visual.menu()->actions().at(0)->menu();
    QAction* on = display->actions().at(0);
    QAction* off = display->actions().at(1);
    QVERIFY(on->isChecked());
    off->trigger();
    {
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kVisType)).toString(), QStringLiteral("Off"));
        // Choosing Off stores the other display settings along with it, here the default look 1.
        QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kAnalyzerType)).toInt(), 1);
    }
    QVERIFY(!visual.visual());
    // Switching on builds a renderer again; no restart is needed.
    on->trigger();
    QVERIFY(visual.visual());
    QCOMPARE(visual.visual()->name(), QStringLiteral("Analyzer"));
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kVisType)).toString(), QStringLiteral("Analyzer"));
}

void TestSpectrum::unknownLookChecksNothing()
{
    // No menu entry stands for look 7, so nothing may be checked, and the analyser below falls
    // back to the coarse look.
    setSkinned(SkinnedSettings::kAnalyzerType, 7);
    MainVisual visual;
    QMenu* look = visual.menu()->actions().at(1)->menu();
    for (QAction* a : look->actions())
        QVERIFY(!a->isChecked());
    // Also confirms that the renderer used when no type is stored is the analyser.
    auto* analyzer = dynamic_cast<mainvisual::Analyzer*>(visual.visual());
    QVERIFY(analyzer);
    QVERIFY(!analyzer->fineLook());
    // The skin's change installs a fresh analyser.
    VisualBase* before = visual.visual();
    // The old pointer is not compared with the new one, since a new analyser may be given the
    // freed address. Only the presence of a renderer is checked.
    m_skin->reloadSkin();
    QVERIFY(visual.visual() != nullptr);
    Q_UNUSED(before);
}

// The painting tests need the QApplication that this main() creates before it runs the slots.
QTEST_MAIN(TestSpectrum)
#include "test_spectrum.moc"
