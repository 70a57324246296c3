#include "httpthread.h"

#include "downloadlog.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QReadWriteLock>
#include <QTimer>

#include <atomic>

namespace
{
std::atomic<int> s_idleTimeoutMs{60000};
const int kStopPollMs = 50;

// "bytes a-b/total" -> a, b, total (-1 for "*"); false when it is not that form.
bool parseContentRange(const QByteArray& value, qint64* first, qint64* last, qint64* total)
{
    const QByteArray v = value.trimmed();
    if (!v.startsWith("bytes "))
        return false;
    const QByteArray spec = v.mid(6).trimmed();
    const int dash = spec.indexOf('-');
    const int slash = spec.indexOf('/');
    if (dash <= 0 || slash <= dash)
        return false;
    bool ok1 = false, ok2 = false, ok3 = true;
    *first = spec.left(dash).toLongLong(&ok1);
    *last = spec.mid(dash + 1, slash - dash - 1).toLongLong(&ok2);
    const QByteArray t = spec.mid(slash + 1);
    *total = t == "*" ? -1 : t.toLongLong(&ok3);
    return ok1 && ok2 && ok3 && *first >= 0 && *last >= *first;
}
} // namespace

int HttpThread::idleTimeoutMs()
{
    return s_idleTimeoutMs;
}

void HttpThread::setIdleTimeoutMs(int ms)
{
    s_idleTimeoutMs = ms;
}

HttpThread::HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
                       QReadWriteLock* writeLock, qint64 total)
    : m_url(url), m_file(file), m_writeLock(writeLock), m_index(index), m_start(start), m_position(position),
      m_end(end), m_total(total)
{
    // A position past the range's finished position fetches the whole range again.
    if (m_position > qMin(m_end, m_total - 1) + 1)
        m_position = m_start;
}

HttpThread::~HttpThread()
{
    stop();
    wait();
}

QByteArray HttpThread::rangeHeader() const
{
    return "bytes=" + QByteArray::number(qint64(m_position)) + '-' + QByteArray::number(m_end);
}

bool HttpThread::acceptReply(int status, const QByteArray& contentRange, qint64* lastExpected) const
{
    const qint64 lastByte = qMin(m_end, m_total - 1);
    if (status == 206) {
        qint64 first = 0, last = 0, total = 0;
        if (!parseContentRange(contentRange, &first, &last, &total))
            return false;
        if (first != m_position || last > lastByte || (total >= 0 && total != m_total))
            return false;
        *lastExpected = last;
        return true;
    }
    // A whole-file answer serves only a range that is the whole file.
    if (status == 200 && m_position == 0 && lastByte == m_total - 1) {
        *lastExpected = lastByte;
        return true;
    }
    return false;
}

void HttpThread::run()
{
    m_written = 0;
    const qint64 lastByte = qMin(m_end, m_total - 1);
    if (m_position > lastByte) {
        emit finish(m_index, false); // nothing left to fetch
        return;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(m_url);
    request.setRawHeader("Range", rangeHeader());
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("User-Agent", "zazav/0.1");
    // The bytes are written at file offsets: no transfer encoding may change them.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    qCDebug(lcDownload) << "range" << m_index << rangeHeader();

    QEventLoop loop;
    QNetworkReply* reply = manager.get(request);
    bool checked = false;
    bool refused = false;
    bool writeFailed = false;
    bool idle = false;
    bool stopped = false;
    qint64 lastExpected = lastByte;

    QTimer idleTimer;
    idleTimer.setSingleShot(true);
    idleTimer.setInterval(idleTimeoutMs());
    QTimer stopPoll;
    stopPoll.setInterval(kStopPollMs);

    auto checkReply = [&]() {
        if (checked)
            return;
        checked = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!acceptReply(status, reply->rawHeader("Content-Range"), &lastExpected)) {
            refused = true;
            qCWarning(lcDownload) << "range" << m_index << "refused: status" << status << "Content-Range"
                                  << reply->rawHeader("Content-Range");
            reply->abort();
        }
    };
    auto writeChunk = [&]() {
        if (stopped || refused || writeFailed || idle)
            return;
        if (m_stop) {
            stopped = true;
            reply->abort();
            return;
        }
        checkReply();
        if (refused)
            return;
        idleTimer.start();
        QByteArray bytes = reply->readAll();
        const qint64 room = lastExpected + 1 - (m_position + m_written);
        if (bytes.size() > room)
            bytes.truncate(int(qMax<qint64>(0, room)));
        if (bytes.isEmpty())
            return;
        {
            QWriteLocker locker(m_writeLock);
            if (!m_file->seek(m_position + m_written) || m_file->write(bytes) != bytes.size())
                writeFailed = true;
        }
        if (writeFailed) {
            qCWarning(lcDownload) << "range" << m_index << "cannot write:" << m_file->errorString();
            reply->abort();
            return;
        }
        m_written += bytes.size();
        emit progressChanged(m_index, long(bytes.size()));
    };

    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&]() {
        if (!stopped)
            checkReply();
    });
    connect(reply, &QNetworkReply::readyRead, &loop, writeChunk);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&idleTimer, &QTimer::timeout, &loop, [&]() {
        idle = true;
        qCWarning(lcDownload) << "range" << m_index << "received nothing for" << idleTimeoutMs() << "ms";
        reply->abort();
    });
    connect(&stopPoll, &QTimer::timeout, &loop, [&]() {
        if (m_stop && !stopped) {
            stopped = true;
            reply->abort();
        }
    });
    idleTimer.start();
    stopPoll.start();
    if (!reply->isFinished())
        loop.exec();
    idleTimer.stop();
    stopPoll.stop();
    // Bytes that arrived together with the end.
    if (!stopped && !refused && !writeFailed && !idle && reply->error() == QNetworkReply::NoError)
        writeChunk();
    if (!checked && !stopped && reply->error() == QNetworkReply::NoError)
        checkReply();

    const QNetworkReply::NetworkError netError = reply->error();
    const QString errorText = reply->errorString();
    delete reply;

    if (stopped || (m_stop && netError == QNetworkReply::OperationCanceledError)) {
        emit stopdownoad(m_index, false);
        return;
    }
    const bool complete = m_position + m_written == lastExpected + 1 && lastExpected == lastByte;
    const bool error = refused || writeFailed || idle || netError != QNetworkReply::NoError || !complete;
    if (error && !refused && !writeFailed && !idle) {
        if (netError != QNetworkReply::NoError)
            qCWarning(lcDownload) << "An error occur: " << errorText;
        else
            qCWarning(lcDownload) << "range" << m_index << "ended early at" << m_position + m_written;
    }
    emit finish(m_index, error);
}
