/*
 * Runs the list page of the left column, which shows either a stored local list (currentLeftTab 0)
 * or the signed-in member's cloud collection (currentLeftTab 1). Rows reach the view through the
 * PlayListManager's selected list, and loading goes through cancellable calls whose handlers check
 * that the answer still fits what is on show. For the cloud, cloudSongs holds the songs gathered
 * so far and cloudPageSongs the latest page, while cloudFolderId, cloudPage and cloudPageCount say
 * what to ask for next. Edits go to CloudCollection and change the page once cloudAnswered() gets
 * a success. Songs handed over by site pages pass through HandOverQueue and come back in
 * showHandedOverSongs().
 */
#include "m_music_widget3.h"

#include "addfolderdialog.h"
#include "ancestor.h"
#include "cloudcollection.h"
#include "cloudfoldermenu.h"
#include "desktopcentre.h"
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "downloadrules.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_result.h"
#include "entity_user.h"
#include "folderitem.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "globals.h"
#include "handoverqueue.h"
#include "listwidget.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "pagejson.h"
#include "parser_collect_music.h"
#include "parser_music.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "playlisttitlebar.h"
#include "popupwidget.h"
#include "qlightboxwidget.h"
#include "signindialog.h"
#include "siteaddress.h"
#include "siterequest.h"
#include "sitesong.h"
#include "skin.h"

#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainwidget.h"
#include "register_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

// Kept in a replaceable function object so that opening a folder can be redirected.
// slot_Folder_Clicked() tests it first, because calling an empty std::function throws.
std::function<bool(const QUrl&)> M_Music_Widget3::openUrl = [](const QUrl& url) {
    return QDesktopServices::openUrl(url);
};

// One page of a folder's songs with the paging counts the reply carried (-1
// when it carried none).
struct M_Music_Widget3::SongPageAnswer {
    bool ok = false;
    // Owned by whoever holds the answer. handleGetCollectFolderMusicData() either frees it or
    // keeps it as cloudPageSongs, and an answer that is dropped on the way frees it in the call's
    // third lambda.
    QList<Entity_Music*>* songs = nullptr;
    int pageCount = -1;
    int recordCount = -1;
};

namespace
{

// Play time that marks the "more" row. It counts together with the music id -1, so a row with just
// one of the two marks is treated as a song.
const QString kPagingTime = QStringLiteral("-99");

// The ids -1 to -6 stand for recently played ranges and not for stored lists: -3 is one, while 0,
// 1 and -7 are not. Removal, hand-over and the empty view treat these ids differently.
bool isRecentList(int id)
{
    return id <= -1 && id >= -6;
}

// The notifier is a global that may be null, in which case the message is dropped and the caller
// goes on.
void toast(const QString& text)
{
    if (popupNotifier)
        popupNotifier->showToast(text);
}

bool isMoreRow(const Entity_Music* music)
{
    return music && music->musicid == -1 && music->playtime == kPagingTime;
}

// The same test on the row side, where the values are strings. Both versions accept null and
// answer false, so callers can pass the result of a lookup straight in.
bool isMoreRow(const PlayListItem* item)
{
    return item && item->value(PlayListItem::MusicId) == QLatin1String("-1") &&
           item->value(PlayListItem::PlayTime) == kPagingTime;
}

// Whether the stored list `id` carries `name` (a rename of a list that is
// gone runs without error and changes nothing).
bool folderHasName(int id, const QString& name)
{
    // The caller owns the list and its entries, so both are freed here. The loop needs no early
    // exit because the entries have to be visited for deletion anyway.
    QList<Entity_Folder*>* folders = readFolderList(database);
    bool found = false;
    for (const Entity_Folder* folder : qAsConst(*folders))
        found = found || (folder->id == id && folder->folder_name == name);
    qDeleteAll(*folders);
    delete folders;
    return found;
}

// Gives the caller a song of its own with the album left blank. cloudSongs and cloudPageSongs hold
// separate objects for the same song thanks to this copy, so either list can be freed without
// touching the other.
Entity_Music* copyOf(const Entity_Music* music)
{
    auto* copy = new Entity_Music(*music);
    copy->Album.clear();
    return copy;
}

// Builds the row that isMoreRow() recognises. The number in its text is the record count of the
// whole folder, not the number of songs still to load. The caller owns the row.
Entity_Music* createMoreRow(int recordCount)
{
    auto* more = new Entity_Music;
    more->musicid = -1;
    more->playtime = kPagingTime;
    more->name = QStringLiteral("共%0首 双击查看更多...").arg(recordCount);
    return more;
}

// Frees the songs and the list object and accepts null. The caller's pointer still holds the old
// address afterwards, so a member that lives on must be reset, as dropCloudSongs() does.
void freeSongs(QList<Entity_Music*>* songs)
{
    if (!songs)
        return;
    qDeleteAll(*songs);
    delete songs;
}

// Closes a dialog the page opened before and deletes it.
template <typename Dialog> void retire(QPointer<Dialog>& dialog)
{
    if (!dialog)
        return;
    // Disconnecting first keeps the close from setting off slots of the page. The deletion is
    // deferred because a dialog run with exec() may still be on the call stack, and the pointer is
    // cleared so that the page takes it as gone at once.
    dialog->disconnect();
    dialog->close();
    dialog->deleteLater();
    dialog = nullptr;
}

} // namespace

// ---- Construction ---------------------------------------------------------

M_Music_Widget3::M_Music_Widget3(PlayListManager* manager, QWidget* parent)
    : QWidget(parent), playListManager(manager), skin(Skin::instance()), hostPanel(parent),
      pixelRatio(Skin::pixelRatio())
{
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(tr("Playlist"));

    songList = new ListWidget(this);
    slider = new PlayListSlider(this);
    songList->cloudFolderId = -1;

    connect(songList, &ListWidget::signal_ListCountChange, this, &M_Music_Widget3::slot_ListCountChange);
    connect(songList, &ListWidget::selectionChanged, this, &M_Music_Widget3::item_Clicked);
    connect(songList, &ListWidget::signal_Move_Clicked, this, &M_Music_Widget3::slot_MoveCollect_Clicked);
    connect(songList, &ListWidget::signal_Collect_Clicked, this, &M_Music_Widget3::slot_Collect_Clicked);
    connect(songList, &ListWidget::signal_PC_Clicked, this, &M_Music_Widget3::slot_PC_Clicked);
    connect(songList, &ListWidget::signal_Download_Clicked, this, &M_Music_Widget3::slot_Download_Clicked);
    connect(songList, &ListWidget::signal_Folder_Clicked, this, &M_Music_Widget3::slot_Folder_Clicked);
    connect(songList, &ListWidget::signal_Delete_Clicked, this, &M_Music_Widget3::slot_Delete_Clicked);
    connect(songList, &ListWidget::signal_DeleteCollect_Clicked, this,
            &M_Music_Widget3::slot_DeleteCollect_Clicked);
    // The main window is looked up when the uploader is clicked.
    connect(songList, &ListWidget::signal_ClickAuthor, this, [this](QString homeID, QString uploader) {
        if (MainWidget* window = mainWindow())
            window->slot_ClickAuthor(homeID, uploader);
    });
    connect(songList, &ListWidget::signal_Act_CreateInternetList, this,
            &M_Music_Widget3::slot_Act_CreateInternetList);
    connect(songList, &ListWidget::signal_Act_RenameInternetList, this,
            &M_Music_Widget3::slot_Act_RenameInternetList);
    connect(songList, &ListWidget::signal_Act_AddInternetCollect, this,
            &M_Music_Widget3::slot_Act_AddInternetCollect);
    connect(songList, &ListWidget::signal_Act_DeleteInternetList, this,
            &M_Music_Widget3::slot_Act_DeleteInternetList);
    connect(songList, &ListWidget::signal_Act_DownloadInternetList, this,
            &M_Music_Widget3::slot_Act_DownloadInternetList);
    connect(songList, &ListWidget::signal_Act_CreateLocalList, this,
            &M_Music_Widget3::slot_Act_CreateLocalList);
    connect(songList, &ListWidget::signal_Act_AddLocalCollect, this,
            &M_Music_Widget3::slot_Act_AddLocalCollect);
    connect(songList, &ListWidget::signal_Act_DeleteLocalList, this,
            &M_Music_Widget3::slot_Act_DeleteLocalList);
    connect(songList, &ListWidget::signal_Act_ClearLocalList, this,
            &M_Music_Widget3::slot_Act_ClearLocalList);
    connect(songList, &ListWidget::signal_Act_DeleteCollectFolder, this,
            &M_Music_Widget3::act_Collect_Delete);
    connect(songList, &ListWidget::signal_Act_ClearCollectFolder, this, &M_Music_Widget3::act_Collect_Clear);
    connect(songList, &ListWidget::signal_Act_ShowCollectFolder, this,
            &M_Music_Widget3::GetCollectFolderMusicData);
    // Slider and list follow each other: dragging the slider scrolls the list, and a scroll of the
    // list moves the slider.
    connect(slider, &PlayListSlider::sliderMoved, songList, &ListWidget::scroll);
    connect(songList, &ListWidget::positionChanged, slider, &PlayListSlider::setPos);
    connect(skin, &Skin::skinChanged, this, &M_Music_Widget3::updateSkin);
    connect(playListManager, &PlayListManager::selectedPlayListChanged, songList, &ListWidget::setModel);

    // The connection above reports later changes of the selected list, so the list that is
    // selected already has to be set by hand.
    songList->setModel(playListManager->selectedPlayList());

    handOverQueue = new HandOverQueue(this);
    connect(handOverQueue, &HandOverQueue::batchStored, this, &M_Music_Widget3::showHandedOverSongs);

    titleBar = new PlayListTitleBar(this);
    titleBar->setMinimumSize(0, 0);
    titleBar->move(0, 0);
    connect(titleBar, &PlayListTitleBar::collectDeleteRequested, this, &M_Music_Widget3::act_Collect_Delete);
    connect(titleBar, &PlayListTitleBar::collectClearRequested, this, &M_Music_Widget3::act_Collect_Clear);
    connect(titleBar, &PlayListTitleBar::collectShareRequested, this, &M_Music_Widget3::act_Collect_Share);
    connect(titleBar, &PlayListTitleBar::collectFolderRequested, this,
            &M_Music_Widget3::GetCollectFolderMusicData);
    connect(titleBar, &PlayListTitleBar::sortRequested, this, &M_Music_Widget3::slot_Sort);
    connect(titleBar, &PlayListTitleBar::localListNamed, this, &M_Music_Widget3::act_Local_Create);
    connect(titleBar, &PlayListTitleBar::collectFolderNamed, this, &M_Music_Widget3::act_Collect_Create);

    setCursor(skin->getCursor(Skin::CUR_PNORMAL));
    updatePositions();

    loadingBox = new QLightBoxWidget(this, false);
    auto* boxTitle = new QLabel(QStringLiteral("Plumo 娱乐网"));
    boxTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: white"));
    auto* animation = new QLabel;
    auto* movie = new QMovie(QStringLiteral(":/dialogui/loader"), QByteArray(), animation);
    animation->setMovie(movie);
    movie->start();
    auto* boxText = new QLabel(QStringLiteral("正在从互联网上下载数据 \n请稍后..."));
    boxText->setStyleSheet(QStringLiteral("color: white;font-size: 14px; font-weight: bold;"));
    auto* boxLayout = new QGridLayout;
    boxLayout->setRowStretch(0, 1);
    boxLayout->setColumnStretch(0, 1);
    boxLayout->addWidget(boxTitle, 1, 1);
    boxLayout->addWidget(animation, 1, 2, Qt::AlignRight);
    boxLayout->setColumnStretch(3, 1);
    boxLayout->addWidget(boxText, 2, 1, 1, 2);
    boxLayout->setRowStretch(4, 1);
    loadingBox->setLayout(boxLayout);
    loadingBox->hide();

    loginPanel = new QWidget(this);
    emptyListPanel = new QWidget(this);
    emptyListPanel->hide();
    loginPanel->hide();
    // With drops refused by the panel, Qt offers a drag over it to the nearest ancestor that
    // accepts drops. That is the page, whose dropEvent() adds the files.
    emptyListPanel->setAcceptDrops(false);
    setAcceptDrops(true);
    createEmptyListPanel();
    createLoginPanel();

    // The collection is one shared object and its signals reach every connected page. The slots
    // therefore compare the requester with this page before they act on an answer.
    CloudCollection* cloud = CloudCollection::instance();
    connect(cloud, &CloudCollection::foldersAnswered, this, &M_Music_Widget3::cloudFoldersAnswered);
    connect(cloud, &CloudCollection::answered, this, &M_Music_Widget3::cloudAnswered);
    connect(cloud, &CloudCollection::foldersChanged, this, &M_Music_Widget3::followCloudFolders);
    // Takes down the folder ids known now, so that the first followCloudFolders() has something to
    // compare with and can notice a folder that has gone.
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList))
            knownCloudFolders << folder->id;
    }

    PlayListModel* selected = playListManager->selectedPlayList();
    const int count = selected ? selected->count() : 0;
    setTitle(QStringLiteral("默认列表"));

    if (count == 0) {
        const QString url = urlDefaultPlayList;
        // An empty selected list sends for the default songs. The address is copied into the work
        // lambda, so the work does not read the global later. The work answers true whatever came,
        // so handleLoadDefaultMusic() reads the lists again in either case.
        defaultListCall.run(
            this,
            [url] {
                parser_music reader;
                reader.get(url);
                return true;
            },
            [this](bool) { handleLoadDefaultMusic(); });
    }
}

M_Music_Widget3::~M_Music_Widget3()
{
    // The calls are cancelled before the lists are freed, because their handlers work on those
    // lists and on the child widgets.
    defaultListCall.cancel();
    cloudCall.cancel();
    freeSongs(cloudPageSongs);
    freeSongs(cloudSongs);
    delete pendingCollectMusic;
    dropSentCollect();
}

void M_Music_Widget3::createEmptyListPanel()
{
    emptyListPanel->setFixedSize(290, 320);
    // Starts below the title bar, which stays visible with this panel; the sign-in panel starts at
    // 0 because the title bar is hidden with it.
    emptyListPanel->move(0, 30);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 20, 0, 20);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(60, 0, 0, 0);
    auto* addMusic = new QPushButton;
    addMusic->setObjectName(QStringLiteral("bnt_addLocalMusic"));
    addMusic->setFixedSize(100, 27);
    addMusic->setStyleSheet(QStringLiteral(
        "border:none;background-image:url(:/sysButton/bnt_addLocalMusic); background-repeat:no-repeat;"));
    connect(addMusic, &QPushButton::clicked, this, &M_Music_Widget3::bnt_addLocalMusicClicked);
    auto* addFolder = new QPushButton;
    addFolder->setFixedSize(139, 26);
    addFolder->setStyleSheet(QStringLiteral("border:none;background-image:url(:/sysButton/"
                                            "bnt_addLocalFolderMusic);background-repeat:no-repeat;"));
    connect(addFolder, &QPushButton::clicked, this, &M_Music_Widget3::bnt_addLocalFolderMusicClicked);
    buttons->addWidget(addMusic, 0, Qt::AlignTop);
    buttons->addWidget(addFolder, 0, Qt::AlignTop);
    layout->addLayout(buttons);
    layout->addSpacing(10);

    // Builds a bullet and a text as a layout without a parent. addLayout() then hands it to the
    // panel's layout, which takes ownership, and setLayout() gives the labels their parent widget.
    auto hintRow = [](const QString& text) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addSpacing(5);
        auto* bullet = new QLabel;
        const QPixmap point(QStringLiteral(":/sysButton/point"));
        bullet->setPixmap(point);
        bullet->setFixedSize(point.size());
        row->addWidget(bullet, 0, Qt::AlignLeft);
        auto* label = new QLabel(text);
        label->setStyleSheet(QStringLiteral("color:#d3d2d3"));
        row->addWidget(label, 0, Qt::AlignLeft);
        row->addStretch();
        return row;
    };
    layout->addLayout(hintRow(QStringLiteral("也可以在右侧点击'播放'或'添加'在线歌曲")));
    layout->addSpacing(5);
    layout->addLayout(hintRow(QStringLiteral("还可以将本地歌曲或文件夹“拖拽”进来。")));
    layout->addStretch();
    emptyListPanel->setLayout(layout);
}

void M_Music_Widget3::createLoginPanel()
{
    loginPanel->setFixedSize(290, 320);
    loginPanel->move(0, 0);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);

    auto* notSignedIn = new QLabel(QStringLiteral("你还没有登录"));
    notSignedIn->setFixedSize(280, 25);
    notSignedIn->setStyleSheet(QStringLiteral("margin-left:5px;background-color:#090601;color:#a2a3a8;"));
    layout->addWidget(notSignedIn);
    layout->addSpacing(10);

    auto* pictureBox = new QVBoxLayout;
    pictureBox->setContentsMargins(70, 0, 0, 0);
    auto* picture = new QLabel;
    const QPixmap noLogin(QStringLiteral(":/sysButton/collect-nologin"));
    picture->setPixmap(noLogin);
    picture->setFixedSize(noLogin.size());
    pictureBox->addWidget(picture, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(pictureBox);
    layout->addSpacing(10);

    // Returns the row so that a caller can still add to it. Its items are the indent (0), the
    // label (1) and the stretch (2).
    auto textRow = [](int indent, const QString& text, const QString& style) {
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        auto* label = new QLabel(text);
        label->setStyleSheet(style);
        row->addWidget(label, 0, Qt::AlignLeft);
        row->addStretch();
        return row;
    };
    layout->addLayout(textRow(70, QStringLiteral("音乐云同步"), QStringLiteral("color:#e5951a")));
    layout->addSpacing(3);
    layout->addLayout(
        textRow(70, QStringLiteral("登录帐号就能开启音乐云同步"), QStringLiteral("color:#a2a3a8")));
    layout->addSpacing(15);

    auto* loginRow = new QHBoxLayout;
    auto* login = new QPushButton(QStringLiteral("立即登录"));
    login->setFixedSize(100, 30);
    login->setStyleSheet(QStringLiteral("QPushButton{background:rgb(7, 66, 96);color:white;border:none;} "
                                        "QPushButton:hover{border:1px solid #116186;color:red}"));
    connect(login, &QPushButton::clicked, this, &M_Music_Widget3::login_button_Click);
    loginRow->addWidget(login);
    layout->addLayout(loginRow);
    layout->addSpacing(5);

    auto* registerRow = textRow(95, QStringLiteral("还没有帐号？"), QStringLiteral("color:#a2a3a8"));
    auto* registerButton = new QPushButton(QStringLiteral("注册"));
    registerButton->setFixedSize(30, 25);
    registerButton->setStyleSheet(
        QStringLiteral("QPushButton{color:#e5951a;border:none;} QPushButton:hover{color:red}"));
    connect(registerButton, &QPushButton::clicked, this, &M_Music_Widget3::register_button_Click);
    // Index 2 places the button between the label and the stretch, so it stands right after the
    // text and is not pushed to the far edge.
    registerRow->insertWidget(2, registerButton, 0, Qt::AlignLeft);
    layout->addLayout(registerRow);
    layout->addStretch();
    loginPanel->setLayout(layout);
}

// ---- Layout, painting, events ---------------------------------------------

void M_Music_Widget3::updatePositions()
{
    // Gives the children their places, or leaves them as they are while the page is too small.
    // Integer division rounds towards zero, so with a ratio of 1 a width of 251 gives -24 / 25 = 0
    // and passes, while 250 gives -1 and returns.
    const int w = width();
    const int h = height();
    const int r = pixelRatio;
    if ((w - 275 * r) / 25 < 0 || (h - reservedHeight * r) / 29 < 0)
        return;
    titleBar->resize(w, 24 * r);
    songList->resize(w, h - 30);
    songList->move(0, 25 * r);
    // Rounds the slider's height down to a multiple of 26: a list 500 high gives 500 / 26 = 19 and
    // a slider of 494.
    slider->resize(10, songList->height() / 26 * 26);
    slider->move(w - 10, 25 * r);
}

void M_Music_Widget3::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The dark cover starts at x = 1 and leaves the first pixel column to the light line below.
    // Both colours are translucent, so what lies behind the page shows through.
    painter.fillRect(QRect(1, 0, width(), height()), QColor(0, 0, 0, 104));
    painter.fillRect(QRect(0, 0, 1, height()), QColor(255, 255, 255, 25));
}

void M_Music_Widget3::resizeEvent(QResizeEvent*)
{
    updatePositions();
}

void M_Music_Widget3::closeEvent(QCloseEvent* event)
{
    // A close that comes from the window system is spontaneous and is reported. A call of close()
    // from the program is not, so it does not emit closed().
    if (event->spontaneous())
        emit closed();
}

// QWidget's own handler ignores the press, which passes it on to the parent. The empty body leaves
// the event accepted, so clicks beside the children stop here. The other mouse handlers and the
// key handler work the same way.
void M_Music_Widget3::mousePressEvent(QMouseEvent*) {}

void M_Music_Widget3::mouseReleaseEvent(QMouseEvent*) {}

void M_Music_Widget3::mouseMoveEvent(QMouseEvent*) {}

void M_Music_Widget3::keyPressEvent(QKeyEvent*) {}

void M_Music_Widget3::changeEvent(QEvent*) {}

void M_Music_Widget3::dragEnterEvent(QDragEnterEvent* event)
{
    // Dropping is offered while the empty-list panel is the chosen view. isHidden() asks for the
    // panel's own state, so a hidden ancestor does not change the answer.
    if (emptyListPanel->isHidden())
        return;
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void M_Music_Widget3::dropEvent(QDropEvent* event)
{
    if (emptyListPanel->isHidden())
        return;
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        QApplication::restoreOverrideCursor();
        PlayListModel* shown = playListManager->selectedPlayList();
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls) {
            if (!shown)
                break;
            if (url.scheme() == QLatin1String("file"))
                shown->add(QFileInfo(url.toLocalFile()).absoluteFilePath());
            else
                shown->add(url.toString());
        }
    }
    showListView();
}

// ---- Views ----------------------------------------------------------------

void M_Music_Widget3::showListView()
{
    // The page has three views: the list, the sign-in panel, and the empty-list panel that
    // showLocalList() sets up. Each switch sets all five widgets, so it does not depend on which
    // view was there before.
    loginPanel->hide();
    emptyListPanel->hide();
    songList->show();
    slider->show();
    titleBar->show();
}

void M_Music_Widget3::showLoginView()
{
    loginPanel->show();
    emptyListPanel->hide();
    songList->hide();
    slider->hide();
    titleBar->hide();
}

void M_Music_Widget3::setTitle(const QString& name)
{
    titleBar->showTitle(name);
}

void M_Music_Widget3::showLocalList(QString listName)
{
    // Painting is held back while the lists are read again, since the view would otherwise still
    // work on a model that is being replaced. The flag has to be cleared before the view is shown,
    // or the list stays unpainted.
    songList->paintSuspended = true;
    playListManager->readPlayLists();
    songList->setModel(playListManager->selectedPlayList());
    songList->paintSuspended = false;
    const int n = playListManager->selectedPlayList() ? playListManager->selectedPlayList()->count() : 0;
    // A recently played range stays in the list view even when it is empty. The panel with the add
    // buttons would not fit it, because such a range is filled by playing and not by adding files.
    if (n > 0 || isRecentList(currentLocalListId)) {
        showListView();
    } else {
        titleBar->show();
        emptyListPanel->show();
        loginPanel->hide();
        songList->hide();
        slider->hide();
    }
    setTitle(listName);
}

// Puts the given songs on show as rows; null shows an empty list. The rows are tagged with the
// folder and the member, so cloudFolderId must be set before the call.
void M_Music_Widget3::showCloudRows(QList<Entity_Music*>* songs)
{
    songList->paintSuspended = true;
    playListManager->readPlayLists(songs);
    // The rows are the songs of that folder: they go should the folder be
    // deleted or emptied while they play.
    if (PlayListModel* shown = playListManager->selectedPlayList()) {
        shown->setCloudFolder(cloudFolderId);
        shown->setCloudMember(memberName());
    }
    songList->paintSuspended = false;
}

void M_Music_Widget3::showCollectView()
{
    if (memberName().isEmpty()) {
        showLoginView();
        return;
    }
    showListView();
    // A null cloudSongs means that nothing has been loaded, and the folders are asked for first.
    // An empty but existing list counts as loaded, so an emptied folder is shown empty without a
    // new request.
    if (cloudSongs) {
        showCloudRows(cloudSongs);
        setTitle(cloudFolderName);
        songList->cloudFolderId = -1;
    } else {
        requestCollectFolders();
    }
}

void M_Music_Widget3::slot_ListCountChange()
{
    titleBar->refreshTitle();
    // The first song added to an empty local list swaps the panel with the add buttons for the
    // list view. On the cloud tab the panel does not take part.
    if (currentLeftTab == 0 && !emptyListPanel->isHidden())
        showListView();
}

AddfolderDialog* M_Music_Widget3::nameDialog() const
{
    // Held in a QPointer, so this is null once the dialog has been deleted or retired.
    return listNameDialog;
}

SigninDialog* M_Music_Widget3::lastSigninDialog() const
{
    return signinDialog;
}

ListWidget* M_Music_Widget3::listWidget() const
{
    return songList;
}

void M_Music_Widget3::updateList()
{
    songList->updateList();
    titleBar->showCurrent();
}

void M_Music_Widget3::updateSkin() {}

void M_Music_Widget3::showPlayLists() {}

void M_Music_Widget3::deletePlaylist()
{
    playListManager->removePlayList(playListManager->selectedPlayList());
}

void M_Music_Widget3::slot_Sort(int type)
{
    // Sort kinds outside 1 to 3 are ignored and leave the order as it is.
    if (type >= 1 && type <= 3)
        playListManager->sort(type);
}

void M_Music_Widget3::bnt_addLocalMusicClicked()
{
    titleBar->act_addFile();
}

void M_Music_Widget3::bnt_addLocalFolderMusicClicked()
{
    titleBar->act_addDir();
}

QString M_Music_Widget3::formatTime(int seconds)
{
    // From an hour on, the two fields change from minutes and seconds to hours and minutes. 3599
    // gives 59:59, whereas 5400 is first divided to 90 and gives 01:30.
    if (seconds > 3599)
        seconds /= 60;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void M_Music_Widget3::drawCenteredPixmap(QWidget* widget, QPainter* painter, int x, int y, QPixmap pixmap)
{
    // The rectangle has the size of the picture, so the centring moves nothing and x and y are the
    // picture's top left corner.
    widget->style()->drawItemPixmap(painter, QRect(x, y, pixmap.width(), pixmap.height()), Qt::AlignCenter,
                                    pixmap);
}

PlayListItem* M_Music_Widget3::currentPlayingItem() const
{
    // currentPlayList() is the list the player works through, and selectedPlayList() the one on
    // show. They can differ, so a row number of the view must not be used on the playing list.
    PlayListModel* playing = playListManager->currentPlayList();
    return playing ? playing->currentItem() : nullptr;
}

// ---- First start: the default list -----------------------------------------

void M_Music_Widget3::handleLoadDefaultMusic()
{
    // The songs went to the default list; the list on show is read again only
    // while a local list is on show.
    if (currentLeftTab == 0) {
        playListManager->readPlayLists();
        // The list the player plays was the empty one read before the songs
        // came: the play button would find nothing. The default list plays,
        // unless files are being added to the playing list right now.
        PlayListModel* playing = playListManager->currentPlayList();
        if (!playing || (playing->count() == 0 && !playing->isLoaderRunning()))
            playListManager->activatePlayList(playListManager->selectedPlayList());
        // The count in the title follows the songs that just arrived.
        if (currentLocalListId == 1)
            setTitle(QStringLiteral("默认列表"));
    }
}

// ---- Where the page sits ----------------------------------------------------

MainWidget* M_Music_Widget3::mainWindow() const
{
    // Looked up at each use instead of being stored. It may find nothing when the page stands on
    // its own, so callers test the result for null. The two lookups below follow the same rule.
    return ancestorOf<MainWidget>(this);
}

MainLeftWidget* M_Music_Widget3::leftColumn() const
{
    return ancestorOf<MainLeftWidget>(this);
}

MainLeftMiddleWidget* M_Music_Widget3::leftPanel() const
{
    return ancestorOf<MainLeftMiddleWidget>(this);
}

void M_Music_Widget3::replayFromLeftColumn()
{
    // Without a left column around the page nothing is played. The top widget is told first, and
    // the replay comes after it.
    if (MainLeftWidget* left = leftColumn()) {
        if (left->topWidget())
            left->topWidget()->slot_playMusic(QString());
        left->replay();
    }
}

void M_Music_Widget3::item_Clicked(int musicID)
{
    // On the cloud tab -1 is the "more" row, so the next page is loaded; cloudPage already names
    // it, because the handler of the last page moved it on. On the local tab -1 leads to playing
    // like other ids.
    if (currentLeftTab == 1 && musicID == -1) {
        requestCollectFolderMusic();
        return;
    }
    replayFromLeftColumn();
}

// ---- Sign-in, registration, sign-out ---------------------------------------

void M_Music_Widget3::openSigninDialog()
{
    retire(signinDialog);
    signinDialog = new SigninDialog(this);
    connect(signinDialog, &SigninDialog::signal_userLogined, this, &M_Music_Widget3::Logined);
    signinDialog->connectRegistration(this);
    if (MainWidget* window = mainWindow())
        signinDialog->connectToWindow(window);
    centreOnDesktop(signinDialog);
    // exec() runs its own event loop, so the call returns when the dialog has closed and the
    // sign-in slots may have run by then. The dialog object stays until the next retire().
    signinDialog->exec();
}

void M_Music_Widget3::login_button_Click()
{
    openSigninDialog();
}

void M_Music_Widget3::register_button_Click()
{
    // The sign-in dialog is retired as well, because the registration can be opened from there and
    // just one of the two should stay open.
    retire(signinDialog);
    retire(registerDialog);
    registerDialog = new Register_Dialog(this);
    connect(registerDialog, &Register_Dialog::signal_userLogined, this, &M_Music_Widget3::Logined);
    if (MainWidget* window = mainWindow())
        registerDialog->connectToWindow(window);
    centreOnDesktop(registerDialog);
    registerDialog->exec();
}

void M_Music_Widget3::Logined(QString userName)
{
    if (MainWidget* window = mainWindow())
        window->slot_logIned(userName);
}

void M_Music_Widget3::handleLogined()
{
    // Answers asked for before the sign-in are not shown.
    cloudCall.cancel();
    // Clearing the flag makes cloudFoldersAnswered() ignore a folder answer that was asked for
    // earlier. The collection is loaded right away if the sign-in panel is on show, and otherwise
    // when its tab is opened.
    waitingForFolders = false;
    if (currentLeftTab == 1 && !loginPanel->isHidden())
        showCollectView();
}

void M_Music_Widget3::handleLogout()
{
    // The collection's own answers went with the member (MainWidget::slot_logOut).
    cloudCall.cancel();
    dropSentCollect();
    waitingForFolders = false;
    loadingBox->hide();
    // Nothing of the member stays behind the sign-in panel either, for the
    // next member to see while the collection loads or to edit if it fails:
    // no songs, no folder name, no folder.
    forgetCloudFolder();
    titleBar->folderName.clear();
    if (currentLeftTab == 1) {
        songList->paintSuspended = true;
        // The typed null picks the overload that takes song rows, here with no rows. The call
        // without an argument is the one used for the stored local lists.
        playListManager->readPlayLists(static_cast<QList<Entity_Music*>*>(nullptr));
        songList->paintSuspended = false;
        setTitle(cloudFolderName);
        showLoginView();
    }
}

bool M_Music_Widget3::passSigninGate()
{
    // Answers whether a member was signed in before the call. After opening the dialog it is false
    // even if the sign-in worked, so the user repeats the click and no action runs on
    // half-finished state.
    if (!memberName().isEmpty())
        return true;
    openSigninDialog();
    return false;
}

QString M_Music_Widget3::memberName() const
{
    return CloudCollection::memberName();
}

bool M_Music_Widget3::isCurrentMember(const QString& name) const
{
    // An empty name does not match, not even when nobody is signed in. Without that test an answer
    // asked for without a member would pass as the current one.
    return !name.isEmpty() && name == memberName();
}

bool M_Music_Widget3::isRequestRunning() const
{
    const CloudCollection* cloud = CloudCollection::instance();
    // A folder load counts while this page waits for it, since the shared collection may also be
    // loading folders for someone else.
    return cloudCall.busy() || defaultListCall.busy() || (waitingForFolders && cloud->isLoadingFolders()) ||
           cloud->isBusyFor(this);
}

// ---- Songs handed over by site pages ---------------------------------------

bool M_Music_Widget3::readSongJson(const QString& text, QList<QJsonObject>* elements)
{
    return readPageObjects(text, elements);
}

Entity_Music M_Music_Widget3::songFromJson(const QJsonObject& object)
{
    return pageSong(object);
}

PlayListItem* M_Music_Widget3::itemFromHandOver(const Entity_Music& song)
{
    return handOverRow(song);
}

QString M_Music_Widget3::folderNameOf(const QString& text)
{
    return handOverListName(text);
}

void M_Music_Widget3::showDefaultLocalList()
{
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->selectedPlayList() : nullptr;
    FolderItem* defaultEntry = nullptr;
    // Looks for the entry of list 1. A found entry also proves that `folders` is not null, which
    // is why the branch below may use it without a test.
    if (folders) {
        for (FolderItem* entry : folders->items()) {
            if (entry->id() == QLatin1String("1")) {
                defaultEntry = entry;
                break;
            }
        }
    }
    if (defaultEntry)
        folders->setCurrent(defaultEntry);
    else
        currentLocalListId = 1;
    if (MainLeftMiddleWidget* panel = leftPanel()) {
        panel->bnt_GridItemList_Clicked();
        return;
    }
    // Without the list panel (a page on its own) the page shows the list itself.
    currentLeftTab = 0;
    showLocalList(defaultEntry ? defaultEntry->name() : QStringLiteral("默认列表"));
}

void M_Music_Widget3::handOverPrologue(bool withFolder)
{
    // Handed-over songs go to local lists, so the page first leaves the cloud tab. For a named
    // list switching the page is enough, because showNamedList() picks the list later; otherwise
    // the default list is opened.
    if (currentLeftTab == 0)
        return;
    if (withFolder) {
        if (MainLeftMiddleWidget* panel = leftPanel()) {
            panel->showMusicPage(1);
            return;
        }
        currentLeftTab = 0;
        return;
    }
    showDefaultLocalList();
}

int M_Music_Widget3::handOverTarget()
{
    // A recently played range holds plays, not songs: handed-over songs go to
    // the default list, which is shown instead.
    if (isRecentList(currentLocalListId) || currentLocalListId <= 0)
        showDefaultLocalList();
    // Read after the switch, since opening the default list can change the id. An id of 0 or -3 is
    // replaced that way, while an ordinary list such as 7 stays the target.
    return currentLocalListId;
}

void M_Music_Widget3::addMustToPlay(QString musicList, bool withFolder)
{
    // Must run before handOverTarget(), which answers with the list on show at that moment. For a
    // named list no target is set here, and the list id comes back in the result.
    handOverPrologue(withFolder);
    HandOverCall call;
    call.play = true;
    call.withFolder = withFolder;
    call.text = musicList;
    if (!withFolder)
        call.listId = handOverTarget();
    handOverQueue->take(call);
}

void M_Music_Widget3::appendMustToList(QString musicList, bool withFolder)
{
    handOverPrologue(withFolder);
    HandOverCall call;
    call.withFolder = withFolder;
    call.text = musicList;
    // Unlike addMustToPlay(), this takes the target even with a named list. So the default list
    // may be opened first when a recently played range is on show.
    call.listId = handOverTarget();
    handOverQueue->take(call);
}

bool M_Music_Widget3::isHandOverRunning() const
{
    return handOverQueue->isBusy();
}

void M_Music_Widget3::showNamedList(const HandOverResult& result)
{
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->selectedPlayList() : nullptr;
    // A list that existed before has its entry in the folder column, which is found by id and made
    // current. A new list needs an entry of its own first.
    if (!result.listCreated) {
        if (!folders)
            return;
        const QList<FolderItem*> entries = folders->items();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row)->id().toInt() != result.listId)
                continue;
            folders->clearSelectionAndCurrent();
            folders->setSelected(row, true);
            folders->setCurrent(entries.at(row));
            if (MainLeftMiddleWidget* panel = leftPanel()) {
                panel->bnt_GridItemList_Clicked();
                return;
            }
            showLocalList(entries.at(row)->name());
            return;
        }
        return;
    }
    auto* entry = new FolderItem;
    entry->insert(FolderItem::Id, QString::number(result.listId));
    entry->insert(FolderItem::Name, result.listName);
    // The count starts at 0 as text, like the other values of an entry.
    entry->insert(FolderItem::MusicCount, QStringLiteral("0"));
    if (folders) {
        folders->add(entry);
        folders->clearSelectionAndCurrent();
        folders->setCurrent(entry);
        // The entry just added is last; moving the one before it to the end leaves the new entry
        // second to last. With five entries after the add, row 3 goes to row 4 and the new one
        // stands at row 3, the row selected next.
        folders->moveItem(folders->count() - 2, folders->count() - 1);
        folders->setSelected(folders->count() - 2, true);
    } else {
        // No model takes the entry over, so it is freed here, and the page sets the list id
        // itself.
        delete entry;
        currentLocalListId = result.listId;
    }
    showLocalList(result.listName);
}

void M_Music_Widget3::showHandedOverSongs(HandOverResult result)
{
    // The rows of the result belong to this method. Each path below hands them to addStored() or
    // deletes them, and a new branch has to do one of the two.
    if (handOverQueue->isClosed()) {
        // The exit: the rows join the list on show, which is saved next;
        // nothing else is shown, and nothing starts playing.
        PlayListModel* shown = playListManager->selectedPlayList();
        if (shown && !result.namedList && currentLeftTab == 0 && result.listId == currentLocalListId)
            shown->addStored(result.rows, result.links);
        else
            qDeleteAll(result.rows);
        return;
    }
    if (result.namedList && result.listId > 0) {
        // The named list is shown from the store, which holds the new songs.
        showNamedList(result);
        qDeleteAll(result.rows);
    } else if (PlayListModel* shown = playListManager->selectedPlayList();
               shown && !result.rows.isEmpty() && currentLeftTab == 0 &&
               result.listId == currentLocalListId) {
        // A re-read of the list since the batch was stored holds its rows already.
        shown->addStored(result.rows, result.links);
    } else {
        // Stored in a list that is not on show any more: it shows them when opened.
        qDeleteAll(result.rows);
    }
    toast(result.failed ? QStringLiteral("音乐添加失败.")
                        : (result.message.isEmpty() ? QStringLiteral("音乐成功添加") : result.message));

    // Only a song with a music id is looked for and played.
    PlayListModel* shown = playListManager->selectedPlayList();
    // `first` is the music id to start with, and 0 means there is none. The list on show must also
    // be the one the songs went to, or a song of the same id in another list would play.
    if (!result.play || result.first == 0 || !shown || result.listId != currentLocalListId)
        return;
    // The song may be in a page of the list still to come.
    shown->completeRead();
    for (PlayListItem* item : shown->items()) {
        bool ok = false;
        const int id = item->value(PlayListItem::MusicId).toInt(&ok);
        // The conversion must succeed, so a row without a number is passed over. If the song
        // stands in the list twice, the first row plays.
        if (ok && id == result.first) {
            shown->setCurrent(item);
            replayFromLeftColumn();
            return;
        }
    }
}

// ---- Cloud collection: browsing -------------------------------------------

void M_Music_Widget3::dropCloudSongs()
{
    freeSongs(cloudSongs);
    // The null matters: showCollectView() reads it as "not loaded" and asks the site again.
    cloudSongs = nullptr;
}

void M_Music_Widget3::clearCloudPageSongs()
{
    // Deletes the songs but keeps the list object, so the pointer stays valid for the next use.
    if (cloudPageSongs) {
        qDeleteAll(*cloudPageSongs);
        cloudPageSongs->clear();
    }
}

void M_Music_Widget3::requestCollectFolders()
{
    // The folder list supersedes a page of songs on its way, and the reverse.
    cloudCall.cancel();
    // Set before the load starts, so that an answer that comes during the call already finds the
    // page waiting.
    waitingForFolders = true;
    CloudCollection::instance()->loadFolders(this);
    // After the start: the cover hides itself when the page gets a child.
    loadingBox->show();
}

void M_Music_Widget3::cloudFoldersAnswered(QObject* requester, bool ok)
{
    // Skips answers meant for another requester, and also the page's own once a request for songs
    // has replaced the folder request and cleared the flag.
    if (requester != this || !waitingForFolders)
        return;
    waitingForFolders = false;
    handleGetCollectFolderData(ok);
}

namespace
{

// The entry returned belongs to cloudFolderList. Use it at once and do not keep the pointer, as it
// ends with the entry.
const Entity_Folder* cloudFolderOf(int folderId)
{
    if (!cloudFolderList)
        return nullptr;
    for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
        if (folder->id == folderId)
            return folder;
    }
    return nullptr;
}

} // namespace

void M_Music_Widget3::followCloudFolders()
{
    QList<int> now;
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList))
            now << folder->id;
    }
    // Stores the new ids and keeps the old ones for comparison. With 4, 7 and 9 before and 4 and 9
    // now, folder 7 has gone and a list playing its songs is emptied.
    const QList<int> before = std::exchange(knownCloudFolders, now);
    if (!cloudFolderList)
        return; // the member left: handleLogout forgets the folder
    for (int id : before) {
        if (!now.contains(id))
            playListManager->emptyCloudFolder(id);
    }
    // The page's own read of the folders picks the folder when it comes.
    if (waitingForFolders)
        return;
    const Entity_Folder* shown = cloudFolderId > 0 ? cloudFolderOf(cloudFolderId) : nullptr;
    // The folder on show has gone, and its songs are loaded or on their way. The first remaining
    // folder takes its place, or -1, the newest songs, when there is none.
    if (cloudFolderId > 0 && !shown && (cloudSongs || cloudCall.busy())) {
        showCloudFolder(CloudCollection::hasFolders() ? cloudFolderList->first()->id : -1);
        return;
    }
    // The folder was renamed elsewhere. The title bar may hold -2 in place of the id, the mark
    // GetCollectFolderMusicData() sets for the folder named 默认歌单, so both values are checked.
    if (shown && shown->folder_name != cloudFolderName) {
        cloudFolderName = shown->folder_name;
        if (titleBar->folderID == cloudFolderId || titleBar->folderID == -2)
            titleBar->folderName = cloudFolderName;
        if (currentLeftTab == 1)
            setTitle(cloudFolderName);
    }
    // The folder commands act on the folder on show, or on none.
    const int fallback = shown ? cloudFolderId : -1;
    if (selectedFolderId > 0 && !cloudFolderOf(selectedFolderId))
        selectedFolderId = fallback;
    if (songList->cloudFolderId > 0 && !cloudFolderOf(songList->cloudFolderId))
        songList->cloudFolderId = fallback;
    if (titleBar->folderID > 0 && !cloudFolderOf(titleBar->folderID))
        titleBar->folderID = fallback;
}

void M_Music_Widget3::showCloudFolder(int folderId)
{
    // One deletion can lead here twice, from followCloudFolders() and from
    // handleDeleteCollectFolder(). cloudPage is 1 until the first page has arrived, so the second
    // call sees the request under way and leaves it alone.
    if (folderId == cloudFolderId && cloudPage == 1 && cloudCall.busy())
        return;
    GetCollectFolderMusicData(folderId);
}

void M_Music_Widget3::handleGetCollectFolderData(bool ok)
{
    loadingBox->hide();
    if (!ok)
        toast(QStringLiteral("收藏夹加载失败，请稍后再试."));
    // A failed folder load does not end the work: the songs are still asked for below, by the
    // folder chosen before or as the newest songs.
    songList->cloudFolderId = cloudFolderId;
    if (cloudFolderId != -1 && cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            if (folder->id == cloudFolderId) {
                GetCollectFolderMusicData(folder->id);
                return;
            }
        }
        // The folder is not the member's (any more): the newest songs instead.
        GetCollectFolderMusicData(-1);
        return;
    }
    if (cloudFolderId == -1) {
        requestCollectFolderMusic();
        return;
    }
    // Reached when a folder was chosen but there is no folder list to look it up in. The page
    // shows no rows then.
    showCloudRows(nullptr);
    setTitle(cloudFolderName);
}

void M_Music_Widget3::GetCollectFolderMusicData(int folderId)
{
    // Starts the folder at page 1. The page count is set to 1 as well, since
    // requestCollectFolderMusic() refuses a page above the count. cloudSongs keeps its old songs
    // until the first page replaces them.
    cloudPage = 1;
    cloudPageCount = 1;
    cloudRecordCount = 0;
    clearCloudPageSongs();
    cloudFolderName.clear();
    if (cloudFolderList) {
        for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
            if (folder->id != folderId)
                continue;
            selectedFolderId = folderId;
            songList->cloudFolderId = folderId;
            titleBar->folderID = folderId;
            cloudFolderName = folder->folder_name;
            titleBar->folderName = folder->folder_name;
            break;
        }
    }
    if (folderId == -1) {
        selectedFolderId = -1;
        songList->cloudFolderId = -1;
        titleBar->folderID = -1;
    }
    // The title bar gets -2 in place of the real id for this folder. selectedFolderId and
    // cloudFolderId keep the real one, which requests need.
    if (cloudFolderName == QStringLiteral("默认歌单"))
        titleBar->folderID = -2;
    cloudFolderId = folderId;
    requestCollectFolderMusic();
}

void M_Music_Widget3::requestCollectFolderMusic()
{
    // Past the last page there is nothing to ask for. After page 3 of 3 cloudPage is 4, so a
    // further request ends here.
    if (cloudPage > cloudPageCount) {
        loadingBox->hide();
        return;
    }
    const QString member = memberName();
    const QString url = SiteAddress::cloudFolderSongs(member, cloudFolderId, cloudPage);
    // From here on a folder answer still under way is ignored, as the songs asked for now replace
    // it.
    waitingForFolders = false;
    // Folder, page and member are copied into the answer's handler, which compares them with the
    // values at arrival.
    const int folder = cloudFolderId;
    const int page = cloudPage;
    cloudCall.run(
        this,
        [url] {
            SongPageAnswer answer;
            parser_collect_music reader;
            // Preset to -1, so that a reply without paging counts can be told from one that
            // reports 0.
            reader.pageCount = -1;
            reader.recordCount = -1;
            // Made inside the work and handed on with the answer, so no list of the page is
            // touched while the reply is read.
            answer.songs = new QList<Entity_Music*>;
            QList<Entity_Music*>* songs = answer.songs;
            answer.ok = siteGet(url, [&reader, songs](QIODevice* reply) { reader.read(reply, songs); });
            answer.pageCount = reader.pageCount;
            answer.recordCount = reader.recordCount;
            return answer;
        },
        [this, member, folder, page](SongPageAnswer answer) {
            handleGetCollectFolderMusicData(answer, member, folder, page);
        },
        [](SongPageAnswer& dropped) { freeSongs(dropped.songs); });
    loadingBox->show();
}

void M_Music_Widget3::handleGetCollectFolderMusicData(SongPageAnswer answer, const QString& member,
                                                      int folder, int page)
{
    // The member, the folder or the page changed since the request. For example, an answer for
    // folder 4 that comes after folder 9 was chosen is freed. The loading box stays, because it
    // may belong to the newer request.
    if (!isCurrentMember(member) || folder != cloudFolderId || page != cloudPage) {
        freeSongs(answer.songs);
        return;
    }
    loadingBox->hide();
    const bool onShow = currentLeftTab == 1;
    if (!answer.ok) {
        // Nothing changes: a later page is asked for again from its more row,
        // the first page by choosing the folder again.
        freeSongs(answer.songs);
        toast(QStringLiteral("收藏音乐加载失败，请稍后再试."));
        if (page == 1 && onShow) {
            showCloudRows(nullptr);
            setTitle(cloudFolderName);
        }
        return;
    }

    // The first page replaces the songs gathered so far. A later page is appended, and the old
    // "more" row has to go first or it would stand between the songs.
    if (page == 1) {
        if (!cloudSongs)
            cloudSongs = new QList<Entity_Music*>;
        qDeleteAll(*cloudSongs);
        cloudSongs->clear();
    } else if (cloudSongs && !cloudSongs->isEmpty() && isMoreRow(cloudSongs->last())) {
        delete cloudSongs->takeLast();
    }
    if (!cloudSongs)
        cloudSongs = new QList<Entity_Music*>;
    // The previous page is freed and the answer's list becomes the page's own. cloudSongs gets
    // copies, because both lists delete their songs separately.
    freeSongs(cloudPageSongs);
    cloudPageSongs = answer.songs;
    for (const Entity_Music* music : qAsConst(*cloudPageSongs))
        cloudSongs->append(copyOf(music));
    // A reply without its paging block is the last page.
    cloudPageCount = answer.pageCount >= 0 ? answer.pageCount : page;
    // Without a count in the reply the songs gathered so far are counted. This has to happen
    // before the "more" row is added, or that row would count as a song.
    cloudRecordCount = answer.recordCount >= 0 ? answer.recordCount : cloudSongs->size();
    // Page 1 of 3 gets a "more" row in both lists and page 3 gets none. Each list needs its own
    // row object because each deletes what it holds.
    if (cloudPageCount > 1 && page < cloudPageCount) {
        cloudPageSongs->append(createMoreRow(cloudRecordCount));
        cloudSongs->append(createMoreRow(cloudRecordCount));
    }
    cloudPage = page + 1;

    if (!onShow)
        return; // another tab is on show: the songs wait in cloudSongs
    showListView();
    // cloudPage has already moved on, so 2 means that the first page has just come and the view is
    // filled anew. Later pages are appended after the "more" row on show is removed, which keeps
    // the rows above in place.
    if (cloudPage == 2 || cloudPageCount == 1) {
        showCloudRows(cloudPageSongs);
    } else if (PlayListModel* shown = playListManager->selectedPlayList()) {
        if (shown->count() > 0 && isMoreRow(shown->item(shown->count() - 1)))
            shown->removeAt(shown->count() - 1);
        playListManager->appendPlayLists(cloudPageSongs);
        songList->updateList();
    }
    setTitle(cloudFolderName);
}

void M_Music_Widget3::act_Collect_Share()
{
    // Works as a fresh start: with cloudSongs gone, showCollectView() asks for the folders again
    // and then for the newest songs.
    forgetCloudFolder();
    showCollectView();
}

void M_Music_Widget3::forgetCloudFolder()
{
    // Resets what the page remembers of the folder but does not stop a running call.
    // handleLogout() therefore cancels first, and it clears the title bar's folder name itself.
    dropCloudSongs();
    cloudFolderId = -1;
    cloudFolderName.clear();
    selectedFolderId = -1;
    songList->cloudFolderId = -1;
    cloudPageCount = 1;
    cloudPage = 1;
    cloudRecordCount = 0;
    titleBar->folderID = -1;
}

// ---- Cloud collection: edits ----------------------------------------------

void M_Music_Widget3::cloudAnswered(const CloudAnswer& answer)
{
    // Kinds after Clear have no handler here. This test also keeps the index into the handler
    // table below within its seven entries.
    if (answer.requester != this || answer.kind > CloudAnswer::Clear)
        return;
    // The songs kept for a failed add are of no use any more and are freed. For a successful add
    // handleAddCollectMusic() takes them out.
    if (!answer.succeeded() && answer.kind == CloudAnswer::Add)
        qDeleteAll(takeSentCollect(answer));
    if (!answer.replied) {
        toast(CloudCollection::failureText(answer.kind));
        return;
    }
    if (!answer.succeeded()) {
        toast(answer.reply.backInfo);
        return;
    }
    // The handler of each kind, in the order of CloudAnswer::Kind.
    using Handler = void (M_Music_Widget3::*)(const CloudAnswer&);
    // Indexed directly by answer.kind, so a kind inserted into the enum before Clear needs its
    // handler at the same place here, or later kinds run the wrong one.
    static const Handler handlers[] = {
        &M_Music_Widget3::handleAddCollectMusic,     &M_Music_Widget3::handleMoveCollectMusic,
        &M_Music_Widget3::handleDeleteCollectMusic,  &M_Music_Widget3::handleCreateCollectFolder,
        &M_Music_Widget3::handleRenameCollectFolder, &M_Music_Widget3::handleDeleteCollectFolder,
        &M_Music_Widget3::handleClearCollectFolder,
    };
    (this->*handlers[answer.kind])(answer);
}

QMenu* M_Music_Widget3::buildCollectMenu(int musicId, bool move)
{
    // The caller owns the menu. `move` is copied into the lambda, so a later change of the
    // moveCollect flag cannot alter what a choice does.
    return newCloudFolderMenu(this, musicId, [this, move](const QString& choice) {
        if (move)
            slot_MoveCollect(choice);
        else
            slot_AddCollect(choice);
    });
}

void M_Music_Widget3::showCollectMenu(int musicId, int x, int y)
{
    // The flag holds for one menu. It is read and cleared before the early returns, so a move
    // refused here does not turn the next collect into a move.
    const bool move = moveCollect;
    moveCollect = false;
    // Only a song of the site can be collected (SiteSong::musicId is 0 for
    // anything else).
    if (musicId <= 0) {
        toast(QString::fromUtf8(SiteSong::kNotASiteSongText));
        return;
    }
    if (!passSigninGate())
        return;
    QMenu* menu = buildCollectMenu(musicId, move);
    // exec() returns after the menu has closed, so the menu can be deleted right after it.
    menu->exec(mapToGlobal(QPoint(x + 30, y)));
    delete menu;
}

void M_Music_Widget3::slot_MoveCollect_Clicked(int row, int x, int y)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    PlayListItem* item = shown ? shown->item(row) : nullptr;
    if (!item)
        return;
    collectRow = row;
    moveCollect = true;
    showCollectMenu(SiteSong::musicId(item), x, y);
}

void M_Music_Widget3::slot_Collect_Clicked(int row, int x, int y)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    PlayListItem* item = shown ? shown->item(row) : nullptr;
    if (!item)
        return;
    moveCollect = false;
    showCollectMenu(SiteSong::musicId(item), x, y);
}

void M_Music_Widget3::addCollectMusic(QString musicList)
{
    QList<QJsonObject> elements;
    if (!readSongJson(musicList, &elements) || elements.isEmpty())
        return; // no song to collect
    // The song stays in pendingCollectMusic after the menu closes, because recordsOfMusicId()
    // looks there first when the folder has been chosen. A new hand-over replaces the earlier one.
    delete pendingCollectMusic;
    pendingCollectMusic = new Entity_Music;
    for (const QJsonObject& element : qAsConst(elements)) {
        *pendingCollectMusic = songFromJson(element);
        pendingCollectMusic->musickey.clear();
    }
    // A page's song without a song number is nothing the site could collect.
    if (!SiteSong::isSiteSong(*pendingCollectMusic)) {
        delete pendingCollectMusic;
        pendingCollectMusic = nullptr;
        return;
    }
    const QRect desktop = QApplication::desktop()->geometry();
    showCollectMenu(pendingCollectMusic->musicid, desktop.width() / 2, desktop.height() / 2 - 200);
}

QList<Entity_Music*> M_Music_Widget3::recordsOfMusicId(int musicId) const
{
    // The song sent: the one a page handed over, else the row of the shown list.
    QList<Entity_Music*> records;
    // Gives at most one song, which the caller owns. The handed-over song comes first because it
    // need not stand in the list on show.
    if (pendingCollectMusic && pendingCollectMusic->musicid == musicId) {
        records << copyOf(pendingCollectMusic);
        return records;
    }
    if (PlayListModel* shown = playListManager->selectedPlayList()) {
        for (int row = 0; row < shown->count(); ++row) {
            if (SiteSong::musicId(shown->item(row)) == musicId) {
                records << shown->entityAt(row);
                break;
            }
        }
    }
    return records;
}

void M_Music_Widget3::slot_AddCollect(QString choice)
{
    if (choice.isEmpty() || !passSigninGate())
        return;
    const int folderId = choiceFolderId(choice);
    collectTargetFolderId = folderId;
    collectMusicIds = choiceMusicIds(choice);
    addCollectRecords(recordsOfMusicId(collectMusicIds.toInt()), folderId);
}

void M_Music_Widget3::slot_Act_AddInternetCollect(QString folderId)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    if (!shown)
        return;
    QList<Entity_Music*> records;
    QStringList ids;
    // Ids and songs are gathered side by side from the same rows. The ids go to the site as one
    // text, such as "12,45", and the songs wait for the answer.
    const QList<int> rows = shown->selectedRows();
    for (int row : rows) {
        ids << shown->item(row)->value(PlayListItem::MusicId);
        records << shown->entityAt(row);
    }
    if (ids.isEmpty())
        return;
    collectMusicIds = ids.join(QLatin1Char(','));
    collectTargetFolderId = folderId.toInt();
    addCollectRecords(records, collectTargetFolderId);
}

void M_Music_Widget3::addCollectRecords(const QList<Entity_Music*>& sent, int folderId)
{
    // Kept before the request is sent, so that the answer finds the songs. The list owns them
    // until takeSentCollect() or dropSentCollect().
    sentCollectMusic.append({folderId, collectMusicIds, sent});
    CloudCollection::instance()->addSongs(this, folderId, collectMusicIds);
}

QList<Entity_Music*> M_Music_Widget3::takeSentCollect(const CloudAnswer& answer)
{
    // Matches an answer to its request by folder and id text. When the same songs were sent twice,
    // the older request is taken first and the other waits for its own answer. The caller must
    // delete the songs returned.
    for (int i = 0; i < sentCollectMusic.size(); ++i) {
        if (sentCollectMusic.at(i).folderId == answer.folderId &&
            sentCollectMusic.at(i).musicIds == answer.musicIds)
            return sentCollectMusic.takeAt(i).records;
    }
    return {};
}

void M_Music_Widget3::dropSentCollect()
{
    for (const SentCollect& sent : qAsConst(sentCollectMusic))
        qDeleteAll(sent.records);
    sentCollectMusic.clear();
}

void M_Music_Widget3::handleAddCollectMusic(const CloudAnswer& answer)
{
    // Only a loaded collection is brought up to date; one that was never
    // loaded is read whole when it is shown.
    const int folderId = answer.folderId;
    const QList<Entity_Music*> sent = takeSentCollect(answer);
    // Frees the songs on each way out, including the early return below. What goes into cloudSongs
    // must therefore be a copy.
    const auto freeSent = qScopeGuard([&sent] { qDeleteAll(sent); });
    // The newest songs (-1) take in additions to every folder, while an opened folder takes in
    // just its own.
    if (cloudSongs && (folderId == cloudFolderId || cloudFolderId == -1) && !sent.isEmpty()) {
        QSet<int> known;
        for (const Entity_Music* music : qAsConst(*cloudSongs))
            known.insert(music->musicid);
        QList<Entity_Music*> added;
        for (const Entity_Music* music : sent) {
            // Ids added here join `known` at once, so a song sent twice is added once. With 5 and
            // 8 loaded and 8, 9, 9 sent, a single 9 is added.
            if (!known.contains(music->musicid)) {
                known.insert(music->musicid);
                added << copyOf(music);
            }
        }
        if (added.isEmpty()) {
            toast(QStringLiteral("音乐已经收藏过."));
            return;
        }
        // New songs stand before the more row, which stays last.
        int at = cloudSongs->size();
        // With 20 songs and a "more" row the size is 21 and the position 20. The new song goes to
        // index 20 and the "more" row moves to 21.
        if (at > 0 && isMoreRow(cloudSongs->last()))
            --at;
        for (Entity_Music* music : qAsConst(added))
            cloudSongs->insert(at++, music);
        if (currentLeftTab == 1) {
            PlayListModel* shown = playListManager->selectedPlayList();
            const bool moreRowShown =
                shown && shown->count() > 0 && isMoreRow(shown->item(shown->count() - 1));
            if (moreRowShown) {
                // Rows appended to the view would stand below the "more" row, so the view is
                // rebuilt from cloudSongs, which has the right order. Without that row appending
                // is enough.
                showCloudRows(cloudSongs);
            } else if (shown) {
                shown->add(PlayListManager::itemsFromEntities(added));
            }
            songList->updateList();
        }
    }
    toast(answer.reply.backInfo);
}

void M_Music_Widget3::slot_MoveCollect(QString choice)
{
    if (choice.isEmpty() || !passSigninGate())
        return;
    collectTargetFolderId = choiceFolderId(choice);
    collectMusicIds = choiceMusicIds(choice);
    // Nothing is removed yet. The rows go in handleMoveCollectMusic() when the site has agreed, by
    // the ids the answer carries.
    CloudCollection::instance()->moveSongs(this, collectTargetFolderId, collectMusicIds);
}

void M_Music_Widget3::handleMoveCollectMusic(const CloudAnswer& answer)
{
    removeCloudRows(musicIdsOf(answer), true);
    collectRow = -1;
    toast(QStringLiteral("音乐已移动收藏."));
}

QList<int> M_Music_Widget3::musicIdsOf(const CloudAnswer& answer)
{
    QList<int> ids;
    // Empty parts are skipped, so "12,,45" gives 12 and 45. Without that an empty part would turn
    // into the id 0.
    for (const QString& id : answer.musicIds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

void M_Music_Widget3::removeCloudRows(const QList<int>& musicIds, bool fromCloudSongs)
{
    const QSet<int> ids(musicIds.cbegin(), musicIds.cend());
    if (fromCloudSongs && cloudSongs) {
        // Goes from the end to the start, so that taking one out does not shift the songs still to
        // be checked.
        for (int i = cloudSongs->size() - 1; i >= 0; --i) {
            if (!isMoreRow(cloudSongs->at(i)) && ids.contains(cloudSongs->at(i)->musicid))
                delete cloudSongs->takeAt(i);
        }
    }
    // On the local tab the selected list is a stored one, which may hold a song with the same
    // music id. Those rows must stay.
    if (currentLeftTab != 1)
        return;
    PlayListModel* shown = playListManager->selectedPlayList();
    if (!shown)
        return;
    for (PlayListItem* item : shown->items()) {
        if (!isMoreRow(item) && ids.contains(item->value(PlayListItem::MusicId).toInt()))
            shown->removeItem(item);
    }
    songList->updateList();
}

void M_Music_Widget3::slot_DeleteCollect_Clicked(int row)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    // entityAt() gives an object the caller has to free, and the smart pointer does so on both
    // ways out.
    std::unique_ptr<Entity_Music> music(shown ? shown->entityAt(row) : nullptr);
    if (!music)
        return;
    collectMusicIds = QString::number(music->musicid);
    collectRow = row;
    CloudCollection::instance()->removeSongs(this, collectMusicIds);
}

void M_Music_Widget3::slot_Act_DeleteInternetList()
{
    PlayListModel* shown = playListManager->selectedPlayList();
    if (!shown)
        return;
    QStringList ids;
    for (const PlayListItem* item : shown->selectedItems()) {
        // The "more" row can be selected like a song, but its -1 is no song number to send to the
        // site.
        if (!isMoreRow(item))
            ids << item->value(PlayListItem::MusicId);
    }
    if (ids.isEmpty())
        return;
    collectMusicIds = ids.join(QLatin1Char(','));
    CloudCollection::instance()->removeSongs(this, collectMusicIds);
}

void M_Music_Widget3::handleDeleteCollectMusic(const CloudAnswer& answer)
{
    // The rows of the ids sent go, wherever they stand now.
    removeCloudRows(musicIdsOf(answer), true);
    toast(answer.reply.backInfo);
}

void M_Music_Widget3::openListNameDialog(const QString& renameId, const QString& renameName, bool cloud)
{
    retire(listNameDialog);
    listNameDialog = new AddfolderDialog(this);
    // An empty name leaves the dialog creating a new list. With a name it edits the list of the
    // given id, and the same slot receives the result with another action type.
    if (!renameName.isEmpty())
        listNameDialog->setRenameTarget(renameId, renameName);
    if (cloud)
        connect(listNameDialog, &AddfolderDialog::bntOKclicked, this, &M_Music_Widget3::act_Collect_Create);
    else
        connect(listNameDialog, &AddfolderDialog::bntOKclicked, this, &M_Music_Widget3::act_Local_Create);
    centreOnDesktop(listNameDialog);
    listNameDialog->exec();
}

void M_Music_Widget3::slot_Act_CreateInternetList()
{
    openListNameDialog(QString(), QString(), true);
}

void M_Music_Widget3::slot_Act_RenameInternetList()
{
    openListNameDialog(QString::number(selectedFolderId), cloudFolderName, true);
}

void M_Music_Widget3::act_Collect_Create(QString folderID, QString folderName, QString actionType)
{
    if (actionType == QLatin1String("add")) {
        // A new folder changes neither the folder on show nor the one the
        // folder commands act on.
        CloudCollection::instance()->createFolder(this, folderName);
        return;
    }
    // Action types other than "add" rename. The folder commands switch to the renamed folder,
    // while the names on show change when the answer comes.
    const int id = folderID.toInt();
    selectedFolderId = id;
    songList->cloudFolderId = id;
    CloudCollection::instance()->renameFolder(this, id, folderName);
}

void M_Music_Widget3::handleCreateCollectFolder(const CloudAnswer& answer)
{
    // The collection added the folder the site named; a yes without a folder
    // id made none.
    if (answer.createdFolderId() <= 0)
        toast(CloudCollection::failureText(CloudAnswer::Create));
}

void M_Music_Widget3::handleRenameCollectFolder(const CloudAnswer& answer)
{
    const int id = answer.folderId;
    if (id == cloudFolderId)
        cloudFolderName = answer.folderName;
    if (titleBar->folderID == id || titleBar->folderID == -2)
        titleBar->folderName = answer.folderName;
    if (currentLeftTab == 1)
        setTitle(cloudFolderName);
}

void M_Music_Widget3::act_Collect_Delete()
{
    if (!askQuestion(QStringLiteral("你真的要删除该收藏列表?")))
        return;
    const int id = selectedFolderId;
    if (id <= 0)
        return; // the newest songs are no folder
    CloudCollection::instance()->deleteFolder(this, id);
}

void M_Music_Widget3::handleDeleteCollectFolder(const CloudAnswer& answer)
{
    // Nothing of the folder plays any more: when the collection took it out
    // of cloudFolderList, followCloudFolders() saw it go and emptied it.
    if (knownCloudFolders.removeAll(answer.folderId) > 0)
        playListManager->emptyCloudFolder(answer.folderId);
    // Moves on to the first folder left or to the newest songs. If followCloudFolders() has
    // already asked for the same one, showCloudFolder() lets that request run.
    showCloudFolder(CloudCollection::hasFolders() ? cloudFolderList->first()->id : -1);
}

void M_Music_Widget3::act_Collect_Clear()
{
    if (!askQuestion(QStringLiteral("你真的要清空该收藏列表?")))
        return;
    const int id = selectedFolderId;
    if (id == -1)
        return;
    CloudCollection::instance()->clearFolder(this, id);
}

void M_Music_Widget3::handleClearCollectFolder(const CloudAnswer& answer)
{
    // The playing list is emptied whichever folder is on show, since songs of the cleared folder
    // may play while another one is open.
    playListManager->emptyCloudFolder(answer.folderId);
    if (answer.folderId != cloudFolderId)
        return;
    if (cloudSongs) {
        qDeleteAll(*cloudSongs);
        // Emptied but not dropped: the folder still counts as loaded, and showCollectView() shows
        // it empty without asking the site.
        cloudSongs->clear();
    }
    if (currentLeftTab == 1) {
        showCloudRows(nullptr);
        setTitle(cloudFolderName);
    }
}

// ---- Local lists and single songs -----------------------------------------

void M_Music_Widget3::act_Local_Create(QString folderID, QString folderName, QString actionType)
{
    // Breaks the dialog's connections to the page, so that a second press of its button cannot
    // create or rename the list again.
    if (listNameDialog)
        disconnect(listNameDialog, nullptr, this, nullptr);
    FolderManager* manager = FolderManager::instance();
    FoldersModel* folders = manager ? manager->selectedPlayList() : nullptr;
    if (actionType == QLatin1String("add")) {
        Entity_Folder record;
        record.folder_name = folderName;
        const int id = insertFolder(database, &record);
        if (id <= 0) {
            toast(QStringLiteral("创建列表失败."));
            return;
        }
        if (!folders)
            return;
        auto* entry = new FolderItem;
        entry->insert(FolderItem::Id, QString::number(id));
        entry->insert(FolderItem::Name, folderName);
        entry->insert(FolderItem::MusicCount, QStringLiteral("0"));
        folders->add(entry);
        // Puts the new entry before the last one, as showNamedList() does: the former last entry
        // moves back to the end.
        folders->moveItem(folders->count() - 2, folders->count() - 1);
        return;
    }
    const int id = folderID.toInt();
    if (id == 1 || id == -1) {
        toast(QStringLiteral("默认列表和最近播放列表不能修改名称."));
        return;
    }
    // The order counts: the update runs first, and then the stored name is read back, because an
    // update that matches no list also reports no error. An id that is no number converts to 0 and
    // fails here.
    if (id <= 0 || !updateFolder(database, id, folderName, 0) || !folderHasName(id, folderName)) {
        toast(QStringLiteral("重命名列表失败."));
        return;
    }
    if (!folders)
        return;
    // The entry of the list renamed, whichever entry is current.
    for (FolderItem* entry : folders->items()) {
        if (entry->id().toInt() == id)
            entry->insert(FolderItem::Name, folderName);
    }
    folders->notifyListChanged();
    titleBar->refreshTitle();
}

void M_Music_Widget3::slot_Act_CreateLocalList()
{
    openListNameDialog(QString(), QString(), false);
}

void M_Music_Widget3::slot_Act_AddLocalCollect(QString folderId)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    // Targets of 0 or below are refused, which covers the recently played ranges and a text that
    // is no number.
    const int target = folderId.toInt();
    if (!shown || shown->selectedItems().isEmpty() || target <= 0)
        return;
    QList<PlayListItem*> copies;
    for (const PlayListItem* item : shown->selectedItems()) {
        // Skips the "more" row and songs whose address the target list already holds, so copying
        // the same selection twice adds no duplicates.
        if (isMoreRow(item) || isUrlInFolder(database, target, item->url()))
            continue;
        auto* copy = new PlayListItem;
        // Copies the values under the keys 0 to 21 one by one, with the album and the sort key
        // left blank. A value stored under a higher key would not come along unless this bound
        // grows.
        for (int key = 0; key <= 21; ++key) {
            if (key == PlayListItem::Album || key == PlayListItem::SortKey)
                copy->insert(key, QString());
            else
                copy->insert(key, item->value(key));
        }
        copies << copy;
    }
    bool allStored = true;
    // The rows handed back are not put on show, so they are freed at once; the target list shows
    // the songs when it is read.
    qDeleteAll(storeRowsInList(database, copies, target, &allStored));
    toast(allStored ? QStringLiteral("音乐成功拷贝.") : QStringLiteral("音乐拷贝失败."));
}

bool M_Music_Widget3::removeLocalSong(PlayListItem* item)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    // The item must belong to the local list on show, as the id used below is the one of that
    // list. A row of another list would remove the wrong link.
    if (!item || currentLeftTab != 0 || !shown || shown->indexOf(item) < 0)
        return false;
    const QString key = item->value(PlayListItem::MusicKey);
    bool removed;
    if (isRecentList(currentLocalListId)) {
        // In a recently played range the plays of the song are deleted for that range. The song
        // keeps its place in the stored lists.
        removed = deleteRecentPlays(database, key, currentLocalListId);
    } else {
        // The store's answer also tells whether the song row itself went: the
        // link is looked up instead.
        removeMusicFromFolder(database, key, currentLocalListId);
        removed = database && database->isOpen() && !isUrlInFolder(database, currentLocalListId, item->url());
    }
    if (!removed)
        return false;
    // The row leaves the view after the store has let it go. On failure the method returned before
    // this, so the view still shows what is stored.
    shown->removeItem(item);
    songList->updateList();
    return true;
}

void M_Music_Widget3::slot_Delete_Clicked(int row)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    // removeLocalSong() also answers false on the cloud tab and for a row that does not exist. The
    // two further tests keep the message for real failures.
    if (shown && !removeLocalSong(shown->item(row)) && currentLeftTab == 0 && shown->item(row))
        toast(QStringLiteral("音乐移除失败."));
}

void M_Music_Widget3::slot_Act_DeleteLocalList()
{
    PlayListModel* shown = playListManager->selectedPlayList();
    if (!shown || currentLeftTab != 0)
        return;
    // A list of its own is used for the loop, because each removal changes the rows and with them
    // the selection.
    const QList<PlayListItem*> selected = shown->selectedItems();
    if (selected.isEmpty())
        return;
    bool all = true;
    // The removal stands before `&& all` on purpose: the other way round, the first failure would
    // skip the remaining songs.
    for (PlayListItem* item : selected)
        all = removeLocalSong(item) && all;
    toast(all ? QStringLiteral("音乐成功从列表中移除.") : QStringLiteral("音乐移除失败."));
}

void M_Music_Widget3::slot_Act_ClearLocalList()
{
    PlayListModel* shown = playListManager->selectedPlayList();
    if (!shown || shown->selectedItems().isEmpty() || currentLeftTab != 0)
        return;
    if (!MainLeftMiddleWidget::clearLocalList(currentLocalListId)) {
        toast(QStringLiteral("音乐移除失败."));
        return;
    }
    songList->updateList();
    toast(QStringLiteral("音乐成功从列表中移除."));
}

void M_Music_Widget3::slot_Download_Clicked(int row)
{
    if (!passSigninGate())
        return;
    PlayListModel* shown = playListManager->selectedPlayList();
    // Null means that there is no such row or that its song is not offered for download, and no
    // dialog opens then.
    Entity_Music* music = shown ? DownloadRules::offeredSong(shown->item(row)) : nullptr;
    if (!music)
        return;
    retire(downloadDialog);
    downloadDialog = new DownloadDialog(this);
    if (MainWidget* window = mainWindow())
        downloadDialog->connectToWindow(window);
    downloadDialog->setMusic(music);
    centreOnDesktop(downloadDialog);
    downloadDialog->exec();
}

void M_Music_Widget3::slot_Act_DownloadInternetList()
{
    if (!passSigninGate())
        return;
    // The earlier batch dialog stays open beside the new one.
    downloadBatchDialog = new DownloadBatchDialog(this);
    if (MainWidget* window = mainWindow())
        downloadBatchDialog->connectToWindow(window, false);
    downloadBatchDialog->setMusicList(QStringLiteral("part"));
    // show() returns at once and leaves the page usable, unlike the single download dialog, which
    // runs with exec().
    downloadBatchDialog->show();
}

void M_Music_Widget3::slot_Folder_Clicked(int row)
{
    PlayListModel* shown = playListManager->selectedPlayList();
    PlayListItem* item = shown ? shown->item(row) : nullptr;
    if (!item)
        return;
    const QString path = item->url();
    // A row with a web address has no folder on this machine. A path such as "D:/music/a.mp3" has
    // no "://" and opens "D:/music".
    if (path.contains(QLatin1String("://")))
        return;
    if (openUrl)
        openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void M_Music_Widget3::slot_PC_Clicked(int) {}
