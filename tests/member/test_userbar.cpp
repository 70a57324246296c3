// The user bar against the stand-in site: signing in from the bar, the
// automatic sign-in at a restart, signing out, the pop-ups it opens and the
// main menu. The bar stands on its own here (a start of the player is a new
// bar over the settings row read again); without a main window above it, it
// shows the signed-in and signed-out looks itself.

#include "accountitem.h"
#include "changeskin_dialog.h"
#include "cloudcollection.h"
#include "entity_folder.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "findbutton.h"
#include "globals.h"
#include "imageview.h"
#include "localdatabase.h"
#include "mainrighttopwidget.h"
#include "membertestsupport.h"
#include "news_dialog.h"
#include "plumoresources.h"
#include "pushbutton.h"
#include "signindialog.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "startup.h"
#include "userinfo_dialog.h"
#include "vip_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QThreadPool>

using namespace membertest;

namespace
{

// The folder request that follows a sign-in is answered with this list of two folders.
// signInFromTheBar expects both, with the first keeping its Chinese name, so the encoding declared
// here has to match the bytes of the literal.
const QByteArray kFolders =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CATALOG><PLANT><ZJID>31</ZJID>"
    "<ZJNAME>我的最爱</ZJNAME></PLANT><PLANT><ZJID>32</ZJID><ZJNAME>Party</ZJNAME></PLANT>"
    "</CATALOG>";

// Runs `action` on the first visible top-level window of type T once it shows.
template <typename T> void whenShown(const std::function<void(T*)>& action)
{
    // Call this before the step that opens the window. A modal dialog or menu holds its caller in
    // a nested event loop, and this timer fires inside that loop, which lets a test act on the
    // window while its own next line is still waiting.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(w); window && window->isVisible()) {
                // The timer stops before the action runs, because the action may itself spin the
                // event loop and a second tick would run it twice. Deletion is deferred since this
                // code is executing inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                action(window);
                return;
            }
        }
    });
    timer->start();
}

// Waits for jobs on the global thread pool, then delivers what they posted to the main thread. The
// second pass picks up events queued while the first was being handled. A QVERIFY that fails here
// returns from this helper only; the calling test is marked failed but keeps running.
void settle()
{
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Separators become "-", so one list comparison checks the entries, their order and the grouping
// together.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

// QTest calls these slots in the order declared, with init and cleanup around each test and each
// data row. A test normally calls startWindow first, then storeSignedIn if it needs a member, and
// bar() is null until startWindow has run. Database, current user, settings and cloud folders are
// globals that outlive a bar, which is why init resets them and why a test can imitate a restart
// by replacing just the bar.
class TestUserBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void signedOutLook();
    void barButtons_data();
    void barButtons();
    void signInFromTheBar();
    void restart_data();
    void restart();
    void dayCountingAtRestarts();
    void signOutEndsAutomaticSignInOnly();
    void anotherSignInVoidsTheAutomaticOne();
    void folderListOfAMemberWhoLeftIsDropped();
    void avatarOpensSignInOrMemberInfo();
    void vipReminderOpensOnce();
    void skinChooser();
    void menuEntries_data();
    void menuEntries();
    void menuPlaces();

private:
    void startWindow();
    void stopWindow();
    MainRightTopWidget* bar() const { return m_bar; }
    void serveSignIn(const QByteArray& body, int status = 200);
    void storeSignedIn(bool keepPassword);

    // One site serves the whole run, so its routes and request log carry over unless init clears
    // them.
    StandInSite m_site;
    // Owned here and null whenever no bar is up; stopWindow deletes it.
    MainRightTopWidget* m_bar = nullptr;
};

void TestUserBar::initTestCase()
{
    // The tests keep closing what may be the last visible window. With Qt's default that would ask
    // the application to quit and could end event loops that later tests rely on.
    QApplication::setQuitOnLastWindowClosed(false);
    initPlumoResources();
    setTranslucentWindowsShownForTest(1);
    qApp->setStyleSheet(applicationStyleSheet());
    // A fixed key means that a password encrypted by a test can be decrypted again by the bar that
    // reads the settings row, as dayCountingAtRestarts needs.
    SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
    // Set before any bar exists, so that sign-in and folder requests reach the local site from the
    // first one on.
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    initGlobals();
    QVERIFY(database && database->isOpen());
    imageCacheDir = QDir::currentPath() + QStringLiteral("/imagecache");
    QDir().mkpath(imageCacheDir);
}

void TestUserBar::cleanupTestCase()
{
    stopWindow();
}

void TestUserBar::init()
{
    m_site.clearRoutes();
    m_site.clearRequests();
    // Signing in also loads the member's folders, so this route is restored for each test after
    // clearRoutes.
    m_site.setReply("/box_load_folder.asp", kFolders);
    // Pins the date used for day counting; dayCountingAtRestarts expects to read back 2026-03-15.
    // The cleanup slot passes a null QDate to undo it.
    setStoreToday(QDate(2026, 3, 15));
    // Nobody remembered, nobody signed in.
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    for (Entity_Account* account : *accounts)
        deleteUser(database, account->user_name);
    // The unique_ptr frees the list but not the accounts it points to, so they are deleted
    // separately.
    qDeleteAll(*accounts);
    *currentUser = Entity_User();
    // There is no WHERE clause, so the values apply to the whole setting table. Empty name and
    // password with autologin 0 keep the next bar from signing in, and the empty date with days 0
    // gives the day count a known start.
    execSql(database,
            QStringLiteral("UPDATE setting SET currentuser_name = ?, password = ?, autologin = ?, days = ?, "
                           "lastlogindate = ?, playmode = ?"),
            {QStringLiteral(""), QStringLiteral(""), 0, 0, QStringLiteral(""), 1});
    CloudCollection::instance()->forgetMember();
}

void TestUserBar::cleanup()
{
    stopWindow();
    setStoreToday(QDate());
}

// A start of the player: the settings row read again, then the bar.
void TestUserBar::startWindow()
{
    // Makes a second startWindow in the same test a restart: the old bar is finished and gone
    // before the row is read. The settings object is also reset first, so values changed only in
    // memory do not leak into the new start.
    stopWindow();
    *currentSetting = Entity_Setting();
    readSettings(database);
    m_bar = new MainRightTopWidget(nullptr);
    m_bar->resize(609, 35);
    m_bar->show();
}

void TestUserBar::stopWindow()
{
    // Having no bar is fine, so cleanup can call this after a test that never started one.
    if (!m_bar)
        return;
    // Background jobs begun by the bar are waited for while it still exists. The second settle,
    // after the delete, handles events that the deletion left queued.
    settle();
    delete m_bar;
    m_bar = nullptr;
    settle();
}

// Replaces the answer for the sign-in page. The restart test depends on that: storeSignedIn
// installs a successful reply, and a later call here swaps in a refusal or a 500 for the next
// start.
void TestUserBar::serveSignIn(const QByteArray& body, int status)
{
    StandInSite::Route route;
    route.status = status;
    route.body = body;
    m_site.setRoute("*", "/HY_logon.asp", route);
}

// Signs in through the bar's sign-in dialog.
void TestUserBar::storeSignedIn(bool keepPassword)
{
    // The name has non-ASCII letters and the password an ampersand, so these sign-ins also
    // exercise query encoding. An unescaped "&" would cut the password short at "pw".
    serveSignIn(signInReply("dj小明", "pw&1", "1", "登录成功", "1"));
    // Armed before the click at the end of this method, which does not return while the dialog is
    // open. A successful reply closes the dialog, so the member is signed in when this method
    // returns.
    whenShown<SigninDialog>([keepPassword](SigninDialog* dialog) {
        dialog->nameBox()->setEditText(QStringLiteral("dj小明"));
        dialog->passwordField()->setText(QStringLiteral("pw&1"));
        // Decides whether the next start can sign in by itself; the restart test covers both
        // settings.
        dialog->rememberBox()->setChecked(keepPassword);
        QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
    });
    QTest::mouseClick(bar()->loginButton(), Qt::LeftButton); // runs the dialog until it closes
}

// ---- looks ---------------------------------------------------------------------------------------------

void TestUserBar::signedOutLook()
{
    startWindow();
    // Gives an unwanted automatic sign-in time to show up, so that the request count of 0 below
    // means something.
    settle();
    QVERIFY(bar()->loginButton()->isVisible());
    QVERIFY(bar()->separatorLabel()->isVisible());
    QVERIFY(bar()->registerButton()->isVisible());
    QVERIFY(!bar()->nameButton()->isVisible());
    QVERIFY(!bar()->vipButton()->isVisible());
    QCOMPARE(bar()->avatar()->path(), QStringLiteral(":/sysButton/user"));
    QCOMPARE(bar()->avatar()->size(), QSize(40, 40));
    QVERIFY(bar()->avatar()->isCircular());
    QCOMPARE(bar()->loginButton()->text(), QStringLiteral("登录"));
    QCOMPARE(bar()->registerButton()->text(), QStringLiteral("注册"));
    QCOMPARE(bar()->separatorLabel()->text(), QStringLiteral("|"));
    QCOMPARE(bar()->height(), 35);
    QCOMPARE(m_site.requestCount("/HY_logon.asp"), 0);

    // startWindow resizes its bar explicitly, so the default size has to be checked on one that
    // nobody has resized.
    MainRightTopWidget alone(nullptr);
    QCOMPARE(alone.size(), QSize(609, 35));
}

void TestUserBar::barButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("picture");
    // Holds the text made by SIGNAL(), which QSignalSpy accepts by name. An empty value means that
    // only tooltip, picture and size are checked for that row, and the button is not clicked.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("back") << "back"
                          << "后退"
                          << ":/sysButton/left_button" << QByteArray(SIGNAL(browserLeft()));
    QTest::newRow("forward") << "forward"
                             << "前进"
                             << ":/sysButton/right_button" << QByteArray(SIGNAL(browserRight()));
    QTest::newRow("refresh") << "refresh"
                             << "刷新"
                             << ":/sysButton/refresh_button" << QByteArray(SIGNAL(browserRefresh()));
    QTest::newRow("home") << "home"
                          << "主页"
                          << ":/mini/home_button" << QByteArray(SIGNAL(browserHome()));
    QTest::newRow("minimise") << "minimise"
                              << "最小化"
                              << ":/sysButton/minimun_button" << QByteArray(SIGNAL(minWidget()));
    QTest::newRow("list mode") << "list"
                               << "列表模式"
                               << ":/sysButton/shink_button" << QByteArray();
    QTest::newRow("mini mode") << "mini"
                               << "迷你模式"
                               << ":/sysButton/expend_button" << QByteArray();
    QTest::newRow("skin") << "skin"
                          << "换肤"
                          << ":/sysButton/changeskin_button" << QByteArray();
    QTest::newRow("menu") << "menu"
                          << "菜单"
                          << ":/sysButton/menu_button" << QByteArray();
    QTest::newRow("close") << "close"
                           << "关闭"
                           << ":/sysButton/close_button" << QByteArray();
}

void TestUserBar::barButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QFETCH(QString, picture);
    QFETCH(QByteArray, signal);
    MainRightTopWidget alone(nullptr);
    // Turns the key in the data row into a button. A key absent from this map yields a null
    // pointer, so a new row needs an entry here as well.
    const QMap<QString, PushButton*> buttons{
        {"back", alone.backButton()},         {"forward", alone.forwardButton()},
        {"refresh", alone.refreshButton()},   {"home", alone.homeButton()},
        {"minimise", alone.minimiseButton()}, {"list", alone.listModeButton()},
        {"mini", alone.miniModeButton()},     {"skin", alone.skinButton()},
        {"menu", alone.menuButton()},         {"close", alone.closeButton()}};
    PushButton* target = buttons.value(button);
    QCOMPARE(target->toolTip(), toolTip);
    QCOMPARE(target->picName(), picture);
    // The button has to be exactly as large as its picture, so replacing the image also changes
    // the expected size.
    QCOMPARE(target->size(), QPixmap(picture).size());
    if (!signal.isEmpty()) {
        QSignalSpy spy(&alone, signal.constData());
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }
}

// ---- signing in and out --------------------------------------------------------------------------

void TestUserBar::signInFromTheBar()
{
    startWindow();
    storeSignedIn(true);
    QVERIFY(!bar()->loginButton()->isVisible());
    QVERIFY(!bar()->registerButton()->isVisible());
    QVERIFY(!bar()->separatorLabel()->isVisible());
    QVERIFY(bar()->nameButton()->isVisible());
    QCOMPARE(bar()->nameButton()->text(), QStringLiteral("dj小明"));
    QVERIFY(bar()->vipButton()->isVisible());
    // The folder list arrives from a separate request after the dialog has closed, so it is polled
    // for instead of being checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 5000);
    QCOMPARE(cloudFolderList->size(), 2);
    QCOMPARE(cloudFolderList->at(0)->folder_name, QStringLiteral("我的最爱"));
    // The name travels as percent-encoded UTF-8: "dj" stays as it is, 小 becomes %E5%B0%8F and 明
    // becomes %E6%98%8E.
    QCOMPARE(m_site.requests("/box_load_folder.asp").first().rawQuery,
             QByteArray("HYname=dj%E5%B0%8F%E6%98%8E"));
}

void TestUserBar::restart_data()
{
    QTest::addColumn<bool>("keepPassword");
    // "ok" and "refused" select a sign-in reply; other text, such as "500", makes the site answer
    // with HTTP status 500.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("toast");
    QTest::newRow("password kept: signed in again") << true << "ok" << true << "欢迎回来";
    // The site would accept this sign-in, so staying signed out shows that no attempt was made
    // rather than that one failed.
    QTest::newRow("password not kept: nothing sent") << false << "ok" << false << "";
    QTest::newRow("no reply") << true << "500" << false << "自动登录失败，可能是网络问题，请稍后再试。";
    QTest::newRow("refused") << true << "refused" << false << "密码已修改";
}

void TestUserBar::restart()
{
    QFETCH(bool, keepPassword);
    QFETCH(QString, reply);
    QFETCH(bool, signedIn);
    QFETCH(QString, toast);
    startWindow();
    storeSignedIn(keepPassword);
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 5000);
    stopWindow();

    // The next start of the player.
    m_site.clearRequests();
    *currentUser = Entity_User();
    CloudCollection::instance()->forgetMember();
    // Blanks the toast left by the first sign-in, so the text compared at the end comes from this
    // start. The row that expects no toast depends on it.
    popupNotifier->showToast(QString());
    if (reply == QLatin1String("ok"))
        serveSignIn(signInReply("dj小明", "pw&1", "1", "欢迎回来"));
    else if (reply == QLatin1String("refused"))
        serveSignIn(signInReply("", "", "0", "密码已修改"));
    else
        serveSignIn("x", 500);
    startWindow();
    settle();

    // Exactly one request with a kept password, even when the reply is a 500 or a refusal: a
    // failed automatic sign-in is not repeated.
    QCOMPARE(m_site.requestCount("/HY_logon.asp"), keepPassword ? 1 : 0);
    if (keepPassword) {
        const StandInSite::Request request = m_site.requests("/HY_logon.asp").first();
        // The raw query is compared, not the decoded value: "pw&1" must be sent as pw%261.
        QCOMPARE(rawQueryItem(request, "HYpwd"), QByteArray("pw%261"));
        // A settings row without a pid sends the word "default" in its place.
        QCOMPARE(rawQueryItem(request, "PCid"),
                 currentSetting->pid.isEmpty() ? QByteArray("default") : currentSetting->pid.toUtf8());
    }
    QCOMPARE(bar()->nameButton()->isVisible(), signedIn);
    QCOMPARE(bar()->loginButton()->isVisible(), !signedIn);
    QCOMPARE(currentUser->HYname.isEmpty(), !signedIn);
    QCOMPARE(popupNotifier->text(), toast);
    if (signedIn) {
        QCOMPARE(bar()->nameButton()->text(), QStringLiteral("dj小明"));
        QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 5000); // no picture, folders all the same
        QCOMPARE(bar()->loginMessage, QStringLiteral("欢迎回来"));
    }
}

void TestUserBar::dayCountingAtRestarts()
{
    // Seeds a remembered member with 4 counted days; init left lastlogindate empty, so today is
    // not counted yet. The first start sends dayLogon=0, raises days from 4 to 5 and stores the
    // date. The second start on the same pinned day sends dayLogon=1 and leaves days at 5.
    execSql(database, QStringLiteral("UPDATE setting SET currentuser_name = ?, autologin = ?, days = ?"),
            {QStringLiteral("dj"), 1, 4});
    SiteCipher cipher = SiteCipher::withSystemKey();
    // The settings row holds the password encrypted, so plain text written here would not match
    // what the bar reads.
    updateSettingText(database, QStringLiteral("password"), cipher.encryptToText(QStringLiteral("pw")));
    serveSignIn(signInReply("dj", "pw", "1", "ok"));
    startWindow();
    settle();
    QCOMPARE(rawQueryItem(m_site.requests("/HY_logon.asp").last(), "dayLogon"), QByteArray("0"));
    QCOMPARE(readSettingValue(database, "days"), QStringLiteral("5"));
    QCOMPARE(readSettingValue(database, "lastlogindate"), QStringLiteral("2026-03-15"));
    startWindow();
    settle();
    // The request log is not cleared between the two starts, so last() is what picks out the
    // second one.
    QCOMPARE(rawQueryItem(m_site.requests("/HY_logon.asp").last(), "dayLogon"), QByteArray("1"));
    QCOMPARE(readSettingValue(database, "days"), QStringLiteral("5"));
}

void TestUserBar::signOutEndsAutomaticSignInOnly()
{
    startWindow();
    storeSignedIn(true);
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 5000);
    QCOMPARE(readSettingValue(database, "autologin").toInt(), 1);

    QTest::mouseClick(bar()->nameButton(), Qt::LeftButton);
    Userinfo_Dialog* panel = bar()->userinfoDialog();
    QVERIFY(panel && panel->isVisible());
    QPushButton* signOut = buttonWithText(panel, QStringLiteral("注销登录"));
    QTest::mouseClick(signOut, Qt::LeftButton);

    QVERIFY(bar()->loginButton()->isVisible());
    QVERIFY(!bar()->nameButton()->isVisible());
    QVERIFY(!bar()->vipButton()->isVisible());
    QCOMPARE(bar()->avatar()->path(), QStringLiteral(":/sysButton/user"));
    QVERIFY(currentUser->HYname.isEmpty());
    QVERIFY(currentSetting->password.isEmpty());
    QVERIFY(cloudFolderList == nullptr);
    // No automatic sign-in any more, and no password in the setting row for it.
    QCOMPARE(readSettingValue(database, "autologin").toInt(), 0);
    // Signing out clears the password in the setting row only. The copy in the account list is a
    // separate record, checked next, and the sign-in dialog fills its field from that one.
    QVERIFY(readSettingValue(database, "password").isEmpty());
    QCOMPARE(readSettingValue(database, "currentuser_name"), QStringLiteral("dj小明"));
    // The remembered account stays as the member kept it.
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    QCOMPARE(accounts->size(), 1);
    QCOMPARE(accounts->first()->user_name, QStringLiteral("dj小明"));
    QCOMPARE(accounts->first()->password, QStringLiteral("pw&1"));
    qDeleteAll(*accounts);

    // The sign-in drop-down still fills in the password kept with the account.
    QString filled;
    whenShown<SigninDialog>([&filled](SigninDialog* dialog) {
        QListWidget* list = dialog->accountList();
        // Exactly one account is expected. If the row is missing, "filled" stays empty and the
        // comparison after the dialog fails.
        if (list->count() == 1) {
            auto* row = qobject_cast<AccountItem*>(list->itemWidget(list->item(0)));
            if (row) {
                QTest::mouseClick(row, Qt::LeftButton);
                filled =
                    dialog->nameBox()->currentText() + QLatin1Char('|') + dialog->passwordField()->text();
            }
        }
        // Closing happens outside the checks above, because the click that opened the dialog
        // returns only once it is closed.
        dialog->close();
    });
    QTest::mouseClick(bar()->loginButton(), Qt::LeftButton);
    QCOMPARE(filled, QStringLiteral("dj小明|pw&1"));

    // A restart signs nobody in.
    m_site.clearRequests();
    // The new bar rereads the row, so this proves that the stored values, not just those in
    // memory, prevent the sign-in.
    startWindow();
    settle();
    QCOMPARE(m_site.requestCount("/HY_logon.asp"), 0);
    QVERIFY(bar()->loginButton()->isVisible());
}

// The automatic sign-in of the remembered member is slow; meanwhile another
// member signs in elsewhere (the panel, the mini bar, a page: each reaches the
// bar through showLoggedIn). The late answer changes nothing.
void TestUserBar::anotherSignInVoidsTheAutomaticOne()
{
    startWindow();
    storeSignedIn(true);
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 5000);
    stopWindow();

    *currentUser = Entity_User();
    CloudCollection::instance()->forgetMember();
    popupNotifier->showToast(QString());
    // Shared ownership keeps the flag valid for as long as the route holds its lambda, which may
    // be longer than this test. It is atomic so that the site may poll it from another thread
    // while the test sets it.
    auto release = std::make_shared<QAtomicInt>(0);
    StandInSite::Route slow;
    slow.body = signInReply("dj小明", "pw&1", "1", "欢迎回来", "1");
    slow.answerWhen = [release] { return release->loadAcquire() != 0; };
    m_site.setRoute("*", "/HY_logon.asp", slow);
    m_site.clearRequests();
    startWindow();
    // Waiting for the request to reach the site ensures that the automatic sign-in is truly under
    // way before the other member takes over.
    QTRY_COMPARE(m_site.requestCount("/HY_logon.asp"), 1);
    QVERIFY(bar()->isAutoLoginRunning());

    // The global user is filled in before showLoggedIn, and only then is the held answer released.
    // That order makes the remembered member's reply the late one.
    currentUser->HYname = QStringLiteral("dj阿杰");
    currentUser->HYpwd = QStringLiteral("other");
    currentUser->HYVIP = QStringLiteral("0");
    bar()->showLoggedIn(currentUser->HYname);
    release->storeRelease(1);
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isAutoLoginRunning(), 10000);
    settle();

    QCOMPARE(currentUser->HYname, QStringLiteral("dj阿杰"));
    QCOMPARE(bar()->nameButton()->text(), QStringLiteral("dj阿杰"));
    QVERIFY(!bar()->vipButton()->isVisible());
    // The toast was blanked before this start, so an empty text shows that the late welcome
    // message was suppressed too.
    QVERIFY(popupNotifier->text().isEmpty());
}

void TestUserBar::folderListOfAMemberWhoLeftIsDropped()
{
    startWindow();
    storeSignedIn(true);
    settle();
    StandInSite::Route slow;
    slow.body = kFolders;
    // The delay keeps the folder request open while Logout runs. Without it the list could arrive
    // first, and the test would no longer cover a late answer.
    slow.delayMs = 300;
    m_site.setRoute("*", "/box_load_folder.asp", slow);
    bar()->showLoggedIn(currentUser->HYname);
    // Confirms that the overlap really exists before the member leaves.
    QVERIFY(bar()->isFolderReloadRunning());
    bar()->Logout(currentUser->HYname);
    // Lets the late answer come in; the list must still be null afterwards.
    settle();
    QVERIFY(cloudFolderList == nullptr);
}

// ---- pop-ups -----------------------------------------------------------------------------------

void TestUserBar::avatarOpensSignInOrMemberInfo()
{
    startWindow();
    bool sawSignIn = false;
    whenShown<SigninDialog>([&sawSignIn](SigninDialog* dialog) {
        sawSignIn = true;
        dialog->close();
    });
    // The signal is emitted directly, in place of a mouse click on the picture. It returns after
    // the dialog has closed, so the flag can be checked straight away.
    emit bar()->avatar()->signal_click();
    QVERIFY(sawSignIn);

    storeSignedIn(true);
    emit bar()->avatar()->signal_click();
    Userinfo_Dialog* panel = bar()->userinfoDialog();
    QVERIFY(panel && panel->isVisible());
    // The offset counts from the name button's top left corner: 278 pixels to the left and 28
    // down, in screen coordinates.
    QCOMPARE(panel->pos(), bar()->nameButton()->mapToGlobal(QPoint(-278, 28)));
    QCOMPARE(panel->nameLabel()->text(), QStringLiteral("dj小明"));
    QCOMPARE(panel->vipTextLabel()->text(), QStringLiteral("已是VIP会员"));

    // Opening it again replaces the panel.
    QTest::mouseClick(bar()->nameButton(), Qt::LeftButton);
    // The old pointer may be dangling by now. It is dereferenced only when it still equals the
    // bar's current panel, because the first comparison short-circuits.
    QVERIFY(bar()->userinfoDialog() != panel || !panel->isVisible());
}

void TestUserBar::vipReminderOpensOnce()
{
    startWindow();
    // Sets the member directly, without a sign-in, since the reminder only needs the global user.
    currentUser->HYname = QStringLiteral("dj");
    currentUser->VIPdate = QStringLiteral("2099-01-01");
    bar()->bntVip_Click();
    bar()->bntVip_Click();
    // Counts visible dialogs only, so a first one that was hidden or replaced is allowed, but two
    // on screen are not.
    int open = 0;
    for (Vip_Dialog* vip : bar()->findChildren<Vip_Dialog*>())
        open += vip->isVisible() ? 1 : 0;
    QCOMPARE(open, 1);
    QCOMPARE(bar()->vipDialog()->pos(), bar()->mapToGlobal(QPoint(100, 28)));
}

void TestUserBar::skinChooser()
{
    startWindow();
    QSignalSpy skin(bar(), &MainRightTopWidget::changeSkin);
    QSignalSpy opacity(bar(), &MainRightTopWidget::changeSkinOpacity);
    QTest::mouseClick(bar()->skinButton(), Qt::LeftButton);
    ChangeSkin_Dialog* chooser = bar()->skinChooser();
    QVERIFY(chooser);
    QVERIFY(!chooser->ignoreSelection);
    QCOMPARE(chooser->pos(), bar()->skinButton()->mapToGlobal(QPoint(-278, 28)));
    // Emitting the chooser's own signals tests that the bar passes them on with the same path and
    // opacity, independent of how the chooser draws or selects skins.
    emit chooser->skinClicked(QStringLiteral(":/skin/skin_2"));
    emit chooser->skinOpacity(40);
    QCOMPARE(skin.size(), 1);
    QCOMPARE(skin.first().first().toString(), QStringLiteral(":/skin/skin_2"));
    QCOMPARE(opacity.first().first().toInt(), 40);

    // From the menu it opens under the skin button too.
    bar()->act_action_Skin();
    QVERIFY(bar()->skinChooser() != chooser);
    QCOMPARE(bar()->skinChooser()->pos(), bar()->skinButton()->mapToGlobal(QPoint(-278, 28)));
}

// ---- main menu ------------------------------------------------------------------------------------

void TestUserBar::menuEntries_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("playmode");
    QTest::newRow("first day, in order") << 0 << 1;
    QTest::newRow("shuffled") << 12 << 2;
    QTest::newRow("repeat one") << 3 << 3;
    // A mode outside 1 to 3 must leave all three entries unchecked.
    QTest::newRow("unknown mode") << 3 << 7;
}

void TestUserBar::menuEntries()
{
    QFETCH(int, days);
    QFETCH(int, playmode);
    startWindow();
    // Set after startWindow, which rereads the settings row and would overwrite these values.
    currentSetting->days = days;
    currentSetting->playmode = playmode;
    // The caller owns the menu that buildMenu returns.
    std::unique_ptr<QMenu> menu(bar()->buildMenu());
    QCOMPARE(actionTexts(menu.get()),
             (QStringList{QStringLiteral("已使用Plumo%1天").arg(days), "-", "VIP会员特权", "显示今日推荐",
                          "-", "添加歌曲", "播放模式", "均衡器", "皮肤", "迷你模式", "-", "帮助中心", "关于",
                          "设置", "-", "退出程序"}));
    // Separators count in these positions: 0 is the day count, 1 a separator, 2 the VIP entry, 3
    // today's news, 4 a separator, 5 adding songs and 6 the play mode. Inserting an entry above
    // shifts the indexes used below.
    QMenu* vip = menu->actions().at(2)->menu();
    QCOMPARE(actionTexts(vip),
             (QStringList{"VIP会员与普通会员区别", "如何增加DJ币和金币", "下载高音质扣除币数",
                          "DJ币和金币的区别", "低音质与高音质的区别"}));
    QVERIFY(!menu->actions().at(2)->icon().isNull());
    QCOMPARE(actionTexts(menu->actions().at(5)->menu()), (QStringList{"添加文件", "添加目录"}));
    const QList<QAction*> modes = menu->actions().at(6)->menu()->actions();
    QCOMPARE(modes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(modes.at(i)->isCheckable());
        // Entry i stands for mode i + 1: playmode 2 checks only the entry at index 1, and playmode
        // 7 checks none.
        QCOMPARE(modes.at(i)->isChecked(), playmode == i + 1);
    }

    // The news entry opens the news window, centred and not modal.
    menu->actions().at(3)->trigger();
    News_Dialog* news = bar()->newsDialog();
    QVERIFY(news && news->isVisible());
    QVERIFY(!news->isModal());
    QVERIFY(!news->parent());
    menu->actions().at(3)->trigger();
    QVERIFY(bar()->newsDialog() != news);
}

void TestUserBar::menuPlaces()
{
    startWindow();
    // The menu blocks the click that opens it, and whenShown acts only once, so this has to be
    // called again before each opening.
    auto closeMenu = [] { whenShown<QMenu>([](QMenu* menu) { menu->close(); }); };
    closeMenu();
    QTest::mouseClick(bar()->menuButton(), Qt::LeftButton);
    QCOMPARE(bar()->lastMenuPosition(), bar()->menuButton()->mapToGlobal(QPoint(-120, 25)));

    closeMenu();
    QTest::mouseClick(bar(), Qt::RightButton, Qt::NoModifier, QPoint(300, 12));
    QCOMPARE(bar()->lastMenuPosition(), bar()->mapToGlobal(QPoint(300, 12)));

    // A left click on the bar opens nothing.
    const QPoint before = bar()->lastMenuPosition();
    // No closer is armed, since no menu may open here. The point differs from the previous (300,
    // 12), so a menu opened by mistake would change the recorded position.
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, QPoint(310, 12));
    QCOMPARE(bar()->lastMenuPosition(), before);
}

// Generates a main with a QApplication, which these widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUserBar)
#include "test_userbar.moc"
