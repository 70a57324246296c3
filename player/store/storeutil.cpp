/*
 * Wraps one select, write or row insert in a single call: each builds a StoreQuery on the calling
 * thread's connection and reduces it to a bool or a value. The writing helpers hold a SongLocker
 * around their statement, while the plain selects take no lock. Transaction goes through
 * StoreConnection instead and remembers whether it still has something to end.
 */
#include "storeutil.h"

#include "localdatabase.h"
#include "storeconnection.h"
#include "storequery.h"

namespace storeutil
{

// A null QString would be bound as SQL NULL, which `= ?` never matches.
QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

bool execWrite(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    SongLocker lock;
    StoreQuery q(db, sql, values);
    return q.exec();
}

bool rowExists(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    StoreQuery q(db, sql, values);
    return q.exec() && q.next();
}

// `found` tells a stored NULL from a missing row; a failed select also counts as not found.
QVariant selectValue(const LocalDatabase* db, const QString& sql, const QVariantList& values, bool* found)
{
    StoreQuery q(db, sql, values);
    const bool ok = q.exec() && q.next();
    if (found)
        *found = ok;
    return ok ? q.value(0) : QVariant();
}

Transaction::Transaction(const LocalDatabase* db) : m_db(db), m_active(StoreConnection::begin(db)) {}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    // Cleared first, so the destructor does not roll back after the commit, whatever it returns.
    m_active = false;
    return StoreConnection::commit(m_db);
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    StoreConnection::rollback(m_db);
}

// "42" gives 42; "" and "4x" give 0 with `ok` false.
qint64 parseInteger(const QString& text, bool* ok)
{
    bool good = false;
    const qint64 v = text.isEmpty() ? 0 : text.toLongLong(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

void SongRow::set(const QString& column, const QVariant& value)
{
    const int i = columns.indexOf(column);
    if (i >= 0)
        values[i] = value;
}

bool insertUnlessPresent(const LocalDatabase* db, const QString& table, const QString& testColumn,
                         const QVariant& testValue, const SongRow& row)
{
    // Held over test and insert, so no other thread taking the lock can add the value in between.
    // insertRow() locks again, which the recursive lock allows.
    SongLocker lock;
    if (rowExists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, testColumn),
                  {testValue}))
        return false;
    return insertRow(db, table, row);
}

bool insertRow(const LocalDatabase* db, const QString& table, const SongRow& row, QVariant* newId)
{
    // Three columns give `?, ?, ?`, so `values` needs the same count and order.
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, row.columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    SongLocker lock;
    StoreQuery q(db, sql, row.values);
    if (!q.exec())
        return false;
    if (newId)
        *newId = q.lastInsertId();
    return true;
}

} // namespace storeutil
