#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches a play-list file from a web address and hands back its entries.
class PlayListDownloader : public QObject
{
    Q_OBJECT
public:
    explicit PlayListDownloader(QObject* parent = nullptr);

    static const int MaxRedirects = 10;
    // A longer answer is not a play list: the transfer is stopped.
    static const qint64 MaxListBytes = 4 * 1024 * 1024;
    static const int DefaultTransferTimeoutMs = 30000;

    // A transfer with no data for this long is abandoned with error().
    void setTransferTimeout(int ms);

signals:
    void done(QStringList urls);
    void error(QString message);

public slots:
    void start(QUrl url);

private slots:
    void readResponse(QNetworkReply* reply);
    void checkSize(qint64 received, qint64 total);

private:
    QNetworkReply* get(const QUrl& url);

    QNetworkAccessManager* m_manager = nullptr;
    QUrl m_url;
    QUrl m_redirectUrl;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_userAgent;
    int m_redirects = 0;
    int m_transferTimeoutMs = DefaultTransferTimeoutMs;
};
