#include "storeconnection.h"

#include "entity_music.h"
#include "localdatabase.h"
#include "playlistitem.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QThreadStorage>

#include <sqlite3.h>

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
        ok = q.exec(QStringLiteral("COMMIT"));
        if (!ok) {
            qCWarning(lcStore) << "commit failed:" << q.lastError().text();
            QSqlQuery r(c);
            r.exec(QStringLiteral("ROLLBACK"));
        }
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

// ---- StoreQuery ----------------------------------------------------------

StoreQuery::StoreQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values)
    : m_sql(sql), m_values(values)
{
    m_query = StoreConnection::acquire(db, sql, &m_cache);
    m_valid = m_query != nullptr;
    m_prepared = m_cache != nullptr;
}

StoreQuery::~StoreQuery()
{
    StoreConnection::release(m_query, m_cache);
}

bool StoreQuery::exec()
{
    if (!m_valid)
        return false;
    if (!m_prepared && !m_query->prepare(m_sql)) {
        qCDebug(lcStore) << "statement refused:" << m_sql << m_query->lastError().text();
        return false;
    }
    m_prepared = true;
    for (int i = 0; i < m_values.size(); ++i)
        m_query->bindValue(i, m_values.at(i));
    if (!m_query->exec()) {
        qCDebug(lcStore) << "statement failed:" << m_sql << m_query->lastError().text();
        return false;
    }
    return true;
}

QString StoreQuery::text(int i) const
{
    const QString s = value(i).toString();
    return s.isNull() ? QStringLiteral("") : s;
}

qint64 StoreQuery::integer(int i) const
{
    return value(i).toLongLong();
}

// ---- RawQuery --------------------------------------------------------------

RawQuery::RawQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    QSqlDatabase c = StoreConnection::connection(db);
    if (!c.isOpen() || !c.driver())
        return;
    const QVariant handle = c.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h)
        return;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), text.size(), &m_statement, nullptr) != SQLITE_OK) {
        qCDebug(lcStore) << "statement refused:" << sql << sqlite3_errmsg(h);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull()) {
            sqlite3_bind_null(m_statement, i + 1);
        } else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong ||
                   v.type() == QVariant::UInt || v.type() == QVariant::Bool) {
            sqlite3_bind_int64(m_statement, i + 1, v.toLongLong());
        } else {
            const QByteArray bytes = v.toString().toUtf8();
            sqlite3_bind_text(m_statement, i + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        }
    }
}

RawQuery::~RawQuery()
{
    sqlite3_finalize(m_statement);
}

bool RawQuery::next()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        qCDebug(lcStore) << "select failed:" << rc;
    sqlite3_finalize(m_statement);
    m_statement = nullptr; // finished: no lock is held any longer
    return false;
}

QString RawQuery::text(int i) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
    if (!data)
        return QStringLiteral("");
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, i));
}

// ---- helpers -------------------------------------------------------------

namespace storeutil
{

QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

bool execWrite(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    SongLocker lock;
    StoreQuery q(db, sql, values);
    return q.exec();
}

bool rowExists(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    StoreQuery q(db, sql, values);
    return q.exec() && q.next();
}

QVariant selectValue(const LocalDatabase* db, const QString& sql, const QVariantList& values, bool* found)
{
    StoreQuery q(db, sql, values);
    const bool ok = q.exec() && q.next();
    if (found)
        *found = ok;
    return ok ? q.value(0) : QVariant();
}

Transaction::Transaction(const LocalDatabase* db) : m_db(db), m_active(StoreConnection::begin(db)) {}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return StoreConnection::commit(m_db);
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    StoreConnection::rollback(m_db);
}

QString songColumnList(const QString& prefix)
{
    QStringList names;
    for (const PlayListItem::SongField& f : PlayListItem::songFields())
        names << prefix + QLatin1String(f.column);
    return names.join(QLatin1String(", "));
}

PlayListItem* itemFromSongRow(const RawQuery& q, int firstColumn, int position)
{
    // Keys 0..21 in ascending order, appended at the end of the map.
    QString values[PlayListItem::FileLength + 1];
    int i = firstColumn;
    for (const PlayListItem::SongField& f : PlayListItem::songFields())
        values[f.key] = q.text(i++);
    values[PlayListItem::RowNumber] = QString::number(position);
    values[PlayListItem::TagPath] = values[PlayListItem::UploadUrl];
    auto* item = new PlayListItem;
    for (int key = 0; key <= PlayListItem::FileLength; ++key)
        item->insert(item->constEnd(), key, values[key]);
    return item;
}

qint64 parseInteger(const QString& text, bool* ok)
{
    bool good = false;
    const qint64 v = text.isEmpty() ? 0 : text.toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

SongRow itemWriterRow(const PlayListItem* item, bool* ok)
{
    SongRow row;
    bool idOk = false;
    bool typeOk = false;
    const qint64 musicid = parseInteger(item->value(PlayListItem::MusicId), &idOk);
    const qint64 musictype = parseInteger(item->value(PlayListItem::MusicType), &typeOk);
    if (ok)
        *ok = idOk && typeOk;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        if (f.key == PlayListItem::FileLength)
            continue; // keeps its column default 0
        row.columns << QLatin1String(f.column);
        switch (f.key) {
        case PlayListItem::MusicId:
            row.values << QVariant(musicid);
            break;
        case PlayListItem::MusicType:
            row.values << QVariant(musictype);
            break;
        case PlayListItem::Status:
            row.values << QVariant(QStringLiteral("saved"));
            break;
        case PlayListItem::SortKey:
            row.values << QVariant(QStringLiteral(""));
            break;
        default:
            row.values << textValue(item->value(f.key));
            break;
        }
    }
    return row;
}

void SongRow::set(const QString& column, const QVariant& value)
{
    const int i = columns.indexOf(column);
    if (i >= 0)
        values[i] = value;
}

SongRow recordRow(const Entity_Music* m, const QString& status)
{
    // Through the song row, so that a record is stored as its row would be.
    const std::unique_ptr<PlayListItem> item(PlayListItem::fromMusic(*m));
    SongRow row = itemWriterRow(item.get(), nullptr);
    row.set(QStringLiteral("status"), textValue(status));
    row.set(QStringLiteral("Album"), QStringLiteral("Quenta"));
    return row;
}

bool insertUnlessPresent(const LocalDatabase* db, const QString& table, const QString& testColumn,
                         const QVariant& testValue, const SongRow& row)
{
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, testColumn),
                  {testValue}))
        return false;
    return insertRow(db, table, row);
}

bool insertRow(const LocalDatabase* db, const QString& table, const SongRow& row, QVariant* newId)
{
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, row.columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    SongLocker lock;
    StoreQuery q(db, sql, row.values);
    if (!q.exec())
        return false;
    if (newId)
        *newId = q.lastInsertId();
    return true;
}

} // namespace storeutil
