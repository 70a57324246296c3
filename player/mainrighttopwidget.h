#pragma once

#include <QString>
#include <QWidget>

class MainRightWidget;

// Stand-in for the user bar until the real one lands: the same constructor,
// signals and slots, a plain 609 x 35 strip and no behaviour.
class MainRightTopWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightTopWidget(MainRightWidget* parent);

    void showLoggedIn(QString name);
    void showLoggedOut();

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
    void login_button_Click() {}
    void register_button_Click() {}
    void changeskin_button_Click() {}
    void Logined(QString) {}
    void Logout(QString) {}
    void handleAutoLogin() {}
    void bntUserName_Click() {}
    void bntVip_Click() {}
    void setting(int x, int y);
    void setting() {}
    void closeWin() {}
    void clickMini() {}
    void act_action_Exit() {}
    void act_action_Setting() {}
    void act_action_Mini() {}
    void act_action_Skin() {}
    void act_action_EQ() {}
    void act_action_DailyRecommend() {}
    void right_top_shink_button_Click() {}
    void slot_uploadUserIcon() {}
    void slot_updateUserInfo() {}
    void handleGetCollectFolderData() {}
};
