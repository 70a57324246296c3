// The stand-in site itself: routes, the recorded request, Range, HEAD and the fault modes.
#include "standinsite.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace
{
// Checks a StandInSite from the client's side, over real HTTP, and reads back what the site
// recorded. fetch sends one request, runs a local event loop until the reply finishes or times
// out, and copies the outcome into a Result that outlives the reply. Each test makes its own site,
// so routes and recorded requests never carry over. What they share is the temporary folder, where
// initTestCase writes song.mp3 before the tests that serve it. The held trickle handles its reply
// directly, because fetch returns only after a reply has finished.
struct Result {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentRange;
    QByteArray contentLength;
    bool timedOut = false;
};

// Blocks the caller but keeps events running, which the client needs to make progress. An empty
// range or body means that no Range or Content-Type header is set here.
Result fetch(const QByteArray& verb, const QUrl& url, const QByteArray& range = QByteArray(),
             const QByteArray& body = QByteArray(), int timeoutMs = 5000)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // Redirects must not be followed, or the caller would get the target's answer in place of the
    // 302 itself.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!range.isEmpty())
        req.setRawHeader("Range", range);
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = nam.sendCustomRequest(req, verb, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    Result r;
    // abort() makes the reply emit finished, so a timeout leaves the loop through the same
    // connection as a normal end. The flag is what tells the two apart.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        r.timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    // Without a status line, as after a timeout on a silent route, the attribute is invalid and
    // toInt() gives 0.
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.error = reply->error();
    r.body = reply->readAll();
    r.contentRange = reply->rawHeader("Content-Range");
    r.contentLength = reply->rawHeader("Content-Length");
    // The manager is the reply's parent and lives until the function returns, so the reply goes
    // first, once everything has been copied out.
    delete reply;
    return r;
}
} // namespace

class TestStandInSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile f(m_dir.filePath("song.mp3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The pattern repeats every 251 bytes, not at a round block size, so data read from a
        // wrong offset shows up: byte 990 holds 990 - 753 = 237.
        for (int i = 0; i < 1000; ++i)
            f.putChar(char(i % 251));
        f.close();
    }

    void recordsTheExactRequest()
    {
        StandInSite site;
        QVERIFY(site.isListening());
        site.setReply("/yiJian.asp", "ok");
        // The query mixes escaped UTF-8 bytes with an escaped space, so decoding or re-encoding on
        // the way would change the recorded text.
        const Result r = fetch("POST", site.url("/yiJian.asp?a=%E4%B8%AD&b=1%202"), {}, "x=1&y=2");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("ok"));
        const auto reqs = site.requests("/yiJian.asp");
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs.first().method, QByteArray("POST"));
        QCOMPARE(reqs.first().rawQuery, QByteArray("a=%E4%B8%AD&b=1%202"));
        QCOMPARE(reqs.first().body, QByteArray("x=1&y=2"));
        QCOMPARE(reqs.first().header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        // Offset in the file of the first byte expected, from which ranges() works out the whole
        // body.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::newRow("whole file") << QByteArray() << 200 << 0 << 1000 << QByteArray();
        QTest::newRow("closed range")
            << QByteArray("bytes=10-19") << 206 << 10 << 10 << QByteArray("bytes 10-19/1000");
        QTest::newRow("open range") << QByteArray("bytes=990-") << 206 << 990 << 10
                                    << QByteArray("bytes 990-999/1000");
        // A suffix counts from the end: the last 5 of 1000 bytes start at 1000 - 5 = 995.
        QTest::newRow("suffix range")
            << QByteArray("bytes=-5") << 206 << 995 << 5 << QByteArray("bytes 995-999/1000");
        // Offsets run from 0 to 999, so 1000 is the first that cannot be served. The answer then
        // gives only the total size.
        QTest::newRow("past the end")
            << QByteArray("bytes=1000-") << 416 << 0 << 0 << QByteArray("bytes */1000");
    }

    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(QByteArray, contentRange);
        StandInSite site;
        site.setFile("/song.mp3", m_dir.filePath("song.mp3"));
        const Result r = fetch("GET", site.url("/song.mp3"), range);
        QCOMPARE(r.status, status);
        QCOMPARE(r.contentRange, contentRange);
        QCOMPARE(r.body.size(), length);
        // Body byte i is file byte first + i: for first = 990 and i = 3, 993 % 251 = 240. Both
        // sides become uchar because a plain char may be signed.
        for (int i = 0; i < r.body.size(); ++i)
            QCOMPARE(uchar(r.body.at(i)), uchar((first + i) % 251));
    }

    void headGivesLengthWithoutBody()
    {
        StandInSite site;
        site.setFile("/song.mp3", m_dir.filePath("song.mp3"));
        const Result r = fetch("HEAD", site.url("/song.mp3"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentLength, QByteArray("1000"));
        QVERIFY(r.body.isEmpty());
    }

    void folderStaysInside()
    {
        StandInSite site;
        site.setFolder("/media/", m_dir.path());
        QCOMPARE(fetch("GET", site.url("/media/song.mp3")).status, 200);
        // With the slashes escaped, the client does not fold the dots away as path segments, so
        // the site itself has to turn the path down.
        QCOMPARE(fetch("GET", site.url("/media/..%2F..%2Fetc%2Fpasswd")).status, 404);
        QCOMPARE(fetch("GET", site.url("/nothing")).status, 404);
    }

    void faults()
    {
        StandInSite site;
        StandInSite::Route never;
        never.fault = StandInSite::Fault::NeverAnswer;
        site.setRoute("GET", "/never", never);
        // No answer ever comes, so this call lasts its full timeout; 300 ms keeps that short.
        const Result a = fetch("GET", site.url("/never"), {}, {}, 300);
        QVERIFY(a.timedOut);

        // closeAfterBytes keeps its default of -1, so half of the 1000 bytes are sent.
        StandInSite::Route cut;
        cut.body = QByteArray(1000, 'x');
        cut.fault = StandInSite::Fault::CloseMidBody;
        site.setRoute("GET", "/cut", cut);
        const Result b = fetch("GET", site.url("/cut"));
        // Qt does not always flag the cut as an error: the short body is what shows it.
        QCOMPARE(b.body.size(), 500);

        StandInSite::Route moved;
        moved.status = 302;
        moved.headers = {{"Location", "/elsewhere"}};
        moved.body = "<html>moved</html>";
        site.setRoute("GET", "/moved", moved);
        const Result c = fetch("GET", site.url("/moved"));
        QCOMPARE(c.status, 302);
        QCOMPARE(site.requestCount("/elsewhere"), 0);

        // 2000 bytes at 10000 per second take about 200 ms. The check asks for only 100, which
        // leaves room for coarse timing.
        StandInSite::Route slow;
        slow.body = QByteArray(2000, 'y');
        slow.fault = StandInSite::Fault::Trickle;
        slow.trickleBytesPerSecond = 10000;
        site.setRoute("GET", "/slow", slow);
        QElapsedTimer t;
        t.start();
        const Result d = fetch("GET", site.url("/slow"));
        QCOMPARE(d.body, slow.body);
        QVERIFY(t.elapsed() >= 100);

        site.setReply("/error", "<html>oops</html>", 500, "text/html");
        const Result e = fetch("GET", site.url("/error"));
        QCOMPARE(e.status, 500);
        QCOMPARE(e.body, QByteArray("<html>oops</html>"));
    }

    // A held trickle stops at its bytes and keeps the connection open until
    // the client leaves.
    void trickleHoldsMidWay()
    {
        StandInSite site;
        StandInSite::Route held;
        held.body = QByteArray(5000, 'h');
        held.fault = StandInSite::Fault::Trickle;
        held.trickleBytesPerSecond = 20000;
        held.trickleHoldAfterBytes = 1200;
        site.setRoute("GET", "/held", held);
        QNetworkAccessManager nam;
        QNetworkReply* reply = nam.get(QNetworkRequest(site.url("/held")));
        QByteArray received;
        // readAll() empties the reply each time, so the total has to be gathered here.
        connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll(); });
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1200, 30000);
        QVERIFY(!reply->isFinished());
        QCOMPARE(received, held.body.left(1200));
        reply->abort();
        // Deleted while received still exists: locals are destroyed in reverse order, so leaving
        // this to nam would let the reply outlive the buffer its lambda writes to.
        delete reply;
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestStandInSite)
#include "test_standinsite.moc"
