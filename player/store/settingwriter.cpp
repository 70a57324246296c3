#include "settingwriter.h"

#include "localdatabase.h"
#include "storeconnection.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <vector>

using namespace storeutil;

namespace SettingWriter
{

namespace
{

struct Queue {
    QMutex mutex;
    QWaitCondition emptied;
    // In the order they were made; the first `taken` are being stored.
    std::deque<Write> writes;
    size_t taken = 0;
    // A run of the writer is queued or running.
    bool scheduled = false;
    // One thread, so that the runs keep their order.
    QThreadPool pool;

    Queue() { pool.setMaxThreadCount(1); }
};

// Never deleted: nothing is torn down after the SQL module at exit.
Queue& queue()
{
    static Queue* q = new Queue;
    return *q;
}

bool storeOne(const Write& w)
{
    if (execWrite(w.db, w.sql, w.bound))
        return true;
    qCWarning(lcStore) << "a setting was not written";
    return false;
}

// The writes of one database in one transaction; when that fails, each on its
// own, so that one the store refuses does not take the others with it.
void storeTogether(const std::vector<Write>& writes, size_t from, size_t to)
{
    const LocalDatabase* db = writes[from].db;
    {
        Transaction t(db);
        bool ok = t.isActive();
        for (size_t i = from; ok && i < to; ++i)
            ok = execWrite(db, writes[i].sql, writes[i].bound);
        if (ok && t.commit())
            return;
    }
    for (size_t i = from; i < to; ++i)
        storeOne(writes[i]);
}

// Takes the waiting writes (the caller holds the song lock, so no other run
// has any in hand), stores them in order and lets them go.
void storeWaiting(Queue& q, bool together)
{
    std::vector<Write> batch;
    {
        QMutexLocker lock(&q.mutex);
        batch.assign(q.writes.begin(), q.writes.end());
        q.taken = batch.size();
    }
    if (together) {
        for (size_t from = 0; from < batch.size();) {
            size_t to = from + 1;
            while (to < batch.size() && batch[to].db == batch[from].db)
                ++to;
            storeTogether(batch, from, to);
            from = to;
        }
    } else {
        for (const Write& w : batch)
            storeOne(w);
    }
    QMutexLocker lock(&q.mutex);
    q.writes.erase(q.writes.begin(), q.writes.begin() + std::ptrdiff_t(q.taken));
    q.taken = 0;
    if (q.writes.empty())
        q.emptied.wakeAll();
}

void run()
{
    Queue& q = queue();
    for (;;) {
        // Writers of other threads finish their transactions first; while
        // this run holds the lock, a flush on another thread waits for it.
        SongLocker songs;
        {
            QMutexLocker lock(&q.mutex);
            if (q.writes.empty()) {
                q.scheduled = false;
                q.emptied.wakeAll();
                return;
            }
        }
        storeWaiting(q, true);
    }
}

bool touchesQueued(Queue& q, const Write& w)
{
    QMutexLocker lock(&q.mutex);
    for (const Write& queued : q.writes) {
        if (queued.db != w.db)
            continue;
        for (const auto& a : queued.assigned) {
            for (const auto& b : w.assigned) {
                if (a.first == b.first)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

bool store(const Write& write)
{
    Queue& q = queue();
    if (StoreConnection::isOwnerThread(write.db) && !StoreConnection::holdsSongLock()) {
        QMutexLocker lock(&q.mutex);
        q.writes.push_back(write);
        if (!q.scheduled) {
            q.scheduled = true;
            q.pool.start(run);
        }
        return true;
    }
    // Stored at once: after the queued writes of the same columns.
    if (touchesQueued(q, write))
        flush();
    return execWrite(write.db, write.sql, write.bound);
}

bool storeNow(const Write& write)
{
    flush();
    return execWrite(write.db, write.sql, write.bound);
}

bool pendingValue(const LocalDatabase* db, const QString& column, QVariant* value)
{
    Queue& q = queue();
    QMutexLocker lock(&q.mutex);
    for (auto w = q.writes.rbegin(); w != q.writes.rend(); ++w) {
        if (w->db != db)
            continue;
        for (const auto& a : w->assigned) {
            if (a.first == column) {
                *value = a.second;
                return true;
            }
        }
    }
    return false;
}

void flush()
{
    Queue& q = queue();
    if (StoreConnection::holdsSongLock()) {
        // No run has writes in hand while this thread holds the lock: they
        // are stored here, in this thread's transaction when it has one.
        bool waiting = false;
        {
            QMutexLocker lock(&q.mutex);
            waiting = !q.writes.empty();
        }
        if (waiting)
            storeWaiting(q, false);
        return;
    }
    QMutexLocker lock(&q.mutex);
    while (!q.writes.empty())
        q.emptied.wait(&q.mutex);
}

} // namespace SettingWriter
