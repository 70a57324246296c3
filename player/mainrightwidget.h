#pragma once

#include <QString>
#include <QWidget>

class MainRightBottomWidget;
class MainRightMiddleWidget;
class MainRightTopWidget;
class MainWidget;
class QSplitter;

// The right column of the main window: the user bar, the web portal and the
// bottom bar. It passes the user bar's and the portal's signals on to the main
// window, drives the portal's history for the user bar's browser buttons and
// opens the site's account, payment, help and phone-app pages.
class MainRightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightWidget(QWidget* parent);
    ~MainRightWidget() override;

    MainRightTopWidget* topWidget() const { return m_top; }
    MainRightMiddleWidget* middleWidget() const { return m_middle; }
    MainRightBottomWidget* bottomWidget() const { return m_bottom; }
    QSplitter* splitter() const { return m_splitter; }

signals:
    void minWidget();
    void transferAddMusic(QString);
    void transferAddRadio(QString);
    void transferAddMusicWithFolder(QString);
    void transferAppenMusic(QString);
    void transferAppenMusicWidhFolder(QString);
    void transferCollectMusic(QString);
    void transferCollectZuoZhe(QString);
    void transferCollectRadio(QString);
    void changeSkin(QString);
    void changeColorSkin(QString);
    void changeSkinOpacity(int);

public slots:
    void addMusic(QString musicList);
    void left_button_WebBrowser_Click();
    void right_button_WebBrowser_Click();
    void refresh_button_WebBrowser_Click();
    void home_button_WebBrowser_Click();
    void slot_ChongJi();
    void slot_BuyJinBi();
    void slot_UserCenter();
    void slot_ExtendVip();
    void slot_Special1();
    void slot_Special2();
    void slot_Special3();
    void slot_Special4();
    void slot_Special5();
    void slot_HelpCenter();
    void slot_Comment_Button();
    void slot_Newguide_Button();
    void slot_Iphone_Button();
    void slot_Android_Button();

private:
    MainRightTopWidget* m_top = nullptr;
    MainRightMiddleWidget* m_middle = nullptr;
    MainRightBottomWidget* m_bottom = nullptr;
    QSplitter* m_splitter = nullptr;
};
