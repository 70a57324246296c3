#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QQueue>
#include <QRegExp>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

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
    // for the thread to end (called on the loader's own thread, by a receiver
    // connected directly, it only asks).
    void finish();
    // Nothing is stored in local list `listId` from now on (it is about to be
    // deleted or emptied): what is queued for it is dropped, and a file or
    // folder being read into it ends after the current file; the rows read
    // so far are stored and handed over before this returns. Files queued
    // for other lists are read on.
    void stopLoadingInto(int listId);

signals:
    void newPlayListItem(PlayListItem* item);
    // The rows of one stored batch, in order, after newPlayListItem for each:
    // the play list takes them in with one add.
    void newPlayListItems(QList<PlayListItem*> items);

protected:
    void run() override;

private:
    // A queued file or folder with the local list its songs are stored in,
    // taken when it was queued: switching lists during a scan changes nothing.
    struct Entry {
        QString path;
        int listId = 0;
    };

    void startThread();
    // Adds paths to one of the queues (under the lock) and starts the thread
    // when it is not running.
    void enqueue(QQueue<Entry>& queue, const QStringList& paths);
    // known: the listing's entry of path, when it came from a folder scan.
    void addFile(const QString& path, int listId, const QFileInfo* known = nullptr);
    // Stores the loaded rows in one transaction, then hands over those linked now.
    void flush();
    // The rows the store linked now (`keys`: addMusicListToFolder's keys, one
    // per row), each with the key it was linked under; the others are deleted.
    static QList<PlayListItem*> rowsLinkedNow(const QList<PlayListItem*>& rows, const QStringList& keys);
    void addDirectory(const QString& path, int listId);
    // Takes the current filter patterns and compiles them when they changed.
    void updateFilters();
    bool checkRestrictFilters(const QFileInfo& info);
    bool checkExcludeFilters(const QFileInfo& info);
    bool isStopRequested();

    QQueue<Entry> m_files;
    QQueue<Entry> m_directories;
    QStringList m_filters;
    // The loading options as they were when the last paths were queued.
    bool m_useMetadata = true;
    QStringList m_restrictPatterns;
    QStringList m_excludePatterns;
    PlumoUiSettings* m_settings;
    bool m_finished = false;
    bool m_running = false; // run() has work or is about to start
    // The file or folder being read and stored, with its list; a stop asked
    // for that list ends it, and m_entryDone tells when it is stored.
    bool m_entryActive = false;
    int m_activeListId = 0;
    bool m_activeStopped = false;
    QWaitCondition m_entryDone;
    QSet<QString> m_visited; // canonical folders of the current scan
    // The patterns compiled on the loader thread, and the lists they came from.
    QStringList m_compiledRestrict;
    QStringList m_compiledExclude;
    // A wildcard pattern: "*" and a plain ending is matched as that ending.
    struct Pattern {
        QRegExp regExp;
        QString ending;
        bool endingOnly = false;
    };
    static QVector<Pattern> compilePatterns(const QStringList& patterns);
    static bool matchesAny(QVector<Pattern>& patterns, const QString& path);
    QVector<Pattern> m_restrictRegExps;
    QVector<Pattern> m_excludeRegExps;
    // The name filters of the folder scan as one expression.
    QStringList m_compiledNameFilters;
    QRegularExpression m_namePattern;
    // Rows read and not yet stored nor handed over (loader thread).
    QList<PlayListItem*> m_pending;
    int m_pendingListId = 0;    // the local list of the rows pending
    QElapsedTimer m_batchTimer; // since the first row of the batch
    QMutex m_mutex;
};
