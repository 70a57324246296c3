#include "qtsink.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

#include "corelog.h"

namespace PlumoCore
{

QtSink::QtSink() = default;

QtSink::~QtSink()
{
    if (m_output) {
        m_output->stop();
        delete m_output;
    }
}

bool QtSink::deviceAvailable()
{
    return !QAudioDeviceInfo::defaultOutputDevice().isNull();
}

bool QtSink::open(int rate, int channels)
{
    m_rate = rate;
    m_format.setSampleRate(rate);
    m_format.setChannelCount(channels);
    m_format.setSampleSize(16);
    m_format.setCodec(QStringLiteral("audio/pcm"));
    m_format.setByteOrder(QAudioFormat::LittleEndian);
    m_format.setSampleType(QAudioFormat::SignedInt);
    m_frameBytes = 2 * channels;
    const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
    if (info.isNull() || !info.isFormatSupported(m_format))
        return false;
    m_output = new QAudioOutput(info, m_format);
    m_output->setBufferSize(rate * m_frameBytes / 4); // 250 ms
    m_device = m_output->start();
    if (!m_device || m_output->error() != QAudio::NoError) {
        qCWarning(plumoCore) << "audio device does not open:" << m_output->error();
        return false;
    }
    m_written = 0;
    m_clock.start();
    return true;
}

qint64 QtSink::freeFrames()
{
    if (!m_output || m_failed)
        return 0;
    return m_output->bytesFree() / m_frameBytes;
}

qint64 QtSink::write(const qint16* data, qint64 frames)
{
    if (!m_device || m_failed)
        return 0;
    const qint64 n = std::min(frames, freeFrames());
    if (n <= 0)
        return 0;
    const qint64 bytes = m_device->write(reinterpret_cast<const char*>(data), n * m_frameBytes);
    if (bytes < 0) {
        m_failed = true;
        return 0;
    }
    const qint64 taken = bytes / m_frameBytes;
    m_written += taken;
    return taken;
}

qint64 QtSink::playedFrames()
{
    if (!m_output)
        return m_written;
    // The device takes our samples a period at a time; between two periods it
    // plays on at the sample rate, which the clock fills in.
    const qint64 queued =
        std::max<qint64>(0, (m_output->bufferSize() - m_output->bytesFree()) / m_frameBytes);
    const qint64 handedOver = std::max<qint64>(0, m_written - queued);
    const qint64 now = m_clock.nsecsElapsed();
    if (handedOver != m_lastHandedOver) {
        m_lastHandedOver = handedOver;
        m_lastChangeNs = now;
    }
    qint64 played = handedOver;
    if (!m_paused)
        played += (now - m_lastChangeNs) * m_rate / 1000000000LL;
    played = std::min(played, m_written);
    m_lastPlayed = std::max(m_lastPlayed, played);
    return m_lastPlayed;
}

void QtSink::setPaused(bool paused)
{
    if (!m_output || paused == m_paused)
        return;
    playedFrames();
    m_paused = paused;
    if (paused) {
        m_output->suspend();
    } else {
        m_output->resume();
        m_lastChangeNs = m_clock.nsecsElapsed();
    }
}

void QtSink::discard()
{
    // What the device already holds (a quarter of a second at most) plays out:
    // restarting the stream costs more than that on some back ends.
}

int QtSink::waitHintMs(qint64 framesWanted)
{
    const qint64 missing = framesWanted - freeFrames();
    if (missing <= 0)
        return 0;
    return std::clamp(static_cast<int>(missing * 1000 / m_rate), 2, 20);
}

bool QtSink::hasFailed()
{
    if (!m_output)
        return true;
    if (m_failed)
        return true;
    const QAudio::Error e = m_output->error();
    if (e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError) {
        m_failed = true;
        return true;
    }
    // Some back ends report a lost device only as room that makes no sense
    // (PulseAudio: a stream whose sink went away answers -1), or not at all:
    // a device that takes nothing for STALL_MS while it has our samples and is
    // not paused is gone too.
    const int free = m_output->bytesFree();
    if (free < 0 || free > m_output->bufferSize()) {
        qCWarning(plumoCore) << "audio device lost: it reports" << free << "bytes free";
        m_failed = true;
        return true;
    }
    const qint64 queued = (m_output->bufferSize() - free) / m_frameBytes;
    const qint64 now = m_clock.nsecsElapsed();
    if (m_paused || queued <= 0 || queued != m_lastQueued) {
        m_lastQueued = queued;
        m_queuedSinceNs = now;
    } else if (now - m_queuedSinceNs > STALL_MS * 1000000LL) {
        qCWarning(plumoCore) << "audio device lost: it took nothing for" << STALL_MS << "ms";
        m_failed = true;
    }
    return m_failed;
}

void QtSink::poll()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace PlumoCore
