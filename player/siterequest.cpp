#include "siterequest.h"

#include "qreplytimeout.h"
#include "sitecall.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcSite, "plumo.site")

namespace
{

QAtomicInt replyTimeoutMs(kSiteReplyTimeoutMs);

// The program's end: no blocking request may start, the running ones are
// aborted. Each running reply is listed while its call waits for it.
QAtomicInt requestsClosed(0);
QMutex runningMutex;
QSet<QNetworkReply*> runningReplies;

bool closedForRequests()
{
    return requestsClosed.loadAcquire() != 0;
}

// The application object's destructor waits for the thread pool after it has
// stopped delivering events to every thread: a request still waiting then
// (its time-out is a timer, its reply a stream of events) would wait for ever,
// and the process with it. Its post routines run before that, while events
// still flow: the requests are ended there. Each new application object opens
// the requests again.
void endRequestsAtExit()
{
    endSiteRequests(kSiteExitWaitMs);
}

void watchApplicationEnd()
{
    requestsClosed.storeRelease(0);
    qAddPostRoutine(endRequestsAtExit);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchApplicationEnd)

namespace
{

const char* const kTooLargeProperty = "plumoReplyTooLarge";

constexpr int kReplyKinds = int(SiteReply::Picture) + 1;
constexpr qint64 kDefaultReplyLimits[kReplyKinds] = {
    64 * 1024,        // Short
    1024 * 1024,      // Record
    32 * 1024 * 1024, // List
    4 * 1024 * 1024,  // ServerList
    4 * 1024 * 1024,  // Document
    16 * 1024 * 1024, // Picture
};
QAtomicInteger<qint64> replyLimits[kReplyKinds] = {
    {kDefaultReplyLimits[0]}, {kDefaultReplyLimits[1]}, {kDefaultReplyLimits[2]},
    {kDefaultReplyLimits[3]}, {kDefaultReplyLimits[4]}, {kDefaultReplyLimits[5]},
};

QNetworkRequest formRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Redirects are not followed: a 3xx reply is read like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Sends the request through a manager and event loop local to the call and waits
// until the reply finished or the time-out closed it.
template <typename Send>
bool runBlocking(const QUrl& url, SiteReply kind, int timeoutMs, Send send,
                 const std::function<void(QNetworkReply*)>& read)
{
    // Windows hand their requests to SiteCall; waiting here would spin a nested
    // event loop on the GUI thread.
    Q_ASSERT_X(!isGuiThread(), "siteGet/sitePost", "blocking site request on the GUI thread");
    if (isGuiThread())
        qCWarning(lcSite, "a blocking site request runs on the GUI thread");
    // Without an application object (it is gone, or going) no event reaches
    // the call: neither the reply nor its time-out could end it.
    if (closedForRequests() || !QCoreApplication::instance())
        return false;
    QEventLoop loop;
    QNetworkAccessManager manager;
    QObject::connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);

    QNetworkReply* reply = send(manager, formRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    new QReplyTimeout(reply, timeoutMs);
    limitReplySize(reply, siteReplyLimit(kind));
    {
        QMutexLocker lock(&runningMutex);
        runningReplies.insert(reply);
    }
    // Closed after the first check: abortSiteRequests() may not have seen it.
    if (closedForRequests())
        reply->abort();
    if (!reply->isFinished())
        loop.exec();
    {
        QMutexLocker lock(&runningMutex);
        runningReplies.remove(reply);
    }

    bool ok = reply->error() == QNetworkReply::NoError && !replyTooLarge(reply);
    // A connection closed before the announced length arrived may end without an
    // error; it is a cut-off reply all the same.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (ok && length.isValid() && reply->bytesAvailable() < length.toLongLong())
        ok = false;
    if (ok && read)
        read(reply);
    delete reply;
    return ok;
}

} // namespace

qint64 siteReplyLimit(SiteReply kind)
{
    return replyLimits[int(kind)].loadRelaxed();
}

void setSiteReplyLimit(SiteReply kind, qint64 bytes)
{
    replyLimits[int(kind)].storeRelaxed(bytes > 0 ? bytes : kDefaultReplyLimits[int(kind)]);
}

void limitReplySize(QNetworkReply* reply, qint64 maxBytes)
{
    if (!reply || maxBytes <= 0)
        return;
    auto check = [reply, maxBytes](qint64 received, qint64 announced) {
        if (reply->property(kTooLargeProperty).toBool())
            return;
        if (received > maxBytes || announced > maxBytes) {
            reply->setProperty(kTooLargeProperty, true);
            qCWarning(lcSite) << "a reply is larger than" << maxBytes << "bytes; it is abandoned";
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        check(0, known ? length : -1);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, check);
}

bool replyTooLarge(const QNetworkReply* reply)
{
    return reply && reply->property(kTooLargeProperty).toBool();
}

void abortSiteRequests()
{
    requestsClosed.storeRelease(1);
    QMutexLocker lock(&runningMutex);
    // Each reply lives in the thread whose call waits for it; the abort runs
    // there. A reply deleted before the call comes takes the call with it.
    for (QNetworkReply* reply : qAsConst(runningReplies))
        QMetaObject::invokeMethod(reply, "abort", Qt::QueuedConnection);
}

bool endSiteRequests(int waitMs)
{
    abortSiteRequests();
    QThreadPool* pool = QThreadPool::globalInstance();
    QElapsedTimer clock;
    clock.start();
    // The jobs may need this thread's events (a reply's first steps are
    // handed to the main thread), so they keep being delivered while it waits.
    const bool mainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    for (;;) {
        if (pool->waitForDone(mainThread ? 20 : qMax(0, waitMs)))
            return true;
        if (!mainThread || clock.elapsed() >= waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

int siteReplyTimeoutMs()
{
    return replyTimeoutMs.loadRelaxed();
}

void setSiteReplyTimeoutMs(int ms)
{
    replyTimeoutMs.storeRelaxed(ms > 0 ? ms : kSiteReplyTimeoutMs);
}

bool siteGet(const QString& url, const std::function<void(QIODevice*)>& read, SiteReply kind)
{
    return siteGet(url, read, kind, siteReplyTimeoutMs());
}

bool siteGet(const QString& url, const std::function<void(QIODevice*)>& read, SiteReply kind, int timeoutMs)
{
    const QUrl target = QUrl::fromEncoded(url.toUtf8());
    return runBlocking(
        target, kind, timeoutMs,
        [](QNetworkAccessManager& manager, const QNetworkRequest& request) { return manager.get(request); },
        [&read](QNetworkReply* reply) {
            if (read)
                read(reply);
        });
}

QByteArray siteGetBytes(const QString& url, bool* ok, SiteReply kind)
{
    QByteArray body;
    const bool success = siteGet(
        url, [&body](QIODevice* reply) { body = reply->readAll(); }, kind);
    if (ok)
        *ok = success;
    return body;
}

bool sitePost(const QString& url, QByteArray* body, SiteReply kind)
{
    const QUrl target = QUrl::fromEncoded(QUrl(url, QUrl::TolerantMode).toEncoded());
    return runBlocking(
        target, kind, siteReplyTimeoutMs(),
        [](QNetworkAccessManager& manager, const QNetworkRequest& request) {
            return manager.post(request, QByteArray());
        },
        [body](QNetworkReply* reply) {
            if (body)
                *body = reply->readAll();
        });
}

void readSiteXml(QIODevice* device, const std::function<void(QXmlStreamReader&)>& onStartElement)
{
    QXmlStreamReader xml(device);
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument)
            continue;
        if (token == QXmlStreamReader::StartElement && onStartElement)
            onStartElement(xml);
    }
    xml.clear();
}

bool readSiteXmlRecord(QXmlStreamReader& xml,
                       const std::function<void(const QString& name, const QString& text)>& field)
{
    const QString record = xml.name().toString();
    xml.readNext();
    while (!(xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == record)) {
        if (xml.atEnd() || xml.hasError())
            return false;
        if (xml.tokenType() == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            xml.readNext();
            if (xml.tokenType() == QXmlStreamReader::Characters && field)
                field(name, xml.text().toString());
            if (xml.atEnd() || xml.hasError())
                return false;
        }
        xml.readNext();
    }
    return true;
}

int siteXmlNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
