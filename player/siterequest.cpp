#include "siterequest.h"

#include "qreplytimeout.h"
#include "sitecall.h"

#include <QAtomicInt>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcSite, "plumo.site")

namespace
{

QAtomicInt replyTimeoutMs(kSiteReplyTimeoutMs);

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
bool runBlocking(const QUrl& url, Send send, const std::function<void(QNetworkReply*)>& read)
{
    // Windows hand their requests to SiteCall; waiting here would spin a nested
    // event loop on the GUI thread.
    Q_ASSERT_X(!isGuiThread(), "siteGet/sitePost", "blocking site request on the GUI thread");
    if (isGuiThread())
        qCWarning(lcSite, "a blocking site request runs on the GUI thread");
    QEventLoop loop;
    QNetworkAccessManager manager;
    QObject::connect(&manager, &QNetworkAccessManager::finished, &loop, &QEventLoop::quit);

    QNetworkReply* reply = send(manager, formRequest(url));
    new QReplyTimeout(reply, siteReplyTimeoutMs());
    if (!reply->isFinished())
        loop.exec();

    bool ok = reply->error() == QNetworkReply::NoError;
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

int siteReplyTimeoutMs()
{
    return replyTimeoutMs.loadRelaxed();
}

void setSiteReplyTimeoutMs(int ms)
{
    replyTimeoutMs.storeRelaxed(ms > 0 ? ms : kSiteReplyTimeoutMs);
}

bool siteGet(const QString& url, const std::function<void(QIODevice*)>& read)
{
    const QUrl target = QUrl::fromEncoded(url.toUtf8());
    return runBlocking(
        target,
        [](QNetworkAccessManager& manager, const QNetworkRequest& request) { return manager.get(request); },
        [&read](QNetworkReply* reply) {
            if (read)
                read(reply);
        });
}

QByteArray siteGetBytes(const QString& url, bool* ok)
{
    QByteArray body;
    const bool success = siteGet(url, [&body](QIODevice* reply) { body = reply->readAll(); });
    if (ok)
        *ok = success;
    return body;
}

bool sitePost(const QString& url, QByteArray* body)
{
    const QUrl target = QUrl::fromEncoded(QUrl(url, QUrl::TolerantMode).toEncoded());
    return runBlocking(
        target,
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
