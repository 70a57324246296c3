#pragma once

// Output through Qt Multimedia's default audio device, in push mode.

#include "audiosink.h"

#include <QAudioFormat>

class QAudioOutput;
class QIODevice;

namespace PlumoCore {

class QtSink : public AudioSink
{
public:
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
    qint64 m_discarded = 0; // frames dropped by discard(), counted as played
    bool m_failed = false;
};

} // namespace PlumoCore
