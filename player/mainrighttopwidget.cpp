/*
 * Builds the bar at the top of the right column, with browser buttons, a member area and window
 * buttons, and runs the dialogs and the main menu opened from it. Sign-ins from the dialogs arrive
 * in Logined(), which passes them to the main window if there is one above the bar and otherwise
 * updates the bar through showLoggedIn(). The automatic sign-in takes its own path through
 * autoLogin() and handleAutoLogin(), and both paths end by asking CloudCollection for the member's
 * folders. The global currentUser decides what the member area shows, so it must be filled before
 * showLoggedIn() is called. Each dialog is kept in a guarded pointer, and opening a new one first
 * dismisses the one before.
 */
#include "mainrighttopwidget.h"

#include "aboutus_dialog.h"
#include "ancestor.h"
#include "changeskin_dialog.h"
#include "cloudcollection.h"
#include "desktopcentre.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "eq_dialog.h"
#include "globals.h"
#include "imageview.h"
#include "mainleftmiddlewidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "membersession.h"
#include "news_dialog.h"
#include "playlistmanager.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "register_dialog.h"
#include "requestlogon.h"
#include "settingdialog.h"
#include "signindialog.h"
#include "userinfo_dialog.h"
#include "vip_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace
{

// Used only when the request brings no reply at all; a reply, even a refusal, supplies its own
// text through backInfo. The text is UTF-8 in a plain char array, so it has to go through
// QString::fromUtf8().
const char* const kAutoLoginFailed = "自动登录失败，可能是网络问题，请稍后再试。";

// Closes the previous window of a kind and lets it go; the next opening makes a
// new one.
template <typename Window> void dismiss(QPointer<Window>& slot)
{
    // The guarded pointer is null before the first opening and also once the window has been
    // deleted elsewhere, so calling this twice in a row does no harm.
    if (!slot)
        return;
    Window* old = slot;
    // The slot is emptied before close(), so code that runs during the close already finds no
    // current window and cannot dismiss the same one again.
    slot = nullptr;
    old->close();
    // Deletion waits for the event loop because the window may still be delivering a signal. The
    // log-out signal of Userinfo_Dialog, for instance, can lead through Logout() and
    // showLoggedOut() back to here, and a plain delete would destroy the sender in the middle of
    // its own call.
    old->deleteLater();
}

PushButton* pictureButton(const QString& toolTip, const QString& picture)
{
    // Created without a parent; the bar becomes the owner when the constructor installs the layout
    // that holds the button.
    auto* button = new PushButton;
    button->setToolTip(toolTip);
    button->setPicName(picture);
    return button;
}

QPushButton* linkButton(const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text);
    // The text buttons share one object name, so a single style sheet rule by id matches all of
    // them.
    button->setObjectName(QStringLiteral("downloadButton2"));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The parts are created without parents, wired up, placed in the layout and only then owned by the
// bar through setLayout(). The automatic sign-in is started last, when the widgets its answer
// changes exist and the folder signal is connected.
MainRightTopWidget::MainRightTopWidget(MainRightWidget* parent) : QWidget(parent), m_right(parent)
{
    setMouseTracking(true);

    // Browser buttons.
    m_backButton = pictureButton(QStringLiteral("后退"), QStringLiteral(":/sysButton/left_button"));
    m_forwardButton = pictureButton(QStringLiteral("前进"), QStringLiteral(":/sysButton/right_button"));
    m_refreshButton = pictureButton(QStringLiteral("刷新"), QStringLiteral(":/sysButton/refresh_button"));
    m_homeButton = pictureButton(QStringLiteral("主页"), QStringLiteral(":/mini/home_button"));
    connect(m_backButton, &QPushButton::clicked, this, &MainRightTopWidget::browserLeft);
    connect(m_forwardButton, &QPushButton::clicked, this, &MainRightTopWidget::browserRight);
    connect(m_refreshButton, &QPushButton::clicked, this, &MainRightTopWidget::browserRefresh);
    connect(m_homeButton, &QPushButton::clicked, this, &MainRightTopWidget::browserHome);

    // Member area.
    m_avatar = new ImageView(true);
    // The picture and the name button lead to the same slot, which opens the sign-in dialog or the
    // member's details depending on currentUser.
    connect(m_avatar, &ImageView::signal_click, this, &MainRightTopWidget::bntUserName_Click);
    m_avatar->setImage(QStringLiteral(":/sysButton/user"), 40, 40);

    m_loginButton = linkButton(QStringLiteral("登录"), QStringLiteral("登录"));
    m_loginButton->hide();
    connect(m_loginButton, &QPushButton::clicked, this, &MainRightTopWidget::login_button_Click);

    m_separator = new QLabel(QStringLiteral("|"));
    m_separator->hide();
    m_separator->setStyleSheet(QStringLiteral("color:#b0b9be;"));

    m_registerButton = linkButton(QStringLiteral("注册"), QStringLiteral("注册"));
    m_registerButton->hide();
    connect(m_registerButton, &QPushButton::clicked, this, &MainRightTopWidget::register_button_Click);

    m_nameButton = linkButton(QStringLiteral("会员"), QStringLiteral("显示用户资料"));
    // An explicit hide() is remembered by Qt, so showing the bar later does not bring this button
    // up with the other children. It appears only once there is a member to name; the VIP button
    // below relies on the same rule.
    m_nameButton->hide();
    connect(m_nameButton, &QPushButton::clicked, this, &MainRightTopWidget::bntUserName_Click);

    m_vipButton = new QPushButton;
    m_vipButton->setFixedSize(40, 40);
    m_vipButton->setStyleSheet(QStringLiteral("border:none; margin-top:15px;background-image:url(:/sysButton/"
                                              "vip_button);background-repeat:no-repeat;"));
    m_vipButton->hide();
    m_vipButton->setCursor(Qt::PointingHandCursor);
    connect(m_vipButton, &QPushButton::clicked, this, &MainRightTopWidget::bntVip_Click);

    // Window buttons.
    m_listModeButton = pictureButton(QStringLiteral("列表模式"), QStringLiteral(":/sysButton/shink_button"));
    m_miniModeButton = pictureButton(QStringLiteral("迷你模式"), QStringLiteral(":/sysButton/expend_button"));
    m_skinButton = pictureButton(QStringLiteral("换肤"), QStringLiteral(":/sysButton/changeskin_button"));
    m_menuButton = pictureButton(QStringLiteral("菜单"), QStringLiteral(":/sysButton/menu_button"));
    m_minimiseButton = pictureButton(QStringLiteral("最小化"), QStringLiteral(":/sysButton/minimun_button"));
    m_closeButton = pictureButton(QStringLiteral("关闭"), QStringLiteral(":/sysButton/close_button"));
    connect(m_listModeButton, &QPushButton::clicked, this, &MainRightTopWidget::right_top_shink_button_Click);
    connect(m_miniModeButton, &QPushButton::clicked, this, &MainRightTopWidget::clickMini);
    connect(m_skinButton, &QPushButton::clicked, this, &MainRightTopWidget::changeskin_button_Click);
    // setting() has two overloads; the empty qOverload picks the one without arguments, which
    // stands for a call from the menu button.
    connect(m_menuButton, &QPushButton::clicked, this, qOverload<>(&MainRightTopWidget::setting));
    connect(m_minimiseButton, &QPushButton::clicked, this, &MainRightTopWidget::minWidget);
    connect(m_closeButton, &QPushButton::clicked, this, &MainRightTopWidget::closeWin);

    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(20);
    layout->addWidget(m_homeButton, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_backButton, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_forwardButton, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_refreshButton, 0, Qt::AlignVCenter);
    layout->addSpacing(100);
    layout->addWidget(m_avatar, 0, Qt::AlignVCenter);
    // Hidden widgets take no room in the layout, but the fixed gaps between them stay. With a
    // member shown, the login button, separator and register button collapse and leave 15 + 5 + 5
    // = 25 pixels between the picture and the name.
    layout->addSpacing(15);
    layout->addWidget(m_loginButton, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_separator, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_registerButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_nameButton, 0, Qt::AlignVCenter);
    layout->addSpacing(15);
    layout->addWidget(m_vipButton, 0, Qt::AlignHCenter);
    // The stretch takes all spare width, which keeps the window buttons at the right edge when the
    // bar grows.
    layout->addStretch();
    layout->addWidget(m_listModeButton, 0, Qt::AlignTop);
    layout->addWidget(m_miniModeButton, 0, Qt::AlignTop);
    layout->addWidget(m_skinButton, 0, Qt::AlignTop);
    layout->addSpacing(2);
    layout->addWidget(m_menuButton, 0, Qt::AlignTop);
    layout->addWidget(m_minimiseButton, 0, Qt::AlignTop);
    layout->addWidget(m_closeButton, 0, Qt::AlignTop);
    setLayout(layout);
    // Shown only now that the bar holds them: a button without parent shown
    // earlier would open as a window of its own.
    m_loginButton->setVisible(true);
    m_separator->setVisible(true);
    m_registerButton->setVisible(true);
    // A thin bar: the 40-pixel avatar and VIP button may reach over its edges.
    setFixedHeight(35);
    resize(609, 35);

    // Connected before the automatic sign-in starts, so that no folder answer it leads to can be
    // missed.
    connect(CloudCollection::instance(), &CloudCollection::foldersAnswered, this,
            &MainRightTopWidget::cloudFoldersAnswered);

    if (currentSetting && currentSetting->autologin == 1)
        autoLogin();
}

MainRightTopWidget::~MainRightTopWidget()
{
    // The callback of the automatic sign-in captures this bar, so the call is cancelled before the
    // members it writes to are gone.
    m_autoLogonCall.cancel();
    if (m_newsDialog)
        delete m_newsDialog.data(); // a window of its own, without parent
}

SigninDialog* MainRightTopWidget::signinDialog() const
{
    // Like the getters below, this gives null before the first opening and after the dialog is
    // deleted. A dialog that has merely been closed may still be returned, so a result that is not
    // null does not mean it is on screen.
    return m_signinDialog;
}

Register_Dialog* MainRightTopWidget::registerDialog() const
{
    return m_registerDialog;
}

Userinfo_Dialog* MainRightTopWidget::userinfoDialog() const
{
    return m_userinfoDialog;
}

Vip_Dialog* MainRightTopWidget::vipDialog() const
{
    return m_vipDialog;
}

ChangeSkin_Dialog* MainRightTopWidget::skinChooser() const
{
    return m_skinChooser;
}

News_Dialog* MainRightTopWidget::newsDialog() const
{
    return m_newsDialog;
}

MainWidget* MainRightTopWidget::mainWindow() const
{
    // Looked up at each use instead of being stored. The result is null while no MainWidget is
    // above the bar, so every caller has to test it.
    return ancestorOf<MainWidget>(this);
}

// ---- automatic sign-in and the cloud folders ------------------------------------------------

void MainRightTopWidget::autoLogin()
{
    // currentSetting is used without a test here because the constructor, which makes the call,
    // has just checked it.
    const QString name = currentSetting->currentuser_name;
    const QString password = currentSetting->password;
    if (name.isEmpty() || password.isEmpty())
        return;
    // The day is counted here, on the GUI thread; the request gets values only.
    const LogonRequest request = prepareLogon(name, password);
    // Marks that an outcome message is owed. handleAutoLogin() shows the toast only while this is
    // set, and showLoggedIn() and Logout() clear it, so a sign-in that has been overtaken stays
    // silent.
    m_autoLogonSent = true;
    m_autoLogonCall.run(
        this, [request] { return requestLogon(request); },
        [this](Entity_User* reply) {
            // The raw reply gets an owner at once, before anything else is done with it; a null
            // reply simply leaves the member empty.
            m_autoLogonReply.reset(reply);
            if (reply) {
                qDebug() << "start login:back:" << reply->backValue;
                loginMessage = reply->backInfo;
            } else {
                loginMessage = QString::fromUtf8(kAutoLoginFailed);
            }
            handleAutoLogin();
        },
        [](Entity_User*& reply) { delete reply; });
}

void MainRightTopWidget::handleAutoLogin()
{
    // Moving the reply into a local empties the member and frees the reply when this method
    // returns, so the same answer cannot be applied twice.
    const std::unique_ptr<Entity_User> reply = std::move(m_autoLogonReply);
    // Only a backValue of "1" counts as success. The values are then copied into the existing
    // currentUser object, so pointers to it held elsewhere stay valid.
    if (reply && reply->backValue == QLatin1String("1")) {
        *currentUser = *reply;
        // The remembered account takes the name and password from the reply, not those that were
        // sent, so the next autoLogin() works with the reply's values.
        currentSetting->currentuser_name = reply->HYname;
        currentSetting->password = reply->HYpwd;
    }
    // The test is on currentUser, not on the reply: after a refused or failed request with nobody
    // signed in, the login and register buttons stay as they are.
    if (!currentUser->HYname.isEmpty()) {
        m_loginButton->hide();
        m_registerButton->hide();
        m_separator->hide();
        m_nameButton->setText(currentUser->HYname);
        m_nameButton->show();
        if (currentUser->HYVIP == QLatin1String("1"))
            m_vipButton->show();
        showMemberPicture();
        // Every member gets the cloud folders, with or without a picture.
        if (!cloudFolderList)
            getCollectFolderData();
    }
    if (m_autoLogonSent) {
        // Cleared before the toast, so one request gives at most one message, whether it succeeded
        // or failed.
        m_autoLogonSent = false;
        popupNotifier->showToast(loginMessage);
    }
}

void MainRightTopWidget::getCollectFolderData()
{
    // The bar names itself as the requester. The same object comes back with foldersAnswered,
    // which lets cloudFoldersAnswered() tell its own request from others.
    CloudCollection::instance()->loadFolders(this);
}

bool MainRightTopWidget::isFolderReloadRunning() const
{
    return CloudCollection::instance()->isLoadingFolders();
}

void MainRightTopWidget::cloudFoldersAnswered(QObject* requester)
{
    // The collection is shared and its signal reaches every listener, so answers to other
    // requesters are ignored.
    if (requester == this)
        handleGetCollectFolderData();
}

void MainRightTopWidget::handleGetCollectFolderData()
{
    // The collection installed the list as cloudFolderList.
}

void MainRightTopWidget::showMemberPicture()
{
    if (currentUser->homeImg.isEmpty())
        return;
    // A copy already on disk is preferred; without one, the address in homeImg itself is handed to
    // the image view.
    const QString cached = cachedMemberPicture(currentUser->homeImg);
    if (!cached.isEmpty() && QFileInfo::exists(cached))
        m_avatar->setImage(cached, 40, 40);
    else
        m_avatar->setImage(currentUser->homeImg, 40, 40);
}

void MainRightTopWidget::showLoggedIn(QString name)
{
    // A member signed in (here, on the panel, the mini bar, a page or a site
    // page): an automatic sign-in still on its way is void, or its answer
    // would put the remembered member back over this one.
    m_autoLogonCall.cancel();
    m_autoLogonSent = false;
    // The pending automatic sign-in has already been voided at this point, even if there turns out
    // to be no member to show.
    if (currentUser->HYname.isEmpty())
        return;
    m_loginButton->hide();
    m_registerButton->hide();
    m_separator->hide();
    m_nameButton->setText(name);
    m_nameButton->show();
    if (currentUser->HYVIP == QLatin1String("1"))
        m_vipButton->show();
    showMemberPicture();
    // The list of the member before goes, with every answer still on its way.
    CloudCollection::instance()->forgetMember();
    // Must come after forgetMember(), which voids the answers still on their way; asked for in the
    // opposite order, the new member's folders would be dropped too.
    getCollectFolderData();
}

QString MainRightTopWidget::shownMember() const
{
    // isHidden() reports only whether the button itself was hidden. isVisible() would also be
    // false while the whole window is hidden, and a signed-in member would then look signed out.
    return m_nameButton->isHidden() ? QString() : m_nameButton->text();
}

// Resets only the pop-ups and widgets of the bar. currentUser is not touched here, so clearing the
// account is the caller's job, as in Logout().
void MainRightTopWidget::showLoggedOut()
{
    // The pop-ups that show the member's account go with the member.
    dismiss(m_userinfoDialog);
    dismiss(m_vipDialog);
    m_avatar->setImage(QStringLiteral(":/sysButton/user"), 40, 40);
    m_nameButton->hide();
    m_vipButton->hide();
    m_loginButton->show();
    m_separator->show();
    m_registerButton->show();
}

// ---- sign-in and registration --------------------------------------------------------------------

void MainRightTopWidget::closeSigninDialog()
{
    if (!m_signinDialog)
        return;
    // A dismissed dialog lives on until the event loop deletes it. Cutting its connections to the
    // bar and the window first keeps it from reporting a sign-in in that time.
    disconnect(m_signinDialog, nullptr, this, nullptr);
    if (MainWidget* window = mainWindow())
        disconnect(m_signinDialog, nullptr, window, nullptr);
    dismiss(m_signinDialog);
}

void MainRightTopWidget::login_button_Click()
{
    // Any earlier sign-in dialog is dropped first, so there is at most one whose signals are
    // connected here.
    closeSigninDialog();
    m_signinDialog = new SigninDialog(this);
    connect(m_signinDialog, &SigninDialog::signal_userLogined, this, &MainRightTopWidget::Logined);
    m_signinDialog->connectRegistration(this);
    if (MainWidget* window = mainWindow())
        m_signinDialog->connectToWindow(window);
    centreOnDesktop(m_signinDialog);
    // exec() blocks in an event loop of its own until the dialog is closed, so every connection
    // has to be made above this line.
    m_signinDialog->exec();
}

void MainRightTopWidget::register_button_Click()
{
    // Registration replaces an open sign-in dialog, so the two do not both wait for the user.
    closeSigninDialog();
    if (m_registerDialog) {
        // The same order as in closeSigninDialog(): disconnect from the bar and the window first,
        // then dismiss.
        disconnect(m_registerDialog, nullptr, this, nullptr);
        if (MainWidget* window = mainWindow())
            disconnect(m_registerDialog, nullptr, window, nullptr);
        dismiss(m_registerDialog);
    }
    m_registerDialog = new Register_Dialog(this);
    connect(m_registerDialog, &Register_Dialog::signal_userLogined, this, &MainRightTopWidget::Logined);
    connect(m_registerDialog, &Register_Dialog::bntUpdateIcon_Click, this,
            &MainRightTopWidget::slot_uploadUserIcon);
    connect(m_registerDialog, &Register_Dialog::bntUpdateInfo_Click, this,
            &MainRightTopWidget::slot_updateUserInfo);
    if (MainWidget* window = mainWindow())
        connect(m_registerDialog, &Register_Dialog::signal_userQQLogin, window,
                &MainWidget::slot_userQQLogin);
    centreOnDesktop(m_registerDialog);
    m_registerDialog->exec();
}

void MainRightTopWidget::Logined(QString name)
{
    // With a main window the news goes there and the bar does not update itself directly; the
    // other branch serves a bar that stands alone.
    if (MainWidget* window = mainWindow())
        window->slot_logIned(name);
    else
        showLoggedIn(name);
}

void MainRightTopWidget::Logout(QString name)
{
    // An automatic sign-in answered after this point would fill currentUser again and undo the
    // log-out.
    m_autoLogonCall.cancel();
    m_autoLogonSent = false;
    // Signing out on purpose also ends the automatic sign-in; the account stays
    // offered for the next sign-in as it was.
    forgetSignedInMember(name);
    if (MainWidget* window = mainWindow()) {
        window->slot_logOut(name);
    } else {
        // Without a main window the bar does the work itself: it empties the cloud folders if a
        // list manager exists, voids the collection's data and requests, and then resets its own
        // widgets.
        if (PlayListManager* lists = PlayListManager::instance())
            lists->emptyCloudFolders();
        CloudCollection::instance()->forgetMember();
        showLoggedOut();
    }
}

// ---- pop-ups under the bar --------------------------------------------------------------------

void MainRightTopWidget::bntUserName_Click()
{
    // Nobody is signed in, so a click on the picture serves as a click on the login button.
    if (currentUser->HYname.isEmpty()) {
        login_button_Click();
        return;
    }
    dismiss(m_userinfoDialog);
    m_userinfoDialog = new Userinfo_Dialog(this);
    connect(m_userinfoDialog, &Userinfo_Dialog::logOut, this, &MainRightTopWidget::Logout);
    if (m_right) {
        connect(m_userinfoDialog, &Userinfo_Dialog::signal_ChongJi, m_right, &MainRightWidget::slot_ChongJi);
        connect(m_userinfoDialog, &Userinfo_Dialog::signal_BuyJinBi, m_right,
                &MainRightWidget::slot_BuyJinBi);
        connect(m_userinfoDialog, &Userinfo_Dialog::signal_UserCenter, m_right,
                &MainRightWidget::slot_UserCenter);
    }
    // The offset counts from the name button's top left corner: with that corner at (900, 20) on
    // the screen, the dialog opens at (622, 48).
    m_userinfoDialog->move(m_nameButton->mapToGlobal(QPoint(-278, 28)));
    m_userinfoDialog->refresh();
    m_userinfoDialog->show();
    m_userinfoDialog->setFocus();
    m_userinfoDialog->update();
}

void MainRightTopWidget::bntVip_Click()
{
    dismiss(m_vipDialog);
    m_vipDialog = new Vip_Dialog(this);
    if (m_right)
        connect(m_vipDialog, &Vip_Dialog::signal_ExtendVip, m_right, &MainRightWidget::slot_ExtendVip);
    // Placed relative to the bar, not to the VIP button: 100 pixels in from the left edge and 28
    // below the top.
    m_vipDialog->move(mapToGlobal(QPoint(100, 28)));
    m_vipDialog->show();
    m_vipDialog->setFocus();
}

void MainRightTopWidget::changeskin_button_Click()
{
    dismiss(m_skinChooser);
    m_skinChooser = new ChangeSkin_Dialog(this);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinClicked, this, &MainRightTopWidget::changeSkin);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinColorClicked, this, &MainRightTopWidget::changeColorSkin);
    connect(m_skinChooser, &ChangeSkin_Dialog::skinOpacity, this, &MainRightTopWidget::changeSkinOpacity);
    m_skinChooser->move(m_skinButton->mapToGlobal(QPoint(-278, 28)));
    // Set only around show(), so the dialog sees the flag while it is being brought up but no
    // longer when the user starts to choose.
    m_skinChooser->ignoreSelection = true;
    m_skinChooser->show();
    m_skinChooser->ignoreSelection = false;
    m_skinChooser->setFocus();
}

// ---- window buttons -------------------------------------------------------------------------------

void MainRightTopWidget::closeWin()
{
    // This slot and the ones after it down to slot_updateUserInfo() just pass the request to the
    // main window, and do nothing when there is none.
    if (MainWidget* window = mainWindow())
        window->commomClose();
}

void MainRightTopWidget::clickMini()
{
    if (MainWidget* window = mainWindow())
        window->clickMini();
}

void MainRightTopWidget::right_top_shink_button_Click()
{
    if (MainWidget* window = mainWindow())
        window->clickShink();
}

void MainRightTopWidget::slot_uploadUserIcon()
{
    if (MainWidget* window = mainWindow())
        window->slot_uploadUserIcon();
}

void MainRightTopWidget::slot_updateUserInfo()
{
    if (MainWidget* window = mainWindow())
        window->slot_updateUserInfo();
}

void MainRightTopWidget::mousePressEvent(QMouseEvent* event)
{
    // The press position is relative to the bar, as setting(x, y) expects. The menu runs to its
    // end inside this call, so the base class gets the event only after the menu has closed.
    if (event->button() == Qt::RightButton)
        setting(event->x(), event->y());
    QWidget::mousePressEvent(event);
}

// ---- main menu ----------------------------------------------------------------------------------

QMenu* MainRightTopWidget::buildMenu()
{
    // Builds a new menu at each call, so the day count and the checked play mode are read fresh
    // from the settings. The caller has to delete the result.
    MainWidget* window = mainWindow();
    auto* menu = new QMenu(this);
    // Adds one entry and connects it if there is a receiver. With a null window or right column
    // the entry still appears, but choosing it does nothing.
    auto add = [](QMenu* into, const QString& text, auto* receiver, auto slot) {
        QAction* action = into->addAction(text);
        if (receiver)
            connect(action, &QAction::triggered, receiver, slot);
        return action;
    };

    menu->addAction(QStringLiteral("已使用Plumo%0天").arg(currentSetting ? currentSetting->days : 0));
    menu->addSeparator();

    QMenu* vip =
        menu->addMenu(QIcon(QPixmap(QStringLiteral(":/dialogui/menu_vip"))), QStringLiteral("VIP会员特权"));
    add(vip, QStringLiteral("VIP会员与普通会员区别"), m_right, &MainRightWidget::slot_Special1);
    add(vip, QStringLiteral("如何增加DJ币和金币"), m_right, &MainRightWidget::slot_Special2);
    add(vip, QStringLiteral("下载高音质扣除币数"), m_right, &MainRightWidget::slot_Special3);
    add(vip, QStringLiteral("DJ币和金币的区别"), m_right, &MainRightWidget::slot_Special4);
    add(vip, QStringLiteral("低音质与高音质的区别"), m_right, &MainRightWidget::slot_Special5);
    add(menu, QStringLiteral("显示今日推荐"), this, &MainRightTopWidget::act_action_DailyRecommend);
    menu->addSeparator();

    QMenu* songs = menu->addMenu(QStringLiteral("添加歌曲"));
    add(songs, QStringLiteral("添加文件"), this, &MainRightTopWidget::act_addFile);
    add(songs, QStringLiteral("添加目录"), this, &MainRightTopWidget::act_addDir);

    QMenu* modes = menu->addMenu(QStringLiteral("播放模式"));
    // The modes are numbered 1 for sequence, 2 for random and 3 for single; without settings the
    // value 0 leaves all three unchecked.
    const int mode = currentSetting ? currentSetting->playmode : 0;
    QAction* sequence = add(modes, QStringLiteral("顺序播放"), window, &MainWidget::setPlayMode_Sequence);
    QAction* random = add(modes, QStringLiteral("随机播放"), window, &MainWidget::setPlayMode_Random);
    QAction* single = add(modes, QStringLiteral("单曲循环"), window, &MainWidget::setPlayMode_Single);
    for (QAction* action : {sequence, random, single})
        action->setCheckable(true);
    // Setting the check marks does not change the play mode: setChecked() emits toggled, while the
    // entries are connected to triggered, which comes from the user's choice.
    sequence->setChecked(mode == 1);
    random->setChecked(mode == 2);
    single->setChecked(mode == 3);

    add(menu, QStringLiteral("均衡器"), this, &MainRightTopWidget::act_action_EQ);
    add(menu, QStringLiteral("皮肤"), this, &MainRightTopWidget::act_action_Skin);
    add(menu, QStringLiteral("迷你模式"), this, &MainRightTopWidget::act_action_Mini);
    menu->addSeparator();
    add(menu, QStringLiteral("帮助中心"), m_right, &MainRightWidget::slot_HelpCenter);
    add(menu, QStringLiteral("关于"), this, &MainRightTopWidget::slot_AboutUs);
    add(menu, QStringLiteral("设置"), this, &MainRightTopWidget::act_action_Setting);
    menu->addSeparator();
    add(menu, QStringLiteral("退出程序"), this, &MainRightTopWidget::act_action_Exit);
    return menu;
}

void MainRightTopWidget::setting()
{
    // This pair marks a call from the menu button. A mouse press inside the bar cannot produce it,
    // since its x is never negative.
    setting(-120, 25);
}

void MainRightTopWidget::setting(int x, int y)
{
    // From the menu button the menu hangs under that button; otherwise the
    // point is the bar's own.
    const QWidget* from = this;
    if (x == -120 && y == 25) {
        // sender() still names the clicked button because this runs inside the slot the click
        // called. If the sender is not a PushButton, the offset counts from the bar instead. With
        // the button's corner at (1000, 10) on the screen, the menu opens at (880, 35).
        if (auto* button = qobject_cast<PushButton*>(sender()))
            from = button;
    }
    runMenuAt(from->mapToGlobal(QPoint(x, y)));
}

void MainRightTopWidget::runMenuAt(const QPoint& global)
{
    QMenu* menu = buildMenu();
    m_lastMenuPosition = global;
    // Blocks until the menu is closed. The slot of a chosen entry runs inside this call, so a
    // modal dialog opened from the menu ends before the lines below are reached.
    menu->exec(global);
    update();
    // As a child of the bar the menu would otherwise stay in memory until the bar goes, one more
    // for each opening.
    delete menu;
}

void MainRightTopWidget::act_action_DailyRecommend()
{
    dismiss(m_newsDialog);
    // Without a parent this is a top-level window that Qt does not delete along with the bar;
    // dismiss() or the destructor has to do it.
    m_newsDialog = new News_Dialog(nullptr);
    centreOnDesktop(m_newsDialog);
    m_newsDialog->show();
}

void MainRightTopWidget::act_addFile()
{
    // The flag tells the shared chooser what to add: false for files, true for a folder.
    MainLeftMiddleWidget::popupAddSongs(false);
}

void MainRightTopWidget::act_addDir()
{
    MainLeftMiddleWidget::popupAddSongs(true);
}

void MainRightTopWidget::act_action_EQ()
{
    dismiss(m_eqDialog);
    m_eqDialog = new EQ_Dialog(this);
    centreOnDesktop(m_eqDialog);
    // The dialog is not deleted when exec() returns; it is kept until the next opening dismisses
    // it or the bar is destroyed.
    m_eqDialog->exec();
}

void MainRightTopWidget::act_action_Skin()
{
    changeskin_button_Click();
}

void MainRightTopWidget::act_action_Mini()
{
    clickMini();
}

void MainRightTopWidget::slot_AboutUs()
{
    dismiss(m_aboutDialog);
    m_aboutDialog = new Aboutus_Dialog(this);
    centreOnDesktop(m_aboutDialog);
    m_aboutDialog->exec();
}

void MainRightTopWidget::act_action_Setting()
{
    dismiss(m_settingDialog);
    m_settingDialog = new SettingDialog(this);
    // The new-version signal is of use only to the main window, so without one the dialog opens
    // with it unconnected.
    if (MainWidget* window = mainWindow())
        connect(m_settingDialog, &SettingDialog::signal_HasNewVersionUpdate, window,
                &MainWidget::slot_HasNewVersionUpdate);
    centreOnDesktop(m_settingDialog);
    m_settingDialog->exec();
}

void MainRightTopWidget::act_action_Exit()
{
    // Set before closeWin(), so the close that follows already finds the flag.
    currentSetting->close_exit = true;
    closeWin();
}
