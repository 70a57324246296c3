#pragma once

// The output thread of one play session: decodes the track (and the queued
// next track, without a gap), applies the equaliser and volume, feeds the
// visuals and writes to the sink. Reports to SoundCore through queued signals
// that carry the session number. Controlled from the GUI thread through the
// thread-safe setters below.

#include "eqsettings.h"
#include "track.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace PlumoCore
{

struct StreamBuffer;

// What one play session plays and how.
struct EngineOptions {
    quint64 session = 0;
    QString path;                         // local file (when no stream)
    std::shared_ptr<StreamBuffer> stream; // site song being fetched
    qint64 offsetMs = -1;
    int left = 100;
    int right = 100;
    EqSettings eq;
    bool useDevice = false;     // Qt Multimedia when a device exists (else the null sink)
    double speed = 1.0;         // null sink pace (0: unpaced)
    qint64 nullFailAfterMs = 0; // null sink fails after this much audio (tests)
    bool nullTestClock = false; // null sink: played time follows the samples taken (tests)
};

class Engine : public QThread
{
    Q_OBJECT
public:
    using Options = EngineOptions;

    static constexpr int RATE = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr qint64 PREBUFFER_BYTES = 48 * 1024;

    explicit Engine(const Options& options, QObject* parent = nullptr);
    ~Engine() override; // asks to stop and joins

    void requestStop();
    void setPaused(bool paused);
    void requestSeek(qint64 ms);
    void setVolume(int left, int right);
    void setEqSettings(const EqSettings& eq);
    // Queues (or with an empty path clears) the gapless next track. False when
    // the session has already decided to end: the track would never play.
    bool setNext(const QString& path);

signals:
    void trackStarted(quint64 session, int track, qint64 totalMs);
    void openFailed(quint64 session, int track);
    void elapsed(quint64 session, qint64 ms);
    void buffering(quint64 session, int percent);
    void underrun(quint64 session, bool waiting);
    void ended(quint64 session, bool sourceFailed);
    void deviceFailed(quint64 session);
    void fatal(quint64 session, const QString& reason);

protected:
    void run() override;

private:
    struct Loop;

    // The output: Qt Multimedia when asked for and available, else the null sink.
    void openSink();
    // The hooks through which a track waits for the fetch of a site song.
    Track::Hooks trackHooks();
    // Waits for the site song's first bytes and opens the first track. False
    // when the session ends here (openFailed() is emitted when it should be).
    bool openFirstTrack(Loop& loop);
    bool waitForPrebuffer();
    bool writeOut(const float* samples, int frames);
    // Pauses the sink until playback resumes, a seek comes or the session stops.
    void holdWhilePaused();
    void reportPosition(bool force = false);
    bool stopping() const { return m_stop.load(); }

    Options m_opt;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
    std::atomic<qint64> m_seekMs{-1};
    std::atomic<int> m_left;
    std::atomic<int> m_right;
    QMutex m_mutex; // guards m_eq, m_eqDirty, m_next, m_acceptsNext
    EqSettings m_eq;
    bool m_eqDirty = true;
    QString m_next;
    bool m_acceptsNext = true;

    // Output thread only.
    class AudioSink* m_sink = nullptr;
    qint64 m_trackStartFrame = 0; // sink frame where the current track's audio began
    qint64 m_trackBaseMs = 0;     // track position at m_trackStartFrame
    qint64 m_lastTick = -1;       // last reported 100 ms step
    int m_trackIndex = 0;
    // A track decoded ahead whose audio has not been reached yet.
    bool m_boundaryPending = false;
    qint64 m_boundaryFrame = 0;
    qint64 m_boundaryTotalMs = 0;
    bool m_waitingData = false;
    bool m_started = false;
    std::vector<qint16> m_pcm;
};

} // namespace PlumoCore
