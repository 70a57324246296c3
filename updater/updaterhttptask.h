#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QUrl>

class HttpThread;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
struct HeadResult;

namespace PlumoUpdater
{

// The most an update archive may hold; a larger one is a failed download.
constexpr qint64 kMaxArchiveBytes = qint64(1024) * 1024 * 1024;

// Downloads one program archive straight into the private archive folder
// ("<folder>/<file name of the URL>", updatefolders.h): a length request (the
// range fetcher's HEAD, rangefetch.h), then one byte range fetched by the
// program's range worker (httpthread.h). The folder is checked to be private
// (made when missing) before anything is written. The bytes go to a partial
// file "<name>.part" beside the target, made new for each download (whatever
// stood under that name, a link too, is removed, never followed or reused),
// which is renamed over the target only when the whole archive has arrived; a
// failed download leaves no archive behind. The task lives on the thread that
// creates it (the GUI thread) and run() returns at once: the signals arrive
// from that thread's event loop.
class HttpTask : public QObject
{
    Q_OBJECT
public:
    HttpTask(const QString& url, const QString& folder, QObject* parent = nullptr);
    ~HttpTask() override;

    // Time-outs of the length request and of a pause in the body (ms).
    void setTimeouts(int headerMs, int idleMs);
    // The most the archive may hold (tests lower it); 0 or less: kMaxArchiveBytes.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes > 0 ? bytes : kMaxArchiveBytes; }

    QString urlText() const { return m_urlText; }
    QString fileName() const { return m_fileName; }
    QString targetPath() const { return m_targetPath; }
    // Whether the download failed in the archive folder (not private, or the
    // partial file could not be made or kept) rather than on the network.
    bool failedLocally() const { return m_failedLocally; }
    int state() const { return m_state; }

    // Sends the length request; the download goes on in the event loop.
    void run();

signals:
    void signal_progressChanged(QString url, qint64 total, qint64 done, qint64 runBytes, qint64 elapsedMs);
    void signal_taskFinished(QString url, bool error);

private slots:
    void progressChanged(int threadid, long done);
    void threadfinished(int threadid, bool error);
    void downloadFinished(bool error);

private:
    void requestHeader();
    // The length request has ended.
    void getheader(const HeadResult& head);
    bool startSegments();
    bool openTargetFile();
    void failLater();

    int m_state = 0;
    QNetworkAccessManager* m_lengthClient = nullptr;
    QNetworkReply* m_lengthReply = nullptr;
    qint16 m_rangeCount = 1;
    qint16 m_finishedRanges = 0;
    qint16 m_failedRanges = 0;
    QList<HttpThread*> m_workers;
    QMutex m_mutex;
    QElapsedTimer m_lastReport;
    QElapsedTimer m_runStart;
    QString m_urlText;
    QString m_folder;
    QString m_fileName;
    QString m_targetPath;
    QString m_partPath;
    QUrl m_url;
    qint64 m_total = 0;
    QFile* m_file = nullptr;
    QReadWriteLock m_writeLock;
    qint64 m_done = 0;
    qint64 m_runBytes = 0;
    int m_headerTimeoutMs = 10000;
    int m_idleTimeoutMs = 30000;
    qint64 m_maxBytes = kMaxArchiveBytes;
    bool m_ended = false;
    bool m_failedLocally = false;
};

} // namespace PlumoUpdater
