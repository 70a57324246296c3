#pragma once

#include <QThread>
#include <QUrl>

#include <atomic>

class QFile;
class QReadWriteLock;

namespace PlumoUpdater
{

// Fetches one byte range of a program archive with an HTTP GET and writes each
// chunk at its offset in the task's file. The network access manager and the
// event loop live in this thread. Only the statuses 200 and 206 (with a
// Content-Range that starts at the requested position) are accepted: an error
// page is never written into the archive.
class HttpThread : public QThread
{
    Q_OBJECT
public:
    HttpThread(qint16 index, qint32 start, qint32 end, qint64 position, const QUrl& url, QFile* file,
               QReadWriteLock* writeLock, QObject* parent = nullptr);

    // Longest pause without data before the request is given up (ms).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // Asks the request to end; it then reports finish(index, true).
    void stop() { m_stop = true; }

    qint16 index() const { return m_index; }
    qint32 rangeStart() const { return m_start; }
    qint32 rangeEnd() const { return m_end; }
    qint32 position() const { return m_position; }
    qint64 written() const { return m_written; }

signals:
    void progressChanged(int index, long bytes);
    void finish(int index, bool error);

protected:
    void run() override;

private:
    QUrl m_url;
    QFile* m_file;
    QReadWriteLock* m_writeLock;
    qint16 m_index;
    qint32 m_start;
    qint32 m_position;
    qint32 m_end;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
    int m_idleTimeoutMs = 30000;
};

} // namespace PlumoUpdater
