/*
 * Fetches a play list over the network, decodes it and answers with done() or error(). start()
 * sends the first request, and readResponse() takes each finished reply and either requests the
 * next address of a redirect or ends the job. m_reply names the one reply still awaited; a reply
 * that is no longer m_reply is only deleted when it finishes.
 */
#include "playlistdownloader.h"

#include "playbacklog.h"
#include "playlistformat.h"
#include "playlistparser.h"
#include "plumo.h"
#include "plumosettings.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

PlayListDownloader::PlayListDownloader(QObject* parent) : QObject(parent)
{
    m_userAgent = QStringLiteral("plumo/%1").arg(Plumo::strVersion()).toLatin1();
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &PlayListDownloader::readResponse);
    PlumoSettings* settings = PlumoSettings::instance();
    // The proxy is read once, here; a later change of the settings does not reach this downloader.
    if (settings->isProxyEnabled()) {
        const QUrl proxyUrl = settings->proxy();
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, proxyUrl.host(), quint16(proxyUrl.port()));
        if (settings->useProxyAuth()) {
            proxy.setUser(proxyUrl.userName());
            proxy.setPassword(proxyUrl.password());
        }
        m_manager->setProxy(proxy);
    }
}

QNetworkReply* PlayListDownloader::get(const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects are followed here, one at a time, so that they can be counted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", m_userAgent);
    request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply* reply = m_manager->get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, &PlayListDownloader::checkSize);
    return reply;
}

// Takes effect from the next request. Each redirect is a request of its own and gets the full time
// again.
void PlayListDownloader::setTransferTimeout(int ms)
{
    m_transferTimeoutMs = ms;
}

void PlayListDownloader::checkSize(qint64 received, qint64 total)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // An announced size over the limit stops the transfer at the first report. Without one, total
    // is -1 and the bytes received so far decide.
    if (!reply || reply != m_reply || (received <= MaxListBytes && total <= MaxListBytes))
        return;
    // The reply is no longer awaited: its finished() only deletes it.
    m_reply = nullptr;
    // abort() sends finished() at once, so readResponse() runs inside this call and must already
    // find m_reply cleared.
    reply->abort();
    emit error(tr("Playlist too large"));
}

void PlayListDownloader::start(QUrl url)
{
    // An address that no format claims is not fetched but handed back as the only entry, and
    // done() is sent before start() returns.
    if (!PlayListParser::findByUrl(url)) {
        emit done(QStringList() << url.toString());
        return;
    }
    m_url = url;
    m_redirects = 0;
    m_redirectUrl = QUrl();
    // A start during a running transfer replaces the awaited reply, so the older result is
    // dropped.
    m_reply = get(url);
}

void PlayListDownloader::readResponse(QNetworkReply* reply)
{
    if (reply != m_reply) {
        reply->deleteLater();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_reply = nullptr;
        emit error(reply->errorString() + QStringLiteral(" (") + QString::number(int(reply->error())) +
                   QStringLiteral(")"));
        reply->deleteLater();
        return;
    }
    QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isEmpty()) {
        // A relative target is taken against the address that answered.
        target = reply->url().resolved(target);
    }
    // An answer that redirects to the address just followed is not followed again but read as the
    // final one.
    if (!target.isEmpty() && target != m_redirectUrl) {
        // Only web addresses are followed: a site never points at a local file.
        if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
            m_reply = nullptr;
            emit error(tr("Unsupported redirect"));
            reply->deleteLater();
            return;
        }
        // Ten redirects are followed; the eleventh ends in an error.
        if (m_redirects >= MaxRedirects) {
            m_reply = nullptr;
            emit error(tr("Too many redirects"));
            reply->deleteLater();
            return;
        }
        m_redirects++;
        m_redirectUrl = target;
        qCDebug(lcPlayback, "PlayListDownloader: redirect to %s", qPrintable(target.toString()));
        m_reply = get(target);
        reply->deleteLater();
        return;
    }
    m_redirectUrl = QUrl();
    m_reply = nullptr;
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    qCDebug(lcPlayback, "PlayListDownloader: content type: %s", qPrintable(contentType));
    PlayListFormat* format = PlayListParser::findByMime(contentType);
    // The content type decides first. If it is unknown, the address given to start() does, not the
    // one redirected to.
    if (!format)
        format = PlayListParser::findByUrl(m_url);
    if (format)
        emit done(format->decode(QString::fromUtf8(reply->readAll())));
    else
        emit error(tr("Unsupported playlist format"));
    // The reply is still sending its signal, so it cannot be deleted directly.
    reply->deleteLater();
}
