// The play list that was current at the last exit: `lastplay_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "songcolumns.h"
#include "storeconnection.h"
#include "storequery.h"

#include <QMutex>
#include <QStringView>

#include <limits>
#include <vector>

using namespace storeutil;

namespace
{

// Whether `utf8` holds the same text as `text`.
bool sameText(QStringView text, const char* utf8, int size)
{
    if (size == text.size()) {
        int i = 0;
        for (; i < size && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) {
            if (text.at(i).unicode() != static_cast<unsigned char>(utf8[i]))
                return false;
        }
        if (i == size)
            return true;
    } else if (size < text.size()) {
        return false; // a UTF-8 text is never shorter than its UTF-16 form
    }
    return text == QString::fromUtf8(utf8, size);
}

// A song of the list as it is written: its two numbers (a song without them
// is not written).
struct Writable {
    const PlayListItem* item;
    WriterNumbers numbers;
};

// Whether the stored row at the query's current step (its id first, then
// the song columns) holds what the item writer stores for `song`.
bool storedAs(const RawQuery& q, const Writable& song)
{
    int column = 1;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        const int c = column++;
        if (!writerStores(f))
            continue;
        const WrittenValue v = writtenValue(song.item, f, song.numbers);
        if (v.isInteger) {
            if (q.integer(c) != v.integer)
                return false;
            continue;
        }
        int size = 0;
        const char* stored = q.utf8(c, &size);
        if (!sameText(v.text, stored, size))
            return false;
    }
    return true;
}

// Writes songs `from` .. `to` - 1 as new rows through one prepared statement.
bool insertSongs(LocalDatabase* db, const std::vector<Writable>& songs, size_t from, size_t to)
{
    if (from >= to)
        return true;
    RawWrite insert(db, itemWriterInsert(QStringLiteral("lastplay_music_list")));
    if (!insert.isValid())
        return false;
    for (size_t i = from; i < to; ++i) {
        const Writable& song = songs[i];
        int placeholder = 0;
        for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
            if (!writerStores(f))
                continue;
            const WrittenValue v = writtenValue(song.item, f, song.numbers);
            if (v.isInteger)
                insert.bindInteger(placeholder++, v.integer);
            else
                insert.bindText(placeholder++, v.text);
        }
        // A write the database refuses (a full disk) keeps the stored list.
        if (!insert.run())
            return false;
    }
    return true;
}

// The identity's kinds as the table names them, in the order of the enum.
const char* const kKindNames[] = {"", "local", "recent", "downloaded", "radio", "cloud", "other"};

LastPlayListIdentity::Kind kindOfName(const QString& name)
{
    for (int k = LastPlayListIdentity::Local; k <= LastPlayListIdentity::Other; ++k) {
        if (name == QLatin1String(kKindNames[k]))
            return LastPlayListIdentity::Kind(k);
    }
    return LastPlayListIdentity::Unknown;
}

// Which list the rows the table names now are, with their current row
// `storedRow` (none for an unknown identity: the rows alone say nothing of
// which list they are). Inside a transaction.
bool writeIdentity(LocalDatabase* db, const LastPlayListIdentity& identity, int storedRow)
{
    if (!execWrite(db, QStringLiteral("DELETE FROM lastplay_list")))
        return false;
    if (identity.kind == LastPlayListIdentity::Unknown)
        return true;
    return execWrite(
        db,
        QStringLiteral("INSERT INTO lastplay_list (kind, list_id, member, current_row, rows_up_to) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {QString::fromLatin1(kKindNames[identity.kind]), identity.listId, textValue(identity.member),
         storedRow, lastLastPlayId(db)});
}

// Every write of the last play list holds it: a write in steps is not
// crossed by another.
QRecursiveMutex g_writeMutex;
QMutex g_stepHookMutex;
std::function<void(LastPlayListStep)> g_stepHook;

void stepReached(LastPlayListStep step)
{
    std::function<void(LastPlayListStep)> hook;
    {
        QMutexLocker lock(&g_stepHookMutex);
        hook = g_stepHook;
    }
    if (hook)
        hook(step);
}

// The rows that make the list while lastplay_list_bounds holds a row: ids up
// to keptTo, and ids from newFrom up to newTo. Without a row, every row.
struct Bounds {
    qint64 keptTo = std::numeric_limits<qint64>::max();
    qint64 newFrom = 0;
    qint64 newTo = -1;
    bool present = false;
    QVariantList values() const { return {keptTo, newFrom, newTo}; }
};

// "The row is one of the list", over the three values of Bounds::values().
const char* const kInList = "(id <= ? OR (id >= ? AND id <= ?))";

Bounds readBounds(LocalDatabase* db)
{
    Bounds b;
    RawQuery q(db, QStringLiteral("SELECT kept_to, new_from, new_to FROM lastplay_list_bounds LIMIT 1"));
    if (q.next()) {
        b.keptTo = q.integer(0);
        b.newFrom = q.integer(1);
        b.newTo = q.integer(2);
        b.present = true;
    }
    return b;
}

// Inside a transaction.
bool writeBounds(LocalDatabase* db, const Bounds& b)
{
    return execWrite(db, QStringLiteral("DELETE FROM lastplay_list_bounds")) &&
           execWrite(db,
                     QStringLiteral(
                         "INSERT INTO lastplay_list_bounds (kept_to, new_from, new_to) VALUES (?, ?, ?)"),
                     b.values());
}

// Deletes at most `limit` rows that are not of the list (all of them for a
// negative limit); how many it deleted, -1 when the store refused. Inside a
// transaction.
qint64 deleteOutside(LocalDatabase* db, const Bounds& b, qint64 limit)
{
    // The rows after the kept ones that are not the new ones: a range of ids
    // to start from, the kept rows are not looked at.
    StoreQuery q(
        db,
        QStringLiteral("DELETE FROM lastplay_music_list WHERE id IN (SELECT id FROM lastplay_music_list "
                       "WHERE id > ? AND (id < ? OR id > ?) ORDER BY id LIMIT ?)"),
        {b.keptTo, b.newFrom, b.newTo, limit});
    return q.exec() ? q.numRowsAffected() : -1;
}

// The rows a write that was cut off left outside the list go, with the
// bounds: the table holds the list alone again, in one transaction.
bool dropBounds(LocalDatabase* db)
{
    const Bounds b = readBounds(db);
    if (!b.present)
        return true;
    return deleteOutside(db, b, -1) >= 0 && execWrite(db, QStringLiteral("DELETE FROM lastplay_list_bounds"));
}

// The songs as they are written: one without a numeric id or type is left
// out. `*last` (when given) tells whether the last item is written.
std::vector<Writable> writableSongs(const QList<PlayListItem*>& items, bool* last = nullptr)
{
    std::vector<Writable> songs;
    songs.reserve(items.size());
    bool ok = false;
    for (const PlayListItem* item : items) {
        const WriterNumbers numbers = item ? writerNumbers(item) : WriterNumbers();
        ok = numbers.ok;
        if (ok)
            songs.push_back(Writable{item, numbers});
    }
    if (last)
        *last = ok;
    return songs;
}

// How many of the songs the stored list holds first, in order, and the id of
// the last of them (0 for none); `*more` tells whether the stored list goes on
// after them. Read in pages of `pageRows` (a read holds off the writers while
// it runs).
size_t storedPrefix(LocalDatabase* db, const std::vector<Writable>& songs, const Bounds& b, int pageRows,
                    qint64* keptTo, bool* more)
{
    size_t kept = 0;
    qint64 after = 0;
    *keptTo = 0;
    *more = false;
    forever
    {
        RawQuery q(
            db,
            QStringLiteral("SELECT id, %1 FROM lastplay_music_list WHERE id > ? AND %2 ORDER BY id ASC "
                           "LIMIT ?")
                .arg(songColumnList(), QLatin1String(kInList)),
            {after, b.keptTo, b.newFrom, b.newTo, pageRows});
        int read = 0;
        while (q.next()) {
            ++read;
            if (kept >= songs.size() || !storedAs(q, songs[kept])) {
                *more = true;
                return kept;
            }
            after = q.integer(0);
            *keptTo = after;
            ++kept;
        }
        if (read < pageRows)
            return kept;
    }
}

} // namespace

QString storeutil::lastPlayListRows()
{
    return QStringLiteral("(NOT EXISTS (SELECT 1 FROM lastplay_list_bounds) "
                          "OR id <= (SELECT kept_to FROM lastplay_list_bounds LIMIT 1) "
                          "OR id BETWEEN (SELECT new_from FROM lastplay_list_bounds LIMIT 1) "
                          "AND (SELECT new_to FROM lastplay_list_bounds LIMIT 1))");
}

int lastPlayListRow(const QList<PlayListItem*>& items, int row)
{
    if (row < 0)
        return row; // no current row
    int stored = 0;
    for (int i = 0; i < row && i < items.size(); ++i) {
        if (items.at(i) && writerNumbers(items.at(i)).ok)
            ++stored;
    }
    return stored;
}

bool saveLastPlayList(LocalDatabase* db, const QList<PlayListItem*>& items, bool* stored)
{
    if (stored)
        *stored = false;
    if (!db || !db->isOpen())
        return false;
    QMutexLocker writing(&g_writeMutex);
    bool last = false;
    const std::vector<Writable> songs = writableSongs(items, &last);
    // Only what changed is written: the stored rows that already hold the
    // list's first songs in order stay, the rows after them go, and the songs
    // after them are added, all in one transaction. The old list and the new
    // rows go together, so an exit cut off half-way keeps one of the two
    // lists whole.
    Transaction t(db);
    if (!t.isActive())
        return false;
    // What a write in steps that was cut off left behind goes first.
    if (!dropBounds(db))
        return false;
    qint64 keptUpTo = 0;
    bool more = false;
    const size_t kept = storedPrefix(db, songs, Bounds(), std::numeric_limits<int>::max(), &keptUpTo, &more);
    // A list whose first rows stay is cut after them; a list that changed
    // from its first row on goes whole, in one step that frees its pages
    // rather than taking out row after row.
    const bool cut =
        keptUpTo > 0
            ? execWrite(db, QStringLiteral("DELETE FROM lastplay_music_list WHERE id > ?"), {keptUpTo})
            : execWrite(db, QStringLiteral("DELETE FROM lastplay_music_list"));
    // Rows written alone say nothing of which list they are.
    if (!cut || !execWrite(db, QStringLiteral("DELETE FROM lastplay_list")))
        return false;
    if (!insertSongs(db, songs, kept, songs.size()))
        return false;
    if (!t.commit())
        return false;
    if (stored)
        *stored = true;
    return last;
}

bool saveLastPlayListAndRow(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                            const LastPlayListIdentity& identity)
{
    // The row is a row of this list, and the identity names this list: they
    // are stored together or not at all.
    bool stored = false;
    if (db && db->isOpen()) {
        QMutexLocker writing(&g_writeMutex);
        Transaction t(db);
        if (t.isActive()) {
            const int storedRow = lastPlayListRow(items, row);
            saveLastPlayList(db, items, &stored);
            stored = stored &&
                     updateSettingText(db, QStringLiteral("lasttab_musicid"), QString::number(storedRow)) &&
                     writeIdentity(db, identity, storedRow) && t.commit();
        }
    }
    if (!stored)
        qCWarning(lcStore) << "the last play list was not stored: the next start takes up the one before";
    return stored;
}

bool saveLastPlayRow(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                     const LastPlayListIdentity& identity)
{
    if (!db || !db->isOpen())
        return false;
    QMutexLocker writing(&g_writeMutex);
    const int storedRow = lastPlayListRow(items, row);
    Transaction t(db);
    const bool stored =
        t.isActive() &&
        updateSettingText(db, QStringLiteral("lasttab_musicid"), QString::number(storedRow)) &&
        writeIdentity(db, identity, storedRow) && t.commit();
    if (!stored)
        qCWarning(lcStore)
            << "the last play list's row was not stored: the next start takes up the one before";
    return stored;
}

LastPlayListIdentity readLastPlayListIdentity(LocalDatabase* db)
{
    LastPlayListIdentity identity;
    if (!db || !db->isOpen())
        return identity;
    RawQuery q(db, QStringLiteral("SELECT kind, list_id, member, current_row, rows_up_to FROM lastplay_list "
                                  "LIMIT 1"));
    if (!q.next())
        return identity;
    // Rows written after the identity (by a program that did not store one)
    // are another list.
    if (q.integer(4) != lastLastPlayId(db))
        return identity;
    identity.kind = kindOfName(q.text(0));
    identity.listId = q.integer(1);
    identity.member = q.text(2);
    identity.row = int(q.integer(3));
    return identity;
}

bool saveLastPlayListInSteps(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                             const LastPlayListIdentity& identity, int batchRows,
                             const std::atomic<bool>* superseded, const std::atomic<bool>* leaveOldRows)
{
    if (!db || !db->isOpen())
        return false;
    batchRows = qMax(1, batchRows);
    QMutexLocker writing(&g_writeMutex);
    auto stop = [superseded] { return superseded && superseded->load(); };
    auto refused = [] {
        qCWarning(lcStore) << "the last play list was not stored: the next start takes up the one before";
        return false;
    };
    // Rows a write cut off left outside the list go first, a batch at a time.
    Bounds bounds = readBounds(db);
    if (bounds.present) {
        forever
        {
            stepReached(LastPlayListStep::Cleanup);
            Transaction t(db);
            const qint64 gone = t.isActive() ? deleteOutside(db, bounds, batchRows) : -1;
            if (gone < 0 || !t.commit())
                return refused();
            if (gone < batchRows)
                break;
        }
    }
    const std::vector<Writable> songs = writableSongs(items);
    qint64 keptTo = 0;
    bool more = false;
    const size_t kept = storedPrefix(db, songs, bounds, batchRows, &keptTo, &more);
    const int storedRow = lastPlayListRow(items, row);
    if (kept == songs.size() && !more) {
        // The list is stored as it is: its row alone, and no bounds.
        Transaction t(db);
        const bool ok =
            t.isActive() &&
            updateSettingText(db, QStringLiteral("lasttab_musicid"), QString::number(storedRow)) &&
            (!bounds.present || execWrite(db, QStringLiteral("DELETE FROM lastplay_list_bounds"))) &&
            writeIdentity(db, identity, storedRow) && t.commit();
        return ok || refused();
    }
    // While the new rows are written, the bounds name the stored list alone:
    // a reader, and the next start after a kill, see the list as it was.
    if (!bounds.present) {
        const qint64 lastId =
            selectValue(db, QStringLiteral("SELECT MAX(id) FROM lastplay_music_list")).toLongLong();
        bounds.keptTo = lastId;
        Transaction t(db);
        if (!t.isActive() || !writeBounds(db, bounds) || !t.commit())
            return refused();
        bounds.present = true;
    }
    // The songs after the kept ones, a batch per transaction, each after every
    // row the table holds.
    Bounds next;
    next.keptTo = keptTo;
    next.newFrom = 1;
    next.newTo = 0;
    for (size_t from = kept; from < songs.size(); from += size_t(batchRows)) {
        if (stop())
            return false;
        stepReached(LastPlayListStep::Batch);
        const size_t to = qMin(songs.size(), from + size_t(batchRows));
        Transaction t(db);
        if (!t.isActive())
            return refused();
        if (!insertSongs(db, songs, from, to))
            return refused();
        const qint64 lastId =
            selectValue(db, QStringLiteral("SELECT MAX(id) FROM lastplay_music_list")).toLongLong();
        if (!t.commit())
            return refused();
        if (from == kept)
            next.newFrom = lastId - qint64(to - from) + 1;
        next.newTo = lastId;
    }
    if (stop())
        return false;
    // The new list and its row, in one transaction.
    stepReached(LastPlayListStep::Switch);
    {
        Transaction t(db);
        if (!t.isActive() || !writeBounds(db, next) ||
            !updateSettingText(db, QStringLiteral("lasttab_musicid"), QString::number(storedRow)) ||
            !writeIdentity(db, identity, storedRow) || !t.commit())
            return refused();
    }
    // The rows of the list before go, a batch at a time (several batches'
    // worth: a deletion writes less than an insert); then the bounds. An exit
    // that begins leaves them to the next write.
    const qint64 deleteRows = qint64(batchRows) * 4;
    forever
    {
        if (leaveOldRows && leaveOldRows->load())
            return true;
        stepReached(LastPlayListStep::Cleanup);
        Transaction t(db);
        const qint64 gone = t.isActive() ? deleteOutside(db, next, deleteRows) : -1;
        if (gone < 0)
            return true; // stored; what is left goes with the next write
        if (gone < deleteRows) {
            execWrite(db, QStringLiteral("DELETE FROM lastplay_list_bounds"));
            t.commit();
            return true;
        }
        if (!t.commit())
            return true;
    }
}

void setLastPlayListStepHook(std::function<void(LastPlayListStep)> hook)
{
    QMutexLocker lock(&g_stepHookMutex);
    g_stepHook = std::move(hook);
}

QList<PlayListItem*> readLastPlayListPage(LocalDatabase* db, qint64 afterId, qint64 lastId, int limit,
                                          int firstNumber, qint64* pageEnd)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen() || limit <= 0)
        return items;
    items.reserve(qMin(limit, 5000)); // a whole read names no bound
    // Read in parts that let a writer in (see readFolderMusicPage).
    readInParts(db,
                QStringLiteral(
                    "SELECT id, %1 FROM lastplay_music_list WHERE id > ? AND id <= ? AND %2 ORDER BY id ASC")
                    .arg(songColumnList(), lastPlayListRows()),
                {afterId, lastId > 0 ? lastId : std::numeric_limits<qint64>::max()}, 0, limit,
                [&](const RawQuery& q) {
                    items.append(itemFromSongRow(q, 1, firstNumber + items.size()));
                    if (pageEnd)
                        *pageEnd = q.integer(0);
                });
    return items;
}

qint64 lastLastPlayId(LocalDatabase* db)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(
               db, QStringLiteral("SELECT MAX(id) FROM lastplay_music_list WHERE %1").arg(lastPlayListRows()))
        .toLongLong();
}

QList<PlayListItem*> readLastPlayList(LocalDatabase* db)
{
    return readLastPlayListPage(db, 0, 0, std::numeric_limits<int>::max(), 0, nullptr);
}
