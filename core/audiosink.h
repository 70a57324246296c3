#pragma once

// Where the output thread writes its samples: 16-bit interleaved stereo at a
// fixed rate. Every call comes from the output thread.

#include <QtGlobal>

namespace PlumoCore
{

class AudioSink
{
public:
    virtual ~AudioSink() = default;
    virtual bool open(int rate, int channels) = 0;
    // Frames that can be written now without waiting.
    virtual qint64 freeFrames() = 0;
    // Writes up to `frames` frames; answers how many were taken.
    virtual qint64 write(const qint16* data, qint64 frames) = 0;
    // Frames written so far that have been played.
    virtual qint64 playedFrames() = 0;
    qint64 writtenFrames() const { return m_written; }
    virtual void setPaused(bool paused) = 0;
    // Drops what was written but not yet played, where the sink can (after a seek).
    virtual void discard() = 0;
    // Suggested sleep (ms) while waiting for room.
    virtual int waitHintMs(qint64 framesWanted) = 0;
    // True once the device has failed and cannot go on.
    virtual bool hasFailed() { return false; }
    // Lets the sink serve its own events (Qt Multimedia).
    virtual void poll() {}

protected:
    qint64 m_written = 0;
};

} // namespace PlumoCore
