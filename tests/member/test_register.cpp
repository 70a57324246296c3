// Registration: the form checks, the request against the stand-in site, what a
// registration stores, the welcome page and the QQ page.

#include "findbutton.h"
#include "membertestsupport.h"
#include "pushbutton.h"
#include "register_dialog.h"
#include "signindialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebView>

using namespace membertest;

namespace
{
// Sets the answer for the registration address. The tests use the status for a failed reply and
// the delay to act on the dialog while it is waiting.
void serveRegistration(StandInSite& site, const QByteArray& body, int status = 200, int delayMs = 0)
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    route.delayMs = delayMs;
    site.setRoute("*", "/HY_reg.asp", route);
}

// Puts the texts in unchanged, blanks included, and does not press the button, so a test can still
// choose when to submit.
void fill(Register_Dialog& dialog, const QString& name, const QString& password, const QString& confirmation)
{
    dialog.nameField()->setText(name);
    dialog.passwordField()->setText(password);
    dialog.confirmationField()->setText(confirmation);
}

} // namespace

// The checks go from the inside out: checkForm alone, then a refused form, then full registrations
// that follow the typed texts through the request into currentUser, the settings table and the
// account list. The fixture must reset those and the request log before each row, since the tests
// expect exact counts and empty settings.
class TestRegister : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.initOnce(); }
    void init() { m_fixture.initCase(); }
    void cleanup() { m_fixture.cleanupCase(); }

    void formChecks_data();
    void formChecks();
    void refusedFormSendsNothing();
    void registration_data();
    void registration();
    void welcomePageButtons_data();
    void welcomePageButtons();
    void buttonDisabledWhileWaiting();
    void qqPage();
    void dialogLooks();

private:
    MemberFixture m_fixture;
};

// An empty toast means that the form passes. The fault column holds the enum as an int, which Qt
// Test can store without the enum being registered as a type.
void TestRegister::formChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("fault");

    QTest::newRow("blank name") << "   "
                                << "pw"
                                << "pw"
                                << "请输入用户名。" << int(Register_Dialog::NameField);
    // Password and confirmation are equal here, so the refusal comes from the blanks and not from
    // a mismatch.
    QTest::newRow("blank password") << "dj"
                                    << "  "
                                    << "  "
                                    << "请输入密码。" << int(Register_Dialog::PasswordField);
    QTest::newRow("confirmation with a trailing blank")
        << "dj"
        << "pw"
        << "pw "
        << "密码不配对。" << int(Register_Dialog::ConfirmationField);
    // Blanks around a name are accepted, while a name made of nothing but blanks is refused in the
    // first row.
    QTest::newRow("name with blanks around it") << " dj "
                                                << "pw"
                                                << "pw"
                                                << "" << int(Register_Dialog::NoField);
    QTest::newRow("20-character name") << QString(20, QLatin1Char('n')) << "pw"
                                       << "pw"
                                       << "" << int(Register_Dialog::NoField);
}

void TestRegister::formChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, toast);
    QFETCH(int, fault);
    // Starts at the value expected for a form that passes; the refused rows must see it changed to
    // their field.
    Register_Dialog::Field at = Register_Dialog::NoField;
    QCOMPARE(Register_Dialog::checkForm(name, password, confirmation, &at), toast);
    QCOMPARE(int(at), fault);
}

void TestRegister::refusedFormSendsNothing()
{
    // The site would accept the registration, so nothing but the form check stands between the
    // click and a request.
    serveRegistration(m_fixture.site, signInReply("x", "y", "1", "ok"));
    Register_Dialog dialog;
    dialog.show();
    // A field can have the focus only in an active window, and activation comes through the event
    // loop, which is why the focus check below retries.
    dialog.activateWindow();
    fill(dialog, QStringLiteral("dj"), QStringLiteral("pw"), QStringLiteral("pw "));
    QTest::mouseClick(dialog.registerButton(), Qt::LeftButton);
    QCOMPARE(popupNotifier->text(), QStringLiteral("密码不配对。"));
    QTRY_VERIFY(dialog.confirmationField()->hasFocus());
    QVERIFY(!dialog.isRegistering());
    QCOMPARE(m_fixture.site.requestCount("/HY_reg.asp"), 0);
}

void TestRegister::registration_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("registered");
    QTest::newRow("accepted") << "ok"
                              << "" << true;
    QTest::newRow("refused") << "refused"
                             << "会员名已存在" << false;
    QTest::newRow("no reply") << "500"
                              << "注册失败，可能是网络问题，请稍后再试..." << false;
}

// Runs one registration and then compares what it left behind. A failure must leave currentUser
// and the settings empty and show its toast; a success opens the welcome page inside the still
// open dialog and stores the account.
void TestRegister::registration()
{
    QFETCH(QString, reply);
    QFETCH(QString, toast);
    QFETCH(bool, registered);
    // Clears the toast of an earlier row, so the text compared below comes from this registration.
    popupNotifier->showToast(QString());
    // The accepting reply carries an empty name and password, yet the typed ones are expected
    // afterwards: they have to be taken from the form.
    if (reply == QLatin1String("ok"))
        serveRegistration(m_fixture.site, signInReply("", "", "1", "注册成功"));
    else if (reply == QLatin1String("refused"))
        serveRegistration(m_fixture.site, signInReply("", "", "0", "会员名已存在"));
    else
        serveRegistration(m_fixture.site, "x", 500);

    Register_Dialog dialog;
    QSignalSpy logined(&dialog, &Register_Dialog::signal_userLogined);
    dialog.show();
    // The characters are chosen to break an unescaped address: & would begin a new parameter and #
    // would end the query. Expected are %20 for each blank, %26 for &, %3D for = and %23 for #.
    fill(dialog, QStringLiteral(" dj&1 "), QStringLiteral("p=w#"), QStringLiteral("p=w#"));
    QTest::mouseClick(dialog.registerButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRegistering(), 5000);

    QCOMPARE(m_fixture.site.requests("/HY_reg.asp").size(), 1);
    QCOMPARE(m_fixture.site.requests("/HY_reg.asp").first().rawQuery,
             QByteArray("HYname=%20dj%261%20&HYpwd=p%3Dw%23"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(logined.size(), registered ? 1 : 0);
    QCOMPARE(dialog.overlayPanel()->isVisible(), registered);
    if (!registered) {
        QCOMPARE(popupNotifier->text(), toast);
        QVERIFY(currentUser->HYname.isEmpty());
        QVERIFY(readSettingValue(database, "currentuser_name").isEmpty());
        return;
    }
    QCOMPARE(logined.first().first().toString(), QStringLiteral(" dj&1 "));
    QCOMPARE(currentUser->HYname, QStringLiteral(" dj&1 "));
    QCOMPARE(currentUser->HYpwd, QStringLiteral("p=w#"));
    QCOMPARE(readSettingValue(database, "currentuser_name"), QStringLiteral(" dj&1 "));
    // A registration also turns on automatic sign-in, for which the password is stored encrypted;
    // decrypting it with the system key must give back the typed text.
    QCOMPARE(readSettingValue(database, "autologin").toInt(), 1);
    QCOMPARE(SiteCipher::withSystemKey().decryptText(readSettingValue(database, "password")),
             QStringLiteral("p=w#"));

    // The welcome page never shows the password's characters.
    bool sawMask = false;
    for (QLabel* label : dialog.overlayPanel()->findChildren<QLabel*>()) {
        QVERIFY2(!label->text().contains(QStringLiteral("p=w#")), qPrintable(label->text()));
        if (label->text() == QStringLiteral("密  码：****"))
            sawMask = true;
    }
    // The loop alone would also pass if there were no password label; this makes sure the masked
    // one was there.
    QVERIFY(sawMask);

    // The sign-in dialog now offers the account.
    SigninDialog signin;
    // The new dialog finds the account in the store, so the registration must have added it to the
    // remembered accounts too.
    QCOMPARE(signin.accountList()->count(), 1);
}

void TestRegister::welcomePageButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("upload a picture") << "上传更新头像";
    QTest::newRow("complete the profile") << "完善资料";
}

// Both signals write into one list together with the dialog's visibility, so the comparison shows
// which one came, that it came once, and that the dialog was still open.
void TestRegister::welcomePageButtons()
{
    QFETCH(QString, button);
    serveRegistration(m_fixture.site, signInReply("", "", "1", "ok"));
    Register_Dialog dialog;
    QStringList order;
    connect(&dialog, &Register_Dialog::bntUpdateIcon_Click,
            [&] { order << "icon:" + QString::number(dialog.isVisible()); });
    connect(&dialog, &Register_Dialog::bntUpdateInfo_Click,
            [&] { order << "info:" + QString::number(dialog.isVisible()); });
    dialog.show();
    fill(dialog, QStringLiteral("dj"), QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(dialog.registerButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.overlayPanel()->isVisible(), 5000);
    QPushButton* target = buttonWithText(dialog.overlayPanel(), button);
    // Stops the test with a clear failure if the caption is not found; the click on a null button
    // would crash.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // The signal comes first, while the dialog is still open; then it closes.
    QCOMPARE(order, QStringList{(button == QStringLiteral("完善资料") ? "info:1" : "icon:1")});
    QVERIFY(!dialog.isVisible());
}

// Covers two guards during the 300 ms wait: a second submit is ignored, and closing the dialog
// drops the answer to the first.
void TestRegister::buttonDisabledWhileWaiting()
{
    serveRegistration(m_fixture.site, signInReply("", "", "1", "ok"), 200, 300);
    auto* dialog = new Register_Dialog;
    QSignalSpy logined(dialog, &Register_Dialog::signal_userLogined);
    dialog->show();
    fill(*dialog, QStringLiteral("dj"), QStringLiteral("pw"), QStringLiteral("pw"));
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    QVERIFY(!dialog->registerButton()->isEnabled());
    // Called directly because a click on the disabled button would never reach the slot; the slot
    // needs its own guard.
    dialog->bntRegister_Click(); // ignored while the first runs
    dialog->close();             // closed during the wait: the answer is dropped
    // Closing enables the button at once, although the request is still running and
    // isRegistering() turns false only after it ends.
    QVERIFY(dialog->registerButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRegistering(), 5000);
    QCOMPARE(m_fixture.site.requestCount("/HY_reg.asp"), 1);
    QCOMPARE(logined.size(), 0);
    QVERIFY(currentUser->HYname.isEmpty());
    delete dialog;
}

// The page's script talks to the dialog through an object named api. Calling go() in the page must
// make the dialog pass the text on unchanged through signal_userQQLogin and close.
void TestRegister::qqPage()
{
    m_fixture.site.setReply(
        "/HY_logon_qq.asp",
        "<html><script>function go(){ api.signal_loginUser('{\"a0\":\"q\"}'); }</script></html>", 200,
        "text/html; charset=utf-8");
    Register_Dialog dialog;
    QSignalSpy qq(&dialog, &Register_Dialog::signal_userQQLogin);
    dialog.show();
    // Created before the click, so the end of the load cannot be missed.
    QSignalSpy loaded(dialog.webView(), &QWebView::loadFinished);
    QTest::mouseClick(dialog.qqButton(), Qt::LeftButton);
    // The dialog grows from 400 x 337 to make room for the page, and the panel grows with it while
    // keeping its position.
    QCOMPARE(dialog.size(), QSize(600, 537));
    QCOMPARE(dialog.overlayPanel()->size(), QSize(580, 491));
    QCOMPARE(dialog.overlayPanel()->pos(), QPoint(6, 36));
    QVERIFY(dialog.webView()->isVisible());
    QVERIFY(loaded.wait(5000));
    dialog.webView()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("go()"));
    QCOMPARE(qq.size(), 1);
    QCOMPARE(qq.first().first().toString(), QStringLiteral("{\"a0\":\"q\"}"));
    QVERIFY(!dialog.isVisible());
}

void TestRegister::dialogLooks()
{
    Register_Dialog dialog;
    QCOMPARE(dialog.size(), QSize(400, 337));
    // Under the band and inside the frame: 6 pixels of frame each side and below.
    QCOMPARE(dialog.overlayPanel()->size(), QSize(388, 295));
    // With this position the panel ends at 6 + 388 = 394 and 36 + 295 = 331, which is 6 short of
    // the dialog's 400 and 337.
    QCOMPARE(dialog.overlayPanel()->pos(), QPoint(6, 36));
    QVERIFY(dialog.overlayPanel()->isHidden());
    QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.confirmationField()->echoMode(), QLineEdit::Password);
    // These labels have no accessors, so the texts of the label children are gathered and each
    // expected one is looked up.
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const char* expected : {"注册新会员", "会员名:", "密码:", "确认密码:", "小于15个字符",
                                 "长度为4-16位", "确认一次密码", "使用合作网站登录："})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
}

// Creates the QApplication that the widgets and the web view need.
QTEST_MAIN(TestRegister)
#include "test_register.moc"
