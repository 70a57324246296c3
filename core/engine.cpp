#include "engine.h"

#include "equalizer.h"
#include "nullsink.h"
#include "qtsinkloader.h"
#include "streambuffer.h"
#include "track.h"
#include "visual.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <cmath>
#include <vector>

#include "corelog.h"

namespace PlumoCore
{

Engine::Engine(const Options& options, QObject* parent)
    : QThread(parent), m_opt(options), m_left(options.left), m_right(options.right), m_eq(options.eq)
{
}

Engine::~Engine()
{
    requestStop();
    wait();
}

void Engine::requestStop()
{
    m_stop = true;
    if (m_opt.stream) {
        std::lock_guard<std::mutex> lock(m_opt.stream->mutex);
        m_opt.stream->changed.notify_all();
    }
}

void Engine::setPaused(bool paused)
{
    m_paused = paused;
}

void Engine::requestSeek(qint64 ms)
{
    m_seekMs = std::max<qint64>(0, ms);
}

void Engine::setVolume(int left, int right)
{
    m_left = left;
    m_right = right;
}

void Engine::setEqSettings(const EqSettings& eq)
{
    QMutexLocker lock(&m_mutex);
    m_eq = eq;
    m_eqDirty = true;
}

bool Engine::setNext(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    if (!m_acceptsNext && !path.isEmpty())
        return false;
    m_next = path;
    return true;
}

bool Engine::waitForPrebuffer()
{
    StreamBuffer& s = *m_opt.stream;
    int lastPercent = -1;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (m_stop || s.aborted || s.failed)
            return false;
        const qint64 target = s.total > 0 ? std::min(s.total, PREBUFFER_BYTES) : PREBUFFER_BYTES;
        if (s.done || s.received >= target)
            return true;
        const int percent = static_cast<int>(s.received * 100 / std::max<qint64>(1, target));
        if (percent != lastPercent) {
            lastPercent = percent;
            lock.unlock();
            emit buffering(m_opt.session, percent);
            lock.lock();
            continue;
        }
        s.changed.wait_for(lock, std::chrono::milliseconds(50));
    }
}

void Engine::reportPosition(bool force)
{
    const qint64 played = m_sink->playedFrames();
    if (m_boundaryPending && played >= m_boundaryFrame) {
        m_boundaryPending = false;
        ++m_trackIndex;
        m_trackStartFrame = m_boundaryFrame;
        m_trackBaseMs = 0;
        m_lastTick = -1;
        emit trackStarted(m_opt.session, m_trackIndex, m_boundaryTotalMs);
    }
    const qint64 frames = std::max<qint64>(
        0, (m_boundaryPending ? std::min(played, m_boundaryFrame) : played) - m_trackStartFrame);
    const qint64 ms = m_trackBaseMs + frames * 1000 / RATE;
    const qint64 tick = ms / 100;
    if (force || tick != m_lastTick) {
        m_lastTick = tick;
        emit elapsed(m_opt.session, ms);
    }
}

void Engine::holdWhilePaused()
{
    m_sink->setPaused(true);
    while (m_paused && !m_stop && m_seekMs.load() < 0) {
        m_sink->poll();
        QThread::msleep(10);
    }
    m_sink->setPaused(false);
}

bool Engine::writeOut(const float* samples, int frames)
{
    // Volume and conversion to 16 bits.
    std::vector<qint16>& pcm = m_pcm;
    pcm.resize(static_cast<size_t>(frames) * CHANNELS);
    const float gl = m_left.load() / 100.0f;
    const float gr = m_right.load() / 100.0f;
    for (int i = 0; i < frames; ++i) {
        const float l = std::max(-1.0f, std::min(1.0f, samples[2 * i] * gl));
        const float r = std::max(-1.0f, std::min(1.0f, samples[2 * i + 1] * gr));
        pcm[2 * i] = static_cast<qint16>(std::lrint(l * 32767.0f));
        pcm[2 * i + 1] = static_cast<qint16>(std::lrint(r * 32767.0f));
    }
    Visual::feedAll(pcm.data(), static_cast<qint64>(pcm.size() * sizeof(qint16)), CHANNELS);

    qint64 done = 0;
    while (done < frames) {
        if (m_stop || m_seekMs.load() >= 0)
            return false;
        if (m_paused) {
            holdWhilePaused();
            continue;
        }
        if (m_sink->hasFailed())
            return false;
        done += m_sink->write(pcm.data() + done * CHANNELS, frames - done);
        reportPosition();
        if (done < frames) {
            m_sink->poll();
            const int ms = m_sink->waitHintMs(std::min<qint64>(frames - done, 1024));
            if (ms > 0)
                QThread::msleep(static_cast<unsigned long>(ms));
        }
    }
    return true;
}

void Engine::run()
{
    const quint64 session = m_opt.session;
    if (m_opt.useDevice) {
        AudioSink* qt = newQtSink();
        if (qt && qt->open(RATE, CHANNELS))
            m_sink = qt;
        else
            delete qt;
    }
    if (!m_sink) {
        m_sink = new NullSink(m_opt.speed, m_opt.nullFailAfterMs);
        m_sink->open(RATE, CHANNELS);
    }

    Track::Hooks hooks;
    hooks.stopping = [this]() { return m_stop.load(); };
    hooks.starving = [this]() { return m_started && m_sink->playedFrames() >= m_sink->writtenFrames(); };
    hooks.progress = [this, session](int percent) { emit buffering(session, percent); };
    hooks.waiting = [this, session](bool waiting) {
        if (!m_started || waiting == m_waitingData)
            return;
        m_waitingData = waiting;
        emit underrun(session, waiting);
    };

    std::unique_ptr<Track> track;
    auto cleanup = [&]() {
        track.reset();
        Visual::clearAll();
        delete m_sink;
        m_sink = nullptr;
    };

    QString path = m_opt.path;
    if (m_opt.stream) {
        if (!waitForPrebuffer()) {
            // Stopped, or the fetch failed: the fetcher reports that itself.
            cleanup();
            return;
        }
        std::lock_guard<std::mutex> lock(m_opt.stream->mutex);
        path = m_opt.stream->path;
    }

    track.reset(new Track(m_opt.stream, hooks));
    if (!track->open(path)) {
        bool fetchFailed = false;
        if (m_opt.stream) {
            std::lock_guard<std::mutex> lock(m_opt.stream->mutex);
            fetchFailed = m_opt.stream->failed || m_opt.stream->aborted;
        }
        if (!m_stop && !fetchFailed)
            emit openFailed(session, 0);
        cleanup();
        return;
    }
    if (m_opt.offsetMs > 0) {
        track->seek(m_opt.offsetMs);
        m_trackBaseMs = m_opt.offsetMs;
    }

    Equalizer eq(RATE);
    m_started = true;
    emit trackStarted(session, 0, track->totalMs());

    std::vector<float> buffer;
    buffer.reserve(16384);
    bool sourceFailed = false;
    bool draining = false;

    // Opens the queued next track, if any, behind what is written so far. Only
    // once the previous boundary has been reached, so that no start is lost.
    auto takeNext = [&]() {
        if (m_boundaryPending || sourceFailed)
            return false;
        QString next;
        {
            QMutexLocker lock(&m_mutex);
            next.swap(m_next);
        }
        if (next.isEmpty())
            return false;
        std::unique_ptr<Track> nextTrack(new Track(nullptr, hooks));
        if (!nextTrack->open(next)) {
            qCInfo(plumoCore) << "queued track does not open:" << next;
            return false;
        }
        track = std::move(nextTrack);
        m_boundaryPending = true;
        m_boundaryFrame = m_sink->writtenFrames();
        m_boundaryTotalMs = track->totalMs();
        draining = false;
        return true;
    };

    auto seekTrack = [&]() {
        const qint64 ms = m_seekMs.exchange(-1);
        if (ms < 0)
            return;
        if (m_boundaryPending) {
            // The next track is already being decoded: it becomes current now.
            m_boundaryPending = false;
            ++m_trackIndex;
            emit trackStarted(session, m_trackIndex, m_boundaryTotalMs);
        }
        track->seek(ms);
        m_sink->discard();
        eq.reset();
        m_trackStartFrame = m_sink->writtenFrames();
        m_trackBaseMs = ms;
        m_lastTick = ms / 100;
        draining = false;
        Visual::clearAll();
    };

    while (!m_stop) {
        if (m_sink->hasFailed()) {
            qCWarning(plumoCore) << "audio device failed";
            emit deviceFailed(session);
            break;
        }
        if (m_seekMs.load() >= 0)
            seekTrack();
        {
            QMutexLocker lock(&m_mutex);
            if (m_eqDirty) {
                eq.setSettings(m_eq);
                m_eqDirty = false;
            }
        }
        if (draining) {
            // Every sample is written: wait until it has been played.
            if (m_paused) {
                holdWhilePaused();
                continue;
            }
            reportPosition();
            // A track queued while the last samples play still follows without a gap.
            if (takeNext())
                continue;
            if (m_sink->playedFrames() >= m_sink->writtenFrames()) {
                {
                    QMutexLocker lock(&m_mutex);
                    if (!m_next.isEmpty() && !sourceFailed)
                        continue; // queued just now: taken on the next turn
                    m_acceptsNext = false;
                }
                reportPosition(true);
                emit ended(session, sourceFailed);
                break;
            }
            m_sink->poll();
            QThread::msleep(5);
            continue;
        }

        buffer.clear();
        if (!track->decode(buffer)) {
            if (m_stop)
                break;
            if (m_seekMs.load() >= 0)
                continue;
            sourceFailed = track->sourceFailed();
            if (takeNext())
                continue;
            draining = true;
            continue;
        }
        const int frames = static_cast<int>(buffer.size() / CHANNELS);
        eq.process(buffer.data(), frames);
        writeOut(buffer.data(), frames);
    }
    cleanup();
}

} // namespace PlumoCore
