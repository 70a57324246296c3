#include "globals.h"
#include "plumoresources.h"
#include "pushbutton.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "urlcatcher.h"
#include "widget.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

class TestWebNotice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void risesIntoTheCorner();
    void loadsTheNoticePage();
    void linkOpensOutsideOnce_data();
    void linkOpensOutsideOnce();
    void onlyWebPagesGoToTheBrowser_data();
    void onlyWebPagesGoToTheBrowser();

private:
    bool loadNotice(Widget& notice);
    StandInSite m_site;
    UrlCatcher m_catcher;
};

void TestWebNotice::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_site.isListening());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    // Both links of the page share one host and port, so a piece of the path marks the operator's
    // pages.
    setSiteConfigValue(SiteConfigKey::OperatorHost, "/operator-portal/");
    const QByteArray page = "<html><body style='margin:0'>"
                            "<p id='text'>Notice of the week</p>"
                            "<a id='outside' href='" +
                            m_site.url("/news/today.htm").toString().toUtf8() +
                            "' style='display:block;width:200px;height:40px'>today</a>"
                            "<a id='operator' href='" +
                            m_site.url("/operator-portal/ad.htm").toString().toUtf8() +
                            "' style='display:block;width:200px;height:40px'>ad</a>"
                            "</body></html>";
    m_site.setReply("/miniweb/pop.htm", page, 200, "text/html; charset=utf-8");
    m_site.setReply("/news/today.htm", "<html><body>today</body></html>", 200, "text/html");
}

void TestWebNotice::cleanupTestCase() {}

// Looks every 20 ms, for up to 10 s, for the element with the id text; qWait runs the event loop,
// without which the page could not load. The last look decides the result, so an element that
// turns up during the final wait still counts.
bool TestWebNotice::loadNotice(Widget& notice)
{
    QWebFrame* frame = notice.webView()->page()->mainFrame();
    QElapsedTimer clock;
    clock.start();
    while (frame->findFirstElement("#text").isNull() && clock.elapsed() < 10000)
        QTest::qWait(20);
    return !frame->findFirstElement("#text").isNull();
}

void TestWebNotice::risesIntoTheCorner()
{
    Widget notice;
    QCOMPARE(notice.size(), QSize(300, 200));
    QVERIFY(notice.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(notice.closeButton()->pos(), QPoint(270, 5));
    notice.showPopup();
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the size of the available area counts, not its origin. On a 1024 x 768 desktop the
    // target is (724, 568); from row 767 that is 199 steps, about one second at 5 ms each, well
    // within the 8 s allowed.
    const QPoint target(a.width() - 300, a.height() - 200);
    QCOMPARE(notice.targetPosition(), target);
    QCOMPARE(notice.pos(), QPoint(target.x(), 767));
    QVERIFY(notice.isVisible());
    // One pixel every 5 ms from the bottom of the desktop up to the resting place.
    QTRY_COMPARE_WITH_TIMEOUT(notice.pos(), target, 8000);
    // Time for ten more steps: a rise that did not stop at the target would show here.
    QTest::qWait(50);
    QCOMPARE(notice.pos(), target);
    // The close button closes it.
    emit notice.closeButton()->clicked(false);
    QVERIFY(!notice.isVisible());
}

void TestWebNotice::loadsTheNoticePage()
{
    // The counts start over before the notice exists, so the single request expected below covers
    // all of its loading.
    m_site.clearRequests();
    Widget notice;
    QCOMPARE(Widget::noticePageUrl(), m_site.url("/miniweb/pop.htm"));
    QVERIFY(loadNotice(notice));
    QCOMPARE(m_site.requestCount("/miniweb/pop.htm"), 1);
    QWebFrame* frame = notice.webView()->page()->mainFrame();
    QCOMPARE(frame->findFirstElement("#text").toPlainText(), QString("Notice of the week"));
    QCOMPARE(frame->scrollBarPolicy(Qt::Vertical), Qt::ScrollBarAlwaysOff);
    QCOMPARE(notice.webView()->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
    // PLUMO_SHOT_DIR keeps a picture of the notice for a person to look at.
    const QString keep = qEnvironmentVariable("PLUMO_SHOT_DIR");
    if (!keep.isEmpty())
        notice.grab().save(QDir(keep).filePath(QStringLiteral("webnotice.png")));
}

void TestWebNotice::linkOpensOutsideOnce_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("opened");
    QTest::newRow("a link opens in the browser once") << "#outside" << 1;
    QTest::newRow("the operator's page opens nothing") << "#operator" << 0;
}

void TestWebNotice::linkOpensOutsideOnce()
{
    QFETCH(QString, link);
    QFETCH(int, opened);
    m_catcher.opened.clear();
    Widget notice;
    notice.show();
    QVERIFY(loadNotice(notice));
    // Leaves out the notice's own page load: only requests that follow the click may count below.
    m_site.clearRequests();
    QWebElement anchor = notice.webView()->page()->mainFrame()->findFirstElement(link);
    QVERIFY(!anchor.isNull());
    const QString href = anchor.attribute("href");
    QTest::mouseClick(notice.webView(), Qt::LeftButton, Qt::NoModifier, anchor.geometry().center());
    // The notice closes for both links, also for the one that opens nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), 5000);
    // A second opening or a late request by the view could come after the notice hides; this gives
    // it time to be counted.
    QTest::qWait(100);
    QCOMPARE(m_catcher.opened.size(), opened);
    if (opened)
        QCOMPARE(m_catcher.opened.first(), QUrl(href));
    // The view itself never follows the link.
    QCOMPARE(m_site.requestCount("/news/today.htm"), 0);
    QCOMPARE(m_site.requestCount("/operator-portal/ad.htm"), 0);
}

void TestWebNotice::onlyWebPagesGoToTheBrowser_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("opened");
    QTest::newRow("http") << QUrl("http://127.0.0.1:9/page.htm") << 1;
    QTest::newRow("https") << QUrl("https://127.0.0.1:9/page.htm") << 1;
    QTest::newRow("a local file") << QUrl("file:///tmp/run.desktop") << 0;
    QTest::newRow("another scheme") << QUrl("ftp://127.0.0.1/x") << 0;
}

void TestWebNotice::onlyWebPagesGoToTheBrowser()
{
    QFETCH(QUrl, url);
    QFETCH(int, opened);
    UrlCatcher catcher;
    // The refused schemes get the catcher too: if the notice did pass on a file link, it would be
    // recorded as an opening and fail the count, and nothing on the machine would be started.
    for (const char* scheme : {"https", "file", "ftp"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "openUrl");
    QDesktopServices::setUrlHandler("http", &catcher, "openUrl");
    Widget notice;
    notice.show();
    notice.openLinkSlot(url);
    QVERIFY(!notice.isVisible());
    QCOMPARE(catcher.opened.size(), opened);
    for (const char* scheme : {"https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(scheme);
}

QTEST_MAIN(TestWebNotice)
#include "test_webnotice.moc"
