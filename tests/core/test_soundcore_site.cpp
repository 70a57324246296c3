// Site songs: the core fetches them from the stand-in site into its cache
// folder while it plays them.

#include "plumo.h"
#include "plumosettings.h"
#include "scopedenv.h"
#include "soundcore.h"
#include "standinsite.h"
#include "testaudio.h"

#include <QDateTime>
#include <QDirIterator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Plays songs over HTTP from a local StandInSite through a real SoundCore and checks the signals,
// the states and the files left behind. Qt Test runs initTestCase() once to make two MP3 files and
// point the music cache into a temporary folder, then init() before each test function and each
// data row to delete that cache. A test sets up a route, connects its recorders, calls play() and
// runs the event loop until the core reports Stopped. Only then does it look at the cache folder,
// because the cached file and the cleanup are judged as they stand after the song.
class TestSoundCoreSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fetchesWhilePlaying_data();
    void fetchesWhilePlaying();
    void throttledServerBuffersFirst();
    void waitingForDataMidSongBuffers();
    void failedFetch_data();
    void failedFetch();
    void escapingPathStaysInCache();
    void secondPlayComesFromCache();
    void cacheKeepsToItsLimit_data();
    void cacheKeepsToItsLimit();
    void proxyIsUsed();

private:
    // Two levels below the temporary root, so a file that leaves the cache by a level or two still
    // lands where filesUnder(m_root.path()) finds it.
    QString cacheDir() const { return m_root.filePath(QStringLiteral("data/cache")); }
    QStringList filesUnder(const QString& dir) const;
    static StandInSite::Route trickle(const QString& file, int bytesPerSecond);
    QTemporaryDir m_root;
    QString m_mp3;
    // Six seconds at 128 kbit/s, about 96000 bytes; m_mp3 has two seconds, about 32000 bytes. The
    // rates and cut-off points in the tests are chosen against these sizes.
    QString m_mp3Long;
    QByteArray m_mp3Bytes;
};

void TestSoundCoreSite::initTestCase()
{
    // Set before the first SoundCore exists, and in force for the whole process.
    qputenv("PLUMO_NULL_AUDIO", "1");
    qputenv("PLUMO_NULL_AUDIO_SPEED", "8");
    qputenv("PLUMO_NULL_AUDIO_CLOCK", "samples");
    QVERIFY(m_root.isValid());
    const QString wav = m_root.filePath(QStringLiteral("src/tone.wav"));
    QDir().mkpath(m_root.filePath(QStringLiteral("src")));
    m_mp3 = m_root.filePath(QStringLiteral("src/tone.mp3"));
    QVERIFY(TestAudio::writeSineWav(wav, 2.0, 440.0, 0.5));
    QVERIFY(TestAudio::encodeMp3(wav, m_mp3, 128));
    const QString wavLong = m_root.filePath(QStringLiteral("src/long.wav"));
    m_mp3Long = m_root.filePath(QStringLiteral("src/long.mp3"));
    QVERIFY(TestAudio::writeSineWav(wavLong, 6.0, 440.0, 0.5));
    QVERIFY(TestAudio::encodeMp3(wavLong, m_mp3Long, 128));
    QFile f(m_mp3);
    QVERIFY(f.open(QIODevice::ReadOnly));
    m_mp3Bytes = f.readAll();
    // The settings object is local, so its destructor writes the cache folder to the file before
    // any test starts a core.
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("General/folder_root_music_cache"), cacheDir());
}

void TestSoundCoreSite::init()
{
    // Without this, the second row of a test would find the first row's song already cached, and
    // the exact file lists would not match. The folder itself goes too; removing one that does not
    // exist is no error.
    QDir(cacheDir()).removeRecursively();
}

// A route that sends the file slowly, at the given rate.
StandInSite::Route TestSoundCoreSite::trickle(const QString& file, int bytesPerSecond)
{
    StandInSite::Route r;
    r.filePath = file;
    r.fault = StandInSite::Fault::Trickle;
    r.trickleBytesPerSecond = bytesPerSecond;
    return r;
}

QStringList TestSoundCoreSite::filesUnder(const QString& dir) const
{
    QStringList out;
    // Hidden files are included so that a leftover with a dot name is noticed. Folders are not
    // listed, and a missing folder gives an empty list. The order is unspecified, so lists of
    // several files must be sorted before they are compared.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

void TestSoundCoreSite::fetchesWhilePlaying_data()
{
    QTest::addColumn<bool>("redirect");
    QTest::newRow("direct") << false;
    QTest::newRow("after a redirect") << true;
}

void TestSoundCoreSite::fetchesWhilePlaying()
{
    QFETCH(bool, redirect);
    StandInSite site;
    QVERIFY(site.isListening());
    site.setFile("/music/320k/x.mp3", m_mp3);
    if (redirect) {
        StandInSite::Route r;
        r.status = 302;
        r.headers.append({"Location", site.url(QStringLiteral("/music/320k/x.mp3")).toEncoded()});
        site.setRoute("*", "/go", r);
    }
    SoundCore core;
    // State changes and the finished signal go into one list, which makes their order relative to
    // each other checkable.
    QStringList events;
    connect(&core, &SoundCore::stateChanged, this, [&](Plumo::State s) { events << QString::number(s); });
    connect(&core, &SoundCore::finished, this, [&]() { events << QStringLiteral("finished"); });
    QSignalSpy size(&core, &SoundCore::signal_getFileSize);
    QSignalSpy progress(&core, &SoundCore::signal_downloadedFileSize);
    QSignalSpy fetched(&core, &SoundCore::signal_downloadFinished);
    QSignalSpy problems(&core, &SoundCore::signal_downloadProblems);

    QVERIFY(
        core.play(site.url(redirect ? QStringLiteral("/go") : QStringLiteral("/music/320k/x.mp3")).toString(),
                  false, -1));
    QTRY_VERIFY_WITH_TIMEOUT(core.state() == Plumo::Stopped && events.contains(QStringLiteral("finished")),
                             15000);
    // 3 is Buffering, 0 Playing and 2 Stopped. The exact list also rules out a second buffering
    // pause and demands that finished comes before Stopped.
    QCOMPARE(events, (QStringList{"3", "0", "finished", "2"}));
    QCOMPARE(problems.count(), 0);
    // One size report even after a redirect: the 302 reply must not be announced as a song of its
    // own.
    QCOMPARE(size.count(), 1);
    QCOMPARE(size.first().first().toInt(), m_mp3Bytes.size());
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), m_mp3Bytes.size());
    QCOMPARE(progress.last().at(1).toInt(), m_mp3Bytes.size());
    QCOMPARE(fetched.count(), 1);
    // The tone lasts 2000 ms, but MP3 holds whole frames and the encoder pads the ends, so the
    // length can only be checked roughly.
    QVERIFY(qAbs(core.totalTime() - 2000) <= 100);

    const QString cached = core.cacheFile();
    QVERIFY(cached.startsWith(cacheDir() + QLatin1Char('/')));
    QFile f(cached);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == m_mp3Bytes);
    // Exactly one file: a temporary file left next to the finished song would fail here.
    QCOMPARE(filesUnder(cacheDir()), QStringList{cached});
}

void TestSoundCoreSite::throttledServerBuffersFirst()
{
    StandInSite site;
    site.setRoute("*", "/slow.mp3", trickle(m_mp3, 40000));
    SoundCore core;
    QList<int> states;
    QList<int> percents;
    connect(&core, &SoundCore::stateChanged, this, [&](Plumo::State s) { states << s; });
    // Only percentages from before the first Playing count. A later pause for data would start its
    // own series and break the rising order checked below.
    connect(&core, &SoundCore::bufferingProgress, this, [&](int p) {
        if (!states.contains(Plumo::Playing))
            percents << p;
    });
    core.play(site.url(QStringLiteral("/slow.mp3")).toString(), false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(states.contains(Plumo::Playing), 15000);
    QCOMPARE(states.first(), int(Plumo::Buffering));
    QVERIFY2(percents.size() >= 2, qPrintable(QString::number(percents.size())));
    for (int i = 1; i < percents.size(); ++i)
        QVERIFY(percents.at(i) >= percents.at(i - 1));
    // Playback has to begin before the buffer report reaches 100.
    QVERIFY(percents.last() < 100);
    QTRY_COMPARE_WITH_TIMEOUT(core.state(), Plumo::Stopped, 15000);
}

void TestSoundCoreSite::waitingForDataMidSongBuffers()
{
    // The server is slower than playback: the song pauses for data and goes on.
    StandInSite site;
    // At 128 kbit/s a second of sound takes 16000 bytes, so 48000 bytes a second would outrun
    // normal playback. It is the null audio speed of 8 from initTestCase() that raises the need to
    // about 128000 and makes the song run dry.
    site.setRoute("*", "/slow-long.mp3", trickle(m_mp3Long, 48000));
    SoundCore core;
    QStringList events;
    connect(&core, &SoundCore::stateChanged, this, [&](Plumo::State s) { events << QString::number(s); });
    connect(&core, &SoundCore::finished, this, [&]() { events << QStringLiteral("finished"); });
    core.play(site.url(QStringLiteral("/slow-long.mp3")).toString(), false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(core.state() == Plumo::Stopped, 20000);
    // Buffering, Playing, then at least one more Buffering/Playing pair, then the end.
    QVERIFY2(events.size() >= 6, qPrintable(events.join(QLatin1Char(' '))));
    QCOMPARE(events.mid(0, 4), (QStringList{"3", "0", "3", "0"}));
    QCOMPARE(events.mid(events.size() - 2), (QStringList{"finished", "2"}));
    // Running out of data must not be taken for the end of the song.
    QCOMPARE(events.count(QStringLiteral("finished")), 1);
}

void TestSoundCoreSite::failedFetch_data()
{
    QTest::addColumn<QByteArray>("path");
    // 0 none (unknown path: 404), 1 close early, 2 closed port, 3 close while playing, 4 never
    // answer, 5 redirect to itself
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("played"); // the song started before the fetch failed
    QTest::newRow("404") << QByteArray("/missing.mp3") << 0 << false;
    QTest::newRow("connection dropped before playing") << QByteArray("/cut.mp3") << 1 << false;
    QTest::newRow("nobody listening") << QByteArray("/x.mp3") << 2 << false;
    QTest::newRow("connection dropped while playing") << QByteArray("/cut.mp3") << 3 << true;
    QTest::newRow("no data for the stall time") << QByteArray("/mute.mp3") << 4 << false;
    QTest::newRow("endless redirects") << QByteArray("/loop.mp3") << 5 << false;
}

void TestSoundCoreSite::failedFetch()
{
    QFETCH(QByteArray, path);
    QFETCH(int, fault);
    QFETCH(bool, played);
    QString url;
    // The stall time is shortened only for the row that waits for it.
    const ScopedEnv stall("PLUMO_FETCH_STALL_MS", fault == 4 ? "800" : nullptr);
    // Held by pointer so that the closed port case can destroy the site before the song is played.
    auto site = std::make_unique<StandInSite>();
    // "While playing": the connection is cut once the song plays, however
    // long the machine takes to get there.
    auto playing = std::make_shared<QAtomicInt>(0);
    // The route's callback takes its own share of the flag. The site is declared before the flag
    // and so destroyed after it; a reference to the local would dangle by then.
    if (fault == 1 || fault == 3) {
        StandInSite::Route r;
        r.filePath = fault == 1 ? m_mp3 : m_mp3Long;
        r.fault = StandInSite::Fault::CloseMidBody;
        // 8000 bytes are a quarter of the short song, half a second of sound, and must not be
        // enough to start playing. 70000 of the long song's 96000 bytes are more than four
        // seconds.
        r.closeAfterBytes = fault == 1 ? 8000 : 70000;
        if (fault == 3)
            r.closeWhen = [playing] { return playing->loadAcquire() != 0; };
        site->setRoute("*", path, r);
    } else if (fault == 4) {
        StandInSite::Route r;
        r.fault = StandInSite::Fault::NeverAnswer;
        site->setRoute("*", path, r);
    } else if (fault == 5) {
        StandInSite::Route r;
        r.status = 302;
        // The route redirects to its own path, so following it leads to the same 302 again.
        r.headers.append({"Location", site->url(QString::fromLatin1(path)).toEncoded()});
        site->setRoute("*", path, r);
    }
    // Taken while the site still exists, since the URL holds its port.
    url = site->url(QString::fromLatin1(path)).toString();
    if (fault == 2)
        site.reset(); // the port is closed now

    SoundCore core;
    QList<int> states;
    connect(&core, &SoundCore::stateChanged, this, [&](Plumo::State s) {
        states << s;
        if (s == Plumo::Playing)
            playing->storeRelease(1);
    });
    QSignalSpy problems(&core, &SoundCore::signal_downloadProblems);
    QSignalSpy finished(&core, &SoundCore::finished);
    core.play(url, false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(problems.count() == 1 && core.state() == Plumo::Stopped, 15000);
    // A failed fetch is reported by signal_downloadProblems and ends in Stopped. The error states
    // must not appear, nor the finished signal, which would claim that the song played through.
    QVERIFY(!states.contains(Plumo::NormalError));
    QVERIFY(!states.contains(Plumo::FatalError));
    QCOMPARE(states.contains(Plumo::Playing), played);
    QCOMPARE(finished.count(), 0);
    // Runs the event loop a little longer, so a second report of the same failure would still be
    // counted.
    QTest::qWait(200);
    QCOMPARE(problems.count(), 1);
    if (fault == 5) {
        // The request and five redirects (the network layer may resend one on a
        // closed connection): bounded all the same.
        const int n = site->requestCount(path);
        QVERIFY2(n >= 6 && n <= 12, qPrintable(QString::number(n)));
    }
    // Nothing unfinished is left in the cache.
    QCOMPARE(filesUnder(cacheDir()), QStringList());
}

void TestSoundCoreSite::escapingPathStaysInCache()
{
    StandInSite site;
    // %2F is an encoded slash. Decoded and appended to the cache folder, the four steps up would
    // leave music, cache, data and the temporary root, and the cache would hold no file.
    const QByteArray path("/music/..%2F..%2F..%2F..%2Fescape.mp3");
    site.setFile(path, m_mp3);
    SoundCore core;
    // Joined as plain text to keep the %2F sequences as written; the request count below is looked
    // up under this same encoded path.
    core.play(site.baseUrl() + QString::fromLatin1(path), false, -1);
    QTRY_COMPARE_WITH_TIMEOUT(core.state(), Plumo::Stopped, 15000);
    QCOMPARE(site.requestCount(path), 1);
    const QStringList cached = filesUnder(cacheDir());
    QCOMPARE(cached.size(), 1);
    QVERIFY(!cached.first().contains(QLatin1String("escape")));
    // Nothing else appeared anywhere around the cache folder.
    const QStringList all = filesUnder(m_root.path());
    for (const QString& file : all)
        QVERIFY2(file.startsWith(cacheDir()) || file.startsWith(m_root.filePath(QStringLiteral("src"))),
                 qPrintable(file));
}

void TestSoundCoreSite::secondPlayComesFromCache()
{
    StandInSite site;
    site.setFile("/y.mp3", m_mp3);
    SoundCore core;
    const QString url = site.url(QStringLiteral("/y.mp3")).toString();
    core.play(url, false, -1);
    QTRY_COMPARE_WITH_TIMEOUT(core.state(), Plumo::Stopped, 15000);
    // Created after the first play, so it counts the second one alone: signal_downloadFinished is
    // also expected for a song that needs no request.
    QSignalSpy fetched(&core, &SoundCore::signal_downloadFinished);
    QSignalSpy finished(&core, &SoundCore::finished);
    core.play(url, false, -1);
    // Stopped could still be left over from the first play, so the wait also asks for the finished
    // signal of the second.
    QTRY_VERIFY_WITH_TIMEOUT(core.state() == Plumo::Stopped && finished.count() == 1, 15000);
    QCOMPARE(fetched.count(), 1);
    QCOMPARE(site.requestCount("/y.mp3"), 1);
}

void TestSoundCoreSite::proxyIsUsed()
{
    StandInSite proxy;
    PlumoSettings::instance()->setNetworkSettings(true, false, QUrl(proxy.baseUrl()));
    SoundCore core;
    QSignalSpy problems(&core, &SoundCore::signal_downloadProblems);
    // Nothing listens at this address: only the proxy can answer (with 404).
    core.play(QStringLiteral("http://127.0.0.1:1/via/proxy.mp3"), false, -1);
    QTRY_VERIFY_WITH_TIMEOUT(problems.count() == 1, 10000);
    // The settings are shared by the whole process. They are put back ahead of the two checks
    // below because a failed check returns from the function at once.
    PlumoSettings::instance()->setNetworkSettings(false, false, QUrl());
    QCOMPARE(proxy.requestCount(), 1);
    // A request sent to an HTTP proxy names the full URL as its target, hence the comparison of
    // the end only.
    QVERIFY(proxy.requests().first().target.endsWith("/via/proxy.mp3"));
}

void TestSoundCoreSite::cacheKeepsToItsLimit_data()
{
    // For 300 KB (307200 bytes): two old songs and the new one make about 236800 bytes and fit,
    // three would make about 339200, so two stay. The 400 KB of foreign files are not counted, or
    // no old song could stay.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("oldKept"); // the newest of the five older songs that stay
    // 5 x 100 KB of older songs and the new one (about 32 KB) against 300 KB.
    QTest::newRow("limit of 300 KB") << qint64(300 * 1024) << 2;
    QTest::newRow("limit of 0: only the song playing") << qint64(0) << 0;
    QTest::newRow("everything fits") << qint64(10 * 1024 * 1024) << 5;
}

// The song cache keeps to the limit by itself, whether or not anyone trims
// it: the oldest cached songs go, the song playing and foreign files stay.
void TestSoundCoreSite::cacheKeepsToItsLimit()
{
    QFETCH(qint64, limit);
    QFETCH(int, oldKept);
    QVERIFY(QDir().mkpath(cacheDir() + QStringLiteral("/download_cache")));
    QStringList old;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 5; ++i) {
        // A 40 character name ending in .mp3, directly in the cache folder, stands for a cached
        // song. The same kind of name inside download_cache is foreign, so the place matters too.
        const QString path = QStringLiteral("%1/%2.mp3").arg(cacheDir()).arg(i, 40, 10, QLatin1Char('0'));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100 * 1024, 'x'));
        // File 0 is an hour old and each next one a minute younger, which makes the list run from
        // oldest to newest. Set after the write, which would otherwise renew the time.
        QVERIFY(f.setFileTime(now.addSecs(-3600 + i * 60), QFileDevice::FileModificationTime));
        old << path;
    }
    const QStringList foreign{cacheDir() + QStringLiteral("/notes.txt"),
                              cacheDir() + QStringLiteral("/download_cache/") +
                                  QString(40, QLatin1Char('a')) + QStringLiteral(".mp3")};
    for (const QString& path : foreign) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200 * 1024, 'y'));
    }
    // The limit outlives this test, so it is saved here and restored before the final comparison
    // can return early.
    const qint64 before = Plumo::cacheLimit();
    Plumo::setCacheLimit(limit);
    StandInSite site;
    site.setFile("/z.mp3", m_mp3);
    SoundCore core;
    core.play(site.url(QStringLiteral("/z.mp3")).toString(), false, -1);
    QTRY_COMPARE_WITH_TIMEOUT(core.state(), Plumo::Stopped, 15000);
    Plumo::setCacheLimit(before);
    // The newest files are at the end: with oldKept 2 this takes indexes 3 and 4, with 0 nothing,
    // with 5 the whole list.
    QStringList expected = old.mid(5 - oldKept);
    expected << core.cacheFile() << foreign;
    expected.sort();
    QStringList found = filesUnder(cacheDir());
    found.sort();
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestSoundCoreSite)
#include "test_soundcore_site.moc"
