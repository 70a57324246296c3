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

// One transfer of the song into its cache file: the reply's handlers and what
// they share. Lives on the fetch thread, inside run().
struct Fetcher::Transfer {
    Transfer(Fetcher& fetcher, QFile& file) : f(fetcher), out(file) {}

    // Sends the request and connects the reply's handlers.
    void start(QNetworkAccessManager& nam);
    // Ends the transfer as failed: drops the unfinished file and tells both the
    // reader and SoundCore.
    void fail(const QString& reason);
    // A session that stopped before the end: the unfinished file is dropped.
    void abandon();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    int httpStatus() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    Fetcher& f;
    QFile& out;
    QNetworkReply* reply = nullptr;
    qint64 received = 0;
    qint64 total = -1;
    qint64 lastReported = 0;
    bool ended = false;
    QElapsedTimer sinceReport;
    QTimer stall;
};

void Fetcher::Transfer::start(QNetworkAccessManager& nam)
{
    QNetworkRequest request(f.m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("plumo/%1").arg(Plumo::strVersion()));
    reply = nam.get(request);

    sinceReport.start();
    stall.setSingleShot(true);
    bool stallOk = false;
    const int stallMs = qEnvironmentVariableIntValue("PLUMO_FETCH_STALL_MS", &stallOk);
    stall.setInterval(stallOk && stallMs > 0 ? stallMs : STALL_MS);
    QObject::connect(&stall, &QTimer::timeout,
                     [this]() { fail(QStringLiteral("no data for %1 ms").arg(stall.interval())); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [this]() { onMetaData(); });
    QObject::connect(reply, &QNetworkReply::readyRead, [this]() { onReadyRead(); });
    QObject::connect(reply, &QNetworkReply::finished, [this]() { onFinished(); });
    stall.start();
}

void Fetcher::Transfer::fail(const QString& reason)
{
    if (ended)
        return;
    ended = true;
    stall.stop();
    out.close();
    // What was fetched stays readable for a reader that has it open.
    QFile::remove(out.fileName());
    qCInfo(plumoCore) << "fetch failed:" << reason;
    f.m_buffer->finish(false);
    emit f.failed(f.m_session, reason);
    f.quit();
}

void Fetcher::Transfer::abandon()
{
    if (ended)
        return;
    stall.stop();
    reply->abort();
    out.close();
    QFile::remove(out.fileName());
    f.m_buffer->finish(false);
}

void Fetcher::Transfer::onMetaData()
{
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
        f.m_buffer->setTotal(total);
        emit f.fileSize(f.m_session, total);
    }
}

void Fetcher::Transfer::onReadyRead()
{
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
    f.m_buffer->addReceived(data.size());
    stall.start();
    if (received - lastReported >= PROGRESS_BYTES || sinceReport.elapsed() >= PROGRESS_MS) {
        lastReported = received;
        sinceReport.restart();
        emit f.progress(f.m_session, received, total > 0 ? total : 0);
    }
}

void Fetcher::Transfer::onFinished()
{
    if (ended)
        return;
    const int status = httpStatus();
    if (reply->error() != QNetworkReply::NoError) {
        // The error text holds the address; the code and status say enough.
        fail(status ? QStringLiteral("network error %1, HTTP %2").arg(reply->error()).arg(status)
                    : QStringLiteral("network error %1").arg(reply->error()));
        return;
    }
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
        std::lock_guard<std::mutex> lock(f.m_buffer->mutex);
        QFile::remove(f.m_finalPath);
        if (QFile::rename(out.fileName(), f.m_finalPath))
            f.m_buffer->path = f.m_finalPath;
    }
    if (total < 0)
        f.m_buffer->setTotal(received);
    emit f.progress(f.m_session, received, received);
    f.m_buffer->finish(true);
    emit f.fetched(f.m_session);
    f.quit();
}

void Fetcher::applyProxy(QNetworkAccessManager& nam)
{
    PlumoSettings* settings = PlumoSettings::instance();
    if (!settings->isProxyEnabled()) {
        nam.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    const QUrl p = settings->proxy();
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, p.host(), static_cast<quint16>(p.port(8080)));
    if (settings->useProxyAuth()) {
        proxy.setUser(p.userName());
        proxy.setPassword(p.password());
    }
    nam.setProxy(proxy);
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
    applyProxy(nam);
    Transfer transfer(*this, out);
    transfer.start(nam);
    exec();
    // Asked to stop before the end: drop the unfinished file.
    transfer.abandon();
    delete transfer.reply;
}

} // namespace PlumoCore
