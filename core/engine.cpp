#include "engine.h"

#include "equalizer.h"
#include "nullsink.h"
#include "qtsinkloader.h"
#include "samplefeed.h"
#include "streambuffer.h"
#include "track.h"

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
    // The visuals see each part as the output takes it: in step with what
    // plays, whatever the size of the piece.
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
        const qint64 taken = m_sink->write(pcm.data() + done * CHANNELS, frames - done);
        if (taken > 0)
            feedVisuals(pcm.data() + done * CHANNELS, taken * CHANNELS * qint64(sizeof(qint16)), CHANNELS);
        done += taken;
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

// The state of the playback loop of one session: the track being decoded, the
// equaliser, and whether everything has been written and only plays out.
struct Engine::Loop {
    explicit Loop(Engine& engine) : e(engine), eq(RATE) { buffer.reserve(16384); }

    // Runs until the session ends: stop, end of the last track, or a failed device.
    void run();
    // Opens the queued next track, if any, behind what is written so far. Only
    // once the previous boundary has been reached, so that no start is lost.
    bool takeNext();
    // Moves to the position asked for by requestSeek().
    void applySeek();
    // Takes equaliser settings changed since the last turn.
    void applyEqualiser();
    // Decodes one piece of the track and writes it out; at the end of the
    // track, takes the queued next one or starts draining.
    void decodeStep();
    // Every sample is written: waits until it has been played (a track queued
    // meanwhile still follows without a gap). False once the session has ended.
    bool drainStep();

    Engine& e;
    Track::Hooks hooks;
    std::unique_ptr<Track> track;
    Equalizer eq;
    std::vector<float> buffer;
    bool sourceFailed = false;
    bool draining = false;
};

void Engine::Loop::run()
{
    while (!e.m_stop) {
        if (e.m_sink->hasFailed()) {
            qCWarning(plumoCore) << "audio device failed";
            emit e.deviceFailed(e.m_opt.session);
            return;
        }
        if (e.m_seekMs.load() >= 0)
            applySeek();
        applyEqualiser();
        if (draining) {
            if (!drainStep())
                return;
            continue;
        }
        decodeStep();
    }
}

bool Engine::Loop::takeNext()
{
    if (e.m_boundaryPending || sourceFailed)
        return false;
    QString next;
    {
        QMutexLocker lock(&e.m_mutex);
        next.swap(e.m_next);
    }
    if (next.isEmpty())
        return false;
    std::unique_ptr<Track> nextTrack(new Track(nullptr, hooks));
    if (!nextTrack->open(next)) {
        qCInfo(plumoCore) << "queued track does not open:" << next;
        return false;
    }
    track = std::move(nextTrack);
    e.m_boundaryPending = true;
    e.m_boundaryFrame = e.m_sink->writtenFrames();
    e.m_boundaryTotalMs = track->totalMs();
    draining = false;
    return true;
}

void Engine::Loop::applySeek()
{
    const qint64 ms = e.m_seekMs.exchange(-1);
    if (ms < 0)
        return;
    if (e.m_boundaryPending) {
        // The next track is already being decoded: it becomes current now.
        e.m_boundaryPending = false;
        ++e.m_trackIndex;
        emit e.trackStarted(e.m_opt.session, e.m_trackIndex, e.m_boundaryTotalMs);
    }
    track->seek(ms);
    e.m_sink->discard();
    eq.reset();
    e.m_trackStartFrame = e.m_sink->writtenFrames();
    e.m_trackBaseMs = ms;
    e.m_lastTick = ms / 100;
    draining = false;
    clearVisuals();
}

void Engine::Loop::applyEqualiser()
{
    QMutexLocker lock(&e.m_mutex);
    if (e.m_eqDirty) {
        eq.setSettings(e.m_eq);
        e.m_eqDirty = false;
    }
}

void Engine::Loop::decodeStep()
{
    buffer.clear();
    if (!track->decode(buffer)) {
        if (e.m_stop || e.m_seekMs.load() >= 0)
            return;
        sourceFailed = track->sourceFailed();
        if (!takeNext())
            draining = true;
        return;
    }
    const int frames = static_cast<int>(buffer.size() / CHANNELS);
    eq.process(buffer.data(), frames);
    e.writeOut(buffer.data(), frames);
}

bool Engine::Loop::drainStep()
{
    if (e.m_paused) {
        e.holdWhilePaused();
        return true;
    }
    e.reportPosition();
    if (takeNext())
        return true;
    if (e.m_sink->playedFrames() >= e.m_sink->writtenFrames()) {
        {
            QMutexLocker lock(&e.m_mutex);
            if (!e.m_next.isEmpty() && !sourceFailed)
                return true; // queued just now: taken on the next turn
            e.m_acceptsNext = false;
        }
        e.reportPosition(true);
        emit e.ended(e.m_opt.session, sourceFailed);
        return false;
    }
    e.m_sink->poll();
    QThread::msleep(5);
    return true;
}

void Engine::openSink()
{
    if (m_opt.useDevice && qtAudioDeviceAvailable()) {
        AudioSink* qt = newQtSink();
        if (qt && qt->open(RATE, CHANNELS)) {
            m_sink = qt;
        } else {
            delete qt;
            forgetAudioDevice(); // asked again at the next play
        }
    }
    if (!m_sink) {
        m_sink = new NullSink(m_opt.speed, m_opt.nullFailAfterMs, m_opt.nullTestClock);
        m_sink->open(RATE, CHANNELS);
    }
}

Track::Hooks Engine::trackHooks()
{
    const quint64 session = m_opt.session;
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
    return hooks;
}

bool Engine::openFirstTrack(Loop& loop)
{
    QString path = m_opt.path;
    if (m_opt.stream) {
        if (!waitForPrebuffer())
            return false; // stopped, or the fetch failed: the fetcher reports that itself
        std::lock_guard<std::mutex> lock(m_opt.stream->mutex);
        path = m_opt.stream->path;
    }
    loop.track.reset(new Track(m_opt.stream, loop.hooks));
    if (!loop.track->open(path)) {
        bool fetchFailed = false;
        if (m_opt.stream) {
            std::lock_guard<std::mutex> lock(m_opt.stream->mutex);
            fetchFailed = m_opt.stream->failed || m_opt.stream->aborted;
        }
        if (!m_stop && !fetchFailed)
            emit openFailed(m_opt.session, 0);
        return false;
    }
    if (m_opt.offsetMs > 0) {
        loop.track->seek(m_opt.offsetMs);
        m_trackBaseMs = m_opt.offsetMs;
    }
    return true;
}

void Engine::run()
{
    openSink();
    {
        Loop loop(*this);
        loop.hooks = trackHooks();
        if (openFirstTrack(loop)) {
            m_started = true;
            emit trackStarted(m_opt.session, 0, loop.track->totalMs());
            loop.run();
        }
    }
    clearVisuals();
    delete m_sink;
    m_sink = nullptr;
}

} // namespace PlumoCore
