#pragma once

// The byte-range worker of a download: a thread that fetches one range of the
// file with a RangeFetch (rangefetch.h) into the temporary file that all
// ranges of the download share, under the task's write lock. The network
// access manager and the event loop live in this thread. The player's
// segmented downloads and the updater's archive download both use it.
//
// It reports every written chunk, then either finish(index, error) or, after
// a stop, stopdownoad(index, false). A reply that is not for this range never
// reaches the file; a range that receives nothing for idleTimeoutMs() ends
// with an error, and the task can resume it.

#include <QThread>
#include <QUrl>

#include <atomic>

class QFile;
class QLoggingCategory;
class QReadWriteLock;

class HttpThread : public QThread
{
    Q_OBJECT
public:
    // `total` is the file's length; `end` may lie one past its last byte.
    HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
               QReadWriteLock* writeLock, qint64 total);
    ~HttpThread() override;

    // Asks the request to end; it reports stopdownoad(index, false) unless it
    // has already ended. Any thread.
    void stop() { m_stop = true; }
    bool isStopRequested() const { return m_stop; }

    qint16 index() const { return m_index; }
    qint64 rangeStart() const { return m_start; }
    qint64 rangeEnd() const { return m_end; }
    // The first offset this run fetches (the start when the given position lay
    // past the range's finished position).
    qint64 position() const { return m_position; }
    // Bytes written by this run.
    qint64 written() const { return m_written; }
    // The next offset to fetch: position + written.
    qint64 nextOffset() const { return m_position + m_written; }

    // The Range header value this worker sends: "bytes=<position>-<end>".
    QByteArray rangeHeader() const;

    // Longest time without a byte before the range gives up (60,000 ms; tests
    // shorten it).
    static int idleTimeoutMs();
    static void setIdleTimeoutMs(int ms);
    // The same for this worker alone (0 or less: idleTimeoutMs()).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }
    // For a file of unknown length: the most bytes it may bring (0: no bound).
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // The category of this worker's log lines (default "plumo.download").
    void setLogCategory(const QLoggingCategory& (*log)()) { m_log = log; }

signals:
    void progressChanged(int index, long bytes);
    void finish(int index, bool error);
    void stopdownoad(int index, bool error);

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
    int m_idleTimeoutMs = 0;
    const QLoggingCategory& (*m_log)() = nullptr;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
};
