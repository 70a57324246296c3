// The play list that was current at the last exit: `lastplay_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "songcolumns.h"
#include "storeconnection.h"
#include "storequery.h"

#include <QStringView>
#include <QVector>

#include <limits>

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
    qint64 musicid;
    qint64 musictype;
};

// Whether the stored row at the query's current step (its id first, then
// the song columns) holds what writing `song` would store.
bool storedAs(const RawQuery& q, const Writable& song)
{
    int column = 1;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        const int c = column++;
        switch (f.key) {
        case PlayListItem::MusicId:
            if (q.integer(c) != song.musicid)
                return false;
            break;
        case PlayListItem::MusicType:
            if (q.integer(c) != song.musictype)
                return false;
            break;
        case PlayListItem::FileLength:
            break; // left to its default
        default: {
            int size = 0;
            const char* stored = q.utf8(c, &size);
            const QStringView text = f.key == PlayListItem::Status    ? QStringView(u"saved")
                                     : f.key == PlayListItem::SortKey ? QStringView()
                                                                      : song.item->textView(f.key);
            if (!sameText(text, stored, size))
                return false;
            break;
        }
        }
    }
    return true;
}

} // namespace

bool saveLastPlayList(LocalDatabase* db, const QList<PlayListItem*>& items)
{
    if (!db || !db->isOpen())
        return false;
    // The songs as they are written; one without a numeric id or type is
    // left out.
    QVector<Writable> songs;
    songs.reserve(items.size());
    bool last = false;
    for (const PlayListItem* item : items) {
        bool idOk = false;
        bool typeOk = false;
        const qint64 musicid = item ? parseInteger(item->value(PlayListItem::MusicId), &idOk) : 0;
        const qint64 musictype = item ? parseInteger(item->value(PlayListItem::MusicType), &typeOk) : 0;
        last = idOk && typeOk;
        if (last)
            songs.append(Writable{item, musicid, musictype});
    }
    // Only what changed is written: the stored rows that already hold the
    // list's first songs in order stay, the rows after them go, and the songs
    // after them are added, all in one transaction. The old list and the new
    // rows go together, so an exit cut off half-way keeps one of the two
    // lists whole.
    Transaction t(db);
    if (!t.isActive())
        return false;
    int kept = 0;
    qint64 keptUpTo = 0;
    {
        RawQuery q(
            db,
            QStringLiteral("SELECT id, %1 FROM lastplay_music_list ORDER BY id ASC").arg(songColumnList()));
        while (kept < songs.size() && q.next() && storedAs(q, songs.at(kept))) {
            keptUpTo = q.integer(0);
            ++kept;
        }
    }
    if (!execWrite(db, QStringLiteral("DELETE FROM lastplay_music_list WHERE id > ?"), {keptUpTo}))
        return false;
    for (int i = kept; i < songs.size(); ++i) {
        bool ok = false;
        const SongRow row = itemWriterRow(songs.at(i).item, &ok);
        // A write the database refuses (a full disk) keeps the stored list.
        if (!ok || !insertRow(db, QStringLiteral("lastplay_music_list"), row))
            return false;
    }
    if (!t.commit())
        return false;
    return last;
}

QList<PlayListItem*> readLastPlayListPage(LocalDatabase* db, qint64 afterId, qint64 lastId, int limit,
                                          int firstNumber, qint64* pageEnd)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen() || limit <= 0)
        return items;
    RawQuery q(
        db,
        QStringLiteral("SELECT id, %1 FROM lastplay_music_list WHERE id > ? AND id <= ? ORDER BY id ASC "
                       "LIMIT ?")
            .arg(songColumnList()),
        {afterId, lastId > 0 ? lastId : std::numeric_limits<qint64>::max(), limit});
    items.reserve(qMin(limit, 5000)); // a whole read names no bound
    while (q.next()) {
        items.append(itemFromSongRow(q, 1, firstNumber + items.size()));
        if (pageEnd)
            *pageEnd = q.integer(0);
    }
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
