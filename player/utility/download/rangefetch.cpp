/*
 * Drives one HTTP GET for a byte range as a chain of reply signals, and offers the blocking and
 * HEAD helpers around it. start() sends the request, acceptReply() judges the headers once,
 * readBody() gathers bytes in m_pending and writePending() puts them into the shared file. An end,
 * good or bad, goes through finish(), which sets m_end, drops the reply and emits ended. Since
 * m_reply is null from then on, code that runs after a possible finish() has to test hasEnded() or
 * a returned false before touching it.
 */
#include "rangefetch.h"

#include "downloadlog.h"
#include "qreplytimeout.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QReadWriteLock>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDownload, "plumo.download")

namespace
{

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
    *first = spec.left(dash).toLongLong(&ok1, 10);
    *last = spec.mid(dash + 1, slash - dash - 1).toLongLong(&ok2, 10);
    const QByteArray t = spec.mid(slash + 1);
    *total = t == "*" ? -1 : t.toLongLong(&ok3, 10);
    // Offsets count from 0, so the total must be larger than the last offset: "0-499/500" passes
    // and "0-500/500" does not. On false the outputs may already hold partial values.
    return ok1 && ok2 && ok3 && *first >= 0 && *last >= *first && (*total == -1 || *total > *last);
}

// The reply's Content-Length, -1 when it has none or it is not a number.
qint64 contentLength(const QNetworkReply* reply)
{
    if (!reply->hasRawHeader("Content-Length"))
        return -1;
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok, 10);
    // 0 is a real answer (an empty body) and stays distinct from -1; acceptReply() and readBody()
    // depend on the difference.
    return ok && length >= 0 ? length : -1;
}

} // namespace

RangeFetch::RangeFetch(const RangeRequest& request, QFile* file, QReadWriteLock* writeLock, QObject* parent)
    : QObject(parent), m_request(request), m_file(file), m_writeLock(writeLock)
{
    // Lets ended(End) travel through a queued connection to a receiver in another thread.
    qRegisterMetaType<RangeFetch::End>("RangeFetch::End");
    if (m_request.total < 0)
        m_request.end = -1; // a file of unknown length is asked for whole
    if (!m_request.log)
        m_request.log = &lcDownload;
}

RangeFetch::~RangeFetch()
{
    // abort() emits finished() during the call, so the reply is disconnected first; otherwise
    // replyFinished() would run on an object being destroyed. The manager has no parent and is
    // deleted here, after its reply.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    delete m_manager;
}

qint64 RangeFetch::lastByte() const
{
    if (m_request.total < 0)
        return -1;
    const qint64 last = m_request.total - 1;
    // The end may be the file's length itself: with total 1000, an end of 1000 or of -1 both give
    // 999.
    return m_request.end < 0 ? last : qMin(m_request.end, last);
}

QByteArray RangeFetch::rangeHeader(qint64 position, qint64 end)
{
    return "bytes=" + QByteArray::number(position) + '-' + QByteArray::number(end);
}

QNetworkRequest RangeFetch::request(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("User-Agent", "zazav/0.1");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

bool RangeFetch::stopRequested() const
{
    // The owner's flag is read through a pointer, so it has to outlive the fetch.
    return m_stop || (m_request.stopFlag && *m_request.stopFlag);
}

void RangeFetch::start()
{
    if (hasEnded() || m_reply)
        return;
    m_written = 0;
    if (stopRequested()) {
        finish(End::Stopped);
        return;
    }
    // A finished range is stored one past its last byte: total 1000, end 1000, position 1000 gives
    // 1000 > 999 and needs no request. An empty file (total 0, last byte -1) ends here too. ended
    // is emitted inside start(), so connect to it before calling.
    if (m_request.total >= 0 && m_request.position > lastByte()) {
        finish(End::Complete); // nothing left to fetch
        return;
    }
    const QString scheme = m_request.url.scheme().toLower();
    if (!m_file || !m_request.url.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(m_request.log) << "no usable address for the range";
        finish(End::Refused);
        return;
    }

    QNetworkRequest request = RangeFetch::request(m_request.url);
    if (m_request.end >= 0)
        request.setRawHeader("Range", rangeHeader(m_request.position, m_request.end));
    qCDebug(m_request.log) << "range"
                           << (m_request.end >= 0 ? rangeHeader(m_request.position, m_request.end)
                                                  : QByteArray("(whole file)"));
    m_manager = new QNetworkAccessManager;
    m_reply = m_manager->get(request);
    // Judges the reply as soon as its headers are in, so a wrong answer is dropped without waiting
    // for its body.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!hasEnded())
            acceptReply();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &RangeFetch::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &RangeFetch::replyFinished);

    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(m_request.idleTimeoutMs);
    connect(m_idle, &QTimer::timeout, this, [this] {
        qCWarning(m_request.log) << "range at" << nextOffset() << "received nothing for"
                                 << m_request.idleTimeoutMs << "ms";
        finish(End::Idle);
    });
    // Started before any byte has come, so a server that never answers also runs into the idle
    // limit.
    m_idle->start();
    m_stopPoll = new QTimer(this);
    connect(m_stopPoll, &QTimer::timeout, this, &RangeFetch::endedOrStopped);
    m_stopPoll->start(kStopPollMs);
}

bool RangeFetch::acceptReply()
{
    // A refused reply also leaves m_checked set, so a later call would return true; callers
    // therefore test hasEnded() first.
    if (m_checked)
        return true;
    m_checked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray contentRange = m_reply->rawHeader("Content-Range");
    m_announced = contentLength(m_reply);
    const qint64 total = m_request.total;
    bool accepted = false;
    if (status == 206 && m_request.end >= 0) {
        qint64 first = 0, last = 0, length = 0;
        // For position 500, end 1000 and total 1000, "bytes 500-999/1000" with Content-Length 500
        // fits, as 999 - 500 + 1 = 500. A 206 that stops earlier, say at 799, is accepted too;
        // replyFinished() then reports it as Short.
        accepted = parseContentRange(contentRange, &first, &last, &length) && first == m_request.position &&
                   last <= lastByte() && (length < 0 || length == total) &&
                   (m_announced < 0 || m_announced == last - first + 1);
        m_lastExpected = last;
    } else if (status == 200 && m_request.position == 0 && (total < 0 || lastByte() == total - 1)) {
        // A whole-file answer serves only a range that is the whole file.
        if (total >= 0) {
            accepted = m_announced < 0 || m_announced == total;
            m_lastExpected = total - 1;
        } else {
            // A missing length (-1) passes this test; readBody() then enforces maxBytes while the
            // bytes arrive.
            accepted = m_request.maxBytes <= 0 || m_announced <= m_request.maxBytes;
            // An announced length of 0 gives -1 here, the same value as an unknown length. That is
            // why later tests also ask for m_announced == 0.
            m_lastExpected = m_announced >= 0 ? m_announced - 1 : -1;
        }
    }
    if (!accepted) {
        qCWarning(m_request.log) << "range at" << m_request.position << "refused: status" << status
                                 << "Content-Range" << contentRange << "Content-Length" << m_announced;
        finish(End::Refused);
    }
    return accepted;
}

bool RangeFetch::endedOrStopped()
{
    if (hasEnded())
        return true;
    if (!stopRequested())
        return false;
    finish(End::Stopped);
    return true;
}

void RangeFetch::readBody()
{
    if (endedOrStopped() || !acceptReply())
        return;
    m_idle->start();
    // Read in blocks into the pending buffer: a readAll() of what piled up
    // while this thread was busy costs more than the transfer itself.
    if (m_pending.capacity() < kWriteBlockBytes)
        m_pending.reserve(kWriteBlockBytes);
    for (;;) {
        const int held = m_pending.size();
        // Grows the buffer to a full block, reads behind the bytes already held, then shrinks it
        // to what came: with 300,000 held, at most 748,576 more are read. A read error (-1) counts
        // as no bytes.
        m_pending.resize(kWriteBlockBytes);
        const qint64 got = m_reply->read(m_pending.data() + held, kWriteBlockBytes - held);
        m_pending.resize(held + int(qMax<qint64>(0, got)));
        if (got <= 0)
            break;
        // What the range may still take: up to the last byte the reply
        // announced, or, for a file of unknown length without one, the bound.
        const qint64 received = m_written + m_pending.size();
        // With position 500, last expected offset 999 and 600 bytes received, over is 500 + 600 -
        // 1000 = 100.
        qint64 over = 0;
        if (m_lastExpected >= 0 || m_announced == 0)
            over = m_request.position + received - (m_lastExpected + 1);
        else if (m_request.maxBytes > 0)
            over = received - m_request.maxBytes;
        if (over > 0) {
            // Only the surplus is cut; the valid bytes before it stay pending and finish() writes
            // them.
            m_pending.resize(m_pending.size() - int(qMin<qint64>(over, m_pending.size())));
            qCWarning(m_request.log) << "range at" << m_request.position << "brought more than it announced";
            finish(End::Overrun);
            return;
        }
        // Emptying a full block makes room for the next read. After a failed write the fetch has
        // ended and the reply is gone, so the loop must not go on.
        if (m_pending.size() >= kWriteBlockBytes && !writePending())
            return;
    }
    // Chunks that arrived together are written together: the rest waits for
    // the events already queued (more chunks, as a rule).
    if (!m_writeQueued && !m_pending.isEmpty()) {
        m_writeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_writeQueued = false;
                // The fetch may have ended since this call was queued; finish() has then already
                // dealt with the pending bytes.
                if (!hasEnded())
                    writePending();
            },
            Qt::QueuedConnection);
    }
}

bool RangeFetch::writePending()
{
    if (m_pending.isEmpty())
        return true;
    bool writeFailed = false;
    {
        // Ranges may share one QFile and thus one file position, so the seek and the write must
        // happen under the same lock.
        QWriteLocker locker(m_writeLock);
        writeFailed = !m_file->seek(nextOffset()) || m_file->write(m_pending) != m_pending.size();
    }
    if (writeFailed) {
        qCWarning(m_request.log) << "range at" << nextOffset() << "cannot write:" << m_file->errorString();
        m_pending.resize(0);
        finish(End::WriteFailed);
        return false;
    }
    const qint64 bytes = m_pending.size();
    m_pending.resize(0); // keeps the block for the next bytes
    // Advanced only after a full write, so nextOffset() never counts bytes that failed, and before
    // progress is emitted, so receivers see the new offset.
    m_written += bytes;
    emit progress(bytes);
    return true;
}

void RangeFetch::replyFinished()
{
    if (endedOrStopped())
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        qCWarning(m_request.log) << "An error occur: " << m_reply->errorString();
        finish(End::NetworkError);
        return;
    }
    // Bytes that arrived together with the end.
    readBody();
    // The pending bytes are written before the comparison below, because nextOffset() counts
    // written bytes only.
    if (hasEnded() || !acceptReply() || !writePending())
        return;
    // Qt does not always report a connection closed in the middle of the body:
    // the bytes written tell.
    bool complete;
    // Both conditions matter. A 206 for 500-799 of a range ending at 999 reaches offset 800 as
    // announced, yet 799 is not the range's last byte, so the result is Short.
    if (m_lastExpected >= 0 || m_announced == 0)
        complete =
            nextOffset() == m_lastExpected + 1 && (m_request.total < 0 || m_lastExpected == lastByte());
    else
        complete = true; // a body of unknown length ends with the connection
    if (!complete)
        qCWarning(m_request.log) << "range at" << m_request.position << "ended early at" << nextOffset();
    finish(complete ? End::Complete : End::Short);
}

void RangeFetch::finish(End how)
{
    if (hasEnded())
        return;
    // What arrived for the range before the end is kept (a refused reply has
    // nothing pending).
    if (how != End::WriteFailed && !writePending())
        return;
    m_end = how;
    if (m_idle)
        m_idle->stop();
    if (m_stopPoll)
        m_stopPoll->stop();
    if (m_reply) {
        // Disconnected first because abort() emits finished(). The reply is deleted later, not
        // now, since finish() can be running inside one of its signals.
        m_reply->disconnect(this);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit ended(how);
}

RangeFetch::End RangeFetch::runHere(const RangeRequest& request, QFile* file, QReadWriteLock* writeLock,
                                    const std::function<void(qint64)>& progress)
{
    RangeFetch fetch(request, file, writeLock);
    connect(&fetch, &RangeFetch::progress, &fetch, progress);
    QEventLoop loop;
    connect(&fetch, &RangeFetch::ended, &loop, &QEventLoop::quit);
    fetch.start();
    // start() may have ended the fetch already; quit() on a loop not yet running has no effect,
    // and exec() would then wait forever.
    if (!fetch.hasEnded())
        loop.exec();
    return fetch.end();
}

QFile* RangeFetch::openTarget(const QString& path, qint64 size, const QLoggingCategory& (*log)())
{
    if (!log)
        log = &lcDownload;
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto* file = new QFile(path);
    // ReadWrite does not truncate, so bytes from an earlier run survive for a resume. The file has
    // no parent: the caller owns it.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        qCWarning(log) << "cannot open" << path << file->errorString();
        delete file;
        return nullptr;
    }
    if (size > 0 && file->size() != size && !file->resize(size)) {
        qCWarning(log) << "cannot size" << path << "to" << size << file->errorString();
        file->close();
        delete file;
        QFile::remove(path);
        return nullptr;
    }
    return file;
}

QNetworkReply* RangeFetch::sendHead(QNetworkAccessManager* manager, const QUrl& url, int timeoutMs,
                                    const std::function<void(const HeadResult&)>& done)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        done(HeadResult());
        return nullptr;
    }
    QNetworkReply* reply = manager->head(request(url));
    new QReplyTimeout(reply, timeoutMs);
    connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        HeadResult result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply carries an error and so counts as unanswered. A redirect is not
        // followed and is no error, so it counts as answered with its 3xx status; callers have to
        // look at the status.
        result.answered = result.status > 0 && reply->error() == QNetworkReply::NoError;
        result.length = contentLength(reply);
        result.html = reply->rawHeader("Content-Type").trimmed().toLower().startsWith("text/html");
        reply->deleteLater();
        done(result);
    });
    return reply;
}

HeadResult RangeFetch::head(const QUrl& url, int timeoutMs, const std::atomic<bool>* stopFlag)
{
    HeadResult result;
    bool done = false;
    QNetworkAccessManager manager;
    QEventLoop loop;
    // The callback writes to locals by reference, which holds because this function does not
    // return before done is set. For an unusable address it runs inside sendHead() and reply is
    // null; done then keeps both the poll and the loop from using it.
    QNetworkReply* reply = sendHead(&manager, url, timeoutMs, [&](const HeadResult& r) {
        result = r;
        done = true;
        loop.quit();
    });
    QTimer stopPoll;
    connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        // abort() emits finished(), which runs the callback above and ends the loop with answered
        // false.
        if (stopFlag && *stopFlag && !done)
            reply->abort();
    });
    stopPoll.start(kStopPollMs);
    if (!done)
        loop.exec();
    qCDebug(lcDownload) << "length reply" << result.status << result.length;
    return result;
}
