#pragma once

// Output through Qt Multimedia's default audio device, in push mode.

#include "audiosink.h"

#include <QAudioFormat>
#include <QElapsedTimer>

class QAudioOutput;
class QIODevice;

namespace PlumoCore
{

class QtSink : public AudioSink
{
public:
    // A device that takes none of our queued samples for this long is lost.
    static constexpr qint64 STALL_MS = 3000;

    QtSink();
    ~QtSink() override;
    // True when a default output device exists.
    static bool deviceAvailable();

    bool open(int rate, int channels) override;
    qint64 freeFrames() override;
    qint64 write(const qint16* data, qint64 frames) override;
    qint64 playedFrames() override;
    void setPaused(bool paused) override;
    void discard() override;
    int waitHintMs(qint64 framesWanted) override;
    bool hasFailed() override;
    void poll() override;

private:
    QAudioFormat m_format;
    QAudioOutput* m_output = nullptr;
    QIODevice* m_device = nullptr;
    int m_frameBytes = 4;
    int m_rate = 44100;
    bool m_failed = false;
    bool m_paused = false;
    QElapsedTimer m_clock;
    qint64 m_lastHandedOver = 0; // frames taken by the device at the last change
    qint64 m_lastChangeNs = 0;   // clock time of that change
    qint64 m_lastPlayed = 0;     // what playedFrames() answered last (never goes back)
    qint64 m_lastQueued = 0;     // frames the device held at the last look
    qint64 m_queuedSinceNs = 0;  // clock time since it holds that many
};

} // namespace PlumoCore
