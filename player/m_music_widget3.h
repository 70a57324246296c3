#pragma once

#include "handoverqueue.h"
#include "sitecall.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AddfolderDialog;
class QJsonObject;
class QMenu;
class QUrl;
class MainLeftMiddleWidget;
class MainLeftWidget;
class MainWidget;
class DownloadBatchDialog;
class DownloadDialog;
struct CloudAnswer;
class Entity_Music;
class ListWidget;
class PlayListItem;
class PlayListManager;
class PlayListModel;
class PlayListSlider;
class PlayListTitleBar;
class QLightBoxWidget;
class QPainter;
class Register_Dialog;
class SigninDialog;
class Skin;

// The music library page: one painted song list (a local list, a recently
// played range, or a folder of the member's cloud collection) under a title bar,
// with a scroll slider, an empty-list hint and a sign-in panel; the songs that
// site pages hand over, and the commands of the lists and of the cloud.
class M_Music_Widget3 : public QWidget
{
    Q_OBJECT
public:
    M_Music_Widget3(PlayListManager* manager, QWidget* parent);
    ~M_Music_Widget3() override;

    void showLocalList(QString listName);
    void showCollectView();
    ListWidget* listWidget() const;
    PlayListTitleBar* titleBarWidget() const { return titleBar; }

    // The cloud folder menu of the collect and move icons and of a handed-over song.
    void showCollectMenu(int musicId, int x, int y);
    // Removes one song from the shown local list and from the store.
    bool removeLocalSong(PlayListItem* item);

    // Helpers the program itself never calls (formatTime has a test): "mm:ss",
    // from an hour on "hh:mm"; a centred pixmap; the playing list's current row.
    static QString formatTime(int seconds);
    void drawCenteredPixmap(QWidget* widget, QPainter* painter, int x, int y, QPixmap pixmap);
    PlayListItem* currentPlayingItem() const;

    // The cloud folder menu (the caller owns it): a disabled title, then one
    // entry per cloud folder whose choice "<folder id>_<music id>" goes to
    // slot_MoveCollect (move) or slot_AddCollect.
    QMenu* buildCollectMenu(int musicId, bool move);

    // The song JSON that site pages hand over, read by the page JSON reader
    // (pagejson.h): the elements in order; false when the text does not parse.
    static bool readSongJson(const QString& text, QList<QJsonObject>* elements);
    // One song object as a record (pageSong).
    static Entity_Music songFromJson(const QJsonObject& object);
    // The play-list row made for a handed-over song (handOverRow).
    static PlayListItem* itemFromHandOver(const Entity_Music& song);
    // The list name of the with-folder form, cut from the raw text (handOverListName).
    static QString folderNameOf(const QString& text);

    // Opens the folder of a local file (the system's URL opener; tests replace it).
    static std::function<bool(const QUrl&)> openUrl;

    // The panels, for the tests.
    QWidget* loginPanelWidget() const { return loginPanel; }
    QWidget* emptyListPanelWidget() const { return emptyListPanel; }
    QLightBoxWidget* loadingOverlay() const { return loadingBox; }
    PlayListSlider* sliderWidget() const { return slider; }
    QList<Entity_Music*>* loadedCloudSongs() const { return cloudSongs; }
    int nextCloudPage() const { return cloudPage; }
    int cloudPages() const { return cloudPageCount; }
    int cloudRecords() const { return cloudRecordCount; }
    AddfolderDialog* nameDialog() const;
    SigninDialog* lastSigninDialog() const;

    // The cloud state, for the folder commands and the tests.
    int shownCloudFolderId() const { return cloudFolderId; }
    int commandFolderId() const { return selectedFolderId; }
    QString shownCloudFolderName() const { return cloudFolderName; }
    // True while a request of this page is on its way: a page of cloud songs,
    // the folders it waits for, the default list, or an edit it asked for.
    // Nothing in the program asks; the tests wait on it.
    bool isRequestRunning() const;
    // Songs handed over by pages are stored in batches (HandOverQueue): true
    // while one waits or is stored.
    bool isHandOverRunning() const;
    HandOverQueue* handOverSongs() const { return handOverQueue; }

signals:
    void play();
    void next();
    void prev();
    void pause();
    void stop();
    void eject();
    void loadPlaylist();
    void savePlaylist();
    void closed();
    void signal_logIn(QString name);

public slots:
    void updateList();
    void login_button_Click();
    void register_button_Click();
    void Logined(QString userName);
    void handleLogined();
    void handleLogout();
    void slot_Sort(int type);
    void updateSkin();
    void showPlayLists();
    void deletePlaylist();
    void item_Clicked(int musicID);
    void bnt_addLocalMusicClicked();
    void bnt_addLocalFolderMusicClicked();
    void slot_ListCountChange();

    // Songs handed over by site pages: taken at once, stored in batches off the
    // GUI thread, then shown (showHandedOverSongs).
    void addMustToPlay(QString musicList, bool withFolder);
    void appendMustToList(QString musicList, bool withFolder);

    // The cloud collection.
    void GetCollectFolderMusicData(int folderId);
    void act_Collect_Share();
    void slot_DeleteCollect_Clicked(int row);
    void slot_Act_DeleteInternetList();
    void slot_Collect_Clicked(int row, int x, int y);
    void slot_MoveCollect_Clicked(int row, int x, int y);
    void addCollectMusic(QString musicList);
    void slot_AddCollect(QString choice);
    void slot_MoveCollect(QString choice);
    void slot_Act_AddInternetCollect(QString folderId);
    void slot_Act_CreateInternetList();
    void slot_Act_RenameInternetList();
    void act_Collect_Create(QString folderID, QString folderName, QString actionType);
    void act_Collect_Delete();
    void act_Collect_Clear();

    // Local lists and single songs.
    void act_Local_Create(QString folderID, QString folderName, QString actionType);
    void slot_Act_CreateLocalList();
    void slot_Act_AddLocalCollect(QString folderId);
    void slot_Act_DeleteLocalList();
    void slot_Act_ClearLocalList();
    void slot_Delete_Clicked(int row);
    void slot_Download_Clicked(int row);
    void slot_Act_DownloadInternetList();
    void slot_Folder_Clicked(int row);
    void slot_PC_Clicked(int row);

private slots:
    void handleLoadDefaultMusic();
    // Shows a stored batch of handed-over songs, tells how it went, and plays.
    void showHandedOverSongs(HandOverResult result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct SongPageAnswer;

    void updatePositions();
    void createEmptyListPanel();
    void createLoginPanel();
    void showListView();
    void showLoginView();
    void setTitle(const QString& name);

    // Where the page sits.
    MainWidget* mainWindow() const;
    MainLeftWidget* leftColumn() const;
    MainLeftMiddleWidget* leftPanel() const;
    void replayFromLeftColumn();

    // Songs handed over.
    void handOverPrologue(bool withFolder);
    void showDefaultLocalList();
    int handOverTarget(); // the local list songs go to (never a recently played range)
    // The list a with-folder batch named: selected, or added when it was made.
    void showNamedList(const HandOverResult& result);

    // The sign-in gate: true when a member is signed in; otherwise opens the
    // sign-in dialog and returns false.
    bool passSigninGate();
    void openSigninDialog();
    void openListNameDialog(const QString& renameId, const QString& renameName, bool cloud);

    // Cloud browsing: the folder list (the member's CloudCollection) and the
    // pages of songs; each supersedes the one outstanding.
    QString memberName() const;
    bool isCurrentMember(const QString& name) const;
    void requestCollectFolders();
    void cloudFoldersAnswered(QObject* requester, bool ok);
    // The member's folders changed (a read, an edit): the page shows what
    // they hold now. A folder on show that went is left for the first one (or
    // the newest songs), one renamed shows its new name, the folder commands
    // name no folder that went, and nothing of a folder that went plays.
    void followCloudFolders();
    // Shows the songs of `folderId` (-1: the newest), unless its first page is
    // on its way already.
    void showCloudFolder(int folderId);
    void handleGetCollectFolderData(bool ok);
    void requestCollectFolderMusic();
    void handleGetCollectFolderMusicData(SongPageAnswer answer, const QString& member, int folder, int page);
    // Shows the songs (none: null) of the cloud folder on show as the list on show.
    void showCloudRows(QList<Entity_Music*>* songs);
    // Cloud edits go through the member's CloudCollection; its answers for the
    // page come back here, and a success reaches the handler of its kind.
    void cloudAnswered(const CloudAnswer& answer);
    void handleAddCollectMusic(const CloudAnswer& answer);
    void handleMoveCollectMusic(const CloudAnswer& answer);
    void handleDeleteCollectMusic(const CloudAnswer& answer);
    void handleCreateCollectFolder(const CloudAnswer& answer);
    void handleRenameCollectFolder(const CloudAnswer& answer);
    void handleDeleteCollectFolder(const CloudAnswer& answer);
    void handleClearCollectFolder(const CloudAnswer& answer);
    static QList<int> musicIdsOf(const CloudAnswer& answer);
    void addCollectRecords(const QList<Entity_Music*>& sent, int folderId);
    void removeCloudRows(const QList<int>& musicIds, bool fromCloudSongs);
    QList<Entity_Music*> recordsOfMusicId(int musicId) const;
    void dropCloudSongs();
    // No cloud folder on show: its songs, name, number and pages go.
    void forgetCloudFolder();
    void clearCloudPageSongs();

    PlayListManager* playListManager = nullptr;
    int cloudFolderId = -1;
    Skin* skin = nullptr;
    QWidget* hostPanel = nullptr;
    QWidget* loginPanel = nullptr;
    QWidget* emptyListPanel = nullptr;
    PlayListTitleBar* titleBar = nullptr;
    ListWidget* songList = nullptr;
    PlayListSlider* slider = nullptr;
    int pixelRatio = 1;
    bool moveCollect = false;
    QLightBoxWidget* loadingBox = nullptr;
    QPointer<SigninDialog> signinDialog;
    QPointer<Register_Dialog> registerDialog;
    QPointer<DownloadDialog> downloadDialog;
    QPointer<AddfolderDialog> listNameDialog;
    QPointer<DownloadBatchDialog> downloadBatchDialog;
    QList<Entity_Music*>* cloudPageSongs = nullptr;
    QList<Entity_Music*>* cloudSongs = nullptr;
    int reservedHeight = 76;
    int selectedFolderId = -1;
    int collectTargetFolderId = -1;
    int collectRow = -1;
    QString cloudFolderName;
    QString collectMusicIds;
    Entity_Music* pendingCollectMusic = nullptr;
    int cloudPageCount = 1;
    int cloudPage = 1;
    int cloudRecordCount = 0;

    // The records of the songs each add request on its way sent (owned), in
    // the order they were sent; an answer takes those of its own request.
    struct SentCollect {
        int folderId = -1;
        QString musicIds;
        QList<Entity_Music*> records;
    };
    QList<SentCollect> sentCollectMusic;
    QList<Entity_Music*> takeSentCollect(const CloudAnswer& answer);
    void dropSentCollect();

    // Site requests: the default list at first start, and the pages of cloud
    // songs (one outstanding at a time, with the folder list asked for).
    SiteCall defaultListCall;
    SiteCall cloudCall;
    bool waitingForFolders = false;
    // The ids of the member's folders when they last changed.
    QList<int> knownCloudFolders;

    HandOverQueue* handOverQueue = nullptr;
};
