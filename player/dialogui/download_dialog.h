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

#include "downloaddialogbase.h"

class Entity_Music;
class PlayListItem;
class QLabel;
class QRadioButton;

class DownloadDialog : public DownloadDialogBase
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

    // For tests and the render tool.
    Entity_Music* music() const { return m_music; }
    QRadioButton* highButton() const { return m_highButton; }
    QRadioButton* lowButton() const { return m_lowButton; }
    QLabel* songLabel() const { return m_songLabel; }
    QLabel* highSizeLabel() const { return m_highSize; }
    QLabel* highPriceLabel() const { return m_highPrice; }
    QLabel* lowSizeLabel() const { return m_lowSize; }
    QLabel* lowPriceLabel() const { return m_lowPrice; }
    QLabel* highVipLabel() const { return m_highVip; }
    QLabel* categoryLabel() const { return m_categoryIcon; }

public slots:
    void bntDownload_Click() override;
    void handleDownloaded() override;

private:
    void clearInfo();

    Entity_Music* m_music = nullptr;
    QLabel* m_songLabel = nullptr;
    QLabel* m_categoryIcon = nullptr;
    QRadioButton* m_highButton = nullptr;
    QLabel* m_highHq = nullptr;
    QLabel* m_highVip = nullptr;
    QLabel* m_highSpacer = nullptr;
    QLabel* m_highRate = nullptr;
    QLabel* m_highSize = nullptr;
    QLabel* m_highPrice = nullptr;
    QRadioButton* m_lowButton = nullptr;
    QLabel* m_lowRate = nullptr;
    QLabel* m_lowSize = nullptr;
    QLabel* m_lowPrice = nullptr;
};
