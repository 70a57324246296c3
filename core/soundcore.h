#pragma once

// SoundCore: plays local files and site songs (http, https).
//
// Threads
//   - GUI thread: this object. Every signal is emitted here, in a fixed order.
//   - Output thread (one per play session): opens the track with libavformat,
//     decodes, resamples to 44.1 kHz stereo, applies the equaliser, volume and a
//     limiter, feeds the Visuals (under Visual::mutex()) and writes to the
//     output: Qt Multimedia when an audio device exists, otherwise a null sink
//     paced by a clock. PLUMO_NULL_AUDIO=1 forces the null sink;
//     PLUMO_NULL_AUDIO_SPEED=N plays N times faster than real time on it (0: as
//     fast as possible); PLUMO_NULL_AUDIO_FAIL_MS=N makes it fail like a
//     lost device after N ms of audio (for tests); PLUMO_NULL_AUDIO_CLOCK=samples
//     gives it the tests' clock: the time played is the audio it has taken,
//     whatever the wall clock did meanwhile (the pace only limits how fast it
//     takes it), so every count of reports follows the samples played.
//   - Fetch thread (site songs only): fetches the song into the cache folder
//     (Plumo::cacheDir()) under a name made from the address, with its own
//     network access manager and event loop. The output thread reads the
//     growing file and waits for data it does not have yet.
//   The threads report to this object through queued signals carrying the
//   session number; reports of a session that was replaced are dropped.
//   stop() and the destructor ask both threads to end and join them.
//
// States
//   play(url, false): Buffering, then metaDataChanged() and Playing once the
//   track is open (a site song first fetches a little: bufferingProgress(%)).
//   Every 100 ms of audio played: elapsedChanged(ms).
//   At the end: finished(), then Stopped unless a new play started meanwhile.
//   A queued next track (play(url, true)) starts at the boundary without a gap:
//   finished(), metaDataChanged(), stateChanged(Playing).
//   pause(): Playing <-> Paused. stop(): Stopped from any state.
//   seek(ms) (Playing or Paused, clamped to the track): elapsedChanged(ms) at
//   once, the visuals are cleared, the state stays.
//   A site song whose output runs dry goes Buffering (with bufferingProgress)
//   until 32 KiB more have come, then Playing again.
//   Missing or unplayable file (no audio decodes from it, or the output cannot
//   take its format: a sample rate outside 4 kHz..768 kHz, channels that do not
//   mix down to stereo): NormalError before Playing, mErrorName() = the path.
//   A packet that does not decode mid-song is skipped; its time passes in
//   silence. Whatever a file declares, each step of decoding hands out a
//   bounded piece of audio.
//   Site song that cannot be fetched (HTTP error, connection error, 15 s without
//   data): signal_downloadProblems(), then Stopped. When it fails after playback
//   began, what was fetched plays first.
//   Audio device failing mid-song: Stopped, then signal_paused_replay().
//   FatalError: the core cannot set up its decoding or output at all.
//
// Site songs are cached as "<sha1 of the address without query>.<suffix>" in
// Plumo::cacheDir() ("<name>.part" while incomplete); a complete cached copy
// plays without fetching again. Before each fetch and after it the oldest
// cached songs beyond Plumo::cacheLimit() are removed (never the current one).

#include <QObject>
#include <QString>

#include <memory>

#include "eqsettings.h"
#include "plumo.h"

namespace PlumoCore
{
class Engine;
struct EngineOptions;
class Fetcher;
struct StreamBuffer;
} // namespace PlumoCore

class SoundCore : public QObject
{
    Q_OBJECT
public:
    explicit SoundCore(QObject* parent = nullptr);
    ~SoundCore() override;

    // The one instance (null when none exists).
    static SoundCore* instance();

    // queueAsNext false: starts url now (offset in ms, -1 from the start);
    // answers whether the play was started (errors arrive as states).
    // queueAsNext true: queues url as the gapless next track; taken only for a
    // playable local file while Playing or Paused.
    Q_INVOKABLE bool play(const QString& url, bool queueAsNext = false, qint64 offset = -1);

    // Meta data and file size of the next play(url, ...) (bound to it when it is
    // called; shown once that track starts).
    void setMetaData(QString title, QString playTime, int type, QString extra);
    qint64 fileSize = 0;

    Plumo::State state() const { return m_state; }
    qint64 totalTime() const { return m_totalTime; } // ms, 0 when unknown
    qint64 elapsed() const { return m_elapsed; }     // ms
    QString mplaytime() const { return m_cur.playTime; }
    QString mname() const { return m_cur.title; }
    int mtype() const { return m_cur.type; }
    QString mextra() const { return m_cur.extra; }
    QString mErrorName() const { return m_errorName; }
    QString url() const { return m_cur.url; }
    EqSettings eqSettings() const { return m_eq; }
    int leftVolume() const { return m_left; }
    int rightVolume() const { return m_right; }
    // The cache file of the site song now playing (empty for a local file).
    QString cacheFile() const { return m_cacheFile; }

public slots:
    void pause();
    void stop();
    void seek(qint64 ms);
    void setVolume(int left, int right);
    void setEqSettings(const EqSettings& settings);

signals:
    void finished();
    void stateChanged(Plumo::State state);
    void metaDataChanged();
    void bufferingProgress(int percent);
    void elapsedChanged(qint64 ms);
    void signal_downloadProblems();
    void signal_getFileSize(int bytes);
    void signal_downloadedFileSize(int received, int total);
    void signal_downloadFinished();
    void signal_paused_replay();

private slots:
    void onTrackStarted(quint64 session, int track, qint64 totalMs);
    void onOpenFailed(quint64 session, int track);
    void onElapsed(quint64 session, qint64 ms);
    void onBuffering(quint64 session, int percent);
    void onUnderrun(quint64 session, bool waiting);
    void onEnded(quint64 session, bool sourceFailed);
    void onDeviceFailed(quint64 session);
    void onFatal(quint64 session, const QString& reason);
    void onFetchSize(quint64 session, qint64 total);
    void onFetchProgress(quint64 session, qint64 received, qint64 total);
    void onFetchFinished(quint64 session);
    void onFetchFailed(quint64 session, const QString& reason);

private:
    struct Meta {
        QString url;
        QString title;
        QString playTime;
        int type = 0;
        QString extra;
        qint64 fileSize = 0;
    };

    // The steps of play(url, ...).
    bool queueNext(const QString& url);
    // Ends the running session and starts a new one in Buffering; false when a
    // listener of that state change started another play meanwhile.
    bool beginSession(const QString& url, qint64 offset);
    PlumoCore::EngineOptions engineOptions(qint64 offset) const;
    // Sets up the fetch (or the cached copy) of a site song, or checks the
    // local file; false, with the outcome reported from the event loop, when
    // the song cannot be played.
    bool prepareSiteSong(const QString& url, PlumoCore::EngineOptions* options, bool* cached);
    // Holds the cached site songs to Plumo::cacheLimit(), the current one aside.
    void trimCache();
    bool prepareLocalFile(const QString& url, PlumoCore::EngineOptions* options);
    void startSession(const PlumoCore::EngineOptions& options, bool cached);

    void setState(Plumo::State state, bool force = false);
    void shutdownSession();
    bool isCurrent(quint64 session) const { return session == m_session && m_engine; }

    static SoundCore* s_instance;

    Plumo::State m_state = Plumo::Stopped;
    quint64 m_session = 0;
    PlumoCore::Engine* m_engine = nullptr;
    PlumoCore::Fetcher* m_fetcher = nullptr;
    std::shared_ptr<PlumoCore::StreamBuffer> m_stream;
    Meta m_pending;  // set by setMetaData, bound to the next play()
    Meta m_starting; // the track being opened
    Meta m_cur;      // the track that plays
    Meta m_queued;   // the gapless next track
    bool m_hasQueued = false;
    int m_track = 0; // index of the track that plays in this session
    qint64 m_totalTime = 0;
    qint64 m_elapsed = 0;
    QString m_errorName;
    QString m_cacheFile;
    EqSettings m_eq;
    int m_left = 100;
    int m_right = 100;
    bool m_trackStarted = false;
};
