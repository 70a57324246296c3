/*
 * Shows the site's pages in a web view and answers what their scripts ask for through the "api"
 * object. Songs and stations go out as signals with the page's text unread, while downloads are
 * offered in dialogs and need a signed-in member. Sign-ins and member updates sent by a page are
 * written to currentUser, to currentSetting and to the database, which have to stay in step. Both
 * the sign-in dialog and a page's own sign-in end in Logined, which tells the main window.
 * Song-list collects go to the shared CloudCollection, whose answers come back later by signal.
 */
#include "mainrightmiddlewidget.h"

#include "ancestor.h"
#include "cloudcollection.h"
#include "desktopcentre.h"
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "duridapi.h"
#include "entity_music.h"
#include "entity_result.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "pagejson.h"
#include "popupwidget.h"
#include "portalsites.h"
#include "signindialog.h"
#include "sitecipher.h"
#include "sitesong.h"
#include "sitewebpage.h"
#include "utilities.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebView>

Q_LOGGING_CATEGORY(lcPortal, "plumo.portal")

namespace
{

const char* const kSingleDownloadFailed = "添加下载失败.";
const char* const kCollectSongListFailed = "收藏歌单失败，请稍后再试.";

// Without a popupNotifier the text is dropped, so callers need no test of their own.
void showToast(const QString& text)
{
    if (popupNotifier)
        popupNotifier->showToast(text);
}

// The name alone decides: a record with an empty name counts as nobody signed in, whatever else it
// holds.
bool signedIn()
{
    return currentUser && !currentUser->HYname.isEmpty();
}

// Writes the password column in the enciphered form that readSettings deciphers.
void storeSettingPassword(const QString& password)
{
    // Without a database only the copy in currentSetting changes, which storeMemberPassword sets
    // before it calls this.
    if (!database)
        return;
    SiteCipher cipher = SiteCipher::withSystemKey();
    updateSettingText(database, QStringLiteral("password"), cipher.encryptToText(password));
}

// The signed-in member's VIP state, coins and picture as a page sent them.
void takeMemberDetails(const PageMember& member)
{
    // currentUser is used without a test here, so a caller has to make sure that it exists. Both
    // the sign-in and the update slot return early when it does not.
    currentUser->HYVIP = member.vip;
    currentUser->VIPdate = member.vipDate;
    currentUser->DJbi = member.djbi;
    currentUser->JinBi = member.jinbi;
    currentUser->homeImg = member.homeImg;
    currentUser->homeID = member.homeId;
}

// Stores the signed-in member's password in the settings and the account list.
void storeMemberPassword()
{
    // The password is read from currentUser, so the new one has to be there before this runs. The
    // settings copy in memory stays plain; the settings column gets the enciphered form.
    currentSetting->password = currentUser->HYpwd;
    storeSettingPassword(currentUser->HYpwd);
    updateUserPassword(database, currentUser->HYname, currentUser->HYpwd);
}

} // namespace

MainRightMiddleWidget::MainRightMiddleWidget(QWidget* parent)
    : QWidget(parent), m_view(new QWebView), m_page(nullptr), m_mainFrame(nullptr)
{
    // The page keeps the main frame on the site's pages and publishes "api",
    // honouring its requests from the site's pages only (SiteWebPage).
    m_page = installSiteWebPage(m_view, SiteWebPage::Reach::SitePages, true, true);
    connect(m_view, &QWebView::loadFinished, this, &MainRightMiddleWidget::loadFinished);

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &MainRightMiddleWidget::ShowContextMenu);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(m_page, &QWebPage::linkClicked, this, &MainRightMiddleWidget::openLinkSlot);

    // The home page comes over the network, so the window's first picture shows
    // the empty view either way: in the window, the page is asked for once that
    // picture is painted, unless another page was asked for by then.
    if (MainWidget* window = ancestorOf<MainWidget>(this)) {
        // The callback may run after this widget is gone, hence the guarded pointer. If
        // openRadioPage has loaded a station before the first paint, m_pageRequested is already
        // true and the home page does not replace it.
        QPointer<MainRightMiddleWidget> self(this);
        window->afterFirstPaint([self] {
            if (self && !self->m_pageRequested)
                self->loadPage(portalPageUrl(PortalPage::Home));
        });
    } else {
        // With no main window above there is no first paint to wait for. The search for the window
        // runs only here in the constructor, so the widget has to be created under its window for
        // the home page to be delayed.
        loadPage(portalPageUrl(PortalPage::Home));
    }

    m_mainFrame = m_page->mainFrame();

    // Each request of the page is tied to one slot. The three slots for the member's name,
    // password and pid return text to the page; the others return nothing.
    m_page->serve(&DuridApi::addMusic, this, &MainRightMiddleWidget::slot_addMusicToList);
    m_page->serve(&DuridApi::addMusicWithFolder, this, &MainRightMiddleWidget::slot_addMusicWithFolder);
    m_page->serve(&DuridApi::addMusicDownload, this, &MainRightMiddleWidget::slot_addMusicDownload);
    m_page->serve(&DuridApi::addMusicSingleDownload, this,
                  &MainRightMiddleWidget::slot_addMusicSingleDownload);
    m_page->serve(&DuridApi::appendMusicToList, this, &MainRightMiddleWidget::slot_appendMusicToList);
    m_page->serve(&DuridApi::appendMusicToListWidthFolder, this,
                  &MainRightMiddleWidget::slot_appendMusicToListWidthFolder);
    m_page->serve(&DuridApi::addRadio, this, &MainRightMiddleWidget::slot_addRadio);
    m_page->serve(&DuridApi::addCollectMusic, this, &MainRightMiddleWidget::slot_addCollectMusic);
    m_page->serve(&DuridApi::addCollectRadio, this, &MainRightMiddleWidget::slot_addCollectRadio);
    m_page->serve(&DuridApi::addGuangZhuAuthor, this, &MainRightMiddleWidget::slot_addGuangZhuAuthor);
    m_page->serve(&DuridApi::signal_updateUser, this, &MainRightMiddleWidget::slot_updateUser);
    m_page->serve(&DuridApi::signal_loginUser, this, &MainRightMiddleWidget::slot_loginUser);
    m_page->serve(&DuridApi::signal_loadUser, this, &MainRightMiddleWidget::slot_loadUser);
    m_page->serve(&DuridApi::signal_loadUserHYpwd, this, &MainRightMiddleWidget::slot_loadUserHYpwd);
    m_page->serve(&DuridApi::signal_loadUserPCID, this, &MainRightMiddleWidget::slot_loadUserPCID);
    m_page->serve(&DuridApi::addCollectMusicZJ, this, &MainRightMiddleWidget::slot_CollectMusicZJ);
    // The collection is shared and this signal reports answers for other requesters too, so the
    // handler sorts out its own.
    connect(CloudCollection::instance(), &CloudCollection::answered, this,
            &MainRightMiddleWidget::handleCollectMusicZJ);

    auto* layout = new QVBoxLayout;
    // With an alignment set, the layout gives the view no more than its size hint and centres it.
    // The event filter stretches it over the whole widget at each resize. Setting the layout also
    // makes the view, created without a parent, a child of this widget.
    layout->addWidget(m_view, 1, Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The picture is scaled to the size at construction and is not scaled again when the widget
    // grows.
    palette.setBrush(QPalette::Window,
                     QBrush(QPixmap(QStringLiteral(":/sysButton/grey_block"))
                                .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(palette);

    // The widget filters its own events, which is how eventFilter gets to see its resizes. The
    // view has to exist by now, since the filter uses it.
    installEventFilter(this);
}

MainRightMiddleWidget::~MainRightMiddleWidget()
{
    // Requests end first, because the page lives on until the view is deleted with the other
    // children and could otherwise still call slots of this object.
    m_page->stopServing();
    // The view is a child, deleted after this part of the object is gone; its
    // page reports a last loadFinished while it is torn down, which must not
    // reach this object any more.
    disconnect(m_view, nullptr, this, nullptr);
}

SigninDialog* MainRightMiddleWidget::signinDialog() const
{
    return m_signinDialog;
}

DownloadDialog* MainRightMiddleWidget::downloadDialog() const
{
    return m_downloadDialog;
}

DownloadBatchDialog* MainRightMiddleWidget::batchDownloadDialog() const
{
    return m_batchDownloadDialog;
}

bool MainRightMiddleWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Placing the view at 0, 0 also makes its coordinates equal to this widget's, which
    // ShowContextMenu relies on. The event is not swallowed and goes on to the normal handling.
    if (watched == this && event->type() == QEvent::Resize)
        m_view->setGeometry(0, 0, width(), height());
    return QObject::eventFilter(watched, event);
}

DuridApi* MainRightMiddleWidget::api() const
{
    return m_page->api();
}

void MainRightMiddleWidget::attachWindowObject()
{
    m_page->publishBridge();
}

void MainRightMiddleWidget::loadFinished(bool ok)
{
    Q_UNUSED(ok)
}

void MainRightMiddleWidget::loadPage(const QUrl& url)
{
    // An empty or invalid address changes nothing: the present page stays, and the home page is
    // still loaded after the first paint. The station openers count on this when an id gives no
    // address.
    if (url.isValid() && !url.isEmpty()) {
        m_pageRequested = true;
        m_page->open(url);
    }
}

void MainRightMiddleWidget::openInBrowser(const QUrl& url)
{
    openWithSystem(url);
}

// ---- Links and the context menu --------------------------------------------------

void MainRightMiddleWidget::openLinkSlot(QUrl url)
{
    // The route decides whether a clicked link stays in the view, goes to the browser or is
    // ignored. For a dropped link only scheme and host are logged, which keeps path and query out
    // of the log.
    switch (routePortalLink(url)) {
    case PortalLinkRoute::InView:
        m_page->open(url);
        break;
    case PortalLinkRoute::Dropped:
        qCDebug(lcPortal) << "link dropped:" << url.scheme() << url.host();
        break;
    case PortalLinkRoute::Browser:
        openInBrowser(url);
        break;
    }
}

void MainRightMiddleWidget::ShowContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QWebPage* page = m_view->page();
    // These are the page's own actions with new texts, so triggering one acts on the page and no
    // connection is needed. The menu does not own them, and they outlive it.
    QAction* cut = page->action(QWebPage::Cut);
    cut->setText(QStringLiteral("剪切"));
    QAction* copy = page->action(QWebPage::Copy);
    copy->setText(QStringLiteral("复制"));
    QAction* paste = page->action(QWebPage::Paste);
    paste->setText(QStringLiteral("粘贴"));
    menu->addAction(cut);
    menu->addSeparator();
    menu->addAction(copy);
    menu->addSeparator();
    menu->addAction(paste);
    // The position comes in the view's coordinates but is mapped by this widget; that fits because
    // the view starts at 0, 0. The call blocks until the menu is left. The close after it, with
    // the delete-on-close attribute, gets the menu deleted; otherwise each right click would leave
    // one more child here.
    menu->exec(mapToGlobal(pos));
    menu->close();
}

// ---- Page openers ----------------------------------------------------------------

void MainRightMiddleWidget::openHomePage()
{
    loadPage(portalPageUrl(PortalPage::Home));
}

void MainRightMiddleWidget::openLogoutPage()
{
    loadPage(portalPageUrl(PortalPage::Logout));
}

void MainRightMiddleWidget::openRadioIndexPage()
{
    loadPage(portalPageUrl(PortalPage::RadioIndex));
}

void MainRightMiddleWidget::openPayCoinPage()
{
    loadPage(portalPageUrl(PortalPage::PayCoin));
}

void MainRightMiddleWidget::openPayPage()
{
    loadPage(portalPageUrl(PortalPage::Pay));
}

void MainRightMiddleWidget::openUserHomePage()
{
    loadPage(portalPageUrl(PortalPage::UserHome));
}

void MainRightMiddleWidget::openDownDJPage()
{
    loadPage(portalPageUrl(PortalPage::DownDJ));
}

void MainRightMiddleWidget::openExtendVipPage()
{
    loadPage(portalPageUrl(PortalPage::ExtendVip));
}

void MainRightMiddleWidget::openAuthorPage(QString homeId, QString uploader)
{
    loadPage(portalAuthorPageUrl(homeId, uploader));
}

void MainRightMiddleWidget::openRadioPage(QString id)
{
    const QUrl url = portalRadioPageUrl(id);
    // The empty address is only logged here; loadPage then ignores it and the view keeps its page.
    if (url.isEmpty())
        qCDebug(lcPortal) << "no station page for an id that is not a number";
    loadPage(url);
}

void MainRightMiddleWidget::openRadioAuthorPage(QString id)
{
    const QUrl url = portalRadioAuthorPageUrl(id);
    if (url.isEmpty())
        qCDebug(lcPortal) << "no author page for an id that is not a number";
    loadPage(url);
}

// Nothing is uploaded here: the picture is changed on the site's page that this opens.
void MainRightMiddleWidget::uploadUserIcon()
{
    loadPage(portalPageUrl(PortalPage::UserIcon));
}

// Only opens the site's page; the member record in currentUser is not touched.
void MainRightMiddleWidget::updateUserInfo()
{
    loadPage(portalPageUrl(PortalPage::UserInfo));
}

void MainRightMiddleWidget::openForgotPasswordPage()
{
    loadPage(portalPageUrl(PortalPage::ForgotPassword));
}

// From here to openAndroidPage the pages are handed to the system instead of the view, so the
// view's page and m_pageRequested stay as they are.
void MainRightMiddleWidget::openSpecialPage1()
{
    openInBrowser(portalPageUrl(PortalPage::Special1));
}

void MainRightMiddleWidget::openSpecialPage2()
{
    openInBrowser(portalPageUrl(PortalPage::Special2));
}

void MainRightMiddleWidget::openSpecialPage3()
{
    openInBrowser(portalPageUrl(PortalPage::Special3));
}

void MainRightMiddleWidget::openSpecialPage4()
{
    openInBrowser(portalPageUrl(PortalPage::Special4));
}

void MainRightMiddleWidget::openSpecialPage5()
{
    openInBrowser(portalPageUrl(PortalPage::Special5));
}

void MainRightMiddleWidget::openHelpCentrePage()
{
    openInBrowser(portalPageUrl(PortalPage::HelpCentre));
}

void MainRightMiddleWidget::openFeedbackPage()
{
    openInBrowser(portalPageUrl(PortalPage::Feedback));
}

void MainRightMiddleWidget::openNewGuidePage()
{
    openInBrowser(portalPageUrl(PortalPage::NewGuide));
}

void MainRightMiddleWidget::openIphonePage()
{
    openInBrowser(portalPageUrl(PortalPage::Iphone));
}

void MainRightMiddleWidget::openAndroidPage()
{
    openInBrowser(portalPageUrl(PortalPage::Android));
}

// ---- Songs and stations handed on ---------------------------------------------------

void MainRightMiddleWidget::slot_addMusicToList(QString musicList)
{
    emit transferAddMusic(musicList);
}

void MainRightMiddleWidget::slot_addMusicWithFolder(QString musicList)
{
    emit transferAddMusicWithFolder(musicList);
}

void MainRightMiddleWidget::slot_appendMusicToList(QString musicList)
{
    emit transferAppenMusic(musicList);
}

void MainRightMiddleWidget::slot_appendMusicToListWidthFolder(QString musicList)
{
    emit transferAppenMusicWidhFolder(musicList);
}

void MainRightMiddleWidget::slot_addRadio(QString radioList)
{
    emit transferAddRadio(radioList);
}

void MainRightMiddleWidget::slot_addCollectMusic(QString musicList)
{
    emit transferCollectMusic(musicList);
}

void MainRightMiddleWidget::slot_addCollectRadio(QString radioList)
{
    emit transferCollectRadio(radioList);
}

void MainRightMiddleWidget::slot_addGuangZhuAuthor(QString radioList)
{
    emit transferCollectZuoZhe(radioList);
}

// ---- Member data asked for by the page ------------------------------------------------
// The stored name and password are kept as the site sent them; percent escapes
// in them are undone before a page gets them.

QString MainRightMiddleWidget::slot_loadUser(QString)
{
    if (!currentSetting)
        return QString();
    // The name comes from the remembered settings, not from currentUser. A stored "a%20b" reaches
    // the page as "a b". With no name the sign-in dialog opens, but the page still gets the empty
    // text at once; the member's name is known only later, when Logined runs.
    const QString name = percentDecoded(currentSetting->currentuser_name);
    if (name.isEmpty())
        runSigninGate();
    return name;
}

QString MainRightMiddleWidget::slot_loadUserHYpwd(QString)
{
    if (!currentSetting)
        return QString();
    // An empty password is returned as it is; unlike the name, it does not open the sign-in
    // dialog.
    return percentDecoded(currentSetting->password);
}

QString MainRightMiddleWidget::slot_loadUserPCID(QString)
{
    if (!currentSetting)
        return QString();
    // Returned as stored, without undoing percent escapes as is done for the name and the
    // password.
    return currentSetting->pid;
}

// ---- Sign-in gate and downloads ----------------------------------------------------------

void MainRightMiddleWidget::runSigninGate()
{
    // One sign-in dialog at a time: if a page asks for the name twice while none is stored, the
    // second call closes the first dialog and opens a new one.
    if (m_signinDialog)
        m_signinDialog->close();
    auto* dialog = new SigninDialog(this);
    m_signinDialog = dialog;
    // The signals are connected before the dialog opens, so a sign-in made in it reaches both
    // Logined and the window.
    connect(dialog, &SigninDialog::signal_userLogined, this, &MainRightMiddleWidget::Logined);
    connectSigninDialogToWindow(dialog);
    centreOnDesktop(dialog);
    // Opened, not run: the page's call returns at once, and no other page
    // script runs inside it while the member signs in.
    dialog->open();
}

void MainRightMiddleWidget::slot_addMusicDownload(QString musicList)
{
    // The request is not kept while the member signs in. After signing in, the download has to be
    // asked for again.
    if (!signedIn()) {
        runSigninGate();
        return;
    }
    openBatchDownloadDialog(musicList);
}

void MainRightMiddleWidget::slot_addMusicSingleDownload(QString musicList)
{
    if (!signedIn()) {
        runSigninGate();
        return;
    }
    QList<QJsonObject> songs;
    // Unreadable text is reported to the user, while a readable text without songs ends silently
    // below. That second test also protects last(), which must not be called on an empty list.
    if (!readPageObjects(musicList, &songs)) {
        showToast(QString::fromUtf8(kSingleDownloadFailed));
        return;
    }
    if (songs.isEmpty())
        return;
    // The last song of the text is the one offered.
    const Entity_Music offered = pageSong(songs.last());
    if (!SiteSong::isSiteSong(offered)) {
        showToast(QString::fromUtf8(kSingleDownloadFailed));
        return;
    }
    // The dialog takes over the record, so it gets a copy on the heap; the local one ends with
    // this call.
    openDownloadDialog(new Entity_Music(offered));
}

// ---- The site's sign-in and member updates ----------------------------------------------

void MainRightMiddleWidget::slot_loginUser(QString json)
{
    if (!currentUser || !currentSetting)
        return;
    QJsonArray members;
    if (!parsePageJson(json, &members))
        return;
    // Each named member in the text goes through the whole sign-in. With two of them, Logined runs
    // twice and the second one stays signed in.
    for (const QJsonValue& value : members) {
        const PageMember member = pageSignInMember(value.toObject());
        if (!member.hasName) {
            // Storing it would wipe the remembered sign-in.
            qCDebug(lcPortal) << "sign-in without a member name skipped";
            continue;
        }
        // Another member: nothing of the member before (registration date,
        // the last reply) stays in the record.
        if (currentUser->HYname != member.name)
            *currentUser = Entity_User();
        // The name is set after the reset above, which would clear it, and the password before
        // storeMemberPassword, which reads it from the record.
        currentUser->HYname = member.name;
        currentUser->HYpwd = member.password;
        takeMemberDetails(member);
        storeMemberPassword();

        const QString today = storeToday().toString(QStringLiteral("yyyy-MM-dd"));
        // Days with a sign-in are counted, not days passed. With days at 4, the first sign-in on a
        // new date makes it 5, a second on that date leaves 5, and one after a week's gap adds
        // just 1.
        if (currentSetting->lastlogindate != today) {
            // The row is written from the old count plus one before the copy in memory is raised.
            // Raising the copy first would store 6 where 5 is due.
            updateSettingText(database, QStringLiteral("days"), QString::number(currentSetting->days + 1));
            updateSettingText(database, QStringLiteral("lastlogindate"), today);
            currentSetting->days += 1;
            currentSetting->lastlogindate = today;
        }

        currentSetting->currentuser_name = currentUser->HYname;
        currentSetting->password = currentUser->HYpwd;
        // currentSetting gets name, password and autologin before it is passed to
        // saveLoginSettings below.
        currentSetting->autologin = 1;
        insertUser(database, currentSetting->currentuser_name, currentSetting->password);
        saveLoginSettings(database, currentSetting);

        // Called last, so that the window finds the record and the settings complete when it is
        // told.
        Logined(currentSetting->currentuser_name);
    }
}

void MainRightMiddleWidget::slot_updateUser(QString json)
{
    if (!currentUser || !currentSetting)
        return;
    if (!signedIn()) {
        // Nobody to update: the remembered sign-in stays as it is.
        qCDebug(lcPortal) << "member update while nobody is signed in ignored";
        return;
    }
    QJsonArray members;
    if (!parsePageJson(json, &members))
        return;
    for (const QJsonValue& value : members) {
        // The update is applied to whoever is signed in; the name, the day count and the autologin
        // setting are left alone, and Logined is not called. An update without a password keeps
        // the present one and skips the writes to the database.
        const PageMember member = pageUpdateMember(value.toObject());
        if (member.hasPassword)
            currentUser->HYpwd = member.password;
        takeMemberDetails(member);
        if (member.hasPassword)
            storeMemberPassword();
    }
}

void MainRightMiddleWidget::Logined(QString userName)
{
    // There may be no current frame; the address is then empty. Query and user info are left out
    // of the log line.
    QWebFrame* frame = m_view->page()->currentFrame();
    const QUrl current = frame ? frame->url() : QUrl();
    qCDebug(lcPortal) << "current page:" << current.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    // The member index is loaded again so that it is fetched with the member signed in; other
    // pages are left undisturbed. The whole address is compared, so the same page with an extra
    // query does not match.
    if (current.toString() == portalPageUrl(PortalPage::MemberIndex).toString())
        m_view->load(current);
    tellWindowLogIned(userName);
}

// ---- Song-list collect -------------------------------------------------------------------

void MainRightMiddleWidget::slot_CollectMusicZJ(QString json)
{
    // A collect is an edit of the member's collection: the collection sends it
    // for the member signed in now and answers each one, another collect on
    // its way or not.
    const QString folderId = pageSongListFolderId(json);
    // Only a number is accepted: "123" is sent, while "12a" just shows the failure text and leaves
    // a collect already on its way untouched.
    if (!isDigitsOnly(folderId)) {
        showToast(QString::fromUtf8(kCollectSongListFailed));
        return;
    }
    // Holds the latest folder only; a second collect overwrites the first. It is set before the
    // call, so an answer that came during the call would find it in place.
    m_pendingFolderId = folderId;
    CloudCollection::instance()->collectSongList(this, folderId);
}

void MainRightMiddleWidget::handleCollectMusicZJ(const CloudAnswer& answer)
{
    // Answers to other requesters, and to other kinds of edit, are passed over.
    if (answer.requester != this || answer.kind != CloudAnswer::CollectSongList)
        return;
    // A null result stands for "no reply". The result of the collect before is replaced either
    // way, so an old reply cannot be shown for a new failure.
    m_collectResult.reset(answer.replied ? new Entity_Result(answer.reply) : nullptr);
    // With two collects on their way, the first answer leaves the pending folder set; it is
    // cleared once nothing of this widget's is outstanding.
    if (!CloudCollection::instance()->isBusyFor(this))
        m_pendingFolderId.clear();
    // A reply is shown in the site's own words, whether it accepts or refuses. The fixed failure
    // text is for a collect that got no reply.
    if (m_collectResult)
        showToast(m_collectResult->backInfo);
    else
        showToast(QString::fromUtf8(kCollectSongListFailed));
}

// ---- Other areas' windows ----------------------------------------------------------------

void MainRightMiddleWidget::connectSigninDialogToWindow(SigninDialog* dialog)
{
    // Outside a main window the dialog still opens; it just has no window to report to.
    MainWidget* window = ancestorOf<MainWidget>(this);
    if (!window)
        return;
    dialog->connectToWindow(window);
}

// Serves both download dialogs, which need only have a connectToWindow method. The body stands in
// this source file, so a use from another one would need it in the header.
template <typename Dialog> void MainRightMiddleWidget::connectDownloadSignalsToWindow(Dialog* dialog)
{
    MainWidget* window = ancestorOf<MainWidget>(this);
    if (!window)
        return;
    dialog->connectToWindow(window);
}

void MainRightMiddleWidget::tellWindowLogIned(const QString& userName)
{
    if (MainWidget* window = ancestorOf<MainWidget>(this))
        window->slot_logIned(userName);
}

void MainRightMiddleWidget::openBatchDownloadDialog(const QString& musicList)
{
    // The earlier batch dialog stays open beside the new one.
    auto* dialog = new DownloadBatchDialog(this);
    // Points to the newest batch dialog only; earlier ones stay open but are no longer reachable
    // through batchDownloadDialog.
    m_batchDownloadDialog = dialog;
    // Connected before the list is set, so that signals sent while the dialog takes the songs in
    // can reach the window.
    connectDownloadSignalsToWindow(dialog);
    dialog->setMusicList(musicList);
    dialog->show();
}

void MainRightMiddleWidget::openDownloadDialog(Entity_Music* music)
{
    // Unlike the batch dialogs, a single download replaces the one before it.
    if (m_downloadDialog)
        m_downloadDialog->close();
    auto* dialog = new DownloadDialog(this);
    m_downloadDialog = dialog;
    connectDownloadSignalsToWindow(dialog);
    dialog->setMusic(music); // the dialog owns the record
    centreOnDesktop(dialog);
    // Opened, not run, as the sign-in above.
    dialog->open();
}
