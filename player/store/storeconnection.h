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
    // Whether the calling thread is the one that opened the database of `db`.
    static bool isOwnerThread(const LocalDatabase* db);

    // The process-wide recursive lock that every writer takes before it
    // writes, and holds through check-then-write steps and whole batches.
    static QRecursiveMutex& songLock();
    // Take and let go of the song lock, counted per thread (SongLocker).
    static void lockSongs();
    static void unlockSongs();
    // Whether the calling thread holds the song lock (a SongLocker or a
    // transaction of its own).
    static bool holdsSongLock();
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

    // Writers that will soon need the file to themselves. With a rollback
    // journal a commit waits until every other connection's read has ended,
    // and a statement that reads many rows at the pace of a slow disk can
    // outlast the busy time-out, so that the commit fails although nothing
    // was wrong with it. A writer is counted while it commits, and while it
    // writes under the song lock outside a transaction (that statement
    // commits by itself); a long read checks between rows and lets its
    // lock go while one is counted (readInParts in storequery.h).
    static bool writerWaiting();
    // Waits until no writer is counted any more, at most `ms` milliseconds.
    static void waitForWriters(int ms);
    // Counts the calling thread as a writer when it is not inside a
    // transaction (a transaction is counted at its commit); the result is
    // passed to writerDone().
    static bool writerComing();
    static void writerDone(bool counted);

    // A prepared statement of the calling thread's connection, kept in that
    // connection's cache for the next use of the same text. `cache` is null
    // when the statement is not kept: release() deletes it.
    static QSqlQuery* acquire(const LocalDatabase* db, const QString& sql, void** cache);
    static void release(QSqlQuery* query, void* cache);
};

// Holds the song lock for its scope; outside a transaction its holder is
// counted as a writer whose statements commit as they run.
class SongLocker
{
public:
    SongLocker()
    {
        StoreConnection::lockSongs();
        m_counted = StoreConnection::writerComing();
    }
    ~SongLocker()
    {
        StoreConnection::writerDone(m_counted);
        StoreConnection::unlockSongs();
    }
    SongLocker(const SongLocker&) = delete;
    SongLocker& operator=(const SongLocker&) = delete;

private:
    bool m_counted = false;
};

// The statements, helpers and song columns that every store function uses
// come with the connection.
#include "songcolumns.h"
#include "storequery.h"
#include "storeutil.h"
