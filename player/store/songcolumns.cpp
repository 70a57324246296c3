/*
 * Converts between rows of the song tables and PlayListItem by walking PlayListItem::songFields().
 * Reading pairs songColumnList with itemFromSongRow, which takes the columns by position, so both
 * depend on the same field order. Writing filters the fields through writerStores in both
 * itemWriterRow and itemWriterInsert, which keeps the values in step with the placeholders.
 * recordRow reuses the item path and then overrides two columns.
 */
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

// The prefix is put before each name unchanged, so an alias needs its dot: "m." gives "m.musicid,
// m.name".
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
    // One slot per field and two more: the upload address is entered a second time as TagPath, and
    // the row number comes from no column.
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
    // A 32-bit int needs at most 12 bytes here: 11 characters for -2147483648 and the terminator.
    char number[24];
    const int digits = std::snprintf(number, sizeof number, "%d", position);
    texts[n++] = {PlayListItem::RowNumber, number, digits};
    auto* item = new PlayListItem;
    item->setUtf8Texts(texts, n);
    return item;
}

WriterNumbers writerNumbers(const PlayListItem* item)
{
    WriterNumbers n;
    bool idOk = false;
    bool typeOk = false;
    // Each number has its own flag, so a good type cannot hide a bad id.
    n.musicid = parseInteger(item->value(PlayListItem::MusicId), &idOk);
    n.musictype = parseInteger(item->value(PlayListItem::MusicType), &typeOk);
    n.ok = idOk && typeOk;
    return n;
}

bool writerStores(const PlayListItem::SongField& field)
{
    return field.key != PlayListItem::FileLength;
}

WrittenValue writtenValue(const PlayListItem* item, const PlayListItem::SongField& field,
                          const WriterNumbers& numbers)
{
    // Static, because the returned view points at it after the function has ended.
    static const char16_t empty[] = u"";
    WrittenValue v;
    switch (field.key) {
    case PlayListItem::MusicId:
        v.isInteger = true;
        v.integer = numbers.musicid;
        return v;
    case PlayListItem::MusicType:
        v.isInteger = true;
        v.integer = numbers.musictype;
        return v;
    // The item's own status and sort key are ignored: whatever they hold, "saved" and an empty
    // text are stored.
    case PlayListItem::Status:
        v.text = u"saved";
        return v;
    case PlayListItem::SortKey:
        v.text = QStringView(empty, 0);
        return v;
    default:
        v.text = item->textView(field.key);
        if (v.text.isNull())
            v.text = QStringView(empty, 0);
        return v;
    }
}

SongRow itemWriterRow(const PlayListItem* item, bool* ok)
{
    SongRow row;
    const WriterNumbers numbers = writerNumbers(item);
    // The row is filled even when a number does not parse, so a caller that must not store such a
    // song has to test `ok` before inserting, as insertLocalMusic does.
    if (ok)
        *ok = numbers.ok;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        if (!writerStores(f))
            continue;
        row.columns << QLatin1String(f.column);
        const WrittenValue v = writtenValue(item, f, numbers);
        // toString() copies the viewed text, so the row stays valid after the item changes or is
        // deleted.
        row.values << (v.isInteger ? QVariant(v.integer) : textValue(v.text.toString()));
    }
    return row;
}

QString itemWriterInsert(const QString& table)
{
    QStringList columns;
    QStringList marks;
    for (const PlayListItem::SongField& f : PlayListItem::songFields()) {
        if (!writerStores(f))
            continue;
        columns << QLatin1String(f.column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

SongRow recordRow(const Entity_Music* m, const QString& status)
{
    // Through the song row, so that a record is stored as its row would be.
    const std::unique_ptr<PlayListItem> item(PlayListItem::fromMusic(*m));
    SongRow row = itemWriterRow(item.get(), nullptr);
    // Has to follow itemWriterRow, which has already put "saved" into this column.
    row.set(QStringLiteral("status"), textValue(status));
    row.set(QStringLiteral("Album"), QStringLiteral("Quenta"));
    return row;
}

} // namespace storeutil
