// The range fetcher and its length request against the stand-in site on
// 127.0.0.1: the request it sends, the replies it writes and those it refuses
// (another range, another length, a longer body, a redirect, an error page),
// short and dropped bodies, time-outs, the byte bound of a file of unknown
// length, and stop.
#include "downloadtestsupport.h"
#include "rangefetch.h"

#include <QNetworkAccessManager>
#include <QReadWriteLock>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace dltest;

namespace
{
const QByteArray kPath = "/media/song.mp3";
// The bytes are numbered 0 to 999, so a range ending at 1000 names one past the last byte.
const int kFileSize = 1000;
// The file the fetch writes into is longer than the song: a byte written past
// the range would show.
const int kTargetSize = 1200;

StandInSite::Route bodyRoute(int status, const QByteArray& body,
                             const QByteArray& contentRange = QByteArray())
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    route.contentType = "audio/mpeg";
    // Without a range the header is left out altogether, as the 200, 302 and 503 replies need.
    if (!contentRange.isEmpty())
        route.headers.append(StandInSite::Header("Content-Range", contentRange));
    return route;
}
} // namespace

// Runs the range fetcher and the length request against one site whose replies are chosen by name:
// a data row gives the name, routeFor() turns it into a route, and the test compares the outcome
// with the row. The fetches write into a target file that init() fills with 'z' before each row,
// so a stray write shows as a changed byte. The site's request log then tells what was sent, or
// that nothing was. The song is made once in initTestCase() and serves both as the file on the
// site and as the expected bytes.
class TestRangeFetch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void replies_data();
    void replies();
    void requestSent();
    void stops_data();
    void stops();
    void lengthRequest_data();
    void lengthRequest();
    void lengthRequestStops();

private:
    StandInSite::Route routeFor(const QString& kind) const;
    QString songPath() const { return m_dir.path() + QStringLiteral("/served/song.mp3"); }
    QString targetPath() const { return m_dir.path() + QStringLiteral("/target.part"); }

    QTemporaryDir m_dir;
    StandInSite m_site;
    QByteArray m_song;
};

void TestRangeFetch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_site.isListening());
    m_song = songBytes(kFileSize);
    QVERIFY(writeFile(songPath(), m_song));
}

void TestRangeFetch::init()
{
    m_site.clearRoutes();
    m_site.clearRequests();
    // Rewritten for each data row, because the rows write to different places and the comparison
    // covers the whole file.
    QVERIFY(writeFile(targetPath(), QByteArray(kTargetSize, 'z')));
}

// Builds the reply for a row's name. The replies with a Content-Range are made for a request of
// bytes 100-199 of 1000 and are wrong in one respect each, so a refusal points at one check. A
// name not listed here, such as "ftp", gets the plain file.
StandInSite::Route TestRangeFetch::routeFor(const QString& kind) const
{
    StandInSite::Route route;
    route.filePath = songPath();
    if (kind == QLatin1String("file"))
        return route;
    if (kind == QLatin1String("whole"))
        return bodyRoute(200, m_song);
    if (kind == QLatin1String("whole without length")) {
        // The assignment replaces the route prepared above, including its file path, so the reply
        // comes from the body alone.
        route = bodyRoute(200, m_song);
        route.withoutLength = true;
        return route;
    }
    if (kind == QLatin1String("another range"))
        return bodyRoute(206, m_song.mid(200, 100), "bytes 200-299/1000");
    // The right range with the right bytes; only the total of 5000 shows that it belongs to
    // another file.
    if (kind == QLatin1String("another length"))
        return bodyRoute(206, m_song.mid(100, 100), "bytes 100-199/5000");
    if (kind == QLatin1String("longer than its range"))
        return bodyRoute(206, m_song.mid(100, 200), "bytes 100-199/1000");
    // The same 200 bytes for a range of 100, but with no length announced, so the excess can only
    // show once the bytes arrive.
    if (kind == QLatin1String("longer, without length")) {
        route = bodyRoute(206, m_song.mid(100, 200), "bytes 100-199/1000");
        route.withoutLength = true;
        return route;
    }
    // The reply is consistent in itself, 50 bytes named and 50 sent, and starts where it was
    // asked; it just ends before 199.
    if (kind == QLatin1String("short"))
        return bodyRoute(206, m_song.mid(100, 50), "bytes 100-149/1000");
    if (kind == QLatin1String("dropped")) {
        route.fault = StandInSite::Fault::CloseMidBody;
        route.closeAfterBytes = 40;
        return route;
    }
    if (kind == QLatin1String("silent")) {
        route.fault = StandInSite::Fault::NeverAnswer;
        return route;
    }
    if (kind == QLatin1String("redirect")) {
        // The five bytes of "moved" are the length that lengthRequest_data() expects for a
        // redirect.
        route = bodyRoute(302, "moved");
        route.headers.append(
            StandInSite::Header("Location", m_site.url(QStringLiteral("/media/moved.mp3")).toEncoded()));
        return route;
    }
    if (kind == QLatin1String("error page")) {
        route = bodyRoute(503, "<html><body>busy</body></html>");
        // Overrides the audio type set by bodyRoute(), which would otherwise hide that this is a
        // page.
        route.contentType = "text/html";
        return route;
    }
    return route;
}

void TestRangeFetch::replies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("end");   // -1: the whole file
    QTest::addColumn<qint64>("total"); // -1: unknown
    // Rows with a known total pass 0 and still receive up to 1000 bytes, so 0 is no bound there.
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<RangeFetch::End>("how");
    QTest::addColumn<qint64>("written");
    using E = RangeFetch::End;
    const qint64 n = kFileSize;
    // Both ends count: 100 to 199 is 100 bytes.
    QTest::newRow("206 for the range")
        << "file" << qint64(100) << qint64(199) << n << qint64(0) << E::Complete << qint64(100);
    // From 500 to an end of 1000 only 500 bytes exist, the last being 999, and that counts as
    // complete.
    QTest::newRow("the last range, asked one past the last byte")
        << "file" << qint64(500) << n << n << qint64(0) << E::Complete << qint64(500);
    // The position already equals the end, so the fetch completes without a request; replies()
    // checks that the site saw none.
    QTest::newRow("a range with nothing left asks nothing")
        << "file" << n << n << n << qint64(0) << E::Complete << qint64(0);
    // A 200 carries the file from byte 0, which is acceptable only when that is exactly what was
    // asked.
    QTest::newRow("200 for a range that is the whole file")
        << "whole" << qint64(0) << n << n << qint64(0) << E::Complete << n;
    // Here the same 200 would bring 1000 bytes where 500 are wanted, so it is refused before a
    // byte is written.
    QTest::newRow("200 for a part of the file")
        << "whole" << qint64(0) << qint64(499) << n << qint64(0) << E::Refused << qint64(0);
    QTest::newRow("a Content-Range for another range")
        << "another range" << qint64(100) << qint64(199) << n << qint64(0) << E::Refused << qint64(0);
    QTest::newRow("a Content-Range of another file length")
        << "another length" << qint64(100) << qint64(199) << n << qint64(0) << E::Refused << qint64(0);
    QTest::newRow("a body longer than the range it names")
        << "longer than its range" << qint64(100) << qint64(199) << n << qint64(0) << E::Refused << qint64(0);
    // The 100 bytes of the range are written before the excess is noticed, hence Overrun with 100
    // where the announced length gave Refused with 0.
    QTest::newRow("a longer body without Content-Length: the range, then an over-run")
        << "longer, without length" << qint64(100) << qint64(199) << n << qint64(0) << E::Overrun
        << qint64(100);
    QTest::newRow("a 206 that stops short of the range")
        << "short" << qint64(100) << qint64(199) << n << qint64(0) << E::Short << qint64(50);
    // Qt reports a connection closed in the middle of the body as an error or
    // not at all: either way the range has not ended.
    QTest::newRow("a connection dropped in the middle of the body")
        << "dropped" << qint64(100) << qint64(199) << n << qint64(0) << E::Short << qint64(40);
    QTest::newRow("no answer: the idle limit")
        << "silent" << qint64(0) << qint64(499) << n << qint64(0) << E::Idle << qint64(0);
    QTest::newRow("a redirect is not followed")
        << "redirect" << qint64(0) << qint64(499) << n << qint64(0) << E::Refused << qint64(0);
    QTest::newRow("an error page") << "error page" << qint64(0) << qint64(499) << n << qint64(0) << E::Refused
                                   << qint64(0);
    QTest::newRow("unknown length within the bound")
        << "whole" << qint64(0) << qint64(-1) << qint64(-1) << qint64(5000) << E::Complete << n;
    // The Content-Length of 1000 already exceeds the bound of 999, so nothing is written.
    QTest::newRow("unknown length over the bound")
        << "whole" << qint64(0) << qint64(-1) << qint64(-1) << qint64(999) << E::Refused << qint64(0);
    // With no length to check beforehand, the fetch writes up to the bound and ends at the 1000th
    // byte, leaving 999 in the file.
    QTest::newRow("unknown length without Content-Length over the bound")
        << "whole without length" << qint64(0) << qint64(-1) << qint64(-1) << qint64(999) << E::Overrun
        << qint64(999);
}

void TestRangeFetch::replies()
{
    QFETCH(QString, reply);
    QFETCH(qint64, position);
    QFETCH(qint64, end);
    QFETCH(qint64, total);
    QFETCH(qint64, maxBytes);
    QFETCH(RangeFetch::End, how);
    QFETCH(qint64, written);
    m_site.setRoute("GET", kPath, routeFor(reply));
    // The redirect's target really exists, so a fetch that followed it would succeed and be
    // counted by the site.
    m_site.setFile("/media/moved.mp3", songPath());

    // The file and the lock are declared before the fetch that points to them, so they are
    // destroyed after it.
    QFile file(targetPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QReadWriteLock lock;
    RangeRequest request;
    request.url = m_site.url(QString::fromLatin1(kPath));
    request.position = position;
    request.end = end;
    request.total = total;
    request.maxBytes = maxBytes;
    // Half a second keeps the silent row short and far from the ten seconds the test waits.
    request.idleTimeoutMs = 500;
    RangeFetch fetch(request, &file, &lock);
    QSignalSpy ended(&fetch, &RangeFetch::ended);
    qint64 reported = 0;
    // Each report carries the bytes added since the one before, not a running total, so the sum
    // has to equal written().
    connect(&fetch, &RangeFetch::progress, this, [&reported](qint64 bytes) { reported += bytes; });
    fetch.start();
    // A fetch with nothing to ask may end inside start(); wait() would then look for a second
    // signal and time out, so the count is checked first.
    QVERIFY(ended.count() == 1 || ended.wait(10000));
    QCOMPARE(ended.count(), 1);
    if (reply == QLatin1String("dropped")) {
        // What was in flight when the connection broke may be lost with it.
        if (fetch.end() == RangeFetch::End::NetworkError)
            how = RangeFetch::End::NetworkError;
        QVERIFY(fetch.written() <= written);
        // From here the row expects what the fetch claims to have written; the file comparison
        // below still proves that claim byte for byte.
        written = fetch.written();
    }
    QCOMPARE(fetch.end(), how);
    QCOMPARE(ended.first().at(0).value<RangeFetch::End>(), how);
    QCOMPARE(fetch.written(), written);
    QCOMPARE(reported, written);
    // Closing flushes what QFile still buffers, so that the second open of the file below sees it.
    file.close();

    // The range's bytes are those of the song; nothing else was touched.
    QByteArray expected(kTargetSize, 'z');
    // As many bytes go in as come out, so the length stays 1200. For the short reply, bytes 100 to
    // 149 become song and the rest stays 'z'.
    expected.replace(int(position), int(written), m_song.mid(int(position), int(written)));
    QCOMPARE(readFile(targetPath()), expected);
    if (reply == QLatin1String("redirect"))
        QCOMPARE(m_site.requestCount("/media/moved.mp3"), 0);
    if (position >= kFileSize)
        QCOMPARE(m_site.requestCount(kPath), 0);
}

void TestRangeFetch::requestSent()
{
    m_site.setFile(kPath, songPath());
    QFile file(targetPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    RangeRequest request;
    request.url = m_site.url(QString::fromLatin1(kPath));
    request.position = 10;
    request.end = kFileSize;
    request.total = kFileSize;
    // No lock is given here, so the fetch has to work without one.
    RangeFetch fetch(request, &file, nullptr);
    QSignalSpy ended(&fetch, &RangeFetch::ended);
    fetch.start();
    QVERIFY(ended.wait(10000));
    QCOMPARE(fetch.end(), RangeFetch::End::Complete);
    const QList<StandInSite::Request> asked = m_site.requests(kPath);
    QCOMPARE(asked.size(), 1);
    const StandInSite::Request& r = asked.first();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.header("Range"), QByteArray("bytes=10-1000"));
    // Asking for identity keeps the reply uncompressed; otherwise byte positions in the body would
    // not be positions in the file. It also replaces the gzip request that Qt adds by itself.
    QCOMPARE(r.header("Accept-Encoding"), QByteArray("identity"));
    QCOMPARE(r.header("User-Agent"), QByteArray("zazav/0.1"));
    QCOMPARE(r.header("Accept"), QByteArray("*/*"));

    // A whole file of unknown length is asked for without a Range header.
    m_site.clearRequests();
    request.position = 0;
    request.end = -1;
    request.total = -1;
    RangeFetch whole(request, &file, nullptr);
    QSignalSpy wholeEnded(&whole, &RangeFetch::ended);
    whole.start();
    QVERIFY(wholeEnded.wait(10000));
    QCOMPARE(whole.end(), RangeFetch::End::Complete);
    QCOMPARE(m_site.requests(kPath).first().header("Range"), QByteArray());
}

void TestRangeFetch::stops_data()
{
    QTest::addColumn<bool>("byFlag");
    QTest::addColumn<bool>("flowing");
    QTest::newRow("stop() while nothing flows") << false << false;
    // Setting the flag sends no signal and the site stays silent, so the fetch has to look at the
    // flag of its own accord.
    QTest::newRow("the owner's flag while nothing flows") << true << false;
    QTest::newRow("stop() while bytes flow") << false << true;
}

void TestRangeFetch::stops()
{
    QFETCH(bool, byFlag);
    QFETCH(bool, flowing);
    StandInSite::Route route;
    route.filePath = songPath();
    if (flowing) {
        route.fault = StandInSite::Fault::Trickle;
        // 1000 bytes at this rate last about half a second, which leaves time to stop after the
        // first progress report.
        route.trickleBytesPerSecond = 2000;
    } else {
        route.fault = StandInSite::Fault::NeverAnswer;
    }
    m_site.setRoute("GET", kPath, route);
    QFile file(targetPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The request keeps only a pointer to the flag, so it must outlive the fetch; being declared
    // earlier, it does.
    std::atomic<bool> flag{false};
    RangeRequest request;
    request.url = m_site.url(QString::fromLatin1(kPath));
    request.position = 0;
    request.end = kFileSize;
    request.total = kFileSize;
    request.stopFlag = &flag;
    RangeFetch fetch(request, &file, nullptr);
    QSignalSpy ended(&fetch, &RangeFetch::ended);
    QSignalSpy progress(&fetch, &RangeFetch::progress);
    fetch.start();
    if (flowing)
        QVERIFY(progress.wait(10000));
    else
        QVERIFY(m_site.waitForRequests(1, 10000, kPath));
    if (byFlag)
        flag = true;
    else
        fetch.stop();
    QVERIFY(ended.wait(10000));
    QCOMPARE(fetch.end(), RangeFetch::End::Stopped);
    QVERIFY(fetch.written() < kFileSize);
    file.close();
    // The position is 0, so written() is also the length of the song's beginning in the file;
    // after it the 'z' filling must be untouched, or bytes were written that the count leaves out.
    QCOMPARE(readFile(targetPath()).left(int(fetch.written())), m_song.left(int(fetch.written())));
    QCOMPARE(readFile(targetPath()).mid(int(fetch.written())),
             QByteArray(kTargetSize - int(fetch.written()), 'z'));
}

void TestRangeFetch::lengthRequest_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("html");
    // The length comes from the headers of the reply, as a HEAD has no body to count.
    QTest::newRow("a file") << "file" << true << 200 << qint64(kFileSize) << false;
    // An error status is no answer to go on with, whatever it says.
    QTest::newRow("an error page") << "error page" << false << 503 << qint64(30) << true;
    // Unlike the error page, a 302 counts as answered, and its own status and length are handed
    // on.
    QTest::newRow("a redirect is not followed") << "redirect" << true << 302 << qint64(5) << false;
    // Status 0 and length -1 mean that nothing was learned, which differs from a file of length 0.
    QTest::newRow("no answer: the time-out") << "silent" << false << 0 << qint64(-1) << false;
    QTest::newRow("not an http address") << "ftp" << false << 0 << qint64(-1) << false;
}

void TestRangeFetch::lengthRequest()
{
    QFETCH(QString, reply);
    QFETCH(bool, answered);
    QFETCH(int, status);
    QFETCH(qint64, length);
    QFETCH(bool, html);
    m_site.setRoute("*", kPath, routeFor(reply));
    // The address is refused for its scheme, in both forms and with the same empty result as a
    // time-out.
    const QUrl url = reply == QLatin1String("ftp") ? QUrl(QStringLiteral("ftp://127.0.0.1/song.mp3"))
                                                   : m_site.url(QString::fromLatin1(kPath));
    // The blocking form (worker threads) and the form with a callback.
    const HeadResult blocking = RangeFetch::head(url, 600);
    QNetworkAccessManager manager;
    HeadResult called;
    bool done = false;
    // The callback writes to locals by reference, so the test must not go on until done is set.
    RangeFetch::sendHead(&manager, url, 600, [&](const HeadResult& r) {
        called = r;
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    // One set of expectations for both results: the two forms must not differ in what they report.
    for (const HeadResult& r : {blocking, called}) {
        QCOMPARE(r.answered, answered);
        QCOMPARE(r.status, status);
        QCOMPARE(r.length, length);
        QCOMPARE(r.html, html);
    }
    if (reply != QLatin1String("ftp")) {
        const QList<StandInSite::Request> asked = m_site.requests(kPath);
        // One request from each form; a repeated attempt by either would raise the count.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first().method, QByteArray("HEAD"));
        QCOMPARE(asked.first().header("Accept-Encoding"), QByteArray("identity"));
        QCOMPARE(asked.first().header("User-Agent"), QByteArray("zazav/0.1"));
    }
    QCOMPARE(m_site.requestCount("/media/moved.mp3"), 0);
}

void TestRangeFetch::lengthRequestStops()
{
    StandInSite::Route silent;
    silent.fault = StandInSite::Fault::NeverAnswer;
    m_site.setRoute("*", kPath, silent);
    std::atomic<bool> flag{false};
    // The timer belongs to this thread, which head() is blocking, so it can fire only because
    // head() runs an event loop while it waits.
    QTimer::singleShot(200, this, [&flag] { flag = true; });
    // Far longer than the test waits: only the flag ends it.
    const HeadResult r = RangeFetch::head(m_site.url(QString::fromLatin1(kPath)), 600000, &flag);
    // Shows that head() did not return before the flag was set, for instance through an early
    // failure.
    QVERIFY(flag);
    QVERIFY(!r.answered);
}

QTEST_GUILESS_MAIN(TestRangeFetch)
#include "test_rangefetch.moc"
