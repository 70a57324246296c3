#pragma once

#include "dropshadowwidget.h"
#include "sitecall.h"

#include <QImage>
#include <QList>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class Communite;
class DownloadManager;
class Entity_Result;
class MainLeftWidget;
class MainRightWidget;
class MediaPlayer;
class MiniWidget;
class MsgBox;
class QDateTime;
class QSplitter;
class QSystemTrayIcon;
class Skin;
class SoundCore;

// The player's one top-level window and the owner of the long-lived player
// objects: the media player, the download queue, window snapping, the classic
// skin, the relay. It lays out the left column (header, player panel, music
// panel) and the right column (user bar, portal, bottom bar) side by side,
// switches between the expanded, shrunk and mini views, runs the background
// jobs of the start (server list, version check, computer id) and the exit.
//
// Panes reach it with ancestorOf<MainWidget>(this) and call its slots; most of
// them forward to one pane.
class MainWidget : public DropShadowWidget
{
    Q_OBJECT
public:
    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    MainLeftWidget* leftWidget() const { return m_left; }
    MainRightWidget* rightWidget() const { return m_right; }
    MiniWidget* miniWidget() const;
    QSplitter* splitter() const { return m_splitter; }
    // The picture painted behind the columns (resource or file path).
    QString backgroundPicture() const { return m_background; }
    // The window opacity the last paint applied.
    qreal paintedOpacity() const { return m_paintedOpacity; }
    // True once the exit path has run.
    bool isExiting() const { return m_exiting; }

    // ---- decisions, kept out of the window so that tests can call them ----

    // The background picture of a stored skin name: built-in skins ":/skin/..."
    // paint their "_big" picture; a picture of the user's own paints the file
    // beside its thumbnail.
    static QString backgroundForSkin(const QString& skinName);
    // The window opacity painted for a stored transparency (0..100). Never
    // below 0.1: a fully transparent window could not be found again.
    static qreal windowOpacityFor(int storedOpacity);
    // The network card whose address becomes macAddress: loopback interfaces and
    // empty or all-zero addresses never qualify; wired cards (en*, eth*) are
    // preferred to wireless ones (wl*), which are preferred to any other; among
    // cards of the same kind the last one in the system's order wins. Empty when
    // none qualifies.
    struct Interface {
        QString name; // system name, e.g. "enp3s0"
        QString humanReadableName;
        QString hardwareAddress; // "AA:BB:CC:DD:EE:FF"
        bool loopback = false;
    };
    static QString pickMacAddress(const QList<Interface>& interfaces);
    static QList<Interface> systemInterfaces();
    // The computer id offered to the site when none is stored: the address of
    // the first qualifying card (same rules as above, first one wins), or the
    // current local date and time "yyyy-MM-dd hh:mm:ss.zzz" when none has one.
    static QString pcIdCandidate(const QList<Interface>& interfaces, const QDateTime& now);
    // The version number in an update description: the decimal text between
    // the first "<PGversion>" and the first "</PGversion>"; 0 when there is none.
    static int parseServerVersion(const QByteArray& body);
    // After a failed version request number `failures` (1-based): whether to ask
    // again, and whether from now on the backup address is used.
    struct VersionRetry {
        bool retry;
        bool switchToBackup;
    };
    static VersionRetry versionRetryAfterFailure(int failures);
    // Largest number of version requests made in a run.
    static const int kMaxVersionAttempts = 10;
    // Longest wait of the exit for background work, in milliseconds.
    static const int kExitWaitMs = 5000;

    // Whether the desktop shows a system tray, asked when the window is built and
    // again when it closes to the tray; tests may replace it.
    static std::function<bool()> systemTrayAvailable;
    // The icon in the system tray (null when the desktop has none, and after the
    // exit removed it): a click shows or hides the current view, its menu holds
    // "显示主界面" and "退出程序".
    QSystemTrayIcon* trayIcon() const;

    // Name of the updater program beside the player.
    static QString updaterProgramPath();
    // Starts a program detached, with the folder it lies in (the installation
    // folder) as its working folder; tests may replace it.
    static std::function<bool(const QString& program)> startDetachedProgram;

    // State of the background chain, for tests.
    int versionFailures() const { return m_versionFailures; }
    int versionAttempts() const { return m_versionAttempts; }
    QString updateAddress() const { return m_updateAddress; }
    int serverVersion() const { return m_serverVersion; }
    bool isChainIdle() const { return !m_chain.busy() && m_chainDone; }

    // Runs `job` from the event loop once the window has been painted for the
    // first time, or kLatestStartJobMs after it was built when it has not been
    // painted by then; at once when that moment has passed. The panes hand over
    // the work of the start that the window's first picture does not need.
    void afterFirstPaint(std::function<void()> job);
    static const int kLatestStartJobMs = 1000;
    // After the start jobs, the heap's free pages are handed back and the
    // backup refreshed this late.
    static const int kReleaseAfterStartMs = 4000;
    bool isPcIdUploadRunning() const { return m_pcIdCall.busy(); }
    QString pcIdCandidateText() const { return m_pcIdCandidate; }

public slots:
    void showWidget();
    void changeSkin(QString skin_name);
    void changeColorSkin(QString skin_name);
    void changeSkinOpacity(int opacity);
    void addMusic(QString musicList);
    void addRadio(QString radioList);
    void addMusicWithFolder(QString musicList);
    void appendMusic(QString musicList);
    void appendMusicWithFolder(QString musicList);
    void slot_ChongJi();
    void slot_BuyJinBi();
    void slot_ChangeUser();
    void slot_ClickAuthor(QString homeID, QString uploader);
    void slot_ClickRadio(QString id);
    void slot_logOut(QString userName);
    void slot_logIned(QString userName);
    void slot_ForgetPassword();
    void slot_userQQLogin(QString json);
    void commomClose();
    void handleMessage(QString msg);
    void clickClose();
    void clickExitApp();
    void clickShink();
    void clickMini();
    void clickExpend();
    void clickMiniExpend();
    void pre_Play();
    void play_Play();
    void next_Play();
    void mini_Collect_Click();
    void mini_Download_Click();
    void setPlayMode_Sequence();
    void setPlayMode_Random();
    void setPlayMode_Single();
    void slot_uploadUserIcon();
    void slot_updateUserInfo();
    void slot_CollectMusic(QString musicList);
    void slot_CollectZuoZhe(QString radioList);
    void slot_CollectRadio(QString radioList);
    void slot_ClickRadioZuoZhe(QString radioID);
    void slot_HasNewVersionUpdate();
    void slot_ChangeToDownloadTab();

private slots:
    void handleInitData();
    void handleStartDownloadSystemVersion();
    void handleUploadPCMAC();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs `handle` now, or once the constructor has finished.
    void whenBuilt(std::function<void()> handle);
    void runStartJobs();
    // Puts the icon in the tray when the desktop has one and it is not there yet.
    void ensureTrayIcon();
    void removeTrayIcon();
    // The current view again, as the tray menu's "显示主界面" asks.
    void showCurrentView();
    // The hidden or minimised window shown in its view, raised and focused.
    void revealWindow();
    void startInitData();
    void startVersionAttempt();
    void startPcIdUpload();
    void applyStoredEqualizer();
    void stopBackgroundWork();
    void saveLastPosition();
    // What a sign-out does to the windows: the member shown, the cloud folders
    // and songs and every cloud answer on its way go.
    void forgetShownMember();

    Communite* m_relay = nullptr;
    QPointer<QSystemTrayIcon> m_tray;
    QPointer<MsgBox> m_updateQuestion; // the update offer while it is open
    MainLeftWidget* m_left = nullptr;
    MainRightWidget* m_right = nullptr;
    DownloadManager* m_downloads = nullptr;
    QString m_background;
    QString m_scaledFrom;      // the picture m_scaledBackground was made from
    QImage m_scaledBackground; // the picture at the size it is painted
    QSplitter* m_splitter = nullptr;
    QPointer<MiniWidget> m_mini;
    int m_serverVersion = 0;
    SoundCore* m_core = nullptr;
    MediaPlayer* m_player = nullptr;
    Skin* m_skin = nullptr;
    SiteCall m_chain;    // the server list, then each version attempt
    SiteCall m_pcIdCall; // the computer id upload
    QString m_pcIdCandidate;
    QString m_updateAddress;
    int m_versionFailures = 0;
    bool m_versionRequestFailed = false;
    int m_versionAttempts = 0;
    bool m_chainDone = false;
    bool m_exiting = false;
    bool m_built = false;
    QList<std::function<void()>> m_untilBuilt;
    bool m_painted = false;
    bool m_startJobsRun = false;
    QList<std::function<void()>> m_startJobs;
    qreal m_paintedOpacity = 1.0;
};
