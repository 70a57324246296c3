#include "downloadimages.h"
#include "globals.h"
#include "hostilepictures.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QtTest>

class TestDownloadImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pictureArrivesInPieces();
    void failureRemovesTheFile_data();
    void failureRemovesTheFile();
    void unwritableFileStartsNothing();
    void oversizedPictureIsAFailure_data();
    void oversizedPictureIsAFailure();

private:
    StandInSite site;
};

void TestDownloadImages::initTestCase()
{
    QVERIFY(site.isListening());
    // The test object is the parent, so it deletes the manager at its own end.
    networkManager = new QNetworkAccessManager(this);
}

// Runs after every data row too. The timeout and the limit are set through free functions, not on
// an object of the test, so a value left by one row would reach the next.
void TestDownloadImages::cleanup()
{
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);
    setSiteReplyLimit(SiteReply::Picture, 0);
    site.clearRoutes();
    site.clearRequests();
}

void TestDownloadImages::pictureArrivesInPieces()
{
    QByteArray picture;
    // The pattern repeats after 251 bytes, which does not line up with blocks of 256: byte 256 is
    // 5, not 0. A block lost, doubled or swapped therefore changes the content.
    for (int i = 0; i < 3000; ++i)
        picture.append(char(i % 251));
    StandInSite::Route route;
    route.contentType = "image/jpeg";
    route.body = picture;
    route.fault = StandInSite::Fault::Trickle;
    // 3000 bytes at 6000 a second take about half a second, well inside the wait of ten seconds
    // below.
    route.trickleBytesPerSecond = 6000;
    site.setRoute("GET", "/Pic120/7.jpg", route);

    const QString path = QDir::current().filePath(QStringLiteral("7.jpg"));
    DownloadImages images;
    QSignalSpy done(&images, &DownloadImages::finishedNotic);
    QSignalSpy failed(&images, &DownloadImages::finishedErrorNotic);
    images.get(site.url(QStringLiteral("/Pic120/7.jpg")), path);
    // No event loop has run since get, so the file must be created within the call itself.
    QVERIFY(QFileInfo::exists(path)); // a paint during the fetch finds the file
    QVERIFY(done.wait(10000));
    QCOMPARE(failed.size(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), picture);
}

void TestDownloadImages::failureRemovesTheFile_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("status 404 with a page") << "404";
    QTest::newRow("connection closed mid body") << "cut";
    QTest::newRow("server never answers") << "silent";
}

void TestDownloadImages::failureRemovesTheFile()
{
    QFETCH(QString, mode);
    StandInSite::Route route;
    route.body = QByteArray(2000, 'p');
    if (mode == QLatin1String("404"))
        route.status = 404;
    else if (mode == QLatin1String("cut"))
        route.fault = StandInSite::Fault::CloseMidBody;
    else
        route.fault = StandInSite::Fault::NeverAnswer;
    site.setRoute("GET", "/Pic48/home.jpg", route);
    // Ends the silent row after 400 ms, long before the ten seconds allowed below.
    setSiteReplyTimeoutMs(400);

    const QString path = QDir::current().filePath(QStringLiteral("home.jpg"));
    DownloadImages images;
    QSignalSpy done(&images, &DownloadImages::finishedNotic);
    QSignalSpy failed(&images, &DownloadImages::finishedErrorNotic);
    images.get(site.url(QStringLiteral("/Pic48/home.jpg")), path);
    // Waits for either signal, so that a wrong one ends the wait and shows up in the counts.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + done.size() > 0, 10000);
    // Leaves time for a second signal: a failure must be told exactly once.
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(done.size(), 0);
    QVERIFY(!QFileInfo::exists(path)); // fetched again at the next paint
}

void TestDownloadImages::unwritableFileStartsNothing()
{
    DownloadImages images;
    QSignalSpy done(&images, &DownloadImages::finishedNotic);
    QSignalSpy failed(&images, &DownloadImages::finishedErrorNotic);
    // The route would answer, so a count of 0 requests comes from the file that can't be opened
    // and not from the site.
    site.setReply("/Pic120/1.jpg", "x", 200, "image/jpeg");
    images.get(site.url(QStringLiteral("/Pic120/1.jpg")),
               QDir::current().filePath(QStringLiteral("no/such/1.jpg")));
    // There is no signal to wait for, so a fixed time passes in which a stray request or signal
    // would show.
    QTest::qWait(200);
    QCOMPARE(done.size() + failed.size(), 0);
    QCOMPARE(site.requestCount(), 0);
}

void TestDownloadImages::oversizedPictureIsAFailure_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("replyLimit"); // 0: the picture bound
    // Few bytes but 400 million pixels, about 1.6 GB at four bytes each: the declared size has to
    // be judged, not the length of the reply.
    QTest::newRow("a 1 KB PNG declaring 20000 x 20000") << hostile::pngDeclaring(20000, 20000) << qint64(0);
    QTest::newRow("a BMP declaring 12000 x 12000") << hostile::bmpDeclaring(12000, 12000) << qint64(0);
    // 65536 bytes against a bound lowered to 16384, so the length alone decides.
    QTest::newRow("more bytes than a picture may have") << QByteArray(64 * 1024, 'p') << qint64(16 * 1024);
}

// A picture that would be too large to decode, or a reply larger than a
// picture may be, is a failed fetch: nothing is kept.
void TestDownloadImages::oversizedPictureIsAFailure()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, replyLimit);
    setSiteReplyLimit(SiteReply::Picture, replyLimit);
    site.setReply("/Pic120/9.jpg", body, 200, "image/png");
    const QString path = QDir::current().filePath(QStringLiteral("9.jpg"));
    DownloadImages images;
    QSignalSpy done(&images, &DownloadImages::finishedNotic);
    QSignalSpy failed(&images, &DownloadImages::finishedErrorNotic);
    images.get(site.url(QStringLiteral("/Pic120/9.jpg")), path);
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() + done.size() > 0, 10000);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(done.size(), 0);
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestDownloadImages)
#include "test_downloadimages.moc"
