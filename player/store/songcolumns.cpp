#include "songcolumns.h"

#include "entity_music.h"
#include "playlistitem.h"
#include "storequery.h"

#include <memory>

namespace storeutil
{

QString songColumnList(const QString& prefix)
{
    QStringList names;
    for (const PlayListItem::SongField& f : PlayListItem::songFields())
        names << prefix + QLatin1String(f.column);
    return names.join(QLatin1String(", "));
}

PlayListItem* itemFromSongRow(const RawQuery& q, int firstColumn, int position)
{
    // Keys 0..21 in ascending order, appended at the end of the map.
    QString values[PlayListItem::FileLength + 1];
    int i = firstColumn;
    for (const PlayListItem::SongField& f : PlayListItem::songFields())
        values[f.key] = q.text(i++);
    values[PlayListItem::RowNumber] = QString::number(position);
    values[PlayListItem::TagPath] = values[PlayListItem::UploadUrl];
    auto* item = new PlayListItem;
    for (int key = 0; key <= PlayListItem::FileLength; ++key)
        item->insert(item->constEnd(), key, values[key]);
    return item;
}

SongRow itemWriterRow(const PlayListItem* item, bool* ok)
{
    SongRow row;
    bool idOk = false;
    bool typeOk = false;
    const qint64 musicid = parseInteger(item->value(PlayListItem::MusicId), &idOk);
    const qint64 musictype = parseInteger(item->value(PlayListItem::MusicType), &typeOk);
    if (ok)
        *ok = idOk && typeOk;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        if (f.key == PlayListItem::FileLength)
            continue; // keeps its column default 0
        row.columns << QLatin1String(f.column);
        switch (f.key) {
        case PlayListItem::MusicId:
            row.values << QVariant(musicid);
            break;
        case PlayListItem::MusicType:
            row.values << QVariant(musictype);
            break;
        case PlayListItem::Status:
            row.values << QVariant(QStringLiteral("saved"));
            break;
        case PlayListItem::SortKey:
            row.values << QVariant(QStringLiteral(""));
            break;
        default:
            row.values << textValue(item->value(f.key));
            break;
        }
    }
    return row;
}

SongRow recordRow(const Entity_Music* m, const QString& status)
{
    // Through the song row, so that a record is stored as its row would be.
    const std::unique_ptr<PlayListItem> item(PlayListItem::fromMusic(*m));
    SongRow row = itemWriterRow(item.get(), nullptr);
    row.set(QStringLiteral("status"), textValue(status));
    row.set(QStringLiteral("Album"), QStringLiteral("Quenta"));
    return row;
}

} // namespace storeutil
