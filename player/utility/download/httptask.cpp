/*
 * Two threads share the work here. run() goes on the task's own thread: it picks the address, asks
 * for the length, starts one worker per unfinished range and then waits in exec(). The reports of
 * the ranges arrive as queued calls on the owner's thread, where they update counters and range
 * positions under m_mutex and save the resume file. Once each started range has reported its end,
 * rangeEnded() picks the outcome and endRun() closes the file, releases exec() and emits the end
 * signal. Ends found inside run() take the same way out, through endRunLater().
 */
#include "httptask.h"

#include "downloadlog.h"
#include "entity_user.h"
#include "globals.h"
#include "httpthread.h"
#include "playaddress.h"
#include "playlistitem.h"
#include "rangefetch.h"
#include "siterequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStorageInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif

HttpTask::HttpTask(PlayListItem* item) : m_item(item)
{
    qRegisterMetaType<PlayListItem*>("PlayListItem*");
    // Everything the run needs is read here, on the owner's thread.
    sourceUrl = item->value(PlayListItem::UploadUrl);
    m_finalPath = item->value(PlayListItem::LocalUrl);
    m_temporaryPath = item->value(PlayListItem::LocalFolder);
    m_musicKey = item->value(PlayListItem::MusicKey);
    m_quality = item->value(PlayListItem::Format);
    m_musicId = item->value(PlayListItem::MusicId).toInt(nullptr, 10);
    m_fileName = QUrl(sourceUrl).fileName();
    // With no user logged in the account name is empty.
    m_accountName = currentUser ? currentUser->HYname : QString();
    m_lastReport.start();
    m_lastSave.start();
    m_runStart.start();
}

HttpTask::~HttpTask()
{
    // The flag goes up before the lock is taken: startRanges() looks at it under the same mutex,
    // so either it starts no worker or its workers are already in the list and get stop() here.
    m_stopRequested = true;
    {
        QMutexLocker locker(&m_mutex);
        for (HttpThread* worker : qAsConst(m_workers))
            worker->stop();
    }
    quit();
    wait();
    // The task thread has ended, so nobody else touches the list any more. The workers go before
    // the file because they write through m_file until they end.
    for (HttpThread* worker : qAsConst(m_workers)) {
        worker->wait();
        delete worker;
    }
    m_workers.clear();
    if (m_file) {
        m_file->close();
        delete m_file;
    }
#ifdef __GLIBC__
    // Each download runs three short-lived threads, and the allocator keeps what
    // a thread freed in that thread's arena; hand it back, or a day of downloads
    // keeps tens of megabytes that nothing uses.
    malloc_trim(0);
#endif
}

void HttpTask::run()
{
    m_runStart.restart();
    // A stop given before start() is still reported through endRunLater(), so the owner gets its
    // signal on its own thread.
    if (m_stopRequested) {
        endRunLater(End::Stopped);
        return;
    }
    if (m_temporaryPath.isEmpty()) {
        qCWarning(lcDownload) << "no temporary path for" << m_musicKey;
        endRunLater(End::Failed);
        return;
    }

    QString downloadUrl;
    QString alternateUrl;
    if (!m_directUrl.isEmpty()) {
        downloadUrl = m_directUrl;
    } else if (sourceUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
               sourceUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // A granted "320k" download carries the whole address of its file: no
        // server's base goes before it.
        downloadUrl = sourceUrl;
    } else {
        // Only this branch sets an alternate address. A direct or whole address whose length
        // request fails therefore fails the task without a second try.
        const int quality = m_quality == QLatin1String("64k") ? 0 : 1;
        downloadUrl = getActualDownloadUrl(sourceUrl, quality, m_musicId, m_accountName);
        alternateUrl = getDownloadServerUrl(sourceUrl, quality, m_musicId);
    }
    // When the first choice is empty the direct server's address takes its place; clearing the
    // alternate keeps the loop below from asking the same address again.
    if (downloadUrl.isEmpty()) {
        downloadUrl = alternateUrl;
        alternateUrl.clear();
    }
    if (m_stopRequested) {
        endRunLater(End::Stopped);
        return;
    }
    if (downloadUrl.isEmpty()) {
        qCWarning(lcDownload) << "no server holds" << m_musicKey;
        endRunLater(End::Failed);
        return;
    }

    m_url = QUrl::fromEncoded(downloadUrl.toUtf8());
    qCDebug(lcDownload) << "download path:" << m_url.toString();
    HeadResult head = requestHeader(m_url);
    // One request has been made already. Passes 0, 1 and 2 each ask the alternate address and pass
    // 3 gives up, so at most four length requests go out. A stop leaves the loop and is reported
    // below as Stopped, not as a failure.
    for (int retries = 0; !m_stopRequested && isFailedAddress(head); ++retries) {
        if (retries >= kAlternateRetries || alternateUrl.isEmpty()) {
            qCWarning(lcDownload) << "no usable length for" << m_musicKey << "status" << head.status
                                  << "length" << head.length;
            endRunLater(End::Failed);
            return;
        }
        m_url = QUrl::fromEncoded(alternateUrl.toUtf8());
        head = requestHeader(m_url);
    }
    if (m_stopRequested) {
        endRunLater(End::Stopped);
        return;
    }
    // isFailedAddress() lets a missing or zero length through, so such a reply fails here without
    // trying the alternate address.
    if (head.length <= 0) {
        qCWarning(lcDownload) << "missing or zero length for" << m_musicKey;
        endRunLater(End::Failed);
        return;
    }
    m_total = head.length;
    m_state = Running;

    bool allDone = false;
    if (!startRanges(&allDone)) {
        endRunLater(m_stopRequested ? End::Stopped : End::Failed);
        return;
    }
    // With every range complete no worker exists to report an end, so the end is posted here and
    // exec() is never entered.
    if (allDone) {
        endRunLater(End::Finished);
        return;
    }
    // Keeps the task thread alive until endRun() calls quit(). The reports of the ranges are not
    // handled in this loop but on the owner's thread.
    exec();
    // The owner ended the run; the workers have reported their ends.
    QList<HttpThread*> workers;
    {
        QMutexLocker locker(&m_mutex);
        workers = m_workers;
    }
    for (HttpThread* worker : qAsConst(workers))
        worker->wait();
}

HeadResult HttpTask::requestHeader(const QUrl& url)
{
    return RangeFetch::head(url, siteReplyTimeoutMs(), &m_stopRequested);
}

// Status 200 to 299 is accepted, so a 404 fails, and so does a 200 that carries HTML or the marker
// length.
bool HttpTask::isFailedAddress(const HeadResult& head)
{
    return !head.answered || head.status < 200 || head.status > 299 || head.length == kFailedAddressLength ||
           head.html;
}

// The task owns the opened file; endRun() or the destructor closes and deletes it.
bool HttpTask::openTargetFile(const QString& path, qint64 size)
{
    m_file = RangeFetch::openTarget(path, size);
    return m_file != nullptr;
}

bool HttpTask::startRanges(bool* allDone)
{
    *allDone = false;
    const qint64 total = m_total;
    const QString resumePath = resumeFilePath(m_temporaryPath);

    // Room for the file, counting what the temporary file already holds.
    const QStorageInfo volume(QFileInfo(m_temporaryPath).absolutePath());
    // A missing file counts as 0 bytes. For a total of 10 MB with 4 MB held, 7 MB free is enough
    // (11 >= 10) and 5 MB is not (9 < 10). A volume that cannot tell its free space does not block
    // the download.
    const qint64 held = QFileInfo(m_temporaryPath).size();
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() + held < total) {
        qCWarning(lcDownload) << "not enough free space for" << m_musicKey << total;
        return false;
    }

    QList<RangeEntry> ranges;
    bool resume = false;
    // The resume file counts only when the temporary file has exactly the length just learnt and
    // the stored ranges fit that length; otherwise the positions would describe another file, and
    // all ranges start afresh.
    if (QFileInfo::exists(m_temporaryPath) && QFileInfo(m_temporaryPath).size() == total &&
        readResumeFile(resumePath, &ranges) && resumeMatchesLayout(ranges, total)) {
        resume = true;
    } else {
        if (QFileInfo::exists(resumePath) || QFileInfo::exists(m_temporaryPath))
            qCDebug(lcDownload) << "starting" << m_musicKey << "afresh";
        ranges = rangeLayout(total);
    }
    if (!openTargetFile(m_temporaryPath, total))
        return false;

    // Held until the return, so no report is counted before all workers are started. Otherwise the
    // first of two ranges could end while m_startedRanges is still 1, and rangeEnded() would end
    // the run with the second one under way.
    QMutexLocker locker(&m_mutex);
    if (m_stopRequested)
        return false;
    m_done = 0;
    m_runBytes = 0;
    m_finishedRanges = m_failedRanges = m_stoppedRanges = m_startedRanges = 0;
    // m_done starts with what earlier runs fetched, while m_runBytes counts this run alone.
    for (RangeEntry& r : ranges) {
        if (r.position > finishedPosition(r, total))
            r.position = r.start; // fetched again from its start
        m_done += r.position - r.start;
    }
    m_ranges = ranges;
    m_lastReport.restart();
    m_lastSave.restart();
    // The clock starts again here so that the elapsed time in the progress reports leaves out the
    // address lookup and the length request.
    m_runStart.restart();
    // A fresh layout is written before any byte arrives: the temporary file gets its full size at
    // once, so its size alone cannot tell how much of it was fetched.
    if (!resume)
        saveSegmentInfo(false);

    bool anyLeft = false;
    // Completed ranges get no worker and are not counted as started, so rangeEnded() does not wait
    // for them.
    for (const RangeEntry& r : qAsConst(m_ranges)) {
        if (isRangeDone(r, total))
            continue;
        anyLeft = true;
        auto* worker =
            new HttpThread(qint16(r.index), r.start, r.end, r.position, m_url, m_file, &m_writeLock, total);
        m_workers.append(worker);
        connect(worker, &HttpThread::progressChanged, this, &HttpTask::progressChanged);
        connect(worker, &HttpThread::finish, this, &HttpTask::threadfinished);
        connect(worker, &HttpThread::stopdownoad, this, &HttpTask::threadstoped);
        ++m_startedRanges;
        worker->start(QThread::InheritPriority);
    }
    *allDone = !anyLeft;
    return true;
}

// The caller holds m_mutex. A worker's offset can be read while it runs because its written count
// is atomic; the result is capped at the range's finished position.
void HttpTask::refreshRangeTexts()
{
    const qint64 total = m_total;
    for (HttpThread* worker : qAsConst(m_workers)) {
        const int i = worker->index();
        if (i < 0 || i >= m_ranges.size())
            continue;
        RangeEntry& r = m_ranges[i];
        const qint64 next = worker->nextOffset();
        r.position = qMin(next, finishedPosition(r, total));
    }
}

// The caller holds m_mutex, which is not recursive. Returns false when no ranges are set up yet.
bool HttpTask::saveSegmentInfo(bool fromWorkers)
{
    if (m_ranges.isEmpty())
        return false;
    if (fromWorkers)
        refreshRangeTexts();
    // Restarted even if the write then fails, so a failing disk is tried again only after the
    // usual interval.
    m_lastSave.restart();
    const bool ok = writeResumeFile(resumeFilePath(m_temporaryPath), m_ranges);
    if (!ok)
        qCWarning(lcDownload) << "cannot write the resume file of" << m_musicKey;
    return ok;
}

void HttpTask::progressChanged(int threadid, long done)
{
    Q_UNUSED(threadid)
    long total = 0, doneNow = 0, runBytes = 0, elapsed = 0;
    bool report = false;
    {
        QMutexLocker locker(&m_mutex);
        // Reports still queued when the run ended are dropped, so no progress follows the end
        // signal.
        if (m_ended)
            return;
        m_done += done;
        m_runBytes += done;
        if (m_lastSave.elapsed() >= kResumeSaveMs && !m_stopRequested)
            saveSegmentInfo(true);
        if (m_lastReport.elapsed() > kReportMs - 1) {
            m_lastReport.restart();
            report = true;
            total = long(m_total);
            doneNow = long(qMin<qint64>(m_done, m_total));
            runBytes = long(m_runBytes);
            elapsed = long(m_runStart.elapsed());
        }
    }
    // Emitted with the mutex released: a receiver may call stopTask(), which takes it.
    if (report)
        emit signal_progressChanged(m_item, total, doneNow, runBytes, elapsed);
}

void HttpTask::threadfinished(int threadid, bool error)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_ended || threadid < 0 || threadid >= m_ranges.size())
            return;
        // A failed range keeps the offset it reached, for a later resume, and the other range goes
        // on. A good one is set to its finished position after the refresh, and the save must not
        // refresh again or it would put the worker's offset back.
        if (error) {
            ++m_failedRanges;
            refreshRangeTexts();
        } else {
            ++m_finishedRanges;
            refreshRangeTexts();
            m_ranges[threadid].position = finishedPosition(m_ranges[threadid], m_total);
        }
        saveSegmentInfo(false);
    }
    // Called after the lock is released because rangeEnded() takes m_mutex itself.
    rangeEnded();
}

void HttpTask::threadstoped(int threadid, bool error)
{
    Q_UNUSED(error)
    {
        QMutexLocker locker(&m_mutex);
        if (m_ended || threadid < 0 || threadid >= m_ranges.size())
            return;
        ++m_stoppedRanges;
        saveSegmentInfo(true);
    }
    rangeEnded();
}

void HttpTask::rangeEnded()
{
    End how;
    {
        QMutexLocker locker(&m_mutex);
        // With two ranges started, one finished and none failed gives 1 < 2 and the run goes on;
        // one finished and one failed gives 2 and ends it as Failed. A requested stop wins even
        // when both ranges finished.
        if (m_finishedRanges + m_failedRanges + m_stoppedRanges < m_startedRanges)
            return;
        if (m_stopRequested)
            how = End::Stopped;
        else if (m_failedRanges == 0 && m_stoppedRanges == 0)
            how = End::Finished;
        else
            how = End::Failed;
    }
    endRun(how);
}

// Only asks. The run ends later, when the stopped ranges have reported or when run() sees the
// flag.
void HttpTask::stopTask()
{
    m_stopRequested = true;
    m_state = Stopped;
    QMutexLocker locker(&m_mutex);
    for (HttpThread* worker : qAsConst(m_workers))
        worker->stop();
    m_runBytes = 0;
    if (!m_ended && !m_workers.isEmpty())
        saveSegmentInfo(true);
}

bool HttpTask::stopAndJoin(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // All waits share one time budget: of 3000 ms, a first worker that takes 1200 leaves 1800 for
    // the rest. Once it is used up, wait(0) only checks whether the thread has ended.
    const auto left = [&]() { return ulong(qMax<qint64>(0, timeoutMs - clock.elapsed())); };
    stopTask();
    QList<HttpThread*> workers;
    {
        QMutexLocker locker(&m_mutex);
        workers = m_workers;
    }
    for (HttpThread* worker : qAsConst(workers)) {
        if (!worker->wait(left()))
            return false;
    }
    // The list cannot grow after stopTask(). With workers, run() sits in exec() and needs the
    // quit() in endRun(); their queued reports cannot arrive while this thread blocks. Without
    // workers, run() returns by itself and has posted its own end.
    if (!workers.isEmpty())
        endRun(End::Stopped);
    return wait(left());
}

void HttpTask::endRunLater(End how)
{
    // Queued to the thread this object lives in, since a direct call from run() would emit the end
    // signal on the task thread. Qt drops the call if the task is deleted first.
    QMetaObject::invokeMethod(
        this, [this, how]() { endRun(how); }, Qt::QueuedConnection);
}

void HttpTask::endRun(End how)
{
    // The first caller wins: after stopAndJoin() the late reports or a posted end find the flag
    // set and do nothing.
    if (m_ended.exchange(true))
        return;
    QList<HttpThread*> workers;
    {
        QMutexLocker locker(&m_mutex);
        workers = m_workers;
    }
    // The workers must be gone before the file they write to is closed.
    for (HttpThread* worker : qAsConst(workers))
        worker->wait();
    {
        QMutexLocker locker(&m_mutex);
        // After a success the ranges already hold their finished positions; in the other cases the
        // workers' last offsets are taken.
        if (!m_ranges.isEmpty())
            saveSegmentInfo(how != End::Finished);
        if (m_file) {
            m_file->close();
            delete m_file;
            m_file = nullptr;
        }
    }
    quit();
    // The signal comes last, so its receiver finds the temporary file closed and the resume file
    // written.
    switch (how) {
    case End::Finished:
        emit signal_taskFinished(m_item, false);
        break;
    case End::Failed:
        emit signal_taskFinished(m_item, true);
        break;
    case End::Stopped:
        emit signal_taskStoped(m_item);
        break;
    }
}
