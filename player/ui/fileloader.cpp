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

namespace {
// A batch of loaded songs is committed and handed over after this many rows or
// this much time, whichever comes first.
const int kBatchRows = 200;
const qint64 kBatchMs = 150;
} // namespace

FileLoader::FileLoader(QObject* parent)
    : QThread(parent), m_settings(PlumoUiSettings::instance())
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
    start(QThread::IdlePriority);
}

void FileLoader::loadFile(const QString& path)
{
    loadFiles(QStringList() << path);
}

void FileLoader::loadFiles(const QStringList& paths)
{
    MetaDataManager::instance()->prepareForAnotherThread();
    bool mustStart = false;
    {
        QMutexLocker locker(&m_mutex);
        for (const QString& path : paths)
            m_files.enqueue(path);
        m_filters = MetaDataManager::instance()->nameFilters();
        m_finished = false;
        mustStart = !m_running;
        m_running = true;
    }
    if (mustStart)
        startThread();
}

void FileLoader::loadDirectory(const QString& path)
{
    bool mustStart = false;
    {
        QMutexLocker locker(&m_mutex);
        m_directories.enqueue(path);
        m_filters = MetaDataManager::instance()->nameFilters();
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
    wait();
}

bool FileLoader::isStopRequested()
{
    QMutexLocker locker(&m_mutex);
    return m_finished;
}

void FileLoader::run()
{
    {
        QMutexLocker locker(&m_mutex);
        m_finished = false;
    }
    forever {
        QString file;
        QString directory;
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
        }
        if (!file.isNull()) {
            addFile(file);
        } else {
            m_visited.clear();
            addDirectory(directory);
            m_visited.clear();
        }
        flush();
    }
}

void FileLoader::flush()
{
    if (m_inTransaction) {
        if (!database->commit())
            database->rollback();
        m_inTransaction = false;
    }
    const QList<PlayListItem*> rows = m_pending;
    m_pending.clear();
    for (PlayListItem* row : rows)
        emit newPlayListItem(row);
}

void FileLoader::addFile(const QString& path)
{
    const bool useMetaData = m_settings->useMetadata();
    const QList<FileInfo*> list = MetaDataManager::instance()->createPlayList(path, useMetaData);
    for (FileInfo* info : list) {
        const QString key = newLocalMusicKey();
        const QString filePath = info->path();
        const QFileInfo file(filePath);
        const qint64 length = info->length();
        auto* row = new PlayListItem(info);
        row->insert(2, key);
        row->insert(3, key);
        row->insert(0, file.completeBaseName());
        row->insert(4, formatPlayTime(double(length)));
        row->insert(5, formatFileSize(double(file.size())));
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
        row->insert(21, QString::number(file.size()));
        // The songs of a folder scan are stored in batches, each one
        // transaction; a batch reaches the list when it is committed.
        if (!m_inTransaction && database) {
            m_inTransaction = database->transaction();
            m_batchTimer.start();
        }
        addMusicToFolder(database, row, currentLocalListId);
        m_pending.append(row);
        if (m_pending.size() >= kBatchRows || m_batchTimer.elapsed() >= kBatchMs)
            flush();
    }
}

void FileLoader::addDirectory(const QString& path)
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
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    dir.setSorting(QDir::Name);
    dir.setNameFilters(filters);
    const QFileInfoList files = dir.entryInfoList();
    for (const QFileInfo& info : files) {
        if (checkRestrictFilters(info) && checkExcludeFilters(info))
            addFile(info.absoluteFilePath());
        if (isStopRequested())
            return;
    }
    dir.setNameFilters(QStringList());
    dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    const QFileInfoList folders = dir.entryInfoList();
    for (const QFileInfo& info : folders) {
        addDirectory(info.absoluteFilePath());
        if (isStopRequested())
            return;
    }
}

bool FileLoader::checkRestrictFilters(const QFileInfo& info)
{
    const QStringList patterns = m_settings->restrictFilters();
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        QRegExp regExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
        if (regExp.exactMatch(info.absoluteFilePath()))
            return true;
    }
    return false;
}

bool FileLoader::checkExcludeFilters(const QFileInfo& info)
{
    const QStringList patterns = m_settings->excludeFilters();
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        QRegExp regExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
        if (regExp.exactMatch(info.absoluteFilePath()))
            return false;
    }
    return true;
}
