// The skinned dialog frame, the site's web dialogs (comment, share, news) with
// the bridge "api" as their pages see it, and the about box.

#include "aboutus_dialog.h"
#include "comment_dialog.h"
#include "membertestsupport.h"
#include "news_dialog.h"
#include "portalsites.h"
#include "pushbutton.h"
#include "share_dialog.h"
#include "siteconfig.h"
#include "sitepage.h"
#include "skinnedframe.h"
#include "urlcatcher.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

using namespace membertest;

namespace
{
// Holds no script of its own, so a call on "api" in these tests comes from the test's own script.
// init() serves it at four addresses, and newsAnswers() uses it as the body of a page from
// elsewhere.
const QByteArray kPage = "<html><body><p>page</p></body></html>";

// Evaluates in the main frame and returns the result as text. A result with no text form comes
// back as an empty string, so an expected "" looks the same as a call that gave nothing.
QString ask(QWebView* view, const QString& script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script).toString();
}

// The load may have ended before the wait starts, and QSignalSpy::wait() only reacts to a new
// signal, so the spy's count is looked at first. True means that loadFinished arrived; its success
// argument is not examined here.
bool waitLoaded(QWebView* view, QSignalSpy& spy)
{
    Q_UNUSED(view)
    return spy.size() > 0 || spy.wait(5000);
}

} // namespace

class TestWebDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.initOnce(); }
    // Runs again for each data row, so every row starts with the same four replies. "/other.asp"
    // is the page that the link tests move to.
    void init()
    {
        m_fixture.initCase();
        m_fixture.site.setReply("/index.asp", kPage, 200, "text/html; charset=utf-8");
        m_fixture.site.setReply("/fenXiang.asp", kPage, 200, "text/html; charset=utf-8");
        m_fixture.site.setReply("/miniweb/index.htm", kPage, 200, "text/html; charset=utf-8");
        m_fixture.site.setReply("/other.asp", kPage, 200, "text/html; charset=utf-8");
    }
    void cleanup() { m_fixture.cleanupCase(); }

    void bandPicture_data();
    void bandPicture();
    void bandPainting_data();
    void bandPainting();
    void titleRows_data();
    void titleRows();
    void siteHosts_data();
    void siteHosts();

    void commentPage();
    void commentIdentity_data();
    void commentIdentity();
    void commentPageElsewhereLearnsNothing();
    void commentHandsOverSongs_data();
    void commentHandsOverSongs();
    void commentLinks_data();
    void commentLinks();

    void shareAddress_data();
    void shareAddress();

    void newsLinks_data();
    void newsLinks();
    void newsAnswers_data();
    void newsAnswers();
    void newsWindow();
    void newsDragging();

    void aboutBox_data();
    void aboutBox();

private:
    // One fixture serves all tests. The _data functions also read the site's base address from it,
    // and they run before init() of their own rows, so that address has to be there after
    // initTestCase() and stay the same from case to case.
    MemberFixture m_fixture;
};

// ---- the frame -----------------------------------------------------------------------------

void TestWebDialogs::bandPicture_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("picture");
    // A picture from the resources is named by its small version; the large one has "_big"
    // appended.
    QTest::newRow("picture skin") << ":/skin/skin_3"
                                  << ":/skin/skin_3_big";
    QTest::newRow("colour skin") << ":/skin/color12"
                                 << ":/skin/color12_big";
    // For a picture on disk the file name loses its "thumbnail_" prefix and the directory stays.
    QTest::newRow("user picture") << "/home/u/bg/thumbnail_sea.jpg"
                                  << "/home/u/bg/sea.jpg";
    // "-2" is no picture name and comes back unchanged, as does the empty text below.
    QTest::newRow("no settings row") << "-2"
                                     << "-2";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWebDialogs::bandPicture()
{
    QFETCH(QString, skin);
    QFETCH(QString, picture);
    QCOMPARE(skinBandPicture(skin), picture);
}

void TestWebDialogs::bandPainting_data()
{
    // The column holds a keyword, not a path: the temporary directory exists only once
    // bandPainting() runs, which turns "user" and "gone" into file names there. "-2" is used as it
    // stands.
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("qqSize");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("user picture") << "user" << false << true;
    QTest::newRow("user picture, QQ size") << "user" << true << true;
    QTest::newRow("no settings row") << "-2" << false << false;
    // The setting still names a thumbnail, but neither it nor the full picture is on disk; the
    // band must then be white, as without a picture.
    QTest::newRow("deleted picture") << "gone" << false << false;
}

void TestWebDialogs::bandPainting()
{
    QFETCH(QString, skin);
    QFETCH(bool, qqSize);
    QFETCH(bool, coloured);
    QTemporaryDir dir;
    // One flat colour, so scaling or cropping the picture cannot change what the pixel checks
    // below see.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(200, 0, 0));
    // The full picture is a PNG under a ".jpg" name: the format comes from the content.
    QVERIFY(red.save(dir.filePath("sea.jpg"), "PNG"));
    // The thumbnail has the same red. The pixels therefore tell a painted band from a blank one,
    // while the choice between the two file names is covered by bandPicture().
    QVERIFY(red.scaled(16, 12).save(dir.filePath("thumbnail_sea.jpg"), "PNG"));
    // The skin is set before the dialog is built, so it is in place however early the dialog reads
    // it.
    if (skin == QLatin1String("user"))
        currentSetting->skin_name = dir.filePath("thumbnail_sea.jpg");
    else if (skin == QLatin1String("gone"))
        currentSetting->skin_name = dir.filePath("thumbnail_gone.jpg");
    else
        currentSetting->skin_name = skin;

    Aboutus_Dialog dialog;
    // 200 more each way than the 400 by 337 that titleRows() expects of a new about box.
    if (qqSize)
        dialog.resize(600, 537);
    // grab() renders the widget without showing it. The sample points are widget coordinates used
    // as image pixels, which agree at a device pixel ratio of 1.
    const QImage image = dialog.grab().toImage();
    // Read after the resize, so the points follow the width: the middle is x 200 at 400 wide and x
    // 300 at 600 wide.
    const int w = dialog.width();
    // y 20 lies inside the band, which covers y 0 to 34; y 36 is just below it.
    const QColor band = image.pixelColor(w / 2, 20);
    const QColor body = image.pixelColor(w / 2, 36);
    if (coloured) {
        // The limits leave room around the painted (200, 0, 0): 200 is above 150 and 0 is below
        // 60. White fails on green, since 255 is not below 60.
        QVERIFY(band.red() > 150 && band.green() < 60);
        // The last row of the band near its right edge, x 392 at 400 wide and x 592 at 600 wide.
        QVERIFY(image.pixelColor(w - 8, 34).red() > 150);
    } else {
        QVERIFY(band.red() > 240 && band.green() > 240); // white
    }
    QCOMPARE(body, QColor(Qt::white)); // the body starts at y 35 at every size
}

void TestWebDialogs::titleRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::newRow("comment") << "comment"
                             << "评论" << QSize(700, 500);
    QTest::newRow("share") << "share"
                           << "分享" << QSize(700, 500);
    QTest::newRow("about") << "about"
                           << "关于" << QSize(400, 337);
}

void TestWebDialogs::titleRows()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    // The opener is the parent of the dialog and lives on the stack, so it deletes the dialog on
    // every way out, including the early return of a failed check.
    QWidget opener;
    QDialog* dialog = nullptr;
    if (kind == QLatin1String("comment"))
        dialog = new Comment_Dialog(5, &opener);
    else if (kind == QLatin1String("share"))
        dialog = new Share_Dialog(5, QStringLiteral("x"), &opener);
    else
        dialog = new Aboutus_Dialog(&opener);
    // Taken before show(), so this is the size the constructor gave.
    QCOMPARE(dialog->size(), size);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    // The title is a label inside the skinned frame, so it is looked for among the label texts and
    // not in windowTitle().
    QVERIFY(texts.contains(title));
    // findChild() returns a single match, so the picture name is checked next to make sure that
    // this is the close button.
    auto* close = dialog->findChild<PushButton*>();
    QVERIFY(close);
    QCOMPARE(close->picName(), QStringLiteral(":/sysButton/close"));
    // The button must be able to take the keyboard focus.
    QVERIFY(close->focusPolicy() != Qt::NoFocus);
    opener.show();
    dialog->show();
    // The click is delivered within this call, so the result can be checked at once. Closing the
    // dialog must leave its opener on screen.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(opener.isVisible());
}

void TestWebDialogs::siteHosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("trusted");
    const QString base = m_fixture.site.baseUrl();
    QTest::newRow("the stand-in site") << base + "/index.asp" << true;
    // Another scheme or port of a site host is another server.
    QTest::newRow("https on a site host") << "https://127.0.0.1/index.asp" << false;
    // replace() changes the string it is called on, so it works on a copy and base stays whole for
    // the later rows. Only the scheme differs here; host and port are those of the site.
    QTest::newRow("https on the site's port")
        << QString(base).replace("http:", "https:") + "/index.asp" << false;
    QTest::newRow("another port of a site host") << "http://127.0.0.1:9/index.asp" << false;
    // Scheme, host and port decide; a path with ".." in it makes no difference.
    QTest::newRow("the site's port named twice over") << base + "/a/../index.asp" << true;
    // "localhost" usually reaches the same machine, yet the host name is a different one and does
    // not count.
    QTest::newRow("another host") << QString(base).replace("127.0.0.1", "localhost") + "/x" << false;
    QTest::newRow("a file") << "file:///etc/hosts" << false;
    QTest::newRow("user information") << QString(base).replace("//", "//me@") + "/x" << false;
}

void TestWebDialogs::siteHosts()
{
    QFETCH(QString, url);
    QFETCH(bool, trusted);
    QCOMPARE(isSiteHostUrl(QUrl(url)), trusted);
}

// ---- comment -----------------------------------------------------------------------------------

void TestWebDialogs::commentPage()
{
    Comment_Dialog dialog(4711);
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(dialog.webView(), loaded));
    // Read only after the load has ended, because first() needs at least one logged request. The
    // raw query shows the constructor's id as it was sent.
    QCOMPARE(m_fixture.site.requests("/index.asp").first().rawQuery, QByteArray("id=4711"));
    // typeof answers "undefined" for a missing name, where using the name directly would raise a
    // script error.
    QCOMPARE(ask(dialog.webView(), "typeof api"), QStringLiteral("object"));
    // With this policy the page does not follow a clicked link itself but reports it through
    // linkClicked(), which leaves the decision to the program.
    QVERIFY(dialog.webView()->page()->linkDelegationPolicy() == QWebPage::DelegateAllLinks);
    QCOMPARE(dialog.webView()->contextMenuPolicy(), Qt::NoContextMenu);
}

void TestWebDialogs::commentIdentity_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("homeId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("home");
    // Both stored values are percent-encoded UTF-8 and must reach the page decoded: %E5%B0%8F is
    // 小, %20 a blank and %2F a slash.
    QTest::newRow("escaped name and home id") << "dj%E5%B0%8F%20a"
                                              << "7%2F7"
                                              << "dj小 a"
                                              << "7/7";
    QTest::newRow("texts without escapes") << "dj"
                                           << "777"
                                           << "dj"
                                           << "777";
    // Without a stored name the home id is held back too, although "777" is set.
    QTest::newRow("nobody stored") << ""
                                   << "777"
                                   << ""
                                   << "";
}

void TestWebDialogs::commentIdentity()
{
    QFETCH(QString, storedName);
    QFETCH(QString, homeId);
    QFETCH(QString, name);
    QFETCH(QString, home);
    currentSetting->currentuser_name = storedName;
    // The same word goes into both password fields, so the one search for "Secret" at the end
    // covers either source. String() in that script makes text of whatever the bridge returns.
    currentSetting->password = QStringLiteral("Secret-77");
    currentUser->homeID = homeId;
    currentUser->HYpwd = QStringLiteral("Secret-77");
    Comment_Dialog dialog(1);
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(dialog.webView(), loaded));
    // The argument 'x' appears in no expected value: the answers come from the settings and the
    // user, not from what the page passes.
    QCOMPARE(ask(dialog.webView(), "api.signal_loadUser('x')"), name);
    QCOMPARE(ask(dialog.webView(), "api.signal_loadUserHomeID('x')"), home);
    // The page is never handed the password.
    QVERIFY(!ask(dialog.webView(), "String(api.signal_loadUserHYpwd('x'))").contains("Secret"));
}

void TestWebDialogs::commentPageElsewhereLearnsNothing()
{
    // A page elsewhere is not shown in the dialog; the bridge would answer such
    // a page nothing (test_webviews).
    currentSetting->currentuser_name = QStringLiteral("dj");
    currentUser->homeID = QStringLiteral("777");
    Comment_Dialog dialog(1);
    QSignalSpy handed(&dialog, &Comment_Dialog::transferAddMusic);
    QSignalSpy first(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(dialog.webView(), first));
    // Noted after the first load and before the foreign page is tried, for the comparison below.
    const QUrl site = dialog.webView()->url();
    // The script would hand over a song as soon as it ran, so an empty spy shows that it had no
    // effect. The address given here is the page's base address, and ".invalid" is reserved and
    // never resolves.
    dialog.webView()->setHtml(QStringLiteral("<script>api.addMusic('[{\"id\":1}]')</script>"),
                              QUrl(QStringLiteral("http://elsewhere.invalid/page.htm")));
    // Nothing is expected to happen, so there is no signal to wait for; the event loop just gets
    // some time in which a wrong load could show.
    QTest::qWait(100);
    QCOMPARE(dialog.webView()->url(), site);
    QCOMPARE(handed.size(), 0);
}

void TestWebDialogs::commentHandsOverSongs_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("a song list") << R"([{"musicid":"9","name":"a&b"}])";
    // Empty text is handed over as well: the signal must still come exactly once.
    QTest::newRow("empty text") << "";
}

void TestWebDialogs::commentHandsOverSongs()
{
    QFETCH(QString, json);
    Comment_Dialog dialog(1);
    QSignalSpy handed(&dialog, &Comment_Dialog::transferAddMusic);
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(dialog.webView(), loaded));
    // The text goes into a single-quoted script literal. Backslashes are doubled first; the other
    // way round, the backslash just put before a quote would be doubled too, and the quote would
    // end the literal.
    QString literal = json;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    ask(dialog.webView(), QStringLiteral("api.addMusic('%1')").arg(literal));
    // There is no wait, so the signal has to be emitted while the script call runs. The text must
    // arrive unchanged; it is compared as text, not as parsed JSON.
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first().first().toString(), json);
}

void TestWebDialogs::commentLinks_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("goes"); // "in place", "browser" or "nowhere"
    const QString site = m_fixture.site.baseUrl();
    // Both dialogs must treat links alike, so they share the rows; the name in front keeps the row
    // tags apart.
    for (const char* dialog : {"comment", "share"}) {
        // newRow() copies its tag, so the temporary strings built with + need not outlive the
        // call.
        const QByteArray name(dialog);
        // An ordinary http address, which would go to the browser like the other foreign site if
        // commentLinks() did not list its host under OperatorHosts.
        QTest::newRow(name + ", the operator's host") << dialog << "http://ads.operator.invalid/promo"
                                                      << "nowhere";
        QTest::newRow(name + ", a page of the site") << dialog << site + "/other.asp"
                                                     << "in place";
        QTest::newRow(name + ", another site") << dialog << "http://music.example.invalid/a.htm"
                                               << "browser";
        // The port is part of what makes a site address, so this one is treated as a foreign site
        // and goes to the browser.
        QTest::newRow(name + ", another port of a site host") << dialog << "http://127.0.0.1:9/other.asp"
                                                              << "browser";
        QTest::newRow(name + ", a local file") << dialog << "file:///etc/hostname"
                                               << "nowhere";
        QTest::newRow(name + ", a data page") << dialog << "data:text/html,<p>x</p>"
                                              << "nowhere";
        QTest::newRow(name + ", another scheme") << dialog << "mailto:x@example.invalid"
                                                 << "nowhere";
    }
}

void TestWebDialogs::commentLinks()
{
    QFETCH(QString, dialog);
    QFETCH(QString, url);
    QFETCH(QString, goes);
    // Set before the link is opened, since the "operator's host" rows depend on it.
    setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts), QStringLiteral("ads.operator.invalid"));
    // Has to exist before openLinkSlot() is called; it records the addresses sent to the browser.
    UrlCatcher catcher;
    // The checks need only webView() and openLinkSlot(), which both dialogs have through
    // SiteWebDialog. The pointer also frees the dialog when a check returns early.
    std::unique_ptr<SiteWebDialog> shown;
    if (dialog == QLatin1String("comment"))
        shown.reset(new Comment_Dialog(1));
    else
        shown.reset(new Share_Dialog(1, QStringLiteral("x")));
    QSignalSpy loaded(shown->webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(shown->webView(), loaded));
    const QUrl before = shown->webView()->url();

    // Drops the signal of the first load, so that from here on the spy counts only what the link
    // causes.
    loaded.clear();
    // Calls the slot directly instead of clicking, as the served page has no links.
    shown->openLinkSlot(QUrl(url));
    if (goes == QLatin1String("in place")) {
        // The load needs the event loop, so its signal cannot come before this wait. waitLoaded()
        // would do the same here, as the spy was just cleared.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(shown->webView()->url(), QUrl(url));
        if (dialog == QLatin1String("comment"))
            QCOMPARE(ask(shown->webView(), "typeof api"),
                     QStringLiteral("object")); // the new page finds "api"
    } else {
        // A link that goes elsewhere must start no load, which can only be seen by letting some
        // time pass.
        QTest::qWait(100);
        QCOMPARE(loaded.size(), 0);
        QCOMPARE(shown->webView()->url(), before);
    }
    // Checked for every outcome: a link followed in place or dropped must leave the list empty,
    // and one for the browser must appear exactly once, unchanged.
    QCOMPARE(catcher.opened, goes == QLatin1String("browser") ? QList<QUrl>{QUrl(url)} : QList<QUrl>());
    // The value is held outside this test's objects, so the host is taken out again for the rows
    // and tests that follow.
    setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts), QString());
}

// ---- share ---------------------------------------------------------------------------------------

void TestWebDialogs::shareAddress_data()
{
    QTest::addColumn<QString>("song");
    QTest::addColumn<QByteArray>("query");
    QTest::newRow("plain") << "Night" << QByteArray("id=42&DJname=Night");
    // Each of these would change the query if sent bare: "&" would end DJname after "a", and "#"
    // would cut off the rest as a fragment.
    QTest::newRow("reserved characters") << "a&b#c+d=e" << QByteArray("id=42&DJname=a%26b%23c%2Bd%3De");
    // A blank must be sent as %20 and not as "+"; each of the two letters becomes three UTF-8
    // bytes.
    QTest::newRow("blanks and letters") << "夜 曲" << QByteArray("id=42&DJname=%E5%A4%9C%20%E6%9B%B2");
}

void TestWebDialogs::shareAddress()
{
    QFETCH(QString, song);
    QFETCH(QByteArray, query);
    Share_Dialog dialog(42, song);
    QCOMPARE(dialog.songName(), song);
    // Waits for the request, not for the end of the load, because only the address matters here.
    QVERIFY(m_fixture.site.waitForRequests(1, 5000, "/fenXiang.asp"));
    const StandInSite::Request request = m_fixture.site.requests("/fenXiang.asp").first();
    // Compared undecoded, since decoding would hide how the name was escaped. The next check
    // decodes the item again and must get the song name back.
    QCOMPARE(request.rawQuery, query);
    QCOMPARE(QUrl::fromPercentEncoding(rawQueryItem(request, "DJname")), song);
}

// ---- news -----------------------------------------------------------------------------------------

void TestWebDialogs::newsLinks_data()
{
    QTest::addColumn<QString>("url");
    // The enum value travels as int, so the column needs no registered type for it.
    QTest::addColumn<int>("action");
    const QString site = m_fixture.site.baseUrl();
    // Loading in place takes both, the site's own address and the miniweb path. The rows below
    // have only one of the two and go to the browser or nowhere.
    QTest::newRow("a news page") << site + "/miniweb/2.htm" << int(News_Dialog::LoadInPlace);
    QTest::newRow("another page of the site") << site + "/index.asp" << int(News_Dialog::OpenInBrowser);
    QTest::newRow("\"miniweb\" on another host")
        << "http://news.example.invalid/miniweb/2.htm" << int(News_Dialog::OpenInBrowser);
    QTest::newRow("\"miniweb\" in another host's query")
        << "http://example.invalid/?miniweb" << int(News_Dialog::OpenInBrowser);
    QTest::newRow("\"miniweb\" on another port of the site host")
        << "http://127.0.0.1:9/miniweb/2.htm" << int(News_Dialog::OpenInBrowser);
    QTest::newRow("\"miniweb\" in a local file")
        << "file:///tmp/miniweb/x.htm" << int(News_Dialog::IgnoreLink);
    // The path looks like a news page, but the operator's host is ignored instead of being sent to
    // the browser.
    QTest::newRow("the operator's host")
        << "http://ads.operator.invalid/miniweb" << int(News_Dialog::IgnoreLink);
    QTest::newRow("a local file") << "file:///etc/passwd" << int(News_Dialog::IgnoreLink);
    QTest::newRow("another scheme") << "mailto:x@example.invalid" << int(News_Dialog::IgnoreLink);
}

void TestWebDialogs::newsLinks()
{
    QFETCH(QString, url);
    QFETCH(int, action);
    setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts), QStringLiteral("ads.operator.invalid"));
    // linkAction() only classifies the address, so no window is created and nothing is loaded.
    QCOMPARE(int(News_Dialog::linkAction(QUrl(url))), action);
    setSiteConfigValue(QLatin1String(SiteConfigKey::OperatorHosts), QString());
}

void TestWebDialogs::newsAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vipFlag");
    QTest::addColumn<bool>("onSite");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("vip");
    QTest::addColumn<QString>("pcid");
    QTest::newRow("VIP member") << "dj%20x"
                                << "1" << true << "dj x"
                                << "1"
                                << "PC-9";
    QTest::newRow("member") << "dj"
                            << "0" << true << "dj"
                            << "0"
                            << "PC-9";
    // The flag says "1" but the page must hear "0": without a stored name there is no VIP member.
    // The PC id is answered all the same.
    QTest::newRow("nobody stored") << ""
                                   << "1" << true << ""
                                   << "0"
                                   << "PC-9";
    // The answers are those for a member because the news page stays in the window and is the one
    // that asks.
    QTest::newRow("page elsewhere not shown") << "dj"
                                              << "1" << false << "dj"
                                              << "1"
                                              << "PC-9";
}

void TestWebDialogs::newsAnswers()
{
    QFETCH(QString, name);
    QFETCH(QString, vipFlag);
    QFETCH(bool, onSite);
    QFETCH(QString, user);
    QFETCH(QString, vip);
    QFETCH(QString, pcid);
    // All three globals are set before the window is built, so its page finds them from the start.
    currentSetting->currentuser_name = name;
    currentSetting->pid = QStringLiteral("PC-9");
    currentUser->HYVIP = vipFlag;
    News_Dialog window;
    QSignalSpy loaded(window.webView(), &QWebView::loadFinished);
    QVERIFY(waitLoaded(window.webView(), loaded));
    // Opening the window must fetch the news page exactly once.
    QCOMPARE(m_fixture.site.requestCount("/miniweb/index.htm"), 1);
    if (!onSite) {
        // A page elsewhere is not shown: the window keeps the news page.
        const QUrl news = window.webView()->url();
        // The base address contains "miniweb" but is on another host, so the path alone must not
        // let the page in.
        window.webView()->setHtml(QString::fromUtf8(kPage),
                                  QUrl(QStringLiteral("http://elsewhere.invalid/miniweb/")));
        QCOMPARE(window.webView()->url(), news);
    }
    QCOMPARE(ask(window.webView(), "api.signal_loadUser('')"), user);
    QCOMPARE(ask(window.webView(), "api.signal_loadUserVip('')"), vip);
    QCOMPARE(ask(window.webView(), "api.signal_loadUserPCID('')"), pcid);
}

void TestWebDialogs::newsWindow()
{
    // The greeting label is built from this name: "dj" gives "你好:dj".
    currentUser->HYname = QStringLiteral("dj");
    News_Dialog window;
    QCOMPARE(window.size(), QSize(700, 450));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QStringList texts;
    for (QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("你好:dj")));
    window.show();
    QVERIFY(window.isVisible());

    // Minimised and restored: frameless, normal and shown again.
    window.showMinimized();
    // Leaves the minimised state as a restore would. Qt hides a window when its flags change, so
    // visibility and the frameless flag are both checked afterwards.
    window.setWindowState(Qt::WindowNoState);
    // Being shown again may take a turn of the event loop, so this check is repeated for a while
    // before it fails.
    QTRY_VERIFY(window.isVisible());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));

    // The close button hides the window.
    const QList<PushButton*> buttons = window.findChildren<PushButton*>();
    // The window has its buttons told apart by picture name; if none matches, the pointer stays
    // null and the check after the loop fails.
    PushButton* close = nullptr;
    for (PushButton* b : buttons) {
        if (b->picName() == QStringLiteral(":/mini/miniclose"))
            close = b;
    }
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestWebDialogs::newsDragging()
{
    News_Dialog window;
    window.move(100, 100);
    window.show();
    // A right press must record the offset without starting a drag.
    QTest::mousePress(&window, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!window.isDragging());
    // The offset is the pressed point on the screen minus the window's position. With the window
    // at (100, 100) and no frame that is (120, 110) - (100, 100) = (20, 10); going through
    // mapToGlobal() keeps the sum right even if the client area does not start at pos().
    QCOMPARE(window.dragOffset(), QPoint(20, 10) + window.mapToGlobal(QPoint(0, 0)) - window.pos());
    QTest::mouseRelease(&window, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    // Only the left button starts a drag, and its release ends it.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(window.isDragging());
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!window.isDragging());
}

// ---- about -------------------------------------------------------------------------------------------

void TestWebDialogs::aboutBox_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("settings version 8") << 8 << "3.3.0 8";
    // 0 is printed like any other number and not treated as a missing version.
    QTest::newRow("settings version 0") << 0 << "3.3.0 0";
}

void TestWebDialogs::aboutBox()
{
    QFETCH(int, version);
    QFETCH(QString, text);
    // Has to be set before the dialog is built, because the label is compared with it right after
    // construction.
    currentSetting->version = version;
    Aboutus_Dialog dialog;
    QCOMPARE(dialog.versionText(), text);
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(text));
    // The notice and each contact must be the whole text of some label, since contains() on a
    // string list compares entire entries.
    QVERIFY(texts.contains(Aboutus_Dialog::noticeText()));
    for (const QString& contact : Aboutus_Dialog::contactTexts())
        QVERIFY(texts.contains(contact));

    // AboutUsDialog is a different class from Aboutus_Dialog, with its own size of 400 by 300
    // against 400 by 337 and the plain title "Dialog".
    AboutUsDialog bare;
    QCOMPARE(bare.objectName(), QStringLiteral("AboutUsDialog"));
    QCOMPARE(bare.size(), QSize(400, 300));
    QCOMPARE(bare.windowTitle(), QStringLiteral("Dialog"));
}

// Creates the QApplication that the widgets need and runs the slots. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestWebDialogs)
#include "test_webdialogs.moc"
