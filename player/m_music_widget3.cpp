#include "m_music_widget3.h"
#include "playlistmodel.h"

M_Music_Widget3::M_Music_Widget3(PlayListManager* manager, QWidget* parent)
    : QWidget(parent), playListManager(manager), hostPanel(parent)
{
}

M_Music_Widget3::~M_Music_Widget3() {}

void M_Music_Widget3::showLocalList(QString) {}

void M_Music_Widget3::showCollectView() {}

ListWidget* M_Music_Widget3::listWidget() const
{
    return nullptr;
}

void M_Music_Widget3::showCollectMenu(int, int, int) {}

void M_Music_Widget3::removeLocalSong(PlayListItem*) {}

QString M_Music_Widget3::formatTime(int)
{
    return {};
}

void M_Music_Widget3::drawCenteredPixmap(QWidget*, QPainter*, int, int, QPixmap) {}

PlayListItem* M_Music_Widget3::currentPlayingItem() const
{
    return nullptr;
}

bool M_Music_Widget3::isRequestRunning() const
{
    return false;
}

void M_Music_Widget3::updateList() {}

void M_Music_Widget3::login_button_Click() {}

void M_Music_Widget3::register_button_Click() {}

void M_Music_Widget3::Logined(QString) {}

void M_Music_Widget3::handleLogined() {}

void M_Music_Widget3::handleLogout() {}

void M_Music_Widget3::slot_Sort(int) {}

void M_Music_Widget3::updateSkin() {}

void M_Music_Widget3::showPlayLists() {}

void M_Music_Widget3::deletePlaylist() {}

void M_Music_Widget3::item_Clicked(int) {}

void M_Music_Widget3::bnt_addLocalMusicClicked() {}

void M_Music_Widget3::bnt_addLocalFolderMusicClicked() {}

void M_Music_Widget3::slot_ListCountChange() {}

void M_Music_Widget3::addMustToPlay(QString, bool) {}

void M_Music_Widget3::appendMustToList(QString, bool) {}

void M_Music_Widget3::GetCollectFolderMusicData(int) {}

void M_Music_Widget3::act_Collect_Share() {}

void M_Music_Widget3::slot_DeleteCollect_Clicked(int) {}

void M_Music_Widget3::slot_Act_DeleteInternetList() {}

void M_Music_Widget3::slot_Collect_Clicked(int, int, int) {}

void M_Music_Widget3::slot_MoveCollect_Clicked(int, int, int) {}

void M_Music_Widget3::addCollectMusic(QString) {}

void M_Music_Widget3::slot_AddCollect(QString) {}

void M_Music_Widget3::slot_MoveCollect(QString) {}

void M_Music_Widget3::slot_Act_AddInternetCollect(QString) {}

void M_Music_Widget3::slot_Act_CreateInternetList() {}

void M_Music_Widget3::slot_Act_RenameInternetList() {}

void M_Music_Widget3::act_Collect_Create(QString, QString, QString) {}

void M_Music_Widget3::act_Collect_Delete() {}

void M_Music_Widget3::act_Collect_Clear() {}

void M_Music_Widget3::act_Local_Create(QString, QString, QString) {}

void M_Music_Widget3::slot_Act_CreateLocalList() {}

void M_Music_Widget3::slot_Act_AddLocalCollect(QString) {}

void M_Music_Widget3::slot_Act_DeleteLocalList() {}

void M_Music_Widget3::slot_Act_ClearLocalList() {}

void M_Music_Widget3::slot_Delete_Clicked(int) {}

void M_Music_Widget3::slot_Download_Clicked(int) {}

void M_Music_Widget3::slot_Act_DownloadInternetList() {}

void M_Music_Widget3::slot_Folder_Clicked(int) {}

void M_Music_Widget3::slot_PC_Clicked(int) {}

void M_Music_Widget3::handleLoadDefaultMusic() {}

void M_Music_Widget3::mousePressEvent(QMouseEvent*) {}

void M_Music_Widget3::mouseReleaseEvent(QMouseEvent*) {}

void M_Music_Widget3::mouseMoveEvent(QMouseEvent*) {}

void M_Music_Widget3::keyPressEvent(QKeyEvent*) {}

void M_Music_Widget3::paintEvent(QPaintEvent*) {}

void M_Music_Widget3::resizeEvent(QResizeEvent*) {}

void M_Music_Widget3::closeEvent(QCloseEvent*) {}

void M_Music_Widget3::dragEnterEvent(QDragEnterEvent*) {}

void M_Music_Widget3::dropEvent(QDropEvent*) {}

void M_Music_Widget3::changeEvent(QEvent*) {}

void M_Music_Widget3::updatePositions() {}

void M_Music_Widget3::createEmptyListPanel() {}

void M_Music_Widget3::createLoginPanel() {}

void M_Music_Widget3::showListView() {}
