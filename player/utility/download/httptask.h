#pragma once

// One download of the queue: asks the site for the song's download address,
// learns the file's length with a HEAD request, and lets one HttpThread per byte
// range (two ranges) fetch the file into its pre-sized temporary file. The state
// of every range is kept in the resume file beside it (resumefile.h), so a
// stopped, failed or killed download goes on from where it was.
//
// The owner creates the task on its own thread (the GUI thread), connects the
// three signals and calls start(). The task reads what it needs of the item in
// its constructor and never touches the item afterwards: the item pointer only
// travels back in the signals. Reports of the ranges, the progress report and
// the end signals run on the owner's thread. stopTask() may be called at any
// moment (also before the length is known); the task then always ends with
// signal_taskStoped. A task serves one run; it is deleted after its thread has
// ended (the destructor asks it to stop and waits).
//
// Length rule: a HEAD answered with Content-Length 1308, an error status, an
// HTML page, a network error or no answer within siteReplyTimeoutMs() marks a
// failed address; the task then asks the direct server's address, at most
// three times, before it gives up. A missing or zero length fails the task.

#include "rangefetch.h"
#include "resumefile.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>

class HttpThread;
class PlayListItem;
class QFile;

class HttpTask : public QThread
{
    Q_OBJECT
public:
    enum State { New = 0, Running = 1, Stopped = 2 };

    explicit HttpTask(PlayListItem* item);
    ~HttpTask() override;

    // Key 8 of the item: the page finds the task of a row by it.
    QString sourceUrl;

    PlayListItem* item() const { return m_item; }
    int state() const { return m_state; }
    // True once the task has emitted its end (finished or stopped).
    bool hasEnded() const { return m_ended; }
    // The length learnt from the HEAD reply (0 before).
    qint64 total() const { return m_total; }
    QString temporaryPath() const { return m_temporaryPath; }
    QString finalPath() const { return m_finalPath; }

    // Test and tool hook: fetch from this address instead of asking the site
    // (no play-path request, no alternate address).
    void setDirectUrl(const QString& url) { m_directUrl = url; }

    // Content-Length that marks a failed address.
    static constexpr qint64 kFailedAddressLength = 1308;
    // Length requests to the alternate address after the first one failed.
    static constexpr int kAlternateRetries = 3;
    // The resume file is written at most this often while bytes arrive.
    static constexpr int kResumeSaveMs = 200;
    // Progress reports at most once a second.
    static constexpr int kReportMs = 1000;

    // Stops the task and joins its threads within `timeoutMs`, for an owner that
    // blocks until they are gone (the exit): the ranges report their ends to the
    // owner's thread, which is the one waiting, so the run is ended here and the
    // resume file holds where each range got to. True when the thread has ended.
    bool stopAndJoin(int timeoutMs);

public slots:
    // Asks every range to stop and records their positions. Owner's thread.
    void stopTask();

signals:
    void signal_progressChanged(PlayListItem* item, long total, long done, long runBytes, long elapsedMs);
    void signal_taskFinished(PlayListItem* item, bool error);
    void signal_taskStoped(PlayListItem* item);

protected:
    void run() override;

private slots:
    void progressChanged(int threadid, long done);
    void threadfinished(int threadid, bool error);
    void threadstoped(int threadid, bool error);

private:
    enum class End { Finished, Failed, Stopped };
    HeadResult requestHeader(const QUrl& url);
    static bool isFailedAddress(const HeadResult& head);
    // Opens the temporary file and starts the workers (task thread). False when
    // nothing could start; `allDone` is set when the resume file says the file
    // is complete.
    bool startRanges(bool* allDone);
    bool openTargetFile(const QString& path, qint64 size);
    // Writes the resume file from the range texts; with `fromWorkers` the
    // workers' current offsets are taken first.
    bool saveSegmentInfo(bool fromWorkers);
    void refreshRangeTexts();
    void rangeEnded();
    // Ends the run on the owner's thread and emits the end signal once.
    void endRun(End how);
    void endRunLater(End how);

    PlayListItem* m_item;
    std::atomic<int> m_state{New};
    QString m_musicKey;
    QString m_temporaryPath;
    QString m_finalPath;
    QString m_fileName;
    QString m_accountName;
    QString m_quality;
    int m_musicId = 0;
    QString m_directUrl;
    QUrl m_url;

    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_ended{false};
    QMutex m_mutex; // workers list, counters, range texts, the report
    QList<HttpThread*> m_workers;
    QList<RangeEntry> m_ranges;
    int m_startedRanges = 0;
    int m_finishedRanges = 0;
    int m_failedRanges = 0;
    int m_stoppedRanges = 0;
    std::atomic<qint64> m_total{0};
    qint64 m_done = 0;
    qint64 m_runBytes = 0;
    QElapsedTimer m_lastReport;
    QElapsedTimer m_lastSave;
    QElapsedTimer m_runStart;
    QFile* m_file = nullptr;
    QReadWriteLock m_writeLock;
};
