#pragma once

// The single-song download dialog: asks the site which qualities of one song
// are offered, shows the member's balances, and queues the song in "64k" (free
// within the daily quota) or in "320k" (after the site grants and charges it).
//
// Openers: make sure a member is signed in, close the previous dialog, create a
// new one with themselves as parent, connect the four signals to the main
// window's slot_ChongJi(), slot_BuyJinBi(), slot_ChangeUser() and
// slot_ChangeToDownloadTab(), call setMusic() or setMusicItem(), centre it and
// run it with exec().

#include "dropshadowdialog.h"

#include <QString>

class Entity_Music;
class PlayListItem;

class DownloadDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit DownloadDialog(QWidget* parent = nullptr);
    ~DownloadDialog() override;

    // Offers the song; the dialog owns the record from then on. The record must
    // carry musicid, TuiJian and, for "64k", upload_url.
    void setMusic(Entity_Music* music);
    // Builds a record from a queue or play-list row and offers it.
    void setMusicItem(const PlayListItem* item);

signals:
    void signal_ChongJi();
    void signal_BuyJinBi();
    void signal_ChangeUser();
    void signal_ChangeToDownloadTab();

public slots:
    void bntChong_DJBi_Click();
    void bntChong_JinBi_Click();
    void bntChangeUser_Click();
    void bntChangeFolder_Click();
    void bntDownloadSetting_Click();
    void bntDownload_Click();
    void handleDownloaded();
    void handleReqDownloadInfo();
    void showAccount(QString account, QString password);
    void removeAccount(QString account);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Entity_Music* m_music = nullptr;
};
