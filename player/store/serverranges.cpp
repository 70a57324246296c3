// Media-server ranges kept between runs: `key_set`, base addresses stored as
// SiteCipher text under the system key, or, without a key (nothing is
// enciphered then), as they stand. Enciphered text is Base64, which never holds
// "://": a plain row reads back whatever the key setting is when it is read,
// an enciphered one only under the key it was stored with. A row that does not
// read back as an http(s) address (stored under another key, or empty by an
// earlier build) is no row: the lists then come up short, the built-in tables
// are used and the next server list rebuilds the table. The five lists in
// memory are not the store's: servertables loads them from what
// readServerRanges() gives.

#include "localdatabase.h"

#include "entity_server.h"
#include "sitecipher.h"
#include "storeconnection.h"
#include "storelog.h"

#include <QMutexLocker>

using namespace storeutil;

namespace
{

// The address enciphered under the system key, or, without a key, as it
// stands. Empty when it cannot be enciphered into a text that reads back as
// the address (a text that is no UTF-8, say).
QString storedAddress(const QString& address)
{
    if (!SiteCipher::hasSystemKey())
        return address;
    SiteCipher cipher = SiteCipher::withSystemKey();
    const QString text = cipher.encryptToText(address);
    return !text.isEmpty() && cipher.decryptText(text) == address ? text : QString();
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
    int unreadable = 0;
    while (q.next()) {
        StoredServerRange range;
        range.keyType = int(q.integer(3));
        range.server.baseUrl = readAddress(cipher, q.text(0));
        range.server.minId = int(q.integer(1));
        range.server.maxId = int(q.integer(2));
        if (isServerAddress(range.server.baseUrl))
            ranges.append(range);
        else
            ++unreadable;
    }
    if (unreadable > 0)
        qCWarning(lcStore) << unreadable << "stored server ranges do not read back as an address; skipped";
    return ranges;
}

bool insertServerRange(LocalDatabase* db, const Entity_Server* range, int key_type)
{
    if (!db || !range || !db->isOpen())
        return false;
    // A row that could never be read back as an address is not stored: an
    // empty one would stand for the server until the site's next version.
    if (!isServerAddress(range->baseUrl)) {
        qCWarning(lcStore) << "server range" << range->minId << "-" << range->maxId << "of list" << key_type
                           << "has no address; not stored";
        return false;
    }
    const QString keyName = storedAddress(range->baseUrl);
    if (keyName.isEmpty()) {
        qCWarning(lcStore) << "server range" << range->minId << "-" << range->maxId << "of list" << key_type
                           << "could not be enciphered; not stored";
        return false;
    }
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

bool deleteServerRangesOf(LocalDatabase* db, const QList<int>& keyTypes)
{
    if (!db || !db->isOpen())
        return false;
    if (keyTypes.isEmpty())
        return true;
    QStringList marks;
    QVariantList values;
    for (int keyType : keyTypes) {
        marks << QStringLiteral("?");
        values << keyType;
    }
    return execWrite(
        db, QStringLiteral("DELETE FROM key_set WHERE key_type IN (%1)").arg(marks.join(QLatin1Char(','))),
        values);
}
