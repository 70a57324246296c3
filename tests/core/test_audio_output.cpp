// The player core on a real audio output: Qt Multimedia playing into a
// PulseAudio null sink of the test's own (started by tests/support/
// with-pulseaudio.sh), whose monitor is recorded with parec and measured here:
// the level and the dominant frequency over short windows.
//
// A silent stream keeps the null sink awake: an idle null sink sleeps in
// two-second blocks and starts a new stream late.

#include "eqsettings.h"
#include "soundcore.h"
#include "testaudio.h"

#include <QAudioDeviceInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int RATE = 44100;
// Windows of the measurements.
constexpr int LEVEL_WINDOW = RATE / 100; // 10 ms
constexpr int TONE_WINDOW = RATE / 20;   // 50 ms
// A window quieter than this holds no tone (the tones are at -9 to -29 dBFS).
constexpr double SILENCE_DB = -50.0;

// What pactl prints; a null text when it fails.
QString pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return out.isNull() ? QStringLiteral("") : out;
}

// The sink's monitor, recorded from start() to stop(), with a silent stream
// that keeps the sink awake; left channel only (both carry the same).
class SinkRecorder
{
public:
    explicit SinkRecorder(const QString& sink) : m_sink(sink) {}
    ~SinkRecorder() { stop(); }

    bool start()
    {
        const QStringList format{QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                                 QStringLiteral("--channels=2"), QStringLiteral("--raw")};
        m_keepAwake.reset(new QProcess);
        m_keepAwake->start(QStringLiteral("pacat"),
                           QStringList{QStringLiteral("--playback"), QStringLiteral("--device=") + m_sink,
                                       QStringLiteral("--latency-msec=20")} +
                               format + QStringList{QStringLiteral("/dev/zero")});
        m_recorder.reset(new QProcess);
        QObject::connect(m_recorder.get(), &QProcess::readyReadStandardOutput,
                         [this]() { m_raw += m_recorder->readAllStandardOutput(); });
        m_recorder->start(QStringLiteral("parec"),
                          QStringList{QStringLiteral("--device=") + m_sink + QStringLiteral(".monitor"),
                                      QStringLiteral("--latency-msec=10")} +
                              format);
        if (!m_keepAwake->waitForStarted(5000) || !m_recorder->waitForStarted(5000))
            return false;
        // Recording has begun once the first samples are in.
        QElapsedTimer t;
        t.start();
        while (m_raw.size() < RATE && t.elapsed() < 5000)
            QTest::qWait(20);
        return m_raw.size() >= RATE;
    }

    // Ends the recording and answers its samples.
    std::vector<short> stop()
    {
        if (m_recorder) {
            m_recorder->terminate();
            m_recorder->waitForFinished(5000);
            m_raw += m_recorder->readAllStandardOutput();
            m_recorder.reset();
        }
        if (m_keepAwake) {
            m_keepAwake->terminate();
            m_keepAwake->waitForFinished(5000);
            m_keepAwake.reset();
        }
        std::vector<short> left(static_cast<size_t>(m_raw.size() / 4));
        const auto* s = reinterpret_cast<const short*>(m_raw.constData());
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = s[2 * i];
        return left;
    }

private:
    QString m_sink;
    std::unique_ptr<QProcess> m_keepAwake;
    std::unique_ptr<QProcess> m_recorder;
    QByteArray m_raw;
};

double levelDb(const std::vector<short>& s, size_t from, size_t count)
{
    const size_t to = std::min(s.size(), from + count);
    if (to <= from)
        return -200.0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return 10.0 * std::log10(sum / double(to - from) / (32768.0 * 32768.0) + 1e-20);
}

// The frequency (Hz, 5 Hz steps from 100 to 3000) of the strongest tone in
// the window, by the Goertzel power at each step.
double dominantFrequency(const std::vector<short>& s, size_t from, size_t count)
{
    const size_t to = std::min(s.size(), from + count);
    double best = 0;
    double bestPower = -1;
    for (double f = 100; f <= 3000; f += 5) {
        const double coeff = 2.0 * std::cos(2.0 * M_PI * f / RATE);
        double q1 = 0, q2 = 0;
        for (size_t i = from; i < to; ++i) {
            const double q0 = coeff * q1 - q2 + s[i];
            q2 = q1;
            q1 = q0;
        }
        const double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// Where the sound begins and ends in a recording (samples), by 10 ms windows.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    double seconds() const { return double(end - begin) / RATE; }
};

Span soundSpan(const std::vector<short>& s)
{
    Span span;
    bool found = false;
    for (size_t i = 0; i + LEVEL_WINDOW <= s.size(); i += LEVEL_WINDOW) {
        if (levelDb(s, i, LEVEL_WINDOW) > SILENCE_DB) {
            if (!found)
                span.begin = i;
            found = true;
            span.end = i + LEVEL_WINDOW;
        }
    }
    return span;
}

// The tones heard one after another: (frequency, seconds), by 50 ms windows
// between `from` and `to`; a silent window ends a tone.
QList<QPair<double, double>> toneRuns(const std::vector<short>& s, size_t from, size_t to)
{
    const double window = double(TONE_WINDOW) / RATE;
    QList<QPair<double, double>> runs;
    for (size_t i = from; i + TONE_WINDOW <= to; i += TONE_WINDOW) {
        const double f = levelDb(s, i, TONE_WINDOW) > SILENCE_DB ? dominantFrequency(s, i, TONE_WINDOW) : 0.0;
        // Within 10 Hz counts as the same tone.
        if (!runs.isEmpty() && std::fabs(runs.last().first - f) <= 10) {
            runs.last().second += window;
            continue;
        }
        // A single sounding window between two others holds the edge where a
        // tone starts (part silence or the tone before, part the new tone),
        // whose peak can read anywhere: it belongs to the tone that follows.
        // A silent window is never joined, so a gap still shows.
        if (runs.size() >= 2 && runs.last().first != 0.0 && runs.last().second <= window * 1.5) {
            runs.removeLast();
            if (std::fabs(runs.last().first - f) <= 10) {
                runs.last().second += 2 * window;
                continue;
            }
            runs.append(qMakePair(f, 2 * window));
            continue;
        }
        runs.append(qMakePair(f, window));
    }
    return runs;
}

// A run is the tone `hz` when its first window was within the 10 Hz the runs
// are joined by (a window at a tone's edge can read a few hertz off).
bool isTone(const QPair<double, double>& run, double hz)
{
    return std::fabs(run.first - hz) <= 10;
}

QString describe(const QList<QPair<double, double>>& runs)
{
    QStringList parts;
    for (const auto& r : runs)
        parts << QStringLiteral("%1 Hz %2 s").arg(r.first).arg(r.second, 0, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void songPlaysToItsEnd();
    void pauseAndResume();
    void seekLandsWhereAsked();
    void gaplessNextLeavesNoGap();
    void levelChangesAsAsked_data();
    void levelChangesAsAsked();
    void lostOutputStopsAndAsksToReplay();

private:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Waits until the core has played `ms` of the song.
    bool playedFor(SoundCore& core, qint64 ms);

    QTemporaryDir m_dir;
    QString m_sink;
    std::unique_ptr<SinkRecorder> m_recorder;
};

void TestAudioOutput::initTestCase()
{
    m_sink = qEnvironmentVariable("PLUMO_TEST_SINK");
    if (m_sink.isEmpty())
        QSKIP("no PulseAudio of the test's own: run through ctest (tests/support/with-pulseaudio.sh)");
    QVERIFY(qEnvironmentVariable("PLUMO_NULL_AUDIO") != QLatin1String("1"));
    QVERIFY2(!QAudioDeviceInfo::defaultOutputDevice().isNull(),
             "Qt Multimedia finds no output device on the test's PulseAudio (is libqt5multimedia5-plugins "
             "installed?)");
    QVERIFY(m_dir.isValid());
    using Tones = QList<QPair<double, double>>;
    QVERIFY(TestAudio::writeSineWav(file("a440.wav"), 3.0, 440.0, 0.5));
    QVERIFY(TestAudio::writeSineWav(file("long.wav"), 6.0, 440.0, 0.5));
    QVERIFY(TestAudio::writeSineWav(file("g440.wav"), 1.0, 440.0, 0.5));
    QVERIFY(TestAudio::writeSineWav(file("g660.wav"), 1.0, 660.0, 0.5));
    // One tone per second: where a seek lands is heard.
    QVERIFY(TestAudio::writeToneSequence(
        file("steps.wav"), Tones{{440, 1}, {550, 1}, {660, 1}, {770, 1}, {880, 1}, {990, 1}}, 0.5));
    QVERIFY(TestAudio::writeSineWav(file("v1k.wav"), 3.0, 1000.0, 0.25));
    QVERIFY(TestAudio::writeSineWav(file("eq1k.wav"), 3.0, 1000.0, 0.05));
}

void TestAudioOutput::init()
{
    m_recorder.reset(new SinkRecorder(m_sink));
    QVERIFY(m_recorder->start());
}

void TestAudioOutput::cleanup()
{
    m_recorder.reset();
}

// Times a song from play() to finished() without the time the output takes to
// start (long for the first play on a slow, instrumented build, when the
// output is loaded and opened): the clock starts at the first report of
// played time and adds the time that report gives.
class PlayClock
{
public:
    explicit PlayClock(SoundCore& core)
    {
        QObject::connect(&core, &SoundCore::elapsedChanged, &m_context, [this](qint64 ms) {
            if (m_firstReport < 0 && ms > 0) {
                m_firstReport = ms;
                m_clock.start();
            }
        });
    }
    // -1 while nothing has been played.
    qint64 took() const { return m_firstReport < 0 ? -1 : m_clock.elapsed() + m_firstReport; }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    qint64 m_firstReport = -1;
};

bool TestAudioOutput::playedFor(SoundCore& core, qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (core.elapsed() < ms && t.elapsed() < 10000)
        QTest::qWait(5);
    return core.elapsed() >= ms;
}

void TestAudioOutput::songPlaysToItsEnd()
{
    SoundCore core;
    QSignalSpy finished(&core, &SoundCore::finished);
    PlayClock clock(core);
    QVERIFY(core.play(file("a440.wav"), false, -1));
    QVERIFY(finished.wait(10000));
    const qint64 took = clock.took();
    QVERIFY(took > 0);
    QTRY_COMPARE(core.state(), Plumo::Stopped);
    const std::vector<short> rec = m_recorder->stop();

    // From play() to finished(), less the output's start: the song's length
    // within 0.5 s.
    QVERIFY2(std::abs(took - 3000) <= 500, qPrintable(QStringLiteral("%1 ms").arg(took)));
    const Span span = soundSpan(rec);
    // The whole song, once: 3 s within 50 ms (5 level windows).
    QVERIFY2(std::fabs(span.seconds() - 3.0) <= 0.05, qPrintable(QString::number(span.seconds())));
    // A 440 Hz tone at half of full scale: -9.0 dBFS within 1 dB (the sink
    // passes 16-bit samples at 100 % unchanged).
    const size_t mid = span.begin + RATE;
    QCOMPARE(dominantFrequency(rec, mid, TONE_WINDOW), 440.0);
    const double level = levelDb(rec, span.begin + RATE / 10, RATE * 2);
    QVERIFY2(std::fabs(level - (-9.03)) <= 1.0, qPrintable(QStringLiteral("%1 dB").arg(level)));
}

void TestAudioOutput::pauseAndResume()
{
    SoundCore core;
    QSignalSpy finished(&core, &SoundCore::finished);
    PlayClock clock(core);
    QVERIFY(core.play(file("a440.wav"), false, -1));
    QVERIFY(playedFor(core, 1000));
    core.pause();
    QCOMPARE(core.state(), Plumo::Paused);
    // The pause lasts a second (the scenario, not a wait for an event).
    QTest::qWait(1000);
    QCOMPARE(core.state(), Plumo::Paused);
    core.pause();
    QCOMPARE(core.state(), Plumo::Playing);
    QVERIFY(finished.wait(10000));
    const qint64 took = clock.took();
    const std::vector<short> rec = m_recorder->stop();

    // 3 s of song and 1 s of pause, within 0.5 s.
    QVERIFY2(std::abs(took - 4000) <= 500, qPrintable(QStringLiteral("%1 ms").arg(took)));
    const Span span = soundSpan(rec);
    const QList<QPair<double, double>> runs = toneRuns(rec, span.begin, span.end);
    // Tone, silence, tone: the silence lasts the pause within 0.2 s, and the
    // two parts hold the whole song within 0.1 s (the device's buffer plays
    // on after the pause).
    QVERIFY2(runs.size() == 3 && isTone(runs.at(0), 440) && isTone(runs.at(1), 0) && isTone(runs.at(2), 440),
             qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(1).second - 1.0) <= 0.2, qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(0).second + runs.at(2).second - 3.0) <= 0.1, qPrintable(describe(runs)));
}

void TestAudioOutput::seekLandsWhereAsked()
{
    SoundCore core;
    QSignalSpy finished(&core, &SoundCore::finished);
    QVERIFY(core.play(file("steps.wav"), false, -1));
    QVERIFY(playedFor(core, 400));
    core.seek(3500); // into the 770 Hz second
    QVERIFY(finished.wait(10000));
    const std::vector<short> rec = m_recorder->stop();
    const Span span = soundSpan(rec);
    const QList<QPair<double, double>> runs = toneRuns(rec, span.begin, span.end);
    // 440 Hz until the seek (and what the device held then), then the second
    // half of 770 Hz, then 880 and 990 Hz whole: within 0.1 s each.
    QVERIFY2(runs.size() == 4, qPrintable(describe(runs)));
    QVERIFY2(isTone(runs.at(0), 440), qPrintable(describe(runs)));
    QVERIFY2(isTone(runs.at(1), 770), qPrintable(describe(runs)));
    QVERIFY2(isTone(runs.at(2), 880), qPrintable(describe(runs)));
    QVERIFY2(isTone(runs.at(3), 990), qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(1).second - 0.5) <= 0.1, qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(2).second - 1.0) <= 0.1, qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(3).second - 1.0) <= 0.1, qPrintable(describe(runs)));
}

void TestAudioOutput::gaplessNextLeavesNoGap()
{
    SoundCore core;
    QSignalSpy finished(&core, &SoundCore::finished);
    QVERIFY(core.play(file("g440.wav"), false, -1));
    QTRY_COMPARE(core.state(), Plumo::Playing);
    QVERIFY(core.play(file("g660.wav"), true, -1));
    QTRY_COMPARE_WITH_TIMEOUT(core.state(), Plumo::Stopped, 10000);
    QCOMPARE(finished.count(), 2);
    const std::vector<short> rec = m_recorder->stop();
    const Span span = soundSpan(rec);
    // Two seconds of sound without a silent 10 ms window, 440 Hz then 660 Hz,
    // one second each within 50 ms.
    QVERIFY2(std::fabs(span.seconds() - 2.0) <= 0.05, qPrintable(QString::number(span.seconds())));
    for (size_t i = span.begin; i + LEVEL_WINDOW <= span.end; i += LEVEL_WINDOW)
        QVERIFY2(levelDb(rec, i, LEVEL_WINDOW) > SILENCE_DB,
                 qPrintable(QStringLiteral("silent at %1 s").arg(double(i - span.begin) / RATE)));
    const QList<QPair<double, double>> runs = toneRuns(rec, span.begin, span.end);
    QVERIFY2(runs.size() == 2 && isTone(runs.at(0), 440) && isTone(runs.at(1), 660),
             qPrintable(describe(runs)));
    QVERIFY2(std::fabs(runs.at(0).second - 1.0) <= 0.05, qPrintable(describe(runs)));
}

void TestAudioOutput::levelChangesAsAsked_data()
{
    QTest::addColumn<QString>("song");
    QTest::addColumn<int>("volume");    // set after 1 s, percent
    QTest::addColumn<double>("eqGain"); // dB on the 1 kHz band after 1 s, 0: none
    QTest::addColumn<double>("change"); // expected change of the level, dB
    QTest::newRow("volume 50 %") << "v1k.wav" << 50 << 0.0 << 20.0 * std::log10(0.5);
    QTest::newRow("volume 10 %") << "v1k.wav" << 10 << 0.0 << -20.0;
    QTest::newRow("+12 dB on the 1 kHz band") << "eq1k.wav" << 100 << 12.0 << 12.0;
    QTest::newRow("-12 dB on the 1 kHz band") << "eq1k.wav" << 100 << -12.0 << -12.0;
}

void TestAudioOutput::levelChangesAsAsked()
{
    QFETCH(QString, song);
    QFETCH(int, volume);
    QFETCH(double, eqGain);
    QFETCH(double, change);
    SoundCore core;
    QSignalSpy finished(&core, &SoundCore::finished);
    QVERIFY(core.play(file(song), false, -1));
    QVERIFY(playedFor(core, 1000));
    core.setVolume(volume, volume);
    if (eqGain != 0) {
        EqSettings eq(10);
        eq.setGain(5, eqGain);
        eq.setEnabled(true);
        core.setEqSettings(eq);
    }
    QVERIFY(finished.wait(10000));
    const std::vector<short> rec = m_recorder->stop();
    const Span span = soundSpan(rec);
    // Before: 0.1 to 0.6 s into the song; after: the last 0.8 s but 0.1 s
    // (the change reaches the output a piece and a device buffer later).
    const double before = levelDb(rec, span.begin + RATE / 10, RATE / 2);
    const double after = levelDb(rec, span.end - RATE * 8 / 10, RATE * 7 / 10);
    // Within 1 dB.
    QVERIFY2(std::fabs(after - before - change) <= 1.0,
             qPrintable(QStringLiteral("%1 dB, then %2 dB").arg(before).arg(after)));
}

void TestAudioOutput::lostOutputStopsAndAsksToReplay()
{
    SoundCore core;
    QStringList events;
    connect(&core, &SoundCore::stateChanged, this, [&events](Plumo::State s) {
        if (s == Plumo::Stopped)
            events << QStringLiteral("Stopped");
    });
    connect(&core, &SoundCore::signal_paused_replay, this,
            [&events]() { events << QStringLiteral("replay"); });
    QVERIFY(core.play(file("long.wav"), false, -1));
    QVERIFY(playedFor(core, 1000));
    m_recorder.reset(); // it would record nothing more
    // The sink goes away under the playing song.
    const QString module = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                               .split(QLatin1Char('\n'))
                               .filter(QStringLiteral("sink_name=%1").arg(m_sink))
                               .value(0)
                               .section(QLatin1Char('\t'), 0, 0);
    QVERIFY(!module.isEmpty());
    QVERIFY(!pactl({QStringLiteral("unload-module"), module}).isNull());
    QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("replay")), 10000);
    QCOMPARE(events, (QStringList{"Stopped", "replay"}));
    QCOMPARE(core.state(), Plumo::Stopped);

    // A new sink: the next play starts on it and is heard there.
    m_sink += QStringLiteral("_new");
    QVERIFY(!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=") + m_sink, QStringLiteral("rate=44100"),
                    QStringLiteral("channels=2")})
                 .isEmpty());
    QVERIFY(!pactl({QStringLiteral("set-default-sink"), m_sink}).isNull());
    m_recorder.reset(new SinkRecorder(m_sink));
    QVERIFY(m_recorder->start());
    QSignalSpy finished(&core, &SoundCore::finished);
    QVERIFY(core.play(file("g440.wav"), false, -1));
    QVERIFY(finished.wait(10000));
    const std::vector<short> rec = m_recorder->stop();
    const Span span = soundSpan(rec);
    QVERIFY2(std::fabs(span.seconds() - 1.0) <= 0.05, qPrintable(QString::number(span.seconds())));
    QCOMPARE(dominantFrequency(rec, span.begin + RATE / 4, TONE_WINDOW), 440.0);
}

QTEST_MAIN(TestAudioOutput)
#include "test_audio_output.moc"
