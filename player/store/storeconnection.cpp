#include "storeconnection.h"

#include "localdatabase.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>
#include <QWaitCondition>

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace
{

QAtomicInt g_generation(1);

// Prepared statements of one connection, by their text.
struct StatementCache {
    QHash<QString, QSqlQuery*> queries;
    QSet<QSqlQuery*> inUse;

    ~StatementCache() { clear(); }
    void clear()
    {
        qDeleteAll(queries);
        queries.clear();
        inUse.clear();
    }
};

// The cache of the thread that opened the database; never deleted, so that
// nothing is torn down after the SQL module at exit.
StatementCache* ownerCache()
{
    static StatementCache* cache = new StatementCache;
    return cache;
}
QAtomicInt g_connectionCounter(0);

// The connection of a thread other than the one that opened the database.
// Removed when the thread ends (QThreadStorage deletes it then).
struct ThreadConnection {
    QString name;
    int generation = 0;
    StatementCache cache;

    ~ThreadConnection()
    {
        endLostTransaction();
        close();
    }
    // Runs on the connection's thread as it ends or changes its connection.
    // A transaction left open is rolled back and the song lock let go, which
    // would otherwise stay held and stop every writer.
    void endLostTransaction();
    void close()
    {
        cache.clear();
        if (name.isEmpty())
            return;
        {
            QSqlDatabase c = QSqlDatabase::database(name, false);
            if (c.isValid())
                c.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
};

QThreadStorage<ThreadConnection*> g_threadConnection;

// Transaction depth of the calling thread's connection.
thread_local int t_depth = 0;
// Song locks the calling thread holds through SongLocker.
thread_local int t_songLocks = 0;

// Write transactions committed, all threads.
std::atomic<quint64> g_commits{0};

// Writers counted by writerComing(), all threads; readers that gave way wait
// on the condition until it is back at 0.
std::atomic<int> g_writers{0};
// Of them, the calling thread's own: a thread never gives way to itself.
thread_local int t_writers = 0;
QMutex g_writersMutex;
QWaitCondition g_writersGone;

void ThreadConnection::endLostTransaction()
{
    if (t_depth <= 0)
        return;
    qCWarning(lcStore) << "a write transaction was left open; its writes are rolled back";
    cache.clear();
    if (!name.isEmpty()) {
        QSqlDatabase c = QSqlDatabase::database(name, false);
        if (c.isOpen()) {
            QSqlQuery q(c);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    for (; t_depth > 0; --t_depth)
        StoreConnection::songLock().unlock();
}

} // namespace

QRecursiveMutex& StoreConnection::songLock()
{
    static QRecursiveMutex lock;
    return lock;
}

void StoreConnection::lockSongs()
{
    songLock().lock();
    ++t_songLocks;
}

void StoreConnection::unlockSongs()
{
    --t_songLocks;
    songLock().unlock();
}

bool StoreConnection::holdsSongLock()
{
    return t_depth > 0 || t_songLocks > 0;
}

QMutex& StoreConnection::handleLock()
{
    static QMutex lock;
    return lock;
}

void StoreConnection::prepare(QSqlDatabase& connection)
{
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
}

void StoreConnection::newGeneration()
{
    // Called on the thread that opened the database, before its connection
    // closes: the statements prepared on it go first.
    ownerCache()->clear();
    g_generation.fetchAndAddOrdered(1);
}

bool StoreConnection::writerWaiting()
{
    return g_writers.load(std::memory_order_acquire) > t_writers;
}

void StoreConnection::waitForWriters(int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker locker(&g_writersMutex);
    while (g_writers.load(std::memory_order_acquire) > t_writers && !deadline.hasExpired())
        g_writersGone.wait(&g_writersMutex, deadline);
}

bool StoreConnection::writerComing()
{
    if (t_depth > 0)
        return false;
    ++t_writers;
    g_writers.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void StoreConnection::writerDone(bool counted)
{
    if (!counted)
        return;
    --t_writers;
    if (g_writers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        QMutexLocker locker(&g_writersMutex);
        g_writersGone.wakeAll();
    }
}

QSqlQuery* StoreConnection::acquire(const LocalDatabase* db, const QString& sql, void** cacheToken)
{
    *cacheToken = nullptr;
    QSqlDatabase c = connection(db);
    if (!c.isOpen())
        return nullptr;
    StatementCache* cache = nullptr;
    bool owner = false;
    {
        QMutexLocker state(&handleLock());
        owner = QThread::currentThread() == db->m_ownerThread;
    }
    if (owner)
        cache = ownerCache();
    else if (g_threadConnection.hasLocalData())
        cache = &g_threadConnection.localData()->cache;
    if (cache) {
        QSqlQuery* q = cache->queries.value(sql);
        if (q && !cache->inUse.contains(q)) {
            cache->inUse.insert(q);
            *cacheToken = cache;
            return q;
        }
        if (!q) {
            q = new QSqlQuery(c);
            q->setForwardOnly(true);
            if (q->prepare(sql)) {
                cache->queries.insert(sql, q);
                cache->inUse.insert(q);
                *cacheToken = cache;
                return q;
            }
            delete q;
        }
    }
    auto* q = new QSqlQuery(c);
    q->setForwardOnly(true);
    return q;
}

void StoreConnection::release(QSqlQuery* query, void* cacheToken)
{
    if (!query)
        return;
    if (!cacheToken) {
        delete query;
        return;
    }
    // The cache belongs to the calling thread; the statement stays prepared.
    query->finish();
    static_cast<StatementCache*>(cacheToken)->inUse.remove(query);
}

QSqlDatabase StoreConnection::connection(const LocalDatabase* db)
{
    if (!db)
        return QSqlDatabase();
    QString filePath;
    {
        QMutexLocker state(&handleLock());
        if (!db->m_open.load())
            return QSqlDatabase();
        if (QThread::currentThread() == db->m_ownerThread)
            return db->connection;
        filePath = db->m_filePath;
    }

    if (!g_threadConnection.hasLocalData())
        g_threadConnection.setLocalData(new ThreadConnection);
    ThreadConnection* tc = g_threadConnection.localData();
    const int generation = g_generation.loadAcquire();
    if (tc->name.isEmpty() || tc->generation != generation) {
        tc->endLostTransaction();
        tc->close();
        tc->name = QStringLiteral("plumo-store-%1-%2")
                       .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()), 0, 16)
                       .arg(g_connectionCounter.fetchAndAddOrdered(1));
        tc->generation = generation;
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), tc->name);
        prepare(c);
        c.setDatabaseName(filePath);
        if (!c.open())
            qCWarning(lcStore) << "a worker thread could not open the database:" << c.lastError().text();
        t_depth = 0;
    }
    return QSqlDatabase::database(tc->name, false);
}

bool StoreConnection::isOwnerThread(const LocalDatabase* db)
{
    if (!db)
        return false;
    QMutexLocker state(&handleLock());
    return db->m_open.load() && QThread::currentThread() == db->m_ownerThread;
}

bool StoreConnection::isOpen(const LocalDatabase* db)
{
    return connection(db).isOpen();
}

bool StoreConnection::begin(const LocalDatabase* db)
{
    QSqlDatabase c = connection(db);
    if (!c.isOpen())
        return false;
    songLock().lock();
    if (t_depth == 0) {
        QSqlQuery q(c);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            qCWarning(lcStore) << "cannot begin a transaction:" << q.lastError().text();
            songLock().unlock();
            return false;
        }
    }
    ++t_depth;
    return true;
}

bool StoreConnection::commit(const LocalDatabase* db)
{
    if (t_depth <= 0)
        return false;
    bool ok = true;
    if (--t_depth == 0) {
        QSqlDatabase c = connection(db);
        QSqlQuery q(c);
        // Counted while it commits: a long read lets its lock go meanwhile.
        const bool counted = writerComing();
        ok = q.exec(QStringLiteral("COMMIT"));
        if (ok)
            ++g_commits;
        if (!ok) {
            qCWarning(lcStore) << "commit failed:" << q.lastError().text();
            QSqlQuery r(c);
            r.exec(QStringLiteral("ROLLBACK"));
        }
        writerDone(counted);
    }
    songLock().unlock();
    return ok;
}

bool StoreConnection::rollback(const LocalDatabase* db)
{
    if (t_depth <= 0)
        return false;
    bool ok = true;
    if (--t_depth == 0) {
        QSqlQuery q(connection(db));
        ok = q.exec(QStringLiteral("ROLLBACK"));
    }
    songLock().unlock();
    return ok;
}

// A test seam: nothing in the program calls it.
quint64 storeCommitCount()
{
    return g_commits.load();
}
