#pragma once

// Download while playing: a task that fetches one song by address into
// "<cache folder>/<name>_plumotemp.mp3" so that a player can start on the file
// before the download ends. It learns the length with a HEAD request, fetches
// the file as one byte range through a `mydownload` worker, keeps the resume
// file beside the temporary file (resumefile.h), and reports `buffering(bytes)`
// until more than 51,200 bytes of the current run have arrived, then
// `bufferReady(path)` once.
//
// `task` is the base that declares the signals and operations of such tasks;
// `htask` a second base of the same shape without behaviour.
//
// The owner constructs the task, connects bufferReady/buffering and starts the
// thread; stopDownload() asks the range to stop (it reports at its next chunk,
// or within a moment when nothing arrives), the task then saves the resume file
// and its thread ends. Both files stay in place when the download ends.
//
// Nothing in the program creates this task: a site song plays through the
// core's fetcher (core/fetcher.h), which fills the song cache. The task is
// kept, with its tests, as the download-while-playing service it was asked to be.

#include "rangefetch.h"
#include "resumefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>

class QFile;

class task : public QThread
{
    Q_OBJECT
public:
    enum State { New = 0, Running = 1, Stopped = 2, Finished = 3 };

    task();
    ~task() override;

    int state() const { return m_state; }
    qint64 total() const { return m_total; }
    qint64 done() const { return m_done; }
    QString temporaryPath() const { return m_temporaryPath; }

signals:
    void progressChanged(int percent);
    void downloadedChanged(QString text);
    void speedChanged(QString text);
    void finished();
    void timeUsedChanged(QString text);
    void timeRemainingChanged(QString text);
    void bufferReady(QString path);
    void buffering(int bytes);

public slots:
    virtual void stopDownload();
    virtual void doDownload();
    virtual void downloadProgress(int done, int total);
    virtual bool startTask();
    virtual bool pauseTask();
    virtual void downloadFinished(bool error);

protected:
    void run() override;

    QDir m_folder;
    std::atomic<int> m_state{New};
    QString m_temporaryName;
    QUrl m_url;
    qint64 m_total = 1;
    QFile* m_file = nullptr;
    qint64 m_done = 0;
    qint64 m_runBytes = 0;
    QString m_name;
    QString m_temporaryPath;
    QString m_urlText;
    QString m_destination;
    QElapsedTimer m_startTime;
};

class htask : public QThread
{
    Q_OBJECT
public:
    htask() = default;

signals:
    void signal_progressChanged(int done, int total);
    void downloadedChanged(QString text);
    void speedChanged(QString text);
    void myfinished();
    void timeUsedChanged(QString text);
    void timeRemainingChanged(QString text);
    void bufferReady(QString path);
    void buffering(int bytes);

public slots:
    virtual void stopDownload() {}
    virtual void downloadProgress(int, int) {}
    virtual bool startTask() { return false; }
    virtual bool pauseTask() { return false; }
    virtual void downloadFinished(bool) {}

protected:
    void run() override {}
};

// One byte range of a download-while-playing task: a RangeFetch (rangefetch.h)
// in the task's thread.
class mydownload : public QObject
{
    Q_OBJECT
public:
    mydownload(int index, QObject* parent);
    ~mydownload() override;

    void startDownload(const QUrl& url, QFile* file, qint64 start, qint64 end, qint64 position, qint64 total);
    // Any thread; the worker reports its stop at the next chunk or stop check.
    void stop() { m_stop = true; }

    int index() const { return m_index; }
    qint64 rangeStart() const { return m_start; }
    qint64 rangeEnd() const { return m_end; }
    qint64 position() const { return m_position; }
    qint64 written() const { return m_written; }
    QByteArray rangeHeader() const;

signals:
    void progressChanged(int index, long bytes);
    void finish(int index, bool error);
    void stopdownoad(int index, bool error);

public slots:
    // The range has ended.
    void FinishedSlot();

private:
    RangeFetch* m_fetch = nullptr;
    int m_index;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    qint64 m_start = 0;
    qint64 m_end = 0;
    std::atomic<qint64> m_position{0};
};

class mydownload_play_task : public task
{
    Q_OBJECT
public:
    mydownload_play_task(const QString& name, const QString& url);
    ~mydownload_play_task() override;

    // More than this many bytes of the current run make the file playable.
    static constexpr qint64 kBufferBytes = 51200;
    // The resume file is written at most this often while bytes arrive.
    static constexpr int kSaveMs = 3000;

public slots:
    void stopDownload() override;
    void doDownload() override;
    bool startTask() override { return true; }
    bool pauseTask() override { return true; }
    void downloadFinished(bool error) override;
    virtual void progressChanged(int threadid, long done);
    virtual void downloadStoped(bool error);
    void threadfinished(int threadid, bool error);
    void threadstoped(int threadid, bool error);

protected:
    void run() override;

private:
    qint64 requestFileSize();
    void startSegments();
    void loadResumeInfo();
    void resumeSegments();
    bool saveSegmentInfo();
    bool openTargetFile(const QString& path, qint64 size);
    void refreshRangeTexts();

    bool m_bufferReady = false;
    qint16 m_rangeCount = 1;
    qint16 m_finishedRanges = 0;
    qint16 m_stoppedRanges = 0;
    int m_startedRanges = 0;
    QList<mydownload*> m_workers;
    QMutex m_mutex;
    QElapsedTimer m_lastSave;
    QList<RangeEntry> m_ranges;
    std::atomic<bool> m_stopRequested{false};
};
