#include "download_dialog.h"

#include "entity_music.h"

// Interface only for now: the window and the download rules follow.

DownloadDialog::DownloadDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(533, 433);
}

DownloadDialog::~DownloadDialog()
{
    delete m_music;
}

void DownloadDialog::setMusic(Entity_Music* music)
{
    if (music != m_music)
        delete m_music;
    m_music = music;
}

void DownloadDialog::setMusicItem(const PlayListItem*) {}
void DownloadDialog::bntChong_DJBi_Click() {}
void DownloadDialog::bntChong_JinBi_Click() {}
void DownloadDialog::bntChangeUser_Click() {}
void DownloadDialog::bntChangeFolder_Click() {}
void DownloadDialog::bntDownloadSetting_Click() {}
void DownloadDialog::bntDownload_Click() {}
void DownloadDialog::handleDownloaded() {}
void DownloadDialog::handleReqDownloadInfo() {}
void DownloadDialog::showAccount(QString, QString) {}
void DownloadDialog::removeAccount(QString) {}

void DownloadDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
}
