#include "mydownload_play_task.h"

#include "downloadlog.h"
#include "globals.h"
#include "qreplytimeout.h"
#include "siterequest.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace
{
const int kStopPollMs = 100;
const int kIdleMs = 60000;
} // namespace

// ---- task ---------------------------------------------------------------------

task::task() : m_folder(QString())
{
    m_startTime.start();
}

task::~task() = default;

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

mydownload::~mydownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    delete m_manager;
}

QByteArray mydownload::rangeHeader() const
{
    return "bytes=" + QByteArray::number(qint64(m_position)) + '-' + QByteArray::number(m_end);
}

void mydownload::startDownload(const QUrl& url, QFile* file, qint64 start, qint64 end, qint64 position,
                               qint64 total)
{
    if (!file)
        return;
    m_written = 0;
    m_start = start;
    m_end = end;
    m_position = position > qMin(end, total - 1) + 1 ? start : position;
    m_total = total;
    m_file = file;
    m_stop = false;
    qCDebug(lcDownload) << "Part" << m_index << "start download" << start << "-" << end << "-" << position;
    m_manager = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setRawHeader("Range", rangeHeader());
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &mydownload::FinishedSlot);
    connect(m_reply, &QNetworkReply::readyRead, this, &mydownload::HttpReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &mydownload::slot_httpError);
    m_stopPoll = new QTimer(this);
    connect(m_stopPoll, &QTimer::timeout, this, [this] {
        if (m_stop && m_reply)
            reportStop();
    });
    m_stopPoll->start(kStopPollMs);
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, [this] {
        qCWarning(lcDownload) << "range" << m_index << "received nothing for a minute";
        if (m_reply)
            m_reply->abort();
    });
    m_idle->start(kIdleMs);
}

bool mydownload::checkReply()
{
    if (m_checked)
        return !m_refused;
    m_checked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray range = m_reply->rawHeader("Content-Range");
    const qint64 lastByte = qMin(m_end, m_total - 1);
    if (status == 206) {
        const QByteArray expected = "bytes " + QByteArray::number(qint64(m_position)) + '-';
        m_refused = !range.startsWith(expected);
    } else {
        m_refused = !(status == 200 && m_position == 0 && lastByte == m_total - 1);
    }
    if (m_refused)
        qCWarning(lcDownload) << "range" << m_index << "refused: status" << status << range;
    return !m_refused;
}

void mydownload::reportStop()
{
    if (m_reported)
        return;
    m_reported = true;
    if (m_file)
        m_file->flush();
    m_file = nullptr;
    qCDebug(lcDownload) << "stop action read";
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    emit stopdownoad(m_index, false);
}

void mydownload::HttpReadyRead()
{
    if (!m_file || m_reported)
        return;
    if (m_stop) {
        reportStop();
        return;
    }
    if (!checkReply()) {
        m_reply->abort();
        return;
    }
    m_idle->start(kIdleMs);
    QByteArray bytes = m_reply->readAll();
    const qint64 room = qMin(m_end, m_total - 1) + 1 - (m_position + m_written);
    if (bytes.size() > room)
        bytes.truncate(int(qMax<qint64>(0, room)));
    if (bytes.isEmpty())
        return;
    if (!m_file->seek(m_position + m_written) || m_file->write(bytes) != bytes.size()) {
        qCWarning(lcDownload) << "range" << m_index << "cannot write:" << m_file->errorString();
        m_refused = true;
        m_reply->abort();
        return;
    }
    m_written += bytes.size();
    emit progressChanged(m_index, long(bytes.size()));
}

void mydownload::FinishedSlot()
{
    if (m_reported)
        return;
    if (m_stop) {
        reportStop();
        return;
    }
    if (m_reply->error() == QNetworkReply::NoError)
        HttpReadyRead();
    if (m_file)
        m_file->flush();
    const bool complete = m_position + m_written == qMin(m_end, m_total - 1) + 1;
    const bool error = m_refused || m_reply->error() != QNetworkReply::NoError || !complete;
    m_reported = true;
    m_stopPoll->stop();
    m_idle->stop();
    emit finish(m_index, error);
}

void mydownload::slot_httpError(QNetworkReply::NetworkError code)
{
    // The end is reported once, by FinishedSlot, with the error.
    qCDebug(lcDownload) << "range" << m_index << "error" << code;
}

// ---- mydownload_play_task ----------------------------------------------------------

mydownload_play_task::mydownload_play_task(const QString& name, const QString& url)
{
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    m_state = New;
    m_total = 0;
    m_done = 0;
    m_runBytes = 0;
    m_lastSave.start();
    m_temporaryName = QStringLiteral("%0_plumotemp.mp3").arg(name);
    m_temporaryPath = QStringLiteral("%0/%1").arg(cacheDir, m_temporaryName);
    m_urlText = url;
    m_name = name;
    loadResumeInfo();
}

mydownload_play_task::~mydownload_play_task()
{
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
    m_state = m_state == New ? int(Running) : int(m_state);
    if (m_state == Running)
        exec();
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
    if (QFileInfo::exists(m_temporaryPath))
        resumeSegments();
    else
        startSegments();
}

qint64 mydownload_play_task::requestFileSize()
{
    qCDebug(lcDownload) << "Getting the file size...";
    QNetworkAccessManager manager;
    QNetworkRequest request(m_url);
    request.setRawHeader("Accept-Encoding", "identity");
    QEventLoop loop;
    QNetworkReply* reply = manager.head(request);
    new QReplyTimeout(reply, siteReplyTimeoutMs());
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit, Qt::DirectConnection);
    QTimer stopPoll;
    connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (m_stopRequested)
            reply->abort();
    });
    stopPoll.start(kStopPollMs);
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = false;
    qint64 length = reply->rawHeader("Content-Length").toLongLong(&ok);
    if (!ok || reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        length = 0;
    delete reply;
    qCDebug(lcDownload) << "The file size is:" << length;
    return length;
}

bool mydownload_play_task::openTargetFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto* file = new QFile(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        delete file;
        return false;
    }
    if (size > 0 && file->size() != size && !file->resize(size)) {
        file->close();
        delete file;
        QFile::remove(path);
        return false;
    }
    m_file = file;
    return true;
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
    if (m_startedRanges == 0) // the resume file says the file is whole
        QMetaObject::invokeMethod(
            this, [this] { downloadFinished(false); }, Qt::QueuedConnection);
}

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
        if (m_runBytes > kBufferBytes && !m_bufferReady) {
            m_bufferReady = true;
            ready = true;
        }
        buffering = !m_bufferReady;
        runBytes = m_runBytes;
    }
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
        all = m_stoppedRanges >= m_startedRanges;
    }
    if (all)
        downloadStoped(error);
}

void mydownload_play_task::downloadFinished(bool error)
{
    m_state = Finished;
    qCDebug(lcDownload) << "loca:" << m_temporaryPath << "dest:" << m_destination << "error" << error;
    qCDebug(lcDownload) << "meta file:" << resumeFilePath(m_temporaryPath);
    quit();
}

void mydownload_play_task::downloadStoped(bool error)
{
    Q_UNUSED(error)
    {
        QMutexLocker locker(&m_mutex);
        refreshRangeTexts();
        saveSegmentInfo();
    }
    m_state = Stopped;
    quit();
}

void mydownload_play_task::stopDownload()
{
    m_stopRequested = true;
    QMutexLocker locker(&m_mutex);
    if (m_workers.isEmpty())
        return;
    for (mydownload* worker : qAsConst(m_workers))
        worker->stop();
    refreshRangeTexts();
    saveSegmentInfo();
    m_state = Stopped;
    m_runBytes = 0;
    qCDebug(lcDownload) << "try to stop the download in task.";
}
