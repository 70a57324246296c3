// Radio stations (`radio`) and the songs skipped per station (`radio_skip_music`).

#include "localdatabase.h"

#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

// The caller receives a newly allocated list and owns both it and the entities in it. The result
// is never null: a missing or closed database, or a query that fails, gives the same empty list as
// a table without rows.
QList<Entity_Radio*>* readRadioList(LocalDatabase* db)
{
    auto* list = new QList<Entity_Radio*>;
    if (!db || !db->isOpen())
        return list;
    StoreQuery q(db, QStringLiteral("SELECT RID, ZZname, imgURL, SCcount FROM radio ORDER BY id ASC"));
    if (q.exec()) {
        while (q.next()) {
            auto* r = new Entity_Radio;
            r->RID = int(q.integer(0));
            r->ZZname = q.text(1);
            r->imgURL = q.text(2);
            r->SCcount = q.text(3).toInt(); // not a number reads as 0
            list->append(r);
        }
    }
    return list;
}

bool radioExists(LocalDatabase* db, int rid)
{
    if (!db || !db->isOpen())
        return false;
    return rowExists(db, QStringLiteral("SELECT 1 FROM radio WHERE RID = ? LIMIT 1"), {rid});
}

bool insertRadio(LocalDatabase* db, const Entity_Radio* radio)
{
    // A station id of 0 would stand for every station in deleteRadio.
    if (!db || !radio || !db->isOpen() || radio->RID <= 0)
        return false;
    // Held from the existence check to the end of the insert, so that two callers sharing this
    // lock cannot both find the station absent and store it twice.
    SongLocker lock;
    if (radioExists(db, radio->RID))
        return false;
    return execWrite(db,
                     QStringLiteral("INSERT INTO radio (RID, ZZname, imgURL, SCcount) VALUES (?, ?, ?, ?)"),
                     {radio->RID, textValue(radio->ZZname), textValue(radio->imgURL), radio->SCcount});
}

// An rid of 0 empties the whole table, so a caller must not pass an unset id. Neither statement
// names `radio_skip_music`; skipped songs have to be dealt with separately.
bool deleteRadio(LocalDatabase* db, int rid)
{
    if (!db || !db->isOpen())
        return false;
    if (rid == 0)
        return execWrite(db, QStringLiteral("DELETE FROM radio"));
    return execWrite(db, QStringLiteral("DELETE FROM radio WHERE RID = ?"), {rid});
}

bool isRadioMusicSkipped(LocalDatabase* db, int rid, int musicId)
{
    if (!db || !db->isOpen())
        return false;
    return rowExists(db,
                     QStringLiteral("SELECT 1 FROM radio_skip_music WHERE RID = ? AND MusicID = ? LIMIT 1"),
                     {rid, musicId});
}

// False covers a pair that is already stored as well as a closed database or a refused write, so
// it does not by itself mean that the song is not skipped.
bool insertRadioSkip(LocalDatabase* db, int rid, int musicId)
{
    if (!db || !db->isOpen())
        return false;
    SongLocker lock;
    if (isRadioMusicSkipped(db, rid, musicId))
        return false;
    return execWrite(db, QStringLiteral("INSERT INTO radio_skip_music (RID, MusicID) VALUES (?, ?)"),
                     {rid, musicId});
}
