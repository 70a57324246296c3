#pragma once

// An output without a device: samples are dropped at the pace of a clock,
// `speed` times faster than real time (0: as fast as they come).
//
// With the test clock the time played is the audio taken: each sample counts
// as played once the sink has taken it, so a busy machine changes how long
// playing takes, never what was played when. The wall clock then only limits
// how fast samples are taken.

#include "audiosink.h"

#include <QElapsedTimer>

namespace PlumoCore
{

class NullSink : public AudioSink
{
public:
    // failAfterMs > 0: reports a device failure once that much audio has played
    // (lets tests exercise the failure path).
    explicit NullSink(double speed, qint64 failAfterMs = 0, bool testClock = false);
    bool open(int rate, int channels) override;
    qint64 freeFrames() override;
    qint64 write(const qint16* data, qint64 frames) override;
    qint64 playedFrames() override;
    void setPaused(bool paused) override;
    void discard() override;
    int waitHintMs(qint64 framesWanted) override;
    bool hasFailed() override;

    // The most frames one write takes with the test clock (about 23 ms).
    static constexpr qint64 TEST_CLOCK_STEP_FRAMES = 1024;

private:
    qint64 clockFrames() const;
    // Frames the wall clock has let through: written and due by the pace.
    qint64 pacedFrames() const;

    double m_speed;
    qint64 m_failAfterMs;
    bool m_testClock;
    int m_rate = 44100;
    qint64 m_window = 0; // frames that may be written ahead of the clock
    QElapsedTimer m_clock;
    qint64 m_base = 0; // frames played when the clock was (re)started
    bool m_paused = false;
};

} // namespace PlumoCore
