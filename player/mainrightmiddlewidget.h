#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QWebView;
class QEvent;
class QPoint;

// Stand-in for the web portal until the real one lands: the same constructor,
// signals, slots and page openers, an empty web view and no behaviour.
class MainRightMiddleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightMiddleWidget(QWidget* parent = nullptr);

    // The portal's web view (the right column's browser buttons act on its page).
    QWebView* webView() const { return m_view; }

    void openHomePage() {}
    void openLogoutPage() {}
    void openRadioIndexPage() {}
    void openPayCoinPage() {}
    void openPayPage() {}
    void openUserHomePage() {}
    void openDownDJPage() {}
    void openExtendVipPage() {}
    void openAuthorPage(QString, QString) {}
    void openRadioPage(QString) {}
    void openRadioAuthorPage(QString) {}
    void openForgotPasswordPage() {}
    static void openSpecialPage1() {}
    static void openSpecialPage2() {}
    static void openSpecialPage3() {}
    static void openSpecialPage4() {}
    static void openSpecialPage5() {}
    static void openHelpCentrePage() {}
    static void openFeedbackPage() {}
    static void openNewGuidePage() {}
    static void openIphonePage() {}
    static void openAndroidPage() {}

signals:
    void transferCollectMusic(QString);
    void transferCollectZuoZhe(QString);
    void transferCollectRadio(QString);
    void transferAddRadio(QString);
    void transferAddMusic(QString);
    void transferAddMusicWithFolder(QString);
    void transferAppenMusic(QString);
    void transferAppenMusicWidhFolder(QString);

public slots:
    void slot_addMusicToList(QString) {}
    void slot_addMusicDownload(QString) {}
    void slot_addMusicSingleDownload(QString) {}
    void slot_appendMusicToList(QString) {}
    void slot_addRadio(QString) {}
    void slot_addCollectMusic(QString) {}
    void slot_addCollectRadio(QString) {}
    void slot_addGuangZhuAuthor(QString) {}
    void slot_updateUser(QString) {}
    void slot_loginUser(QString) {}
    void ShowContextMenu(const QPoint&) {}
    void slot_appendMusicToListWidthFolder(QString) {}
    void slot_addMusicWithFolder(QString) {}
    QString slot_loadUser(QString) { return QString(); }
    QString slot_loadUserHYpwd(QString) { return QString(); }
    QString slot_loadUserPCID(QString) { return QString(); }
    void slot_CollectMusicZJ(QString) {}
    void openLinkSlot(QUrl) {}
    void uploadUserIcon() {}
    void updateUserInfo() {}
    void Logined(QString) {}

private:
    QWebView* m_view;
};
