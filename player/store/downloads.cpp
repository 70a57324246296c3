// Download tables: the queue `musicdownlog` and the finished songs `musicdowned`.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

using namespace storeutil;

namespace
{

// Progress of an unfinished download from its resume file: entries
// "index,first,last,received" separated by ";". The total is the last offset
// of the last well-formed entry, the received count the sum of
// (received - first) over the well-formed entries.
bool readResumeFile(const QString& path, qint64* total, qint64* received)
{
    if (!QFileInfo::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    QString word;
    in >> word;
    file.close();
    if (word.isEmpty())
        return false;
    *total = 0;
    *received = 0;
    const QStringList parts = word.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QStringList fields = part.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (fields.size() != 4)
            continue;
        *total = fields.at(2).toLongLong();
        *received += fields.at(3).toLongLong() - fields.at(1).toLongLong();
    }
    return true;
}

// The values of a record writer of the download tables.
SongRow recordRow(const Entity_Music* m, const QString& status, const QString& uploadUrl,
                  const QString& localUrl)
{
    SongRow row;
    row.columns =
        QStringList{QStringLiteral("musicid"),   QStringLiteral("name"),         QStringLiteral("playtime"),
                    QStringLiteral("filesize"),  QStringLiteral("uploadhy"),     QStringLiteral("downdjbi"),
                    QStringLiteral("TuiJian"),   QStringLiteral("status"),       QStringLiteral("upload_url"),
                    QStringLiteral("local_url"), QStringLiteral("local_folder"), QStringLiteral("format"),
                    QStringLiteral("musickey"),  QStringLiteral("ding"),         QStringLiteral("cai"),
                    QStringLiteral("HYhomeID"),  QStringLiteral("musictype"),    QStringLiteral("Album"),
                    QStringLiteral("sortkey")};
    row.values = QVariantList{m->musicid,
                              textValue(m->name),
                              textValue(m->playtime),
                              textValue(m->filesize),
                              textValue(m->uploadhy),
                              textValue(m->downdjbi),
                              textValue(m->TuiJian),
                              textValue(status),
                              textValue(uploadUrl),
                              textValue(localUrl),
                              textValue(m->local_folder),
                              textValue(m->format),
                              textValue(m->musickey),
                              textValue(m->ding),
                              textValue(m->cai),
                              textValue(m->HYhomeID),
                              m->musictype,
                              QStringLiteral("Quenta"),
                              QStringLiteral("")};
    return row;
}

// The values of an item writer of the download tables; `musictype` replaces
// key 18 when it is not negative.
SongRow itemRow(const PlayListItem* item, qint64 musictype, bool* ok)
{
    SongRow row = itemWriterRow(item, ok);
    for (int i = 0; i < row.columns.size(); ++i) {
        if (row.columns.at(i) == QLatin1String("Album"))
            row.values[i] = QStringLiteral("Quenta");
    }
    if (musictype >= 0) {
        // The type is fixed; only the music id has to be a number.
        parseInteger(item->value(PlayListItem::MusicId), ok);
        row.values[row.columns.indexOf(QStringLiteral("musictype"))] = musictype;
    }
    return row;
}

bool insertUnlessPresent(LocalDatabase* db, const QString& table, const QString& testColumn,
                         const QString& testValue, const SongRow& row)
{
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, testColumn),
                  {textValue(testValue)}))
        return false;
    return insertRow(db, table, row);
}

} // namespace

QList<PlayListItem*> readDownloadLogItems(LocalDatabase* db)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen())
        return items;
    StoreQuery q(
        db, QStringLiteral("SELECT id, musicid, name, playtime, upload_url, TuiJian, uploadhy, filesize, "
                           "downdjbi, ding, cai, HYhomeID, musictype, musickey, format, local_url, "
                           "local_folder, status, filelength FROM musicdownlog ORDER BY id ASC"));
    if (!q.exec())
        return items;
    static const int keys[] = {-1,
                               PlayListItem::MusicId,
                               PlayListItem::Name,
                               PlayListItem::PlayTime,
                               PlayListItem::UploadUrl,
                               PlayListItem::TuiJian,
                               PlayListItem::UploadHy,
                               PlayListItem::FileSize,
                               PlayListItem::DownDjbi,
                               PlayListItem::Ding,
                               PlayListItem::Cai,
                               PlayListItem::HYhomeID,
                               PlayListItem::MusicType,
                               PlayListItem::MusicKey,
                               PlayListItem::Format,
                               PlayListItem::LocalUrl,
                               PlayListItem::LocalFolder};
    while (q.next()) {
        auto* item = new PlayListItem;
        items.append(item);
        item->insert(PlayListItem::RowNumber, QString::number(items.size()));
        for (int i = 1; i < int(sizeof keys / sizeof keys[0]); ++i)
            item->insert(keys[i], q.text(i));
        item->insert(PlayListItem::TagPath, item->value(PlayListItem::UploadUrl));
        const QString status = q.text(17);
        item->insert(PlayListItem::Status,
                     status == QLatin1String("stop") ? status : QStringLiteral("waiting"));
        qint64 total = 0;
        qint64 received = 0;
        if (readResumeFile(item->value(PlayListItem::LocalFolder) + QStringLiteral("_mata"), &total,
                           &received)) {
            item->insert(PlayListItem::TotalBytes, QString::number(total));
            item->insert(PlayListItem::ReceivedBytes, QString::number(received));
        }
    }
    return items;
}

QList<PlayListItem*> readDownloadedItems(LocalDatabase* db)
{
    QList<PlayListItem*> items;
    if (!db || !db->isOpen())
        return items;
    StoreQuery q(db,
                 QStringLiteral("SELECT id, musicid, name, playtime, local_url, TuiJian, uploadhy, filesize, "
                                "downdjbi, ding, cai, HYhomeID, musictype, musickey, format "
                                "FROM musicdowned ORDER BY id ASC"));
    if (!q.exec())
        return items;
    static const int keys[] = {-1,
                               PlayListItem::MusicId,
                               PlayListItem::Name,
                               PlayListItem::PlayTime,
                               PlayListItem::UploadUrl,
                               PlayListItem::TuiJian,
                               PlayListItem::UploadHy,
                               PlayListItem::FileSize,
                               PlayListItem::DownDjbi,
                               PlayListItem::Ding,
                               PlayListItem::Cai,
                               PlayListItem::HYhomeID,
                               PlayListItem::MusicType,
                               PlayListItem::MusicKey,
                               PlayListItem::Format};
    while (q.next()) {
        auto* item = new PlayListItem;
        items.append(item);
        item->insert(PlayListItem::RowNumber, QString::number(items.size()));
        for (int i = 1; i < int(sizeof keys / sizeof keys[0]); ++i)
            item->insert(keys[i], q.text(i));
        item->insert(PlayListItem::TagPath, item->value(PlayListItem::UploadUrl));
    }
    return items;
}

bool insertDownloadLog(LocalDatabase* db, const Entity_Music* music)
{
    if (!db || !music || !db->isOpen())
        return false;
    SongRow row = recordRow(music, music->status, music->upload_url, music->local_url);
    row.columns << QStringLiteral("filelength");
    row.values << music->threadcount;
    return insertUnlessPresent(db, QStringLiteral("musicdownlog"), QStringLiteral("musickey"),
                               music->musickey, row);
}

bool insertDownloadedItem(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return false;
    bool ok = false;
    const SongRow row = itemRow(item, 1, &ok);
    if (!ok)
        return false;
    return insertUnlessPresent(db, QStringLiteral("musicdowned"), QStringLiteral("musickey"),
                               item->value(PlayListItem::MusicKey), row);
}

bool insertDownloadLogItem(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return false;
    bool ok = false;
    SongRow row = itemRow(item, -1, &ok);
    if (!ok)
        return false;
    row.columns << QStringLiteral("filelength");
    row.values << 4;
    return insertUnlessPresent(db, QStringLiteral("musicdownlog"), QStringLiteral("upload_url"),
                               item->value(PlayListItem::UploadUrl), row);
}

bool insertDownloadedMusic(LocalDatabase* db, const Entity_Music* music)
{
    if (!db || !music || !db->isOpen())
        return false;
    const SongRow row = recordRow(music, QStringLiteral("saved"), music->upload_url, music->local_url);
    return insertUnlessPresent(db, QStringLiteral("musicdowned"), QStringLiteral("musickey"), music->musickey,
                               row);
}

bool updateDownloadLogStatus(LocalDatabase* db, const QString& url, const QString& status)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("UPDATE musicdownlog SET status = ? WHERE upload_url = ?"),
                     {textValue(status), textValue(url)});
}

bool deleteDownloadLog(LocalDatabase* db, const QString& urlOrAll)
{
    if (!db || !db->isOpen())
        return false;
    if (urlOrAll == QLatin1String("all"))
        return execWrite(db, QStringLiteral("DELETE FROM musicdownlog"));
    return execWrite(db, QStringLiteral("DELETE FROM musicdownlog WHERE upload_url = ?"),
                     {textValue(urlOrAll)});
}

bool deleteDownloadedMusic(LocalDatabase* db, const QString& localPath)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM musicdowned WHERE local_url = ?"),
                     {textValue(localPath)});
}

int findDownloadedIdByPath(LocalDatabase* db, const QString& localPath)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(db,
                       QStringLiteral("SELECT id FROM musicdowned WHERE local_url = ? ORDER BY id LIMIT 1"),
                       {textValue(localPath)})
        .toInt();
}

int countDownloadedMusic(LocalDatabase* db)
{
    if (!db || !db->isOpen())
        return 0;
    return selectValue(db, QStringLiteral("SELECT count(*) FROM musicdowned")).toInt();
}

bool isMusicInDownloads(LocalDatabase* db, const QString& musickey)
{
    if (!db || !db->isOpen())
        return false;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM musicdownlog WHERE musickey = ? LIMIT 1"),
                  {textValue(musickey)}))
        return true;
    return rowExists(db, QStringLiteral("SELECT 1 FROM musicdowned WHERE musickey = ? LIMIT 1"),
                     {textValue(musickey)});
}
