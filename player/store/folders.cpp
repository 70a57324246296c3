// Local lists: `folder`, the links in `folder_music_list`, and the site's
// default list table `default_music_list`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

#include <QMutexLocker>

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
    QStringList columns;
    for (const SongColumn& c : kSongColumns)
        columns << QStringLiteral("m.%1").arg(QLatin1String(c.column));
    RawQuery q(db,
               QStringLiteral(
                   "SELECT %1 FROM folder_music_list f JOIN local_music_list m ON m.musickey = f.musickey "
                   "WHERE f.folderid = ? ORDER BY f.id ASC")
                   .arg(columns.join(QLatin1String(", "))),
               {folderId});
    while (q.next())
        items.append(itemFromSongRow(q, 0, items.size() + 1));
    return items;
}

bool isUrlInFolder(LocalDatabase* db, int folderId, const QString& url)
{
    if (!db || !db->isOpen())
        return false;
    return rowExists(
        db,
        QStringLiteral("SELECT 1 FROM folder_music_list f JOIN local_music_list m ON m.musickey = f.musickey "
                       "WHERE +f.folderid = ? AND m.upload_url = ? LIMIT 1"),
        {folderId, textValue(url)});
}

namespace
{

// Stores the song and links it to the list in one transaction (which joins
// a batch's), under the song lock.
bool linkItem(LocalDatabase* db, const PlayListItem* item, int folderId)
{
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
    const bool linked =
        execWrite(db, QStringLiteral("INSERT INTO folder_music_list (musickey, folderid) VALUES (?, ?)"),
                  {key, folderId});
    return t.commit() && linked;
}

} // namespace

bool addMusicToFolder(LocalDatabase* db, const PlayListItem* item, int folderId)
{
    if (!db || !item || !db->isOpen())
        return false;
    return linkItem(db, item, folderId);
}

bool addMusicListToFolder(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId)
{
    if (!db || !db->isOpen())
        return false;
    Transaction t(db);
    if (!t.isActive())
        return false;
    bool last = false;
    for (const PlayListItem* item : items)
        last = item && linkItem(db, item, folderId);
    if (!t.commit())
        return false;
    return last;
}

bool addEntityToFolder(LocalDatabase* db, const Entity_Music* music, int folderId)
{
    if (!db || !music || !db->isOpen())
        return false;
    PlayListItem item;
    item.insert(PlayListItem::Name, music->name);
    item.insert(PlayListItem::TuiJian, music->TuiJian);
    item.insert(PlayListItem::RowNumber, QStringLiteral("1"));
    item.insert(PlayListItem::MusicId, QString::number(music->musicid));
    item.insert(PlayListItem::PlayTime, music->playtime);
    item.insert(PlayListItem::FileSize, music->filesize);
    item.insert(PlayListItem::UploadHy, music->uploadhy);
    item.insert(PlayListItem::DownDjbi, music->downdjbi);
    item.insert(PlayListItem::UploadUrl, music->upload_url);
    item.insert(PlayListItem::TagPath, music->upload_url);
    item.insert(PlayListItem::Status, QString());
    item.insert(PlayListItem::LocalUrl, music->local_url);
    item.insert(PlayListItem::LocalFolder, music->local_folder);
    item.insert(PlayListItem::Format, music->format);
    item.insert(PlayListItem::Album, QString());
    item.insert(PlayListItem::MusicKey, music->musickey);
    item.insert(PlayListItem::Ding, music->ding);
    item.insert(PlayListItem::Cai, music->cai);
    item.insert(PlayListItem::MusicType, QString::number(music->musictype));
    item.insert(PlayListItem::HYhomeID, music->HYhomeID);
    item.insert(PlayListItem::SortKey, QString());
    item.insert(PlayListItem::FileLength, QString::number(music->filelength));
    return linkItem(db, &item, folderId);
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
