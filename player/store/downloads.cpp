// Download tables: the queue `musicdownlog` and the finished songs `musicdowned`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "resumefile.h"
#include "storeconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

using namespace storeutil;

namespace
{

// The values of an item writer of the download tables; `musictype` replaces
// key 18 when it is not negative.
SongRow itemRow(const PlayListItem* item, qint64 musictype, bool* ok)
{
    SongRow row = itemWriterRow(item, ok);
    // Fixed for both download tables, whatever album the item itself names.
    row.set(QStringLiteral("Album"), QStringLiteral("Quenta"));
    if (musictype >= 0) {
        // The type is fixed; only the music id has to be a number.
        parseInteger(item->value(PlayListItem::MusicId), ok);
        // insertDownloadedItem() passes 1, so its rows get type 1 whatever the item says;
        // insertDownloadLogItem() passes -1 and skips this branch.
        row.set(QStringLiteral("musictype"), musictype);
    }
    return row;
}

// The item keys of the columns "musicid, name, playtime, <address>, TuiJian,
// uploadhy, filesize, downdjbi, ding, cai, HYhomeID, musictype, musickey,
// format, local_url, local_folder" that follow the id of a download-table
// select; the address goes to key 8 and, as the tag path, to key 9.
const int kDownloadKeys[] = {
    PlayListItem::MusicId,  PlayListItem::Name,     PlayListItem::PlayTime, PlayListItem::UploadUrl,
    PlayListItem::TuiJian,  PlayListItem::UploadHy, PlayListItem::FileSize, PlayListItem::DownDjbi,
    PlayListItem::Ding,     PlayListItem::Cai,      PlayListItem::HYhomeID, PlayListItem::MusicType,
    PlayListItem::MusicKey, PlayListItem::Format,   PlayListItem::LocalUrl, PlayListItem::LocalFolder};

// Items numbered from 1 from the rows of a download-table select whose first
// `keyCount` columns after the id follow kDownloadKeys; `finish` reads the
// rest of a row into its item.
template <typename Finish>
QList<PlayListItem*> readDownloadItems(LocalDatabase* db, const QString& sql, int keyCount, Finish finish,
                                       const QVariantList& values = QVariantList())
{
    // Stays empty when the database is closed or the select fails, so callers can't tell that from
    // an empty table. The items belong to the caller.
    QList<PlayListItem*> items;
    if (!db || !db->isOpen())
        return items;
    StoreQuery q(db, sql, values);
    if (!q.exec())
        return items;
    while (q.next()) {
        auto* item = new PlayListItem;
        items.append(item);
        // The item is already in the list, so size() counts it: the first row gets "1". The number
        // is the place in this result, not the id of the row.
        item->insert(PlayListItem::RowNumber, QString::number(items.size()));
        // Column 0 is the id, so key i comes from column i + 1: i = 3 puts column 4, the address,
        // into UploadUrl. A count of 14 ends with Format from column 14 and leaves LocalUrl and
        // LocalFolder unset.
        for (int i = 0; i < keyCount; ++i)
            item->insert(kDownloadKeys[i], q.text(i + 1));
        item->insert(PlayListItem::TagPath, item->value(PlayListItem::UploadUrl));
        // Runs last, so that it can rely on the keys filled above; the queue's reader needs
        // LocalFolder.
        finish(q, item);
    }
    return items;
}

} // namespace

QList<PlayListItem*> readDownloadLogItems(LocalDatabase* db)
{
    return readDownloadItems(
        db,
        QStringLiteral("SELECT id, musicid, name, playtime, upload_url, TuiJian, uploadhy, filesize, "
                       "downdjbi, ding, cai, HYhomeID, musictype, musickey, format, local_url, "
                       "local_folder, status, filelength FROM musicdownlog ORDER BY id ASC"),
        16, [](const StoreQuery& q, PlayListItem* item) {
            // The id and 16 keys take columns 0 to 16, so the status is column 17. A column added
            // to the select before it would shift this index.
            const QString status = q.text(17);
            // Only "stop" survives a reload. Any other stored status, an empty one included, comes
            // back as "waiting".
            item->insert(PlayListItem::Status,
                         status == QLatin1String("stop") ? status : QStringLiteral("waiting"));
            qint64 total = 0;
            qint64 received = 0;
            // The suffix is joined to the text of the folder value without a slash: "/a/song"
            // gives "/a/song_mata", beside it and not inside. When no progress can be read,
            // neither byte count is set here.
            if (readResumeProgress(item->value(PlayListItem::LocalFolder) + QStringLiteral("_mata"), &total,
                                   &received)) {
                item->insert(PlayListItem::TotalBytes, QString::number(total));
                item->insert(PlayListItem::ReceivedBytes, QString::number(received));
            }
        });
}

namespace
{
// local_url stands fourth, where the queue's select has upload_url. The shared key table therefore
// puts the local path of a finished song into UploadUrl and TagPath. Keep the order in step with
// kDownloadKeys.
const char* const kDownloadedSelect =
    "SELECT id, musicid, name, playtime, local_url, TuiJian, uploadhy, filesize, "
    "downdjbi, ding, cai, HYhomeID, musictype, musickey, format "
    "FROM musicdowned ";
} // namespace

QList<PlayListItem*> readDownloadedItems(LocalDatabase* db)
{
    return readDownloadItems(db, QString::fromLatin1(kDownloadedSelect) + QStringLiteral("ORDER BY id ASC"),
                             14, [](const StoreQuery&, PlayListItem*) {});
}

PlayListItem* readDownloadedItem(LocalDatabase* db, const QString& musickey)
{
    // With several rows of the same key the lowest id wins. At most one item is in the list, and
    // takeFirst() hands it to the caller, who owns it; null means no row or a failed read.
    QList<PlayListItem*> items = readDownloadItems(
        db,
        QString::fromLatin1(kDownloadedSelect) + QStringLiteral("WHERE musickey = ? ORDER BY id ASC LIMIT 1"),
        14, [](const StoreQuery&, PlayListItem*) {}, {textValue(musickey)});
    return items.isEmpty() ? nullptr : items.takeFirst();
}

bool insertDownloadLog(LocalDatabase* db, const Entity_Music* music)
{
    if (!db || !music || !db->isOpen())
        return false;
    SongRow row = recordRow(music, music->status);
    // `columns` and `values` run in parallel, so each added name needs its value at once. The
    // filelength column takes the record's threadcount here.
    row.columns << QStringLiteral("filelength");
    row.values << music->threadcount;
    // Presence is tested by musickey, while insertDownloadLogItem() tests the same table by
    // upload_url.
    return insertUnlessPresent(db, QStringLiteral("musicdownlog"), QStringLiteral("musickey"),
                               textValue(music->musickey), row);
}

bool insertDownloadedItem(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return false;
    bool ok = false;
    const SongRow row = itemRow(item, 1, &ok);
    // An item that cannot be turned into a row is refused before anything is written.
    if (!ok)
        return false;
    return insertUnlessPresent(db, QStringLiteral("musicdowned"), QStringLiteral("musickey"),
                               textValue(item->value(PlayListItem::MusicKey)), row);
}

bool insertDownloadLogItem(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return false;
    bool ok = false;
    // -1 keeps the type the item carries, unlike the fixed 1 of a finished song.
    SongRow row = itemRow(item, -1, &ok);
    if (!ok)
        return false;
    row.columns << QStringLiteral("filelength");
    row.values << 4;
    return insertUnlessPresent(db, QStringLiteral("musicdownlog"), QStringLiteral("upload_url"),
                               textValue(item->value(PlayListItem::UploadUrl)), row);
}

bool insertDownloadedMusic(LocalDatabase* db, const Entity_Music* music)
{
    if (!db || !music || !db->isOpen())
        return false;
    // "saved" takes the place of the record's own status, which insertDownloadLog() would have
    // stored.
    const SongRow row = recordRow(music, QStringLiteral("saved"));
    return insertUnlessPresent(db, QStringLiteral("musicdowned"), QStringLiteral("musickey"),
                               textValue(music->musickey), row);
}

bool updateDownloadLogStatus(LocalDatabase* db, const QString& url, const QString& status)
{
    if (!db || !db->isOpen())
        return false;
    // The address is the key here, so every queue row that shares it changes together.
    return execWrite(db, QStringLiteral("UPDATE musicdownlog SET status = ? WHERE upload_url = ?"),
                     {textValue(status), textValue(url)});
}

bool deleteDownloadLog(LocalDatabase* db, const QString& urlOrAll)
{
    if (!db || !db->isOpen())
        return false;
    // The word "all" is reserved and empties the whole queue; finished songs are in the other
    // table and stay. Any other text is taken as one address.
    if (urlOrAll == QLatin1String("all"))
        return execWrite(db, QStringLiteral("DELETE FROM musicdownlog"));
    return execWrite(db, QStringLiteral("DELETE FROM musicdownlog WHERE upload_url = ?"),
                     {textValue(urlOrAll)});
}

bool deleteDownloadedMusic(LocalDatabase* db, const QString& localPath)
{
    if (!db || !db->isOpen())
        return false;
    // Only the table row goes; the song's file is not touched here. The path must equal the stored
    // text exactly.
    return execWrite(db, QStringLiteral("DELETE FROM musicdowned WHERE local_url = ?"),
                     {textValue(localPath)});
}

int findDownloadedIdByPath(LocalDatabase* db, const QString& localPath)
{
    if (!db || !db->isOpen())
        return 0;
    // 0 means not found, as does a closed database. Among rows with the same path the lowest id is
    // given.
    return selectValue(db,
                       QStringLiteral("SELECT id FROM musicdowned WHERE local_url = ? ORDER BY id LIMIT 1"),
                       {textValue(localPath)})
        .toInt();
}

// The paths come latest row first. They are what the table says: whether a file still exists is
// left to the caller. An id of 0 or below gives an empty list without a query.
QStringList findDownloadedFiles(LocalDatabase* db, int musicId, const QString& quality)
{
    QStringList paths;
    if (!db || !db->isOpen() || musicId <= 0)
        return paths;
    StoreQuery q(db,
                 QStringLiteral("SELECT local_url FROM musicdowned WHERE musicid = ? AND format = ? "
                                "ORDER BY id DESC"),
                 {QVariant(qint64(musicId)), textValue(quality)});
    if (!q.exec())
        return paths;
    while (q.next()) {
        const QString path = q.text(0);
        // A row stored without a path names no file, so it is left out.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

int countDownloadedMusic(LocalDatabase* db)
{
    if (!db || !db->isOpen())
        return 0;
    // Counts rows, so a song stored in two formats counts twice.
    return selectValue(db, QStringLiteral("SELECT count(*) FROM musicdowned")).toInt();
}

bool isMusicInDownloads(LocalDatabase* db, const QString& musickey)
{
    if (!db || !db->isOpen())
        return false;
    // A song still waiting or stopped in the queue counts as much as a finished one; the second
    // table is asked only when the queue lacks the key.
    if (rowExists(db, QStringLiteral("SELECT 1 FROM musicdownlog WHERE musickey = ? LIMIT 1"),
                  {textValue(musickey)}))
        return true;
    return rowExists(db, QStringLiteral("SELECT 1 FROM musicdowned WHERE musickey = ? LIMIT 1"),
                     {textValue(musickey)});
}
