#pragma once

// The song tables' columns and the song row (not for use outside
// player/store): what the item readers select and the item and record writers
// store, through the one mapping of PlayListItem::songFields().

#include "playlistitem.h"
#include "storeutil.h"

#include <QString>
#include <QStringView>

class Entity_Music;
class RawQuery;

namespace storeutil
{

// The columns of the six song tables that the item readers and writers use
// are PlayListItem::songFields(), each with its key.
// "musicid, name, ..." in that order, each name after `prefix` (a table alias).
QString songColumnList(const QString& prefix = QString());
// A new item from a row selected with songColumnList(); key 2 := `position`,
// key 9 := upload_url.
PlayListItem* itemFromSongRow(const RawQuery& q, int firstColumn, int position);

// The two numbers an item writer stores: key 3 and key 18 as integers;
// `ok` is false when either is not one (such a song is not written).
struct WriterNumbers {
    qint64 musicid = 0;
    qint64 musictype = 0;
    bool ok = false;
};
WriterNumbers writerNumbers(const PlayListItem* item);

// One value an item writer stores: an integer, or a text that views the
// item's own (valid while the item is unchanged; never null: an absent key
// is the empty text).
struct WrittenValue {
    bool isInteger = false;
    qint64 integer = 0;
    QStringView text;
};
// Whether an item writer stores the column (file_length keeps its default).
bool writerStores(const PlayListItem::SongField& field);
// The rules of the item writers, column by column: what is stored in
// `field` for `item`, whose numbers are `numbers`. Every item writer, and
// every comparison with what one would store, goes through this.
WrittenValue writtenValue(const PlayListItem* item, const PlayListItem::SongField& field,
                          const WriterNumbers& numbers);

// The values an item writer stores; `ok` is false when key 3 or key 18 is
// not an integer.
SongRow itemWriterRow(const PlayListItem* item, bool* ok);
// "INSERT INTO table (...) VALUES (?, ...)" over the columns an item writer
// stores, in songFields() order.
QString itemWriterInsert(const QString& table);
// The values a record writer stores: every song column from the record,
// `status` as given, "Quenta" as the album and an empty sort key.
SongRow recordRow(const Entity_Music* music, const QString& status);

} // namespace storeutil
