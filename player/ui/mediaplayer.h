#pragma once

#include "plumo.h"
#include "sitecall.h"

#include <QObject>
#include <QString>

#include <memory>

class PlayListItem;
class PlayListManager;
class PlayListModel;
class PlumoUiSettings;
class SoundCore;

// The playback controller: plays the current row of the current play list and
// decides where a song comes from (a file here, a finished download, or the
// address the site's play-path service hands out).
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(QObject* parent);
    ~MediaPlayer() override;

    static MediaPlayer* instance();
    PlayListManager* playListManager() const;
    // The song that plays, the one every action on "the song that plays"
    // works on (collect, comment, share, vote, download, the listen report, a
    // finished download kept from deletion): the current row of the list that
    // plays; while that list has no current row because the row of the song
    // playing was taken out, that song as it started, for as long as it plays
    // or pauses. Null when there is neither (nothing current and nothing
    // playing). Valid until the next song starts.
    static const PlayListItem* currentSong();
    bool isRepeatable() const;
    bool isNoPlaylistAdvance() const;
    // True while a play-path answer is outstanding (it may be dropped when it comes).
    bool isAskingForAddress() const { return m_playPath.busy(); }

signals:
    void repeatableChanged(bool enabled);
    void noPlaylistAdvanceChanged(bool enabled);
    void buffering(int);
    void signal_playMusic(QString);
    void signal_problems();
    // play() handed no song to the core (no row, no address, no answer from
    // the site): nothing is about to start. A start the core takes ends in
    // one of its states instead.
    void startAbandoned();

public slots:
    void play(qint64 offset = -1);
    void stop();
    void next();
    void previous();
    void setRepeatable(bool enable);
    void setNoPlaylistAdvance(bool enable);

private slots:
    void playNext();
    void updateNextUrl();
    void processState(Plumo::State state);
    void updateMetaData();

private:
    PlayListModel* currentList() const;
    void startCore(PlayListItem* row, const QString& address, const QString& extra, qint64 fileSize,
                   qint64 offset, const QString& quality);

    PlumoUiSettings* m_settings = nullptr;
    PlayListManager* m_manager = nullptr;
    SoundCore* m_core = nullptr;
    bool m_repeatable = false;
    // A copy of the row the core was last given: the song that plays, also
    // after its row left the list.
    std::unique_ptr<PlayListItem> m_playing;
    // The song's end starts it again while repeat is on.
    QMetaObject::Connection m_repeatConnection;
    bool m_noPlaylistAdvance = false;
    int m_skips = 0;
    QString m_nextUrl;
    // The play-path request; play() and stop() drop an answer still outstanding.
    SiteCall m_playPath;
};
