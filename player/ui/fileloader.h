#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

class PlayListItem;
class PlumoUiSettings;
class QFileInfo;

// The worker thread of a play list: turns local files and folders into rows,
// stores each song in the local list on show and hands the row over.
class FileLoader : public QThread
{
    Q_OBJECT
public:
    explicit FileLoader(QObject* parent);
    ~FileLoader() override;

    void loadFile(const QString& path);
    void loadFiles(const QStringList& paths);
    void loadDirectory(const QString& path);
    // Drops what is queued, ends a folder scan after the current file and waits
    // for the thread to end.
    void finish();

signals:
    void newPlayListItem(PlayListItem* item);

protected:
    void run() override;

private:
    void startThread();
    // Adds paths to one of the queues (under the lock) and starts the thread
    // when it is not running.
    void enqueue(QQueue<QString>& queue, const QStringList& paths);
    void addFile(const QString& path);
    // Stores the loaded rows in one transaction, then hands them over.
    void flush();
    void addDirectory(const QString& path);
    bool checkRestrictFilters(const QFileInfo& info);
    bool checkExcludeFilters(const QFileInfo& info);
    bool isStopRequested();

    QQueue<QString> m_files;
    QQueue<QString> m_directories;
    QStringList m_filters;
    // The loading options as they were when the last paths were queued.
    bool m_useMetadata = true;
    QStringList m_restrictPatterns;
    QStringList m_excludePatterns;
    PlumoUiSettings* m_settings;
    bool m_finished = false;
    bool m_running = false;       // run() has work or is about to start
    QSet<QString> m_visited;      // canonical folders of the current scan
    // Rows read and not yet stored nor handed over (loader thread).
    QList<PlayListItem*> m_pending;
    QElapsedTimer m_batchTimer;   // since the first row of the batch
    QMutex m_mutex;
};
