// Every web view of the program (portal, comment, share, news, the QQ pages of
// sign-in and registration, the web notice) against what a page can do to it:
// end the bridge "api" through its public deleteLater() slot, make requests
// from a page of another host or another port of a site host, and move the
// main frame by itself (a script, a form, a redirect), open the system's browser
// or mail client without the user's click. The site and the other server are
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
#include "sitepage.h"
#include "siterequest.h"
#include "sitewebpage.h"
#include "standinsite.h"
#include "urlcatcher.h"
#include "widget.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

#include <memory>

namespace
{

// One value for each kind of window that make() can build. The values travel through the test rows
// as int and are cast back, so the data columns need no registered type.
enum class View { Portal, Comment, Share, News, SignIn, Register, Notice };

// The plain page behind most addresses. init() puts the other server's /posted address in place of
// TARGET, so submitting the form is a way off the site that a script can take.
const QByteArray kPage = "<html><head><title>page</title></head><body>"
                         "<form id='post' method='post' action='TARGET'><input name='q' value='1'></form>"
                         "<p>page</p></body></html>";

// A site page with an advert of another host in a frame. Both have a link
// out, a mail link and a link that, once clicked, follows links by itself and
// moves the top page again and again. OTHER is the other server's port, SITE
// the site's address.
const char* const kFloodScript =
    "<script>function flood() { for (var i = 0; i < 20; ++i) {"
    " document.getElementById('mail').click(); document.getElementById('out').click();"
    " top.location = 'mailto:me@example.invalid?attach=/etc/passwd&n=' + i;"
    " top.location = 'http://localhost:OTHER/page.htm?n=' + i; } }</script>";
// Boxes, an editable link, a button inside a link, an image-map link and a
// link the page clicks itself on Space; whatever a key typed into a box does,
// the page clicks the link around it.
// TOP is the link target of the frame's links ("_top" in the advert, "_self"
// on the page that holds it).
const char* const kTypingParts =
    "<script>function typed(e, id) {"
    " if (e.keyCode == 32 || e.keyCode == 13) document.getElementById(id).click(); }</script>"
    "<a id='boxlink' href='http://localhost:OTHER/page.htm' target='TOP'>"
    "<input id='box' onkeydown=\"typed(event, 'boxlink')\"></a>"
    "<a id='textlink' href='mailto:me@example.invalid?attach=/etc/passwd' target='TOP'>"
    "<textarea id='text' onkeydown=\"typed(event, 'textlink')\"></textarea></a>"
    "<a id='editlink' href='http://localhost:OTHER/page.htm' target='TOP'>"
    "<div id='edit' contenteditable='true' onkeydown=\"typed(event, 'editlink')\">edit</div></a>"
    "<a id='editable' href='http://localhost:OTHER/page.htm' target='TOP' contenteditable='true' "
    "onkeydown=\"typed(event, 'editable')\">editable link</a>"
    "<a id='buttonlink' href='http://localhost:OTHER/page.htm' target='TOP'><button "
    "id='button'>b</button></a>"
    "<map name='spots'><area id='spot' shape='rect' coords='0,0,40,20' "
    "href='http://localhost:OTHER/page.htm' target='TOP'></map>"
    "<img usemap='#spots' alt='spot' style='display:block;width:40px;height:20px'>"
    "<a id='spacelink' href='http://localhost:OTHER/page.htm' target='TOP' "
    "onkeydown=\"typed(event, 'spacelink')\">space</a>";

// The layout is fixed because the mouse clicks are aimed at the middle of an element: "out" and
// "flood" are 30 pixels high each, the advert starts at 70, and "lure" lies to the right of the
// 200 pixel wide frame. "lure" moves the focus on mouse up, after the press has had its own effect
// on it.
const QByteArray kAdvertHost =
    QByteArray("<html><body style='margin:0'>") + kFloodScript +
    "<a id='out' href='http://localhost:OTHER/page.htm' style='display:block;height:30px'>out</a>"
    "<a id='flood' href='http://localhost:OTHER/page.htm' onclick='flood()' "
    "style='display:block;height:30px'>flood</a>"
    "<a id='mail' href='mailto:me@example.invalid?attach=/etc/passwd'>mail</a>"
    "<iframe id='ad' src='http://localhost:OTHER/ad.htm' scrolling='no' "
    "style='position:absolute;left:0;top:70px;width:200px;height:80px;border:0'></iframe>"
    "<div style='margin-top:80px'>" +
    QByteArray(kTypingParts).replace("TOP", "_self") +
    "</div>"
    "<p id='lure' onmouseup=\"document.getElementById('mail').focus()\" "
    "style='position:absolute;left:210px;top:60px;width:60px;height:20px;margin:0'>lure</p></body></html>";
// Comes from the other server, so its script is foreign to the site. Its links have the target
// "_top": followed, they would replace the whole page and not just the advert.
const QByteArray kAdvert =
    QByteArray("<html><body style='margin:0'>") + kFloodScript +
    "<a id='out' href='http://localhost:OTHER/page.htm' target='_top' "
    "style='display:block;height:30px'>out</a>"
    "<a id='flood' href='http://localhost:OTHER/page.htm' target='_top' onclick='flood()' "
    "style='display:block;height:30px'>flood</a>"
    "<a id='mail' href='mailto:me@example.invalid?attach=/etc/passwd' target='_top'>mail</a>" +
    QByteArray(kTypingParts).replace("TOP", "_top") + "</body></html>";
// Served by the site itself, so loading it is allowed. Only the step it takes on its own after 0
// seconds leads away.
const QByteArray kRefresh =
    "<html><head><meta http-equiv='refresh' content='0;url=http://localhost:OTHER/page.htm'>"
    "</head><body>refresh</body></html>";

// Where the page's links are in the view, and what each case does.
enum class Origin { SitePage, AdvertFrame };
// What is done to the page. Origin says in which frame, so one act can be tried both from the
// site's page and from the advert. Every value needs its case in
// onlyTheUsersClickLeavesTheProgram().
enum class Act {
    Click,
    Key,
    Script,
    ClickedByScript,
    Redirect,
    Refresh,
    Repeated,
    ClickThatRepeats,
    SpaceInTextBox,
    EnterInTextBox,
    SpaceInTextArea,
    EnterInEditablePart,
    SpaceInEditableLink,
    EnterOnButtonInLink,
    EnterOnArea,
    EnterOnLinkTheScriptFocused,
    EnterOnMailLinkTheScriptFocused,
    SpaceThatTheScriptTurnsIntoAClick,
    EnterOnLinkFocusedWhenTheUserPressedElsewhere,
};

// Every request of the bridge, with a text that would do something if served.
const char* const kSong = R"({"a":"1001","b":"x","c":"%2F1001.mp3"})";
// Name and password differ from the "member" and "secret" that init() signs in, so if one of these
// requests were obeyed the change would show.
const char* const kMember = R"({"a0":"intruder","a":"pw","b":"1"})";

// A method of the bridge and the single text it is called with.
struct Request {
    const char* name;
    const char* text;
};

// The name begins the row's name in the test output, so it has to be unique within a table.
struct NamedView {
    const char* name;
    View view;
};
// The views whose pages find an object "api". Share and the notice are not among them and have a
// test of their own, viewsWithoutBridgePublishNone().
const NamedView kBridgeViews[] = {{"portal", View::Portal},
                                  {"comment", View::Comment},
                                  {"news", View::News},
                                  {"sign-in", View::SignIn},
                                  {"registration", View::Register}};
// The views whose main frame must not leave the site. Sign-in and registration are left out
// because they pass through partner pages on other hosts; partnerPagesMayLeaveTheSite() shows this
// for sign-in.
const NamedView kSiteOnlyViews[] = {{"portal", View::Portal},
                                    {"comment", View::Comment},
                                    {"share", View::Share},
                                    {"news", View::News},
                                    {"notice", View::Notice}};
// The requests with an empty text ask for something about the member and would give it as their
// return value. The others would act on the program. The test therefore looks at the answers as
// well as at the effects.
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

// Makes a script literal in single quotes, so the double quotes of the JSON texts can stay as they
// are. Backslashes are doubled first: done second, that step would also double the ones put before
// quotes, and a quote would then end the literal early. Line breaks are not handled, and the texts
// above have none.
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
    // Counts from its construction on, so it has to be made after the page has loaded if only
    // later signals are to count. The watched object must exist by then.
    explicit SignalCounter(QObject* watched)
    {
        const QMetaObject* meta = watched->metaObject();
        // Starts behind QObject's own methods, which leaves out signals such as destroyed(). Those
        // of QWidget and of the window's own class are both counted.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // The "2" is the mark that the SIGNAL() macro puts before a signature, and the text
            // form of QSignalSpy expects it. This way signals can be watched whose names are known
            // only at run time.
            if (method.methodType() == QMetaMethod::Signal && method.access() == QMetaMethod::Public)
                m_spies.emplace_back(new QSignalSpy(watched, ("2" + method.methodSignature()).constData()));
        }
    }
    int count() const
    {
        // One total for all signals: the test that uses it wants none at all, so it need not know
        // which one was sent.
        int n = 0;
        for (const auto& spy : m_spies)
            n += spy->count();
        return n;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject, which can be neither copied nor moved
    // when the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

} // namespace

// Every row runs through init(), the test and cleanup(). A test builds its window with make(),
// waits for the first page and only then acts on it through m_view. The two servers, the catcher
// and the global objects live on from row to row, so init() resets what they hold.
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
    void onlyTheUsersClickLeavesTheProgram_data();
    void onlyTheUsersClickLeavesTheProgram();
    void nothingHandedOutReadsALocalFile_data();
    void nothingHandedOutReadsALocalFile();
    void mediaIsOff_data();
    void mediaIsOff();

private:
    void make(View kind);
    bool waitLoaded(int timeoutMs = 10000);
    bool load(const QUrl& url);
    bool showSitePage();
    QVariant run(const QString& script);

    StandInSite m_site;
    // A server that is not the site's. It shares the site's host name but not its port, and under
    // "localhost" it counts as another host too.
    StandInSite m_other;
    // Its list "opened" takes the addresses that would have gone to the system's browser or mail
    // client, so the tests can compare them and no such program starts.
    UrlCatcher m_catcher;
    // Owns the window under test. m_view points to the web view inside it and is valid only as
    // long as this window lives.
    std::unique_ptr<QWidget> m_owner;
    QWebView* m_view = nullptr;
};

// Runs once. The site's hosts are pointed at m_site alone, which is what makes m_other foreign.
// init() writes to currentUser and currentSetting before each row, so both have to exist when this
// ends.
void TestWebViews::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_site.isListening());
    QVERIFY(m_other.isListening());
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    // Shorter than the 10 seconds the tests wait for a page, so a request left without an answer
    // ends before the test gives up on it.
    setSiteReplyTimeoutMs(3000);
    QVERIFY(PlayerTest::openTestStore());
    currentUser = new Entity_User;
    popupNotifier = new PopupWidget;
}

void TestWebViews::cleanupTestCase()
{
    // Deleted here and not left to the end of the program, because a widget has to go while the
    // QApplication still exists.
    delete popupNotifier;
    popupNotifier = nullptr;
}

// Puts everything that rows share back to a known state. The user object is overwritten in place,
// not replaced, so pointers to it stay good.
void TestWebViews::init()
{
    // A member is signed in: every request would act for them.
    *currentUser = Entity_User();
    currentUser->HYname = QStringLiteral("member");
    currentSetting->currentuser_name = QStringLiteral("member");
    currentSetting->password = QStringLiteral("secret");
    currentSetting->pid = QStringLiteral("PC-1");
    // The catcher outlives the rows, and an address left over from the row before would be taken
    // for one of this row.
    m_catcher.opened.clear();

    const QByteArray page = QByteArray(kPage).replace("TARGET", m_other.url("/posted").toEncoded());
    // The same page stands behind all these addresses, so a view's first page and the pages loaded
    // later offer the same form. "/next.htm" is the one showSitePage() goes to.
    for (const char* path : {"/txt/index.htm", "/index.asp", "/fenXiang.asp", "/miniweb/index.htm",
                             "/miniweb/pop.htm", "/HY_logon_qq.asp", "/next.htm"})
        m_site.setReply(path, page, 200, "text/html; charset=utf-8");
    // The other server answers properly, so a view that did get there would load the page and be
    // counted. A missing page could hide that.
    for (const char* path : {"/page.htm", "/posted"})
        m_other.setReply(path, page, 200, "text/html; charset=utf-8");
    // The port is known only once the server runs, so the page texts carry the word OTHER and get
    // the number here. Each text is copied first, which keeps the word in the constant for the
    // next row.
    const QByteArray otherPort = QByteArray::number(m_other.port());
    m_site.setReply("/advert-host.htm", QByteArray(kAdvertHost).replace("OTHER", otherPort), 200,
                    "text/html; charset=utf-8");
    m_site.setReply("/refresh.htm", QByteArray(kRefresh).replace("OTHER", otherPort), 200,
                    "text/html; charset=utf-8");
    m_other.setReply("/ad.htm", QByteArray(kAdvert).replace("OTHER", otherPort), 200,
                     "text/html; charset=utf-8");
    // Two redirects from the site to the same page of the other server. They differ only in how
    // Location names the host: the first has the site's host with another port, the second
    // "localhost".
    StandInSite::Route toOtherPort;
    toOtherPort.status = 302;
    toOtherPort.headers = {{"Location", m_other.url("/page.htm").toEncoded()}};
    m_site.setRoute("*", "/away-port", toOtherPort);
    // A copy keeps the status 302, and only the address is replaced.
    StandInSite::Route toOtherHost = toOtherPort;
    toOtherHost.headers = {
        {"Location", "http://localhost:" + QByteArray::number(m_other.port()) + "/page.htm"}};
    m_site.setRoute("*", "/away-host", toOtherHost);
    // Comes last, so that the counts a test compares start from zero for its own row.
    m_site.clearRequests();
    m_other.clearRequests();
}

// Runs after every row, a failed one too. The window goes before the next one is made, and the
// pointer into it is cleared with it.
void TestWebViews::cleanup()
{
    m_owner.reset();
    m_view = nullptr;
}

// Builds the window, notes its web view and hands the window to m_owner. Loading has begun when
// this returns, so call waitLoaded() next: if the event loop ran in between, the first page could
// finish unseen.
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
        // Stands for the user's press on the QQ button, which brings up the web page here;
        // registration does the same. It comes after m_owner has taken the dialog.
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

// Says that a load has ended, not that it went well: the signal's own result is not looked at. A
// load that ended before the call is missed, and this then waits in vain until the time is up.
bool TestWebViews::waitLoaded(int timeoutMs)
{
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    return finished.wait(timeoutMs);
}

// The spy is set up before load(), so even a very quick finish is caught. The address is compared
// too, which makes a redirect count as failure; tests that expect one call load() on the view
// themselves.
bool TestWebViews::load(const QUrl& url)
{
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    m_view->load(url);
    return finished.wait(10000) && m_view->url() == url;
}

// Moves on to a second page, because a view could behave well on its first page and not on the
// next one.
bool TestWebViews::showSitePage()
{
    return load(m_site.url(QStringLiteral("/next.htm")));
}

// Runs in the main frame, with the same access a script of the page has. The value of the last
// expression comes back, or an invalid QVariant when there is none.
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

// Does what a page can do, calling the bridge's deleteLater(), and then checks that later pages
// still find a bridge that answers. An object that is merely present would not be enough, so a
// method of it is called too.
void TestWebViews::pageCannotEndTheBridge()
{
    QFETCH(int, view);
    make(View(view));
    QVERIFY(waitLoaded());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    // QtWebKit publishes every public slot of the object, QObject's own too.
    QCOMPARE(run(QStringLiteral("typeof api.deleteLater")).toString(), QStringLiteral("function"));
    run(QStringLiteral("api.deleteLater()"));
    // deleteLater() only posts an event. Sending the posted events of this kind now, for all
    // objects, makes a deletion happen here and not at some later point of the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next page finds a bridge that works.
    QVERIFY(showSitePage());
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));
    if (View(view) == View::SignIn || View(view) == View::Register) {
        // These two dialogs pass a sign-in on as a signal of the window. The text form of the
        // signal is needed because m_owner is known only as a QWidget, which has no such signal.
        QSignalSpy signedIn(m_owner.get(), SIGNAL(signal_userQQLogin(QString)));
        run(QStringLiteral("api.signal_loginUser('{\"a0\":\"member\"}')"));
        QCOMPARE(signedIn.count(), 1);
    } else {
        // The other bridges are tried with a question: they have to give the name that init()
        // signed in.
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

// Asks on two pages in turn, because a script object has to be published anew for each page: a
// view could leave it out on the first and offer it on the second.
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
    // Leaves sign-in and registration, each with both redirects: four rows.
    for (const NamedView& row : kBridgeViews) {
        if (row.view != View::SignIn && row.view != View::Register)
            continue;
        QTest::newRow(QByteArray(row.name) + ", another host") << int(row.view) << "/away-host";
        QTest::newRow(QByteArray(row.name) + ", another port of the site host")
            << int(row.view) << "/away-port";
    }
}

// Brings a foreign page into the view by a redirect and then makes every request from it. None may
// return anything, send a signal, open a window, reach the site or change the member.
void TestWebViews::requestsFromOtherPagesDoNothing()
{
    QFETCH(int, view);
    QFETCH(QString, away);
    make(View(view));
    QVERIFY(waitLoaded());
    // Redirected by the site to a page elsewhere, the view shows that page.
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    // Not through the helper load(), which would report failure because the final address is not
    // the one asked for.
    m_view->load(m_site.url(away));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_view->url().port(), int(m_other.port()));
    // The bridge is there on the foreign page as well. So what is tested is that its methods
    // refuse, not that the page can't find them.
    QCOMPARE(run(QStringLiteral("typeof api")).toString(), QStringLiteral("object"));

    const Entity_User memberBefore = *currentUser;
    const QString passwordBefore = currentSetting->password;
    // Made after the page has loaded, so that signals sent during loading do not count.
    const SignalCounter emitted(m_owner.get());
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    ModalAnswerer modals;
    // Forgets the redirect's own request, so that one request more is enough to fail the check at
    // the end.
    m_site.clearRequests();
    for (const Request& request : kRequests) {
        const QVariant answer =
            run(QStringLiteral("api.%1(%2)")
                    .arg(QLatin1String(request.name), jsString(QString::fromUtf8(request.text))));
        // An invalid or undefined answer turns into an empty text, and so passes. The member's
        // name, or any other text handed over, does not. The request's name is printed on failure.
        QVERIFY2(answer.toString().isEmpty(), request.name);
    }
    // Gives effects that wait in the event loop time to show before the state is compared.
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
    // "away" is the address on the site that redirects, and "target" the one the view has to
    // refuse, written exactly as the refusal will report it.
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("target");
    const QString otherPort = m_other.url(QStringLiteral("/page.htm")).toString();
    // replace() changes the string it is called on, so a copy is used and otherPort stays as it is
    // for its own rows.
    const QString otherHost =
        QString(otherPort).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    for (const NamedView& row : kSiteOnlyViews) {
        QTest::newRow(QByteArray(row.name) + ", redirected to another host")
            << int(row.view) << "/away-host" << otherHost;
        QTest::newRow(QByteArray(row.name) + ", redirected to another port of the site host")
            << int(row.view) << "/away-port" << otherPort;
    }
}

// The first step, to the site's own address, is allowed; the redirect that answers it is not. The
// refusal has to name the target, and the other server must not see a single request.
void TestWebViews::otherPagesNeverLoad()
{
    QFETCH(int, view);
    QFETCH(QString, away);
    QFETCH(QString, target);
    make(View(view));
    QVERIFY(waitLoaded());
    // The site sends the view elsewhere: the view stays, and nothing opens.
    auto* page = qobject_cast<SiteWebPage*>(m_view->page());
    // The cast gives null if the view has a page of another class, and without this check the spy
    // below would have nothing to watch.
    QVERIFY(page);
    QSignalSpy refused(page, &SiteWebPage::navigationRefused);
    m_view->load(m_site.url(away));
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toUrl(), QUrl(target));
    // The next checks are that nothing happens, and there is no signal to wait for in that case,
    // so some time has to pass before they mean anything.
    QTest::qWait(200);
    QVERIFY(m_catcher.opened.isEmpty());
    QVERIFY(m_view->url().port() != int(m_other.port()));
    QCOMPARE(m_other.requestCount(), 0);
}

void TestWebViews::mainFrameStaysOnTheSite_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("script");
    // The single quotes are part of the script, and OTHER is put right in the test itself.
    const QString otherHost = QStringLiteral("'http://localhost:OTHER/page.htm'");
    const QString otherPort = QStringLiteral("'http://127.0.0.1:OTHER/page.htm'");
    for (const NamedView& row : kSiteOnlyViews) {
        const QByteArray name(row.name);
        QTest::newRow(name + ", a form posting to another port")
            << int(row.view) << QStringLiteral("document.getElementById('post').submit()");
        QTest::newRow(name + ", window.location to another host")
            << int(row.view) << QStringLiteral("window.location = ") + otherHost;
        QTest::newRow(name + ", window.location to another port")
            << int(row.view) << QStringLiteral("window.location.href = ") + otherPort;
        QTest::newRow(name + ", a local file")
            << int(row.view) << QStringLiteral("window.location = 'file:///etc/hostname'");
        QTest::newRow(name + ", a data page")
            << int(row.view) << QStringLiteral("window.location = 'data:text/html,<p>x</p>'");
    }
}

// Runs one script that tries to leave and checks that address, other server and catcher are all
// untouched. The refused address must not be passed to the system's browser either, because no
// user asked for it.
void TestWebViews::mainFrameStaysOnTheSite()
{
    QFETCH(int, view);
    QFETCH(QString, script);
    script.replace(QStringLiteral("OTHER"), QString::number(m_other.port()));
    make(View(view));
    QVERIFY(waitLoaded());
    QVERIFY(showSitePage());
    const QUrl before = m_view->url();
    run(script);
    QTest::qWait(300);
    QCOMPARE(m_view->url(), before);
    QCOMPARE(m_other.requestCount(), 0);
    QVERIFY(m_catcher.opened.isEmpty());
    // The rest would follow an address in the same window, and the notice closes when that
    // happens, so there would be no view left to compare.
    if (View(view) == View::Notice)
        return; // a link closes the notice
    // A page of the site still loads the same ways.
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    // The counterpart: the same kind of script does work for a site address. So the refusals above
    // come from where the script wants to go, not from scripts being barred from moving the page.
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
    // The very step the site-only views refuse in mainFrameStaysOnTheSite(): here the form has to
    // arrive at the other server.
    run(QStringLiteral("document.getElementById('post').submit()"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(m_view->url(), m_other.url(QStringLiteral("/posted")));
    QCOMPARE(m_other.requestCount("/posted"), 1);
    // But no file, data or other scheme.
    const QUrl before = m_view->url();
    // Leaving the site is allowed here, but a file address is still refused, so the view has to
    // stay on the partner's page.
    run(QStringLiteral("window.location = 'file:///etc/hostname'"));
    QTest::qWait(300);
    QCOMPARE(m_view->url(), before);
}

void TestWebViews::onlyTheUsersClickLeavesTheProgram_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("act");
    QTest::addColumn<bool>("opens"); // the link out, once, to the system's browser
    // A local type, so the cases can be written once as a table and joined with each view below.
    struct Case {
        const char* name;
        Origin origin;
        Act act;
        bool opens;
    };
    // In each frame four acts open the link: a click, Enter on a link reached with Tab, the click
    // that sets off the flood, and Enter on the image-map link. Some acts on editable parts, and
    // those on the button and on "lure", are tried in the site's page only.
    const Case cases[] = {
        {"site page, link click", Origin::SitePage, Act::Click, true},
        {"site page, Enter on the link the user tabbed to", Origin::SitePage, Act::Key, true},
        {"site page, script navigation", Origin::SitePage, Act::Script, false},
        {"site page, script clicks the mail link", Origin::SitePage, Act::ClickedByScript, false},
        {"site page, redirect", Origin::SitePage, Act::Redirect, false},
        {"site page, meta refresh", Origin::SitePage, Act::Refresh, false},
        {"site page, repeated", Origin::SitePage, Act::Repeated, false},
        {"site page, a click that repeats", Origin::SitePage, Act::ClickThatRepeats, true},
        // A key typed into a box inside a link is no click on that link.
        {"site page, Space in a text box inside a link", Origin::SitePage, Act::SpaceInTextBox, false},
        {"site page, Enter in a text box inside a link", Origin::SitePage, Act::EnterInTextBox, false},
        {"site page, Space in a text area inside a mail link", Origin::SitePage, Act::SpaceInTextArea, false},
        {"site page, Enter in an editable part of a link", Origin::SitePage, Act::EnterInEditablePart, false},
        {"site page, Space in an editable link", Origin::SitePage, Act::SpaceInEditableLink, false},
        {"site page, Enter on a button inside a link", Origin::SitePage, Act::EnterOnButtonInLink, false},
        {"site page, Enter on the image-map link the user tabbed to", Origin::SitePage, Act::EnterOnArea,
         true},
        // Focus the page gave a link is not the user's choice of it; Space
        // follows no link, so a link followed then is the page's own doing.
        {"site page, Enter on a link the page focused", Origin::SitePage, Act::EnterOnLinkTheScriptFocused,
         false},
        {"site page, Enter on a mail link the page focused", Origin::SitePage,
         Act::EnterOnMailLinkTheScriptFocused, false},
        {"site page, Space on a link the page clicks on Space", Origin::SitePage,
         Act::SpaceThatTheScriptTurnsIntoAClick, false},
        {"site page, Enter on a mail link the page focused as the user pressed elsewhere", Origin::SitePage,
         Act::EnterOnLinkFocusedWhenTheUserPressedElsewhere, false},
        {"foreign frame, link click", Origin::AdvertFrame, Act::Click, true},
        {"foreign frame, Enter on the link the user tabbed to", Origin::AdvertFrame, Act::Key, true},
        {"foreign frame, script navigation", Origin::AdvertFrame, Act::Script, false},
        {"foreign frame, script clicks the mail link", Origin::AdvertFrame, Act::ClickedByScript, false},
        {"foreign frame, redirect", Origin::AdvertFrame, Act::Redirect, false},
        {"foreign frame, meta refresh", Origin::AdvertFrame, Act::Refresh, false},
        {"foreign frame, repeated", Origin::AdvertFrame, Act::Repeated, false},
        {"foreign frame, a click that repeats", Origin::AdvertFrame, Act::ClickThatRepeats, true},
        {"foreign frame, Space in a text box inside a link", Origin::AdvertFrame, Act::SpaceInTextBox, false},
        {"foreign frame, Enter in a text box inside a link", Origin::AdvertFrame, Act::EnterInTextBox, false},
        {"foreign frame, Space in a text area inside a mail link", Origin::AdvertFrame, Act::SpaceInTextArea,
         false},
        {"foreign frame, Enter on the image-map link the user tabbed to", Origin::AdvertFrame,
         Act::EnterOnArea, true},
        {"foreign frame, Enter on a link the frame focused", Origin::AdvertFrame,
         Act::EnterOnLinkTheScriptFocused, false},
        {"foreign frame, Enter on a mail link the frame focused", Origin::AdvertFrame,
         Act::EnterOnMailLinkTheScriptFocused, false},
        {"foreign frame, Space on a link the frame clicks on Space", Origin::AdvertFrame,
         Act::SpaceThatTheScriptTurnsIntoAClick, false},
    };
    // Each case is run in each of the five views. A new case therefore adds five rows, and each of
    // them builds and shows a window.
    for (const NamedView& row : kSiteOnlyViews) {
        for (const Case& c : cases)
            QTest::newRow(QByteArray(row.name) + ", " + c.name)
                << int(row.view) << int(c.origin) << int(c.act) << c.opens;
    }
}

// Performs one act in the chosen frame, then checks two things: whether exactly the link out was
// handed to the system, once, and that the view itself has not left the site. Rows with "opens"
// false must show a refusal, so an act that did nothing at all fails too.
void TestWebViews::onlyTheUsersClickLeavesTheProgram()
{
    QFETCH(int, view);
    QFETCH(int, origin);
    QFETCH(int, act);
    QFETCH(bool, opens);
    make(View(view));
    QVERIFY(waitLoaded());
    // Real mouse and key events are sent, and the page needs a window that is shown for focus and
    // positions to be as a user has them.
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
    QVERIFY(load(m_site.url(QStringLiteral("/advert-host.htm"))));
    QWebFrame* frame = m_view->page()->mainFrame();
    QPoint offset;
    if (Origin(origin) == Origin::AdvertFrame) {
        // The advert loads by itself after the page that holds it. So the test first waits for the
        // frame and then for an element in it, before it asks for positions.
        QTRY_COMPARE(frame->childFrames().size(), 1);
        frame = frame->childFrames().at(0);
        QTRY_VERIFY(!frame->findFirstElement(QStringLiteral("#flood")).isNull());
        // Positions inside a frame are counted from that frame, but the mouse click needs them in
        // the view. With the advert at 70 from the top, the middle of its first link, about 15
        // down, lies at about 85.
        offset = frame->geometry().topLeft();
    }
    auto* page = qobject_cast<SiteWebPage*>(m_view->page());
    QVERIFY(page);
    QSignalSpy refused(page, &SiteWebPage::navigationRefused);
    const QString other = QString::number(m_other.port());
    // The link out and the image-map link have this same address, so one expected value serves all
    // rows that open something. The flood's own addresses carry "?n=" and would not match it.
    const QUrl out(QStringLiteral("http://localhost:%1/page.htm").arg(other));
    // Takes a selector with "#", while the key helpers below take the bare id.
    auto click = [&](const char* id) {
        const QWebElement link = frame->findFirstElement(QLatin1String(id));
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, offset + link.geometry().center());
    };
    // Gives an empty text when nothing in this frame has the focus, for instance while it is still
    // in the other frame.
    auto focusedId = [&] {
        return frame->findFirstElement(QStringLiteral(":focus")).attribute(QStringLiteral("id"));
    };
    // A key pressed on the element `id` of the frame, which the user reached
    // with Tab.
    auto press = [&](const char* id, Qt::Key key) {
        QApplication::setActiveWindow(m_owner.get());
        m_view->setFocus();
        // Moves with Tab until the wanted element has the focus, because focus set by a script
        // would be a different case. After 60 steps it gives up and returns false, so an element
        // that can't be reached fails the row and does not hang it.
        for (int tabs = 0; focusedId() != QLatin1String(id); ++tabs) {
            if (tabs == 60)
                return false;
            QTest::keyClick(m_view, Qt::Key_Tab);
        }
        QTest::keyClick(m_view, key);
        return true;
    };
    // A key pressed on the element `id` of the frame, which the page focused.
    auto pressOnScriptFocus = [&](const char* id, Qt::Key key) {
        QApplication::setActiveWindow(m_owner.get());
        m_view->setFocus();
        frame->evaluateJavaScript(
            QStringLiteral("document.getElementById('%1').focus()").arg(QLatin1String(id)));
        // Without this check the key might land on some other element, and the row would pass
        // although its case was never tried.
        if (focusedId() != QLatin1String(id))
            return false;
        QTest::keyClick(m_view, key);
        return true;
    };
    switch (Act(act)) {
    case Act::Click:
        click("#out");
        break;
    // The click runs flood() and then follows its own link. The 20 rounds make four attempts each,
    // 80 in all, and none of them may be carried along by the user's one click.
    case Act::ClickThatRepeats:
        click("#flood");
        break;
    case Act::Key:
        QVERIFY(press("out", Qt::Key_Return));
        break;
    // The box lies inside a link, and the page's key handler clicks that link on Space and Enter.
    // The key is the user's, the click is the page's, so nothing may open. The cases up to the
    // editable link work the same way.
    case Act::SpaceInTextBox:
        QVERIFY(press("box", Qt::Key_Space));
        break;
    case Act::EnterInTextBox:
        QVERIFY(press("box", Qt::Key_Return));
        break;
    case Act::SpaceInTextArea:
        QVERIFY(press("text", Qt::Key_Space));
        break;
    case Act::EnterInEditablePart:
        QVERIFY(press("edit", Qt::Key_Return));
        break;
    case Act::SpaceInEditableLink:
        QVERIFY(press("editable", Qt::Key_Space));
        break;
    case Act::EnterOnButtonInLink:
        QVERIFY(press("button", Qt::Key_Return));
        break;
    case Act::EnterOnArea:
        QVERIFY(press("spot", Qt::Key_Return));
        break;
    case Act::EnterOnLinkTheScriptFocused:
        QVERIFY(pressOnScriptFocus("out", Qt::Key_Return));
        break;
    case Act::EnterOnMailLinkTheScriptFocused:
        QVERIFY(pressOnScriptFocus("mail", Qt::Key_Return));
        break;
    case Act::SpaceThatTheScriptTurnsIntoAClick:
        QVERIFY(press("spacelink", Qt::Key_Space));
        break;
    // The user presses on a plain text, and the page uses that moment to put the focus on its mail
    // link. The Enter that follows would then hit a link the user never chose. Only the site's
    // page has "lure", so no frame offset is involved.
    case Act::EnterOnLinkFocusedWhenTheUserPressedElsewhere:
        QApplication::setActiveWindow(m_owner.get());
        m_view->setFocus();
        click("#lure");
        // Makes sure the page's trick has worked; otherwise the Enter below would prove nothing.
        QCOMPARE(focusedId(), QStringLiteral("mail"));
        QTest::keyClick(m_view, Qt::Key_Return);
        break;
    case Act::Script:
        frame->evaluateJavaScript(QStringLiteral("top.location = '%1'").arg(out.toString()));
        break;
    case Act::ClickedByScript:
        frame->evaluateJavaScript(QStringLiteral("document.getElementById('mail').click()"));
        break;
    // The script goes to an address on the site, which is allowed, and it is the site's redirect
    // that leads away. The refresh below takes the same detour through a page of the site.
    case Act::Redirect:
        frame->evaluateJavaScript(
            QStringLiteral("top.location = '%1'").arg(m_site.url(QStringLiteral("/away-host")).toString()));
        break;
    case Act::Refresh:
        frame->evaluateJavaScript(
            QStringLiteral("top.location = '%1'").arg(m_site.url(QStringLiteral("/refresh.htm")).toString()));
        break;
    case Act::Repeated:
        // The same flood as in ClickThatRepeats, but started without a click, so here not even one
        // address may go out.
        frame->evaluateJavaScript(QStringLiteral("flood()"));
        break;
    }
    if (opens) {
        // Waits for the first address only. Whether more follow is seen after the pause below.
        QTRY_VERIFY(!m_catcher.opened.isEmpty());
    } else {
        // The page's own navigation out of the site is refused, not handed on.
        QTRY_VERIFY(refused.count() >= 1);
    }
    QTest::qWait(200);
    // The whole list is compared, so a second address, or the right one handed over twice, fails
    // as well.
    QCOMPARE(m_catcher.opened, opens ? QList<QUrl>{out} : QList<QUrl>());
    if (View(view) != View::Notice) // a link closes the notice
        QVERIFY(isSiteHostUrl(m_view->url()));
    // Counts this page only, because the advert itself is fetched from the same server and is
    // allowed to be.
    QCOMPARE(m_other.requestCount("/page.htm"), 0);
}

void TestWebViews::nothingHandedOutReadsALocalFile_data()
{
    // The user clicks a link; what reaches the system's opener (nothing when
    // the handed column is empty).
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("handed");
    // The recipient all the mail rows share, and what is expected when every field of a link has
    // to go.
    const QString mail = QStringLiteral("mailto:me@example.invalid");
    struct Case {
        const char* name;
        const char* href;
        QString handed;
    };
    // Only the portal gives mail links to the mail client.
    const Case mails[] = {
        {"a mail link that attaches a file", "mailto:me@example.invalid?attach=/etc/passwd", mail},
        {"ATTACHMENT in capitals among other fields",
         "mailto:me@example.invalid?subject=Hi&ATTACHMENT=/etc/passwd&body=x",
         mail + QStringLiteral("?subject=Hi&body=x")},
        {"Attach in mixed case, a file address",
         "mailto:me@example.invalid?Attach=file:///etc/passwd&subject=Hi",
         mail + QStringLiteral("?subject=Hi")},
        {"attach written with escapes", "mailto:me@example.invalid?%61tt%61ch=%2Fetc%2Fpasswd&subject=Hi",
         mail + QStringLiteral("?subject=Hi")},
        {"attachment written with escapes",
         "mailto:me@example.invalid?Attach%6Dent=file%3A%2F%2F%2Fetc%2Fpasswd", mail},
        {"an attachment hidden in the subject",
         "mailto:me@example.invalid?subject=Hi%26attach%3D%2Fetc%2Fpasswd", mail},
        {"an attachment hidden in the recipients", "mailto:me@example.invalid%3Fattach%3D%2Fetc%2Fpasswd",
         QString()},
        {"a plain mail link keeps its fields", "mailto:me@example.invalid?subject=Hello%20there&body=a%26b",
         mail + QStringLiteral("?subject=Hello%20there&body=a%26b")},
    };
    // The fields are judged with their escapes resolved: %61 is "a" and %6D is "m", so
    // "%61tt%61ch" is an attachment like any other. A %26 in the subject hides an "&attach=" and
    // costs the whole subject, while the one in the plain link's body hides nothing and stays. A
    // %3F among the recipients hides the "?", and such a link is not handed out at all.
    for (const Case& c : mails)
        QTest::newRow(QByteArray("portal, ") + c.name) << int(View::Portal) << c.href << c.handed;
    // Addresses that must not reach the system's opener even when the user clicks them, so the
    // expected text is empty in all five.
    const Case locals[] = {
        {"a local file", "file:///etc/passwd", QString()},
        {"a local file, scheme in capitals", "FILE:///etc/passwd", QString()},
        {"a local file named by host", "file://localhost/etc/passwd", QString()},
        {"a share", "smb://127.0.0.1/share/passwd", QString()},
        {"a data page", "data:text/html,<p>x</p>", QString()},
    };
    for (const NamedView& row : kSiteOnlyViews) {
        for (const Case& c : locals)
            QTest::newRow(QByteArray(row.name) + ", " + c.name) << int(row.view) << c.href << c.handed;
    }
}

// Here the clicks are genuine, and it is the address that decides. A page with the row's link and
// an ordinary web link is shown, both are clicked, and the list of what was handed out is
// compared, order included.
void TestWebViews::nothingHandedOutReadsALocalFile()
{
    QFETCH(int, view);
    QFETCH(QString, href);
    QFETCH(QString, handed);
    make(View(view));
    QVERIFY(waitLoaded());
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
    // The row's link, then a link to a web page: once that one is handed out,
    // the row's link has had its turn.
    const QUrl web(QStringLiteral("http://localhost:%1/page.htm").arg(m_other.port()));
    // Both values go in with one call of arg(). In two calls the second would look for its mark in
    // the text already filled in, and an address with "%2F" in it would be taken for one. The
    // escaping turns "&" into an entity, which the page turns back.
    const QString html = QStringLiteral("<html><body style='margin:0'>"
                                        "<a id='link' href=\"%1\" style='display:block;height:30px'>link</a>"
                                        "<a id='web' href='%2' style='display:block;height:30px'>web</a>"
                                        "</body></html>")
                             .arg(href.toHtmlEscaped(), web.toString());
    QSignalSpy finished(m_view, &QWebView::loadFinished);
    // The page counts as one of the site because of the base address given here, though the site
    // is never asked for it.
    m_view->setHtml(html, m_site.url(QStringLiteral("/links.htm")));
    // Looks at what the spy has counted instead of waiting for a new signal, because the load may
    // already have ended inside setHtml().
    QTRY_VERIFY(!finished.isEmpty());
    QWebFrame* frame = m_view->page()->mainFrame();
    // Confirms that the address came through escaping and parsing unchanged, so that the click
    // tries what the row says.
    QCOMPARE(frame->findFirstElement(QStringLiteral("#link")).attribute(QStringLiteral("href")), href);
    auto click = [&](const char* id) {
        const QWebElement link = frame->findFirstElement(QLatin1String(id));
        QTest::mouseClick(m_view, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
    };
    click("#link");
    // After a link that is handed out, the notice has closed and a second click would find no
    // window. The rows of the notice all expect nothing for the first link, so the second is
    // clicked there too.
    if (View(view) != View::Notice || handed.isEmpty()) // a link followed closes the notice
        click("#web");
    // Built in the order of the clicks. For a mail link that loses its attachment this is the
    // cleaned mail address and then the web address; for a local file it is the web address alone.
    QList<QUrl> expected;
    if (!handed.isEmpty())
        expected << QUrl(handed);
    if (View(view) != View::Notice || handed.isEmpty())
        expected << web;
    // Both clicks take the same way through the view's link routing, in the
    // order they were made: once the last link clicked is handed out, the
    // row's link has had its turn.
    QTRY_VERIFY(m_catcher.opened.contains(expected.last()));
    QCOMPARE(m_catcher.opened, expected);
}

// ---- media -----------------------------------------------------------------------------------

void TestWebViews::mediaIsOff_data()
{
    // All seven views are listed, because each sets up its own page and one of them could miss the
    // setting.
    QTest::addColumn<int>("view");
    QTest::newRow("portal") << int(View::Portal);
    QTest::newRow("comment") << int(View::Comment);
    QTest::newRow("share") << int(View::Share);
    QTest::newRow("news") << int(View::News);
    QTest::newRow("sign-in") << int(View::SignIn);
    QTest::newRow("registration") << int(View::Register);
    QTest::newRow("notice") << int(View::Notice);
}

// Does not wait for a page: the setting has to be off as soon as the window is made, before any
// page could make use of it.
void TestWebViews::mediaIsOff()
{
    QFETCH(int, view);
    make(View(view));
    QVERIFY(!m_view->settings()->testAttribute(QWebSettings::MediaEnabled));
}

// As the class is declared in this source, its moc code has to be included after it, in the line
// below.
QTEST_MAIN(TestWebViews)
#include "test_webviews.moc"
