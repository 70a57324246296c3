#pragma once

// Small helpers over the store's statements (not for use outside
// player/store): bound text values, one-statement writes and selects, the
// write transaction, row inserts and number parsing.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class LocalDatabase;

namespace storeutil
{

// A text bound as text even when it is empty or null (never as NULL).
QVariant textValue(const QString& text);

// Runs one writing statement under the song lock; its result.
bool execWrite(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
// Whether a select yields at least one row (a failed select yields none).
bool rowExists(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
// The first column of the first row, or an invalid variant.
QVariant selectValue(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList(),
                     bool* found = nullptr);

// The condition that keeps the rows of lastplay_music_list that make the last
// play list (a write in steps, or one cut off, leaves others beside them).
QString lastPlayListRows();

// A write transaction: song lock, BEGIN IMMEDIATE; rolled back when it goes
// out of scope without commit().
class Transaction
{
public:
    explicit Transaction(const LocalDatabase* db);
    ~Transaction();
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    const LocalDatabase* m_db;
    bool m_active = false;
};

// Columns and their values in order, for one row to insert.
struct SongRow {
    QStringList columns;
    QVariantList values;
    // Replaces the value of a column the row holds.
    void set(const QString& column, const QVariant& value);
};
// INSERT INTO table (columns) VALUES (?, ...).
bool insertRow(const LocalDatabase* db, const QString& table, const SongRow& row, QVariant* newId = nullptr);
// Inserts the row unless a row with `testValue` in `testColumn` is there
// already, both under the song lock; false when the row was there.
bool insertUnlessPresent(const LocalDatabase* db, const QString& table, const QString& testColumn,
                         const QVariant& testValue, const SongRow& row);

// A 64-bit integer from decimal text; `ok` false when it is empty or not one.
qint64 parseInteger(const QString& text, bool* ok);

} // namespace storeutil
