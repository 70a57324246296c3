// Vote counters: `music_dingcai`, one row per song, dated.

#include "localdatabase.h"

#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

// Null stands for a closed database, a failed query and a song without counters alike. The caller
// owns the record, whose numbers are handed out as text.
Entity_DingCai* readMusicDingCai(LocalDatabase* db, int musicId)
{
    if (!db || !db->isOpen())
        return nullptr;
    // The order of the columns is the contract with the reads below: text(0) is musicid and
    // text(8) is update_date.
    StoreQuery q(db,
                 QStringLiteral("SELECT musicid, ding, cai, renqi, download, n1, n2, n3, update_date "
                                "FROM music_dingcai WHERE musicid = ? LIMIT 1"),
                 {musicId});
    if (!q.exec() || !q.next())
        return nullptr;
    auto* d = new Entity_DingCai;
    d->musicid = q.text(0);
    d->ding = q.text(1);
    d->cai = q.text(2);
    d->renqi = q.text(3);
    d->download = q.text(4);
    d->n1 = q.text(5);
    d->n2 = q.text(6);
    d->n3 = q.text(7);
    d->update_date = q.text(8);
    return d;
}

// The date check, the delete and the insert share one transaction, and commit() is reached only
// after the insert reported success.
bool insertMusicDingCai(LocalDatabase* db, const Entity_DingCai* d)
{
    if (!db || !d || !db->isOpen())
        return false;
    const qint64 musicid = d->musicid.toLongLong();
    Transaction t(db);
    if (!t.isActive())
        return false;
    bool found = false;
    // `found` tells a song without a row from one whose stored date is null, which reads as empty
    // text. The dates are compared as text, so their format must sort as the days do, with the
    // year first and leading zeros. An equal date is refused too: a second record of the same day
    // leaves the stored counters alone.
    const QString stored =
        selectValue(db,
                    QStringLiteral("SELECT update_date FROM music_dingcai WHERE musicid = ? "
                                   "ORDER BY update_date DESC LIMIT 1"),
                    {musicid}, &found)
            .toString();
    if (found) {
        // One row per song: a row of an earlier day gives way to the new
        // counters, so the vote of the new day is counted afresh.
        if (stored >= d->update_date)
            return false;
        execWrite(db, QStringLiteral("DELETE FROM music_dingcai WHERE musicid = ?"), {musicid});
    }
    // toLongLong() gives 0 for text that is no number, so an empty counter is stored as 0.
    const bool ok = execWrite(
        db,
        QStringLiteral("INSERT INTO music_dingcai (musicid, ding, cai, renqi, download, n1, n2, n3, "
                       "update_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {musicid, d->ding.toLongLong(), d->cai.toLongLong(), d->renqi.toLongLong(), d->download.toLongLong(),
         d->n1.toLongLong(), d->n2.toLongLong(), d->n3.toLongLong(), textValue(d->update_date)});
    if (!ok)
        return false;
    return t.commit();
}

// Sets the mark rather than adding to it, so a repeated call changes nothing more. A song without
// a row gets none here; insertMusicDingCai() has to come first.
bool markMusicDingCaiN1(LocalDatabase* db, int musicId)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("UPDATE music_dingcai SET n1 = 1 WHERE musicid = ?"), {musicId});
}

bool deleteMusicDingCai(LocalDatabase* db, int musicId)
{
    if (!db || !db->isOpen())
        return false;
    return execWrite(db, QStringLiteral("DELETE FROM music_dingcai WHERE musicid = ?"), {musicId});
}
