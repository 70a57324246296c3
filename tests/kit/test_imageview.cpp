/*
 * Exercises a picture label that loads from web addresses, resources and local files, with m_site
 * answering the fetches and m_cache serving as the program's imageCacheDir. The routes are
 * registered once, while init() empties the cache folder and restores the reply timeout ahead of
 * the tests, so that no file or setting carries over. Remote tests call setImage and then poll,
 * because the reply comes in through the event loop; local pictures are expected as soon as the
 * call returns. Solid colours tell which picture a view is holding.
 */
#include "globals.h"
#include "hostilepictures.h"
#include "imageview.h"
#include "picturereader.h"
#include "plumoresources.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Encodes a solid-colour PNG in memory. The default 60 x 60 deliberately differs from the 50 x 50
// views, so the size of a cached file shows whether the fetched or a scaled picture was stored.
QByteArray pngBytes(QColor color, QSize size = QSize(60, 60))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Samples the pixmap itself, not the widget, so a 60 x 60 picture is read at (30, 30) whatever the
// view's size. An empty view gives 0, which equals none of the opaque colours expected here, so a
// polling comparison keeps waiting until a picture arrives.
QRgb shownCentre(const ImageView& view)
{
    const QPixmap shown = view.pixmap(Qt::ReturnByValue);
    if (shown.isNull())
        return 0;
    const QImage img = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    return img.pixel(img.width() / 2, img.height() / 2);
}

bool showsPlaceholder(const ImageView& view)
{
    const QPixmap shown = view.pixmap(Qt::ReturnByValue);
    // The null check has to come first: two null images compare equal, so an empty view would pass
    // if the resource failed to load. The comparison covers size and pixels, so the view must hold
    // the picture unscaled.
    return !shown.isNull() && shown.toImage() == QPixmap(":/sysButton/user").toImage();
}
} // namespace

class TestImageView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void isRemote_data();
    void isRemote();
    void cacheFileName_data();
    void cacheFileName();
    void remotePictureIsShownAndCached();
    void fetchErrorShowsThePlaceholder_data();
    void fetchErrorShowsThePlaceholder();
    void unsafeNameIsShownButNotCached();
    void newerRequestWins();
    void localPictures();
    void circularViewCutsADisc();
    void anyPressEmitsClick();
    void oversizedPictureIsUnreadable_data();
    void oversizedPictureIsUnreadable();

private:
    StandInSite m_site;
    QTemporaryDir m_cache;
};

void TestImageView::initTestCase()
{
    // Has to run before a test looks up a ":/" path, since the placeholder comes from the
    // resources.
    initPlumoResources();
    QVERIFY(m_site.isListening());
    QVERIFY(m_cache.isValid());
    m_site.setReply("/Pic48/42.jpg", pngBytes(Qt::red), 200, "image/png");
    m_site.setReply("/pics/blue.png", pngBytes(Qt::blue), 200, "image/png");
    // The address ends in a slash and so has no file name to cache under, although its body is a
    // good picture.
    m_site.setReply("/pics/dir/", pngBytes(Qt::green), 200, "image/png");
    // Status and content type claim a picture, so the failure can come only from decoding the
    // body, not from the fetch.
    m_site.setReply("/pics/broken.png", "not a picture", 200, "image/png");
    StandInSite::Route slow;
    slow.body = pngBytes(Qt::yellow);
    slow.contentType = "image/png";
    // The delay is long enough for a later request on the same view to be answered first.
    slow.delayMs = 600;
    m_site.setRoute("GET", "/pics/slow.png", slow);
    StandInSite::Route silent;
    // With no answer at all, only the reply timeout can end this request.
    silent.fault = StandInSite::Fault::NeverAnswer;
    m_site.setRoute("GET", "/pics/silent.png", silent);
}

void TestImageView::init()
{
    // fetchErrorShowsThePlaceholder lowers the timeout to 300 ms; if that stayed in force, the
    // slow route, which answers after 600 ms, would time out in later tests.
    setSiteReplyTimeoutMs(kSiteReplyTimeoutMs);
    imageCacheDir = m_cache.path();
    QDir dir(m_cache.path());
    // entryList gives bare names, which dir.remove resolves against the cache folder. A file left
    // by an earlier row would make the checks for "not cached" fail.
    for (const QString& f : dir.entryList(QDir::Files))
        dir.remove(f);
}

void TestImageView::isRemote_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("remote");
    QTest::newRow("web address") << "http://img.example/Pic48/1.jpg" << true;
    QTest::newRow("secure web address") << "https://img.example/Pic48/1.jpg" << true;
    QTest::newRow("web-host prefix without scheme") << "www.img.example/1.jpg" << true;
    QTest::newRow("resource") << ":/sysButton/user" << false;
    QTest::newRow("local file") << "/home/member/pictures/me.png" << false;
    // An upper-case scheme does not match and is treated as a local path.
    QTest::newRow("scheme is case-sensitive") << "HTTP://img.example/1.jpg" << false;
}

void TestImageView::isRemote()
{
    QFETCH(QString, path);
    QFETCH(bool, remote);
    QCOMPARE(ImageView::isRemote(path), remote);
}

// An empty name means that the address offers nothing usable to store under. Such a picture can
// still be shown, but is not cached.
void TestImageView::cacheFileName_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("file name of the path") << "http://img.example/Pic48/42.jpg"
                                           << "42.jpg";
    QTest::newRow("query is not part of the name") << "http://img.example/p/a.png?size=2"
                                                   << "a.png";
    QTest::newRow("no file name") << "http://img.example/Pic48/"
                                  << "";
    QTest::newRow("host only") << "http://img.example"
                               << "";
    QTest::newRow("dot") << "http://img.example/a/."
                         << "";
    QTest::newRow("dot dot") << "http://img.example/a/.."
                             << "";
    // Escapes are decoded before the last part is taken: "a%2F..%2Fb.png" becomes "a/../b.png",
    // which leaves "b.png". Splitting first would keep the slashes inside the name.
    QTest::newRow("encoded slashes leave only the last part") << "http://img.example/a%2F..%2Fb.png"
                                                              << "b.png";
    // Decodes to "a/..", whose last part is the parent folder and therefore gives no name.
    QTest::newRow("encoded dot dot at the end") << "http://img.example/a%2F.."
                                                << "";
    // Decodes to "x\..\evil.png". It holds no forward slash to split at, yet a backslash separates
    // folders on Windows, so the whole name is refused.
    QTest::newRow("backslash") << "http://img.example/x%5C..%5Cevil.png"
                               << "";
}

void TestImageView::cacheFileName()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(ImageView::cacheFileName(address), name);
}

void TestImageView::remotePictureIsShownAndCached()
{
    ImageView view;
    view.setImage(m_site.url("/Pic48/42.jpg").toString(), 50, 50);
    // The size is set by the call itself, before a reply can have come in.
    QCOMPARE(view.size(), QSize(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(shownCentre(view), qRgba(255, 0, 0, 255), 5000);
    QVERIFY(view.hasScaledContents());
    // The count runs over the whole test program, so another test fetching this address would
    // break the comparison.
    QCOMPARE(m_site.requestCount("/Pic48/42.jpg"), 1);
    const QString cached = m_cache.path() + "/42.jpg";
    // The file is polled separately, as seeing the picture does not prove that the file is already
    // written.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cached), 2000);
    const QImage saved(cached);
    QCOMPARE(saved.size(), QSize(60, 60));
    // The thresholds allow for small colour shifts, such as lossy JPEG storage under a .jpg name
    // would bring.
    QVERIFY(qRed(saved.pixel(30, 30)) > 240 && qGreen(saved.pixel(30, 30)) < 20);
}

void TestImageView::fetchErrorShowsThePlaceholder_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("404") << m_site.url("/pics/missing.png").toString();
    // isRemote accepts this prefix, so the view tries to fetch it and fails, rather than looking
    // for a local file.
    QTest::newRow("web-host prefix without scheme") << QString("www.127.0.0.1/pics/blue.png");
    QTest::newRow("server never answers") << m_site.url("/pics/silent.png").toString();
}

void TestImageView::fetchErrorShowsThePlaceholder()
{
    QFETCH(QString, address);
    // Lets the silent row end well within the 5000 ms poll.
    setSiteReplyTimeoutMs(300);
    ImageView view;
    view.setImage(address, 40, 40);
    QTRY_VERIFY_WITH_TIMEOUT(showsPlaceholder(view), 5000);
    QVERIFY(QDir(m_cache.path()).entryList(QDir::Files).isEmpty());
}

void TestImageView::unsafeNameIsShownButNotCached()
{
    ImageView view;
    view.setImage(m_site.url("/pics/dir/").toString(), 50, 50);
    QTRY_COMPARE_WITH_TIMEOUT(shownCentre(view), qRgba(0, 255, 0, 255), 5000);
    // Hidden files are listed too, because a name starting with a dot would escape the plain Files
    // filter.
    QVERIFY(QDir(m_cache.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A body that is no picture shows an empty picture and writes nothing.
    ImageView broken;
    // Gives the view a picture to lose. On a fresh view the wait for an empty pixmap would succeed
    // at once, before the reply.
    broken.setImage(":/sysButton/user", 50, 50);
    broken.setImage(m_site.url("/pics/broken.png").toString(), 50, 50);
    QVERIFY(showsPlaceholder(broken)); // the previous picture stays until the reply
    QTRY_VERIFY_WITH_TIMEOUT(broken.pixmap(Qt::ReturnByValue).isNull(), 5000);
    QVERIFY(!QFile::exists(m_cache.path() + "/broken.png"));
}

void TestImageView::newerRequestWins()
{
    ImageView view;
    view.setImage(m_site.url("/pics/slow.png").toString(), 50, 50);
    view.setImage(m_site.url("/pics/blue.png").toString(), 50, 50);
    QTRY_COMPARE_WITH_TIMEOUT(shownCentre(view), qRgba(0, 0, 255, 255), 5000);
    // The slow reply still arrives (and is cached) but does not replace the newer picture.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_cache.path() + "/slow.png"), 5000);
    // Leaves time for a late change of the view that might follow the writing of the file.
    QTest::qWait(50);
    QCOMPARE(shownCentre(view), qRgba(0, 0, 255, 255));

    // A local picture set while a fetch is under way stays.
    ImageView avatar;
    avatar.setImage(m_site.url("/pics/slow.png").toString(), 40, 40);
    avatar.setImage(":/sysButton/user", 40, 40);
    // Outlasts the 600 ms delay of the slow route, so its reply has had time to arrive before the
    // check.
    QTest::qWait(900);
    QVERIFY(showsPlaceholder(avatar));
}

void TestImageView::localPictures()
{
    ImageView view;
    view.setImage(":/sysButton/user", 100, 100);
    QCOMPARE(view.size(), QSize(100, 100));
    QVERIFY(showsPlaceholder(view));
    QVERIFY(view.hasScaledContents());

    // A missing local file leaves the view empty, unlike a failed fetch, which shows the
    // placeholder. The new size applies all the same.
    view.setImage(m_cache.path() + "/does-not-exist.png", 30, 20);
    QCOMPARE(view.size(), QSize(30, 20));
    QVERIFY(view.pixmap(Qt::ReturnByValue).isNull());
}

void TestImageView::circularViewCutsADisc()
{
    const QString file = m_cache.path() + "/square.png";
    // Larger than the 40 x 40 view, to show that the disc is cut at the picture's own resolution.
    // Centre and radius are both about 60: (60, 2) lies 58 from the centre and stays, while (2, 2)
    // lies about 82 away and becomes transparent.
    QImage img(120, 120, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(file));
    ImageView view(true);
    QVERIFY(view.isCircular());
    view.setImage(file, 40, 40);
    const QImage shown = view.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(120, 120));
    QCOMPARE(qAlpha(shown.pixel(60, 60)), 255);
    QCOMPARE(qAlpha(shown.pixel(60, 2)), 255); // the disc touches the edges
    QCOMPARE(qAlpha(shown.pixel(2, 2)), 0);    // the corners are cut
    QCOMPARE(qAlpha(shown.pixel(117, 117)), 0);
}

void TestImageView::anyPressEmitsClick()
{
    ImageView view;
    QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicks(&view, &ImageView::signal_click);
    // No release is sent: the press alone must emit the signal, with either button.
    QTest::mousePress(&view, Qt::LeftButton);
    QTest::mousePress(&view, Qt::RightButton);
    QCOMPARE(clicks.count(), 2);
}

void TestImageView::oversizedPictureIsUnreadable_data()
{
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("fetched: a 1 KB PNG declaring 20000 x 20000")
        << true << hostile::pngDeclaring(20000, 20000);
    QTest::newRow("fetched: a BMP declaring 12000 x 12000") << true << hostile::bmpDeclaring(12000, 12000);
    QTest::newRow("local: a 1 KB PNG declaring 20000 x 20000")
        << false << hostile::pngDeclaring(20000, 20000);
}

// A picture that declares a size beyond the bounds is not decoded: it shows
// as a picture that does not decode (empty) and is not cached.
void TestImageView::oversizedPictureIsUnreadable()
{
    QFETCH(bool, remote);
    QFETCH(QByteArray, bytes);
    ImageView view;
    view.setImage(":/sysButton/user", 50, 50);
    // The counter is not tied to one view, so only its growth from here on is measured. The
    // placeholder is set beforehand to keep its pixels out of the difference.
    const qint64 decodedBefore = picturePixelsDecoded();
    if (remote) {
        m_site.setReply("/pics/huge.png", bytes, 200, "image/png");
        view.setImage(m_site.url("/pics/huge.png").toString(), 50, 50);
        QTRY_VERIFY_WITH_TIMEOUT(view.pixmap(Qt::ReturnByValue).isNull(), 5000);
        // A file could be written shortly after the view changes, so its absence is checked a
        // little later.
        QTest::qWait(50);
        QVERIFY(!QFile::exists(m_cache.path() + "/huge.png"));
    } else {
        const QString file = m_cache.path() + "/local-huge.png";
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the bytes to disk before the view opens the same file.
        out.close();
        view.setImage(file, 50, 50);
        QVERIFY(view.pixmap(Qt::ReturnByValue).isNull());
    }
    // An empty view alone does not prove that decoding was skipped. The smallest declared picture
    // has 12000 x 12000 = 144 million pixels, far above this bound of one million.
    QVERIFY2(picturePixelsDecoded() - decodedBefore < 1000 * 1000, "the picture was decoded");
}

QTEST_MAIN(TestImageView)
#include "test_imageview.moc"
