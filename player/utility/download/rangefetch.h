#pragma once

// The one byte-range fetcher of the program and its length request, used by
// the download task's range workers, the download-while-playing task and the
// updater's archive download.
//
// A RangeFetch sends one GET for the bytes [position, end] of a file and
// writes every chunk at its absolute offset into a file that other ranges may
// share (under their common write lock), never past the range it asked for.
// It lives in one thread: its network access manager and reply are made there
// by start(), and its signals come from there.
//
// A reply is written only when it is
//  - a 206 whose Content-Range starts at the asked position, ends within the
//    range and names the file's length (or "*"), with a Content-Length, when
//    given, that matches it; or
//  - a 200 for a range that is the whole file, whose Content-Length, when
//    given, is the file's length (or, for a file of unknown length, within the
//    byte bound);
// anything else (another range, a redirect, an error page) is refused before a
// byte is written. A body that brings more than it announced ends with an
// over-run after the last byte of the range; one that ends early is short.
//
//     RangeFetch fetch(request, file, &lock);      // in the thread it lives in
//     connect(&fetch, &RangeFetch::progress, ...); // bytes of each written chunk
//     connect(&fetch, &RangeFetch::ended, ...);
//     fetch.start();
// or, in a worker thread of its own, RangeFetch::runHere().
//
// stop() may be called from any thread; the fetch then ends with Stopped
// within a poll interval, whether or not bytes flow.

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <functional>

class QFile;
class QLoggingCategory;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QReadWriteLock;
class QTimer;

struct RangeRequest {
    QUrl url;
    // Absolute offset of the first byte this run fetches.
    qint64 position = 0;
    // The last value of the Range header ("bytes=<position>-<end>"); it may
    // lie one past the file's last byte. -1: the whole file, asked without a
    // Range header.
    qint64 end = -1;
    // The file's length; bytes are written up to min(end, total - 1).
    // -1: unknown (only with end -1).
    qint64 total = -1;
    // For a file of unknown length: the most bytes the body may bring
    // (0: no bound).
    qint64 maxBytes = 0;
    // Longest time without a byte before the range gives up.
    int idleTimeoutMs = 60000;
    // Asks the fetch to stop when set (checked with the fetch's own flag).
    const std::atomic<bool>* stopFlag = nullptr;
    // The category of the owner's log lines.
    const QLoggingCategory& (*log)() = nullptr;
};

// What a length request learnt.
struct HeadResult {
    bool answered = false; // a reply with a status and no network error arrived
    int status = 0;
    qint64 length = -1; // -1: no usable Content-Length
    bool html = false;  // the Content-Type is an HTML page
};

class RangeFetch : public QObject
{
    Q_OBJECT
public:
    enum class End {
        Running,      // not ended yet
        Complete,     // every byte of the range was written
        Stopped,      // stop() or the stop flag
        Refused,      // status, Content-Range or Content-Length not for this range
        Short,        // the reply ended before the range's last byte
        Overrun,      // the body brought more than it announced or the range holds
        WriteFailed,  // a seek or write of the file failed
        Idle,         // nothing arrived for idleTimeoutMs
        NetworkError, // the transfer failed
    };
    Q_ENUM(End)

    // `file` is open for writing; `writeLock` (may be null) is taken for
    // writing around each seek-and-write.
    RangeFetch(const RangeRequest& request, QFile* file, QReadWriteLock* writeLock,
               QObject* parent = nullptr);
    ~RangeFetch() override;

    // Sends the request (in this object's thread). A range with nothing left to
    // fetch ends Complete at once, inside this call.
    void start();
    // Any thread.
    void stop() { m_stop = true; }

    bool hasEnded() const { return m_end != End::Running; }
    End end() const { return m_end; }
    // Bytes written by this run, and the next offset to fetch.
    qint64 written() const { return m_written; }
    qint64 nextOffset() const { return m_request.position + m_written; }
    // The last offset this range writes (-1 when the length is unknown).
    qint64 lastByte() const;

    // Runs a fetch to its end in an event loop of the calling thread (a worker
    // thread); `progress` gets the bytes of each written chunk.
    static End runHere(const RangeRequest& request, QFile* file, QReadWriteLock* writeLock,
                       const std::function<void(qint64)>& progress);

    // "bytes=<position>-<end>".
    static QByteArray rangeHeader(qint64 position, qint64 end);
    // The request every fetch and length request sends: "Accept" "*/*",
    // "User-Agent" "zazav/0.1", "Accept-Encoding" "identity" (the bytes are
    // written at file offsets: no transfer coding may change them), no
    // redirect followed, nothing from or into a cache.
    static QNetworkRequest request(const QUrl& url);

    // The length request: a HEAD from `manager` (in the caller's thread),
    // closed after `timeoutMs`; `done` runs once with what it learnt. The reply
    // returned may be aborted (done then runs with answered false). Null, with
    // done run at once, for an address that is not http or https.
    static QNetworkReply* sendHead(QNetworkAccessManager* manager, const QUrl& url, int timeoutMs,
                                   const std::function<void(const HeadResult&)>& done);
    // The same, waiting in an event loop of its own: for worker threads only.
    // A set `stopFlag` aborts it.
    static HeadResult head(const QUrl& url, int timeoutMs, const std::atomic<bool>* stopFlag = nullptr);

    // Opens (and creates) the file the ranges write into, unbuffered, so a
    // byte counted as written has reached the system; sized to `size` when
    // that is above 0. A file that cannot be sized is removed. Null on failure.
    static QFile* openTarget(const QString& path, qint64 size, const QLoggingCategory& (*log)() = nullptr);

    // How often the stop flags are looked at.
    static constexpr int kStopPollMs = 50;
    // Received bytes are written at the latest when this many wait.
    static constexpr int kWriteBlockBytes = 1024 * 1024;

signals:
    void progress(qint64 bytes);
    void ended(RangeFetch::End how);

private:
    bool acceptReply();
    // True when the fetch has ended, or ends now because a stop was asked for.
    bool endedOrStopped();
    void readBody();
    // Writes the bytes received and not written yet; false (and ended) when
    // the write failed.
    bool writePending();
    void replyFinished();
    void finish(End how);
    bool stopRequested() const;

    RangeRequest m_request;
    QFile* m_file;
    QReadWriteLock* m_writeLock;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    QTimer* m_idle = nullptr;
    QTimer* m_stopPoll = nullptr;
    bool m_checked = false;
    qint64 m_lastExpected = -1; // last offset the accepted reply brings (-1: unknown)
    qint64 m_announced = -1;    // its Content-Length (-1: none)
    QByteArray m_pending;       // received, not written yet
    bool m_writeQueued = false;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_stop{false};
    End m_end = End::Running;
};
