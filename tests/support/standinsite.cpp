/*
 * An HTTP server for tests that runs in its own thread, so it can answer while the test's thread
 * is blocked. The public object keeps routes, folders and the request log behind one mutex; the
 * server object owns the sockets and calls back into it. A request is buffered until complete,
 * recorded, matched to a route, passed to a handler if there is one, held back if asked, then
 * answered with the route's fault applied. Handlers and the answerWhen and closeWhen predicates
 * run in the server's thread, so state they share with a test needs its own synchronisation.
 */
#include "standinsite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace
{
// Checked only while the blank line that ends the header has not arrived; past it the connection
// is aborted.
const int kMaxHeaderBytes = 64 * 1024;
// A request body is held in memory and its length is narrowed to int, which this bound keeps
// within range.
const qint64 kMaxBodyBytes = 64 * 1024 * 1024;
const int kTrickleTickMs = 50;
// A streamed file is read in chunks of this size while the socket holds less
// than the buffer bound.
const qint64 kStreamChunkBytes = 1024 * 1024;
// Tested before a chunk is added, so the socket can hold up to just under 5 MiB: nearly 4 MiB
// waiting plus one more chunk.
const qint64 kStreamBufferBytes = 4 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Goes by the last suffix alone, ignoring case, and never looks at the content. An .asp file is
// sent as it is stored, so it counts as HTML.
QByteArray contentTypeForFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp3"))
        return "audio/mpeg";
    if (suffix == QLatin1String("wav"))
        return "audio/wav";
    if (suffix == QLatin1String("xml"))
        return "text/xml; charset=utf-8";
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("asp"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "application/javascript; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    return "application/octet-stream";
}

// Parses "bytes=a-b", "bytes=a-" and "bytes=-n" against a total size.
// Returns false when the header is present but not satisfiable.
bool parseRange(const QByteArray& header, qint64 total, qint64* first, qint64* last)
{
    if (!header.startsWith("bytes="))
        return false;
    // Only the first range of a list is used: "bytes=0-99,200-299" gives 0-99.
    const QByteArray spec = header.mid(6).split(',').first().trimmed();
    const int dash = spec.indexOf('-');
    if (dash < 0)
        return false;
    const QByteArray a = spec.left(dash).trimmed();
    const QByteArray b = spec.mid(dash + 1).trimmed();
    bool ok = true;
    // The suffix form asks for the last n bytes. Of 1000 bytes, "bytes=-200" gives 800-999, and
    // "bytes=-5000" is clamped to the whole file, 0-999.
    if (a.isEmpty()) {
        const qint64 n = b.toLongLong(&ok);
        if (!ok || n <= 0 || total == 0)
            return false;
        *first = qMax<qint64>(0, total - n);
        *last = total - 1;
        return true;
    }
    *first = a.toLongLong(&ok);
    // Positions count from 0, so for 1000 bytes a start of 1000 is already outside. An empty file
    // therefore satisfies no range.
    if (!ok || *first < 0 || *first >= total)
        return false;
    if (b.isEmpty()) {
        *last = total - 1;
    } else {
        *last = b.toLongLong(&ok);
        // An end before the start is refused, but one past the file is cut: "bytes=900-5000" of
        // 1000 bytes becomes 900-999.
        if (!ok || *last < *first)
            return false;
        *last = qMin(*last, total - 1);
    }
    return true;
}
} // namespace

// Names are compared without regard to case and the first match wins. A missing header and an
// empty one both give an empty array.
QByteArray StandInSite::Request::header(const QByteArray& name) const
{
    for (const Header& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

// Lives in the site's thread; owns the listening socket and every connection.
class StandInSiteServer : public QObject
{
    Q_OBJECT
public:
    explicit StandInSiteServer(StandInSite* site) : m_site(site) {}

public slots:
    // Called by name through invokeMethod, so it has to stay a slot. Port 0 lets the system choose
    // a free one; the return value is the port really bound, or 0 on failure.
    quint16 listen(quint16 port)
    {
        // Created here rather than in the constructor, which runs in the test's thread.
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &StandInSiteServer::onNewConnection);
        if (!m_server->listen(QHostAddress::LocalHost, port))
            return 0;
        return m_server->serverPort();
    }

    void shutdown()
    {
        if (m_server)
            m_server->close();
        // A copy of the keys, because abort() can emit disconnected, whose handler removes the
        // socket from m_buffers during the loop.
        const auto sockets = m_buffers.keys();
        for (QTcpSocket* s : sockets) {
            s->abort();
            s->deleteLater();
        }
        m_buffers.clear();
        // The timers that poll predicates or trickle bodies are children of this object, so this
        // finds them.
        const auto timers = findChildren<QTimer*>();
        for (QTimer* t : timers)
            t->stop();
    }

private slots:
    void onNewConnection()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            s->setParent(this);
            m_buffers.insert(s, QByteArray());
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                m_buffers.remove(s);
                s->deleteLater();
            });
        }
    }

private:
    void onReadyRead(QTcpSocket* s)
    {
        // The entry is dropped on disconnect. Without this check the operator[] below would create
        // a new one for a socket about to be deleted.
        if (!m_buffers.contains(s))
            return;
        QByteArray& buf = m_buffers[s];
        buf += s->readAll();
        // A connection carries one request: the answer closes it.
        if (s->property("answering").toBool())
            return;
        // Runs again whenever bytes arrive, and parses from the start of the buffer until the
        // whole request is there.
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buf.size() > kMaxHeaderBytes)
                s->abort();
            return;
        }
        StandInSite::Request req;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buf.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 2) {
            s->abort();
            return;
        }
        req.method = first.at(0);
        req.target = first.at(1);
        // "/a?x=1" gives path "/a" and rawQuery "x=1". Both stay percent-encoded, so routes must
        // be registered in the encoded form.
        const int q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        req.rawQuery = q < 0 ? QByteArray() : req.target.mid(q + 1);
        qint64 length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            req.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // A missing or unreadable length converts to 0, so the request is taken to have no body.
        length = req.header("Content-Length").toLongLong();
        if (length < 0 || length > kMaxBodyBytes) {
            s->abort();
            return;
        }
        // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 20, 124 bytes must
        // have arrived.
        if (buf.size() < end + 4 + length)
            return; // wait for the rest of the body
        req.body = buf.mid(end + 4, int(length));
        buf.clear();
        s->setProperty("answering", true);
        // Logged before the route is looked up, so requests that get a 404 or no answer at all are
        // counted too.
        m_site->record(req);

        StandInSite::Route route;
        if (!m_site->findRoute(req.method, req.path, &route)) {
            route = StandInSite::Route();
            route.status = 404;
            route.contentType = "text/html; charset=utf-8";
            route.body = "<html><body>404 Not Found</body></html>";
        }
        // The handler's result replaces the whole route, including its status, delay and fault. A
        // handler inside that result is cleared, so handlers do not chain.
        if (route.handler) {
            const auto handler = route.handler;
            route = handler(req);
            route.handler = nullptr;
        }
        // The connection stays open until the client leaves or the site shuts down.
        if (route.fault == StandInSite::Fault::NeverAnswer)
            return;
        // The client may leave during a delay or a wait. The socket is then deleted and the guard
        // turns null, so nothing is written to it.
        QPointer<QTcpSocket> guard(s);
        auto respondNow = [this, guard, req, route] {
            if (guard)
                respond(guard, req, route);
        };
        auto answer = [this, guard, respondNow, when = route.answerWhen] {
            if (!when || when()) {
                respondNow();
                return;
            }
            // The predicate was false at the first look, so it is asked again every 20 ms.
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [poll, guard, when, respondNow] {
                // Once the client is gone the predicate is no longer asked, and the timer ends
                // itself.
                if (guard && !when())
                    return;
                // Not a plain delete: this lambda belongs to the timer's connection and is still
                // running.
                poll->deleteLater();
                respondNow();
            });
            poll->start(20);
        };
        // The delay comes first and the predicate is asked only after it, so the two waits add up.
        if (route.delayMs > 0)
            QTimer::singleShot(route.delayMs, this, answer);
        else
            answer();
    }

    void respond(QTcpSocket* s, const StandInSite::Request& req, const StandInSite::Route& route)
    {
        int status = route.status;
        QByteArray body = route.body;
        qint64 bodyLength = body.size();
        QByteArray contentType = route.contentType;
        QList<StandInSite::Header> headers = route.headers;
        const bool head = req.method == "HEAD";
        // A file is read as it is sent, never whole: a file of hundreds of
        // megabytes is served at the speed of the connection.
        qint64 fileOffset = -1;

        // A file takes the place of the route's body and content type, and is opened anew for each
        // request.
        if (!route.filePath.isEmpty()) {
            QFile f(route.filePath);
            if (!f.open(QIODevice::ReadOnly)) {
                status = 404;
                body = "<html><body>404 Not Found</body></html>";
                bodyLength = body.size();
                contentType = "text/html; charset=utf-8";
            } else {
                const qint64 total = f.size();
                contentType = contentTypeForFile(route.filePath);
                headers.append(StandInSite::Header("Accept-Ranges", "bytes"));
                const QByteArray range = req.header("Range");
                // The whole file by default. For an empty file b is -1, which makes the length
                // below 0.
                qint64 a = 0, b = total - 1;
                if (range.isEmpty() || parseRange(range, total, &a, &b)) {
                    if (!range.isEmpty()) {
                        // For "bytes=0-499" of 1000 bytes the answer is a 206 with "bytes
                        // 0-499/1000" and a length of 500.
                        status = 206;
                        headers.append(StandInSite::Header(
                            "Content-Range", "bytes " + QByteArray::number(a) + '-' + QByteArray::number(b) +
                                                 '/' + QByteArray::number(total)));
                    }
                    // An offset of 0 or more sends the answer through streamFile(); -1 means the
                    // bytes are in body.
                    fileOffset = a;
                    bodyLength = b - a + 1;
                    body.clear();
                    // The faults cut or slow a body held in memory (small files).
                    if (route.fault != StandInSite::Fault::None && !head) {
                        f.seek(a);
                        body = f.read(bodyLength);
                        bodyLength = body.size();
                        fileOffset = -1;
                    }
                } else {
                    status = 416;
                    body.clear();
                    bodyLength = 0;
                    headers.append(
                        StandInSite::Header("Content-Range", "bytes */" + QByteArray::number(total)));
                }
            }
        }

        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
        out += "Content-Type: " + contentType + "\r\n";
        // Without a length the client can tell the end of the body only by the connection closing.
        if (!route.withoutLength)
            out += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
        out += "Connection: close\r\n";
        for (const StandInSite::Header& h : headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        s->write(out);
        // HEAD gets the headers GET would have, length included, but no body and no body fault.
        if (head) {
            finish(s);
            return;
        }
        if (fileOffset >= 0) {
            streamFile(s, route.filePath, fileOffset, bodyLength);
            return;
        }

        switch (route.fault) {
        case StandInSite::Fault::CloseMidBody: {
            // A negative closeAfterBytes means half: 500 of 1000 bytes. The length already
            // announced is still the full one, so the client can notice the cut.
            const qint64 n = route.closeAfterBytes >= 0 ? qMin<qint64>(route.closeAfterBytes, body.size())
                                                        : body.size() / 2;
            s->write(body.left(int(n)));
            s->flush();
            // Give the bytes a moment to leave (or wait for the test's moment),
            // then cut the connection.
            QPointer<QTcpSocket> guard(s);
            // With a predicate the connection stays open until the test says so; otherwise it is
            // cut after 50 ms.
            if (route.closeWhen) {
                auto* poll = new QTimer(this);
                const std::function<bool()> when = route.closeWhen;
                connect(poll, &QTimer::timeout, this, [poll, guard, when] {
                    if (guard && !when())
                        return;
                    poll->deleteLater();
                    if (guard)
                        guard->abort();
                });
                poll->start(20);
                return;
            }
            QTimer::singleShot(50, this, [guard] {
                if (guard)
                    guard->abort();
            });
            return;
        }
        case StandInSite::Fault::Trickle: {
            // 2000 bytes a second makes 100 per 50 ms tick. Very low rates are raised to one byte
            // per tick, which is 20 a second.
            const int perTick = qMax(1, route.trickleBytesPerSecond * kTrickleTickMs / 1000);
            // A negative hold means none, so holdAt is then the body's size and the transfer can
            // finish.
            const int holdAt = route.trickleHoldAfterBytes >= 0
                                   ? int(qMin<qint64>(route.trickleHoldAfterBytes, body.size()))
                                   : body.size();
            auto* timer = new QTimer(this);
            // The lambda's captures are const, so the position kept between ticks lives behind a
            // shared pointer.
            auto offset = std::make_shared<int>(0);
            QPointer<QTcpSocket> guard(s);
            connect(timer, &QTimer::timeout, this, [this, timer, guard, body, offset, perTick, holdAt] {
                if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                    timer->deleteLater();
                    return;
                }
                // With a body of 1000, a hold at 300 and 100 per tick, three ticks send data and
                // later ones do nothing. The timer keeps running to notice the client leaving.
                if (*offset >= holdAt && holdAt < body.size())
                    return; // held: the client has what it gets until it leaves
                const int chunk = qMin(perTick, holdAt - *offset);
                guard->write(body.mid(*offset, chunk));
                *offset += chunk;
                if (*offset >= body.size()) {
                    timer->stop();
                    timer->deleteLater();
                    finish(guard);
                }
            });
            timer->start(kTrickleTickMs);
            return;
        }
        default:
            s->write(body);
            finish(s);
        }
    }

    // Sends `length` bytes of the file from `offset`, a chunk at a time while
    // the socket has room, so neither the file nor the body is held whole.
    void streamFile(QTcpSocket* s, const QString& path, qint64 offset, qint64 length)
    {
        // The socket owns the file, so a client that leaves early also frees it.
        auto* file = new QFile(path, s);
        if (!file->open(QIODevice::ReadOnly) || !file->seek(offset)) {
            // The headers have already been written, so a failure here can no longer become a 404;
            // the connection is cut instead.
            s->abort();
            return;
        }
        auto left = std::make_shared<qint64>(length);
        auto pump = [this, s, file, left] {
            while (*left > 0 && s->bytesToWrite() < kStreamBufferBytes) {
                const QByteArray chunk = file->read(qMin<qint64>(*left, kStreamChunkBytes));
                if (chunk.isEmpty()) { // the file shrank: the client sees a short body
                    *left = 0;
                    s->abort();
                    return;
                }
                *left -= chunk.size();
                s->write(chunk);
            }
            // Closing the file marks the transfer as finished: bytesWritten still fires while the
            // last bytes drain, and finish() must run only once.
            if (*left == 0 && file->isOpen()) {
                file->close();
                finish(s);
            }
        };
        // The file is the context object, so the connection ends when the file is destroyed.
        connect(s, &QTcpSocket::bytesWritten, file, pump);
        pump();
    }

    // disconnectFromHost() waits for pending bytes to be written before it closes, whereas abort()
    // would throw them away.
    void finish(QTcpSocket* s)
    {
        s->flush();
        s->disconnectFromHost();
    }

    StandInSite* m_site;
    QTcpServer* m_server = nullptr;
    // Bytes received so far for each open connection. Having an entry is what marks a socket as
    // live.
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

StandInSite::StandInSite(quint16 port)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("StandInSite"));
    // Given no parent, since an object with a parent cannot be moved to another thread.
    m_server = new StandInSiteServer(this);
    m_server->moveToThread(m_thread);
    m_thread->start();
    quint16 got = 0;
    // Blocks until the socket is bound, so the port is known when the constructor returns. The
    // thread must already be running, or this would wait for ever.
    QMetaObject::invokeMethod(m_server, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(quint16, got),
                              Q_ARG(quint16, port));
    m_port = got;
}

StandInSite::~StandInSite()
{
    // Waits its turn in the server's event loop, so a handler or predicate still running delays
    // the destruction. Destroying the site from the server's own thread would deadlock.
    QMetaObject::invokeMethod(m_server, "shutdown", Qt::BlockingQueuedConnection);
    // Deleted in its own thread before that stops: a deleteLater() posted just
    // before quit() may never be delivered.
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

bool StandInSite::isListening() const
{
    return m_port != 0;
}
quint16 StandInSite::port() const
{
    return m_port;
}
QString StandInSite::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}
QUrl StandInSite::url(const QString& pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

void StandInSite::setRoute(const QByteArray& method, const QByteArray& path, const Route& route)
{
    // m_routeKeys and m_routes are parallel lists: index i in one belongs to index i in the other,
    // so they must change together under the lock.
    QMutexLocker lock(&m_mutex);
    const QPair<QByteArray, QByteArray> key(method, path);
    const int i = m_routeKeys.indexOf(key);
    if (i >= 0) {
        m_routes[i] = route;
    } else {
        m_routeKeys.append(key);
        m_routes.append(route);
    }
}

void StandInSite::setReply(const QByteArray& path, const QByteArray& body, int status,
                           const QByteArray& contentType)
{
    Route r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    // "*" stands for any method; findRoute() prefers a route registered for the exact method.
    setRoute("*", path, r);
}

void StandInSite::setHandler(const QByteArray& path, const std::function<Route(const Request&)>& handler)
{
    Route r;
    r.handler = handler;
    setRoute("*", path, r);
}

void StandInSite::setFile(const QByteArray& path, const QString& filePath)
{
    Route r;
    r.filePath = filePath;
    setRoute("*", path, r);
}

void StandInSite::setFolder(const QByteArray& urlPrefix, const QString& dir)
{
    QMutexLocker lock(&m_mutex);
    // Adding a prefix twice keeps both entries, and the lookup settles on the first one added.
    m_folders.append({urlPrefix, dir});
}

void StandInSite::removeRoute(const QByteArray& method, const QByteArray& path)
{
    QMutexLocker lock(&m_mutex);
    const int i = m_routeKeys.indexOf(qMakePair(method, path));
    if (i >= 0) {
        m_routeKeys.removeAt(i);
        m_routes.removeAt(i);
    }
}

// Folders go as well, but the request log is kept.
void StandInSite::clearRoutes()
{
    QMutexLocker lock(&m_mutex);
    m_routeKeys.clear();
    m_routes.clear();
    m_folders.clear();
}

bool StandInSite::findRoute(const QByteArray& method, const QByteArray& path, Route* out) const
{
    QMutexLocker lock(&m_mutex);
    // Tried in order: the exact method, GET on behalf of HEAD, then "*". An explicit route of any
    // of these kinds beats every folder.
    int i = m_routeKeys.indexOf(qMakePair(method, path));
    if (i < 0 && method == "HEAD")
        i = m_routeKeys.indexOf(qMakePair(QByteArray("GET"), path));
    if (i < 0)
        i = m_routeKeys.indexOf(qMakePair(QByteArray("*"), path));
    if (i >= 0) {
        *out = m_routes.at(i);
        return true;
    }
    // Fixture folders: the longest prefix wins; the rest of the path must stay inside.
    int best = -1;
    for (int k = 0; k < m_folders.size(); ++k) {
        if (path.startsWith(m_folders.at(k).first) &&
            (best < 0 || m_folders.at(k).first.size() > m_folders.at(best).first.size()))
            best = k;
    }
    if (best < 0)
        return false;
    // With folders at "/" and "/music/", the path "/music/a.mp3" picks the second and leaves
    // "a.mp3" to look up.
    const QString rel = QUrl::fromPercentEncoding(path.mid(m_folders.at(best).first.size()));
    const QString root = QDir(m_folders.at(best).second).canonicalPath();
    // Resolves ".." and symbolic links, and is empty when the file does not exist. The slash in
    // the test below keeps a root of "/data" from accepting "/data2/x".
    const QString file = QFileInfo(root + QLatin1Char('/') + rel).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return false;
    Route r;
    r.filePath = file;
    *out = r;
    return true;
}

void StandInSite::record(const Request& r)
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(r);
    }
    // Emitted from the server's thread after the lock is released, so a directly connected slot
    // can read the log without waiting on a mutex this thread holds.
    emit requestReceived();
}

QList<StandInSite::Request> StandInSite::requests() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the caller can walk it while further requests are being logged.
    return m_requests;
}

QList<StandInSite::Request> StandInSite::requests(const QByteArray& path) const
{
    QMutexLocker lock(&m_mutex);
    QList<Request> out;
    for (const Request& r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

int StandInSite::requestCount(const QByteArray& path) const
{
    // An empty path counts all requests.
    return path.isEmpty() ? requests().size() : requests(path).size();
}

void StandInSite::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

bool StandInSite::waitForRequests(int n, int timeoutMs, const QByteArray& path) const
{
    // The count runs from the last clearRequests(), so requests logged before this call count
    // towards n and it may return at once.
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount(path) < n) {
        if (deadline.hasExpired())
            return false;
        // In the application's thread events must keep running, or a client living there could not
        // send the requests being waited for. Other threads just sleep.
        if (QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

#include "standinsite.moc"
