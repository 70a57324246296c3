#include "songcolumns.h"

#include "entity_music.h"
#include "playlistitem.h"
#include "storequery.h"

#include <cstdio>
#include <memory>
#include <tuple>
#include <type_traits>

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
    // The columns' texts go into the row as they are, in one step.
    const auto& fields = PlayListItem::songFields();
    PlayListItem::Utf8Text texts[std::tuple_size<std::decay_t<decltype(fields)>>::value + 2];
    int n = 0;
    int column = firstColumn;
    for (const PlayListItem::SongField& f : fields) {
        int size = 0;
        const char* data = q.utf8(column++, &size);
        texts[n++] = {f.key, data, size};
        if (f.key == PlayListItem::UploadUrl)
            texts[n++] = {PlayListItem::TagPath, data, size};
    }
    char number[24];
    const int digits = std::snprintf(number, sizeof number, "%d", position);
    texts[n++] = {PlayListItem::RowNumber, number, digits};
    auto* item = new PlayListItem;
    item->setUtf8Texts(texts, n);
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
