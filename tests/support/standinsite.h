#pragma once

// A stand-in for the site, served on 127.0.0.1 by the tests themselves.
//
// A small HTTP/1.1 server with its own thread and event loop. Tests set routes
// (method and path -> status, headers, body), media files and fixture folders,
// then read back every request exactly as it arrived. Media files honour Range
// (206 with Content-Range) and HEAD. Fault modes: a status with a body, never
// answer, close in the middle of the body, a 302 with a body, a slow trickle.
//
//   StandInSite site;                       // listens at once on a random port
//   site.setReply("/xml/morenPlayList.xml", xmlBytes);
//   QUrl u = site.url("/xml/morenPlayList.xml");
//   ...
//   QCOMPARE(site.requests("/yiJian.asp").first().rawQuery, QByteArray("..."));

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class StandInSiteServer;
class QThread;

class StandInSite : public QObject
{
    Q_OBJECT
public:
    using Header = QPair<QByteArray, QByteArray>;

    enum class Fault {
        None,         // answer normally
        NeverAnswer,  // read the request, send nothing, keep the connection open
        CloseMidBody, // send the headers and half the body (or `closeAfterBytes`), then close.
                      // Qt's client does not always report this as an error: compare the
                      // bytes received with Content-Length.
        Trickle,      // send the body at `trickleBytesPerSecond`
    };

    struct Request;

    struct Route {
        int status = 200;
        QList<Header> headers; // extra headers (Content-Length is always set)
        QByteArray contentType = "text/xml; charset=utf-8";
        QByteArray body;
        QString filePath; // when set: serve this file, honouring Range and HEAD
        Fault fault = Fault::None;
        qint64 closeAfterBytes = -1; // CloseMidBody: body bytes sent before closing (-1: half)
        // CloseMidBody: when set, the connection is cut only once this answers
        // true (asked on the server's thread every 20 ms), so that a test can
        // cut it at a point of its own rather than after a moment.
        std::function<bool()> closeWhen;
        int trickleBytesPerSecond = 0; // Trickle: rate
        // Trickle: once this many body bytes are sent, nothing more is, and the
        // connection stays open until the client closes it (-1: the whole
        // body). A client then stands mid-way for as long as a test needs,
        // however busy the machine.
        qint64 trickleHoldAfterBytes = -1;
        int delayMs = 0; // wait before answering
        // When set, the answer waits (after `delayMs`) until this answers true
        // (asked on the server's thread every 20 ms), so that a test can hold
        // a reply until a point of its own rather than for a moment.
        std::function<bool()> answerWhen;
        bool withoutLength = false; // no Content-Length: the body ends when the connection closes
        // When set, the answer is made for each request: the handler runs on the
        // server's thread and returns the route to answer with (its own handler is
        // not called again).
        std::function<Route(const Request&)> handler;
    };

    struct Request {
        QByteArray method;
        QByteArray path;       // without query, not decoded
        QByteArray rawQuery;   // text after '?', exactly as sent (empty when none)
        QByteArray target;     // request target as sent: path[?query]
        QList<Header> headers; // in order, names as sent
        QByteArray body;
        QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    };

    explicit StandInSite(quint16 port = 0); // starts listening (0: a free port); check isListening()
    ~StandInSite() override;                // stops the thread, closes every connection

    bool isListening() const;
    quint16 port() const;
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString& pathAndQuery) const;

    // Routes are matched on method and path (no query). Method "*" matches any.
    // A later route for the same method and path replaces the earlier one.
    void setRoute(const QByteArray& method, const QByteArray& path, const Route& route);
    // Shorthand: any method, status and body.
    void setReply(const QByteArray& path, const QByteArray& body, int status = 200,
                  const QByteArray& contentType = "text/xml; charset=utf-8");
    // Shorthand: answer `path` (any method) with what `handler` makes of each request.
    void setHandler(const QByteArray& path, const std::function<Route(const Request&)>& handler);
    // Shorthand: serve a file at `path` (Range, HEAD).
    void setFile(const QByteArray& path, const QString& filePath);
    // Serves every file below `dir` under `urlPrefix` (e.g. "/" or "/xml/").
    void setFolder(const QByteArray& urlPrefix, const QString& dir);
    void removeRoute(const QByteArray& method, const QByteArray& path);
    void clearRoutes();

    // Unknown paths answer 404 with a short body.
    QList<Request> requests() const;                       // all, in arrival order
    QList<Request> requests(const QByteArray& path) const; // those for one path
    int requestCount(const QByteArray& path = QByteArray()) const;
    void clearRequests();
    // Waits (bounded) until at least `n` requests for `path` (any when empty) arrived,
    // processing the calling thread's events meanwhile.
    bool waitForRequests(int n, int timeoutMs = 5000, const QByteArray& path = QByteArray()) const;

signals:
    void requestReceived();

private:
    friend class StandInSiteServer;
    QThread* m_thread = nullptr;
    StandInSiteServer* m_server = nullptr;
    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QList<QPair<QByteArray, QByteArray>> m_routeKeys; // (method, path) in m_routes order
    QList<Route> m_routes;
    QList<QPair<QByteArray, QString>> m_folders; // (url prefix, directory)
    quint16 m_port = 0;

    bool findRoute(const QByteArray& method, const QByteArray& path, Route* out) const;
    void record(const Request& r);
};
