// Song rows: the one table of local songs, `local_music_list`, found by address.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

QString findLocalMusicKeyByUrl(LocalDatabase* db, const QString& url)
{
    if (!db || !db->isOpen())
        return QString();
    return selectValue(db, QStringLiteral("SELECT musickey FROM local_music_list WHERE upload_url = ?"),
                       {textValue(url)})
        .toString();
}

qint64 findLocalMusicIdByUrl(LocalDatabase* db, const QString& url)
{
    if (!db || !db->isOpen())
        return 0;
    // A closed database gives 0, and so does a stored value that is not a number, so 0 cannot be
    // told apart from a missing id.
    return selectValue(db, QStringLiteral("SELECT musicid FROM local_music_list WHERE upload_url = ?"),
                       {textValue(url)})
        .toLongLong();
}

QString insertLocalMusic(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return QString();
    // Covers the lookup and the insert together; otherwise two threads could both miss the address
    // and add it twice.
    SongLocker lock;
    const QString url = item->value(PlayListItem::UploadUrl);
    bool found = false;
    const QVariant stored =
        selectValue(db, QStringLiteral("SELECT musickey FROM local_music_list WHERE upload_url = ?"),
                    {textValue(url)}, &found);
    // The stored key wins over the item's: with "a1" in the table and "b2" in the item, "a1" is
    // returned and nothing is written.
    if (found)
        return stored.toString();
    bool ok = false;
    const SongRow row = itemWriterRow(item, &ok);
    // An id such as "abc" clears `ok`, so the insert is not tried and the caller gets an empty
    // key.
    if (!ok || !insertRow(db, QStringLiteral("local_music_list"), row))
        return QString();
    // The key of the row just written.
    return item->value(PlayListItem::MusicKey);
}
