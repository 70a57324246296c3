#pragma once

// The user bar at the top of the right column: the portal's browser buttons,
// the member area (avatar, sign-in and register links, or the member's name and
// VIP badge) and the window buttons; it owns the main menu. It signs the member
// in automatically at start when the settings ask for it, and reloads the
// member's cloud folders after every sign-in.
//
// The automatic sign-in runs on the pool through SiteCall; its values are taken
// on the GUI thread (the day bookkeeping included) and its answer reaches the
// shared records only on the GUI thread. The cloud folders are the member's
// CloudCollection's.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "sitecall.h"

class Aboutus_Dialog;
class ChangeSkin_Dialog;
class EQ_Dialog;
class Entity_User;
class ImageView;
class MainRightWidget;
class MainWidget;
class News_Dialog;
class PushButton;
class QLabel;
class QMenu;
class QPushButton;
class Register_Dialog;
class SettingDialog;
class SigninDialog;
class Userinfo_Dialog;
class Vip_Dialog;

class MainRightTopWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightTopWidget(MainRightWidget* parent);
    ~MainRightTopWidget() override;

    // The outcome text of the automatic sign-in (empty until it answered).
    QString loginMessage;

    // The signed-in look with `name`, then a reload of the cloud folders.
    void showLoggedIn(QString name);
    // The signed-out look.
    void showLoggedOut();

    // Starts the automatic sign-in with the stored name and password; nothing
    // without both.
    void autoLogin();
    // Starts the reload of the member's cloud folders.
    void getCollectFolderData();

    // The main menu as setting() shows it (owned by the bar; the caller may delete it).
    QMenu* buildMenu();

    // For the main window and the tests.
    PushButton* homeButton() const { return m_homeButton; }
    PushButton* backButton() const { return m_backButton; }
    PushButton* forwardButton() const { return m_forwardButton; }
    PushButton* refreshButton() const { return m_refreshButton; }
    QPushButton* nameButton() const { return m_nameButton; }
    ImageView* avatar() const { return m_avatar; }
    QLabel* separatorLabel() const { return m_separator; }
    QPushButton* vipButton() const { return m_vipButton; }
    QPushButton* loginButton() const { return m_loginButton; }
    QPushButton* registerButton() const { return m_registerButton; }
    PushButton* listModeButton() const { return m_listModeButton; }
    PushButton* miniModeButton() const { return m_miniModeButton; }
    PushButton* skinButton() const { return m_skinButton; }
    PushButton* menuButton() const { return m_menuButton; }
    PushButton* minimiseButton() const { return m_minimiseButton; }
    PushButton* closeButton() const { return m_closeButton; }
    SigninDialog* signinDialog() const;
    Register_Dialog* registerDialog() const;
    Userinfo_Dialog* userinfoDialog() const;
    Vip_Dialog* vipDialog() const;
    ChangeSkin_Dialog* skinChooser() const;
    News_Dialog* newsDialog() const;
    bool isAutoLoginRunning() const { return m_autoLogonCall.busy(); }
    // The member the bar shows signed in (empty: nobody).
    QString shownMember() const;
    bool isFolderReloadRunning() const;
    // Where the last menu opened, in global coordinates.
    QPoint lastMenuPosition() const { return m_lastMenuPosition; }

signals:
    void minWidget();
    void browserLeft();
    void browserRight();
    void browserRefresh();
    void browserHome();
    void changeSkin(QString);
    void changeColorSkin(QString);
    void changeSkinOpacity(int);

public slots:
    void login_button_Click();
    void register_button_Click();
    void changeskin_button_Click();
    void Logined(QString name);
    void Logout(QString name);
    void handleAutoLogin();
    void bntUserName_Click();
    void bntVip_Click();
    void setting(int x, int y);
    void setting();
    void closeWin();
    void clickMini();
    void act_action_Exit();
    void act_action_Setting();
    void act_action_Mini();
    void act_action_Skin();
    void act_action_EQ();
    void act_action_DailyRecommend();
    void right_top_shink_button_Click();
    void slot_uploadUserIcon();
    void slot_updateUserInfo();
    void handleGetCollectFolderData();

private slots:
    void slot_AboutUs();
    void act_addFile();
    void act_addDir();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    MainWidget* mainWindow() const;
    void showMemberPicture();
    void closeSigninDialog();
    void runMenuAt(const QPoint& global);
    void cloudFoldersAnswered(QObject* requester);

    MainRightWidget* m_right = nullptr;
    PushButton* m_backButton = nullptr;
    PushButton* m_forwardButton = nullptr;
    PushButton* m_refreshButton = nullptr;
    PushButton* m_homeButton = nullptr;
    QPushButton* m_nameButton = nullptr;
    ImageView* m_avatar = nullptr;
    QLabel* m_separator = nullptr;
    QPushButton* m_vipButton = nullptr;
    QPushButton* m_loginButton = nullptr;
    QPushButton* m_registerButton = nullptr;
    PushButton* m_listModeButton = nullptr;
    PushButton* m_miniModeButton = nullptr;
    PushButton* m_skinButton = nullptr;
    PushButton* m_menuButton = nullptr;
    PushButton* m_minimiseButton = nullptr;
    PushButton* m_closeButton = nullptr;

    QPointer<SigninDialog> m_signinDialog;
    QPointer<Register_Dialog> m_registerDialog;
    QPointer<SettingDialog> m_settingDialog;
    QPointer<Aboutus_Dialog> m_aboutDialog;
    QPointer<News_Dialog> m_newsDialog;
    QPointer<ChangeSkin_Dialog> m_skinChooser;
    QPointer<EQ_Dialog> m_eqDialog;
    QPointer<Userinfo_Dialog> m_userinfoDialog;
    QPointer<Vip_Dialog> m_vipDialog;

    // What the two requests left for their handlers.
    std::unique_ptr<Entity_User> m_autoLogonReply;
    bool m_autoLogonSent = false;
    SiteCall m_autoLogonCall;
    QPoint m_lastMenuPosition;
};
