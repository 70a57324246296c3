#pragma once

// The song tables' columns and the song row (not for use outside
// player/store): what the item readers select and the item and record writers
// store, through the one mapping of PlayListItem::songFields().

#include "storeutil.h"

#include <QString>

class Entity_Music;
class PlayListItem;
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

// The values an item writer stores; `ok` is false when key 3 or key 18 is
// not an integer.
SongRow itemWriterRow(const PlayListItem* item, bool* ok);
// The values a record writer stores: every song column from the record,
// `status` as given, "Quenta" as the album and an empty sort key.
SongRow recordRow(const Entity_Music* music, const QString& status);

} // namespace storeutil
