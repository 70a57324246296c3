/*
 * Downloads one archive: a HEAD request brings the length, a worker thread writes the body to a
 * partial file, and a rename gives it its final name. run() leads through requestHeader() and
 * getheader() to startSegments(), and the worker's signals lead through threadfinished() to
 * downloadFinished(), where failures end as well. The worker writes through the task's own file
 * object, so the task waits for the worker before closing it. The finishing signal is sent at most
 * once per task.
 */
#include "updaterhttptask.h"

#include "httpthread.h"
#include "rangefetch.h"
#include "updatefolders.h"
#include "updaterlog.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace PlumoUpdater
{

HttpTask::HttpTask(const QString& url, const QString& folder, QObject* parent)
    : QObject(parent), m_urlText(url), m_folder(folder)
{
    m_lastReport.start();
    m_runStart.start();
    m_fileName = QUrl::fromEncoded(url.toUtf8()).fileName();
    // These two would name a folder, not a file. With the name cleared, m_targetPath stays empty
    // and run() reports a failure.
    if (m_fileName == QLatin1String(".") || m_fileName == QLatin1String(".."))
        m_fileName.clear();
    if (!m_fileName.isEmpty() && !m_folder.isEmpty()) {
        m_targetPath = QStringLiteral("%1/%2").arg(m_folder, m_fileName);
        m_partPath = m_targetPath + QStringLiteral(".part");
    }
}

HttpTask::~HttpTask()
{
    // Workers are stopped and waited for before the file goes away, because they hold pointers to
    // it and to m_writeLock.
    for (HttpThread* worker : qAsConst(m_workers)) {
        worker->stop();
        worker->wait();
        delete worker;
    }
    // downloadFinished() sets m_file to null, so a file still present here belongs to an
    // unfinished download and its partial file is removed.
    if (m_file) {
        m_file->close();
        delete m_file;
        QFile::remove(m_partPath);
    }
}

void HttpTask::setTimeouts(int headerMs, int idleMs)
{
    m_headerTimeoutMs = headerMs;
    m_idleTimeoutMs = idleMs;
}

void HttpTask::run()
{
    qCDebug(lcUpdater) << "newURL:" << m_urlText;
    m_url = QUrl::fromEncoded(m_urlText.toUtf8());
    m_runStart.restart();
    m_state = 1;
    const QString scheme = m_url.scheme().toLower();
    if (m_targetPath.isEmpty() || !m_url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcUpdater) << "unusable archive address:" << m_urlText;
        failLater();
        return;
    }
    // An older archive of that name never stands for this download (a link
    // under that name is removed itself).
    ::unlink(QFile::encodeName(m_targetPath).constData());
    requestHeader();
}

void HttpTask::failLater()
{
    // Queued, so the failure signal comes after run() has returned, as it does for a download that
    // fails later. If the task is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        this, [this]() { downloadFinished(true); }, Qt::QueuedConnection);
}

void HttpTask::requestHeader()
{
    qCDebug(lcUpdater) << "host:" << m_url.host() << " port:" << m_url.port(80)
                       << " url:" << m_url.toString();
    if (!m_lengthClient)
        m_lengthClient = new QNetworkAccessManager(this);
    m_lengthReply =
        RangeFetch::sendHead(m_lengthClient, m_url, m_headerTimeoutMs, [this](const HeadResult& head) {
            m_lengthReply = nullptr;
            getheader(head);
        });
}

void HttpTask::getheader(const HeadResult& head)
{
    if (!head.answered || head.status < 200 || head.status > 299) {
        qCWarning(lcUpdater) << "archive length request failed:" << head.status;
        downloadFinished(true);
        return;
    }
    // From here on 0 means an unknown length: the size test below passes, the worker gets -1 as
    // total, and downloadFinished() skips its length comparison.
    m_total = qMax<qint64>(0, head.length);
    qCDebug(lcUpdater) << "total: " << m_total;
    if (m_total > m_maxBytes) {
        qCWarning(lcUpdater) << "archive of" << m_total << "bytes is larger than" << m_maxBytes;
        downloadFinished(true);
        return;
    }
    m_finishedRanges = 0;
    m_failedRanges = 0;
    m_lastReport.restart();
    // Restarted so that the elapsed time in the progress signal leaves out the length request.
    m_runStart.restart();
    if (!startSegments())
        downloadFinished(true);
}

// The partial file is made new, by this process, in the private folder: a
// file or link already under its name (a download cut off earlier, or
// anything planted) is removed first, and the file is created exclusively and
// without following a link, so the archive's bytes go nowhere else.
bool HttpTask::openTargetFile()
{
    QString why;
    if (!makePrivateFolder(m_folder, &why)) {
        qCWarning(lcUpdater) << "the archive folder" << m_folder << why;
        m_failedLocally = true;
        return false;
    }
    const QByteArray part = QFile::encodeName(m_partPath);
    // ENOENT is the normal case of no leftover file. Any other error means the name is still
    // taken, and the exclusive open would fail.
    if (::unlink(part.constData()) != 0 && errno != ENOENT) {
        qCWarning(lcUpdater) << "cannot remove" << m_partPath << std::strerror(errno);
        m_failedLocally = true;
        return false;
    }
    // O_EXCL makes the call fail if something appears under the name after the unlink. Mode 0600
    // limits the file to its owner, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    const int fd = ::open(part.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcUpdater) << "cannot make" << m_partPath << std::strerror(errno);
        m_failedLocally = true;
        return false;
    }
    m_file = new QFile;
    // AutoCloseHandle hands the descriptor to the QFile, so closing the file closes it too.
    // Unbuffered writes go straight to the descriptor.
    if (!m_file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        qCWarning(lcUpdater) << "cannot use" << m_partPath << m_file->errorString();
        ::close(fd);
        delete m_file;
        m_file = nullptr;
        ::unlink(part.constData());
        m_failedLocally = true;
        return false;
    }
    return true;
}

bool HttpTask::startSegments()
{
    if (!openTargetFile())
        return false;
    // Without a length from the length request the whole archive is asked for,
    // bounded by the most an archive may hold.
    auto* worker = new HttpThread(0, 0, m_total, 0, m_url, m_file, &m_writeLock, m_total > 0 ? m_total : -1);
    // Limits and connections are set before start(); a worker that finished before it was
    // connected would leave the task waiting without end.
    worker->setIdleTimeout(m_idleTimeoutMs);
    worker->setMaxBytes(m_maxBytes);
    worker->setLogCategory(&lcUpdater);
    m_workers.append(worker);
    connect(worker, &HttpThread::progressChanged, this, &HttpTask::progressChanged);
    connect(worker, &HttpThread::finish, this, &HttpTask::threadfinished);
    worker->start(QThread::InheritPriority);
    return true;
}

void HttpTask::progressChanged(int threadid, long done)
{
    Q_UNUSED(threadid);
    QMutexLocker locker(&m_mutex);
    m_done += done;
    m_runBytes += done;
    // Sent with m_mutex held. The mutex is not recursive, so a directly connected slot must not
    // lead back into this method.
    emit signal_progressChanged(m_urlText, m_total, m_done, m_runBytes, m_runStart.elapsed());
    m_lastReport.restart();
}

void HttpTask::threadfinished(int threadid, bool error)
{
    if (error) {
        qCWarning(lcUpdater) << "error threadfinished:" << threadid;
        ++m_failedRanges;
    } else {
        ++m_finishedRanges;
    }
    // The task ends only when every range has reported. With a count of 1, a success gives 1 == 1
    // and no error; a failure gives 0 + 1 == 1 and an error.
    if (m_finishedRanges == m_rangeCount)
        downloadFinished(false);
    else if (m_finishedRanges + m_failedRanges == m_rangeCount)
        downloadFinished(true);
}

void HttpTask::downloadFinished(bool error)
{
    if (m_ended)
        return;
    m_ended = true;
    // A worker that has reported its end may still be leaving its thread function; the file must
    // not be closed under it.
    for (HttpThread* worker : qAsConst(m_workers))
        worker->wait();
    // Null when the download failed before the partial file was made; then only the signal is left
    // to send.
    if (m_file) {
        // A body shorter than the announced length is a cut-off download.
        if (!error && m_total > 0 && m_done != m_total) {
            qCWarning(lcUpdater) << "archive incomplete:" << m_done << "of" << m_total;
            error = true;
        }
        if (!error && !m_file->flush())
            error = true;
        m_file->close();
        delete m_file;
        m_file = nullptr;
        if (!error) {
            // Both names are in the same folder, so the rename replaces the target in one step and
            // no half-written archive appears under the final name.
            if (std::rename(QFile::encodeName(m_partPath).constData(),
                            QFile::encodeName(m_targetPath).constData()) != 0) {
                qCWarning(lcUpdater) << "cannot move the archive into place:" << m_targetPath;
                error = true;
                m_failedLocally = true;
            }
        }
        // Also covers a failed rename, which sets error just above.
        if (error)
            QFile::remove(m_partPath);
    }
    // Sent last, so a receiver finds the archive closed and under its final name.
    emit signal_taskFinished(m_urlText, error);
}

} // namespace PlumoUpdater
