#pragma once

#include "sitecall.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DownloadDialog;
struct CloudAnswer;
class Entity_Music;
class Entity_Radio;
class Entity_Result;
class MainWidget;
class MediaPlayer;
class PlayListItem;
class PlayListModel;
class PlayListSlider;
class PushButton;
class QDialog;
class QProgressIndicator;
class RadioItem;
class RadioListWidget;
class RadioManager;
class RadioModel;
class Share_Dialog;
class SigninDialog;
class Skin;

// The radio page: the member's stations as a painted list (the current station
// expanded with the player buttons) under a small tool bar (random station, add
// station) with a scroll slider. Playing a station fetches its songs, leaves out
// the ones the member skipped for good on it, shuffles the rest and plays them
// as the play list "radio". Site pages hand stations over through addRadio()
// and favourites through collectRadio().
class M_Radio_Widget3 : public QWidget
{
    Q_OBJECT
public:
    explicit M_Radio_Widget3(QWidget* parent);
    ~M_Radio_Widget3() override;

    RadioListWidget* listView() const { return m_listView; }
    PlayListSlider* slider() const { return m_slider; }
    QWidget* toolBar() const { return m_toolBar; }
    PushButton* randomButton() const { return m_randomButton; }
    PushButton* addStationButton() const { return m_addButton; }
    QProgressIndicator* spinner() const { return m_spinner; }
    RadioModel* stations() const;
    // The station whose songs were asked for last (-1 before any).
    int currentStationId() const { return m_currentStationId; }
    // The station the page's song list belongs to (-1 before any arrived).
    int songListStationId() const { return m_songListStationId; }
    // The last song list that arrived (filtered and shuffled), or null.
    const QList<Entity_Music*>* songList() const { return m_songs; }
    // True while a request of the page has not come back.
    bool isRequestRunning() const;

    // ---- decisions, kept out of the window so that tests can call them ----

    // What an action does before it acts.
    enum class Action {
        Dislike,
        Share,
        CollectSong,
        AddToFolder,
        Download,
        FavouriteStation,
        FavouriteFromPage,
        DeleteStation,
        StationPicture,
        UploaderPicture
    };
    // LocalSongToast: the song is not the site's (SiteSong::kNotASiteSongText).
    enum class Gate { Proceed, SignIn, NotPlayingToast, Nothing, LocalSongToast };
    struct ActionState {
        bool signedIn = false;
        bool radioPlaying = false; // the current play list is "radio"
        bool hasSong = false;      // the current play list has a current song
        bool hasSongList = false;  // the page holds a non-empty song list
        bool localSong = false;    // that song is not the site's (SiteSong::offer)
    };
    static Gate gate(Action action, const ActionState& state);
    // The menu text of a cloud folder for a song: "<folder id>_<music id>".
    static QString collectChoice(int folderId, int musicId);
    // Whether a station picture opens the author page (else the station page).
    static bool opensAuthorPage(const QString& imageUrl);
    // The shuffle of a station's songs: n swaps, each of the songs at
    // draw() % n (second draw) and draw() % n (first draw).
    static void shuffleSongs(QList<Entity_Music*>& songs, const std::function<quint32()>& draw);

    // ---- background workers: they take values only and return their result ----

    struct StationSongs {
        int stationId = 0;
        QList<Entity_Music*>* songs = nullptr; // owned by whoever holds the struct
    };
    static QList<Entity_Radio*>* getRadioData(const QString& address);
    static StationSongs getRadioMusicData(int stationId, const QString& address);
    static Entity_Result* requestCollectRadio(const QString& address);

    static const char* const kRadioListName; // "radio"

signals:
    void play();
    void next();
    void prev();
    void pause();
    void stop();
    void eject();
    void closed();

public slots:
    void addRadio(QString json);
    void collectRadio(QString json);
    void updateList();
    void register_button_Click();
    void bntAddDianTai_Click();
    void Logined(QString userName);

private slots:
    void playRadio(int row, int x, int y);
    void bntSequence_Click();
    void slot_Play_Click(int musicId);
    void slot_Next_Click(int musicId);
    void slot_BreakHeart_Clicked(int row);
    void slot_Share_Clicked(int musicId);
    void slot_Collect_Clicked(int musicId);
    void slot_AddCollect(QString choice);
    void slot_Download_Clicked(int musicId);
    void slot_Heart_Click(int row);
    void slot_Delete_Click(int row);
    void slot_RadioImage_Click(int row);
    void slot_AuthorImage_Click(int musicId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutChildren();
    void buildToolBar();
    void startDefaultStations();
    void handleGetRadioData(QList<Entity_Radio*>* stations);
    void handleGetRadioMusicData(StationSongs answer);
    // The cloud folders and the add to a folder, through the member's CloudCollection.
    void getCollectFolderData();
    void requestAddCollectMusic();
    void cloudFoldersAnswered(QObject* requester);
    void cloudAnswered(const CloudAnswer& answer);
    void handleGetCollectFolderData();
    void handleAddCollectMusic(const CloudAnswer& answer);
    void handleCollectRadio(Entity_Result* result);
    void startFavourite(int stationId);
    // Makes the page's song list the current play list "radio".
    void reloadRadioList();
    void signInPrompt();
    // Applies the gate of a song action: the sign-in prompt or the toast it asks
    // for; true when the action goes ahead.
    bool passGate(Action action);
    ActionState actionState() const;
    PlayListModel* currentPlayList() const;
    // The song that plays (MediaPlayer::currentSong), or null.
    const PlayListItem* currentSong() const;
    // The station of a row, or null for a row outside the list and the
    // add-station row.
    RadioItem* stationAt(int row) const;
    MainWidget* mainWindow() const;
    void replaceStations(QList<Entity_Radio*>* stations);
    void replaceSongs(QList<Entity_Music*>* songs, int stationId);

    int m_pixelRatio = 1;
    int m_heightReserve = 76;
    Skin* m_skin = nullptr;
    RadioListWidget* m_listView = nullptr;
    PlayListSlider* m_slider = nullptr;
    RadioManager* m_manager = nullptr;
    MediaPlayer* m_player = nullptr;
    QProgressIndicator* m_spinner = nullptr;
    QWidget* m_toolBar = nullptr;
    PushButton* m_randomButton = nullptr;
    PushButton* m_addButton = nullptr;
    int m_currentStationId = -1;
    int m_songListStationId = -1;
    QList<Entity_Radio*>* m_stations = nullptr;
    QList<Entity_Music*>* m_songs = nullptr;
    QPointer<SigninDialog> m_signinDialog;
    QPointer<DownloadDialog> m_downloadDialog;
    QPointer<Share_Dialog> m_shareDialog;
    QPointer<QDialog> m_registerDialog;
    int m_collectFolderId = 0;
    int m_collectMusicId = 0;

    // Site requests, one per kind: a newer request of a kind drops the answer
    // of the older one.
    SiteCall m_stationsCall;
    SiteCall m_songsCall;
    SiteCall m_favouriteCall;
};
