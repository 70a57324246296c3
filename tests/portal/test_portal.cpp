// The web portal on the sample site served by the stand-in: link routing, the
// bridge's requests and their handlers, the member data given only to the
// site's own pages, sign-ins and member updates stored, the song-list collect,
// the page openers, and a picture of the portal showing the home page.
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "duridapi.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainrightmiddlewidget.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "portalsites.h"
#include "samplesite.h"
#include "signindialog.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "urlcatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtTest>

#include <functional>
#include <memory>

class TestPortal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void routesLinksByWholeHost_data();
    void routesLinksByWholeHost();
    void siteHostsFollowTheConfiguration_data();
    void siteHostsFollowTheConfiguration();
    void bridgeFollowsTheConfiguration();
    void linksFollowedInTheView_data();
    void linksFollowedInTheView();
    void pagesHandSongsAndStationsOn_data();
    void pagesHandSongsAndStationsOn();
    void everyForwardingRequestKeepsItsText_data();
    void everyForwardingRequestKeepsItsText();
    void memberDataOnlyForSitePages_data();
    void memberDataOnlyForSitePages();
    void unservedLoadersAnswerEmpty();
    void signInStoresMemberAndEncipheredPassword();
    void signInCountsDaysOncePerDay();
    void signInElementWithoutNameIsSkipped();
    void signInFromAnotherHostChangesNothing();
    void memberUpdateStoresThePassword();
    void memberUpdateKeepsWhatItDoesNotCarry();
    void collectsSongListIntoCloudFolder();
    void collectRefusesFolderIdsThatAreNotNumbers_data();
    void collectRefusesFolderIdsThatAreNotNumbers();
    void collectWithoutReplyShowsFailure();
    void everyCollectIsAnswered();
    void pageOpenersLoadTheirPages_data();
    void pageOpenersLoadTheirPages();
    void browserOpenersOpenTheirPages_data();
    void browserOpenersOpenTheirPages();
    void authorPageEscapesItsValues();
    void stationPagesNeedNumericIds();
    void downloadWithoutMemberOpensSignInOnly_data();
    void downloadWithoutMemberOpensSignInOnly();
    void loadUserWithoutNameOpensSignIn();
    void singleDownloadOffersTheLastSong();
    void batchDownloadsLeaveEarlierDialogsOpen();
    void singleDownloadWithBrokenJsonShowsFailure();
    void signInReloadsTheMemberIndex();
    void contextMenuHoldsTheThreeEditingActions();
    void viewFillsThePortal();
    void showsTheSampleHomePage();

private:
    void configureSite();
    bool waitForLoad(MainRightMiddleWidget& portal);
    bool load(MainRightMiddleWidget& portal, const QUrl& url);
    bool setPage(MainRightMiddleWidget& portal, const QString& body, const QUrl& base);
    QVariant run(MainRightMiddleWidget& portal, const QString& script);
    QString storedPassword();
    QList<QPair<QString, QString>> storedAccounts();

    StandInSite m_site;
    UrlCatcher m_catcher;
    // Directory the run started in; init moves into a case directory below it and cleanup returns.
    QString m_root;
    // Counts calls of init, data rows included, so that no two of them share a directory or
    // database.
    int m_case = 0;
    std::unique_ptr<MainRightMiddleWidget> m_portal;
};

void TestPortal::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_site.isListening());
    SampleSite::serve(m_site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    configureSite();
    setSiteReplyTimeoutMs(3000);
    m_root = QDir::currentPath();
    qunsetenv("PUBLIC");
    // The portal's handlers work on these globals, so they exist before init creates the first
    // portal.
    popupNotifier = new PopupWidget;
    currentUser = new Entity_User;
    currentSetting = new Entity_Setting;
}

// Called at the start and again by tests that moved hosts or operator texts, so it sets the values
// outright and does not depend on what was there.
void TestPortal::configureSite()
{
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    // Two entries in one comma-separated value, a name and an address, so that link routing is
    // checked with both.
    setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts),
                       QStringLiteral("wifi.operator.invalid,10.9.8.7"));
    setSiteConfigValue(QLatin1String(SiteConfigKey::HelpHost), QStringLiteral("help.plumo.invalid"));
    setSiteConfigValue(QLatin1String(SiteConfigKey::MobileHost), QStringLiteral("m.plumo.invalid:8080"));
    // Passwords are enciphered with this key when stored, and storedPassword reads them back with
    // it.
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
}

void TestPortal::cleanupTestCase()
{
    delete popupNotifier;
    popupNotifier = nullptr;
}

void TestPortal::init()
{
    // QtTest calls init for each data row, so a test with three rows uses three directories, such
    // as case-7 to case-9.
    const QString dir = QStringLiteral("%1/case-%2").arg(m_root).arg(++m_case);
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    qputenv("PUBLIC", QFile::encodeName(dir)); // a database of its own
    // Open, create the schema, then read the settings: each step needs the one before it.
    database = new LocalDatabase;
    QVERIFY(openDatabase(database));
    createSchema(database);
    readSettings(database);
    *currentUser = Entity_User();
    // A fixed day makes the sign-in day count repeatable; the test of it moves on from 15 March.
    setStoreToday(QDate(2026, 3, 15));
    m_catcher.opened.clear();
    m_site.clearRequests();
    popupNotifier->hide();
    // Created last, since its page and handlers use the site configuration, the database and the
    // globals prepared above. The constructor starts loading the home page, and waiting for it
    // gives the tests a known page to begin with.
    m_portal.reset(new MainRightMiddleWidget);
    m_portal->resize(760, 560);
    QVERIFY(waitForLoad(*m_portal));
}

void TestPortal::cleanup()
{
    // The portal goes first, because its handlers write to the database that is closed and deleted
    // next.
    m_portal.reset();
    setStoreToday(QDate());
    database->connection.close();
    delete database;
    database = nullptr;
    QDir::setCurrent(m_root);
}

// Fits a load that is already under way and reports its end through the event loop. False means no
// end within 10 seconds or a load that failed, as loadFinished carries the outcome as its
// argument.
bool TestPortal::waitForLoad(MainRightMiddleWidget& portal)
{
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    return finished.wait(10000) && finished.first().first().toBool();
}

bool TestPortal::load(MainRightMiddleWidget& portal, const QUrl& url)
{
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    portal.webView()->load(url);
    return finished.wait(10000) && finished.first().first().toBool();
}

bool TestPortal::setPage(MainRightMiddleWidget& portal, const QString& body, const QUrl& base)
{
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    portal.webView()->setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"), base);
    // setHtml can finish before it returns; wait alone would then look for a second signal and
    // time out. The base becomes the page's address, which decides how the portal treats it.
    return (!finished.isEmpty() || finished.wait(10000)) && finished.first().first().toBool();
}

QVariant TestPortal::run(MainRightMiddleWidget& portal, const QString& script)
{
    return portal.webView()->page()->mainFrame()->evaluateJavaScript(script);
}

QString TestPortal::storedPassword()
{
    // Reads the database and not currentSetting, so a password that was set in memory but not
    // stored is noticed.
    return SiteCipher::withSystemKey().decryptText(readSettingValue(database, QStringLiteral("password")));
}

QList<QPair<QString, QString>> TestPortal::storedAccounts()
{
    QList<QPair<QString, QString>> accounts;
    // Both the list and its entries belong to the caller: the smart pointer frees the list, the
    // loop its entries.
    std::unique_ptr<QList<Entity_Account*>> list(readUserList(database));
    for (Entity_Account* account : *list) {
        accounts << qMakePair(account->user_name, account->password);
        delete account;
    }
    return accounts;
}

// The modal dialog a page's call left open, closed; null when none is open.
static QWidget* closeOpenDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal)
        modal->close();
    // The dialog is returned after close so that a caller can check its type; closing hides it but
    // does not delete it here, as the tests go on using it.
    return modal;
}

// Closes the dialog if a page's call still waits for it after a while, so
// that such a call ends (and the test fails); gone with the test.
struct CallThatWaitsEnds {
    // Being a member, the timer stops when the test's local object goes out of scope, so it cannot
    // close a dialog of a later test.
    QTimer timer;
    CallThatWaitsEnds()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { closeOpenDialog(); });
        // Fires even inside a dialog's own event loop, which is what releases a blocked call after
        // 3 seconds.
        timer.start(3000);
    }
};

// ---- links -------------------------------------------------------------------

void TestPortal::routesLinksByWholeHost_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("route");
    const QString site = QStringLiteral("http://127.0.0.1:%1").arg(m_site.port());
    const int inView = int(PortalLinkRoute::InView);
    const int dropped = int(PortalLinkRoute::Dropped);
    const int browser = int(PortalLinkRoute::Browser);
    QTest::newRow("site host") << site + "/txt/list1.htm" << inView;
    // The change affects the scheme, which QUrl lowers to http when it parses the link.
    QTest::newRow("site host, upper case")
        << QString(site).replace("http", "HTTP") + "/txt/list1.htm" << inView;
    // Another port or scheme of a site host is another server.
    QTest::newRow("site host, other port") << "http://127.0.0.1:9/txt/list1.htm" << browser;
    QTest::newRow("site host, default port") << "http://127.0.0.1/txt/list1.htm" << browser;
    QTest::newRow("site host over https") << "https://127.0.0.1/pay.asp" << browser;
    QTest::newRow("site host and port over https")
        << QString(site).replace("http", "https") + "/pay.asp" << browser;
    QTest::newRow("other host") << "http://music.example.org/index.htm" << browser;
    // This link and the next three carry the site's address in the query, the path, the user name
    // and the start of a longer name. A search for the text would match them; the host of the link
    // is another one.
    QTest::newRow("site host in the query") << "http://evil.example.org/?next=127.0.0.1" << browser;
    QTest::newRow("site host in the path") << "http://evil.example.org/127.0.0.1/page.htm" << browser;
    QTest::newRow("site host as a user name") << "http://127.0.0.1@evil.example.org/" << browser;
    QTest::newRow("site host as a longer host's start") << "http://127.0.0.1.evil.example.org/" << browser;
    // Links to an operator host go nowhere: neither the view nor the browser gets them.
    QTest::newRow("operator host") << "http://wifi.operator.invalid/portal?u=1" << dropped;
    QTest::newRow("operator host, upper case") << "http://WIFI.Operator.invalid/" << dropped;
    QTest::newRow("operator address") << "http://10.9.8.7/login" << dropped;
    QTest::newRow("operator text in another host's query")
        << "http://news.example.org/?from=10.9.8.7" << browser;
    QTest::newRow("help host") << "http://help.plumo.invalid/help2014/1.htm" << browser;
    QTest::newRow("mail") << "mailto:dj@example.org" << browser;
    // Of the links that are not web addresses, mail goes on to the system; the local file and the
    // custom scheme are refused.
    QTest::newRow("local file") << "file:///etc/passwd" << dropped;
    QTest::newRow("custom scheme") << "plumo-run:do-something" << dropped;
}

void TestPortal::routesLinksByWholeHost()
{
    QFETCH(QString, link);
    QFETCH(int, route);
    QCOMPARE(int(routePortalLink(QUrl(link))), route);
}

using ConfigChange = std::function<void()>;
// Lets a std::function be a QTest data column; QFETCH needs the type known to QMetaType.
Q_DECLARE_METATYPE(ConfigChange)

void TestPortal::siteHostsFollowTheConfiguration_data()
{
    QTest::addColumn<ConfigChange>("change");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("route"); // after the change; before it the browser
    const int inView = int(PortalLinkRoute::InView);
    QTest::newRow("one host set") << ConfigChange([] {
        setSiteHost(SiteHost::Comment, QStringLiteral("comments.example"), 8080);
    }) << "http://comments.example:8080/c.asp"
                                  << inView;
    QTest::newRow("every host moved")
        << ConfigChange([] { pointAllSiteHostsAt(QStringLiteral("moved.example"), 81); })
        << "http://moved.example:81/txt/index.htm" << inView;
    QTest::newRow("member-picture host set") << ConfigChange([] {
        setSiteConfigValue(QLatin1String(SiteConfigKey::MemberPictureHost),
                           QStringLiteral("pictures.example"));
    }) << "http://pictures.example/face.jpg" << inView;
    QTest::newRow("operator texts set") << ConfigChange([] {
        setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts),
                           QStringLiteral("new.operator.invalid"));
    }) << "http://new.operator.invalid/ad.htm"
                                        << int(PortalLinkRoute::Dropped);
    // The variable is set just for the one call that reads it, so the next test starts without it.
    QTest::newRow("configuration loaded again") << ConfigChange([] {
        qputenv("PLUMO_SITE_HOST", "reloaded.example:82");
        loadSiteConfig();
        qunsetenv("PLUMO_SITE_HOST");
    }) << "http://reloaded.example:82/index.asp" << inView;
}

void TestPortal::siteHostsFollowTheConfiguration()
{
    QFETCH(ConfigChange, change);
    QFETCH(QString, link);
    QFETCH(int, route);
    // A failed QVERIFY or QCOMPARE returns from the test at once; the destructor restores the
    // configuration on that way out too.
    struct Restore {
        TestPortal* test;
        ~Restore()
        {
            // configureSite does not set this host, so it is emptied here.
            setSiteConfigValue(QLatin1String(SiteConfigKey::MemberPictureHost), QString());
            test->configureSite();
        }
    } restore{this};
    const QUrl url(link);
    const QUrl sitePage = m_site.url(QStringLiteral("/txt/index.htm"));
    QCOMPARE(int(routePortalLink(url)), int(PortalLinkRoute::Browser));
    // Checks only compare: the hosts are read once per change of the configuration.
    const int reads = portalSiteHostReads();
    // The routing above has already read the hosts, so 2000 further checks must leave the counter
    // where it is.
    for (int i = 0; i < 1000; ++i)
        QVERIFY(isPortalSiteAddress(sitePage) && !isPortalSiteAddress(url));
    QCOMPARE(portalSiteHostReads(), reads);

    change();
    QCOMPARE(int(routePortalLink(url)), route);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(int(routePortalLink(url)), route);
    // One read for the whole change, even in the row that moves a number of hosts at once.
    QCOMPARE(portalSiteHostReads(), reads + 1);
}

void TestPortal::bridgeFollowsTheConfiguration()
{
    struct Restore {
        TestPortal* test;
        ~Restore() { test->configureSite(); }
    } restore{this};
    QSignalSpy handed(m_portal.get(), &MainRightMiddleWidget::transferAppenMusic);
    // The page loaded by init stays in place for the whole test; what changes is whether its
    // address still counts as a site address.
    const QString call = QStringLiteral("api.appendMusicToList('{\"a\":\"1\"}')");
    run(*m_portal, call);
    QCOMPARE(handed.count(), 1);
    // The page's host is no site host any more: its requests do nothing.
    pointAllSiteHostsAt(QStringLiteral("moved.example"), 81);
    run(*m_portal, call);
    QCOMPARE(handed.count(), 1);
    // And it is again.
    configureSite();
    // The bridge decides at the time of the call, so no new page load is needed after the hosts
    // are put back.
    run(*m_portal, call);
    QCOMPARE(handed.count(), 2);
}

void TestPortal::linksFollowedInTheView_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("loadsInView");
    QTest::addColumn<bool>("opensBrowser");
    QTest::newRow("site page") << QStringLiteral("SITE/txt/list2.htm") << true << false;
    QTest::newRow("other site") << QStringLiteral("http://music.example.org/a.htm") << false << true;
    QTest::newRow("site host in the query")
        << QStringLiteral("http://music.example.org/?h=127.0.0.1") << false << true;
    QTest::newRow("operator page") << QStringLiteral("http://wifi.operator.invalid/ad.htm") << false << false;
    QTest::newRow("help page") << QStringLiteral("http://help.plumo.invalid/help2014/") << false << true;
}

void TestPortal::linksFollowedInTheView()
{
    QFETCH(QString, target);
    QFETCH(bool, loadsInView);
    QFETCH(bool, opensBrowser);
    target.replace(QStringLiteral("SITE"), m_site.baseUrl());
    MainRightMiddleWidget& portal = *m_portal;
    const QUrl home = portal.webView()->url();
    // The home address as base makes this a page of the site. The block style gives the link a
    // definite area, so the click at its centre hits it.
    QVERIFY(
        setPage(portal,
                QStringLiteral("<a id='go' href='%1' style='display:block;width:300px;height:40px'>go</a>")
                    .arg(target),
                home));
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    const QWebElement link = portal.webView()->page()->mainFrame()->findFirstElement("#go");
    // A mouse event takes the same way as a user's click, through the view and its link
    // delegation.
    QTest::mouseClick(portal.webView(), Qt::LeftButton, Qt::NoModifier, link.geometry().center());
    if (loadsInView) {
        QVERIFY(finished.wait(10000));
        QCOMPARE(portal.webView()->url(), QUrl(target));
        // The new page finds the bridge again.
        QCOMPARE(run(portal, QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    } else {
        // Nothing signals that a link was not followed, so the test gives a load 200 ms to show
        // itself.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(portal.webView()->url(), home);
    }
    // Compared for each row: a link loaded in the view must not also open the browser, and a
    // dropped one does neither.
    QCOMPARE(m_catcher.opened, opensBrowser ? QList<QUrl>{QUrl(target)} : QList<QUrl>());
}

// ---- songs and stations ---------------------------------------------------------

void TestPortal::pagesHandSongsAndStationsOn_data()
{
    QTest::addColumn<QString>("button");
    // The signal's signature is stored as text, so one test function can spy on whichever signal a
    // row names.
    QTest::addColumn<QByteArray>("transfer");
    QTest::addColumn<QString>("expected");
    // The expected text keeps its percent escapes: the portal hands the JSON on undecoded and
    // leaves the decoding to the receiver.
    const QString song1001 = QStringLiteral(
        "{\"a\":\"1001\",\"b\":\"%E5%A4%9C%E8%89%B2%E7%94%B5%E9%9F%B3%20Night%20Pulse\","
        "\"c\":\"%2F1001.mp3\",\"d\":\"00%3A06\",\"e\":\"0.23\",\"f\":\"DJ%E5%B0%8F%E6%9E%97\","
        "\"g\":\"8\",\"h\":\"11\",\"i\":\"42\",\"j\":\"3\"}");
    QTest::newRow("play") << "play-1001" << QByteArray(SIGNAL(transferAddMusic(QString))) << song1001;
    QTest::newRow("song name") << "name-1001" << QByteArray(SIGNAL(transferAddMusic(QString))) << song1001;
    QTest::newRow("append") << "append-1001" << QByteArray(SIGNAL(transferAppenMusic(QString))) << song1001;
    QTest::newRow("collect") << "collect-1001" << QByteArray(SIGNAL(transferCollectMusic(QString)))
                             << song1001;
    QTest::newRow("add station")
        << "radio-7" << QByteArray(SIGNAL(transferAddRadio(QString)))
        << QStringLiteral(
               "{\"a\":\"7\",\"b\":\"%E6%85%A2%E6%91%87%E7%94%B5%E5%8F%B0\",\"c\":\"Pic120/7.jpg\","
               "\"d\":\"120\"}");
    QTest::newRow("collect station") << "collect-radio-8" << QByteArray(SIGNAL(transferCollectRadio(QString)))
                                     << QStringLiteral("{\"a\":\"8\"}");
    QTest::newRow("follow author") << "follow-7" << QByteArray(SIGNAL(transferCollectZuoZhe(QString)))
                                   << QStringLiteral("{\"a\":\"7\"}");
}

void TestPortal::pagesHandSongsAndStationsOn()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, transfer);
    QFETCH(QString, expected);
    MainRightMiddleWidget& portal = *m_portal;
    QCOMPARE(portal.webView()->url(), m_site.url(QStringLiteral("/txt/index.htm")));
    QSignalSpy spy(&portal, transfer.constData());
    QWebElement element = portal.webView()->page()->mainFrame()->findFirstElement(QLatin1Char('#') + button);
    QVERIFY(!element.isNull());
    // Runs the page's own click handler, and with it the bridge call, before returning; the spy
    // can be read straight away.
    element.evaluateJavaScript(QStringLiteral("this.click()"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), expected);
}

void TestPortal::everyForwardingRequestKeepsItsText_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("transfer");
    QTest::newRow("addMusic") << "addMusic" << QByteArray(SIGNAL(transferAddMusic(QString)));
    QTest::newRow("addMusicWithFolder")
        << "addMusicWithFolder" << QByteArray(SIGNAL(transferAddMusicWithFolder(QString)));
    // The portal's signal names differ in spelling from the bridge's; they are matched as strings
    // at run time, so a rename on either side fails here and not in the compiler.
    QTest::newRow("appendMusicToList")
        << "appendMusicToList" << QByteArray(SIGNAL(transferAppenMusic(QString)));
    QTest::newRow("appendMusicToListWidthFolder")
        << "appendMusicToListWidthFolder" << QByteArray(SIGNAL(transferAppenMusicWidhFolder(QString)));
    QTest::newRow("addRadio") << "addRadio" << QByteArray(SIGNAL(transferAddRadio(QString)));
    QTest::newRow("addCollectMusic") << "addCollectMusic"
                                     << QByteArray(SIGNAL(transferCollectMusic(QString)));
    QTest::newRow("addCollectRadio") << "addCollectRadio"
                                     << QByteArray(SIGNAL(transferCollectRadio(QString)));
    QTest::newRow("addGuangZhuAuthor")
        << "addGuangZhuAuthor" << QByteArray(SIGNAL(transferCollectZuoZhe(QString)));
}

void TestPortal::everyForwardingRequestKeepsItsText()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, transfer);
    QSignalSpy spy(m_portal.get(), transfer.constData());
    // %1 takes the request's name; the %2 in the text has a higher number, so arg leaves it and
    // the page sends %2F1 as written.
    run(*m_portal, QStringLiteral("api.%1('{\"a\":\"列表\"},{\"a\":\"%2F1\"}')").arg(request));
    QCOMPARE(spy.count(), 1);
    // Two objects arrive as one text in one signal; the portal does not split them.
    QCOMPARE(spy.first().first().toString(), QStringLiteral("{\"a\":\"列表\"},{\"a\":\"%2F1\"}"));
}

// ---- member data ------------------------------------------------------------------

void TestPortal::memberDataOnlyForSitePages_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("served");
    QTest::newRow("site page") << m_site.url(QStringLiteral("/txt/index.htm")).toString() << true;
    // Pages elsewhere are not even shown: the portal keeps its page.
    QTest::newRow("site host, other port") << QStringLiteral("http://127.0.0.1:8/x.htm") << false;
    // localhost reaches the same machine, but it is another host name than the configured one, so
    // it is not the site.
    QTest::newRow("other host") << QStringLiteral("http://localhost/txt/index.htm") << false;
    QTest::newRow("site host in the query") << QStringLiteral("http://localhost/?127.0.0.1") << false;
    QTest::newRow("local file") << QStringLiteral("file:///tmp/page.htm") << false;
}

void TestPortal::memberDataOnlyForSitePages()
{
    QFETCH(QString, base);
    QFETCH(bool, served);
    // The name in the settings may be percent-encoded; the page gets it decoded.
    currentSetting->currentuser_name = QStringLiteral("dj%E5%B0%8F%E6%98%8E");
    currentSetting->password = QStringLiteral("pw 1");
    currentSetting->pid = QStringLiteral("PC-42");
    MainRightMiddleWidget& portal = *m_portal;
    const QUrl home = portal.webView()->url();
    if (!served) {
        portal.webView()->setHtml(QStringLiteral("<p>page</p>"), QUrl(base));
        QTest::qWait(100);
        // Both addresses are compared, since setHtml would change them together with the content
        // if it were let through.
        QCOMPARE(portal.webView()->url(), home);
        QCOMPARE(portal.webView()->page()->mainFrame()->baseUrl(), home);
        return;
    }
    QVERIFY(setPage(portal, QStringLiteral("<p>page</p>"), QUrl(base)));
    // The three loaders answer from currentSetting, not from currentUser, which init has emptied.
    QCOMPARE(run(portal, "api.signal_loadUser('')").toString(), QStringLiteral("dj小明"));
    QCOMPARE(run(portal, "api.signal_loadUserHYpwd('')").toString(), QStringLiteral("pw 1"));
    QCOMPARE(run(portal, "api.signal_loadUserPCID('')").toString(), QStringLiteral("PC-42"));
}

void TestPortal::unservedLoadersAnswerEmpty()
{
    currentSetting->currentuser_name = QStringLiteral("member");
    currentUser->HYname = QStringLiteral("member");
    currentUser->HYVIP = QStringLiteral("1");
    currentUser->homeID = QStringLiteral("77");
    // The values are there in currentUser, yet these two requests give an empty text.
    QCOMPARE(run(*m_portal, "api.signal_loadUserVip('')").toString(), QString());
    QCOMPARE(run(*m_portal, "api.signal_loadUserHomeID('')").toString(), QString());
    // Shows that the page does reach the bridge, so the empty answers above are not due to a
    // refused page.
    QCOMPARE(run(*m_portal, "api.signal_loadUser('')").toString(), QStringLiteral("member"));
}

// ---- sign-in and member updates ----------------------------------------------------

void TestPortal::signInStoresMemberAndEncipheredPassword()
{
    // The name and password arrive percent-encoded, %40 for @ and %20 for a blank, and are decoded
    // before they are kept.
    run(*m_portal,
        QStringLiteral("api.signal_loginUser('{\"a0\":\"dj%E5%B0%8F%E6%98%8E\",\"a\":\"p%40ss%20w\","
                       "\"b\":\"1\",\"c\":\"2027-01-31\",\"d\":\"120\",\"e\":\"35\","
                       "\"f\":\"http://127.0.0.1/Pic48/7.jpg\",\"g\":\"7\"}')"));
    QCOMPARE(currentUser->HYname, QStringLiteral("dj小明"));
    QCOMPARE(currentUser->HYpwd, QStringLiteral("p@ss w"));
    QCOMPARE(currentUser->HYVIP, QStringLiteral("1"));
    QCOMPARE(currentUser->VIPdate, QStringLiteral("2027-01-31"));
    QCOMPARE(currentUser->DJbi, QStringLiteral("120"));
    QCOMPARE(currentUser->JinBi, QStringLiteral("35"));
    QCOMPARE(currentUser->homeImg, QStringLiteral("http://127.0.0.1/Pic48/7.jpg"));
    QCOMPARE(currentUser->homeID, QStringLiteral("7"));
    QCOMPARE(currentSetting->currentuser_name, QStringLiteral("dj小明"));
    QCOMPARE(currentSetting->autologin, 1);
    // Stored enciphered, never in the clear.
    const QString stored = readSettingValue(database, QStringLiteral("password"));
    // An empty value would pass the next check without proving anything.
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("p@ss")));
    QCOMPARE(storedPassword(), QStringLiteral("p@ss w"));
    QCOMPARE(readSettingValue(database, QStringLiteral("currentuser_name")), QStringLiteral("dj小明"));
    QCOMPARE(readSettingValue(database, QStringLiteral("autologin")), QStringLiteral("1"));
    // The extra parentheses keep the commas of the initialiser from splitting the macro's
    // arguments.
    QCOMPARE(storedAccounts(),
             (QList<QPair<QString, QString>>{{QStringLiteral("dj小明"), QStringLiteral("p@ss w")}}));
    // The next start reads the same member.
    *currentSetting = Entity_Setting();
    // The settings object is blank at this point, so the values can come from the database alone.
    readSettings(database);
    QCOMPARE(currentSetting->currentuser_name, QStringLiteral("dj小明"));
    QCOMPARE(currentSetting->password, QStringLiteral("p@ss w"));
}

void TestPortal::signInCountsDaysOncePerDay()
{
    const int days = currentSetting->days;
    const QString json = QStringLiteral("api.signal_loginUser('{\"a0\":\"member\",\"a\":\"pw\"}')");
    // init left the day at 15 March. Sign-ins on the 16th, again on the 16th and on the 17th give
    // days + 1, days + 1 and days + 2: the count moves once for a new day.
    setStoreToday(QDate(2026, 3, 16));
    run(*m_portal, json);
    QCOMPARE(currentSetting->days, days + 1);
    QCOMPARE(currentSetting->lastlogindate, QStringLiteral("2026-03-16"));
    QCOMPARE(readSettingValue(database, QStringLiteral("days")), QString::number(days + 1));
    QCOMPARE(readSettingValue(database, QStringLiteral("lastlogindate")), QStringLiteral("2026-03-16"));
    run(*m_portal, json);
    QCOMPARE(currentSetting->days, days + 1);
    QCOMPARE(readSettingValue(database, QStringLiteral("days")), QString::number(days + 1));
    setStoreToday(QDate(2026, 3, 17));
    run(*m_portal, json);
    QCOMPARE(currentSetting->days, days + 2);
    QCOMPARE(readSettingValue(database, QStringLiteral("days")), QString::number(days + 2));
}

void TestPortal::signInElementWithoutNameIsSkipped()
{
    // A known password is stored first, so that a nameless element which overwrote it would show.
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a0\":\"member\",\"a\":\"pw\"}')"));
    QCOMPARE(storedPassword(), QStringLiteral("pw"));
    // Without a name, and with an empty one, nothing changes; the named element
    // after them is taken. Raw UTF-8 letters stay as they are.
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a\":\"x\",\"b\":\"0\"},{\"a0\":\"\",\"a\":\"y\"},"
                                  "{\"a0\":\"会员二\",\"a\":\"z\"}')"));
    // Three elements went in and the third decides: its name and its password z are stored, not x
    // or y.
    QCOMPARE(currentUser->HYname, QStringLiteral("会员二"));
    QCOMPARE(storedPassword(), QStringLiteral("z"));
    // With no named element in the text at all, member, settings and stored password stay as the
    // last sign-in left them.
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a\":\"wipe\"}')"));
    QCOMPARE(currentUser->HYname, QStringLiteral("会员二"));
    QCOMPARE(currentSetting->currentuser_name, QStringLiteral("会员二"));
    QCOMPARE(storedPassword(), QStringLiteral("z"));
    // Broken JSON does nothing.
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a0\":\"broken\"')"));
    QCOMPARE(currentUser->HYname, QStringLiteral("会员二"));
}

void TestPortal::signInFromAnotherHostChangesNothing()
{
    // A page elsewhere is not shown in the portal (the redirect or script that
    // would bring it is refused), and the bridge answers such a page nothing
    // (test_webviews); the portal keeps the site's page.
    const QUrl home = m_portal->webView()->url();
    m_portal->webView()->setHtml(
        QStringLiteral("<script>api.signal_loginUser('{\"a0\":\"intruder\",\"a\":\"pw\"}');</script>"),
        QUrl(QStringLiteral("http://localhost/")));
    QTest::qWait(100);
    QCOMPARE(m_portal->webView()->url(), home);
    // Memory, account list and settings table are looked at separately, since a sign-in writes to
    // each of them.
    QCOMPARE(currentUser->HYname, QString());
    QCOMPARE(currentSetting->currentuser_name, QString());
    QVERIFY(storedAccounts().isEmpty());
    QCOMPARE(readSettingValue(database, QStringLiteral("currentuser_name")), QString());
    // The QQ sign-in of the sign-in dialog's page reaches the portal through the
    // main window, whatever page the portal shows.
    m_portal->slot_loginUser(QStringLiteral("{\"a0\":\"qq%E4%BC%9A%E5%91%98\",\"a\":\"pw\"}"));
    QCOMPARE(currentUser->HYname, QStringLiteral("qq会员"));
    QCOMPARE(storedPassword(), QStringLiteral("pw"));
}

void TestPortal::memberUpdateStoresThePassword()
{
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a0\":\"member\",\"a\":\"old\",\"b\":\"0\"}')"));
    run(*m_portal,
        QStringLiteral("api.signal_updateUser('{\"a0\":\"ignored\",\"a\":\"new%20pw\",\"b\":\"1\","
                       "\"c\":\"2028-01-01\",\"d\":\"9\",\"e\":\"8\",\"f\":\"pic\",\"g\":\"5\"}')"));
    // The a0 of the update is passed over: the member keeps the name of the sign-in.
    QCOMPARE(currentUser->HYname, QStringLiteral("member"));
    QCOMPARE(currentUser->HYpwd, QStringLiteral("new%20pw")); // taken unchanged
    QCOMPARE(currentUser->HYVIP, QStringLiteral("1"));
    QCOMPARE(currentUser->VIPdate, QStringLiteral("2028-01-01"));
    QCOMPARE(currentUser->DJbi, QStringLiteral("9"));
    QCOMPARE(currentUser->JinBi, QStringLiteral("8"));
    QCOMPARE(currentUser->homeImg, QStringLiteral("pic"));
    QCOMPARE(currentUser->homeID, QStringLiteral("5"));
    QCOMPARE(storedPassword(), QStringLiteral("new%20pw"));
    // Still a single account: the update replaces the password in the entry the sign-in made.
    QCOMPARE(storedAccounts(),
             (QList<QPair<QString, QString>>{{QStringLiteral("member"), QStringLiteral("new%20pw")}}));
    *currentSetting = Entity_Setting();
    readSettings(database);
    QCOMPARE(currentSetting->password, QStringLiteral("new%20pw"));
}

void TestPortal::memberUpdateKeepsWhatItDoesNotCarry()
{
    // Nobody signed in: nothing to update.
    currentSetting->password = QStringLiteral("remembered");
    run(*m_portal, QStringLiteral("api.signal_updateUser('{\"a\":\"pw\",\"b\":\"1\"}')"));
    // Without a signed-in name the update is dropped as a whole, the VIP flag as well as the
    // password.
    QCOMPARE(currentUser->HYVIP, QString());
    QCOMPARE(currentSetting->password, QStringLiteral("remembered"));
    // Signed in: an update without a password keeps it.
    run(*m_portal, QStringLiteral("api.signal_loginUser('{\"a0\":\"member\",\"a\":\"kept\"}')"));
    run(*m_portal, QStringLiteral("api.signal_updateUser('{\"b\":\"1\",\"d\":\"50\"}')"));
    QCOMPARE(currentUser->HYVIP, QStringLiteral("1"));
    QCOMPARE(currentUser->DJbi, QStringLiteral("50"));
    // The update has no key a, and a missing password must not empty the one in memory or the
    // stored one.
    QCOMPARE(currentUser->HYpwd, QStringLiteral("kept"));
    QCOMPARE(storedPassword(), QStringLiteral("kept"));
}

// ---- song-list collect -------------------------------------------------------------

void TestPortal::collectsSongListIntoCloudFolder()
{
    // The blank and the & would break a query put together by hand; they have to arrive as %20 and
    // %26.
    currentUser->HYname = QStringLiteral("dj 小明&co");
    QWebElement button = m_portal->webView()->page()->mainFrame()->findFirstElement("#collect-list-31");
    QVERIFY(!button.isNull());
    button.evaluateJavaScript(QStringLiteral("this.click()"));
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("歌单已收藏"), 5000);
    QCOMPARE(m_site.requestCount("/box_sc_gedan.asp"), 1);

    // The name is read when the request starts; an answer that comes back
    // when another member is signed in is not shown.
    popupNotifier->hide();
    button.evaluateJavaScript(QStringLiteral("this.click()"));
    // Changed right after the click, before the answer can be handled: handling needs the event
    // loop, which has not run since.
    currentUser->HYname = QStringLiteral("someone else");
    // Three steps make sure the answer has had its chance before the popup is checked: the request
    // reaches the site, the worker in the thread pool is done, and the event loop delivers what it
    // sent. The second round handles events posted during the first.
    QVERIFY(m_site.waitForRequests(2, 5000, "/box_sc_gedan.asp"));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!popupNotifier->isVisible());
    const QList<StandInSite::Request> requests = m_site.requests("/box_sc_gedan.asp");
    QCOMPARE(requests.size(), 2);
    // Both requests carry the first name, including the one after which the member changed.
    for (const StandInSite::Request& request : requests)
        QCOMPARE(request.rawQuery, QByteArray("HYname=dj%20%E5%B0%8F%E6%98%8E%26co&folderID=31"));
}

void TestPortal::collectRefusesFolderIdsThatAreNotNumbers_data()
{
    QTest::addColumn<QString>("text");
    // The folder id is cut out by its exact surrounding text, blank included; without the blank
    // the rest still holds quotes and a brace and is not a number.
    QTest::newRow("no blank after the colon") << QStringLiteral("{\"a\":\"31\"}");
    // The id would bring a second HYname into the request's query.
    QTest::newRow("query in the id") << QStringLiteral("{\"a\": \"31&HYname=other\"}");
    QTest::newRow("empty") << QString();
}

void TestPortal::collectRefusesFolderIdsThatAreNotNumbers()
{
    QFETCH(QString, text);
    currentUser->HYname = QStringLiteral("member");
    m_portal->slot_CollectMusicZJ(text);
    QCOMPARE(popupNotifier->text(), QStringLiteral("收藏歌单失败，请稍后再试."));
    QTest::qWait(100);
    QCOMPARE(m_site.requestCount("/box_sc_gedan.asp"), 0);
}

void TestPortal::collectWithoutReplyShowsFailure()
{
    StandInSite::Route broken;
    broken.status = 500;
    broken.body = "error";
    m_site.setRoute("*", "/box_sc_gedan.asp", broken);
    currentUser->HYname = QStringLiteral("member");
    m_portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"32\"}"));
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("收藏歌单失败，请稍后再试."), 5000);
    m_site.removeRoute("*", "/box_sc_gedan.asp");
}

void TestPortal::everyCollectIsAnswered()
{
    StandInSite::Route slow;
    slow.body = SampleSite::operationAnswer(QStringLiteral("1"), QStringLiteral("first"));
    // The first answer is held back for 600 ms, which leaves room for the second request to
    // overtake it.
    slow.delayMs = 600;
    m_site.setRoute("*", "/box_sc_gedan.asp", slow);
    currentUser->HYname = QStringLiteral("member");
    m_portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"31\"}"));
    QVERIFY(m_site.waitForRequests(1, 5000, "/box_sc_gedan.asp"));
    m_site.setReply("/box_sc_gedan.asp",
                    SampleSite::operationAnswer(QStringLiteral("0"), QStringLiteral("second")));
    m_portal->slot_CollectMusicZJ(QStringLiteral("{\"a\": \"32\"}"));
    // The second answer comes first; the first one, which comes last, is
    // still heard: the site collected both song lists.
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("first"), 5000);
    QCOMPARE(m_site.requestCount("/box_sc_gedan.asp"), 2);
    m_site.removeRoute("*", "/box_sc_gedan.asp");
}

// ---- page openers -------------------------------------------------------------------

void TestPortal::pageOpenersLoadTheirPages_data()
{
    QTest::addColumn<int>("opener");
    QTest::addColumn<QString>("path");
    // The index ties three lists together: the path, the row name and the case number in the
    // test's switch. An entry added in the middle shifts those after it in each of them.
    const QStringList paths = {"/txt/index.htm", "/HY_exitLogon.asp", "/txt/dianTai/index.htm",
                               "/payJB.asp",     "/pay.asp",          "/userHome.asp",
                               "/downDJ.asp",    "/pay.asp",          "/userHome.asp",
                               "/AQset.asp",     "/password.asp"};
    const char* names[] = {"home",      "logout",    "radio index",    "pay coins",
                           "pay",       "user home", "downloads",      "extend VIP",
                           "user icon", "user info", "forgot password"};
    for (int i = 0; i < paths.size(); ++i)
        QTest::newRow(names[i]) << i << paths.at(i);
}

void TestPortal::pageOpenersLoadTheirPages()
{
    QFETCH(int, opener);
    QFETCH(QString, path);
    MainRightMiddleWidget& portal = *m_portal;
    // Starts from a page that no opener leads to, so that the home page row also needs a real
    // load.
    QVERIFY(setPage(portal, QStringLiteral("<p>start</p>"), m_site.url(QStringLiteral("/start.htm"))));
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    switch (opener) {
    case 0:
        portal.openHomePage();
        break;
    case 1:
        portal.openLogoutPage();
        break;
    case 2:
        portal.openRadioIndexPage();
        break;
    case 3:
        portal.openPayCoinPage();
        break;
    case 4:
        portal.openPayPage();
        break;
    case 5:
        portal.openUserHomePage();
        break;
    case 6:
        portal.openDownDJPage();
        break;
    case 7:
        portal.openExtendVipPage();
        break;
    case 8:
        portal.uploadUserIcon();
        break;
    case 9:
        portal.updateUserInfo();
        break;
    case 10:
        portal.openForgotPasswordPage();
        break;
    }
    QVERIFY(finished.wait(10000));
    QCOMPARE(portal.webView()->url(), m_site.url(path));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(m_catcher.opened.isEmpty());
}

void TestPortal::browserOpenersOpenTheirPages_data()
{
    QTest::addColumn<int>("opener");
    QTest::addColumn<QString>("url");
    const QString help = QStringLiteral("http://help.plumo.invalid");
    const QString mobile = QStringLiteral("http://m.plumo.invalid:8080");
    QTest::newRow("special 1") << 0 << help + "/help2014/1.htm";
    QTest::newRow("special 2") << 1 << help + "/help2014/2.htm";
    QTest::newRow("special 3") << 2 << help + "/help2014/3.htm";
    QTest::newRow("special 4") << 3 << help + "/help2014/4.htm";
    // The fifth special page is number 6 on the help host, so the file name cannot be worked out
    // from the opener's number.
    QTest::newRow("special 5 opens page 6") << 4 << help + "/help2014/6.htm";
    // Help centre and new guide differ in the closing slash alone, and the comparison of the URLs
    // keeps them apart.
    QTest::newRow("help centre") << 5 << help + "/help2014/";
    QTest::newRow("new guide") << 6 << help + "/help2014";
    QTest::newRow("feedback") << 7 << m_site.baseUrl() + "/yijian.asp";
    QTest::newRow("iPhone") << 8 << mobile + "/iPhone.htm";
    QTest::newRow("Android") << 9 << mobile + "/android.htm";
}

void TestPortal::browserOpenersOpenTheirPages()
{
    QFETCH(int, opener);
    QFETCH(QString, url);
    const QUrl before = m_portal->webView()->url();
    // These openers are static and need no portal object, so plain function pointers can hold
    // them. Their order is that of the rows' numbers 0 to 9.
    void (*openers[])() = {
        &MainRightMiddleWidget::openSpecialPage1, &MainRightMiddleWidget::openSpecialPage2,
        &MainRightMiddleWidget::openSpecialPage3, &MainRightMiddleWidget::openSpecialPage4,
        &MainRightMiddleWidget::openSpecialPage5, &MainRightMiddleWidget::openHelpCentrePage,
        &MainRightMiddleWidget::openNewGuidePage, &MainRightMiddleWidget::openFeedbackPage,
        &MainRightMiddleWidget::openIphonePage,   &MainRightMiddleWidget::openAndroidPage};
    openers[opener]();
    QCOMPARE(m_catcher.opened, QList<QUrl>{QUrl(url)});
    QCOMPARE(m_portal->webView()->url(), before);
}

void TestPortal::authorPageEscapesItsValues()
{
    QSignalSpy finished(m_portal->webView(), &QWebView::loadFinished);
    m_portal->openAuthorPage(QStringLiteral("11"), QStringLiteral("DJ小林"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_portal->webView()->url().toString(QUrl::FullyEncoded),
             m_site.baseUrl() + "/txt/zhouZhe/index.asp?HYhomeID=11&UPLOADHY=DJ%E5%B0%8F%E6%9E%97");
    // The page lists that uploader's songs.
    QVERIFY(!m_portal->webView()->page()->mainFrame()->findFirstElement("#song-1003").isNull());
    // "&" and "#" stay inside their values.
    const QUrl tricky = portalAuthorPageUrl(QStringLiteral("1&UPLOADHY=x"), QStringLiteral("a#b&c=d"));
    // Left unescaped, the & in the id would start a second UPLOADHY and the # would cut the query
    // off at a.
    QCOMPARE(tricky.toString(QUrl::FullyEncoded),
             m_site.baseUrl() + "/txt/zhouZhe/index.asp?HYhomeID=1%26UPLOADHY%3Dx&UPLOADHY=a%23b%26c%3Dd");
    QCOMPARE(QUrlQuery(tricky).queryItemValue("UPLOADHY", QUrl::FullyDecoded), QStringLiteral("a#b&c=d"));
}

void TestPortal::stationPagesNeedNumericIds()
{
    QSignalSpy finished(m_portal->webView(), &QWebView::loadFinished);
    m_portal->openRadioPage(QStringLiteral("7"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_portal->webView()->url(), m_site.url("/txt/dianTai/7.htm"));
    finished.clear();
    m_portal->openRadioAuthorPage(QStringLiteral("8"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_portal->webView()->url(), m_site.url("/txt/zhouZhe/8.htm"));
    finished.clear();
    m_site.clearRequests();
    // Put into the path unchecked, the first id would climb out to another page and the second
    // would add a query; both are refused as they are not plain digits.
    m_portal->openRadioPage(QStringLiteral("../../pay"));
    m_portal->openRadioAuthorPage(QStringLiteral("8?x=1"));
    QTest::qWait(200);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m_site.requestCount(), 0);
    // An empty id counts as invalid and yields an empty QUrl.
    QCOMPARE(portalRadioPageUrl(QStringLiteral("")), QUrl());
}

// ---- sign-in gate and downloads ---------------------------------------------------------

void TestPortal::downloadWithoutMemberOpensSignInOnly_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("single") << QStringLiteral("downloadSong(1001)");
    QTest::newRow("batch") << QStringLiteral("downloadSongs([1001,1002])");
}

void TestPortal::downloadWithoutMemberOpensSignInOnly()
{
    QFETCH(QString, script);
    QVERIFY(m_portal->signinDialog() == nullptr);
    // The page's call returns with the dialog open (should it wait for the
    // answer instead, this closes it after a while and the test fails).
    const CallThatWaitsEnds ends;
    run(*m_portal, script);
    QVERIFY(m_portal->signinDialog() != nullptr);
    QVERIFY(m_portal->signinDialog()->isVisible());
    // The dialog is modal although the script has already returned, so it was opened without
    // waiting for its result.
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(m_portal->signinDialog()));
    QVERIFY(qobject_cast<SigninDialog*>(closeOpenDialog()));
    QCOMPARE(m_portal->signinDialog()->parent(), m_portal.get());
    // The sign-in takes the place of the download: neither of the two download dialogs has been
    // made.
    QVERIFY(m_portal->downloadDialog() == nullptr);
    QVERIFY(m_portal->batchDownloadDialog() == nullptr);
    // A second request closes the first dialog and opens a new one.
    SigninDialog* first = m_portal->signinDialog();
    run(*m_portal, script);
    // first still exists though hidden, which the check of its visibility relies on.
    QVERIFY(m_portal->signinDialog() != first);
    QVERIFY(!first->isVisible());
    closeOpenDialog();
}

void TestPortal::loadUserWithoutNameOpensSignIn()
{
    currentSetting->currentuser_name.clear();
    const CallThatWaitsEnds ends;
    QCOMPARE(run(*m_portal, "api.signal_loadUser('')").toString(), QString());
    QVERIFY(m_portal->signinDialog() != nullptr);
    // The page has its answer (no name) while the member signs in.
    QVERIFY(m_portal->signinDialog()->isVisible());
    closeOpenDialog();
}

void TestPortal::singleDownloadOffersTheLastSong()
{
    currentUser->HYname = QStringLiteral("member");
    const CallThatWaitsEnds ends;
    run(*m_portal, QStringLiteral("api.addMusicSingleDownload(songJson([1001, 1002]))"));
    QVERIFY(m_portal->downloadDialog() != nullptr);
    QVERIFY(m_portal->downloadDialog()->isVisible());
    QWidget* seen = QApplication::activeModalWidget();
    QCOMPARE(seen, static_cast<QWidget*>(m_portal->downloadDialog()));
    const QPoint seenAt = seen->pos();
    closeOpenDialog();
    QCOMPARE(m_portal->downloadDialog()->parent(), m_portal.get());
    const QRect desktop = QApplication::desktop()->geometry();
    // Centred on the desktop: on a width of 1920 a dialog 400 wide would stand at (1920 - 400) / 2
    // = 760.
    QCOMPARE(seenAt, QPoint((desktop.width() - seen->width()) / 2, (desktop.height() - seen->height()) / 2));
    // A second request closes the first dialog.
    DownloadDialog* first = m_portal->downloadDialog();
    run(*m_portal, QStringLiteral("api.addMusicSingleDownload(songJson([1003]))"));
    QVERIFY(m_portal->downloadDialog() != first);
    QVERIFY(!first->isVisible());
    closeOpenDialog();
    // An empty text offers nothing.
    DownloadDialog* last = m_portal->downloadDialog();
    m_portal->slot_addMusicSingleDownload(QString());
    // The same pointer means that no new dialog was made and the last one was not replaced.
    QCOMPARE(m_portal->downloadDialog(), last);
}

void TestPortal::batchDownloadsLeaveEarlierDialogsOpen()
{
    currentUser->HYname = QStringLiteral("member");
    run(*m_portal, QStringLiteral("downloadSongs([1001, 1002])"));
    DownloadBatchDialog* first = m_portal->batchDownloadDialog();
    QVERIFY(first != nullptr);
    QVERIFY(first->isVisible());
    // Unlike the single download, a batch dialog does not block the portal, so a second can be
    // started beside it.
    QVERIFY(!first->isModal());
    run(*m_portal, QStringLiteral("downloadSongs([1003])"));
    DownloadBatchDialog* second = m_portal->batchDownloadDialog();
    QVERIFY(second != first);
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());
    // Both are children of the portal, which deletes them with itself in cleanup;
    // batchDownloadDialog names just the newest.
    QCOMPARE(m_portal->findChildren<DownloadBatchDialog*>().size(), 2);
}

void TestPortal::singleDownloadWithBrokenJsonShowsFailure()
{
    currentUser->HYname = QStringLiteral("member");
    // The closing brace is missing, so no song can be read and no dialog may appear.
    m_portal->slot_addMusicSingleDownload(QStringLiteral("{\"a\":\"1001\""));
    QCOMPARE(popupNotifier->text(), QStringLiteral("添加下载失败."));
    QVERIFY(m_portal->downloadDialog() == nullptr);
}

void TestPortal::signInReloadsTheMemberIndex()
{
    MainRightMiddleWidget& portal = *m_portal;
    // The sign-in form is on this page, and it is the page that reloads after a sign-in.
    QVERIFY(load(portal, m_site.url("/index.asp")));
    QWebFrame* frame = portal.webView()->page()->mainFrame();
    frame->findFirstElement("#signin-name").setAttribute("value", "dj小明");
    frame->findFirstElement("#signin-password").setAttribute("value", "pw");
    m_site.clearRequests();
    QSignalSpy finished(portal.webView(), &QWebView::loadFinished);
    // The sign-in is done within the click, so member and stored password can be checked before
    // the reload has finished.
    frame->findFirstElement("#signin-button").evaluateJavaScript("this.click()");
    QCOMPARE(currentUser->HYname, QStringLiteral("dj小明"));
    QCOMPARE(storedPassword(), QStringLiteral("pw"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_site.requestCount("/index.asp"), 1);
    QCOMPARE(frame->findFirstElement("#welcome").toPlainText(), QStringLiteral("欢迎，dj小明"));
    // Elsewhere a sign-in does not reload the page.
    QVERIFY(load(portal, m_site.url("/txt/index.htm")));
    finished.clear();
    m_portal->Logined(QStringLiteral("dj小明"));
    QTest::qWait(200);
    QCOMPARE(finished.count(), 0);
}

// ---- the widget -----------------------------------------------------------------------

void TestPortal::contextMenuHoldsTheThreeEditingActions()
{
    QStringList texts;
    int separators = 0;
    // The menu runs an event loop of its own and would block the test. The timer, queued before
    // the menu opens, fires inside that loop, notes the entries and closes the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                ++separators;
            else
                texts << action->text();
        }
        menu->close();
    });
    emit m_portal->webView()->customContextMenuRequested(QPoint(20, 20));
    QCOMPARE(texts, QStringList({"剪切", "复制", "粘贴"}));
    QCOMPARE(separators, 2);
    QCOMPARE(m_portal->webView()->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestPortal::viewFillsThePortal()
{
    m_portal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_portal.get()));
    m_portal->resize(640, 420);
    // The view follows the new size through events, so the comparison is repeated until they have
    // been handled.
    QTRY_COMPARE(m_portal->webView()->geometry(), QRect(0, 0, 640, 420));
    // Without this policy the page would follow its links itself and the routing of the link tests
    // would not be asked.
    QCOMPARE(m_portal->webView()->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
    QWebSettings* settings = m_portal->webView()->settings();
    QVERIFY(settings->testAttribute(QWebSettings::JavascriptEnabled));
    QVERIFY(settings->testAttribute(QWebSettings::JavascriptCanOpenWindows));
    QVERIFY(settings->testAttribute(QWebSettings::DeveloperExtrasEnabled));
    QVERIFY(m_portal->autoFillBackground());
    // The bridge belongs to the page, not to the portal (nothing a page does to
    // it reaches the portal).
    QCOMPARE(m_portal->api()->parent(), m_portal->webView()->page());
}

void TestPortal::showsTheSampleHomePage()
{
    MainRightMiddleWidget& portal = *m_portal;
    portal.resize(760, 560);
    portal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&portal));
    QWebFrame* frame = portal.webView()->page()->mainFrame();
    QCOMPARE(frame->title(), QStringLiteral("Plumo 舞曲网"));
    // Every song of the site is listed with its buttons.
    for (const SampleSite::Song& song : SampleSite::songs())
        QVERIFY(!frame->findFirstElement(QStringLiteral("#play-%1").arg(song.id)).isNull());
    // The station pictures came from the site.
    QTRY_VERIFY_WITH_TIMEOUT(m_site.requestCount("/Pic120/7.jpg") >= 1, 5000);
    // Gives the pictures that have been fetched time to be painted before the grab.
    QTest::qWait(200);
    const QString shot = QDir(m_root).filePath(QStringLiteral("portal-home.png"));
    QVERIFY(portal.grab().save(shot));
    // PLUMO_SHOT_DIR keeps pictures of the sample site's main pages for a person to look at.
    const QString keep = qEnvironmentVariable("PLUMO_SHOT_DIR");
    // Without the variable the test ends here; the pictures below are extra output.
    if (keep.isEmpty())
        return;
    portal.grab().save(QDir(keep).filePath(QStringLiteral("portal-home.png")));
    const QStringList others = {"/txt/list1.htm", "/txt/dianTai/index.htm", "/txt/dianTai/7.htm",
                                "/index.asp", "/AQset.asp"};
    for (const QString& path : others) {
        QVERIFY(load(portal, m_site.url(path)));
        QTest::qWait(200);
        // The path becomes a file name: /txt/dianTai/7.htm loses its first slash, the others turn
        // into underscores, and the picture is portal-txt_dianTai_7.htm.png.
        QString name = path.mid(1);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        portal.grab().save(QDir(keep).filePath(QStringLiteral("portal-%1.png").arg(name)));
    }
}

QTEST_MAIN(TestPortal)
#include "test_portal.moc"
