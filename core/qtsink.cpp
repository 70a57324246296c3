#include "qtsink.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

#include "corelog.h"

namespace PlumoCore {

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
    const qint64 queued = (m_output->bufferSize() - m_output->bytesFree()) / m_frameBytes;
    return std::max<qint64>(0, m_written - std::max<qint64>(0, queued));
}

void QtSink::setPaused(bool paused)
{
    if (!m_output)
        return;
    if (paused)
        m_output->suspend();
    else
        m_output->resume();
}

void QtSink::discard()
{
    if (!m_output)
        return;
    const bool suspended = m_output->state() == QAudio::SuspendedState;
    m_output->reset();
    m_written = 0;
    m_device = m_output->start();
    if (suspended)
        m_output->suspend();
    if (!m_device)
        m_failed = true;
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
    const QAudio::Error e = m_output->error();
    if (e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError)
        m_failed = true;
    return m_failed;
}

void QtSink::poll()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace PlumoCore
