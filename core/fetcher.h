#pragma once

// Fetches one site song into the cache folder on its own thread (with its own
// network access manager and event loop). Writes to "<name>.part" and renames
// it to "<name>" once complete. Follows at most 5 redirects, uses the proxy of
// PlumoSettings, and gives up after 15 s without data ($PLUMO_FETCH_STALL_MS
// shortens that for tests).

#include <QThread>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace PlumoCore
{

struct StreamBuffer;

class Fetcher : public QThread
{
    Q_OBJECT
public:
    Fetcher(quint64 session, const QUrl& url, const QString& finalPath, std::shared_ptr<StreamBuffer> buffer,
            QObject* parent = nullptr);
    ~Fetcher() override;

    static constexpr int STALL_MS = 15000;
    static constexpr int MAX_REDIRECTS = 5;

signals:
    void fileSize(quint64 session, qint64 total);
    void progress(quint64 session, qint64 received, qint64 total);
    void fetched(quint64 session);
    void failed(quint64 session, const QString& reason);

protected:
    void run() override;

private:
    struct Transfer;
    static void applyProxy(QNetworkAccessManager& nam);

    quint64 m_session;
    QUrl m_url;
    QString m_finalPath;
    std::shared_ptr<StreamBuffer> m_buffer;
};

} // namespace PlumoCore
