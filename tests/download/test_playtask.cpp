// The download-while-playing task against the stand-in site: one range, the
// buffering reports up to 51,200 bytes of the run, resume from its file, stop.
#include "downloadtestsupport.h"
#include "mydownload_play_task.h"
#include "resumefile.h"
#include "siterequest.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace dltest;

// Drives the download-while-playing task from construction to a final state and judges it by what
// it leaves behind: the temporary song, the resume file beside it, its signals and the requests
// the site logged. The tests share one site and one cache directory, but init() clears only the
// site. Files in the cache survive from one test or data row to the next, so a task under a name
// used before would find them. That is why the songs are named differently.
class TestPlayTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void buffering_data();
    void buffering();
    void resumes();
    void stops();
    void stopBeforeStart();
    void refusesAnotherFile();

private:
    QString temporary(const QString& name) const
    {
        // This must be the path the task itself builds from its name, since tests both plant a
        // partial file here and read the result back. It depends on cacheDir, which initTestCase()
        // sets.
        return cacheDir + QStringLiteral("/%1_plumotemp.mp3").arg(name);
    }
    QTemporaryDir m_dir;
    StandInSite m_site;
};

void TestPlayTask::initTestCase()
{
    QVERIFY(m_site.isListening());
    cacheDir = m_dir.path() + QStringLiteral("/cache");
    QDir().mkpath(cacheDir);
    // One second stays well below the ten seconds the tests wait, so a reply that never comes ends
    // the task before the test gives up.
    setSiteReplyTimeoutMs(1000);
}

void TestPlayTask::init()
{
    m_site.clearRoutes();
    m_site.clearRequests();
}

void TestPlayTask::buffering_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ready");
    QTest::newRow("100000 bytes: ready once") << 100000 << true;
    // The threshold has to be passed, not just reached: a file of exactly 51200 bytes fills the
    // buffer and still gives no bufferReady.
    QTest::newRow("exactly 51200 bytes: never ready") << 51200 << false;
}

void TestPlayTask::buffering()
{
    QFETCH(int, size);
    QFETCH(bool, ready);
    // The size in the name gives each row its own temporary and resume file; with a shared name
    // the second row would start from the first row's finished download.
    const QString name = QStringLiteral("song%1").arg(size);
    const QString served = m_dir.path() + QStringLiteral("/served/") + name;
    QVERIFY(writeFile(served, songBytes(size)));
    StandInSite::Route route;
    route.filePath = served;
    route.fault = StandInSite::Fault::Trickle;
    // At this rate 100000 bytes take about a quarter of a second, so the run arrives in pieces and
    // the buffering reports can be watched growing.
    route.trickleBytesPerSecond = 400000;
    m_site.setRoute("*", "/play/" + name.toLatin1(), route);
    mydownload_play_task task(name, m_site.baseUrl() + QStringLiteral("/play/") + name);
    // The variable task hides the class of that name, but a name before :: is looked up without
    // variables, so task::bufferReady still means the class.
    QSignalSpy readySpy(&task, &task::bufferReady);
    QSignalSpy bufferingSpy(&task, &task::buffering);
    task.start();
    QTRY_VERIFY_WITH_TIMEOUT(task.isFinished(), 10000);
    QCOMPARE(task.state(), int(task::Finished));
    QCOMPARE(readFile(temporary(name)), songBytes(size));
    // The third number is the end of the range and the fourth the position reached; they are equal
    // once the range is complete.
    QCOMPARE(QString::fromLatin1(readFile(resumeFilePath(temporary(name)))),
             QStringLiteral(";0,0,%1,%1").arg(size));
    QList<QByteArray> ranges;
    for (const StandInSite::Request& r : m_site.requests("/play/" + name.toLatin1()))
        if (r.method == "GET")
            ranges << r.header("Range");
    // Comparing whole lists also proves that a single GET was sent. Its end is the file size, one
    // past the last byte: bytes=0-51200 for a file whose last byte is 51199.
    QCOMPARE(ranges, QList<QByteArray>{"bytes=0-" + QByteArray::number(size)});
    QCOMPARE(readySpy.count(), ready ? 1 : 0);
    if (ready)
        QCOMPARE(readySpy.first().at(0).toString(), temporary(name));
    QVERIFY(!bufferingSpy.isEmpty());
    for (const QList<QVariant>& report : bufferingSpy)
        QVERIFY(report.at(0).toInt() <= 51200);
    if (!ready)
        QCOMPARE(bufferingSpy.last().at(0).toInt(), 51200);
}

void TestPlayTask::resumes()
{
    const QString name = QStringLiteral("resumed");
    const QByteArray bytes = songBytes(1000);
    const QString served = m_dir.path() + QStringLiteral("/served/") + name;
    QVERIFY(writeFile(served, bytes));
    m_site.setFile("/play/resumed", served);
    // The partial file already has its full length: 400 real bytes, then 600 zeros that the
    // resumed range has to replace.
    QByteArray partial = bytes.left(400) + QByteArray(600, '\0');
    QVERIFY(writeFile(temporary(name), partial));
    QVERIFY(writeFile(resumeFilePath(temporary(name)), ";0,0,1000,400"));
    mydownload_play_task task(name, m_site.baseUrl() + QStringLiteral("/play/resumed"));
    // Checked before start(), so these figures can only come from the resume file ;0,0,1000,400.
    QCOMPARE(task.done(), qint64(400));
    QCOMPARE(task.total(), qint64(1000));
    task.start();
    QTRY_VERIFY_WITH_TIMEOUT(task.isFinished(), 10000);
    QCOMPARE(readFile(temporary(name)), bytes);
    // Matching contents alone would not show a resume, as a download from byte 0 gives the same
    // file; the range starting at 400 does.
    QCOMPARE(m_site.requests("/play/resumed").last().header("Range"), QByteArray("bytes=400-1000"));
}

void TestPlayTask::stops()
{
    const QString name = QStringLiteral("stopped");
    const QString served = m_dir.path() + QStringLiteral("/served/") + name;
    QVERIFY(writeFile(served, songBytes(300000)));
    StandInSite::Route route;
    route.filePath = served;
    route.fault = StandInSite::Fault::Trickle;
    // 300000 bytes at this rate take about 7.5 seconds, so the stop after the first report falls
    // well inside the download.
    route.trickleBytesPerSecond = 40000;
    m_site.setRoute("*", "/play/stopped", route);
    mydownload_play_task task(name, m_site.baseUrl() + QStringLiteral("/play/stopped"));
    QSignalSpy bufferingSpy(&task, &task::buffering);
    task.start();
    QVERIFY(bufferingSpy.wait(5000));
    task.stopDownload();
    QTRY_VERIFY_WITH_TIMEOUT(task.isFinished(), 5000);
    QCOMPARE(task.state(), int(task::Stopped));
    QList<RangeEntry> entries;
    QVERIFY(readResumeFile(resumeFilePath(temporary(name)), &entries));
    QCOMPARE(entries.size(), 1);
    // Both bounds matter: above 0 the bytes received before the stop are kept for resuming, below
    // 300000 the stop really cut the run short.
    QVERIFY(entries.first().position > 0 && entries.first().position < 300000);
}

void TestPlayTask::stopBeforeStart()
{
    mydownload_play_task task(QStringLiteral("never"), m_site.baseUrl() + QStringLiteral("/play/never"));
    task.stopDownload();
    // A stop without a start leaves the task New; it does not become Stopped.
    QCOMPARE(task.state(), int(task::New));
}

void TestPlayTask::refusesAnotherFile()
{
    // The length says 1000 bytes; the range's answer starts where it was asked
    // but belongs to a file of 5000: nothing of it is written.
    const QString name = QStringLiteral("other");
    const QByteArray bytes = songBytes(1000);
    const QString served = m_dir.path() + QStringLiteral("/served/") + name;
    QVERIFY(writeFile(served, bytes));
    m_site.setFile("/play/other", served);
    StandInSite::Route other;
    other.status = 206;
    other.body = songBytes(1000, 99);
    other.contentType = "audio/mpeg";
    other.headers.append(StandInSite::Header("Content-Range", "bytes 0-999/5000"));
    m_site.setRoute("GET", "/play/other", other);
    mydownload_play_task task(name, m_site.baseUrl() + QStringLiteral("/play/other"));
    QSignalSpy readySpy(&task, &task::bufferReady);
    task.start();
    QTRY_VERIFY_WITH_TIMEOUT(task.isFinished(), 10000);
    QCOMPARE(readySpy.count(), 0);
    // The file has its full 1000 bytes but holds only zeros, and the resume position stays 0, so a
    // later run would begin at the first byte.
    QCOMPARE(readFile(temporary(name)), QByteArray(1000, '\0'));
    QCOMPARE(QString::fromLatin1(readFile(resumeFilePath(temporary(name)))), QStringLiteral(";0,0,1000,0"));
}

// A QCoreApplication is enough here: the signals and timers need an event loop but no window
// system.
QTEST_GUILESS_MAIN(TestPlayTask)
#include "test_playtask.moc"
