// The download task and its range workers against the stand-in site: exact
// ranges, the length rule, refused replies, time-outs, stop and resume, the
// resume file's checks, and a downloading process killed mid-range.
#include "downloadtestsupport.h"
#include "httptask.h"
#include "httpthread.h"
#include "resumefile.h"
#include "siterequest.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace dltest;

Q_DECLARE_METATYPE(PlayListItem*)

namespace
{
// The main address of the song and its alternate on a second server. lengthRule() checks when the
// task moves from the first to the second.
const QByteArray kSongA = "/a/music/song.mp3";
const QByteArray kSongB = "/b/music/song.mp3";

// How a task ended. If ended is false the wait ran out and the other flags say nothing; error is
// taken from the finished signal, so a stopped task leaves it false.
struct Run {
    bool ended = false;
    bool stopped = false;
    bool error = false;
    int progressReports = 0;
};

// Waits for the task's end signal; the task is joined before it returns.
Run waitForEnd(HttpTask* task, int timeoutMs = 15000)
{
    QSignalSpy finished(task, &HttpTask::signal_taskFinished);
    QSignalSpy stopped(task, &HttpTask::signal_taskStoped);
    QSignalSpy progress(task, &HttpTask::signal_progressChanged);
    Run run;
    QElapsedTimer clock;
    clock.start();
    // Either signal ends the wait. qWait() keeps the event loop of this thread running meanwhile,
    // which a blocking wait would not.
    while (finished.isEmpty() && stopped.isEmpty() && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    run.ended = !finished.isEmpty() || !stopped.isEmpty();
    run.stopped = !stopped.isEmpty();
    // The second argument of the finished signal tells whether the download failed.
    run.error = !finished.isEmpty() && finished.first().at(1).toBool();
    run.progressReports = progress.count();
    task->wait(5000);
    return run;
}

// The Range headers of the GET requests alone, in the order the site logged them. The two workers
// run side by side and may arrive either way round, so callers sort the list before comparing it.
QList<QByteArray> rangesAsked(const StandInSite& site, const QByteArray& path)
{
    QList<QByteArray> ranges;
    for (const StandInSite::Request& r : site.requests(path)) {
        if (r.method == "GET")
            ranges << r.header("Range");
    }
    return ranges;
}

// Counts the length requests. Their number shows how many addresses were tried before the task
// went on or gave up.
int headsAsked(const StandInSite& site, const QByteArray& path)
{
    int n = 0;
    for (const StandInSite::Request& r : site.requests(path))
        n += r.method == "HEAD";
    return n;
}

// With a trickle rate the site sends the file slowly, which keeps a download unfinished long
// enough to be stopped or killed; with 0 the file goes out at full speed.
StandInSite::Route fileRoute(const QString& path, int trickle = 0)
{
    StandInSite::Route route;
    route.filePath = path;
    if (trickle > 0) {
        route.fault = StandInSite::Fault::Trickle;
        route.trickleBytesPerSecond = trickle;
    }
    return route;
}

// A fixed reply for the faulty cases: the same status, type and body whatever range was asked for.
StandInSite::Route bodyRoute(const QByteArray& body, int status = 200,
                             const QByteArray& type = "application/octet-stream")
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    route.contentType = type;
    return route;
}

} // namespace

// The first group of slots checks the resume text and its files without any network; the second
// runs whole downloads. What newTask() creates is freed by cleanup(), so a check that fails midway
// does not leave a task behind for the next test.
class TestHttpTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resumeTextFormat_data();
    void resumeTextFormat();
    void progressIsWhatADownloadResumesFrom_data();
    void progressIsWhatADownloadResumesFrom();
    void rangeLayoutCases_data();
    void rangeLayoutCases();
    void resumeFileMode_data();
    void resumeFileMode();

    void twoRangesByteExact_data();
    void twoRangesByteExact();
    void lengthRule_data();
    void lengthRule();
    void refusedReplies_data();
    void refusedReplies();
    void silentServers_data();
    void silentServers();
    void stopAndResume();
    void stopBeforeLengthReply();
    void stopAfterRangeFinished();
    void resumeFileChecks_data();
    void resumeFileChecks();
    void resumeAfterKill();

private:
    HttpTask* newTask(PlayListItem* item, const QString& direct = QString());
    QString folder() const { return m_dir.path(); }
    QString songPath() const { return m_dir.path() + QStringLiteral("/served/song.mp3"); }

    // Holds the served song under /served and the downloads under /cache. init() empties only the
    // cache.
    QTemporaryDir m_dir;
    StandInSite m_site;
    Entity_Setting m_setting;
    Entity_User m_user;
    // Owned here and deleted by cleanup(); an item may be listed only once, or it would be deleted
    // twice.
    QList<HttpTask*> m_tasks;
    QList<PlayListItem*> m_items;
};

void TestHttpTask::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_site.isListening());
    currentSetting = &m_setting;
    currentUser = &m_user;
    macAddress = QStringLiteral("00:11:22:33:44:55");
    // Short limits keep the tests for silent servers quick. silentServers() derives its lower time
    // bounds from these two numbers, so they have to change together.
    setSiteReplyTimeoutMs(600);
    HttpThread::setIdleTimeoutMs(800);
}

// The routes are cleared first, because the calls after it set up the server list and the
// play-path service afresh.
void TestHttpTask::init()
{
    m_site.clearRoutes();
    m_site.clearRequests();
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    installServers(m_site);
    servePlayPath(m_site);
    // The rows made by queueItem() share one temporary path, so a resume file left by an earlier
    // test would make the next download resume instead of starting fresh.
    QDir(folder() + QStringLiteral("/cache")).removeRecursively();
}

// The tasks go first, since each was built on a pointer to its item. qDeleteAll() leaves the dead
// pointers in the list, so clear() must follow or the next cleanup would delete them again.
void TestHttpTask::cleanup()
{
    qDeleteAll(m_tasks);
    m_tasks.clear();
    qDeleteAll(m_items);
    m_items.clear();
}

// Creates a task and takes ownership of both task and item. Without a direct address the task has
// to ask the play-path service where the song is.
HttpTask* TestHttpTask::newTask(PlayListItem* item, const QString& direct)
{
    auto* task = new HttpTask(item);
    if (!direct.isEmpty())
        task->setDirectUrl(direct);
    m_tasks << task;
    m_items << item;
    return task;
}

// A range is written as number, start, end and position, with a semicolon before it. Parts without
// four fields are dropped without an error, while a field that is not a plain non-negative number
// becomes 0 and clears the ok flag.
void TestHttpTask::resumeTextFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("two ranges") << ";0,0,5,0;1,4,10,4"
                                << ";0,0,5,0;1,4,10,4" << true;
    // "0,1,2" and the empty part are dropped; the parts numbered 7 and 9 become 0 and 1, so the
    // numbers in the file do not matter.
    QTest::newRow("three fields and an empty part skipped, renumbered") << ";0,1,2;;7,0,5,5;9,4,10,7"
                                                                        << ";0,0,5,5;1,4,10,7" << true;
    QTest::newRow("a field that is not a number") << ";0,0,x,0"
                                                  << ";0,0,0,0" << false;
    QTest::newRow("a negative field") << ";0,0,5,-1"
                                      << ";0,0,5,0" << false;
    // An empty text is well formed and simply holds no ranges.
    QTest::newRow("empty") << ""
                           << "" << true;
}

// Parses the text and writes it out again, so both directions are checked with one comparison.
void TestHttpTask::resumeTextFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    QFETCH(bool, ok);
    bool parsedOk = false;
    const QList<RangeEntry> entries = parseResumeText(text, &parsedOk);
    QCOMPARE(resumeText(entries), parsed);
    QCOMPARE(parsedOk, ok);
}

void TestHttpTask::progressIsWhatADownloadResumesFrom_data()
{
    // The download list's progress and a resumed download read one file with
    // one reader; where the downloader refuses a malformed field, the list
    // counts it as 0.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("progressRead");     // the download list's progress
    QTest::addColumn<qint64>("total");          // its total when read
    QTest::addColumn<qint64>("received");       // its received count when read
    QTest::addColumn<bool>("resumable");        // the downloader takes the ranges
    QTest::addColumn<qint64>("downloaderDone"); // the downloader's bytes done
    // The largest 64-bit count, used below to push the sum of the ranges past its limit.
    const qint64 most = std::numeric_limits<qint64>::max();
    // The total is the end of the last range, 10; the bytes done are (3 - 0) + (7 - 5) = 5.
    QTest::newRow("two ranges") << QByteArray(";0,0,4,3;1,5,10,7") << true << qint64(10) << qint64(5) << true
                                << qint64(5);
    // A range before the last ends on its last byte, so it is done at end + 1, here 5. The last
    // range carries the total as its end and is done when its position equals it, here 10.
    QTest::newRow("finished, then a line break")
        << QByteArray(";0,0,4,5;1,5,10,10\n") << true << qint64(10) << qint64(10) << true << qint64(10);
    // Reading stops at the first blank after the text, so the second word, which would give 9, is
    // ignored.
    QTest::newRow("blanks before, a second word after")
        << QByteArray("  ;0,0,1,1 ;0,0,9,9") << true << qint64(1) << qint64(1) << true << qint64(1);
    // The middle part has two fields and is skipped; the rest gives (2 - 0) + (6 - 5) = 3.
    QTest::newRow("a part without four fields is skipped")
        << QByteArray(";0,0,4,2;1,2;1,5,10,6") << true << qint64(10) << qint64(3) << true << qint64(3);
    QTest::newRow("empty") << QByteArray() << false << qint64(0) << qint64(0) << false << qint64(0);
    // The list reads this as a file with zero progress, but the downloader finds no range to
    // resume.
    QTest::newRow("no range of four fields")
        << QByteArray("1,2,3") << true << qint64(0) << qint64(0) << false << qint64(0);
    QTest::newRow("a field that is not a number")
        << QByteArray(";0,0,x,5") << true << qint64(0) << qint64(5) << false << qint64(0);
    QTest::newRow("a negative position")
        << QByteArray(";0,0,5,-1") << true << qint64(5) << qint64(0) << false << qint64(0);
    // The start counts as 0, so one byte is done. Taken as it stands, 1 minus this start would
    // overflow 64 bits.
    QTest::newRow("a first offset far below zero")
        << QByteArray(";0,-9223372036854775808,1,1") << true << qint64(1) << qint64(1) << false << qint64(0);
    // The padding alone reaches the limit and the range text goes beyond it, so both readers
    // refuse the file.
    QTest::newRow("longer than any resume file")
        << QByteArray(";0,0,4,3") + QByteArray(int(kMaxResumeFileBytes), ' ') << false << qint64(0)
        << qint64(0) << false << qint64(0);
    // The two readers part here: the list refuses a sum that does not fit, while the downloader
    // accepts the ranges and its sum stays at the largest value instead of wrapping to a negative
    // one.
    QTest::newRow("two positions whose sum does not fit")
        << QByteArray(";0,0,1,9223372036854775807;1,0,2,9223372036854775807") << false << qint64(0)
        << qint64(0) << true << most;
}

void TestHttpTask::progressIsWhatADownloadResumesFrom()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, progressRead);
    QFETCH(qint64, total);
    QFETCH(qint64, received);
    QFETCH(bool, resumable);
    QFETCH(qint64, downloaderDone);
    const QString path = resumeFilePath(folder() + QStringLiteral("/sums.tmp"));
    QVERIFY(writeFile(path, file));
    // Starts at -1, a value no row expects, so a reader that reports success without setting the
    // results is noticed.
    qint64 shownTotal = -1;
    qint64 got = -1;
    QCOMPARE(readResumeProgress(path, &shownTotal, &got), progressRead);
    QList<RangeEntry> entries;
    // A file can be read without yielding a single range, as "1,2,3" does, so success alone does
    // not mean there is something to resume.
    QCOMPARE(readResumeFile(path, &entries) && !entries.isEmpty(), resumable);
    // Checked for refused files too: the entries they leave must add up to 0 bytes done.
    QCOMPARE(resumeBytesDone(entries), downloaderDone);
    if (progressRead) {
        QCOMPARE(shownTotal, total);
        QCOMPARE(got, received);
    }
    // What a resumed download starts from is what the list shows.
    if (progressRead && resumable) {
        QCOMPARE(shownTotal, entries.last().end);
        QCOMPARE(got, resumeBytesDone(entries));
    }
}

// The file is split at total / 2. The first range ends one byte before the split, the second
// starts on it and ends at the total itself, and each position begins at its start. For 10 bytes
// that gives 0 to 4 and 5 to 10.
void TestHttpTask::rangeLayoutCases_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("layout");
    QTest::newRow("10 bytes") << qint64(10) << ";0,0,4,0;1,5,10,5";
    QTest::newRow("5000 bytes") << qint64(5000) << ";0,0,2499,0;1,2500,5000,2500";
    // Half of one byte is zero, which would leave the first range empty, so a single range covers
    // it.
    QTest::newRow("one byte: one range") << qint64(1) << ";0,0,1,0";
    QTest::newRow("zero: nothing") << qint64(0) << "";
    // Both the total and the start of the second range are too large for a signed 32-bit number.
    QTest::newRow("beyond 4 GiB: 64-bit offsets")
        << qint64(5000000000LL) << ";0,0,2499999999,0;1,2500000000,5000000000,2500000000";
}

void TestHttpTask::rangeLayoutCases()
{
    QFETCH(qint64, total);
    QFETCH(QString, layout);
    QCOMPARE(resumeText(rangeLayout(total)), layout);
}

void TestHttpTask::resumeFileMode_data()
{
    QTest::addColumn<int>("before"); // mode of a file already there; 0: none
    QTest::newRow("a new resume file") << 0;
    QTest::newRow("one that others could read") << 0644;
    QTest::newRow("one that others could write") << 0666;
}

// The resume file must end up readable and writable by its owner alone, whether it is new or
// replaces a file with wider permissions.
void TestHttpTask::resumeFileMode()
{
    QFETCH(int, before);
    const QString path = resumeFilePath(folder() + QStringLiteral("/mode.tmp"));
    QFile::remove(path);
    if (before) {
        QVERIFY(writeFile(path, ";0,0,1,0"));
        // Set with chmod() because the mode a file gets on creation depends on the umask of the
        // process.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    }
    QVERIFY(writeResumeFile(path, rangeLayout(10)));
    struct stat st {
    };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // The mask takes in the set-user, set-group and sticky bits as well, so none of them may be
    // set either.
    QCOMPARE(int(st.st_mode & 07777), 0600);
    QCOMPARE(QString::fromLatin1(readFile(path)), QStringLiteral(";0,0,4,0;1,5,10,5"));
}

// The last range asks up to the total, one past the last byte, as in "bytes=50000-100001" for
// 100001 bytes; HTTP lets a server cut such an end back to the last byte it has. The resume text
// then shows each range at its finished position, 50000 and 100001.
void TestHttpTask::twoRangesByteExact_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArrayList>("ranges");
    QTest::addColumn<QString>("resume");
    QTest::newRow("odd size") << 100001 << QByteArrayList{"bytes=0-49999", "bytes=50000-100001"}
                              << ";0,0,49999,50000;1,50000,100001,100001";
    QTest::newRow("even size") << 4096 << QByteArrayList{"bytes=0-2047", "bytes=2048-4096"}
                               << ";0,0,2047,2048;1,2048,4096,4096";
    QTest::newRow("one byte: one range") << 1 << QByteArrayList{"bytes=0-1"} << ";0,0,1,1";
}

// The plain successful download, from the play-path request to the finished file.
void TestHttpTask::twoRangesByteExact()
{
    QFETCH(int, size);
    QFETCH(QByteArrayList, ranges);
    QFETCH(QString, resume);
    const QByteArray bytes = songBytes(size);
    QVERIFY(writeFile(songPath(), bytes));
    m_site.setFile(kSongA, songPath());

    PlayListItem* item = queueItem(folder());
    HttpTask* task = newTask(item);
    QSignalSpy finished(task, &HttpTask::signal_taskFinished);
    task->start();
    const Run run = waitForEnd(task);
    QVERIFY(run.ended);
    QVERIFY(!run.error);
    // The signal must carry the very item the task was given. Reading the pointer out of the spy
    // needs the metatype declared at the top.
    QCOMPARE(finished.first().at(0).value<PlayListItem*>(), item);

    QCOMPARE(headsAsked(m_site, kSongA), 1);
    QList<QByteArray> asked = rangesAsked(m_site, kSongA);
    // Both lists are sorted because either worker may reach the site first.
    std::sort(asked.begin(), asked.end());
    QByteArrayList expected = ranges;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(asked, expected);
    // The same headers are demanded of the length request and of the range requests.
    for (const StandInSite::Request& r : m_site.requests(kSongA)) {
        QCOMPARE(r.header("User-Agent"), QByteArray("zazav/0.1"));
        QCOMPARE(r.header("Accept"), QByteArray("*/*"));
    }
    // The play-path service was asked for a download address.
    QCOMPARE(m_site.requests("/loadmp3_JMPath_2015.asp").size(), 1);
    QVERIFY(m_site.requests("/loadmp3_JMPath_2015.asp").first().rawQuery.contains("playDownload=1"));

    const QString temporary = item->value(PlayListItem::LocalFolder);
    QCOMPARE(readFile(temporary), bytes);
    // After a success the task leaves both the temporary file and the resume file in place.
    QCOMPARE(QString::fromLatin1(readFile(resumeFilePath(temporary))), resume);
}

// An address fails if its length is 1308, its status is an error, or its type is HTML. The task
// then turns to the alternate and gives up after four length requests in all: one to the first
// address and three to the second.
void TestHttpTask::lengthRule_data()
{
    QTest::addColumn<int>("first");  // how /a/ answers the HEAD: 0 file, 1308, or a status
    QTest::addColumn<int>("second"); // how /b/ answers
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("headsA");
    QTest::addColumn<int>("headsB");
    QTest::newRow("1308, then the alternate's length") << 1308 << 0 << false << 1 << 1;
    QTest::newRow("1308 four times gives up") << 1308 << 1308 << true << 1 << 3;
    QTest::newRow("an error status follows the same rule") << 404 << 0 << false << 1 << 1;
    QTest::newRow("error statuses four times") << 500 << 503 << true << 1 << 3;
    // Code 200 stands for an HTML page served with a success status: the type alone makes the
    // address fail.
    QTest::newRow("an HTML page is a failed address") << 200 << 0 << false << 1 << 1;
    // A length of zero is final: the alternate is not asked at all.
    QTest::newRow("zero length fails at once") << -1 << 0 << true << 1 << 0;
}

void TestHttpTask::lengthRule()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, error);
    QFETCH(int, headsA);
    QFETCH(int, headsB);
    const QByteArray bytes = songBytes(5000);
    QVERIFY(writeFile(songPath(), bytes));
    // Turns a code from the table into a route: 0 serves the song, 1308 a body of that many bytes,
    // -1 an empty body, 200 an HTML page, and any other number an error page with that status.
    auto routeFor = [&](int how) {
        if (how == 0)
            return fileRoute(songPath());
        if (how == 1308)
            return bodyRoute(QByteArray(1308, 'x'));
        if (how == -1)
            return bodyRoute(QByteArray());
        if (how == 200)
            return bodyRoute("<html><body>not here</body></html>", 200, "text/html; charset=utf-8");
        return bodyRoute("<html><body>error</body></html>", how, "text/html");
    };
    m_site.setRoute("*", kSongA, routeFor(first));
    m_site.setRoute("*", kSongB, routeFor(second));

    PlayListItem* item = queueItem(folder());
    HttpTask* task = newTask(item);
    task->start();
    const Run run = waitForEnd(task);
    QVERIFY(run.ended);
    QCOMPARE(run.error, error);
    QCOMPARE(headsAsked(m_site, kSongA), headsA);
    QCOMPARE(headsAsked(m_site, kSongB), headsB);
    const QString temporary = item->value(PlayListItem::LocalFolder);
    if (error) {
        // When no address gives a usable length, the download must not start: no resume file is
        // written and no range is requested.
        QVERIFY(!QFile::exists(resumeFilePath(temporary)));
        QVERIFY(rangesAsked(m_site, kSongA).isEmpty());
    } else {
        // In every row that succeeds the first address has failed, so the ranges must go to the
        // alternate that supplied the length.
        QList<QByteArray> asked = rangesAsked(m_site, kSongB);
        std::sort(asked.begin(), asked.end());
        QCOMPARE(asked, (QList<QByteArray>{"bytes=0-2499", "bytes=2500-5000"}));
        QCOMPARE(readFile(temporary), bytes);
    }
}

void TestHttpTask::refusedReplies_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("a server that ignores Range") << 0;
    QTest::newRow("a 206 whose Content-Range starts elsewhere, or stops short") << 1;
    QTest::newRow("an HTML error page for the ranges") << 2;
}

// The length request succeeds, so the task sets up its file and ranges before the faulty replies
// arrive. Each case must end with an error and leave the files fit for a later resume.
void TestHttpTask::refusedReplies()
{
    QFETCH(int, kind);
    const QByteArray bytes = songBytes(6000);
    QVERIFY(writeFile(songPath(), bytes));
    // The length comes from the file; the ranges from the faulty route.
    m_site.setRoute("HEAD", kSongA, fileRoute(songPath()));
    if (kind == 0) {
        // A reply of 200 with the whole song: accepted by the second range, it would put the start
        // of the song at offset 3000.
        m_site.setRoute("GET", kSongA, bodyRoute(bytes));
    } else if (kind == 1) {
        // Both ranges receive bytes 0 to 99. For range 0 the offset is right and 100 bytes are
        // kept; for range 1, which starts at 3000, the offset is wrong and nothing may be written.
        StandInSite::Route r = bodyRoute(bytes.mid(0, 100), 206);
        r.headers.append(StandInSite::Header("Content-Range", "bytes 0-99/6000"));
        m_site.setRoute("GET", kSongA, r);
    } else {
        m_site.setRoute("GET", kSongA, bodyRoute("<html>busy</html>", 503, "text/html"));
    }
    PlayListItem* item = queueItem(folder());
    HttpTask* task = newTask(item);
    task->start();
    const Run run = waitForEnd(task);
    QVERIFY(run.ended);
    QVERIFY(run.error);
    // Nothing of the refused replies was written and the resume file keeps the
    // ranges where they were; a 206 that is shorter than asked keeps what it
    // gave at the right offsets (range 0 here) and ends that range with an error.
    const QString temporary = item->value(PlayListItem::LocalFolder);
    const int kept = kind == 1 ? 100 : 0;
    // The temporary file has its full 6000 bytes from the start, with zeros wherever nothing has
    // arrived.
    QCOMPARE(readFile(temporary), bytes.left(kept) + QByteArray(6000 - kept, '\0'));
    QCOMPARE(QString::fromLatin1(readFile(resumeFilePath(temporary))),
             QStringLiteral(";0,0,2999,%1;1,3000,6000,3000").arg(kept));
}

void TestHttpTask::silentServers_data()
{
    QTest::addColumn<bool>("silentHead");
    QTest::newRow("no length reply: the HEAD times out, also on the alternate") << true;
    QTest::newRow("a range that receives nothing ends with an error") << false;
}

// Covers silence at both stages: during the length request, which falls under the reply time-out,
// and during the ranges, which fall under the idle time-out of the workers.
void TestHttpTask::silentServers()
{
    QFETCH(bool, silentHead);
    const QByteArray bytes = songBytes(8000);
    QVERIFY(writeFile(songPath(), bytes));
    StandInSite::Route silent;
    silent.fault = StandInSite::Fault::NeverAnswer;
    if (silentHead) {
        m_site.setRoute("*", kSongA, silent);
        m_site.setRoute("*", kSongB, silent);
    } else {
        m_site.setRoute("HEAD", kSongA, fileRoute(songPath()));
        m_site.setRoute("GET", kSongA, silent);
    }
    PlayListItem* item = queueItem(folder());
    HttpTask* task = newTask(item);
    QElapsedTimer clock;
    clock.start();
    task->start();
    const Run run = waitForEnd(task);
    QVERIFY(run.ended);
    QVERIFY(run.error);
    const QString temporary = item->value(PlayListItem::LocalFolder);
    if (silentHead) {
        // Time-outs count as failed addresses, so the same limit of four length requests holds
        // across both servers.
        QCOMPARE(headsAsked(m_site, kSongA) + headsAsked(m_site, kSongB), 4);
        // The attempts run one after another, so their waits add up: 4 x 600 ms is 2400, and with
        // a tenth allowed for early timers at least 2160 ms must have passed.
        QVERIFY(clock.elapsed() >= 4 * 600 * 9 / 10);
    } else {
        QVERIFY(clock.elapsed() >= 700); // coarse timers may fire 5 % early
        // Resumable: the resume file holds both ranges at their starts.
        QCOMPARE(QString::fromLatin1(readFile(resumeFilePath(temporary))),
                 QStringLiteral(";0,0,3999,0;1,4000,8000,4000"));
        // The same row resumes once the server answers.
        m_site.setRoute("GET", kSongA, fileRoute(songPath()));
        // A new item and a new task, but queueItem() gives the same temporary path, which is how
        // the second task finds the resume file of the first.
        HttpTask* again = newTask(queueItem(folder()));
        again->start();
        const Run second = waitForEnd(again);
        QVERIFY(second.ended && !second.error);
        QCOMPARE(readFile(temporary), bytes);
    }
}

// Stops a slow download once both ranges have made progress, then checks that a second task asks
// for exactly the bytes that were left.
void TestHttpTask::stopAndResume()
{
    const QByteArray bytes = songBytes(120000);
    QVERIFY(writeFile(songPath(), bytes));
    m_site.setRoute("*", kSongA, fileRoute(songPath(), 40000));
    PlayListItem* item = queueItem(folder());
    const QString temporary = item->value(PlayListItem::LocalFolder);
    HttpTask* task = newTask(item);
    // Connected before the task starts, so the stop signal cannot slip by unseen.
    QSignalSpy stopped(task, &HttpTask::signal_taskStoped);
    task->start();
    // Wait until both ranges have recorded some progress.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Reads the file while the task is still writing it, so a failed read or a single
            // range only means trying again.
            QList<RangeEntry> e;
            return readResumeFile(resumeFilePath(temporary), &e) && e.size() == 2 &&
                   e.at(0).position > e.at(0).start && e.at(1).position > e.at(1).start;
        }(),
        10000);
    task->stopTask();
    QVERIFY(stopped.wait(3000));
    QVERIFY(task->wait(3000));
    QList<RangeEntry> at;
    QVERIFY(readResumeFile(resumeFilePath(temporary), &at));
    QCOMPARE(at.size(), 2);
    // The stop has to come before range 0 is done; a finished range would not be requested again,
    // and the two ranges expected below would be wrong.
    QVERIFY(at.at(0).position < at.at(0).end);

    // A new task for the same row resumes from the recorded offsets.
    m_site.clearRequests();
    m_site.setRoute("*", kSongA, fileRoute(songPath()));
    HttpTask* again = newTask(queueItem(folder()));
    again->start();
    const Run run = waitForEnd(again);
    QVERIFY(run.ended && !run.error);
    QList<QByteArray> asked = rangesAsked(m_site, kSongA);
    std::sort(asked.begin(), asked.end());
    // 120000 bytes split at 60000, so the first range still ends at 59999 and the second at
    // 120000; only the starts have moved to the recorded positions.
    QList<QByteArray> expected{"bytes=" + QByteArray::number(at.at(0).position) + "-59999",
                               "bytes=" + QByteArray::number(at.at(1).position) + "-120000"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(asked, expected);
    QCOMPARE(readFile(temporary), bytes);
}

// Stops the task while its length request is unanswered. The stop must be reported promptly, and
// the late reply must not bring the download back to life.
void TestHttpTask::stopBeforeLengthReply()
{
    const QByteArray bytes = songBytes(3000);
    QVERIFY(writeFile(songPath(), bytes));
    StandInSite::Route slow = fileRoute(songPath());
    slow.delayMs = 2000;
    m_site.setRoute("*", kSongA, slow);
    HttpTask* task = newTask(queueItem(folder()));
    QSignalSpy stopped(task, &HttpTask::signal_taskStoped);
    QSignalSpy finished(task, &HttpTask::signal_taskFinished);
    task->start();
    // Makes sure the length request is really under way; a stop before it would test something
    // else.
    QVERIFY(m_site.waitForRequests(1, 3000, kSongA));
    task->stopTask();
    // The limit is shorter than the 2000 ms delay of the reply, so the stop cannot have waited for
    // it.
    QVERIFY(stopped.wait(1500));
    QVERIFY(task->wait(2000));
    // Waits until after the delayed reply would have come, so a finish or a range request caused
    // by it would show in the checks below.
    QTest::qWait(2200);
    QVERIFY(finished.isEmpty());
    QVERIFY(rangesAsked(m_site, kSongA).isEmpty());
}

void TestHttpTask::stopAfterRangeFinished()
{
    // Range 0 is finished in the resume file; range 1 trickles and is stopped.
    const QByteArray bytes = songBytes(40000);
    QVERIFY(writeFile(songPath(), bytes));
    m_site.setRoute("*", kSongA, fileRoute(songPath(), 5000));
    PlayListItem* item = queueItem(folder());
    const QString temporary = item->value(PlayListItem::LocalFolder);
    QByteArray partial = bytes;
    // Only the second half is blanked; the file keeps its full size, since a temporary file of
    // another size would make the task start afresh.
    partial.replace(20000, 20000, QByteArray(20000, '\0'));
    QVERIFY(writeFile(temporary, partial));
    // Position 20000 is one past the end of range 0, which marks it as done; range 1 stands at its
    // start.
    QVERIFY(writeFile(resumeFilePath(temporary), ";0,0,19999,20000;1,20000,40000,20000"));

    HttpTask* task = newTask(item);
    QSignalSpy stopped(task, &HttpTask::signal_taskStoped);
    task->start();
    // Exactly one request is expected: the finished range must not be fetched again.
    QTRY_VERIFY_WITH_TIMEOUT(rangesAsked(m_site, kSongA).size() == 1, 5000);
    QCOMPARE(rangesAsked(m_site, kSongA).first(), QByteArray("bytes=20000-40000"));
    task->stopTask();
    // The stop has to be reported although one of the two ranges had nothing left to do.
    QVERIFY(stopped.wait(3000));
    QVERIFY(task->wait(3000));
}

// A resume file is used only if it parses, is not too large, covers the length the site reports,
// and lies beside a temporary file of that same length. If any of this fails, both ranges are
// fetched from their starts.
void TestHttpTask::resumeFileChecks_data()
{
    QTest::addColumn<QByteArray>("resume");
    QTest::addColumn<int>("temporarySize"); // -1: the song's bytes, whole
    QTest::addColumn<QList<QByteArray>>("ranges");
    QTest::newRow("every range done: finishes at once")
        << QByteArray(";0,0,4999,5000;1,5000,10000,10000") << -1 << QList<QByteArray>();
    QTest::newRow("a field that is not a number: fresh")
        << QByteArray(";0,0,4999,zz;1,5000,10000,6000") << 10000
        << QList<QByteArray>{"bytes=0-4999", "bytes=5000-10000"};
    QTest::newRow("oversized: fresh") << QByteArray(";0,0,4999,100;1,5000,10000,6000") + QByteArray(5000, ' ')
                                      << 10000 << QList<QByteArray>{"bytes=0-4999", "bytes=5000-10000"};
    // The last range ends at 8000 while the site reports 10000, so the ranges belong to a file of
    // another length.
    QTest::newRow("ranges of another length: fresh") << QByteArray(";0,0,3999,100;1,4000,8000,5000") << 10000
                                                     << QList<QByteArray>{"bytes=0-4999", "bytes=5000-10000"};
    QTest::newRow("temporary file of another size: fresh")
        << QByteArray(";0,0,4999,100;1,5000,10000,6000") << 7000
        << QList<QByteArray>{"bytes=0-4999", "bytes=5000-10000"};
    // Each request starts at the recorded position: 100 instead of 0, and 6000 instead of 5000.
    QTest::newRow("a valid file resumes") << QByteArray(";0,0,4999,100;1,5000,10000,6000") << 10000
                                          << QList<QByteArray>{"bytes=100-4999", "bytes=6000-10000"};
    // Range 0 is done at 5000, so 5001 cannot be right and it starts over at 0. Range 1 stands at
    // its end and is not requested, which shows that one bad position does not discard the other
    // range.
    QTest::newRow("a position past the end fetches that range again")
        << QByteArray(";0,0,4999,5001;1,5000,10000,10000") << 10000 << QList<QByteArray>{"bytes=0-4999"};
}

void TestHttpTask::resumeFileChecks()
{
    QFETCH(QByteArray, resume);
    QFETCH(int, temporarySize);
    QFETCH(QList<QByteArray>, ranges);
    const QByteArray bytes = songBytes(10000);
    QVERIFY(writeFile(songPath(), bytes));
    m_site.setFile(kSongA, songPath());
    PlayListItem* item = queueItem(folder());
    const QString temporary = item->value(PlayListItem::LocalFolder);
    // The parts a resume claims are already in the file.
    QVERIFY(writeFile(temporary, temporarySize < 0 ? bytes : bytes.left(temporarySize)));
    QVERIFY(writeFile(resumeFilePath(temporary), resume));

    HttpTask* task = newTask(item);
    task->start();
    const Run run = waitForEnd(task);
    QVERIFY(run.ended);
    QVERIFY(!run.error);
    QList<QByteArray> asked = rangesAsked(m_site, kSongA);
    // Sorted as text, which is the order the table lists its ranges in.
    std::sort(asked.begin(), asked.end());
    QCOMPARE(asked, ranges);
    QCOMPARE(readFile(temporary), bytes);
}

// The child: downloads the row given on the command line until it is killed.
static int runChild(const QString& url, const QString& folderPath)
{
    PlayListItem item = *queueItem(folderPath);
    HttpTask task(&item);
    task.setDirectUrl(url);
    // Ends with code 3 if the download finishes before the kill. The parent expects a crash exit,
    // so an early finish fails the test there.
    QObject::connect(&task, &HttpTask::signal_taskFinished, QCoreApplication::instance(),
                     [](PlayListItem*, bool) { QCoreApplication::exit(3); });
    task.start();
    return QCoreApplication::exec();
}

// Unlike a stop, a kill gives the downloader no chance to save anything, so the resume file must
// be usable at any moment. The parent waits for progress in both ranges, kills the child, and
// finishes the download itself.
void TestHttpTask::resumeAfterKill()
{
    const QByteArray bytes = songBytes(300000);
    QVERIFY(writeFile(songPath(), bytes));
    m_site.setRoute("*", kSongA, fileRoute(songPath(), 60000));
    PlayListItem* item = queueItem(folder());
    m_items << item; // freed by cleanup() however the test ends
    const QString temporary = item->value(PlayListItem::LocalFolder);
    const QString url = m_site.baseUrl() + QString::fromLatin1(kSongA);

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child"), url, folder()});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    QVERIFY(child.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QList<RangeEntry> e;
            // Asks for more than 20000 bytes in each range, so the later resume starts well away
            // from the beginning.
            return readResumeFile(resumeFilePath(temporary), &e) && e.size() == 2 &&
                   e.at(0).position > e.at(0).start + 20000 && e.at(1).position > e.at(1).start + 20000;
        }(),
        10000);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(5000));
    // Qt reports a process ended by a signal as a crash, which confirms that the child was still
    // downloading.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QList<RangeEntry> at;
    QVERIFY(readResumeFile(resumeFilePath(temporary), &at));
    QCOMPARE(at.size(), 2);
    // Both ranges must be unfinished, because two requests are expected from the resumed download.
    QVERIFY(at.at(0).position < at.at(0).end);
    QVERIFY(at.at(1).position < at.at(1).end);

    m_site.clearRequests();
    m_site.setRoute("*", kSongA, fileRoute(songPath()));
    HttpTask* again = newTask(item, url);
    m_items.removeOne(item); // newTask() took it once more
    again->start();
    const Run run = waitForEnd(again);
    QVERIFY(run.ended && !run.error);
    QList<QByteArray> asked = rangesAsked(m_site, kSongA);
    std::sort(asked.begin(), asked.end());
    // The split of 300000 bytes is at 150000, so the ranges end at 149999 and 300000.
    QList<QByteArray> expected{"bytes=" + QByteArray::number(at.at(0).position) + "-149999",
                               "bytes=" + QByteArray::number(at.at(1).position) + "-300000"};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(asked, expected);
    // This also shows that no recorded position ran ahead of the data: bytes counted but not yet
    // written would be skipped by the resume and leave a gap here.
    QCOMPARE(readFile(temporary), bytes);
}

// Written out instead of using a Qt Test macro, because the child mode has to be picked before any
// test runs. The application object comes first, as the child needs its event loop too.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestHttpTask test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_httptask.moc"
