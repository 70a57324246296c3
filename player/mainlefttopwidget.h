#pragma once

// The player panel at the top of the left column: the scrolling title, the
// elapsed time in skin digits, the spectrum, the position slider with the bar of
// the song file being fetched, the transport buttons, volume and mute, the play
// mode, the two qualities, the vote buttons with their bars and the site actions
// on the current song (comment, share, cloud collect, download). When a song
// cannot be played it checks the network and explains the problem 15 s later.
//
// The left column creates one panel with itself as parent; the panel connects
// the parent's slots previous(), play() and next() to its transport buttons.
//
// Site requests run on the pool through one SiteCall per kind (vote, listen
// report); the cloud folders and the add to a folder go through the member's
// CloudCollection. Each job captures its values on the GUI thread, and each
// answer is applied to the song it was sent for.

#include "cloudcollection.h"
#include "pixmapwidget.h"
#include "plumo.h"
#include "sitecall.h"

#include <QHostInfo>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class Alert_Dialog;
class Entity_Result;
class MediaPlayer;
class MainVisual;
class MainWidget;
class PlayListItem;
class PushButton;
class QEvent;
class QLabel;
class QProgressBar;
class QProgressIndicator;
class QSlider;
class QTimer;
class SigninDialog;
class SoundCore;
class TextScroller;
class TimeIndicator;

// The outcome of the last host look-up of the network check; true until one fails.
extern bool networkReachable;

class MainLeftTopWidget : public PixmapWidget
{
    Q_OBJECT
public:
    // The core reports the elapsed time every 100 ms of audio, so the listen
    // report goes out at the 480th report of a play: after 48 s of playing.
    static constexpr qint64 kListenReportTicks = 480;
    static constexpr int kNetworkNoticeDelayMs = 15000;
    static constexpr int kPanelWidth = 352;
    static constexpr int kPanelHeight = 252;

    explicit MainLeftTopWidget(QWidget* parent);
    ~MainLeftTopWidget() override;

    // Tool-tip of the play-mode button after the mirror's play mode.
    void updatePlayModeToolTip();
    // Picture and tool-tip of the play-mode button after the mirror's play mode
    // (the sequence picture for a value that is no mode), whichever control
    // changed it.
    void showPlayMode();

    // ---- decisions, without a window ----------------------------------------
    // Seconds of a play-time text "h:m:s", "m:s" or "s" (empty parts dropped,
    // parts that are no numbers count 0).
    static qint64 playTimeSeconds(const QString& text);
    // Whether a move of the position slider to `position` (ms) may seek: a local
    // file always; a site song only inside what has been fetched, computed as the
    // byte offset position * fileSize / maximum. With no length known (maximum 0)
    // only a completely fetched song seeks.
    static bool seekAllowed(qint64 position, qint64 maximum, qint64 fileSize, qint64 downloaded,
                            bool localFile);
    // The text a folder entry of the collect menu hands to slot_AddCollect.
    static QString collectMapping(int folderId, int musicId);
    // Picture and tool-tip of a play mode (1 sequence, 2 random, 3 single);
    // empty for another value.
    static QString playModePicture(int playMode);
    static QString playModeText(int playMode);

    // ---- read by the tests and the mini bar ----------------------------------
    QSlider* positionSlider() const { return m_positionSlider; }
    QSlider* volumeSlider() const { return m_volumeSlider; }
    QProgressBar* downloadBar() const { return m_downloadBar; }
    QProgressBar* dingBar() const { return m_dingBar; }
    QProgressBar* caiBar() const { return m_caiBar; }
    TextScroller* titleScroller() const { return m_titleScroller; }
    TimeIndicator* timeDisplay() const { return m_timeDisplay; }
    MainVisual* spectrum() const { return m_spectrum; }
    QProgressIndicator* spinner() const { return m_spinner; }
    QTimer* networkTimer() const { return m_networkTimer; }
    PushButton* commentButton() const { return m_bntComment; }
    PushButton* shareButton() const { return m_bntShare; }
    PushButton* lowButton() const { return m_bntLowMusic; }
    PushButton* highButton() const { return m_bntHighMusic; }
    PushButton* collectButton() const { return m_bntCollect; }
    PushButton* downloadButton() const { return m_bntDownload; }
    PushButton* previousButton() const { return m_bntPrevious; }
    PushButton* playButton() const { return m_bntPlay; }
    PushButton* nextButton() const { return m_bntNext; }
    PushButton* eqButton() const { return m_bntEQ; }
    PushButton* playModeButton() const { return m_bntPlaySequence; }
    PushButton* muteButton() const { return m_bntNoVolumn; }
    PushButton* dingButton() const { return m_bntDing; }
    PushButton* caiButton() const { return m_bntCai; }
    QWidget* votePanel() const;
    QLabel* timeColon() const { return m_timeColon; }
    qint64 tickCount() const { return m_tickCount; }
    // True while a listen report waits for the site's answer.
    bool isReportingListen() const { return m_listenCall.busy(); }
    // True while a vote waits for the site's answer.
    bool isVoting() const { return m_voteCall.busy(); }
    bool isCollecting() const;
    bool listenReported() const { return m_listenReported; }
    qint64 fileSize() const { return m_fileSize; }
    qint64 downloadedBytes() const { return m_downloadedBytes; }
    Alert_Dialog* lastNotice() const;
    SigninDialog* lastSigninDialog() const;
    QWidget* lastCommentDialog() const { return m_commentDialog; }
    QWidget* lastShareDialog() const { return m_shareDialog; }
    QWidget* lastDownloadDialog() const { return m_downloadDialog; }
    QWidget* lastEqDialog() const { return m_eqDialog; }

signals:
    void changePlayMode(int mode);
    // The transport buttons, and a song to start again after the audio device
    // failed: the left column connects them to its play(), previous() and next().
    void playRequested();
    void previousRequested();
    void nextRequested();
    // Declared for listeners; the panel itself emits none of these three.
    void sliderMoved(qint64 position);
    void sliderPressed();
    void sliderReleased();

public slots:
    // The player core and the media player.
    void setTime(qint64 t);
    void setState(Plumo::State state);
    void setDuration(qint64 d);
    void processMetaData();
    void processState(Plumo::State state);
    void setProgress(int);
    void buffering(int percent);
    void slot_getFileSize(int size);
    void slot_downloadedFileSize(int received, int total);
    void slot_downloadFinished();
    void slot_playMusic(QString);
    // A start that handed nothing to the core: the waiting look goes.
    void endWaiting();
    void showPosition();

    // The controls.
    void updatePosition();
    void slot_SliderPressed();
    void slot_SliderReleased();
    void prgbarVolumn_ValueChanged();
    void bntNoVolumn_Click();
    void bntPlaySequence_Click();
    void bntLowMusic_Click();
    void bntHighMusic_Click();
    void bntEQ_Click();

    // The site actions and the network check.
    void bntDing_Click();
    void bntCai_Click();
    void handleUpdateData();
    void bntCollect_Click();
    void handleGetCollectFolderData();
    void slot_AddCollect(QString mapping);
    void handleAddCollectMusic();
    void handleAddRenQiMusic();
    void bntComment_Click();
    void bntShare_Click();
    void bntDownload_Click();
    void Logined(QString name);
    void slot_problems();
    void lookedUp(const QHostInfo& info);
    void slot_quit();
    void downloadOlderEdition();
    // Shows the vote panel while the pointer rests on a vote button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Result = QSharedPointer<Entity_Result>;

    void buildButtons();
    void buildLayout();
    void connectCore();

    // The song that plays (MediaPlayer::currentSong), or null.
    const PlayListItem* currentItem() const;
    // The site's song number of the current song; 0 when it is not the site's.
    int currentMusicId() const;
    // True, after telling the user, when the current song is not the site's:
    // a site action then sends nothing.
    bool refusesCurrentSong() const;
    bool isSignedIn() const;
    bool isLocalPlayback() const;
    void seekTo(qint64 position);
    void selectQuality(const QString& quality);
    void replayAtNewQuality();
    void setMuteLook(bool muted);

    // Site jobs: each captures its values here and answers on this thread.
    void vote(int voteType);
    bool canVote(int musicId);
    void sendVote();
    void reportListen();
    void loadCloudFolders();
    void addToCloudFolder();
    void showCollectMenu();
    void cloudFoldersAnswered(QObject* requester);
    void cloudAnswered(const CloudAnswer& answer);
    void checkNetwork();

    // Dialogs: the previous one of a kind is closed, the new one has the panel
    // as parent, is centred on the desktop and runs modally.
    void runDialog(QWidget* dialog);
    void showSigninPrompt();
    void showNotice(const QString& text, bool offerRecharge);
    void openVotePanel(QWidget* button);
    void openCommentDialog(int musicId);
    void openShareDialog(int musicId, const QString& songName);
    void openDownloadDialog();
    void openEqDialog();

    // The main window the panel sits in, and its slots.
    MainWidget* mainWindow() const;

    QTimer* m_networkTimer = nullptr;
    qint64 m_tickCount = 0;
    bool m_listenReported = false;
    QWidget* m_votePanel = nullptr;
    QPointer<QWidget> m_eqDialog;
    QPointer<SigninDialog> m_signinDialog;
    QPointer<QWidget> m_commentDialog;
    QPointer<QWidget> m_shareDialog;
    QPointer<QWidget> m_downloadDialog;
    QPointer<Alert_Dialog> m_notice;
    MediaPlayer* m_player = nullptr;
    QSlider* m_positionSlider = nullptr;
    QProgressBar* m_downloadBar = nullptr;
    TextScroller* m_titleScroller = nullptr;
    TimeIndicator* m_timeDisplay = nullptr;
    MainVisual* m_spectrum = nullptr;
    PushButton* m_bntComment = nullptr;
    PushButton* m_bntShare = nullptr;
    PushButton* m_bntLowMusic = nullptr;
    PushButton* m_bntHighMusic = nullptr;
    PushButton* m_bntCollect = nullptr;
    PushButton* m_bntDownload = nullptr;
    PushButton* m_bntPrevious = nullptr;
    PushButton* m_bntPlay = nullptr;
    PushButton* m_bntNext = nullptr;
    PushButton* m_bntEQ = nullptr;
    PushButton* m_bntPlaySequence = nullptr;
    PushButton* m_bntNoVolumn = nullptr;
    QProgressBar* m_dingBar = nullptr;
    QProgressBar* m_caiBar = nullptr;
    QSlider* m_volumeSlider = nullptr;
    PushButton* m_bntDing = nullptr;
    PushButton* m_bntCai = nullptr;
    QLabel* m_timeColon = nullptr;
    SoundCore* m_core = nullptr;

    // One request and one typed result per kind.
    SiteCall m_voteCall;
    SiteCall m_listenCall;
    Result m_voteResult;
    int m_voteResultMusicId = 0;
    Result m_listenResult;
    CloudAnswer m_addAnswer;

    int m_songId = 0;
    int m_voteType = 0;
    int m_collectMusicId = 0;
    int m_collectFolderId = 0;
    qint64 m_fileSize = 0;
    qint64 m_downloadedBytes = 0;
    QProgressIndicator* m_spinner = nullptr;
};
