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

// The statements, helpers and song columns that every store function uses
// come with the connection.
#include "songcolumns.h"
#include "storequery.h"
#include "storeutil.h"
