#include "downloadbatch_dialog.h"

// Interface only for now: the window and the batch rules follow.

DownloadBatchDialog::DownloadBatchDialog(QWidget* parent) : DropShadowDialog(parent)
{
    setFixedSize(673, 525);
}

DownloadBatchDialog::~DownloadBatchDialog() = default;

void DownloadBatchDialog::setMusicList(const QString&) {}
void DownloadBatchDialog::bntChong_DJBi_Click() {}
void DownloadBatchDialog::bntChong_JinBi_Click() {}
void DownloadBatchDialog::bntChangeUser_Click() {}
void DownloadBatchDialog::bntChangeFolder_Click() {}
void DownloadBatchDialog::bntDownloadSetting_Click() {}
void DownloadBatchDialog::bntDownload_Click() {}
void DownloadBatchDialog::chkAll_stateChanged(int) {}
void DownloadBatchDialog::chkSelect_stateChanged(int) {}
void DownloadBatchDialog::handleDownloaded() {}
void DownloadBatchDialog::handleReqDownloadInfo() {}
void DownloadBatchDialog::showAccount(QString, QString) {}
void DownloadBatchDialog::removeAccount(QString) {}

void DownloadBatchDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
}
