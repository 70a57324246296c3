// The play list that was current at the last exit: `lastplay_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "songcolumns.h"
#include "storeconnection.h"
#include "storequery.h"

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

// Writes the songs as new rows through one prepared statement.
bool insertSongs(LocalDatabase* db, const std::vector<Writable>& songs, size_t from)
{
    if (from >= songs.size())
        return true;
    RawWrite insert(db, itemWriterInsert(QStringLiteral("lastplay_music_list")));
    if (!insert.isValid())
        return false;
    for (size_t i = from; i < songs.size(); ++i) {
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

} // namespace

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
    // The songs as they are written; one without a numeric id or type is
    // left out.
    std::vector<Writable> songs;
    songs.reserve(items.size());
    bool last = false;
    for (const PlayListItem* item : items) {
        const WriterNumbers numbers = item ? writerNumbers(item) : WriterNumbers();
        last = numbers.ok;
        if (last)
            songs.push_back(Writable{item, numbers});
    }
    // Only what changed is written: the stored rows that already hold the
    // list's first songs in order stay, the rows after them go, and the songs
    // after them are added, all in one transaction. The old list and the new
    // rows go together, so an exit cut off half-way keeps one of the two
    // lists whole.
    Transaction t(db);
    if (!t.isActive())
        return false;
    size_t kept = 0;
    qint64 keptUpTo = 0;
    {
        RawQuery q(
            db,
            QStringLiteral("SELECT id, %1 FROM lastplay_music_list ORDER BY id ASC").arg(songColumnList()));
        while (kept < songs.size() && q.next() && storedAs(q, songs[kept])) {
            keptUpTo = q.integer(0);
            ++kept;
        }
    }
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
    if (!insertSongs(db, songs, kept))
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
        Transaction t(db);
        if (t.isActive()) {
            const int storedRow = lastPlayListRow(items, row);
            saveLastPlayList(db, items, &stored);
            stored = stored &&
                     updateSettingText(db, QStringLiteral("lasttab_musicid"), QString::number(storedRow));
            if (stored && identity.kind != LastPlayListIdentity::Unknown) {
                stored = execWrite(db,
                                   QStringLiteral("INSERT INTO lastplay_list (kind, list_id, member, "
                                                  "current_row, rows_up_to) VALUES (?, ?, ?, ?, ?)"),
                                   {QString::fromLatin1(kKindNames[identity.kind]), identity.listId,
                                    textValue(identity.member), storedRow, lastLastPlayId(db)});
            }
            stored = stored && t.commit();
        }
    }
    if (!stored)
        qCWarning(lcStore) << "the last play list was not stored: the next start takes up the one before";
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

QList<PlayListItem*> readLastPlayListPage(LocalDatabase* db, qint64 afterId, qint64 lastId, int limit,
                                          int firstNumber, qint64* pageEnd)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen() || limit <= 0)
        return items;
    items.reserve(qMin(limit, 5000)); // a whole read names no bound
    // Read in parts that let a writer in (see readFolderMusicPage).
    readInParts(
        db,
        QStringLiteral("SELECT id, %1 FROM lastplay_music_list WHERE id > ? AND id <= ? ORDER BY id ASC "
                       "LIMIT ?")
            .arg(songColumnList()),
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
    return selectValue(db, QStringLiteral("SELECT MAX(id) FROM lastplay_music_list"), {}).toLongLong();
}

QList<PlayListItem*> readLastPlayList(LocalDatabase* db)
{
    return readLastPlayListPage(db, 0, 0, std::numeric_limits<int>::max(), 0, nullptr);
}
