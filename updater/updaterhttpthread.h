#pragma once

#include <QThread>
#include <QUrl>

#include <atomic>

class QFile;
class QReadWriteLock;

namespace PlumoUpdater
{

// Fetches one byte range of a program archive with the program's range fetcher
// (rangefetch.h) and writes each chunk at its offset in the task's file, never
// past the range. The network access manager and the event loop live in this
// thread. A reply that is not for this range (another Content-Range, a
// redirect, an error page) is never written; offsets and lengths are 64-bit.
class HttpThread : public QThread
{
    Q_OBJECT
public:
    // `total` is the archive's length (-1 when the length request gave none:
    // the whole file is asked for, bounded by setMaxBytes()).
    HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
               QReadWriteLock* writeLock, qint64 total, QObject* parent = nullptr);
    ~HttpThread() override;

    // Longest pause without data before the request is given up (ms).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // For an archive of unknown length: the most bytes it may bring (0: no bound).
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // Asks the request to end; it then reports finish(index, true).
    void stop() { m_stop = true; }

    qint16 index() const { return m_index; }
    qint64 rangeStart() const { return m_start; }
    qint64 rangeEnd() const { return m_end; }
    qint64 position() const { return m_position; }
    qint64 written() const { return m_written; }

signals:
    void progressChanged(int index, qint64 bytes);
    void finish(int index, bool error);

protected:
    void run() override;

private:
    QUrl m_url;
    QFile* m_file;
    QReadWriteLock* m_writeLock;
    qint16 m_index;
    qint64 m_start;
    qint64 m_position;
    qint64 m_end;
    qint64 m_total;
    qint64 m_maxBytes = 0;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
    int m_idleTimeoutMs = 30000;
};

} // namespace PlumoUpdater
