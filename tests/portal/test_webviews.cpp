// Every web view of the program (portal, comment, share, news, the QQ pages of
// sign-in and registration, the web notice) against what a page can do to it:
// end the bridge "api" through its public deleteLater() slot, make requests
// from a page of another host or another port of a site host, and move the
// main frame by itself (a script, a form). The site and the other server are
// stand-ins on 127.0.0.1 ("localhost" names the other server as another host).
#include "comment_dialog.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "mainrightmiddlewidget.h"
#include "modalanswerer.h"
#include "news_dialog.h"
#include "playertestsupport.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "register_dialog.h"
#include "share_dialog.h"
#include "signindialog.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "urlcatcher.h"
#include "widget.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <memory>

namespace
{

enum class View { Portal, Comment, Share, News, SignIn, Register, Notice };

const QByteArray kPage = "<html><head><title>page</title></head><body>"
                         "<form id='post' method='post' action='TARGET'><input name='q' value='1'></form>"
                         "<p>page</p></body></html>";

// Every request of the bridge, with a text that would do something if served.
const char* const kSong = R"({"a":"1001","b":"x","c":"%2F1001.mp3"})";
const char* const kMember = R"({"a0":"intruder","a":"pw","b":"1"})";

struct Request {
    const char* name;
    const char* text;
};

struct NamedView {
    const char* name;
    View view;
};
const NamedView kBridgeViews[] = {{"portal", View::Portal},
                                  {"comment", View::Comment},
                                  {"news", View::News},
                                  {"sign-in", View::SignIn},
                                  {"registration", View::Register}};
const NamedView kSiteOnlyViews[] = {{"portal", View::Portal},
                                    {"comment", View::Comment},
                                    {"share", View::Share},
                                    {"news", View::News},
                                    {"notice", View::Notice}};
const Request kRequests[] = {
    {"addMusicWithFolder", R"({"f":"Outside"},{"a":"1001","b":"x","c":"%2F1001.mp3"})"},
    {"addMusic", kSong},
    {"addMusicDownload", kSong},
    {"addMusicSingleDownload", kSong},
    {"appendMusicToListWidthFolder", kSong},
    {"appendMusicToList", kSong},
    {"addRadio", R"({"a":"7","b":"x","c":"p.jpg","d":"1"})"},
    {"addCollectMusic", kSong},
    {"addCollectRadio", R"({"a":"8"})"},
    {"addGuangZhuAuthor", R"({"a":"7"})"},
    {"signal_updateUser", kMember},
    {"signal_loginUser", kMember},
    {"addCollectMusicZJ", R"({"a": "31"})"},
    {"signal_loadUser", ""},
    {"signal_loadUserHYpwd", ""},
    {"signal_loadUserVip", ""},
    {"signal_loadUserPCID", ""},
    {"signal_loadUserHomeID", ""},
};

QString jsString(const QString& text)
{
    QString literal = text;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

// Counts every signal a window emits.
class SignalCounter : public QObject
{
public:
    explicit SignalCounter(QObject* watched)
    {
        const QMetaObject* meta = watched->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.access() == QMetaMethod::Public)
                m_spies.emplace_back(new QSignalSpy(watched, ("2" + method.methodSignature()).constData()));
        }
    }
    int count() const
    {
        int n = 0;
        for (const auto& spy : m_spies)
            n += spy->count();
        return n;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

} // namespace

class TestWebViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageCannotEndTheBridge_data();
    void pageCannotEndTheBridge();
    void viewsWithoutBridgePublishNone_data();
    void viewsWithoutBridgePublishNone();
    void requestsFromOtherPagesDoNothing_data();
    void requestsFromOtherPagesDoNothing();
    void otherPagesNeverLoad_data();
    void otherPagesNeverLoad();
    void mainFrameStaysOnTheSite_data();
    void mainFrameStaysOnTheSite();
    void partnerPagesMayLeaveTheSite();
    void mediaIsOff_data();
    void mediaIsOff();

private:
    void make(View kind);
    bool waitLoaded(int timeoutMs = 10000);
    bool load(const QUrl& url);
    bool showSitePage();
    QVariant run(const QString& script);

    StandInSite m_site;
    StandInSite m_other;
    UrlCatcher m_catcher;
    std::unique_ptr<QWidget> m_owner;
    QWebView* m_view = nullptr;
};

void TestWebViews::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_site.isListening());
    QVERIFY(m_other.isListening());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    setSiteReplyTimeoutMs(3000);
    QVERIFY(PlayerTest::openTestStore());
    currentUser = new Entity_User;
    popupNotifier = new PopupWidget;
}

void TestWebViews::cleanupTestCase()
{
    delete popupNotifier;
    popupNotifier = nullptr;
}

void TestWebViews::init()
{
    // A member is signed in: every request would act for them.
    *currentUser = Entity_User();
    currentUser->HYname = QStringLiteral("member");
    currentSetting->currentuser_name = QStringLiteral("member");
    currentSetting->password = QStringLiteral("secret");
    currentSetting->pid = QStringLiteral("PC-1");
    m_catcher.opened.clear();

    const QByteArray page = QByteArray(kPage).replace("TARGET", m_other.url("/posted").toEncoded());
    for (const char* path : {"/txt/index.htm", "/index.asp", "/fenXiang.asp", "/miniweb/index.htm",
                             "/miniweb/pop.htm", "/HY_logon_qq.asp", "/next.htm"})
        m_site.setReply(path, page, 200, "text/html; charset=utf-8");
    for (const char* path : {"/page.htm", "/posted"})
        m_other.setReply(path, page, 200, "text/html; charset=utf-8");
    StandInSite::Route toOtherPort;
    toOtherPort.status = 302;
    toOtherPort.headers = {{"Location", m_other.url("/page.htm").toEncoded()}};
    m_site.setRoute("*", "/away-port", toOtherPort);
    StandInSite::Route toOtherHost = toOtherPort;
    toOtherHost.headers = {
        {"Location", "http://localhost:" + QByteArray::number(m_other.port()) + "/page.htm"}};
    m_site.setRoute("*", "/away-host", toOtherHost);
    m_site.clearRequests();
    m_other.clearRequests();
}

void TestWebViews::cleanup()
{
    m_owner.reset();
    m_view = nullptr;
}

void TestWebViews::make(View kind)
{
    switch (kind) {
    case View::Portal: {
        auto* portal = new MainRightMiddleWidget;
        m_view = portal->webView();
        m_owner.reset(portal);
        break;
    }
    case View::Comment: {
        auto* dialog = new Comment_Dialog(5);
        m_view = dialog->webView();
        m_owner.reset(dialog);
        break;
    }
    case View::Share: {
        auto* dialog = new Share_Dialog(5, QStringLiteral("x"));
        m_view = dialog->webView();
        m_owner.reset(dialog);
        break;
    }
    case View::News: {
        auto* window = new News_Dialog;
        m_view = window->webView();
        m_owner.reset(window);
        break;
    }
    case View::SignIn: {
        auto* dialog = new SigninDialog(nullptr);
        m_view = dialog->webView();
        m_owner.reset(dialog);
        dialog->bntQQ_Click();
        break;
    }
    case View::Register: {
        auto* dialog = new Register_Dialog(nullptr);
        m_view = dialog->webView();
        m_owner.reset(dialog);
        dialog->bntQQ_Click();
        break;
    }
    case View::Notice: {
        auto* notice = new Widget;
        m_view = notice->webView();
        m_owner.reset(notice);
        break;
    }
    }
}

bool TestWebViews::waitLoaded(int timeoutMs)
{
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    return finished.wait(timeoutMs);
}

bool TestWebViews::load(const QUrl& url)
{
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    m_view->load(url);
    return finished.wait(10000) && m_view->url() == url;
}

bool TestWebViews::showSitePage()
{
    return load(m_site.url(QStringLiteral("/next.htm")));
}

QVariant TestWebViews::run(const QString& script)
{
    return m_view->page()->mainFrame()->evaluateJavaScript(script);
}

// ---- the bridge's life ----------------------------------------------------------------

void TestWebViews::pageCannotEndTheBridge_data()
{
    QTest::addColumn<int>("view");
    for (const NamedView& row : kBridgeViews)
        QTest::newRow(row.name) << int(row.view);
}

void TestWebViews::pageCannotEndTheBridge()
{
    QFETCH(int, view);
    make(View(view));
    QVERIFY(waitLoaded());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    // QtWebKit publishes every public slot of the object, QObject's own too.
    QCOMPARE(run(QStringLiteral("typeof api.deleteLater")).toString(), QStringLiteral("function"));
    run(QStringLiteral("api.deleteLater()"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next page finds a bridge that works.
    QVERIFY(showSitePage());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    if (View(view) == View::SignIn || View(view) == View::Register) {
        QSignalSpy signedIn(m_owner.get(), SIGNAL(signal_userQQLogin(QString)));
        run(QStringLiteral("api.signal_loginUser('{\"a0\":\"member\"}')"));
        QCOMPARE(signedIn.count(), 1);
    } else {
        QCOMPARE(run(QStringLiteral("api.signal_loadUser('')")).toString(), QStringLiteral("member"));
    }
    // And so does the view: a third page, then one more end of the bridge.
    run(QStringLiteral("api.deleteLater()"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(load(m_site.url(QStringLiteral("/index.asp"))));
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
}

void TestWebViews::viewsWithoutBridgePublishNone_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("share") << int(View::Share);
    QTest::newRow("notice") << int(View::Notice);
}

void TestWebViews::viewsWithoutBridgePublishNone()
{
    QFETCH(int, view);
    make(View(view));
    QVERIFY(waitLoaded());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("undefined"));
    QVERIFY(showSitePage());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("undefined"));
}

// ---- requests ---------------------------------------------------------------------------

void TestWebViews::requestsFromOtherPagesDoNothing_data()
{
    // Only the partner pages of sign-in and registration may show a page that
    // is not the site's; the other views never load one (otherPagesNeverLoad).
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("away"); // a site page that redirects elsewhere
    for (const NamedView& row : kBridgeViews) {
        if (row.view != View::SignIn && row.view != View::Register)
            continue;
        QTest::newRow(QByteArray(row.name) + ", another host") << int(row.view) << "/away-host";
        QTest::newRow(QByteArray(row.name) + ", another port of the site host")
            << int(row.view) << "/away-port";
    }
}

void TestWebViews::requestsFromOtherPagesDoNothing()
{
    QFETCH(int, view);
    QFETCH(QString, away);
    make(View(view));
    QVERIFY(waitLoaded());
    // Redirected by the site to a page elsewhere, the view shows that page.
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    m_view->load(m_site.url(away));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_view->url().port(), int(m_other.port()));
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));

    const Entity_User memberBefore = *currentUser;
    const QString passwordBefore = currentSetting->password;
    const SignalCounter emitted(m_owner.get());
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    ModalAnswerer modals;
    m_site.clearRequests();
    for (const Request& request : kRequests) {
        const QVariant answer =
            run(QStringLiteral("api.%1(%2)")
                    .arg(QLatin1String(request.name), jsString(QString::fromUtf8(request.text))));
        QVERIFY2(answer.toString().isEmpty(), request.name);
    }
    QTest::qWait(100);
    QCOMPARE(emitted.count(), 0);
    QCOMPARE(modals.count(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
    QCOMPARE(currentUser->HYname, memberBefore.HYname);
    QCOMPARE(currentUser->HYVIP, memberBefore.HYVIP);
    QCOMPARE(currentSetting->password, passwordBefore);
    QCOMPARE(m_site.requestCount(), 0);
    QVERIFY(m_catcher.opened.isEmpty());
}

// ---- where the main frame goes ------------------------------------------------------------

void TestWebViews::otherPagesNeverLoad_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("target");
    const QString otherPort = m_other.url(QStringLiteral("/page.htm")).toString();
    const QString otherHost =
        QString(otherPort).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    for (const NamedView& row : kSiteOnlyViews) {
        QTest::newRow(QByteArray(row.name) + ", redirected to another host")
            << int(row.view) << "/away-host" << otherHost;
        QTest::newRow(QByteArray(row.name) + ", redirected to another port of the site host")
            << int(row.view) << "/away-port" << otherPort;
    }
}

void TestWebViews::otherPagesNeverLoad()
{
    QFETCH(int, view);
    QFETCH(QString, away);
    QFETCH(QString, target);
    make(View(view));
    QVERIFY(waitLoaded());
    // The site sends the view elsewhere: the page opens in the browser instead.
    m_view->load(m_site.url(away));
    QTRY_COMPARE(m_catcher.opened, QList<QUrl>{QUrl(target)});
    QTest::qWait(200);
    QVERIFY(m_view->url().port() != int(m_other.port()));
    QCOMPARE(m_other.requestCount(), 0);
}

void TestWebViews::mainFrameStaysOnTheSite_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("toBrowser"); // goes where a link to the address would
    const QString otherHost = QStringLiteral("'http://localhost:OTHER/page.htm'");
    const QString otherPort = QStringLiteral("'http://127.0.0.1:OTHER/page.htm'");
    for (const NamedView& row : kSiteOnlyViews) {
        const QByteArray name(row.name);
        QTest::newRow(name + ", a form posting to another port")
            << int(row.view) << QStringLiteral("document.getElementById('post').submit()") << false;
        QTest::newRow(name + ", window.location to another host")
            << int(row.view) << QStringLiteral("window.location = ") + otherHost << true;
        QTest::newRow(name + ", window.location to another port")
            << int(row.view) << QStringLiteral("window.location.href = ") + otherPort << true;
        QTest::newRow(name + ", a local file")
            << int(row.view) << QStringLiteral("window.location = 'file:///etc/hostname'") << false;
        QTest::newRow(name + ", a data page")
            << int(row.view) << QStringLiteral("window.location = 'data:text/html,<p>x</p>'") << false;
    }
}

void TestWebViews::mainFrameStaysOnTheSite()
{
    QFETCH(int, view);
    QFETCH(QString, script);
    QFETCH(bool, toBrowser);
    script.replace(QStringLiteral("OTHER"), QString::number(m_other.port()));
    make(View(view));
    QVERIFY(waitLoaded());
    QVERIFY(showSitePage());
    const QUrl before = m_view->url();
    run(script);
    QTest::qWait(300);
    QCOMPARE(m_view->url(), before);
    QCOMPARE(m_other.requestCount(), 0);
    QCOMPARE(m_catcher.opened.size(), toBrowser ? 1 : 0);
    if (View(view) == View::Notice)
        return; // a link closes the notice
    // A page of the site still loads the same ways.
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    run(QStringLiteral("window.location = '%1'").arg(m_site.url(QStringLiteral("/index.asp")).toString()));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_view->url(), m_site.url(QStringLiteral("/index.asp")));
}

void TestWebViews::partnerPagesMayLeaveTheSite()
{
    // The QQ sign-in passes through the partner's own pages, on other hosts.
    make(View::SignIn);
    QVERIFY(waitLoaded());
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    run(QStringLiteral("document.getElementById('post').submit()"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_view->url(), m_other.url(QStringLiteral("/posted")));
    QCOMPARE(m_other.requestCount("/posted"), 1);
    // But no file, data or other scheme.
    const QUrl before = m_view->url();
    run(QStringLiteral("window.location = 'file:///etc/hostname'"));
    QTest::qWait(300);
    QCOMPARE(m_view->url(), before);
}

// ---- media -----------------------------------------------------------------------------------

void TestWebViews::mediaIsOff_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("portal") << int(View::Portal);
    QTest::newRow("comment") << int(View::Comment);
    QTest::newRow("share") << int(View::Share);
    QTest::newRow("news") << int(View::News);
    QTest::newRow("sign-in") << int(View::SignIn);
    QTest::newRow("registration") << int(View::Register);
    QTest::newRow("notice") << int(View::Notice);
}

void TestWebViews::mediaIsOff()
{
    QFETCH(int, view);
    make(View(view));
    QVERIFY(!m_view->settings()->testAttribute(QWebSettings::MediaEnabled));
}

QTEST_MAIN(TestWebViews)
#include "test_webviews.moc"
