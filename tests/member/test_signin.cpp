// Signing in: the shared request with its day counting, the sign-in dialog
// against the stand-in site, the remembered accounts, the QQ page, and the
// account row and waiting panels the dialog holds.

#include "accountitem.h"
#include "loadingwidget.h"
#include "membertestsupport.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "register_dialog.h"
#include "requestlogon.h"
#include "signindialog.h"
#include "sina_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebView>

using namespace membertest;

namespace
{
// Guards logLines: messages can come from pool threads, where requestLogon runs, as well as from
// the GUI thread.
QMutex logMutex;
// The captured messages. noPasswordInLogs empties the list before its sign-ins and searches it
// afterwards.
QStringList logLines;
// The handler that was active before the test's own. It stays null until noPasswordInLogs sets it,
// hence the check before it is called.
QtMessageHandler previousHandler = nullptr;

// Keeps each message for the later search, debug ones included, and passes the others on so that
// warnings still reach the test output.
void captureMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The inner block ends the lock before the message is passed on, so the other handler
        // never runs while other threads wait for the mutex.
        QMutexLocker lock(&logMutex);
        logLines << text;
    }
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, text);
}

// An opener with a registration of its own, as the user bar has.
class RegisteringOpener : public QWidget
{
    Q_OBJECT
public:
    // Counts the calls, so the test can tell one call from several.
    int registrations = 0;
public slots:
    // The dialog cannot know this local class, so it has to find the slot through the meta-object.
    // Both the slot's name and Q_OBJECT matter for that.
    void register_button_Click() { ++registrations; }
};

// Sets the answer for the sign-in address; a later call changes it for the next attempt, which
// noPasswordInLogs uses to go through three outcomes. The fault covers a site that takes the
// request and never replies.
void serveSignIn(StandInSite& site, const QByteArray& body, int status = 200, int delayMs = 0,
                 StandInSite::Fault fault = StandInSite::Fault::None)
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    route.delayMs = delayMs;
    route.fault = fault;
    site.setRoute("*", "/HY_logon.asp", route);
}

// Types a name instead of picking a remembered account, then submits through the real button, so a
// disabled button would block the attempt as it does for a user.
void fillAndSubmit(SigninDialog& dialog, const QString& name, const QString& password)
{
    dialog.nameBox()->setEditText(name);
    dialog.passwordField()->setText(password);
    QTest::mouseClick(dialog.signInButton(), Qt::LeftButton);
}
} // namespace

// Goes from the request alone to the dialog and then to the small widgets it holds. currentUser,
// currentSetting, the database and the store's day are shared between the tests, and several
// change them, so the fixture has to restore them before each row. Most dialog tests wait on
// isSigningIn(), which turns false once the answer has been handled.
class TestSignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.initOnce(); }
    void init() { m_fixture.initCase(); }
    void cleanup() { m_fixture.cleanupCase(); }

    void logonAddress_data();
    void logonAddress();
    void dayCounting();

    void signIn_data();
    void signIn();
    void emptyFieldsSendNothing();
    void buttonDisabledWhileWaiting();
    void closedDuringWaitIsNotTouched();
    void newPasswordForRememberedName();
    void rememberedAccounts();
    void removeAccount_data();
    void removeAccount();
    void noPasswordInLogs();
    void qqPage_data();
    void qqPage();
    void registrationLink();
    void dialogLooks();

    void accountRowClicks_data();
    void accountRowClicks();
    void accountRowDeleteButton();
    void loadingFrames();
    void loadingGreeting_data();
    void loadingGreeting();
    void partnerFormDoesNothing();

private:
    MemberFixture m_fixture;
};

// ---- the request ------------------------------------------------------------------

void TestSignIn::logonAddress_data()
{
    // The expected query is given as raw bytes, so that the escaping is compared too and not
    // decoded away.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QByteArray>("query");

    // An empty pid is sent as "default". dayLogon is 0 because no sign-in has been counted yet on
    // the store's day.
    QTest::newRow("plain texts, no pid") << "dj"
                                         << "pw"
                                         << "" << QByteArray("HYname=dj&HYpwd=pw&PCid=default&dayLogon=0");
    // Unescaped, & and = would change how the query is split, # would cut it off, and many servers
    // read + as a blank.
    QTest::newRow("reserved characters escaped")
        << "a&b=c"
        << "p+#"
        << "" << QByteArray("HYname=a%26b%3Dc&HYpwd=p%2B%23&PCid=default&dayLogon=0");
    QTest::newRow("stored pid") << "dj"
                                << "pw"
                                << "PC-42" << QByteArray("HYname=dj&HYpwd=pw&PCid=PC-42&dayLogon=0");
    // A name of two blanks goes out as %20%20: the request code neither trims nor refuses it.
    QTest::newRow("blank name sent as typed")
        << "  "
        << "pw"
        << "" << QByteArray("HYname=%20%20&HYpwd=pw&PCid=default&dayLogon=0");
}

// Splits the work as the real sign-in needs it: prepareLogon runs here because it reads and writes
// settings, and the job gets a finished request to send.
void TestSignIn::logonAddress()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, pid);
    QFETCH(QByteArray, query);
    // Has to be set before prepareLogon, which works from the current settings.
    currentSetting->pid = pid;
    serveSignIn(m_fixture.site, signInReply(name, password, "1", "ok"));
    const LogonRequest request = prepareLogon(name, password);
    // The lambda holds a copy of the request, so the job does not depend on this function's
    // variables.
    QFuture<Entity_User*> job = QtConcurrent::run([request] { return requestLogon(request); });
    // Retrying keeps the event loop running while the job waits for the site; asking for the
    // result straight away would block this thread.
    QTRY_VERIFY_WITH_TIMEOUT(job.isFinished(), 5000);
    // The job hands over a plain pointer, and the test takes ownership of it.
    std::unique_ptr<Entity_User> reply(job.result());
    QVERIFY(reply);
    QCOMPARE(m_fixture.site.requests("/HY_logon.asp").size(), 1);
    QCOMPARE(m_fixture.site.requests("/HY_logon.asp").first().rawQuery, query);
}

// Follows the day counter through three sign-ins. With the last one on the 14th and today the
// 15th, the first gives dayLogon "0" and raises days from 4 to 5; the second on the same day gives
// "1" and leaves 5; on the 16th it is "0" again and days becomes 6.
void TestSignIn::dayCounting()
{
    currentSetting->days = 4;
    currentSetting->lastlogindate = QStringLiteral("2026-03-14");
    QCOMPARE(prepareLogon("a", "b").dayLogon, QStringLiteral("0"));
    QCOMPARE(currentSetting->days, 5);
    QCOMPARE(currentSetting->lastlogindate, QStringLiteral("2026-03-15"));
    // The count and the date must be stored right away, before the request is sent, so they do not
    // depend on the site's answer.
    QCOMPARE(readSettingValue(database, "days"), QStringLiteral("5"));
    QCOMPARE(readSettingValue(database, "lastlogindate"), QStringLiteral("2026-03-15"));

    QCOMPARE(prepareLogon("a", "b").dayLogon, QStringLiteral("1"));
    QCOMPARE(currentSetting->days, 5);
    QCOMPARE(readSettingValue(database, "days"), QStringLiteral("5"));

    // Moves the store's day forward by one instead of waiting for the clock. Other tests expect
    // the 15th, so the fixture must set it back.
    setStoreToday(QDate(2026, 3, 16));
    QCOMPARE(prepareLogon("a", "b").dayLogon, QStringLiteral("0"));
    QCOMPARE(readSettingValue(database, "days"), QStringLiteral("6"));
}

// ---- the dialog -------------------------------------------------------------------

void TestSignIn::signIn_data()
{
    // The reply column is a keyword that signIn turns into a route. A server error and a time-out
    // are meant to look the same to the user, so they share one toast.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("accepted, password kept") << "ok" << true << "登录成功" << true;
    QTest::newRow("accepted, password not kept") << "ok" << false << "登录成功" << true;
    QTest::newRow("wrong password") << "refused" << true << "密码错误" << false;
    QTest::newRow("server error") << "500" << true << "登陆失败，可能是网络问题，请稍后再试." << false;
    QTest::newRow("time-out") << "timeout" << true << "登陆失败，可能是网络问题，请稍后再试." << false;
}

// Signs in once and compares the dialog, the memory and the database with the row. Success closes
// the dialog and announces the name; a failure leaves it open for another try and stores neither a
// name nor a password.
void TestSignIn::signIn()
{
    QFETCH(QString, reply);
    QFETCH(bool, remember);
    QFETCH(QString, toast);
    QFETCH(bool, signedIn);

    if (reply == QLatin1String("ok"))
        serveSignIn(m_fixture.site, signInReply("dj小明", "pw&1", "1", "登录成功"));
    else if (reply == QLatin1String("refused"))
        serveSignIn(m_fixture.site, signInReply("", "", "0", "密码错误"));
    else if (reply == QLatin1String("500"))
        serveSignIn(m_fixture.site, "<html>oops</html>", 500);
    else {
        // The site never answers in this row, so the limit is lowered to 300 ms to let the
        // time-out happen well within the 5 seconds of the wait below.
        setSiteReplyTimeoutMs(300);
        serveSignIn(m_fixture.site, QByteArray(), 200, 0, StandInSite::Fault::NeverAnswer);
    }

    // Declared before the dialog, its child, so that the dialog is destroyed first.
    QWidget opener;
    SigninDialog dialog(&opener);
    QSignalSpy logined(&dialog, &SigninDialog::signal_userLogined);
    dialog.show();
    dialog.rememberBox()->setChecked(remember);
    fillAndSubmit(dialog, QStringLiteral("dj小明"), QStringLiteral("pw&1"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);

    QCOMPARE(popupNotifier->text(), toast);
    QCOMPARE(logined.size(), signedIn ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !signedIn);
    // The waiting state must end after a failure as well, or the user could not try again.
    QVERIFY(dialog.signInButton()->isEnabled());
    QVERIFY(dialog.spinner()->isHidden());
    // The day is counted whatever the outcome.
    QCOMPARE(readSettingValue(database, "lastlogindate"), QStringLiteral("2026-03-15"));

    // The unique_ptr frees the list but not the accounts it points to. Those need qDeleteAll on
    // each way out, the early return included.
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    if (!signedIn) {
        QVERIFY(currentUser->HYname.isEmpty());
        QVERIFY(accounts->isEmpty());
        QVERIFY(readSettingValue(database, "password").isEmpty());
        qDeleteAll(*accounts);
        return;
    }
    QCOMPARE(logined.first().first().toString(), QStringLiteral("dj小明"));
    QCOMPARE(currentUser->HYname, QStringLiteral("dj小明"));
    // The test never sets this balance, so the value shows that the reply's data was copied into
    // currentUser.
    QCOMPARE(currentUser->DJbi, QStringLiteral("120"));
    QCOMPARE(currentSetting->currentuser_name, QStringLiteral("dj小明"));
    QCOMPARE(currentSetting->password, QStringLiteral("pw&1")); // in memory either way
    // The remember box decides about automatic sign-in as well as about the stored password.
    QCOMPARE(currentSetting->autologin, remember ? 1 : 0);
    QCOMPARE(readSettingValue(database, "currentuser_name"), QStringLiteral("dj小明"));
    QCOMPARE(readSettingValue(database, "autologin").toInt(), remember ? 1 : 0);
    const QString stored = readSettingValue(database, "password");
    // A kept password must not be readable in the settings table, and decrypting it with the
    // system key must give it back. A password not to be kept leaves an empty value.
    if (remember) {
        QVERIFY(!stored.contains(QStringLiteral("pw&1")));
        QCOMPARE(SiteCipher::withSystemKey().decryptText(stored), QStringLiteral("pw&1"));
    } else {
        QVERIFY(stored.isEmpty());
    }
    QCOMPARE(accounts->size(), 1);
    QCOMPARE(accounts->first()->user_name, QStringLiteral("dj小明"));
    // readUserList gives the password in plain form. Without the remember box the name is still
    // remembered, with an empty password.
    QCOMPARE(accounts->first()->password, remember ? QStringLiteral("pw&1") : QString());
    qDeleteAll(*accounts);
}

// Tries each field empty in turn. The form is refused before prepareLogon runs, which is why
// neither a request nor a counted day may be found at the end.
void TestSignIn::emptyFieldsSendNothing()
{
    serveSignIn(m_fixture.site, signInReply("a", "b", "1", "ok"));
    SigninDialog dialog;
    dialog.show();
    fillAndSubmit(dialog, QStringLiteral("dj"), QString());
    // The toast appears before the click returns, so no waiting is needed.
    QCOMPARE(popupNotifier->text(), QStringLiteral("请输入用户名和密码."));
    fillAndSubmit(dialog, QString(), QStringLiteral("pw"));
    QVERIFY(!dialog.isSigningIn());
    QCOMPARE(m_fixture.site.requestCount("/HY_logon.asp"), 0);
    QVERIFY(readSettingValue(database, "lastlogindate") != QStringLiteral("2026-03-15"));
}

void TestSignIn::buttonDisabledWhileWaiting()
{
    // The 400 ms delay keeps the request pending while the waiting state is checked and the second
    // attempts are made.
    serveSignIn(m_fixture.site, signInReply("dj", "pw", "1", "ok"), 200, 400);
    SigninDialog dialog;
    dialog.show();
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("pw"));
    QVERIFY(dialog.isSigningIn());
    QVERIFY(!dialog.signInButton()->isEnabled());
    QVERIFY(dialog.spinner()->isVisible());
    QTest::mouseClick(dialog.signInButton(), Qt::LeftButton); // disabled: nothing
    dialog.verify();                                          // a second press is ignored
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    // One request after three attempts: the button and verify() each have to hold back a repeat.
    QCOMPARE(m_fixture.site.requestCount("/HY_logon.asp"), 1);
}

// Tests two ways to abandon a sign-in: closing the dialog and deleting it. In both the request
// runs to its end, but its accepting answer must change nothing.
void TestSignIn::closedDuringWaitIsNotTouched()
{
    serveSignIn(m_fixture.site, signInReply("dj", "pw", "1", "ok"), 200, 300);
    // Allocated on the heap so the second half can delete it while a request is still running.
    auto* dialog = new SigninDialog;
    QSignalSpy logined(dialog, &SigninDialog::signal_userLogined);
    dialog->show();
    fillAndSubmit(*dialog, QStringLiteral("dj"), QStringLiteral("pw"));
    QVERIFY(dialog->isSigningIn());
    dialog->close();
    // Closing gives the button back at once, while isSigningIn() stays true until the answer has
    // come in and been dropped.
    QVERIFY(dialog->signInButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSigningIn(), 5000);
    QCOMPARE(logined.size(), 0);
    QVERIFY(currentUser->HYname.isEmpty());
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    QVERIFY(accounts->isEmpty());

    // Deleted while waiting: the answer finds nobody.
    dialog->show();
    fillAndSubmit(*dialog, QStringLiteral("dj"), QStringLiteral("pw"));
    delete dialog;
    // The count includes the request from the first half, so 2 means that the second one has also
    // reached the site.
    QVERIFY(m_fixture.site.waitForRequests(2, 5000, "/HY_logon.asp"));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000)); // the answer arrived
    // Lets a result that was queued for the GUI thread be delivered; without this the check below
    // could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(currentUser->HYname.isEmpty());
}

void TestSignIn::newPasswordForRememberedName()
{
    // The name is already remembered with another password, so the sign-in meets an existing row
    // and must not add a second one.
    insertUser(database, QStringLiteral("dj"), QStringLiteral("old"));
    serveSignIn(m_fixture.site, signInReply("dj", "new", "1", "ok"));
    SigninDialog dialog;
    dialog.show();
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("new"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    QCOMPARE(accounts->size(), 1);
    // The remembered row keeps its "old" password, while the new one goes to the password setting
    // used for automatic sign-in.
    QCOMPARE(accounts->first()->password, QStringLiteral("old"));
    QCOMPARE(SiteCipher::withSystemKey().decryptText(readSettingValue(database, "password")),
             QStringLiteral("new"));
    qDeleteAll(*accounts);

    // Not kept this time: the remembered password goes too.
    dialog.show();
    // Clearing the box must reach the existing row: its password is emptied, and the name stays in
    // the list.
    dialog.rememberBox()->setChecked(false);
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("new"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    // reset() frees the first list itself; its accounts were deleted just before.
    accounts.reset(readUserList(database));
    QCOMPARE(accounts->size(), 1);
    QVERIFY(accounts->first()->password.isEmpty());
    qDeleteAll(*accounts);
}

void TestSignIn::rememberedAccounts()
{
    // Stored before the dialog is built, since the dialog is expected to list both accounts when
    // it opens. The second name has blanks around it to show that names are not trimmed on the way
    // to the row and back.
    insertUser(database, QStringLiteral("first"), QStringLiteral("pw1"));
    insertUser(database, QStringLiteral(" second "), QStringLiteral("pw2"));
    SigninDialog dialog;
    dialog.show();
    QCOMPARE(dialog.accountList()->count(), 2);
    // The dialog does not fill in a name by itself, even with accounts to offer.
    QVERIFY(dialog.nameBox()->currentText().isEmpty());
    auto* second =
        qobject_cast<AccountItem*>(dialog.accountList()->itemWidget(dialog.accountList()->item(1)));
    QVERIFY(second);
    QCOMPARE(second->accountName(), QStringLiteral(" second "));
    QCOMPARE(dialog.accountList()->item(1)->sizeHint(), QSize(200, 25));

    // Remembered because the row widget handles the click itself: it fills in the name and
    // password while the list's own selection stays where it was.
    const int selected = dialog.accountList()->currentRow();
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(dialog.nameBox()->currentText(), QStringLiteral(" second "));
    QCOMPARE(dialog.passwordField()->text(), QStringLiteral("pw2"));
    QCOMPARE(dialog.accountList()->currentRow(), selected);
}

void TestSignIn::removeAccount_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestSignIn::removeAccount()
{
    QFETCH(bool, confirm);
    insertUser(database, QStringLiteral("first"), QStringLiteral("pw1"));
    insertUser(database, QStringLiteral("second"), QStringLiteral("pw2"));
    SigninDialog dialog;
    dialog.show();
    // The answer has to be arranged before the call, because removeAccount asks its question and
    // waits for the reply before returning.
    answerMessageBox(confirm);
    dialog.removeAccount(QStringLiteral("first"));
    QCOMPARE(messageBox->titleLabel()->text(), QStringLiteral("移除账号"));
    QCOMPARE(messageBox->textLabel()->text(), QStringLiteral("你真的要移除该账号吗?"));
    // Cancelling must leave both the visible list and the table at 2; confirming takes one from
    // each.
    QCOMPARE(dialog.accountList()->count(), confirm ? 1 : 2);
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    QCOMPARE(accounts->size(), confirm ? 1 : 2);
    // The accounts come back in the order they were added, so "second" moves to the front when
    // "first" is gone.
    QCOMPARE(accounts->first()->user_name, confirm ? QStringLiteral("second") : QStringLiteral("first"));
    qDeleteAll(*accounts);
}

// Signs in three times with one password and goes through a refusal, a server error and a success,
// since each outcome may log something different. Then the captured messages are searched.
void TestSignIn::noPasswordInLogs()
{
    // Turns on debug output for the logging categories, so that messages normally filtered out are
    // captured too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    previousHandler = qInstallMessageHandler(captureMessages);
    {
        QMutexLocker lock(&logMutex);
        logLines.clear();
    }
    SigninDialog dialog;
    dialog.show();
    serveSignIn(m_fixture.site, signInReply("", "", "0", "密码错误"));
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("Secret-77"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    serveSignIn(m_fixture.site, "x", 500);
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("Secret-77"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    serveSignIn(m_fixture.site, signInReply("dj", "Secret-77", "1", "ok"));
    fillAndSubmit(dialog, QStringLiteral("dj"), QStringLiteral("Secret-77"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isSigningIn(), 5000);
    // The handler is taken out before the lock is held below. A message logged by this thread
    // while it holds the mutex would otherwise block in captureMessages.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&logMutex);
    for (const QString& line : qAsConst(logLines)) {
        QVERIFY2(!line.contains(QStringLiteral("Secret-77")), qPrintable(line));
        // Finds a logged request address as well, even one whose password is written in escaped
        // form.
        QVERIFY2(!line.contains(QStringLiteral("HYpwd=")), qPrintable(line));
    }
}

void TestSignIn::qqPage_data()
{
    QTest::addColumn<bool>("onSite");
    QTest::newRow("the site's page signs in") << true;
    QTest::newRow("a page elsewhere is ignored") << false;
}

// Runs the same script from two origins. From the site's own page it signs in and closes the
// dialog; after the page is replaced by one under a different address, the same call must have no
// effect.
void TestSignIn::qqPage()
{
    QFETCH(bool, onSite);
    // The name in a0 is percent-escaped, and the dialog has to hand the text on without decoding
    // it. The JSON has no single quotes, so the page can place it inside a quoted script string.
    const QByteArray json = R"({"a0":"dj%E5%B0%8F","a":"x","b":"1"})";
    const QByteArray page = "<html><body><script>function go(){ api.signal_loginUser('" + json +
                            "'); }</script><p>QQ</p></body></html>";
    m_fixture.site.setReply("/HY_logon_qq.asp", page, 200, "text/html; charset=utf-8");

    SigninDialog dialog;
    QSignalSpy qq(&dialog, &SigninDialog::signal_userQQLogin);
    dialog.show();
    // Set up before the page is opened, so the end of its load is not missed.
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    dialog.bntQQ_Click();
    QCOMPARE(dialog.size(), QSize(600, 537));
    QCOMPARE(dialog.webView()->size(), QSize(580, 490));
    QVERIFY(dialog.contentPanel()->isHidden());
    QVERIFY(dialog.webView()->isVisible());
    QVERIFY(loaded.wait(5000));
    if (!onSite) {
        // A fresh spy is needed because the first one has already counted the site's page.
        QSignalSpy again(dialog.webView(), &QWebView::loadFinished);
        // The second argument becomes the page's address, so the content counts as coming from
        // elsewhere although nothing is fetched from there.
        dialog.webView()->setHtml(QString::fromUtf8(page), QUrl(QStringLiteral("http://elsewhere.invalid/")));
        // setHtml may finish before it returns. wait() would then see no further signal and run
        // into its limit, so the count is looked at first.
        QVERIFY(again.size() > 0 || again.wait(5000));
    }
    dialog.webView()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("go()"));
    QCOMPARE(qq.size(), onSite ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !onSite);
    if (onSite)
        QCOMPARE(qq.first().first().toString(), QString::fromUtf8(json));
}

void TestSignIn::registrationLink()
{
    RegisteringOpener opener;
    {
        // The block ends this dialog before the second case builds its own.
        SigninDialog dialog(&opener);
        dialog.connectRegistration(&opener);
        QTest::mouseClick(dialog.registerLink(), Qt::LeftButton);
        // The click has to reach the opener's slot exactly once, and no registration dialog needs
        // to be closed in this case.
        QCOMPARE(opener.registrations, 1);
    }

    // An opener without a registration: the dialog opens one itself.
    QWidget plain;
    SigninDialog dialog(&plain);
    dialog.show();
    // Without a connected opener the click opens a registration dialog and does not return until
    // that one is closed. The timer therefore has to be running beforehand: it ticks inside the
    // nested event loop, notes the dialog and closes it.
    bool sawRegistration = false;
    auto* timer = new QTimer(&dialog);
    connect(timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Hidden registration dialogs are passed over; only a visible one proves that the link
            // opened it.
            if (auto* r = qobject_cast<Register_Dialog*>(w); r && r->isVisible()) {
                sawRegistration = true;
                r->close();
            }
        }
    });
    timer->start(20);
    QTest::mouseClick(dialog.registerLink(), Qt::LeftButton);
    timer->stop();
    QVERIFY(sawRegistration);
    // The sign-in dialog makes way for the registration and does not come back afterwards.
    QVERIFY(!dialog.isVisible());
}

void TestSignIn::dialogLooks()
{
    SigninDialog dialog;
    QCOMPARE(dialog.size(), QSize(400, 337));
    // The close button cannot take the keyboard focus, so Tab does not stop at it.
    QCOMPARE(dialog.closeButton()->focusPolicy(), Qt::NoFocus);
    QVERIFY(dialog.rememberBox()->isChecked());
    QCOMPARE(dialog.rememberBox()->text(), QStringLiteral("保存密码，下次自动登录"));
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.nameBox()->size(), QSize(200, 25));
    QCOMPARE(dialog.forgetButton()->text(), QStringLiteral("找回密码"));
    QCOMPARE(dialog.forgetButton()->objectName(), QStringLiteral("registerButton"));
    QVERIFY(dialog.webView()->isHidden());

    // Asking for a lost password is left to the receiver of the signal; the dialog itself only
    // announces it and closes.
    QSignalSpy forget(&dialog, &SigninDialog::signal_ForgetPwd);
    dialog.show();
    QTest::mouseClick(dialog.forgetButton(), Qt::LeftButton);
    QCOMPARE(forget.size(), 1);
    QVERIFY(!dialog.isVisible());
}

// ---- account row ---------------------------------------------------------------------

void TestSignIn::accountRowClicks_data()
{
    // Buttons are held as ints and converted back in the test. The row is 200 wide, so a release
    // at x = 500 lies outside and must cancel the click.
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("emitted");
    QTest::newRow("left press and release inside") << int(Qt::LeftButton) << QPoint(20, 10) << 1;
    QTest::newRow("left press, release outside") << int(Qt::LeftButton) << QPoint(500, 10) << 0;
    QTest::newRow("right press and release inside") << int(Qt::RightButton) << QPoint(20, 10) << 0;
}

// A row reports its account when the left button goes down and up inside it. Press and release are
// sent separately because they may happen at different points.
void TestSignIn::accountRowClicks()
{
    QFETCH(int, button);
    QFETCH(QPoint, release);
    QFETCH(int, emitted);
    AccountItem row;
    row.resize(200, 25);
    row.setAccount(QStringLiteral(" dj "), QStringLiteral("pw"));
    QSignalSpy shown(&row, &AccountItem::showAccount);
    QTest::mousePress(&row, Qt::MouseButton(button), Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(&row, Qt::MouseButton(button), Qt::NoModifier, release);
    QCOMPARE(shown.size(), emitted);
    if (emitted) {
        QCOMPARE(shown.first().at(0).toString(), QStringLiteral(" dj "));
        QCOMPARE(shown.first().at(1).toString(), QStringLiteral("pw"));
    }
    QCOMPARE(row.accountName(), QStringLiteral(" dj "));

    // An account without a kept password can still be chosen: the signal comes with an empty
    // second argument.
    AccountItem bare;
    bare.resize(200, 25);
    bare.setAccount(QStringLiteral("x"), QString());
    QSignalSpy bareShown(&bare, &AccountItem::showAccount);
    QTest::mouseClick(&bare, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QCOMPARE(bareShown.size(), 1);
    QCOMPARE(bareShown.first().at(1).toString(), QString());
}

void TestSignIn::accountRowDeleteButton()
{
    AccountItem row;
    row.setAccount(QStringLiteral("dj"), QStringLiteral("pw"));
    row.show();
    QSignalSpy shown(&row, &AccountItem::showAccount);
    // removeAccount is overloaded in the row, so the version that takes a QString must be picked
    // explicitly.
    QSignalSpy removed(&row, qOverload<QString>(&AccountItem::removeAccount));
    auto* button = row.findChild<QPushButton*>();
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().first().toString(), QStringLiteral("dj"));
    // The button keeps the click to itself; if the row saw it too, deleting an account would also
    // fill it into the form.
    QCOMPARE(shown.size(), 0);
}

// ---- waiting and partner panels --------------------------------------------------------

void TestSignIn::loadingFrames()
{
    // Steps the frames by hand, so the counts are exact: 7 steps lead from 1 to 8, the next wraps
    // to 1, and two more reach 3 before setLoading(false) sets it back to 1. Afterwards the panel
    // runs on its own timer.
    LoadingWidget panel;
    QCOMPARE(panel.frame(), 1);
    QCOMPARE(panel.status(), QStringLiteral("正在登录,请稍后..."));
    for (int tick = 1; tick <= 7; ++tick)
        panel.updatePixmap();
    QCOMPARE(panel.frame(), 8);
    panel.updatePixmap();
    QCOMPARE(panel.frame(), 1);
    panel.updatePixmap();
    panel.updatePixmap();
    panel.setLoading(false);
    QCOMPARE(panel.frame(), 1);

    panel.show();
    panel.setLoading(true);
    // With the timer the exact frame cannot be foreseen, so the test waits only until it has left
    // the first one.
    QTRY_VERIFY_WITH_TIMEOUT(panel.frame() > 1, 2000);
    panel.setLoading(false);
    QCOMPARE(panel.frame(), 1);
}

// Eighty wide letters are far more than 200 pixels in usual fonts, which forces the name to be
// shortened.
void TestSignIn::loadingGreeting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("elided");
    QTest::newRow("empty name") << "" << false;
    QTest::newRow("short name") << "dj" << false;
    QTest::newRow("long name") << QString(80, QLatin1Char('W')) << true;
}

// The name is shortened to fit and not the whole greeting: mid(2) skips "hi", and what remains,
// the ellipsis U+2026 included, may be at most 200 pixels wide in the application font. An empty
// name leaves just "hi".
void TestSignIn::loadingGreeting()
{
    QFETCH(QString, name);
    QFETCH(bool, elided);
    LoadingWidget panel;
    panel.setAccountName(name);
    panel.setLoading(true);
    const QString greeting = panel.greeting();
    QVERIFY(greeting.startsWith(QStringLiteral("hi")));
    if (elided) {
        QVERIFY(greeting.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(greeting.mid(2)) <= 200);
    } else {
        QCOMPARE(greeting, QStringLiteral("hi") + name);
    }
    // Stops the animation before the panel goes away.
    panel.setLoading(false);
}

// Presses each button of the form and expects it to stay open. The second half checks that the
// sign-in dialog holds one such form and one waiting panel, both hidden at first.
void TestSignIn::partnerFormDoesNothing()
{
    Sina_Widget form;
    form.show();
    const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 3);
    for (QPushButton* button : buttons)
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(form.findChildren<QLineEdit*>().size(), 2);
    SigninDialog dialog;
    const QList<LoadingWidget*> loading = dialog.findChildren<LoadingWidget*>();
    const QList<Sina_Widget*> partner = dialog.findChildren<Sina_Widget*>();
    QCOMPARE(loading.size(), 1);
    QCOMPARE(partner.size(), 1);
    QVERIFY(loading.first()->isHidden());
    QVERIFY(partner.first()->isHidden());
    QCOMPARE(loading.first()->height(), 240);
}

// Creates the QApplication for the widgets. The moc file that follows covers both Q_OBJECT classes
// defined here, the opener and the test class.
QTEST_MAIN(TestSignIn)
#include "test_signin.moc"
