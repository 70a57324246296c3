#include "fetcher.h"

#include "plumo.h"
#include "plumosettings.h"
#include "streambuffer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "corelog.h"

namespace PlumoCore
{

namespace
{
constexpr qint64 PROGRESS_BYTES = 64 * 1024;
constexpr qint64 PROGRESS_MS = 250;
} // namespace

Fetcher::Fetcher(quint64 session, const QUrl& url, const QString& finalPath,
                 std::shared_ptr<StreamBuffer> buffer, QObject* parent)
    : QThread(parent), m_session(session), m_url(url), m_finalPath(finalPath), m_buffer(std::move(buffer))
{
}

Fetcher::~Fetcher()
{
    quit();
    wait();
}

void Fetcher::run()
{
    QFile out(m_buffer->path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(plumoCore) << "cannot write the cache file" << out.fileName() << out.errorString();
        m_buffer->finish(false);
        emit failed(m_session, out.errorString());
        return;
    }

    QNetworkAccessManager nam;
    PlumoSettings* settings = PlumoSettings::instance();
    if (settings->isProxyEnabled()) {
        const QUrl p = settings->proxy();
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, p.host(), static_cast<quint16>(p.port(8080)));
        if (settings->useProxyAuth()) {
            proxy.setUser(p.userName());
            proxy.setPassword(p.password());
        }
        nam.setProxy(proxy);
    } else {
        nam.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("plumo/%1").arg(Plumo::strVersion()));
    QNetworkReply* reply = nam.get(request);

    qint64 received = 0;
    qint64 total = -1;
    qint64 lastReported = 0;
    bool ended = false;
    QElapsedTimer sinceReport;
    sinceReport.start();
    QTimer stall;
    stall.setSingleShot(true);
    bool stallOk = false;
    const int stallMs = qEnvironmentVariableIntValue("PLUMO_FETCH_STALL_MS", &stallOk);
    stall.setInterval(stallOk && stallMs > 0 ? stallMs : STALL_MS);

    auto fail = [&](const QString& reason) {
        if (ended)
            return;
        ended = true;
        stall.stop();
        out.close();
        // What was fetched stays readable for a reader that has it open.
        QFile::remove(out.fileName());
        qCInfo(plumoCore) << "fetch failed:" << reason;
        m_buffer->finish(false);
        emit failed(m_session, reason);
        quit();
    };
    auto httpStatus = [&]() { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };

    QObject::connect(&stall, &QTimer::timeout,
                     [&]() { fail(QStringLiteral("no data for %1 ms").arg(stall.interval())); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&]() {
        const int status = httpStatus();
        if (status >= 300 && status < 400)
            return; // a redirect being followed
        if (status >= 400) {
            fail(QStringLiteral("HTTP %1").arg(status));
            reply->abort();
            return;
        }
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        if (len.isValid() && total < 0) {
            total = len.toLongLong();
            m_buffer->setTotal(total);
            emit fileSize(m_session, total);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, [&]() {
        if (ended)
            return;
        const int status = httpStatus();
        const QByteArray data = reply->readAll();
        if (status >= 300 && status < 400)
            return; // the body of a redirect
        if (data.isEmpty())
            return;
        if (out.write(data) != data.size() || !out.flush()) {
            fail(QStringLiteral("cannot write the cache file: %1").arg(out.errorString()));
            reply->abort();
            return;
        }
        received += data.size();
        m_buffer->addReceived(data.size());
        stall.start();
        if (received - lastReported >= PROGRESS_BYTES || sinceReport.elapsed() >= PROGRESS_MS) {
            lastReported = received;
            sinceReport.restart();
            emit progress(m_session, received, total > 0 ? total : 0);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, [&]() {
        if (ended)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            // The error text holds the address; the code and status say enough.
            const int status = httpStatus();
            fail(status ? QStringLiteral("network error %1, HTTP %2").arg(reply->error()).arg(status)
                        : QStringLiteral("network error %1").arg(reply->error()));
            return;
        }
        const int status = httpStatus();
        if (status >= 300) {
            fail(QStringLiteral("HTTP %1").arg(status));
            return;
        }
        if (total >= 0 && received != total) {
            fail(QStringLiteral("short body: %1 of %2 bytes").arg(received).arg(total));
            return;
        }
        ended = true;
        stall.stop();
        out.close();
        // The complete file takes its final name; a reader keeps its open handle.
        {
            // Under the lock, so that a reader opens either name while it exists.
            std::lock_guard<std::mutex> lock(m_buffer->mutex);
            QFile::remove(m_finalPath);
            if (QFile::rename(out.fileName(), m_finalPath))
                m_buffer->path = m_finalPath;
        }
        if (total < 0)
            m_buffer->setTotal(received);
        emit progress(m_session, received, received);
        m_buffer->finish(true);
        emit fetched(m_session);
        quit();
    });
    stall.start();

    exec();

    if (!ended) {
        // Asked to stop: drop the unfinished file.
        stall.stop();
        reply->abort();
        out.close();
        QFile::remove(out.fileName());
        m_buffer->finish(false);
    }
    delete reply;
}

} // namespace PlumoCore
