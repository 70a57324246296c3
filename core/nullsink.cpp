#include "nullsink.h"

#include <algorithm>

namespace PlumoCore
{

NullSink::NullSink(double speed, qint64 failAfterMs, bool testClock)
    : m_speed(speed), m_failAfterMs(failAfterMs), m_testClock(testClock)
{
}

bool NullSink::hasFailed()
{
    return m_failAfterMs > 0 && playedFrames() * 1000 / m_rate >= m_failAfterMs;
}

bool NullSink::open(int rate, int channels)
{
    Q_UNUSED(channels)
    m_rate = rate;
    // 200 ms of audio ahead of the clock, like a device buffer.
    m_window = rate / 5;
    m_base = 0;
    m_written = 0;
    m_clock.start();
    return true;
}

qint64 NullSink::clockFrames() const
{
    if (m_paused || m_speed <= 0)
        return m_base;
    const double seconds = m_clock.nsecsElapsed() / 1e9;
    return m_base + static_cast<qint64>(seconds * m_rate * m_speed);
}

qint64 NullSink::pacedFrames() const
{
    if (m_speed <= 0)
        return m_written;
    return std::min(clockFrames(), m_written);
}

qint64 NullSink::playedFrames()
{
    return m_testClock ? m_written : pacedFrames();
}

qint64 NullSink::freeFrames()
{
    if (m_speed <= 0)
        return 1 << 20;
    return std::max<qint64>(0, pacedFrames() + m_window - m_written);
}

qint64 NullSink::write(const qint16* data, qint64 frames)
{
    Q_UNUSED(data)
    if (m_speed > 0 && !m_paused && clockFrames() > m_written) {
        // The sink ran dry: time passed without playing, so the clock restarts here.
        m_base = m_written;
        m_clock.restart();
    }
    qint64 n = m_speed <= 0 ? frames : std::min(frames, freeFrames());
    // The test clock takes a piece in small steps, so that the time played
    // passes every 100 ms mark on a step of its own.
    if (m_testClock)
        n = std::min<qint64>(n, TEST_CLOCK_STEP_FRAMES);
    m_written += n;
    return n;
}

void NullSink::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    if (paused) {
        m_base = pacedFrames();
        m_paused = true;
    } else {
        m_paused = false;
        m_clock.restart();
    }
}

void NullSink::discard()
{
    // With the test clock everything taken has played: nothing is dropped.
    const qint64 played = playedFrames();
    m_written = played;
    m_base = played;
    m_clock.restart();
}

int NullSink::waitHintMs(qint64 framesWanted)
{
    if (m_speed <= 0)
        return 0;
    const qint64 missing = framesWanted - freeFrames();
    if (missing <= 0)
        return 0;
    const double ms = missing * 1000.0 / (m_rate * m_speed);
    return std::clamp(static_cast<int>(ms), 1, 10);
}

} // namespace PlumoCore
