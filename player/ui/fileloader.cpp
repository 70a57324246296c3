#include "fileloader.h"

#include "fileinfo.h"
#include "globals.h"
#include "localdatabase.h"
#include "metadatamanager.h"
#include "playlistitem.h"
#include "plumouisettings.h"
#include "utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaType>
#include <QMutexLocker>
#include <QRegExp>
#include <QRegularExpression>

#include <algorithm>

namespace
{
// A batch of loaded songs is stored and handed over after this many rows or
// this much time, whichever comes first.
const int kBatchRows = 200;
const qint64 kBatchMs = 150;

// Compares as a case-insensitive wildcard expression does: unit by unit.
bool endsWithIgnoringCase(const QString& text, const QString& ending)
{
    const int offset = text.size() - ending.size();
    if (offset < 0)
        return false;
    for (int i = 0; i < ending.size(); ++i) {
        if (text.at(offset + i).toLower() != ending.at(i).toLower())
            return false;
    }
    return true;
}
} // namespace

QVector<FileLoader::Pattern> FileLoader::compilePatterns(const QStringList& patterns)
{
    QVector<Pattern> compiled;
    compiled.reserve(patterns.size());
    for (const QString& text : patterns) {
        Pattern pattern;
        pattern.regExp = QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard);
        // "*.cue": a star, then no wildcard, set or backslash.
        const QString rest = text.mid(1);
        pattern.endingOnly =
            text.startsWith(QLatin1Char('*')) && std::none_of(rest.cbegin(), rest.cend(), [](QChar c) {
                return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
                       c == QLatin1Char(']') || c == QLatin1Char('\\');
            });
        if (pattern.endingOnly)
            pattern.ending = rest;
        compiled.append(pattern);
    }
    return compiled;
}

bool FileLoader::matchesAny(QVector<Pattern>& patterns, const QString& path)
{
    for (Pattern& pattern : patterns) {
        if (pattern.endingOnly ? endsWithIgnoringCase(path, pattern.ending) : pattern.regExp.exactMatch(path))
            return true;
    }
    return false;
}

FileLoader::FileLoader(QObject* parent) : QThread(parent), m_settings(PlumoUiSettings::instance())
{
    qRegisterMetaType<PlayListItem*>("PlayListItem*");
}

FileLoader::~FileLoader()
{
    finish();
}

void FileLoader::startThread()
{
    // Called with m_running just set: a run() that has decided to end may still
    // be returning, so wait for it before starting again.
    wait();
    // Not idle priority: on Linux that is SCHED_IDLE, and a machine busy with
    // anything else would never let the scan go on.
    start(QThread::LowPriority);
}

void FileLoader::loadFile(const QString& path)
{
    loadFiles(QStringList() << path);
}

void FileLoader::loadFiles(const QStringList& paths)
{
    enqueue(m_files, paths);
}

void FileLoader::loadDirectory(const QString& path)
{
    enqueue(m_directories, QStringList() << path);
}

void FileLoader::enqueue(QQueue<Entry>& queue, const QStringList& paths)
{
    bool mustStart = false;
    // Read here, on the thread that changes it.
    const int listId = currentLocalListId;
    {
        QMutexLocker locker(&m_mutex);
        for (const QString& path : paths)
            queue.enqueue(Entry{path, listId});
        // The options are read here, on the thread that owns them; the core's
        // name filters on the loader's thread, where the core's tables are
        // built on first use (the decoder library is loaded then).
        m_useMetadata = m_settings->useMetadata();
        m_restrictPatterns = m_settings->restrictFilters();
        m_excludePatterns = m_settings->excludeFilters();
        m_finished = false;
        mustStart = !m_running;
        m_running = true;
    }
    if (mustStart)
        startThread();
}

void FileLoader::finish()
{
    {
        QMutexLocker locker(&m_mutex);
        m_finished = true;
        m_files.clear();
        m_directories.clear();
    }
    // A receiver connected directly to newPlayListItem runs on this thread:
    // there the scan ends once the receiver returns, and nothing is waited for.
    if (QThread::currentThread() != this)
        wait();
}

void FileLoader::stopLoadingInto(int listId)
{
    QMutexLocker locker(&m_mutex);
    auto drop = [listId](QQueue<Entry>& queue) {
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [listId](const Entry& entry) { return entry.listId == listId; }),
                    queue.end());
    };
    drop(m_files);
    drop(m_directories);
    if (!m_entryActive || m_activeListId != listId)
        return;
    m_activeStopped = true;
    // On the loader's own thread (a receiver connected directly) it only asks.
    if (QThread::currentThread() == this)
        return;
    while (m_entryActive && m_activeListId == listId)
        m_entryDone.wait(&m_mutex);
}

bool FileLoader::isStopRequested()
{
    QMutexLocker locker(&m_mutex);
    return m_finished || m_activeStopped;
}

void FileLoader::run()
{
    MetaDataManager* core = MetaDataManager::instance();
    core->prepareForAnotherThread();
    const QStringList filters = core->nameFilters();
    {
        QMutexLocker locker(&m_mutex);
        m_finished = false;
        m_filters = filters;
    }
    forever
    {
        Entry file;
        Entry directory;
        {
            QMutexLocker locker(&m_mutex);
            if (m_files.isEmpty() && m_directories.isEmpty()) {
                m_running = false;
                return;
            }
            if (!m_files.isEmpty())
                file = m_files.dequeue();
            else
                directory = m_directories.dequeue();
            m_entryActive = true;
            m_activeListId = file.path.isNull() ? directory.listId : file.listId;
            m_activeStopped = false;
        }
        if (!file.path.isNull()) {
            addFile(file.path, file.listId);
        } else {
            m_visited.clear();
            addDirectory(directory.path, directory.listId);
            m_visited.clear();
        }
        flush();
        QMutexLocker locker(&m_mutex);
        m_entryActive = false;
        m_activeStopped = false;
        m_entryDone.wakeAll();
    }
}

void FileLoader::flush()
{
    const QList<PlayListItem*> rows = m_pending;
    m_pending.clear();
    if (rows.isEmpty())
        return;
    // The tags were read before: the store's transaction (and its song lock)
    // lasts only for the writes of the batch.
    QList<PlayListItem*> linked = rows;
    if (database) {
        QStringList keys;
        addMusicListToFolder(database, rows, m_pendingListId, &keys);
        linked = rowsLinkedNow(rows, keys);
    }
    if (linked.isEmpty())
        return;
    for (PlayListItem* row : linked)
        emit newPlayListItem(row);
    emit newPlayListItems(linked);
}

QList<PlayListItem*> FileLoader::rowsLinkedNow(const QList<PlayListItem*>& rows, const QStringList& keys)
{
    // A song the list holds already (a folder added again) is not shown a
    // second time, nor one the store refused; a song stored before for
    // another list is shown under the key the store knows it by.
    QList<PlayListItem*> linked;
    for (int i = 0; i < rows.size(); ++i) {
        PlayListItem* row = rows.at(i);
        const QString key = keys.value(i);
        if (key.isEmpty()) {
            delete row;
            continue;
        }
        if (row->value(PlayListItem::MusicKey) != key) {
            row->insert(PlayListItem::RowNumber, key);
            row->insert(PlayListItem::MusicId, key);
            row->insert(PlayListItem::MusicKey, key);
        }
        linked << row;
    }
    return linked;
}

void FileLoader::addFile(const QString& path, int listId, const QFileInfo* known)
{
    // A batch goes to one list.
    if (!m_pending.isEmpty() && listId != m_pendingListId)
        flush();
    m_pendingListId = listId;
    bool useMetaData = true;
    {
        QMutexLocker locker(&m_mutex);
        useMetaData = m_useMetadata;
    }
    const QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(path, useMetaData);
    for (FileInfo* info : list) {
        const QString key = newLocalMusicKey();
        const QString filePath = info->path();
        // The folder listing has read the file's size already.
        const QFileInfo file = known && filePath == path ? *known : QFileInfo(filePath);
        const qint64 size = file.size();
        const qint64 length = info->length();
        auto* row = new PlayListItem(info);
        row->insert(2, key);
        row->insert(3, key);
        row->insert(0, file.completeBaseName());
        row->insert(4, formatPlayTime(double(length)));
        row->insert(5, formatFileSize(double(size)));
        row->insert(6, QStringLiteral("System"));
        row->insert(7, QString());
        row->insert(1, QString());
        row->insert(10, QStringLiteral("saved"));
        row->insert(8, filePath);
        row->insert(9, filePath);
        row->insert(11, filePath);
        row->insert(12, file.path());
        row->insert(13, QString());
        row->insert(14, QString());
        row->insert(15, key);
        row->insert(16, QString());
        row->insert(17, QString());
        row->insert(18, QStringLiteral("1"));
        row->insert(19, QString());
        row->insert(20, QString());
        row->insert(21, QString::number(size));
        // The songs of a folder scan are stored in batches, each one
        // transaction; a batch reaches the list when it is committed.
        if (m_pending.isEmpty())
            m_batchTimer.start();
        m_pending.append(row);
        if (m_pending.size() >= kBatchRows || m_batchTimer.elapsed() >= kBatchMs)
            flush();
    }
}

void FileLoader::addDirectory(const QString& path, int listId)
{
    QDir dir(path);
    // A folder reached a second time (through a symbolic link) is not scanned again.
    const QString canonical = dir.canonicalPath();
    if (canonical.isEmpty() || m_visited.contains(canonical))
        return;
    m_visited.insert(canonical);

    QStringList filters;
    {
        QMutexLocker locker(&m_mutex);
        filters = m_filters;
    }
    // One listing serves the files and the subfolders. It keeps what two
    // listings would: files (hidden ones too, no symbolic links) whose names
    // match the filters, then the subfolders that are not hidden (symbolic
    // links too), each part in name order.
    // Name filters match as QDir matches them, all of them in one expression.
    if (filters != m_compiledNameFilters) {
        m_compiledNameFilters = filters;
        QStringList alternatives;
        for (const QString& filter : filters)
            alternatives << QStringLiteral("(?:%1)").arg(
                QRegularExpression::wildcardToRegularExpression(filter));
        m_namePattern = QRegularExpression(alternatives.join(QLatin1Char('|')),
                                           QRegularExpression::CaseInsensitiveOption);
        m_namePattern.optimize();
    }
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    const QFileInfoList entries = dir.entryInfoList();
    QFileInfoList folders;
    for (const QFileInfo& info : entries) {
        if (info.isDir()) {
            if (!info.isHidden())
                folders.append(info);
            continue;
        }
        if (info.isSymLink() || !info.isFile())
            continue;
        if (!filters.isEmpty() && !m_namePattern.match(info.fileName()).hasMatch())
            continue;
        updateFilters();
        if (checkRestrictFilters(info) && checkExcludeFilters(info))
            addFile(info.absoluteFilePath(), listId, &info);
        if (isStopRequested())
            return;
    }
    for (const QFileInfo& info : folders) {
        addDirectory(info.absoluteFilePath(), listId);
        if (isStopRequested())
            return;
    }
}

void FileLoader::updateFilters()
{
    QMutexLocker locker(&m_mutex);
    // The lists are shared copies: unchanged ones compare at once.
    if (m_restrictPatterns != m_compiledRestrict) {
        m_compiledRestrict = m_restrictPatterns;
        m_restrictRegExps = compilePatterns(m_compiledRestrict);
    }
    if (m_excludePatterns != m_compiledExclude) {
        m_compiledExclude = m_excludePatterns;
        m_excludeRegExps = compilePatterns(m_compiledExclude);
    }
}

bool FileLoader::checkRestrictFilters(const QFileInfo& info)
{
    return m_restrictRegExps.isEmpty() || matchesAny(m_restrictRegExps, info.absoluteFilePath());
}

bool FileLoader::checkExcludeFilters(const QFileInfo& info)
{
    return m_excludeRegExps.isEmpty() || !matchesAny(m_excludeRegExps, info.absoluteFilePath());
}
