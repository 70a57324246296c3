// Play history: `recent_music_list`, one row per song and day, read as the six
// recent lists -1 .. -6.

#include "localdatabase.h"

#include "playlistitem.h"
#include "storeconnection.h"

using namespace storeutil;

namespace
{

enum class Purpose { Read, CountOrDelete };

QString dayText(int daysBack)
{
    // "yyyy-MM-dd"; the ISO form does not go through the locale, which can
    // give an empty text when threads first use it at once.
    return storeToday().addDays(-daysBack).toString(Qt::ISODate);
}

// The date condition of a recent list; false for an id that is not one.
bool dateWindow(int listId, Purpose purpose, QString* condition, QVariantList* values)
{
    auto range = [&](int from, int to) {
        *condition = QStringLiteral("play_date >= ? AND play_date <= ?");
        *values = {dayText(from), dayText(to)};
    };
    switch (listId) {
    case -1:
        *condition = QStringLiteral("1 = 1");
        values->clear();
        return true;
    case -2:
        *condition = QStringLiteral("play_date = ?");
        *values = {dayText(0)};
        return true;
    case -3:
        range(1, 1);
        return true;
    case -4:
        range(7, 0);
        return true;
    case -5:
        range(30, 0);
        return true;
    case -6:
        range(purpose == Purpose::Read ? 90 : 300, 0);
        return true;
    default:
        return false;
    }
}

} // namespace

bool addRecentPlay(LocalDatabase* db, const PlayListItem* item)
{
    if (!db || !item || !db->isOpen())
        return false;
    const QString today = dayText(0);
    bool ok = false;
    SongRow row = itemWriterRow(item, &ok);
    row.columns << QStringLiteral("play_date");
    row.values << today;
    Transaction t(db);
    if (!t.isActive() ||
        !execWrite(db, QStringLiteral("DELETE FROM recent_music_list WHERE upload_url = ? AND play_date = ?"),
                   {textValue(item->value(PlayListItem::UploadUrl)), today}))
        return false;
    // A song without a numeric id only loses today's row; a write the
    // database refuses keeps it.
    if (ok && !insertRow(db, QStringLiteral("recent_music_list"), row))
        return false;
    return t.commit() && ok;
}

QList<PlayListItem*> readRecentPlayItems(LocalDatabase* db, int listId)
{
    QList<PlayListItem*> items;
    QString condition;
    QVariantList values;
    if (!db || !db->isOpen() || !dateWindow(listId, Purpose::Read, &condition, &values))
        return items;
    RawQuery q(db,
               QStringLiteral("SELECT %1 FROM recent_music_list WHERE %2 ORDER BY id DESC")
                   .arg(songColumnList(), condition),
               values);
    while (q.next())
        items.append(itemFromSongRow(q, 0, items.size() + 1));
    return items;
}

int countRecentPlays(LocalDatabase* db, int listId)
{
    QString condition;
    QVariantList values;
    if (!db || !db->isOpen() || !dateWindow(listId, Purpose::CountOrDelete, &condition, &values))
        return 0;
    return selectValue(db, QStringLiteral("SELECT count(*) FROM recent_music_list WHERE %1").arg(condition),
                       values)
        .toInt();
}

bool deleteRecentPlays(LocalDatabase* db, const QString& musickey, int listId)
{
    QString condition;
    QVariantList values;
    if (!db || !db->isOpen() || !dateWindow(listId, Purpose::CountOrDelete, &condition, &values))
        return false;
    if (listId == -1) {
        return execWrite(db, QStringLiteral("DELETE FROM recent_music_list WHERE musickey = ?"),
                         {textValue(musickey)});
    }
    if (!musickey.isEmpty()) {
        condition += QStringLiteral(" AND musickey = ?");
        values << musickey;
    }
    return execWrite(db, QStringLiteral("DELETE FROM recent_music_list WHERE %1").arg(condition), values);
}

bool clearRecentPlays(LocalDatabase* db)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM recent_music_list"));
}
