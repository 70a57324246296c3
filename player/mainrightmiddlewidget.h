#pragma once

// The web portal: the middle of the right column, a web view that shows the
// site's pages inside the player. Pages of the site's hosts stay in the view,
// other links go to the system's browser (operator pages are dropped); every
// page gets the bridge object "api", and the portal serves the pages' requests:
// songs and stations go on to the main window through the transfer signals,
// downloads open the download dialogs behind a sign-in gate, and the site's
// sign-in and member updates are stored. Every request is served only while
// the main frame is on a site host, and the main frame never goes to another
// host by itself (SiteWebPage).
//
// The rest of the window uses it as a browser that can be told to open a page:
// the page openers below load a fixed address into the view, or give it to the
// system's browser (the static ones).

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class DuridApi;
struct CloudAnswer;
class DownloadBatchDialog;
class DownloadDialog;
class Entity_Music;
class Entity_Result;
class QEvent;
class QPoint;
class QWebFrame;
class QWebView;
class SigninDialog;
class SiteWebPage;

class MainRightMiddleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainRightMiddleWidget(QWidget* parent = nullptr);
    ~MainRightMiddleWidget() override;

    // The portal's web view (the right column's browser buttons act on its page).
    QWebView* webView() const { return m_view; }
    SiteWebPage* sitePage() const { return m_page; }
    // The bridge the page on show sees (made by the page, for its pages).
    DuridApi* api() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Page openers into the view.
    void openHomePage();
    void openLogoutPage();
    void openRadioIndexPage();
    void openPayCoinPage();
    void openPayPage();
    void openUserHomePage();
    void openDownDJPage();
    void openExtendVipPage();
    // The uploader's page; both values are percent-encoded into the query.
    void openAuthorPage(QString homeId, QString uploader);
    // A station's page and its author's page; ids that are not digits open nothing.
    void openRadioPage(QString id);
    void openRadioAuthorPage(QString id);
    void openForgotPasswordPage();

    // Page openers into the system's browser.
    static void openSpecialPage1();
    static void openSpecialPage2();
    static void openSpecialPage3();
    static void openSpecialPage4();
    static void openSpecialPage5();
    static void openHelpCentrePage();
    static void openFeedbackPage();
    static void openNewGuidePage();
    static void openIphonePage();
    static void openAndroidPage();

    // The last dialogs the portal opened (null before the first).
    SigninDialog* signinDialog() const;
    DownloadDialog* downloadDialog() const;
    DownloadBatchDialog* batchDownloadDialog() const;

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
    void slot_addMusicToList(QString musicList);
    void slot_addMusicDownload(QString musicList);
    void slot_addMusicSingleDownload(QString musicList);
    void slot_appendMusicToList(QString musicList);
    void slot_addRadio(QString radioList);
    void slot_addCollectMusic(QString musicList);
    void slot_addCollectRadio(QString radioList);
    void slot_addGuangZhuAuthor(QString radioList);
    void slot_updateUser(QString json);
    void slot_loginUser(QString json);
    void ShowContextMenu(const QPoint& pos);
    void slot_appendMusicToListWidthFolder(QString musicList);
    void slot_addMusicWithFolder(QString musicList);
    QString slot_loadUser(QString);
    QString slot_loadUserHYpwd(QString);
    QString slot_loadUserPCID(QString);
    void slot_CollectMusicZJ(QString json);
    void openLinkSlot(QUrl url);
    void uploadUserIcon();
    void updateUserInfo();
    void Logined(QString userName);

private slots:
    // Publishes "api" to the page on show (the page does it at every document).
    void attachWindowObject();
    void loadFinished(bool ok);

private:
    void loadPage(const QUrl& url);
    static void openInBrowser(const QUrl& url);
    // The sign-in gate: a new modal sign-in dialog; the request that led here is dropped.
    void runSigninGate();
    void handleCollectMusicZJ(const CloudAnswer& answer);

    // The main window (the first MainWidget above the portal) and the download
    // dialogs belong to other areas; the portal reaches them only through these.
    void connectSigninDialogToWindow(SigninDialog* dialog);
    template <typename Dialog> void connectDownloadSignalsToWindow(Dialog* dialog);
    void tellWindowLogIned(const QString& userName);
    void openBatchDownloadDialog(const QString& musicList);
    void openDownloadDialog(Entity_Music* music);

    QWebView* m_view;
    SiteWebPage* m_page;
    QWebFrame* m_mainFrame;
    bool m_pageRequested = false; // a page was asked for (the home page waits for the window's first paint)
    QPointer<DownloadBatchDialog> m_batchDownloadDialog;
    QPointer<SigninDialog> m_signinDialog;
    QPointer<DownloadDialog> m_downloadDialog;
    std::unique_ptr<Entity_Result> m_collectResult; // reply of the last song-list collect
    QString m_pendingFolderId;                      // folder id of the last collect sent
};
