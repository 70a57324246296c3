/*
 * Runs one play at a time on the GUI thread and turns the reports of two worker threads into
 * states and signals. A play ends the old session, takes a new session number, prepares a local
 * path or a stream buffer, and then starts the fetcher (if there is one) and the engine. Their
 * queued reports come back to the on... slots, which drop those that fail isCurrent(), meaning an
 * older number or no engine. Signals reach direct listeners synchronously, and a listener may call
 * play() or stop(), so members must be checked again after an emit.
 */
#include "soundcore.h"

#include "engine.h"
#include "fetcher.h"
#include "metadatamanager.h"
#include "qtsinkloader.h"
#include "streambuffer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include "corelog.h"

using PlumoCore::Engine;
using PlumoCore::Fetcher;
using PlumoCore::StreamBuffer;

SoundCore* SoundCore::s_instance = nullptr;

namespace
{

bool isRemote(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Decodes a file URL into a path, so "%20" becomes a space. Anything else comes back unchanged,
// including addresses of other schemes, which the callers have to turn down themselves.
QString localPath(const QString& url)
{
    if (url.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(url).toLocalFile();
    return url;
}

// The cache file of a site song: a name of our own, made from the address
// without its query, so nothing the server or the address says can move it
// out of the cache folder.
QString cacheFileFor(const QUrl& url)
{
    // Addresses that differ only in query, fragment or user info give the same key and so share
    // one cache file.
    const QString key = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                            .toString(QUrl::FullyEncoded);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    // The suffix is kept only as one to five lower-case letters or digits: a path ending in
    // "Song.MP3" gives "mp3", while a missing or longer suffix becomes "audio".
    QString suffix = QFileInfo(url.path()).suffix().toLower();
    static const QRegularExpression safe(QStringLiteral("^[a-z0-9]{1,5}$"));
    if (!safe.match(suffix).hasMatch())
        suffix = QStringLiteral("audio");
    return QDir(Plumo::cacheDir()).filePath(QString::fromLatin1(hash) + QLatin1Char('.') + suffix);
}

// An address as it may be logged: no user, password or query (which may hold a key).
QString forLog(const QString& url)
{
    if (!isRemote(url))
        return url;
    return QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// Unset, unparsable or negative values give 1.0. Zero is a valid setting and passes through, which
// is why `ok` is tested and not the number alone.
double nullSpeed()
{
    bool ok = false;
    const double speed = qEnvironmentVariable("PLUMO_NULL_AUDIO_SPEED").toDouble(&ok);
    return ok && speed >= 0 ? speed : 1.0;
}

} // namespace

SoundCore::SoundCore(QObject* parent) : QObject(parent)
{
    PlumoCore::installFfmpegLog();
    // Queued connections can carry these types as arguments only once they are registered.
    qRegisterMetaType<Plumo::State>("Plumo::State");
    qRegisterMetaType<EqSettings>("EqSettings");
    if (s_instance)
        qCWarning(plumoCore) << "SoundCore: a second instance replaces the first";
    s_instance = this;
}

SoundCore::~SoundCore()
{
    shutdownSession();
    // A later instance may have taken the pointer over, and it must survive the end of this one.
    if (s_instance == this)
        s_instance = nullptr;
}

SoundCore* SoundCore::instance()
{
    return s_instance;
}

// Only stores the data: beginSession() or queueNext() copies it. It is not cleared by that, so a
// play without a new call here gets the same data again.
void SoundCore::setMetaData(QString title, QString playTime, int type, QString extra)
{
    m_pending.title = title;
    m_pending.playTime = playTime;
    m_pending.type = type;
    m_pending.extra = extra;
}

// `force` announces a state even when it does not change, as when a queued track begins while
// Playing. The member is set before the emit, so listeners that ask state() see the new value.
void SoundCore::setState(Plumo::State state, bool force)
{
    if (state == m_state && !force)
        return;
    m_state = state;
    emit stateChanged(state);
}

bool SoundCore::play(const QString& url, bool queueAsNext, qint64 offset)
{
    if (queueAsNext)
        return queueNext(url);
    if (!beginSession(url, offset))
        return true; // a listener started another play meanwhile
    Engine::Options options = engineOptions(offset);
    bool cached = false;
    const bool ready =
        isRemote(url) ? prepareSiteSong(url, &options, &cached) : prepareLocalFile(url, &options);
    if (!ready)
        return false;
    startSession(options, cached);
    return true;
}

bool SoundCore::queueNext(const QString& url)
{
    // A remote next track is refused, since a session has one stream buffer and one fetcher, both
    // set up for its first track.
    if (!m_engine || (m_state != Plumo::Playing && m_state != Plumo::Paused) || isRemote(url))
        return false;
    const QString path = localPath(url);
    if (path.contains(QLatin1String("://")) || !MetaDataManager::instance()->isPlayable(path))
        return false;
    // Refused when the session is already ending: the track would never start.
    if (!m_engine->setNext(path))
        return false;
    // Reached only after the engine took the path, so a refusal leaves the data of a track queued
    // earlier as it was.
    m_queued = m_pending;
    m_queued.url = url;
    m_queued.fileSize = fileSize;
    m_hasQueued = true;
    return true;
}

bool SoundCore::beginSession(const QString& url, qint64 offset)
{
    shutdownSession();
    ++m_session;
    m_starting = m_pending;
    m_starting.url = url;
    m_starting.fileSize = fileSize;
    m_hasQueued = false;
    m_trackStarted = false;
    m_errorName.clear();
    m_cacheFile.clear();
    // The default offset of -1 shows as 0 here, while engineOptions() hands the engine the
    // unchanged value.
    m_elapsed = qMax<qint64>(0, offset);
    m_totalTime = 0;
    // The number is copied because setState() runs listeners before it returns. If one of them
    // calls play(), session 5 becomes 6, the comparison below fails, and the outer play() leaves
    // the newer session alone.
    const quint64 session = m_session;
    setState(Plumo::Buffering, true);
    return session == m_session;
}

Engine::Options SoundCore::engineOptions(qint64 offset) const
{
    Engine::Options options;
    options.session = m_session;
    options.offsetMs = offset;
    options.left = m_left;
    options.right = m_right;
    options.eq = m_eq;
    // The engine's thread takes the answer of the device question, which is
    // asked once on a thread of its own and kept: a play start never waits
    // for the audio back end here.
    options.useDevice = qEnvironmentVariable("PLUMO_NULL_AUDIO") != QLatin1String("1");
    // Asked before the engine exists, so the answer can already be on its way when the output
    // thread wants it. A kept "no" is asked again here, which lets a device plugged in later be
    // found.
    if (options.useDevice)
        PlumoCore::refreshAudioDeviceAnswer();
    options.speed = nullSpeed();
    options.nullFailAfterMs = qEnvironmentVariableIntValue("PLUMO_NULL_AUDIO_FAIL_MS");
    options.nullTestClock = qEnvironmentVariable("PLUMO_NULL_AUDIO_CLOCK") == QLatin1String("samples");
    return options;
}

bool SoundCore::prepareSiteSong(const QString& url, Engine::Options* options, bool* cached)
{
    const quint64 session = m_session;
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty()) {
        // Posted, so play() has returned false before listeners hear of the problem. The captured
        // number drops the report if another play began in between.
        QMetaObject::invokeMethod(
            this,
            [this, session]() {
                if (session != m_session || m_engine)
                    return;
                emit signal_downloadProblems();
                setState(Plumo::Stopped);
            },
            Qt::QueuedConnection);
        return false;
    }
    QDir().mkpath(Plumo::cacheDir());
    // Must be set before trimCache(), which takes both the folder and the files to keep from it.
    m_cacheFile = cacheFileFor(address);
    trimCache();
    m_stream = std::make_shared<StreamBuffer>();
    const QFileInfo existing(m_cacheFile);
    // An empty file does not count as a cached copy and is fetched anew.
    if (existing.isFile() && existing.size() > 0) {
        // Fetched completely before: play it from the cache.
        *cached = true;
        m_stream->path = m_cacheFile;
        // Equal counts together with `done` describe a finished download, so the engine gets a
        // cached song through the same buffer as one still being fetched.
        m_stream->received = existing.size();
        m_stream->total = existing.size();
        m_stream->done = true;
    } else {
        m_stream->path = m_cacheFile + QStringLiteral(".part");
        m_fetcher = new Fetcher(m_session, address, m_cacheFile, m_stream, this);
        connect(m_fetcher, &Fetcher::fileSize, this, &SoundCore::onFetchSize, Qt::QueuedConnection);
        connect(m_fetcher, &Fetcher::progress, this, &SoundCore::onFetchProgress, Qt::QueuedConnection);
        connect(m_fetcher, &Fetcher::fetched, this, &SoundCore::onFetchFinished, Qt::QueuedConnection);
        connect(m_fetcher, &Fetcher::failed, this, &SoundCore::onFetchFailed, Qt::QueuedConnection);
    }
    options->stream = m_stream;
    return true;
}

void SoundCore::trimCache()
{
    // The cache has a bound of its own, whatever the program's trims do: the
    // song about to play (or playing) stays, the oldest others go.
    const QStringList keep{QFileInfo(m_cacheFile).absoluteFilePath(),
                           QFileInfo(m_cacheFile + QStringLiteral(".part")).absoluteFilePath()};
    const qint64 removed =
        Plumo::trimSongCache(QFileInfo(m_cacheFile).absolutePath(), Plumo::cacheLimit(), keep);
    if (removed > 0)
        qCInfo(plumoCore) << "song cache: removed" << removed << "bytes of older songs";
}

bool SoundCore::prepareLocalFile(const QString& url, Engine::Options* options)
{
    const quint64 session = m_session;
    const QString path = localPath(url);
    if (!QFileInfo(path).isFile()) {
        qCInfo(plumoCore) << "no such file:" << path;
        // Reported from the event loop, like every other outcome of play().
        QMetaObject::invokeMethod(
            this,
            [this, session, url]() {
                // stop() keeps the session number, so the state is tested as well: after a stop
                // the state is no longer Buffering and the error stays unreported.
                if (session != m_session || m_engine || m_state != Plumo::Buffering)
                    return;
                m_errorName = url;
                setState(Plumo::NormalError);
            },
            Qt::QueuedConnection);
        return false;
    }
    options->path = path;
    return true;
}

void SoundCore::startSession(const Engine::Options& options, bool cached)
{
    m_engine = new Engine(options, this);
    // Queued, so the slots run on this object's thread. Several of them join and delete the
    // engine, which its own thread could not do from inside a signal.
    connect(m_engine, &Engine::trackStarted, this, &SoundCore::onTrackStarted, Qt::QueuedConnection);
    connect(m_engine, &Engine::openFailed, this, &SoundCore::onOpenFailed, Qt::QueuedConnection);
    connect(m_engine, &Engine::elapsed, this, &SoundCore::onElapsed, Qt::QueuedConnection);
    connect(m_engine, &Engine::buffering, this, &SoundCore::onBuffering, Qt::QueuedConnection);
    connect(m_engine, &Engine::underrun, this, &SoundCore::onUnderrun, Qt::QueuedConnection);
    connect(m_engine, &Engine::ended, this, &SoundCore::onEnded, Qt::QueuedConnection);
    connect(m_engine, &Engine::deviceFailed, this, &SoundCore::onDeviceFailed, Qt::QueuedConnection);
    connect(m_engine, &Engine::fatal, this, &SoundCore::onFatal, Qt::QueuedConnection);
    if (m_fetcher)
        m_fetcher->start();
    m_engine->start();
    if (cached) {
        // Read before the first emit, because a listener that stops the play resets m_stream. The
        // signals then give listeners the same sequence as a fetch that has just completed.
        const int size = static_cast<int>(m_stream->total);
        emit signal_getFileSize(size);
        emit signal_downloadedFileSize(size, size);
        emit signal_downloadFinished();
    }
}

// Toggles between Playing and Paused and ignores every other state, including Buffering during an
// underrun.
void SoundCore::pause()
{
    if (!m_engine)
        return;
    if (m_state == Plumo::Playing) {
        m_engine->setPaused(true);
        setState(Plumo::Paused);
    } else if (m_state == Plumo::Paused) {
        m_engine->setPaused(false);
        setState(Plumo::Playing);
    }
}

void SoundCore::stop()
{
    shutdownSession();
    m_hasQueued = false;
    setState(Plumo::Stopped);
}

void SoundCore::seek(qint64 ms)
{
    if (!m_engine || (m_state != Plumo::Playing && m_state != Plumo::Paused))
        return;
    if (m_totalTime > 0)
        ms = qMin(ms, m_totalTime);
    // With a total of 180000 ms, 200000 becomes 180000 and -5 becomes 0. An unknown total (0) sets
    // no upper limit.
    ms = qMax<qint64>(0, ms);
    m_engine->requestSeek(ms);
    // Set here and not left to the engine's reports, since onElapsed() ignores those while Paused.
    m_elapsed = ms;
    emit elapsedChanged(ms);
}

void SoundCore::setVolume(int left, int right)
{
    // Kept even without an engine: engineOptions() passes the values to the next session.
    m_left = qBound(0, left, 100);
    m_right = qBound(0, right, 100);
    if (m_engine)
        m_engine->setVolume(m_left, m_right);
}

void SoundCore::setEqSettings(const EqSettings& settings)
{
    m_eq = settings;
    if (m_engine)
        m_engine->setEqSettings(settings);
}

// Ends and joins both threads; does nothing when no session runs, so it may be called twice. It
// emits no state and keeps m_cacheFile and m_session, which callers still use afterwards.
void SoundCore::shutdownSession()
{
    // Comes before the joins, because the output thread may be waiting in this buffer for data
    // that will no longer arrive.
    if (m_stream)
        m_stream->abort();
    if (m_engine) {
        // Stops new reports only. Those already in the event queue are still delivered, and
        // isCurrent() drops them because m_engine is null by then.
        m_engine->disconnect(this);
        m_engine->requestStop();
        m_engine->wait();
        delete m_engine;
        m_engine = nullptr;
    }
    if (m_fetcher) {
        m_fetcher->disconnect(this);
        m_fetcher->quit();
        m_fetcher->wait();
        delete m_fetcher;
        m_fetcher = nullptr;
    }
    m_stream.reset();
}

void SoundCore::onTrackStarted(quint64 session, int track, qint64 totalMs)
{
    if (!isCurrent(session))
        return;
    // Track 0 opens the session. Its m_elapsed stays as beginSession() set it, so a start at an
    // offset of 30000 ms does not fall back to 0.
    if (track == 0) {
        m_trackStarted = true;
        m_track = 0;
        m_cur = m_starting;
        m_totalTime = totalMs;
        emit metaDataChanged();
        if (isCurrent(session))
            setState(Plumo::Playing, true);
        return;
    }
    // The queued track has begun: the previous one is finished.
    m_track = track;
    // Emitted while m_cur still describes the track that ended, so listeners can read its data.
    // They may also start another play, hence the check that follows.
    emit finished();
    if (!isCurrent(session))
        return;
    if (m_hasQueued) {
        m_cur = m_queued;
        m_hasQueued = false;
    }
    m_totalTime = totalMs;
    m_elapsed = 0;
    emit metaDataChanged();
    if (isCurrent(session))
        setState(Plumo::Playing, true);
}

void SoundCore::onOpenFailed(quint64 session, int track)
{
    Q_UNUSED(track)
    if (!isCurrent(session))
        return;
    qCInfo(plumoCore) << "cannot play:" << forLog(m_starting.url);
    shutdownSession();
    // Set for site songs only, so a user's local file is never deleted here. The threads have been
    // joined by now and no longer use the file.
    if (!m_cacheFile.isEmpty())
        QFile::remove(m_cacheFile); // a fetched file that does not play is not kept
    m_errorName = m_starting.url;
    setState(Plumo::NormalError);
}

void SoundCore::onElapsed(quint64 session, qint64 ms)
{
    if (!isCurrent(session) || m_state != Plumo::Playing)
        return;
    m_elapsed = ms;
    emit elapsedChanged(ms);
}

void SoundCore::onBuffering(quint64 session, int percent)
{
    if (isCurrent(session) && m_state == Plumo::Buffering)
        emit bufferingProgress(percent);
}

void SoundCore::onUnderrun(quint64 session, bool waiting)
{
    // Before the first track starts, Buffering belongs to the opening and is ended by
    // onTrackStarted(). Later, a Paused song stays Paused, as neither branch below matches it.
    if (!isCurrent(session) || !m_trackStarted)
        return;
    if (waiting && m_state == Plumo::Playing)
        setState(Plumo::Buffering);
    else if (!waiting && m_state == Plumo::Buffering)
        setState(Plumo::Playing);
}

void SoundCore::onEnded(quint64 session, bool sourceFailed)
{
    if (!isCurrent(session))
        return;
    if (sourceFailed) {
        shutdownSession();
        emit signal_downloadProblems();
        setState(Plumo::Stopped);
        return;
    }
    emit finished();
    // Compares only the number: if a listener called stop(), the session is the same and the two
    // calls below have no further effect.
    if (session != m_session)
        return; // a new play started while finished() was handled
    shutdownSession();
    setState(Plumo::Stopped);
}

void SoundCore::onDeviceFailed(quint64 session)
{
    if (!isCurrent(session))
        return;
    // Dropped before any signal goes out, so a listener that replays at once makes the device
    // question be asked anew instead of getting the kept "yes".
    PlumoCore::forgetAudioDevice();
    shutdownSession();
    setState(Plumo::Stopped);
    emit signal_paused_replay();
}

void SoundCore::onFatal(quint64 session, const QString& reason)
{
    if (!isCurrent(session))
        return;
    qCWarning(plumoCore) << "fatal:" << reason;
    shutdownSession();
    setState(Plumo::FatalError);
}

void SoundCore::onFetchSize(quint64 session, qint64 total)
{
    if (isCurrent(session))
        emit signal_getFileSize(static_cast<int>(total));
}

void SoundCore::onFetchProgress(quint64 session, qint64 received, qint64 total)
{
    if (isCurrent(session))
        emit signal_downloadedFileSize(static_cast<int>(received), static_cast<int>(total));
}

void SoundCore::onFetchFinished(quint64 session)
{
    if (!isCurrent(session))
        return;
    // The song just fetched has added to the folder, so the limit is applied a second time.
    trimCache();
    emit signal_downloadFinished();
}

void SoundCore::onFetchFailed(quint64 session, const QString& reason)
{
    if (!isCurrent(session))
        return;
    if (m_trackStarted)
        return; // the output thread plays what it has, then reports the failure
    qCInfo(plumoCore) << "site song not fetched:" << reason;
    shutdownSession();
    emit signal_downloadProblems();
    setState(Plumo::Stopped);
}
