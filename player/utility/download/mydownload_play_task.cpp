/*
 * Fetches a song in byte ranges into a temporary file of the cache folder and announces when
 * enough has arrived to begin playing. Unlike HttpThread, the mydownload workers are plain
 * objects: run() creates them in the task thread, and their fetches share its event loop. Their
 * signals are handled by the slots of mydownload_play_task on the thread that object lives in,
 * with ranges and counters guarded by m_mutex. The run ends when quit() leaves the loop and run()
 * deletes the workers and closes the file.
 */
#include "mydownload_play_task.h"

#include "downloadlog.h"
#include "globals.h"
#include "siterequest.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

// ---- task ---------------------------------------------------------------------

task::task() : m_folder(QString())
{
    m_startTime.start();
}

task::~task() = default;

// The base does nothing, and its startTask() and pauseTask() answer false; mydownload_play_task
// brings its own run(), doDownload() and stopDownload().
void task::run() {}
void task::stopDownload() {}
void task::doDownload() {}
void task::downloadProgress(int, int) {}
bool task::startTask()
{
    return false;
}
bool task::pauseTask()
{
    return false;
}
void task::downloadFinished(bool) {}

// ---- mydownload -----------------------------------------------------------------

mydownload::mydownload(int index, QObject* parent) : QObject(parent), m_index(index) {}

mydownload::~mydownload() = default;

QByteArray mydownload::rangeHeader() const
{
    return RangeFetch::rangeHeader(m_position, m_end);
}

void mydownload::startDownload(const QUrl& url, QFile* file, qint64 start, qint64 end, qint64 position,
                               qint64 total)
{
    // One object serves one fetch: a second call is ignored, as m_fetch is never cleared.
    if (!file || m_fetch)
        return;
    m_written = 0;
    m_start = start;
    m_end = end;
    // As in HttpThread, a position past the end of the range fetches the whole range again.
    m_position = position > qMin(end, total - 1) + 1 ? start : position;
    qCDebug(lcDownload) << "Part" << m_index << "start download" << start << "-" << end << "-" << position;
    RangeRequest request{url, m_position, end, total};
    request.stopFlag = &m_stop;
    // No write lock is passed, where HttpThread passes one: all ranges of this download write from
    // the same thread, so their writes cannot overlap.
    m_fetch = new RangeFetch(request, file, nullptr, this);
    connect(m_fetch, &RangeFetch::progress, this, [this](qint64 bytes) {
        m_written += bytes;
        emit progressChanged(m_index, long(bytes));
    });
    connect(m_fetch, &RangeFetch::ended, this, &mydownload::FinishedSlot);
    m_fetch->start();
}

void mydownload::FinishedSlot()
{
    if (m_fetch->end() == RangeFetch::End::Stopped) {
        qCDebug(lcDownload) << "stop action read";
        emit stopdownoad(m_index, false);
        return;
    }
    emit finish(m_index, m_fetch->end() != RangeFetch::End::Complete);
}

// ---- mydownload_play_task ----------------------------------------------------------

mydownload_play_task::mydownload_play_task(const QString& name, const QString& url)
{
    m_state = New;
    m_total = 0;
    m_done = 0;
    m_runBytes = 0;
    m_lastSave.start();
    // The name "song" gives "song_plumotemp.mp3". The same name leads to the same file, which is
    // how a later task finds what an earlier one fetched.
    m_temporaryName = QStringLiteral("%0_plumotemp.mp3").arg(name);
    // The two-argument arg() fills both places in one pass, so a "%1" inside the folder's path is
    // left alone.
    m_temporaryPath = QStringLiteral("%0/%1").arg(cacheDir, m_temporaryName);
    m_urlText = url;
    m_name = name;
    loadResumeInfo();
}

mydownload_play_task::~mydownload_play_task()
{
    // Only flags are set from here; run() deletes the workers itself before wait() returns.
    m_stopRequested = true;
    {
        QMutexLocker locker(&m_mutex);
        for (mydownload* worker : qAsConst(m_workers))
            worker->stop();
    }
    quit();
    wait();
    if (m_file) {
        m_file->close();
        delete m_file;
    }
}

// Gives the total and the bytes done before the thread starts. The end of the last range equals
// the file's length, as startSegments() lays them out; doDownload() later sets the total from the
// server's answer.
void mydownload_play_task::loadResumeInfo()
{
    QList<RangeEntry> entries;
    if (!readResumeFile(resumeFilePath(m_temporaryPath), &entries) || entries.isEmpty())
        return;
    m_total = entries.last().end;
    m_done = resumeBytesDone(entries);
}

void mydownload_play_task::run()
{
    m_url = QUrl::fromEncoded(m_urlText.toUtf8());
    qCDebug(lcDownload) << "download URL:" << m_url.toString();
    m_startTime.restart();
    doDownload();
    // doDownload() leaves the state at New when there is something to wait for. If it set Stopped
    // or Finished, the loop is skipped and only the cleanup below runs.
    m_state = m_state == New ? int(Running) : int(m_state);
    if (m_state == Running)
        exec();
    // The lock keeps stopDownload() and the destructor, which walk the list from another thread,
    // off workers that are being deleted.
    QMutexLocker locker(&m_mutex);
    qDeleteAll(m_workers); // they live in this thread
    m_workers.clear();
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
}

void mydownload_play_task::doDownload()
{
    qCDebug(lcDownload) << "run doDownload";
    const qint64 total = requestFileSize();
    if (m_stopRequested) {
        m_state = Stopped;
        return;
    }
    if (total <= 0) {
        qCWarning(lcDownload) << "no length for" << m_name;
        m_state = Finished;
        return;
    }
    m_total = total;
    // An existing temporary file is only a candidate; resumeSegments() falls back to a fresh start
    // when it does not fit.
    if (QFileInfo::exists(m_temporaryPath))
        resumeSegments();
    else
        startSegments();
}

// Returns 0 for no answer, for a status outside 200 to 299 and for a negative length, so the
// caller has one case to test.
qint64 mydownload_play_task::requestFileSize()
{
    qCDebug(lcDownload) << "Getting the file size...";
    const HeadResult head = RangeFetch::head(m_url, siteReplyTimeoutMs(), &m_stopRequested);
    const bool ok = head.answered && head.status >= 200 && head.status <= 299;
    const qint64 length = ok ? qMax<qint64>(0, head.length) : 0;
    qCDebug(lcDownload) << "The file size is:" << length;
    return length;
}

bool mydownload_play_task::openTargetFile(const QString& path, qint64 size)
{
    m_file = RangeFetch::openTarget(path, size);
    return m_file != nullptr;
}

void mydownload_play_task::startSegments()
{
    if (!openTargetFile(m_temporaryPath, m_total)) {
        m_state = Finished;
        return;
    }
    QMutexLocker locker(&m_mutex);
    m_ranges.clear();
    m_done = 0;
    m_runBytes = 0;
    // For a total of 1000 and two ranges this gives 0-500 and 499-1000. Range ends are inclusive,
    // so bytes 499 and 500 come twice, with the same content, and the last end lies one past the
    // final byte. Multiplying before dividing makes the last end exactly the total, which
    // resumeSegments() checks.
    for (qint64 i = 0; i < m_rangeCount; ++i) {
        RangeEntry r;
        r.index = i;
        r.start = m_total * i / m_rangeCount;
        r.end = m_total * (i + 1) / m_rangeCount;
        if (i > 0)
            r.start -= 1;
        r.position = r.start;
        m_ranges << r;
    }
    // Written before any fetch starts, so that a run cut off early still leaves a layout to resume
    // from.
    saveSegmentInfo();
    for (const RangeEntry& r : qAsConst(m_ranges)) {
        auto* worker = new mydownload(int(r.index), nullptr);
        m_workers << worker;
        connect(worker, &mydownload::progressChanged, this, &mydownload_play_task::progressChanged);
        connect(worker, &mydownload::finish, this, &mydownload_play_task::threadfinished);
        connect(worker, &mydownload::stopdownoad, this, &mydownload_play_task::threadstoped);
        ++m_startedRanges;
        worker->startDownload(m_url, m_file, r.start, r.end, r.position, m_total);
    }
}

void mydownload_play_task::resumeSegments()
{
    const QString resume = resumeFilePath(m_temporaryPath);
    QList<RangeEntry> entries;
    // The stored ranges count only if they were laid out for this very length and the file has
    // that size.
    if (!readResumeFile(resume, &entries) || entries.isEmpty() || entries.last().end != m_total ||
        QFileInfo(m_temporaryPath).size() != m_total) {
        startSegments();
        return;
    }
    if (!openTargetFile(m_temporaryPath, 0)) {
        m_state = Finished;
        return;
    }
    QMutexLocker locker(&m_mutex);
    m_ranges = entries;
    m_done = resumeBytesDone(entries);
    m_runBytes = 0;
    for (RangeEntry& r : m_ranges) {
        // A range completed earlier counts as finished at once: with two ranges and one of them
        // done, the other's finish brings the count to m_rangeCount and ends the run.
        if (isRangeDone(r, m_total)) {
            ++m_finishedRanges;
            continue;
        }
        auto* worker = new mydownload(int(r.index), nullptr);
        m_workers << worker;
        connect(worker, &mydownload::progressChanged, this, &mydownload_play_task::progressChanged);
        connect(worker, &mydownload::finish, this, &mydownload_play_task::threadfinished);
        connect(worker, &mydownload::stopdownoad, this, &mydownload_play_task::threadstoped);
        ++m_startedRanges;
        worker->startDownload(m_url, m_file, r.start, r.end, r.position, m_total);
        qCDebug(lcDownload) << "resume:" << rangeText(r);
    }
    // No worker will report in this case, so the end is posted; its quit() releases exec().
    if (m_startedRanges == 0) // the resume file says the file is whole
        QMetaObject::invokeMethod(
            this, [this] { downloadFinished(false); }, Qt::QueuedConnection);
}

// The caller holds m_mutex and the workers must still exist. The cap keeps a range from being
// recorded past its finished position.
void mydownload_play_task::refreshRangeTexts()
{
    for (mydownload* worker : qAsConst(m_workers)) {
        if (worker->index() < 0 || worker->index() >= m_ranges.size())
            continue;
        RangeEntry& r = m_ranges[worker->index()];
        const qint64 next = worker->position() + worker->written();
        r.position = qMin(next, finishedPosition(r, m_total));
    }
}

// The caller holds m_mutex. False when no ranges are set up or the write fails.
bool mydownload_play_task::saveSegmentInfo()
{
    if (m_ranges.isEmpty())
        return false;
    m_lastSave.restart();
    return writeResumeFile(resumeFilePath(m_temporaryPath), m_ranges);
}

void mydownload_play_task::progressChanged(int threadid, long done)
{
    Q_UNUSED(threadid)
    bool ready = false;
    bool buffering = false;
    qint64 runBytes = 0;
    {
        QMutexLocker locker(&m_mutex);
        m_done += done;
        m_runBytes += done;
        if (m_lastSave.elapsed() > kSaveMs - 1) {
            refreshRangeTexts();
            saveSegmentInfo();
        }
        // Only bytes of this run count, so a resumed download also has to bring more than
        // kBufferBytes new ones. The flag lets bufferReady go out once; until then each report
        // sends buffering with the count so far.
        if (m_runBytes > kBufferBytes && !m_bufferReady) {
            m_bufferReady = true;
            ready = true;
        }
        buffering = !m_bufferReady;
        runBytes = m_runBytes;
    }
    // Both signals go out after the lock is released, so a receiver may call stopDownload(). The
    // task:: prefix is needed because the local flag hides the signal's name.
    if (ready)
        emit bufferReady(m_temporaryPath);
    if (buffering)
        emit task::buffering(int(runBytes));
}

void mydownload_play_task::threadfinished(int threadid, bool error)
{
    qCDebug(lcDownload) << "threadid:" << threadid << "error" << error;
    bool end = false;
    {
        QMutexLocker locker(&m_mutex);
        // A good range is set to its finished position; after an error each range keeps the offset
        // its worker has reached.
        if (!error) {
            ++m_finishedRanges;
            if (threadid >= 0 && threadid < m_ranges.size())
                m_ranges[threadid].position = finishedPosition(m_ranges[threadid], m_total);
        } else {
            refreshRangeTexts();
        }
        saveSegmentInfo();
        // A failed range ends the run too; its resume entry lets a later task go on.
        end = error || m_finishedRanges == m_rangeCount;
    }
    // An error ends the run without waiting for the other ranges: quit() leaves the loop and run()
    // deletes their workers.
    if (end)
        downloadFinished(error);
}

void mydownload_play_task::threadstoped(int threadid, bool error)
{
    Q_UNUSED(threadid)
    bool all = false;
    {
        QMutexLocker locker(&m_mutex);
        if (!error)
            ++m_stoppedRanges;
        // With two ranges started, the first stop gives 1 >= 2 and waits; the second ends the run.
        // downloadStoped() takes m_mutex, so it is called after the block.
        all = m_stoppedRanges >= m_startedRanges;
    }
    if (all)
        downloadStoped(error);
}

void mydownload_play_task::downloadFinished(bool error)
{
    // Finished says that the run is over, not that the file is whole: it is set after an error
    // too, which shows only in the log.
    m_state = Finished;
    qCDebug(lcDownload) << "loca:" << m_temporaryPath << "dest:" << m_destination << "error" << error;
    qCDebug(lcDownload) << "meta file:" << resumeFilePath(m_temporaryPath);
    quit();
}

void mydownload_play_task::downloadStoped(bool error)
{
    Q_UNUSED(error)
    {
        // The offsets are read before quit(), because run() deletes the workers once its loop
        // ends.
        QMutexLocker locker(&m_mutex);
        refreshRangeTexts();
        saveSegmentInfo();
    }
    m_state = Stopped;
    quit();
}

void mydownload_play_task::stopDownload()
{
    // Set before the worker check: while the length is still being asked for there are no workers,
    // and doDownload() ends on this flag.
    m_stopRequested = true;
    QMutexLocker locker(&m_mutex);
    if (m_workers.isEmpty())
        return;
    for (mydownload* worker : qAsConst(m_workers))
        worker->stop();
    // Saves where the ranges are now; downloadStoped() saves again when all have stopped, with the
    // bytes that came in between.
    refreshRangeTexts();
    saveSegmentInfo();
    m_state = Stopped;
    m_runBytes = 0;
    qCDebug(lcDownload) << "try to stop the download in task.";
}
