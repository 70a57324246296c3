/*
 * Downloads one range of a URL into an open file, with an event loop of its own inside run().
 * checkStatus judges the reply once, before the first byte is stored, and writeChunk puts each
 * piece at m_position + m_written under the write lock. A refused status, a failed write, an
 * oversized answer, a stall or stop() aborts the reply; that ends the loop, and run() reports the
 * outcome through finish.
 */
#include "httpthread.h"

#include "updaterlog.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QReadWriteLock>
#include <QTimer>

namespace PlumoUpdater
{

HttpThread::HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
                       QReadWriteLock* writeLock, QObject* parent)
    : QThread(parent), m_url(url), m_file(file), m_writeLock(writeLock), m_index(index), m_start(start),
      m_position(position), m_end(end)
{
}

void HttpThread::run()
{
    m_written = 0;
    // Both ends of an HTTP range are inclusive: "bytes=0-999" asks for 1000 bytes.
    const QByteArray range = "bytes=" + QByteArray::number(m_position) + '-' + QByteArray::number(m_end);
    QNetworkAccessManager manager;
    QNetworkRequest request(m_url);
    // With an unknown length the whole file is asked for.
    if (m_end > 0)
        request.setRawHeader("Range", range);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("User-Agent", "zazav/0.1");
    qCDebug(lcUpdater) << "range" << m_index << (m_end > 0 ? range : QByteArray("(whole file)"));

    QEventLoop loop;
    QNetworkReply* reply = manager.get(request);
    bool refused = false;
    bool writeFailed = false;
    bool tooLarge = false;
    bool checked = false;

    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(m_idleTimeoutMs);
    QTimer stopPoll;
    stopPoll.setInterval(100);

    auto checkStatus = [&]() {
        if (checked)
            return;
        checked = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 206) {
            const QByteArray contentRange = reply->rawHeader("Content-Range");
            // Data starting elsewhere would be written at the wrong offset of the file.
            if (!contentRange.startsWith("bytes " + QByteArray::number(m_position) + '-'))
                refused = true;
        } else if (status != 200 || m_position != 0) {
            // A 200 carries the file from its first byte, so it fits only a request that starts at
            // 0.
            refused = true;
        }
        if (refused) {
            qCWarning(lcUpdater) << "archive request answered with status" << status;
            reply->abort();
            return;
        }
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (m_maxBytes > 0 && known && length > m_maxBytes) {
            qCWarning(lcUpdater) << "archive larger than" << m_maxBytes << "bytes";
            tooLarge = true;
            reply->abort();
        }
    };
    auto writeChunk = [&]() {
        checkStatus();
        if (refused || writeFailed || tooLarge)
            return;
        if (m_stop) {
            reply->abort();
            return;
        }
        // Restarted with each piece, so the limit is on silence and not on the length of the
        // download.
        idle.start();
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return;
        // Counted here as well, since an answer need not declare its length. Nothing of the piece
        // that crosses the bound is written.
        if (m_maxBytes > 0 && m_written + bytes.size() > m_maxBytes) {
            qCWarning(lcUpdater) << "archive larger than" << m_maxBytes << "bytes";
            tooLarge = true;
            reply->abort();
            return;
        }
        {
            // Seek and write share one lock: another writer moving the file position between them
            // would misplace the bytes.
            QWriteLocker locker(m_writeLock);
            if (!m_file->seek(m_position + m_written) || m_file->write(bytes) != bytes.size())
                writeFailed = true;
        }
        if (writeFailed) {
            qCWarning(lcUpdater) << "cannot write the archive:" << m_file->errorString();
            reply->abort();
            return;
        }
        m_written += bytes.size();
        emit progressChanged(m_index, qint64(bytes.size()));
    };

    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkStatus);
    connect(reply, &QNetworkReply::readyRead, &loop, writeChunk);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, [&]() {
        qCWarning(lcUpdater) << "archive request stalled";
        reply->abort();
    });
    // stop() only sets a flag, as the reply must be aborted in its own thread. Polling also ends a
    // request that receives no data.
    connect(&stopPoll, &QTimer::timeout, &loop, [&]() {
        if (m_stop)
            reply->abort();
    });
    idle.start();
    stopPoll.start();
    // If the reply has already finished, its signal will not come again and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    stopPoll.stop();
    // Stores what is still buffered, and has the status checked even if the answer had no body.
    if (!refused && !writeFailed && !tooLarge && !m_stop && reply->error() == QNetworkReply::NoError)
        writeChunk();

    const bool error =
        refused || writeFailed || tooLarge || m_stop || reply->error() != QNetworkReply::NoError;
    if (error && reply->error() != QNetworkReply::NoError && !refused && !tooLarge)
        qCWarning(lcUpdater) << "An error occur: " << reply->errorString();
    delete reply;
    // Sent last, when this thread no longer touches the file.
    emit finish(m_index, error);
}

} // namespace PlumoUpdater
