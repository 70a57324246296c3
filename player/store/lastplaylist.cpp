// The play list that was current at the last exit: `lastplay_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

using namespace storeutil;

bool saveLastPlayList(LocalDatabase* db, const QList<PlayListItem*>& items)
{
    if (!db || !db->isOpen())
        return false;
    // The old list goes in the same transaction as the new rows, so an exit
    // cut off half-way keeps one of the two lists whole.
    Transaction t(db);
    if (!t.isActive())
        return false;
    if (!execWrite(db, QStringLiteral("DELETE FROM lastplay_music_list")))
        return false;
    bool last = false;
    for (const PlayListItem* item : items) {
        bool ok = false;
        const SongRow row = item ? itemWriterRow(item, &ok) : SongRow();
        if (!ok) {
            last = false; // a song without a numeric id is left out
            continue;
        }
        // A write the database refuses (a full disk) keeps the stored list.
        if (!insertRow(db, QStringLiteral("lastplay_music_list"), row))
            return false;
        last = true;
    }
    if (!t.commit())
        return false;
    return last;
}

QList<PlayListItem*> readLastPlayList(LocalDatabase* db)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen())
        return items;
    RawQuery q(db,
               QStringLiteral("SELECT %1 FROM lastplay_music_list ORDER BY id ASC").arg(songColumnList()));
    while (q.next())
        items.append(itemFromSongRow(q, 0, items.size()));
    return items;
}
