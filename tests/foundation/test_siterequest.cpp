/*
 * Exercises the blocking request helpers siteGet(), siteGetBytes() and sitePost(), and the XML
 * readers fed by them, against StandInSite, a local server whose routes each test sets up. A reply
 * passes from the helper to a callback, which picks out records; the helper's result tells whether
 * the transfer succeeded. Time-out and size limits are process-wide settings, so cleanup() puts
 * them back after every row. The last test needs a whole process to end, so it starts this same
 * executable with a special argument, and main() then runs endDuringRequest() instead of the
 * tests.
 */
#include "qreplytimeout.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSemaphore>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QtTest>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using Record = QMap<QString, QString>;

// A reader in the manner of the site readers: every complete PLANT record.
QList<Record> readPlants(const QString& url, bool* ok = nullptr)
{
    QList<Record> records;
    // The callbacks run before siteGet() returns, so they can fill the local list by reference. On
    // a failed request nothing is handed over and the list stays empty.
    const bool success = siteGet(url, [&](QIODevice* reply) {
        readSiteXml(reply, [&](QXmlStreamReader& xml) {
            if (xml.name() != QLatin1String("PLANT"))
                return;
            Record record;
            const bool complete = readSiteXmlRecord(xml, [&](const QString& name, const QString& text) {
                // Names are compared with their case, so "hyname" is passed over. Fields other
                // than these three are ignored.
                if (name == QLatin1String("ID") || name == QLatin1String("HYname") ||
                    name == QLatin1String("DJNAME"))
                    record.insert(name, text);
                // Keeps the numeric reading beside the text: an ID of "x1" is stored as it is,
                // with "number" 0.
                if (name == QLatin1String("ID"))
                    record.insert(QStringLiteral("number"), QString::number(siteXmlNumber(text)));
            });
            // A record cut off by the end of the data or by an XML error is dropped whole, even if
            // some of its fields were already collected.
            if (complete)
                records.append(record);
        });
    });
    if (ok)
        *ok = success;
    return records;
}

} // namespace

class TestSiteRequest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readsRecords_data();
    void readsRecords();
    void errorStatusIsNotRead_data();
    void errorStatusIsNotRead();
    void neverAnsweringServerTimesOut();
    void closedMidBodyReadsNothing();
    void redirectBodyIsReadNotFollowed();
    void requestHeaderAndQuery();
    void getBytes();
    void replyTimeoutLeavesFinishedReplyAlone();
    void repliesAreBounded_data();
    void repliesAreBounded();
    void programEndsWhileRequestWaits_data();
    void programEndsWhileRequestWaits();

private:
    // One server for all tests; its routes and its request log are emptied between rows.
    StandInSite site;
};

void TestSiteRequest::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, none of which could work without the
    // server.
    QVERIFY(site.isListening());
}

void TestSiteRequest::cleanup()
{
    // Runs after a failed row too, so a short time-out or a lowered limit cannot leak into the
    // next one.
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);
    // A limit of 0 gives the kind its own bound back. The kinds are listed by hand, so a new one
    // has to be added here.
    for (SiteReply kind : {SiteReply::Short, SiteReply::Record, SiteReply::List, SiteReply::ServerList,
                           SiteReply::Document, SiteReply::Picture})
        setSiteReplyLimit(kind, 0);
    site.clearRoutes();
    site.clearRequests();
}

void TestSiteRequest::readsRecords_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("ids");   // the ID of each record read
    QTest::addColumn<QStringList>("names"); // its HYname ("-" when absent)
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("two records")
        << QByteArray("<?xml version=\"1.0\"?><list><PLANT><ID>1</ID><HYname>a</HYname></PLANT>"
                      "<PLANT><ID>2</ID><HYname>b</HYname></PLANT></list>")
        << QStringList{"1", "2"} << QStringList{"a", "b"} << QStringList{"1", "2"};
    QTest::newRow("record nested in unknown elements")
        << QByteArray("<root><x><y><PLANT><ID>7</ID></PLANT></y></x></root>") << QStringList{"7"}
        << QStringList{"-"} << QStringList{"7"};
    QTest::newRow("field names are case-sensitive")
        << QByteArray("<root><PLANT><ID>1</ID><hyname>low</hyname></PLANT></root>") << QStringList{"1"}
        << QStringList{"-"} << QStringList{"1"};
    // The "-" shows that an empty element is not reported at all: a reported empty text would have
    // been stored and compared as "".
    QTest::newRow("empty element leaves field, letters give 0")
        << QByteArray("<root><PLANT><ID>x1</ID><HYname></HYname><DJNAME/></PLANT></root>")
        << QStringList{"x1"} << QStringList{"-"} << QStringList{"0"};
    // The second HYname replaces the first in the map, and its blanks are kept.
    QTest::newRow("later element overwrites, text kept untrimmed")
        << QByteArray("<root><PLANT><HYname>a</HYname><HYname> b </HYname><ID>3</ID></PLANT></root>")
        << QStringList{"3"} << QStringList{" b "} << QStringList{"3"};
    // The HTTP reply itself is complete and only the XML in it stops early, so the request counts
    // as successful and the two whole records are kept.
    QTest::newRow("truncated document keeps records before the cut")
        << QByteArray("<root><PLANT><ID>1</ID></PLANT><PLANT><ID>2</ID></PLANT><PLANT><ID>3</I")
        << QStringList{"1", "2"} << QStringList{"-", "-"} << QStringList{"1", "2"};
    // The mismatched end tag ends the reading inside the second record, so the third is lost
    // although it is well formed.
    QTest::newRow("broken document stops at the error")
        << QByteArray(
               "<root><PLANT><ID>1</ID></PLANT><PLANT><ID>2</wrong></PLANT><PLANT><ID>3</ID></PLANT></root>")
        << QStringList{"1"} << QStringList{"-"} << QStringList{"1"};
    QTest::newRow("html page") << QByteArray("<html><body>Service down</body></html>") << QStringList{}
                               << QStringList{} << QStringList{};
    QTest::newRow("plain text") << QByteArray("Service down") << QStringList{} << QStringList{}
                                << QStringList{};
    QTest::newRow("empty body") << QByteArray() << QStringList{} << QStringList{} << QStringList{};
}

void TestSiteRequest::readsRecords()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);
    QFETCH(QStringList, numbers);
    site.setReply("/xml/list.xml", body);
    bool ok = false;
    const QList<Record> records = readPlants(site.baseUrl() + QStringLiteral("/xml/list.xml"), &ok);
    // Expected for every row, broken XML and plain text included: the result speaks of the
    // transfer, not of the content.
    QVERIFY(ok);
    // Checked before the loop, since a failed QCOMPARE leaves the function and the index then fits
    // both lists.
    QCOMPARE(records.size(), ids.size());
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(records.at(i).value(QStringLiteral("ID")), ids.at(i));
        QCOMPARE(records.at(i).value(QStringLiteral("HYname"), QStringLiteral("-")), names.at(i));
        QCOMPARE(records.at(i).value(QStringLiteral("number")), numbers.at(i));
    }
}

void TestSiteRequest::errorStatusIsNotRead_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
}

void TestSiteRequest::errorStatusIsNotRead()
{
    QFETCH(int, status);
    site.setReply("/xml/list.xml", "<root><PLANT><ID>1</ID></PLANT></root>", status);
    // Starts with the opposite of the expected value, so the check below fails if the helper never
    // writes it.
    bool ok = true;
    QVERIFY(readPlants(site.baseUrl() + QStringLiteral("/xml/list.xml"), &ok).isEmpty());
    QVERIFY(!ok);
}

void TestSiteRequest::neverAnsweringServerTimesOut()
{
    setSiteReplyTimeoutMs(400);
    StandInSite::Route route;
    route.fault = StandInSite::Fault::NeverAnswer;
    site.setRoute("GET", "/xml/silent.xml", route);
    QElapsedTimer clock;
    clock.start();
    bool ok = true;
    QVERIFY(readPlants(site.baseUrl() + QStringLiteral("/xml/silent.xml"), &ok).isEmpty());
    QVERIFY(!ok);
    // Shows that the request really waited and did not fail at once, as on a refused connection.
    // The floor lies 50 ms under the 400 ms time-out, leaving room for a timer that fires a little
    // early.
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));
}

void TestSiteRequest::closedMidBodyReadsNothing()
{
    StandInSite::Route route;
    // Both records are whole, yet none may be read: a connection closed within the body is a
    // failed transfer, unlike the complete reply with truncated XML in readsRecords().
    route.body = "<root><PLANT><ID>1</ID></PLANT><PLANT><ID>2</ID></PLANT></root>";
    route.fault = StandInSite::Fault::CloseMidBody;
    site.setRoute("GET", "/xml/cut.xml", route);
    bool ok = true;
    QVERIFY(readPlants(site.baseUrl() + QStringLiteral("/xml/cut.xml"), &ok).isEmpty());
    QVERIFY(!ok);
}

void TestSiteRequest::redirectBodyIsReadNotFollowed()
{
    StandInSite::Route route;
    route.status = 302;
    // The target exists and holds a record with another ID, so the 9 found below proves which body
    // was read, and the request count of 0 proves that the target was never asked for.
    route.headers = {{"Location", "/xml/elsewhere.xml"}};
    route.body = "<root><PLANT><ID>9</ID></PLANT></root>";
    site.setRoute("GET", "/xml/moved.xml", route);
    site.setReply("/xml/elsewhere.xml", "<root><PLANT><ID>1</ID></PLANT></root>");
    bool ok = false;
    const QList<Record> records = readPlants(site.baseUrl() + QStringLiteral("/xml/moved.xml"), &ok);
    QVERIFY(ok);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().value(QStringLiteral("ID")), QStringLiteral("9"));
    QCOMPARE(site.requestCount("/xml/elsewhere.xml"), 0);
}

void TestSiteRequest::requestHeaderAndQuery()
{
    site.setReply("/HY_logon.asp", "<root/>");
    // The caller escaped the values; the text is taken as an encoded URL.
    QVERIFY(siteGet(site.baseUrl() + QStringLiteral("/HY_logon.asp?HYname=a%2Bb&HYpwd=p%23w&x=王"), nullptr));
    const QList<StandInSite::Request> requests = site.requests("/HY_logon.asp");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    // Escapes must arrive as they were written: %2B neither decoded to "+" nor escaped again to
    // %252B, and %23 not turned into "#", which would start a fragment. Only the raw character is
    // encoded, as its three UTF-8 bytes E7 8E 8B.
    QCOMPARE(requests.first().rawQuery, QByteArray("HYname=a%2Bb&HYpwd=p%23w&x=%E7%8E%8B"));
    // The form content type is sent although a GET has no body.
    QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestSiteRequest::getBytes()
{
    site.setReply("/webServer320-64Path-2015.xml", "version=3\nline", 200, "text/plain");
    bool ok = false;
    QCOMPARE(siteGetBytes(site.baseUrl() + QStringLiteral("/webServer320-64Path-2015.xml"), &ok),
             QByteArray("version=3\nline"));
    QVERIFY(ok);
    // ok is still true from the first call, so the false seen next was written by this one.
    QVERIFY(siteGetBytes(site.baseUrl() + QStringLiteral("/missing"), &ok).isEmpty());
    QVERIFY(!ok);
}

void TestSiteRequest::replyTimeoutLeavesFinishedReplyAlone()
{
    site.setReply("/ok.xml", "<root/>");
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(site.url(QStringLiteral("/ok.xml"))));
    new QReplyTimeout(reply, 200);
    // Connected before the event loop runs again, so the finished signal cannot be missed.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    // The wait is twice the 200 ms time-out, so the timer is due within it even if the reply came
    // at once.
    QTest::qWait(400); // the timer fires after the reply ended
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("<root/>"));
    // A late abort would show up as a changed error above or as a second signal here.
    QCOMPARE(finished.size(), 1);
    // The reply is the caller's to delete; this happens while its manager still exists.
    delete reply;
}

void TestSiteRequest::repliesAreBounded_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("limit"); // 0: the kind's own bound
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<bool>("trickle"); // the body arrives slowly, in many pieces
    QTest::addColumn<bool>("ok");
    const int shortKind = int(SiteReply::Short);
    const int recordKind = int(SiteReply::Record);
    const int listKind = int(SiteReply::List);
    // 60 KiB passes and 70 KiB in the next row fails, so the bound for short answers lies between
    // the two. These rows also cover sitePost(), the others siteGetBytes().
    QTest::newRow("short answer within its bound")
        << true << shortKind << qint64(0) << 60 * 1024 << false << true;
    QTest::newRow("short answer over its bound")
        << true << shortKind << qint64(0) << 70 * 1024 << false << false;
    // 1.5 MiB is too much for a record, while the next row reads 4 MiB as a list: the bound
    // depends on the kind the caller names.
    QTest::newRow("record over its bound")
        << false << recordKind << qint64(0) << 1536 * 1024 << false << false;
    QTest::newRow("long list within its bound")
        << false << listKind << qint64(0) << 4 * 1024 * 1024 << false << true;
    QTest::newRow("list over a lowered bound")
        << false << listKind << qint64(100 * 1024) << 150 * 1024 << false << false;
    // At 10 KiB/s the whole body would take 100 s: the request fails long
    // before, as soon as the bound is passed.
    QTest::newRow("list over its bound, arriving slowly")
        << false << listKind << qint64(20 * 1024) << 1000 * 1024 << true << false;
}

// A reply larger than its kind allows is an error, like a cut-off one:
// nothing of it is read, and the transfer is abandoned.
void TestSiteRequest::repliesAreBounded()
{
    QFETCH(bool, post);
    QFETCH(int, kind);
    QFETCH(qint64, limit);
    QFETCH(int, bodyBytes);
    QFETCH(bool, trickle);
    QFETCH(bool, ok);
    // A limit of 0 leaves the kind on its own bound; another value replaces it until cleanup().
    setSiteReplyLimit(SiteReply(kind), limit);
    StandInSite::Route route;
    route.body = QByteArray(bodyBytes, 'x');
    if (trickle) {
        route.fault = StandInSite::Fault::Trickle;
        // At 10240 bytes a second the row's limit of 20480 is passed after about two seconds.
        route.trickleBytesPerSecond = 10 * 1024;
        // Only the bound can end it early: read to its end, it would succeed.
        setSiteReplyTimeoutMs(600000);
    }
    // The "*" covers both methods, so the same route serves the GET and the POST rows.
    site.setRoute("*", "/big.asp", route);
    const QString url = site.baseUrl() + QStringLiteral("/big.asp");
    QByteArray body;
    bool success = false;
    if (post) {
        success = sitePost(url, &body, SiteReply(kind));
    } else {
        bool read = false;
        body = siteGetBytes(url, &read, SiteReply(kind));
        success = read;
    }
    QCOMPARE(success, ok);
    // On failure the body must be empty, not merely cut at the limit.
    QCOMPARE(body.size(), ok ? bodyBytes : 0);
}

void TestSiteRequest::programEndsWhileRequestWaits_data()
{
    QTest::addColumn<QString>("when");
    // The request is on its way to a server that never answers when main returns.
    QTest::newRow("request waiting for its reply") << QStringLiteral("waiting");
    // The job reaches the request only once the application object is going.
    QTest::newRow("request made while the program ends") << QStringLiteral("late");
}

// A program whose main returns while a pool job's request waits still ends,
// long before the request's own time-out (ten minutes here), and the request
// fails.
void TestSiteRequest::programEndsWhileRequestWaits()
{
    QFETCH(QString, when);
    QProcess program;
    // Messages on the child's error channel go straight to the test log, which keeps standard
    // output down to the one line compared below.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable; main() recognises the argument and runs endDuringRequest().
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end-during-request"), when});
    QVERIFY(program.waitForStarted());
    // Bounded only so that a program that never ends fails here, not in ctest.
    QVERIFY2(program.waitForFinished(240000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The line is printed by the pool job, so it proves that siteGet() returned with a failure and
    // that the job was not simply cut off.
    QCOMPARE(program.readAllStandardOutput(), QByteArray("request failed\n"));
}

namespace
{

// The program of programEndsWhileRequestWaits: a silent server of its own (a
// listening socket that never accepts), a pool job that asks it, and a main
// that returns while the job waits.
int endDuringRequest(int argc, char** argv, const QByteArray& when)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in the zeroed address is 0, which lets the system choose a free one; getsockname()
    // then writes the chosen port back for the URL. Exit code 2 stands for a failed set-up.
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(server, 4) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 2;
    const QString url = QStringLiteral("http://127.0.0.1:%1/xml/silent.xml").arg(ntohs(address.sin_port));
    QCoreApplication app(argc, argv);
    setSiteReplyTimeoutMs(600000);
    QSemaphore appGoing;
    // Runs on a thread of the global pool, with its own copies of the address and the mode. The
    // destructor of QCoreApplication waits for that pool, so the program can end only once
    // siteGet() returns.
    QThreadPool::globalInstance()->start([url, when, &appGoing] {
        if (when == "late")
            appGoing.acquire();
        const bool ok = siteGet(url, nullptr);
        std::printf(ok ? "request succeeded\n" : "request failed\n");
        // Standard output is a pipe here and thus fully buffered; flushing sends the line at once.
        std::fflush(stdout);
    });
    if (when == "late") {
        // Released by the application object's first steps of going.
        static QSemaphore* going = nullptr;
        going = &appGoing;
        qAddPostRoutine([] { going->release(); });
        return 0;
    }
    // The connection is made (the server's queue holds it) and the request sent.
    pollfd pending = {server, POLLIN, 0};
    // A listening socket becomes readable when a connection is queued, so no accept() is needed.
    // Exit code 3 means that none came within 60 seconds.
    if (::poll(&pending, 1, 60000) != 1)
        return 3;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before the application object below is created, because endDuringRequest() makes its
    // own and a process may have only one at a time. The count check guards argv[2].
    if (argc >= 3 && std::strcmp(argv[1], "--end-during-request") == 0)
        return endDuringRequest(argc, argv, QByteArray(argv[2]));
    // Declared before the test object, so it exists before the server inside that object is built
    // and outlives it.
    QCoreApplication app(argc, argv);
    TestSiteRequest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_siterequest.moc"
