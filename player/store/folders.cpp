// Local lists: `folder`, the links in `folder_music_list`, and the site's
// default list table `default_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

#include <QHash>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

using namespace storeutil;

QList<Entity_Folder*>* readFolderList(LocalDatabase* db)
{
    auto* list = new QList<Entity_Folder*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(db, QStringLiteral("SELECT id, folder_name, music_count FROM folder ORDER BY sortid ASC"));
    if (q.exec()) {
        while (q.next()) {
            auto* f = new Entity_Folder;
            f->id = int(q.integer(0));
            f->folder_name = q.text(1);
            f->music_count = int(q.integer(2));
            list->append(f);
        }
    }
    return list;
}

bool folderExists(LocalDatabase* db, int id)
{
    if (!db || !db->isOpen() || id <= 0)
        return false;
    return selectValue(db, QStringLiteral("SELECT COUNT(*) FROM folder WHERE id = ?"), {id}).toInt() > 0;
}

int findFolderIdByName(LocalDatabase* db, const QString& name)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(db, QStringLiteral("SELECT id FROM folder WHERE folder_name = ? ORDER BY id"),
                       {textValue(name)})
        .toInt();
}

int insertFolder(LocalDatabase* db, const Entity_Folder* folder)
{
    if (!db || !folder || !db->isOpen())
        return 0;
    SongLocker lock;
    StoreQuery q(db, QStringLiteral("INSERT INTO folder (folder_name, music_count) VALUES (?, ?)"),
                 {textValue(folder->folder_name), folder->music_count});
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

bool updateFolder(LocalDatabase* db, int id, const QString& name, int sortid)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("UPDATE folder SET folder_name = ?, sortid = ? WHERE id = ?"),
                     {textValue(name), sortid, id});
}

bool saveFolderOrder(LocalDatabase* db, const QList<QPair<int, QString>>& lists)
{
    if (!db || !db->isOpen())
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    for (int p = 0; p < lists.size(); ++p) {
        if (!execWrite(db,
                       QStringLiteral("UPDATE folder SET folder_name = ?, sortid = ? WHERE id = ? AND "
                                      "(folder_name IS NOT ? OR sortid IS NOT ?)"),
                       {textValue(lists.at(p).second), p + 1, lists.at(p).first,
                        textValue(lists.at(p).second), p + 1}))
            return false;
    }
    return t.commit();
}

bool clearFolder(LocalDatabase* db, int id)
{
    if (!db || !db->isOpen() || id == 0)
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    if (!execWrite(db, QStringLiteral("DELETE FROM folder_music_list WHERE folderid = ?"), {id}) ||
        !execWrite(db, QStringLiteral("DELETE FROM local_music_list WHERE musickey NOT IN "
                                      "(SELECT musickey FROM folder_music_list WHERE musickey IS NOT NULL)")))
        return false;
    return t.commit();
}

bool deleteFolder(LocalDatabase* db, int id)
{
    if (!db || !db->isOpen() || id == 0)
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    if (!execWrite(db, QStringLiteral("DELETE FROM folder_music_list WHERE folderid = ?"), {id}) ||
        !execWrite(db, QStringLiteral("DELETE FROM folder WHERE id = ?"), {id}))
        return false;
    return t.commit();
}

QList<PlayListItem*> readFolderMusicItems(LocalDatabase* db, int folderId)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen())
        return items;
    RawQuery q(db,
               QStringLiteral(
                   "SELECT %1 FROM folder_music_list f JOIN local_music_list m ON m.musickey = f.musickey "
                   "WHERE f.folderid = ? ORDER BY f.id ASC")
                   .arg(songColumnList(QStringLiteral("m."))),
               {folderId});
    while (q.next())
        items.append(itemFromSongRow(q, 0, items.size() + 1));
    return items;
}

QList<PlayListItem*> readFolderMusicPage(LocalDatabase* db, int folderId, qint64 afterLink, qint64 lastLink,
                                         int limit, int firstNumber, qint64* pageEnd)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen() || limit <= 0)
        return items;
    items.reserve(qMin(limit, 5000)); // a read of the rest names no bound
    // Read in parts that let a writer in: the page is read while the user
    // edits, and its rows come at the pace of the disk.
    readInParts(db,
                QStringLiteral("SELECT f.id, %1 FROM folder_music_list f JOIN local_music_list m "
                               "ON m.musickey = f.musickey WHERE f.folderid = ? AND f.id > ? AND f.id <= ? "
                               "ORDER BY f.id ASC")
                    .arg(songColumnList(QStringLiteral("m."))),
                {folderId, afterLink, lastLink > 0 ? lastLink : std::numeric_limits<qint64>::max()}, 1, limit,
                [&](const RawQuery& q) {
                    items.append(itemFromSongRow(q, 1, firstNumber + items.size()));
                    if (pageEnd)
                        *pageEnd = q.integer(0);
                });
    return items;
}

QPair<qint64, qint64> folderLinkMark(LocalDatabase* db, int folderId)
{
    if (!db || !db->isOpen())
        return {-1, -1};
    RawQuery q(db, QStringLiteral("SELECT COUNT(*), MAX(id) FROM folder_music_list WHERE folderid = ?"),
               {folderId});
    if (!q.next())
        return {-1, -1};
    return {q.integer(0), q.integer(1)};
}

QStringList readFolderMusicKeys(LocalDatabase* db, int folderId)
{
    QStringList keys;
    if (!db || !db->isOpen())
        return keys;
    RawQuery q(db,
               QStringLiteral("SELECT musickey FROM folder_music_list WHERE folderid = ? ORDER BY id ASC"),
               {folderId});
    while (q.next())
        keys << q.text(0);
    return keys;
}

bool isLastPlayListOfFolder(LocalDatabase* db, int folderId)
{
    if (!db || !db->isOpen())
        return false;
    // The two lists are walked side by side; the first difference ends the walk.
    RawQuery links(
        db, QStringLiteral("SELECT musickey FROM folder_music_list WHERE folderid = ? ORDER BY id ASC"),
        {folderId});
    RawQuery last(db, QStringLiteral("SELECT musickey FROM lastplay_music_list WHERE %1 ORDER BY id ASC")
                          .arg(lastPlayListRows()));
    if (!links.isValid() || !last.isValid())
        return false;
    bool any = false;
    forever
    {
        const bool moreLinks = links.next();
        const bool moreLast = last.next();
        if (moreLinks != moreLast)
            return false;
        if (!moreLinks)
            return any;
        int linkSize = 0;
        int lastSize = 0;
        const char* linkKey = links.utf8(0, &linkSize);
        const char* lastKey = last.utf8(0, &lastSize);
        if (linkSize == 0 || linkSize != lastSize || memcmp(linkKey, lastKey, size_t(linkSize)) != 0)
            return false;
        any = true;
    }
}

int folderOfLastPlayList(LocalDatabase* db)
{
    if (!db || !db->isOpen())
        return 0;
    // Only a list that links the last play list's first song can hold it.
    QList<int> candidates;
    {
        RawQuery q(db,
                   QStringLiteral("SELECT DISTINCT folderid FROM folder_music_list WHERE musickey = "
                                  "(SELECT musickey FROM lastplay_music_list WHERE %1 ORDER BY id LIMIT 1) "
                                  "AND folderid >= 1 ORDER BY folderid")
                       .arg(lastPlayListRows()));
        while (q.next())
            candidates << int(q.integer(0));
    }
    for (int folderId : qAsConst(candidates)) {
        if (isLastPlayListOfFolder(db, folderId))
            return folderId;
    }
    return 0;
}

namespace
{

// A moved block no longer than this finds its links one song at a time;
// a longer one (a sort, a reversal) walks the list's links once.
const int kFewMoved = 1000;

// The places (links, ascending) and the songs they hold now, of the songs
// `keys` when the list links each of them exactly once; false otherwise.
bool placesOfSongs(LocalDatabase* db, int folderId, const QStringList& keys, QList<qint64>* places,
                   QHash<qint64, QString>* held)
{
    for (const QString& key : keys) {
        RawQuery q(db,
                   QStringLiteral("SELECT id FROM folder_music_list WHERE musickey = ? AND +folderid = ? "
                                  "LIMIT 2"),
                   {key, folderId});
        if (!q.next())
            return false;
        const qint64 link = q.integer(0);
        if (q.next())
            return false;
        places->append(link);
        held->insert(link, key);
    }
    std::sort(places->begin(), places->end());
    return places->size() == held->size();
}

// The same for the whole list: the links that hold the rows' songs, in the
// list's order, as often as the rows hold them; `order` gets the rows' songs
// that the list links, as often as it links them, in the rows' order.
bool placesOfList(LocalDatabase* db, int folderId, const QStringList& keys, QList<qint64>* places,
                  QHash<qint64, QString>* held, QStringList* order)
{
    QHash<QString, int> wanted;
    wanted.reserve(keys.size());
    for (const QString& key : keys)
        ++wanted[key];
    RawQuery links(
        db, QStringLiteral("SELECT id, musickey FROM folder_music_list WHERE folderid = ? ORDER BY id ASC"),
        {folderId});
    if (!links.isValid())
        return false;
    QHash<QString, int> linked;
    while (links.next()) {
        const QString key = links.text(1);
        auto w = wanted.find(key);
        if (w == wanted.end() || *w == 0)
            continue;
        --*w;
        places->append(links.integer(0));
        held->insert(places->last(), key);
        ++linked[key];
    }
    for (const QString& key : keys) {
        auto l = linked.find(key);
        if (l == linked.end() || *l == 0)
            continue;
        --*l;
        order->append(key);
    }
    return true;
}

} // namespace

bool storeFolderOrder(LocalDatabase* db, int folderId, int rows, const std::function<QString(int)>& keyOfRow,
                      int first, int last)
{
    if (!db || !db->isOpen())
        return false;
    first = qMax(0, first);
    last = qMin(last, rows - 1);
    if (first > last)
        return true;
    Transaction t(db);
    bool moved = t.isActive();
    // Each place (link) of the moved songs takes the song that now comes in
    // its turn; the whole list's keys only when the moved rows cannot say.
    QList<qint64> places;
    QHash<qint64, QString> held;
    QStringList order;
    order.reserve(last - first + 1);
    for (int i = first; i <= last; ++i)
        order << keyOfRow(i);
    if (moved && (order.size() > kFewMoved || !placesOfSongs(db, folderId, order, &places, &held))) {
        places.clear();
        held.clear();
        order.clear();
        QStringList keys;
        keys.reserve(rows);
        for (int i = 0; i < rows; ++i)
            keys << keyOfRow(i);
        moved = placesOfList(db, folderId, keys, &places, &held, &order);
    }
    RawWrite move(db, QStringLiteral("UPDATE folder_music_list SET musickey = ? WHERE id = ?"));
    moved = moved && move.isValid();
    for (int i = 0; moved && i < places.size(); ++i) {
        if (held.value(places.at(i)) == order.at(i))
            continue;
        move.bindText(0, order.at(i));
        move.bindInteger(1, places.at(i));
        moved = move.run();
    }
    if (moved && t.commit())
        return true;
    qCWarning(lcStore) << "the new order of local list" << folderId << "was not stored";
    return false;
}

qint64 lastFolderLink(LocalDatabase* db, int folderId)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(db, QStringLiteral("SELECT MAX(id) FROM folder_music_list WHERE folderid = ?"),
                       {folderId})
        .toLongLong();
}

bool isUrlInFolder(LocalDatabase* db, int folderId, const QString& url)
{
    return folderLinkOfUrl(db, folderId, url) > 0;
}

qint64 folderLinkOfUrl(LocalDatabase* db, int folderId, const QString& url)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(
               db,
               QStringLiteral("SELECT f.id FROM folder_music_list f JOIN local_music_list m ON m.musickey = "
                              "f.musickey WHERE +f.folderid = ? AND m.upload_url = ? ORDER BY f.id LIMIT 1"),
               {folderId, textValue(url)})
        .toLongLong();
}

namespace
{

// Stores the song and links it to the list in one transaction (which joins
// a batch's), under the song lock. `*linkedKey` (when given) gets the key the
// song was linked under, or the empty text when it was not linked now.
bool linkItem(LocalDatabase* db, const PlayListItem* item, int folderId, QString* linkedKey = nullptr)
{
    if (linkedKey)
        linkedKey->clear();
    Transaction t(db);
    if (!t.isActive())
        return false;
    const QString key = insertLocalMusic(db, item);
    if (key.isEmpty() ||
        rowExists(
            db,
            QStringLiteral("SELECT 1 FROM folder_music_list WHERE musickey = ? AND +folderid = ? LIMIT 1"),
            {key, folderId})) {
        t.commit();
        return false;
    }
    const bool written =
        execWrite(db, QStringLiteral("INSERT INTO folder_music_list (musickey, folderid) VALUES (?, ?)"),
                  {key, folderId});
    const bool linked = t.commit() && written;
    if (linked && linkedKey)
        *linkedKey = key;
    return linked;
}

} // namespace

bool addMusicToFolder(LocalDatabase* db, const PlayListItem* item, int folderId)
{
    if (!db || !item || !db->isOpen())
        return false;
    return linkItem(db, item, folderId);
}

namespace
{

// Values looked up by one statement, not one statement a row.
const int kLookupChunk = 50;

// "(?, ?, ..., ?)" for one chunk of values.
QString chunkMarks()
{
    QStringList marks;
    for (int i = 0; i < kLookupChunk; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
}

// Runs sql once for every chunk of values (the last one padded with NULL,
// which matches nothing), after the leading values; each row goes to onRow.
template <typename OnRow>
bool selectInChunks(LocalDatabase* db, const QString& sql, const QVariantList& leading,
                    const QStringList& values, OnRow onRow)
{
    for (int first = 0; first < values.size(); first += kLookupChunk) {
        QVariantList bound = leading;
        for (int i = first; i < first + kLookupChunk; ++i)
            bound << (i < values.size() ? textValue(values.at(i)) : QVariant());
        StoreQuery q(db, sql, bound);
        if (!q.exec())
            return false;
        while (q.next())
            onRow(q);
    }
    return true;
}

// Writes a song row whose address is not stored yet; false when its music id
// or type is not a number or the write fails.
bool insertNewSong(LocalDatabase* db, const PlayListItem* item)
{
    bool ok = false;
    const SongRow row = itemWriterRow(item, &ok);
    if (!ok)
        return false;
    // The columns of a written song row never change: the statement is made once.
    static const QString sql = itemWriterInsert(QStringLiteral("local_music_list"));
    StoreQuery q(db, sql, row.values);
    return q.exec();
}

// The batch as linkItem() would store it row by row, with the look-ups made
// for many rows at once. False (nothing decided) when a look-up fails.
bool linkBatch(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId, bool* last,
               QStringList* linkedKeys)
{
    static const QString storedSql =
        QStringLiteral("SELECT upload_url, musickey FROM local_music_list WHERE upload_url IN %1 ORDER BY id")
            .arg(chunkMarks());
    static const QString linkedSql =
        QStringLiteral("SELECT musickey FROM folder_music_list WHERE +folderid = ? AND musickey IN %1")
            .arg(chunkMarks());

    QStringList urls;
    for (const PlayListItem* item : items) {
        if (item)
            urls << item->value(PlayListItem::UploadUrl);
    }
    // The key stored for each address: the first row's, as a look-up by address finds it.
    QHash<QString, QString> storedKeys;
    if (!selectInChunks(db, storedSql, {}, urls, [&storedKeys](const StoreQuery& q) {
            const QString url = q.text(0);
            if (!storedKeys.contains(url))
                storedKeys.insert(url, q.text(1));
        }))
        return false;

    // The songs, in order; a later row of the same address finds the earlier one.
    QStringList keys;
    for (const PlayListItem* item : items) {
        if (!item) {
            keys << QString();
            continue;
        }
        const QString url = item->value(PlayListItem::UploadUrl);
        const auto stored = storedKeys.constFind(url);
        if (stored != storedKeys.constEnd()) {
            keys << *stored;
        } else if (insertNewSong(db, item)) {
            const QString key = item->value(PlayListItem::MusicKey);
            storedKeys.insert(url, key);
            keys << key;
        } else {
            keys << QString();
        }
    }

    QStringList present;
    for (const QString& key : keys) {
        if (!key.isEmpty())
            present << key;
    }
    QSet<QString> linked;
    if (!selectInChunks(db, linkedSql, {folderId}, present,
                        [&linked](const StoreQuery& q) { linked.insert(q.text(0)); }))
        return false;

    static const QString linkSql =
        QStringLiteral("INSERT INTO folder_music_list (musickey, folderid) VALUES (?, ?)");
    bool result = false;
    for (int i = 0; i < items.size(); ++i) {
        const QString& key = keys.at(i);
        result = false;
        if (items.at(i) && !key.isEmpty() && !linked.contains(key)) {
            StoreQuery q(db, linkSql, {key, folderId});
            result = q.exec();
            if (result)
                linked.insert(key);
        }
        if (linkedKeys)
            *linkedKeys << (result ? key : QString());
    }
    *last = result;
    return true;
}

} // namespace

bool addMusicListToFolder(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId,
                          QStringList* linkedKeys)
{
    if (linkedKeys)
        linkedKeys->clear();
    if (!db || !db->isOpen())
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    // When a look-up fails the row-by-row way takes over: it finds the songs
    // written so far by their addresses and stores nothing twice.
    bool last = false;
    QStringList keys;
    if (!linkBatch(db, items, folderId, &last, &keys)) {
        keys.clear();
        for (const PlayListItem* item : items) {
            QString key;
            last = item && linkItem(db, item, folderId, &key);
            keys << key;
        }
    }
    if (!t.commit())
        return false;
    if (linkedKeys)
        *linkedKeys = keys;
    return last;
}

bool addMusicListToStoredFolder(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId)
{
    if (!db || !db->isOpen())
        return false;
    Transaction t(db);
    if (!t.isActive() || !folderExists(db, folderId))
        return false;
    const bool last = addMusicListToFolder(db, items, folderId);
    return t.commit() && last;
}

bool addEntityToFolder(LocalDatabase* db, const Entity_Music* music, int folderId)
{
    if (!db || !music || !db->isOpen())
        return false;
    const std::unique_ptr<PlayListItem> item(PlayListItem::fromMusic(*music, true));
    return linkItem(db, item.get(), folderId);
}

bool removeMusicFromFolder(LocalDatabase* db, const QString& musickey, int folderId)
{
    if (!db || !db->isOpen())
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    if (!execWrite(db, QStringLiteral("DELETE FROM folder_music_list WHERE musickey = ? AND +folderid = ?"),
                   {textValue(musickey), folderId}))
        return false;
    const bool ok = deleteLocalMusicIfUnlinked(db, musickey);
    return t.commit() && ok;
}

bool deleteLocalMusicIfUnlinked(LocalDatabase* db, const QString& musickey)
{
    if (!db || !db->isOpen())
        return false;
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM folder_music_list WHERE musickey = ? LIMIT 1"),
                  {textValue(musickey)}))
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM local_music_list WHERE musickey = ?"),
                     {textValue(musickey)});
}

QList<Entity_Music*>* readDefaultMusicList(LocalDatabase* db)
{
    auto* list = new QList<Entity_Music*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(db, QStringLiteral(
                         "SELECT musicid, name, playtime, upload_url, TuiJian, uploadhy, filesize, downdjbi, "
                         "ding, cai, HYhomeID, musictype, musickey FROM default_music_list ORDER BY id ASC"));
    if (q.exec()) {
        while (q.next()) {
            auto* m = new Entity_Music;
            m->id = list->size() + 1;
            m->musicid = int(q.integer(0));
            m->name = q.text(1);
            m->playtime = q.text(2);
            m->upload_url = q.text(3);
            m->TuiJian = q.text(4);
            m->uploadhy = q.text(5);
            m->filesize = q.text(6);
            m->downdjbi = q.text(7);
            m->ding = q.text(8);
            m->cai = q.text(9);
            m->HYhomeID = q.text(10);
            m->musictype = int(q.integer(11));
            m->musickey = q.text(12);
            list->append(m);
        }
    }
    return list;
}

bool insertDefaultListMusic(LocalDatabase* db, const Entity_Music* music)
{
    if (!db || !music || !db->isOpen())
        return false;
    // A song of the site's list: no local file, no format and no key.
    SongRow row = recordRow(music, QStringLiteral("saved"));
    for (const char* column : {"local_url", "local_folder", "format", "musickey"})
        row.set(QLatin1String(column), QStringLiteral(""));
    return insertUnlessPresent(db, QStringLiteral("default_music_list"), QStringLiteral("musicid"),
                               music->musicid, row);
}

bool deleteDefaultListMusic(LocalDatabase* db, int musicid)
{
    if (!db || !db->isOpen())
        return false;
    if (musicid == 0)
        return execWrite(db, QStringLiteral("DELETE FROM default_music_list"));
    return execWrite(db, QStringLiteral("DELETE FROM default_music_list WHERE musicid = ?"), {musicid});
}
