#pragma once

// The one database helper underneath every store function (not for use outside
// player/store). It hands each thread its connection, runs statements with
// bound values, and serialises writers with the song lock.

#include <QMutex>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "storelog.h"

class Entity_Music;
class LocalDatabase;
class PlayListItem;

class StoreConnection
{
public:
    // How long a statement waits for another connection's lock.
    static constexpr int BusyTimeoutMs = 10000;

    // The calling thread's connection to the database of `db`: the handle's
    // own on the thread that opened it, a connection of the thread's own on
    // any other. Invalid when the database is not open.
    static QSqlDatabase connection(const LocalDatabase* db);
    static bool isOpen(const LocalDatabase* db);

    // The process-wide recursive lock that every writer takes before it
    // writes, and holds through check-then-write steps and whole batches.
    static QRecursiveMutex& songLock();
    // The lock under which a handle is opened or closed and under which every
    // thread reads the handle to find its connection.
    static QMutex& handleLock();

    // Options set on every connection before it opens.
    static void prepare(QSqlDatabase& connection);
    // Forgets the per-thread connections made for an earlier open.
    static void newGeneration();

    // Transaction depth of the calling thread's connection.
    static bool begin(const LocalDatabase* db);
    static bool commit(const LocalDatabase* db);
    static bool rollback(const LocalDatabase* db);

    // A prepared statement of the calling thread's connection, kept in that
    // connection's cache for the next use of the same text. `cache` is null
    // when the statement is not kept: release() deletes it.
    static QSqlQuery* acquire(const LocalDatabase* db, const QString& sql, void** cache);
    static void release(QSqlQuery* query, void* cache);
};

// Holds the song lock for its scope.
class SongLocker
{
public:
    SongLocker() { StoreConnection::songLock().lock(); }
    ~SongLocker() { StoreConnection::songLock().unlock(); }
    SongLocker(const SongLocker&) = delete;
    SongLocker& operator=(const SongLocker&) = delete;
};

// A prepared statement with its values bound in placeholder order.
class StoreQuery
{
public:
    StoreQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
    ~StoreQuery();
    StoreQuery(const StoreQuery&) = delete;
    StoreQuery& operator=(const StoreQuery&) = delete;
    // Runs the statement; false (and logged) when it fails.
    bool exec();
    bool next() { return m_query && m_query->next(); }
    QVariant value(int i) const { return m_query ? m_query->value(i) : QVariant(); }
    QString text(int i) const;   // NULL gives the empty text
    qint64 integer(int i) const; // NULL or not a number gives 0
    QVariant lastInsertId() const { return m_query ? m_query->lastInsertId() : QVariant(); }
    int numRowsAffected() const { return m_query ? m_query->numRowsAffected() : 0; }
    void finish()
    {
        if (m_query)
            m_query->finish();
    }
    bool isValid() const { return m_valid; }

private:
    // Made only on an open connection: a query made without one would reach
    // for the default connection, which belongs to another thread.
    QSqlQuery* m_query = nullptr;
    void* m_cache = nullptr;
    bool m_prepared = false;
    QString m_sql;
    QVariantList m_values;
    bool m_valid = false;
};

struct sqlite3_stmt;

// A read-only select run straight on SQLite, for the readers that turn many
// rows into song rows.
class RawQuery
{
public:
    RawQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
    ~RawQuery();
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;
    bool isValid() const { return m_statement != nullptr; }
    bool next();
    QString text(int i) const; // NULL gives the empty text

private:
    sqlite3_stmt* m_statement = nullptr;
};

namespace storeutil
{

// A text bound as text even when it is empty or null (never as NULL).
QVariant textValue(const QString& text);

// Runs one writing statement under the song lock; its result.
bool execWrite(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
// Whether a select yields at least one row (a failed select yields none).
bool rowExists(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
// The first column of the first row, or an invalid variant.
QVariant selectValue(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList(),
                     bool* found = nullptr);

// A write transaction: song lock, BEGIN IMMEDIATE; rolled back when it goes
// out of scope without commit().
class Transaction
{
public:
    explicit Transaction(const LocalDatabase* db);
    ~Transaction();
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    const LocalDatabase* m_db;
    bool m_active = false;
};

// The columns of the six song tables that the item readers and writers use
// are PlayListItem::songFields(), each with its key.
// "musicid, name, ..." in that order, each name after `prefix` (a table alias).
QString songColumnList(const QString& prefix = QString());
// A new item from a row selected with songColumnList(); key 2 := `position`,
// key 9 := upload_url.
PlayListItem* itemFromSongRow(const RawQuery& q, int firstColumn, int position);

// The values an item writer stores; `ok` is false when key 3 or key 18 is
// not an integer.
struct SongRow {
    QStringList columns;
    QVariantList values;
    // Replaces the value of a column the row holds.
    void set(const QString& column, const QVariant& value);
};
SongRow itemWriterRow(const PlayListItem* item, bool* ok);
// The values a record writer stores: every song column from the record,
// `status` as given, "Quenta" as the album and an empty sort key.
SongRow recordRow(const Entity_Music* music, const QString& status);
// INSERT INTO table (columns) VALUES (?, ...).
bool insertRow(const LocalDatabase* db, const QString& table, const SongRow& row, QVariant* newId = nullptr);
// Inserts the row unless a row with `testValue` in `testColumn` is there
// already, both under the song lock; false when the row was there.
bool insertUnlessPresent(const LocalDatabase* db, const QString& table, const QString& testColumn,
                         const QVariant& testValue, const SongRow& row);

// A 64-bit integer from decimal text; `ok` false when it is empty or not one.
qint64 parseInteger(const QString& text, bool* ok);

} // namespace storeutil
