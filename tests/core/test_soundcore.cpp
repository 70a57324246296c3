// The player core playing for real on its null sink: local files, errors,
// seeking, pausing, the sample feed, volume and the equaliser, gapless next.

#include "scopedenv.h"
#include "soundcore.h"
#include "testaudio.h"
#include "track.h"
#include "visual.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{

// Records what the core feeds, checking that the feed lock is held.
class RecordingVisual : public Visual
{
public:
    // size counts bytes, not samples: 4096 bytes in stereo are 2048 shorts, or 1024 frames. The
    // data is copied, so the tests can study the whole feed once playback is over.
    void add(short* data, qint64 size, int chan) override
    {
        // If tryLock succeeds, nobody held the mutex, which is the failure looked for. The lock is
        // given back at once so that the check itself does not block the core.
        if (Visual::mutex()->tryLock()) {
            Visual::mutex()->unlock();
            lockHeld = false;
        }
        channels = chan;
        // A frame takes 2 bytes for each channel, so a stereo block must be a multiple of 4 bytes.
        // A block that ends in mid-frame would swap left and right in what follows.
        if (size % (2 * chan) != 0)
            wholeFrames = false;
        const qint64 n = size / 2;
        samples.insert(samples.end(), data, data + n);
        ++blocks;
    }
    void clear() override
    {
        if (Visual::mutex()->tryLock()) {
            Visual::mutex()->unlock();
            lockHeld = false;
        }
        ++clears;
    }
    // Only touched while the core holds the mutex, or after playback.
    std::vector<short> samples;
    int channels = 0;
    int blocks = 0;
    int clears = 0;
    // Both flags start true and are only ever set to false, so a single bad call shows up however
    // many good ones follow.
    bool lockHeld = true;
    bool wholeFrames = true;
};

// One line per event, in the order the core emitted them.
class Recorder : public QObject
{
public:
    // Turns the core's signals into text, so that a test can compare a whole run with one string
    // list. Create it before play(), or the first events are missed.
    explicit Recorder(SoundCore* core)
    {
        connect(core, &SoundCore::stateChanged, this, [this](Plumo::State s) {
            // The enum value is the index into this table, so the names must stay in the order of
            // Plumo::State and a new state needs an entry here.
            static const char* names[] = {"Playing",   "Paused",      "Stopped",
                                          "Buffering", "NormalError", "FatalError"};
            events << QString::fromLatin1(names[s]);
        });
        connect(core, &SoundCore::finished, this, [this]() { events << QStringLiteral("finished"); });
        // The name is read when the signal arrives, so the entry shows which song the core reports
        // at that moment. Without a setMetaData() call the tests expect a bare "meta:".
        connect(core, &SoundCore::metaDataChanged, this,
                [this, core]() { events << QStringLiteral("meta:%1").arg(core->mname()); });
        // Times are kept apart from the events: their number depends on the length played, and
        // they would spoil the exact comparison of the event list.
        connect(core, &SoundCore::elapsedChanged, this, [this](qint64 ms) { elapsed << ms; });
    }
    QStringList events;
    QList<qint64> elapsed;
};

// Level of a stretch of samples in dB against full scale, where a sine of amplitude 0.5 comes to
// about -9 dB. The bounds index single shorts, so a stereo position in frames must be doubled. An
// empty range gives -1000, far below any level the tests expect.
double rmsDb(const std::vector<short>& s, size_t from, size_t to)
{
    double sum = 0;
    to = std::min(to, s.size());
    if (to <= from)
        return -1000;
    // The sum is a double because one square can reach about 1.07e9, and an int would overflow
    // after two of them.
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return 10.0 * std::log10(sum / double(to - from) / (32767.0 * 32767.0));
}

} // namespace

// Qt Test runs initTestCase() first, then each test slot once per row of its _data slot. The tests
// share the audio files in m_dir and the environment set at the start, but each builds its own
// core.
class TestSoundCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playsToTheEnd_data();
    void playsToTheEnd();
    void unplayableFile_data();
    void unplayableFile();
    void seekMovesAndClamps_data();
    void seekMovesAndClamps();
    void pauseToggles();
    void startsAtAnOffset();
    void stopFromPlaying();
    void sampleFeed();
    void closedVisualIsNotFed();
    void volumeZeroIsSilent();
    void equaliser_data();
    void equaliser();
    void loudBoostDoesNotClip();
    void gaplessNext_data();
    void gaplessNext();
    void deviceFailureAsksToReplay();
    void queueNeedsPlayback_data();
    void queueNeedsPlayback();
    void brokenOrImplausibleFile_data();
    void brokenOrImplausibleFile();
    void decodedPiecesAreBounded_data();
    void decodedPiecesAreBounded();

private:
    QString wav2s() const { return m_dir.filePath(QStringLiteral("tone2s.wav")); }
    QString mp32s() const { return m_dir.filePath(QStringLiteral("tone2s.mp3")); }
    // Waits by polling while the event loop runs, so queued signals still reach the test. Returns
    // false if the state is not reached within ms.
    bool waitForState(SoundCore& core, Plumo::State s, int ms = 10000);
    QTemporaryDir m_dir;
};

// Prepares the environment and files for all the tests. It must come first because the cores are
// set up for the null sink through these variables; single tests override them for their own run.
void TestSoundCore::initTestCase()
{
    qputenv("PLUMO_NULL_AUDIO", "1");
    // A test that has to act in the middle of a song sets the speed back to 1, which is real-time
    // pace.
    qputenv("PLUMO_NULL_AUDIO_SPEED", "8");
    qputenv("PLUMO_NULL_AUDIO_CLOCK", "samples");
    QVERIFY(m_dir.isValid());
    QVERIFY(TestAudio::writeSineWav(wav2s(), 2.0, 440.0, 0.5));
    // The MP3 is made from the WAV written just before, so this order matters.
    QVERIFY(TestAudio::encodeMp3(wav2s(), mp32s(), 128, QStringLiteral("Tone")));
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("a1s.wav")), 1.0, 330.0, 0.5));
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("b1s.wav")), 1.0, 550.0, 0.5));
    // The low amplitude leaves room for the equaliser: the largest change tested, +20 dB, is a
    // factor of 10 and takes 0.05 to 0.5, still below full scale.
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("k1khz.wav")), 1.5, 1000.0, 0.05));
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("loud1khz.wav")), 1.0, 1000.0, 0.99));
    // It carries an .mp3 name so that only a look at the content can tell it is not audio. The
    // file is closed, and so fully written, when this function returns.
    QFile text(m_dir.filePath(QStringLiteral("notes.mp3")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("this is a text file, not a song\n").repeated(50));
    // Broken and implausible files.
    const QString eight = m_dir.filePath(QStringLiteral("tone8s.mp3"));
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("tone8s.wav")), 8.0, 440.0, 0.5));
    QVERIFY(TestAudio::encodeMp3(m_dir.filePath(QStringLiteral("tone8s.wav")), eight, 128));
    using TestAudio::Damage;
    // The fractions 0.25 to 0.5 of 8 s are the stretch from 2 s to 4 s. An MP3 frame of 1152
    // samples lasts about 26 ms at 44.1 kHz, so that stretch holds about 77 frames and the whole
    // file about 306; the limits of 50 and 250 confirm that the damage really took place.
    QVERIFY(TestAudio::damageMp3Frames(eight, m_dir.filePath(QStringLiteral("middle.mp3")), 0.25, 0.5,
                                       Damage::Random) > 50);
    QVERIFY(TestAudio::damageMp3Frames(eight, m_dir.filePath(QStringLiteral("damaged.mp3")), 0, 1,
                                       Damage::Random) > 250);
    QVERIFY(TestAudio::damageMp3Frames(eight, m_dir.filePath(QStringLiteral("nothing.mp3")), 0, 1,
                                       Damage::Ones) > 250);
    // 4 KB of samples at 1 Hz: 1000 s declared.
    QVERIFY(TestAudio::writeWavDeclaring(m_dir.filePath(QStringLiteral("1hz.wav")), 1, 2, 4000));
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("64ch.wav")), 0.2, 440.0, 0.5, 44100, 64));
    // At 44.1 kHz each source frame becomes about 11 output frames, so one packet grows a lot when
    // converted.
    QVERIFY(TestAudio::writeSineWav(m_dir.filePath(QStringLiteral("4khz.wav")), 3.0, 440.0, 0.5, 4000, 1));
}

bool TestSoundCore::waitForState(SoundCore& core, Plumo::State s, int ms)
{
    QElapsedTimer t;
    t.start();
    while (core.state() != s && t.elapsed() < ms)
        QTest::qWait(10);
    // Asks for the state again instead of looking at the clock, so a state reached during the last
    // wait still counts.
    return core.state() == s;
}

void TestSoundCore::playsToTheEnd_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("wav 2 s") << QStringLiteral("tone2s.wav");
    QTest::newRow("mp3 2 s") << QStringLiteral("tone2s.mp3");
}

void TestSoundCore::playsToTheEnd()
{
    QFETCH(QString, file);
    SoundCore core;
    Recorder rec(&core);
    core.setMetaData(QStringLiteral("Song"), QStringLiteral("00:02"), 1, QString());
    QVERIFY(core.play(m_dir.filePath(file), false, -1));
    // Waits for the number of events first, so that the comparison below sees the complete list
    // and prints it when it differs.
    QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), 5, 10000);
    QCOMPARE(rec.events, (QStringList{"Buffering", "meta:Song", "Playing", "finished", "Stopped"}));
    // The tolerance is needed for the MP3: 2 s are not a whole number of frames, and the encoder
    // adds padding.
    QVERIFY2(qAbs(core.totalTime() - 2000) <= 100, qPrintable(QString::number(core.totalTime())));
    QVERIFY(!rec.elapsed.isEmpty());
    QVERIFY2(rec.elapsed.last() >= 1900, qPrintable(QString::number(rec.elapsed.last())));
    for (int i = 1; i < rec.elapsed.size(); ++i)
        QVERIFY(rec.elapsed.at(i) >= rec.elapsed.at(i - 1));
    // One report per 100 ms of audio played: every 100 ms mark once, none
    // skipped (the last report, at the end, may repeat the last mark).
    QCOMPARE(rec.elapsed.first() / 100, qint64(0));
    for (int i = 1; i < rec.elapsed.size(); ++i) {
        // Division by 100 gives the number of the mark: 203 after 101 is 2 - 1 = 1 and passes,
        // while 301 after 101 is 3 - 1 = 2 and means that a mark was skipped.
        const qint64 step = rec.elapsed.at(i) / 100 - rec.elapsed.at(i - 1) / 100;
        QVERIFY2(step == 1 || (step == 0 && i == rec.elapsed.size() - 1),
                 qPrintable(QStringLiteral("%1 after %2").arg(rec.elapsed.at(i)).arg(rec.elapsed.at(i - 1))));
    }
    QCOMPARE(core.mname(), QStringLiteral("Song"));
    QCOMPARE(core.mplaytime(), QStringLiteral("00:02"));
    QCOMPARE(core.mtype(), 1);
    // Leaves time for a second "finished" to arrive, which the count below would catch.
    QTest::qWait(100);
    QCOMPARE(rec.events.count(QStringLiteral("finished")), 1);
}

void TestSoundCore::unplayableFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing file") << QStringLiteral("nowhere.mp3");
    QTest::newRow("text file named .mp3") << QStringLiteral("notes.mp3");
}

void TestSoundCore::unplayableFile()
{
    QFETCH(QString, file);
    const QString path = m_dir.filePath(file);
    SoundCore core;
    Recorder rec(&core);
    // The result is not checked here: the test expects the failure as a state, with the path in
    // mErrorName().
    core.play(path, false, -1);
    QVERIFY(waitForState(core, Plumo::NormalError));
    QCOMPARE(core.mErrorName(), path);
    QCOMPARE(rec.events.first(), QStringLiteral("Buffering"));
    QVERIFY(!rec.events.contains(QStringLiteral("Playing")));
    QVERIFY(!rec.events.contains(QStringLiteral("finished")));
    // Stop must also lead out of the error state, although nothing ever played.
    core.stop();
    QCOMPARE(core.state(), Plumo::Stopped);
}

void TestSoundCore::seekMovesAndClamps_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("into the track") << qint64(1200) << qint64(1200);
    QTest::newRow("below zero") << qint64(-500) << qint64(0);
    QTest::newRow("past the end") << qint64(99999) << qint64(2000);
}

void TestSoundCore::seekMovesAndClamps()
{
    QFETCH(qint64, target);
    QFETCH(qint64, expected);
    // At eight times the speed the song could end before the seek. The variable is set before the
    // core is built and, being declared first, outlives it.
    const ScopedEnv speed("PLUMO_NULL_AUDIO_SPEED", "1");
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    Recorder rec(&core);
    core.play(wav2s(), false, -1);
    QVERIFY(waitForState(core, Plumo::Playing));
    // Lets the song move on first, so that a seek to 0 is a real jump back.
    QTRY_VERIFY_WITH_TIMEOUT(!rec.elapsed.isEmpty() && rec.elapsed.last() >= 200, 5000);
    // The feed may have been cleared before, for instance at the start, so only an increase from
    // here on proves that the seek cleared it.
    const int clearsBefore = visual.clears;
    rec.elapsed.clear();
    core.seek(target);
    // With no report at all, value() yields -1, which matches no expected position, so the test
    // fails cleanly instead of reading past the list.
    QCOMPARE(rec.elapsed.value(0, -1), expected); // at once
    QTRY_VERIFY_WITH_TIMEOUT(visual.clears > clearsBefore, 3000);
    // A seek to the very end leaves nothing to play, so no further reports can be demanded in that
    // row.
    if (expected < 2000) {
        QTRY_VERIFY_WITH_TIMEOUT(rec.elapsed.size() >= 3, 3000);
        QVERIFY(rec.elapsed.last() >= expected);
        QVERIFY(rec.elapsed.last() < expected + 1000);
    }
    QVERIFY(waitForState(core, Plumo::Stopped, 5000));
    // Running out after a seek, even one past the end, must count as one normal finish.
    QCOMPARE(rec.events.count(QStringLiteral("finished")), 1);
    Visual::remove(&visual);
}

void TestSoundCore::pauseToggles()
{
    const ScopedEnv speed("PLUMO_NULL_AUDIO_SPEED", "1");
    SoundCore core;
    Recorder rec(&core);
    core.play(wav2s(), false, -1);
    QVERIFY(waitForState(core, Plumo::Playing));
    QTRY_VERIFY_WITH_TIMEOUT(!rec.elapsed.isEmpty() && rec.elapsed.last() >= 300, 5000);
    core.pause();
    QCOMPARE(core.state(), Plumo::Paused);
    // Gives a report already on its way time to land before the reference position is read.
    QTest::qWait(100);
    const qint64 at = core.elapsed();
    QTest::qWait(400);
    QCOMPARE(core.elapsed(), at); // time stands still
    // A seek while paused moves the position and stays paused.
    core.seek(1000);
    QCOMPARE(core.elapsed(), qint64(1000));
    QCOMPARE(core.state(), Plumo::Paused);
    QTest::qWait(300);
    QCOMPARE(core.elapsed(), qint64(1000));
    core.pause();
    QCOMPARE(core.state(), Plumo::Playing);
    QTRY_VERIFY_WITH_TIMEOUT(core.elapsed() > 1000, 3000);
    // Only the first five events are compared, because the song may go on to its end. The list
    // also shows that the seek during the pause caused no change of state.
    QCOMPARE(rec.events.mid(0, 5), (QStringList{"Buffering", "meta:", "Playing", "Paused", "Playing"}));
    core.stop();
}

void TestSoundCore::startsAtAnOffset()
{
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    Recorder rec(&core);
    core.play(wav2s(), false, 1500);
    QVERIFY(waitForState(core, Plumo::Stopped));
    Visual::remove(&visual);
    QVERIFY(!rec.elapsed.isEmpty());
    // Positions count from the start of the file, not from the point where playback began.
    QVERIFY(rec.elapsed.first() >= 1500);
    const qint64 frames = qint64(visual.samples.size()) / 2;
    // From 1500 ms to 2000 ms there are 0.5 s, or 22050 frames at 44.1 kHz; 882 frames are a
    // tolerance of 20 ms.
    QVERIFY2(qAbs(frames - 22050) <= 882, qPrintable(QString::number(frames)));
}

void TestSoundCore::stopFromPlaying()
{
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    Recorder rec(&core);
    core.play(wav2s(), false, -1);
    QVERIFY(waitForState(core, Plumo::Playing));
    core.stop();
    QCOMPARE(core.state(), Plumo::Stopped);
    QVERIFY(visual.clears >= 1);
    // Pause does nothing once stopped; nothing arrives from the ended session.
    core.pause();
    QCOMPARE(core.state(), Plumo::Stopped);
    QTest::qWait(300);
    // There is no "finished" here: that event belongs to a song that reached its end, and a stop
    // by the user must not look like one.
    QCOMPARE(rec.events, (QStringList{"Buffering", "meta:", "Playing", "Stopped"}));
    Visual::remove(&visual);
}

void TestSoundCore::sampleFeed()
{
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    core.play(wav2s(), false, -1);
    // Requiring blocks as well keeps a Stopped state seen before any audio was fed from ending the
    // wait too early.
    QTRY_VERIFY_WITH_TIMEOUT(core.state() == Plumo::Stopped && visual.blocks > 0, 10000);
    Visual::remove(&visual);
    QCOMPARE(visual.channels, 2);
    QVERIFY(visual.wholeFrames);
    QVERIFY(visual.lockHeld);
    const qint64 frames = qint64(visual.samples.size()) / 2;
    QVERIFY2(qAbs(frames - 88200) <= 882, qPrintable(QString::number(frames)));
}

void TestSoundCore::closedVisualIsNotFed()
{
    RecordingVisual visual;
    Visual::add(&visual);
    visual.show();
    visual.close();
    SoundCore core;
    core.play(wav2s(), false, -1);
    QVERIFY(waitForState(core, Plumo::Stopped));
    QCOMPARE(visual.blocks, 0);
    // Closing the visual must take it off the list by itself, as remove() is not called here. A
    // count of 0 also needs every earlier test to have removed its own visual, since the list is
    // shared.
    QCOMPARE(Visual::registeredCount(), 0);
}

void TestSoundCore::volumeZeroIsSilent()
{
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    core.setVolume(0, 0);
    core.play(wav2s(), false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(core.state() == Plumo::Stopped && visual.blocks > 0, 10000);
    Visual::remove(&visual);
    // The song gives about 176400 shorts. Without this check an empty feed would pass, because
    // all_of is true for an empty range.
    QVERIFY(visual.samples.size() > 100000);
    QVERIFY(std::all_of(visual.samples.begin(), visual.samples.end(), [](short s) { return s == 0; }));
}

void TestSoundCore::equaliser_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("preamp");
    QTest::addColumn<double>("gain1k");
    QTest::addColumn<double>("expectedDb"); // change against the plain signal
    QTest::newRow("+12 dB on the 1 kHz band") << "k1khz.wav" << true << 0.0 << 12.0 << 12.0;
    QTest::newRow("-12 dB on the 1 kHz band") << "k1khz.wav" << true << 0.0 << -12.0 << -12.0;
    QTest::newRow("disabled leaves it unchanged") << "k1khz.wav" << false << 0.0 << 12.0 << 0.0;
    QTest::newRow("preamp +6 dB") << "k1khz.wav" << true << 6.0 << 0.0 << 6.0;
    QTest::newRow("gain beyond 20 dB is clamped") << "k1khz.wav" << true << 0.0 << 40.0 << 20.0;
}

void TestSoundCore::equaliser()
{
    QFETCH(QString, file);
    QFETCH(bool, enabled);
    QFETCH(double, preamp);
    QFETCH(double, gain1k);
    QFETCH(double, expectedDb);

    // Plays the file on a fresh core and returns its level in dB, or -1000 if it does not end in
    // time. A null pointer leaves the equaliser as the core starts with it, which gives the
    // reference.
    auto level = [&](const EqSettings* eq) {
        RecordingVisual visual;
        Visual::add(&visual);
        SoundCore core;
        if (eq)
            core.setEqSettings(*eq);
        core.play(m_dir.filePath(file), false, -1);
        const bool done = waitForState(core, Plumo::Stopped);
        Visual::remove(&visual);
        if (!done)
            return -1000.0;
        // Skip the first 0.25 s while the filters settle.
        return rmsDb(visual.samples, 2 * 11025, visual.samples.size() - 2 * 4410);
    };
    const double plain = level(nullptr);
    EqSettings eq(10);
    eq.setPreamp(preamp);
    eq.setGain(5, gain1k);
    eq.setEnabled(enabled);
    const double changed = level(&eq);
    // Only the difference between the two runs counts, so the level of the file itself, about -29
    // dB, cancels out.
    const double delta = changed - plain;
    QVERIFY2(qAbs(delta - expectedDb) <= 0.5, qPrintable(QStringLiteral("%1 dB").arg(delta)));
}

// Together +10 dB and +12 dB are a factor of about 12.6, which would take the 0.99 tone to more
// than twelve times full scale, so the output has to be limited.
void TestSoundCore::loudBoostDoesNotClip()
{
    // A preset with preamp +10 dB and +12 dB on the band of a near full-scale tone.
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    EqSettings eq(10);
    eq.setPreamp(10);
    eq.setGain(5, 12);
    eq.setEnabled(true);
    core.setEqSettings(eq);
    core.play(m_dir.filePath(QStringLiteral("loud1khz.wav")), false, -1);
    QVERIFY(waitForState(core, Plumo::Stopped));
    Visual::remove(&visual);
    QVERIFY(!visual.samples.empty());
    int peak = 0;
    int atRail = 0;
    for (short s : visual.samples) {
        // Widened to int first, because the magnitude of -32768 does not fit in a short.
        peak = std::max(peak, std::abs(int(s)));
        // Both negative ends count as the rail, since a clipped sample may stop at -32767 or
        // -32768 depending on the scaling.
        if (s == 32767 || s == -32767 || s == -32768)
            ++atRail;
    }
    QCOMPARE(atRail, 0);
    QVERIFY2(peak > 30000, qPrintable(QString::number(peak))); // limited, not muted
}

void TestSoundCore::gaplessNext_data()
{
    QTest::addColumn<bool>("inLastSamples");
    QTest::newRow("queued while A plays") << false;
    // Once A is decoded to its end and only its last samples still play: B is
    // taken, or refused, never lost.
    QTest::newRow("queued in A's last samples") << true;
}

void TestSoundCore::gaplessNext()
{
    QFETCH(bool, inLastSamples);
    // At real-time pace, so that a busy machine still queues B while A plays.
    const ScopedEnv speed("PLUMO_NULL_AUDIO_SPEED", "1");
    RecordingVisual visual;
    Visual::add(&visual);
    SoundCore core;
    Recorder rec(&core);
    const QString b = m_dir.filePath(QStringLiteral("b1s.wav"));
    // -1 means not tried yet, 0 refused and 1 taken.
    int accepted = -1;
    if (inLastSamples) {
        connect(&core, &SoundCore::elapsedChanged, this, [&](qint64 ms) {
            // Lets the handler act once, late in A: before 850 ms it is too early in the 1 s song,
            // a result already set means it has run, and the name check keeps reports from B out.
            if (ms < 850 || accepted >= 0 || core.mname() != QStringLiteral("A"))
                return;
            core.setMetaData(QStringLiteral("B"), QStringLiteral("00:01"), 1, QString());
            accepted = core.play(b, true, -1) ? 1 : 0;
        });
    }
    core.setMetaData(QStringLiteral("A"), QStringLiteral("00:01"), 1, QString());
    core.play(m_dir.filePath(QStringLiteral("a1s.wav")), false, -1);
    QVERIFY(waitForState(core, Plumo::Playing));
    if (inLastSamples) {
        QTRY_VERIFY_WITH_TIMEOUT(accepted >= 0, 5000);
        QCOMPARE(accepted, 1);
    } else {
        // The next song's data is set before the queueing play(), and must not replace that of the
        // song still playing.
        core.setMetaData(QStringLiteral("B"), QStringLiteral("00:01"), 1, QString());
        QVERIFY(core.play(b, true, -1));
        QCOMPARE(core.mname(), QStringLiteral("A")); // changes only when B starts
    }
    QVERIFY(waitForState(core, Plumo::Stopped, 5000));
    QTRY_COMPARE(rec.events.size(), 8);
    Visual::remove(&visual);
    // Between the two songs there is neither "Buffering" nor "Stopped": A finishes, the name
    // changes, and B is playing.
    QCOMPARE(rec.events, (QStringList{"Buffering", "meta:A", "Playing", "finished", "meta:B", "Playing",
                                      "finished", "Stopped"}));
    // No gap: both seconds reached the output back to back.
    const qint64 frames = qint64(visual.samples.size()) / 2;
    QVERIFY2(qAbs(frames - 88200) <= 882, qPrintable(QString::number(frames)));
}

void TestSoundCore::deviceFailureAsksToReplay()
{
    const ScopedEnv failAfter("PLUMO_NULL_AUDIO_FAIL_MS", "500");
    SoundCore core;
    Recorder rec(&core);
    // Goes into the same list as the other events, so that its place after "Stopped" is checked
    // too.
    connect(&core, &SoundCore::signal_paused_replay, this, [&]() { rec.events << QStringLiteral("replay"); });
    core.play(wav2s(), false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains(QStringLiteral("replay")), 10000);
    QTest::qWait(200);
    // A failing device is neither the end of the song nor an error of the file, so "finished" and
    // "NormalError" must both be missing.
    QCOMPARE(rec.events, (QStringList{"Buffering", "meta:", "Playing", "Stopped", "replay"}));
    // The last position must lie near the failure at 500 ms, which shows that time did not run on
    // to the end of the song.
    QVERIFY(rec.elapsed.last() >= 400 && rec.elapsed.last() < 1000);
}

void TestSoundCore::queueNeedsPlayback_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("taken");
    // The file in this row is playable, so the refusal can only come from the core not playing.
    QTest::newRow("stopped core refuses") << false << "b1s.wav" << false;
    QTest::newRow("missing file refused") << true << "nowhere.wav" << false;
    QTest::newRow("text file refused") << true << "notes.mp3" << false;
    QTest::newRow("site address refused") << true << "http://127.0.0.1:1/x.mp3" << false;
    QTest::newRow("playable file taken") << true << "b1s.wav" << true;
}

void TestSoundCore::queueNeedsPlayback()
{
    QFETCH(bool, playing);
    QFETCH(QString, next);
    QFETCH(bool, taken);
    SoundCore core;
    if (playing) {
        core.play(wav2s(), false, -1);
        QVERIFY(waitForState(core, Plumo::Playing));
    }
    // Addresses go in unchanged, while plain names become paths in the test directory, including
    // the one that does not exist.
    const QString url = next.contains(QLatin1String("://")) ? next : m_dir.filePath(next);
    // With the second argument true, play() answers at once whether the song was taken as the next
    // one.
    QCOMPARE(core.play(url, true, -1), taken);
    core.stop();
}

void TestSoundCore::brokenOrImplausibleFile_data()
{
    // What a file declares or holds must not take the core's memory or time:
    // a format the output cannot take is an error of that song, a packet that
    // does not decode is skipped (its time passes in silence), and only a file
    // from which nothing decodes is an error.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<qint64>("minElapsed"); // ms reached by the end

    QTest::newRow("wav of 4 KB declaring 1 Hz") << "1hz.wav" << false << qint64(0);
    QTest::newRow("wav of 64 channels") << "64ch.wav" << false << qint64(0);
    // The 2 s of broken frames must still count: if they were dropped, the 8 s song would end near
    // 6000 ms, well short of 7800.
    QTest::newRow("mp3 whose frames fail from 2 s to 4 s") << "middle.mp3" << true << qint64(7800);
    QTest::newRow("mp3 whose frames nearly all fail") << "damaged.mp3" << true << qint64(7800);
    QTest::newRow("mp3 from which no frame decodes") << "nothing.mp3" << false << qint64(0);
    QTest::newRow("wav at 4 kHz plays its whole length") << "4khz.wav" << true << qint64(2900);
}

void TestSoundCore::brokenOrImplausibleFile()
{
    QFETCH(QString, file);
    QFETCH(bool, plays);
    QFETCH(qint64, minElapsed);
    const QString path = m_dir.filePath(file);
    SoundCore core;
    Recorder rec(&core);
    core.play(path, false, -1);
    if (!plays) {
        QVERIFY(waitForState(core, Plumo::NormalError, 5000));
        QVERIFY(rec.elapsed.isEmpty()); // refused before any of it played
        QCOMPARE(core.mErrorName(), path);
        // Neither the song's data nor "Playing" may appear, so a refused file never looks as if it
        // had started.
        QCOMPARE(rec.events, (QStringList{"Buffering", "NormalError"}));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rec.events.size(), 5, 10000);
    QCOMPARE(rec.events, (QStringList{"Buffering", "meta:", "Playing", "finished", "Stopped"}));
    QVERIFY(!rec.elapsed.isEmpty());
    QVERIFY2(rec.elapsed.last() >= minElapsed, qPrintable(QString::number(rec.elapsed.last())));
}

void TestSoundCore::decodedPiecesAreBounded_data()
{
    // Each call hands out a bounded piece, however much one decoded frame
    // converts to; skipped packets still count for their time.
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("seconds");
    QTest::newRow("wav at 4 kHz, one packet converts to more than a piece") << "4khz.wav" << 3.0;
    QTest::newRow("mp3 whose frames fail from 2 s to 4 s") << "middle.mp3" << 8.0;
    QTest::newRow("mp3 whose frames nearly all fail") << "damaged.mp3" << 8.0;
}

void TestSoundCore::decodedPiecesAreBounded()
{
    QFETCH(QString, file);
    QFETCH(double, seconds);
    // Uses the decoder directly, without a core or output, so that the size of each single piece
    // can be seen.
    PlumoCore::Track track(nullptr, PlumoCore::Track::Hooks());
    QVERIFY(track.open(m_dir.filePath(file)));
    std::vector<float> piece;
    size_t largest = 0;
    qint64 frames = 0;
    int calls = 0;
    while (track.decode(piece)) {
        // A piece holds interleaved stereo floats, so half its size is the number of frames. It is
        // emptied after each round so that the size measured belongs to one call alone.
        largest = std::max(largest, piece.size() / 2);
        frames += qint64(piece.size() / 2);
        piece.clear();
        // Stops the test if decode() keeps returning true without ever reaching the end.
        QVERIFY(++calls < 100000);
    }
    QVERIFY2(largest <= size_t(PlumoCore::Track::MAX_PIECE_FRAMES), qPrintable(QString::number(largest)));
    // Within 2 %: the encoder's padding, and a damaged frame's own length.
    QVERIFY2(qAbs(frames / 44100.0 - seconds) <= seconds * 0.02,
             qPrintable(QString::number(frames / 44100.0)));
}

QTEST_MAIN(TestSoundCore)
#include "test_soundcore.moc"
