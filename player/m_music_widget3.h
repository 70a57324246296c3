#pragma once

#include "sitecall.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class AddfolderDialog;
class DownloadBatchDialog;
class DownloadDialog;
class Entity_Folder;
class Entity_Music;
class Entity_Result;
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
    void removeLocalSong(PlayListItem* item);

    // Helpers nothing in the program calls.
    static QString formatTime(int seconds);
    void drawCenteredPixmap(QWidget* widget, QPainter* painter, int x, int y, QPixmap pixmap);
    PlayListItem* currentPlayingItem() const;

    // The cloud state, for the folder commands and the tests.
    int shownCloudFolderId() const { return cloudFolderId; }
    int commandFolderId() const { return selectedFolderId; }
    QString shownCloudFolderName() const { return cloudFolderName; }
    bool isRequestRunning() const;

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

    // Songs handed over by site pages.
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
    void updatePositions();
    void createEmptyListPanel();
    void createLoginPanel();
    void showListView();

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

    // Site requests: the default list at first start, and the cloud requests
    // (one outstanding at a time).
    SiteCall defaultListCall;
    SiteCall cloudCall;
};
