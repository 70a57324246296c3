// Media-server ranges kept between runs: `key_set`, base addresses stored as
// SiteCipher text under the system key, or, without a key (nothing is
// enciphered then), as they stand. Enciphered text is Base64, which never holds
// "://": either form reads back as it was stored whatever the key setting is
// when it is read. The five lists in memory are not the store's: servertables
// loads them from what readServerRanges() gives.

#include "localdatabase.h"

#include "entity_server.h"
#include "sitecipher.h"
#include "storeconnection.h"

#include <QMutexLocker>

using namespace storeutil;

namespace
{

QString storedAddress(const QString& address)
{
    if (!SiteCipher::hasSystemKey())
        return address;
    return SiteCipher::withSystemKey().encryptToText(address);
}

// Empty when it is enciphered and does not decipher.
QString readAddress(SiteCipher& cipher, const QString& stored)
{
    if (stored.contains(QLatin1String("://")))
        return stored;
    return cipher.decryptText(stored);
}

} // namespace

QList<StoredServerRange> readServerRanges(LocalDatabase* db)
{
    QList<StoredServerRange> ranges;
    if (!db || !db->isOpen())
        return ranges;
    SiteCipher cipher = SiteCipher::withSystemKey();
    StoreQuery q(db, QStringLiteral("SELECT key_name, min_n, max_n, key_type FROM key_set ORDER BY id ASC"));
    if (!q.exec())
        return ranges;
    while (q.next()) {
        StoredServerRange range;
        range.keyType = int(q.integer(3));
        range.server.baseUrl = readAddress(cipher, q.text(0));
        range.server.minId = int(q.integer(1));
        range.server.maxId = int(q.integer(2));
        ranges.append(range);
    }
    return ranges;
}

bool insertServerRange(LocalDatabase* db, const Entity_Server* range, int key_type)
{
    if (!db || !range || !db->isOpen())
        return false;
    const QString keyName = storedAddress(range->baseUrl);
    SongLocker lock;
    // The cipher's random byte is seeded from the clock, so one address enciphered twice
    // within a millisecond gives the same text. Only a row that repeats the whole range
    // counts as present; another range of the same server is stored too.
    if (rowExists(db,
                  QStringLiteral("SELECT 1 FROM key_set WHERE key_name = ? AND min_n = ? AND max_n = ? "
                                 "AND key_type = ? LIMIT 1"),
                  {textValue(keyName), range->minId, range->maxId, key_type}))
        return false;
    return execWrite(
        db, QStringLiteral("INSERT INTO key_set (key_name, min_n, max_n, key_type) VALUES (?, ?, ?, ?)"),
        {textValue(keyName), range->minId, range->maxId, key_type});
}

bool deleteServerRange(LocalDatabase* db, const QString& baseUrl)
{
    if (!db || !db->isOpen())
        return false;
    if (baseUrl.isEmpty())
        return execWrite(db, QStringLiteral("DELETE FROM key_set"));
    return execWrite(db, QStringLiteral("DELETE FROM key_set WHERE key_name = ?"),
                     {textValue(storedAddress(baseUrl))});
}
