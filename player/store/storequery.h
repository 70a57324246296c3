#pragma once

// Statements of the store (not for use outside player/store): a prepared
// statement of the calling thread's connection with bound values, and a
// read-only select run straight on SQLite for the readers of many rows.

#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <functional>

class LocalDatabase;

// A prepared statement with its values bound in placeholder order.
class StoreQuery
{
public:
    StoreQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
    ~StoreQuery();
    StoreQuery(const StoreQuery&) = delete;
    StoreQuery& operator=(const StoreQuery&) = delete;
    // Runs the statement; false (and logged) when it fails.
    bool exec();
    bool next() { return m_query && m_query->next(); }
    QVariant value(int i) const { return m_query ? m_query->value(i) : QVariant(); }
    QString text(int i) const;   // NULL gives the empty text
    qint64 integer(int i) const; // NULL or not a number gives 0
    QVariant lastInsertId() const { return m_query ? m_query->lastInsertId() : QVariant(); }
    int numRowsAffected() const { return m_query ? m_query->numRowsAffected() : 0; }
    void finish()
    {
        if (m_query)
            m_query->finish();
    }
    bool isValid() const { return m_valid; }

private:
    // Made only on an open connection: a query made without one would reach
    // for the default connection, which belongs to another thread.
    QSqlQuery* m_query = nullptr;
    void* m_cache = nullptr;
    bool m_prepared = false;
    QString m_sql;
    QVariantList m_values;
    bool m_valid = false;
};

struct sqlite3_stmt;

// A read-only select run straight on SQLite, for the readers that turn many
// rows into song rows.
class RawQuery
{
public:
    RawQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values = QVariantList());
    ~RawQuery();
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;
    bool isValid() const { return m_statement != nullptr; }
    bool next();
    // Whether the select ended in an error (it could not be prepared, or a
    // step failed) rather than after its last row; the error's code.
    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }
    QString text(int i) const; // NULL gives the empty text
    // The column's text as UTF-8, valid until the next step; NULL gives "".
    const char* utf8(int i, int* size) const;
    qint64 integer(int i) const; // NULL or not a number gives 0

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_error = 0;
};

// Reads the rows of a select whose column 0 is a key in ascending order (one
// key may have several rows), up to `limit` rows and on to the last row of the
// last key begun: a page ends only between keys, so the page after it, read
// after its last key, misses no row and repeats none. It reads in parts that
// each let the read lock go when a writer waits
// (StoreConnection::writerWaiting): the part ends after the rows of its
// current key, and the next one starts after that key once the writer is
// through. A part that SQLite could not read because the file stayed locked is
// read again from the same key. The select's placeholders are `values`, in
// which the one at `keyPlace` is replaced by the key to read after; the select
// names no LIMIT (the read stops it). `row` gets every row read, in key order,
// each once. Returns false when the read ended in an error.
bool readInParts(const LocalDatabase* db, const QString& sql, QVariantList values, int keyPlace, int limit,
                 const std::function<void(const RawQuery&)>& row);

// A writing statement prepared once straight on SQLite and run for many rows,
// for the writers of many rows. Run it inside a Transaction (which holds the
// song lock).
class RawWrite
{
public:
    RawWrite(const LocalDatabase* db, const QString& sql);
    ~RawWrite();
    RawWrite(const RawWrite&) = delete;
    RawWrite& operator=(const RawWrite&) = delete;
    bool isValid() const { return m_statement != nullptr; }
    // Placeholders count from 0. A text is not copied: it must stay valid
    // until run().
    void bindInteger(int i, qint64 value);
    void bindText(int i, QStringView text);
    // Runs the statement with the values bound and makes it ready for the
    // next row; false (and logged) when it fails.
    bool run();

private:
    sqlite3_stmt* m_statement = nullptr;
};
