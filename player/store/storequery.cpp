#include "storequery.h"

#include "localdatabase.h"
#include "storeconnection.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

// ---- StoreQuery ----------------------------------------------------------

StoreQuery::StoreQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values)
    : m_sql(sql), m_values(values)
{
    m_query = StoreConnection::acquire(db, sql, &m_cache);
    m_valid = m_query != nullptr;
    m_prepared = m_cache != nullptr;
}

StoreQuery::~StoreQuery()
{
    StoreConnection::release(m_query, m_cache);
}

bool StoreQuery::exec()
{
    if (!m_valid)
        return false;
    if (!m_prepared && !m_query->prepare(m_sql)) {
        qCWarning(lcStore) << "statement refused:" << m_sql << m_query->lastError().text();
        return false;
    }
    m_prepared = true;
    for (int i = 0; i < m_values.size(); ++i)
        m_query->bindValue(i, m_values.at(i));
    if (!m_query->exec()) {
        qCWarning(lcStore) << "statement failed:" << m_sql << m_query->lastError().text();
        return false;
    }
    return true;
}

QString StoreQuery::text(int i) const
{
    const QString s = value(i).toString();
    return s.isNull() ? QStringLiteral("") : s;
}

qint64 StoreQuery::integer(int i) const
{
    return value(i).toLongLong();
}

// ---- RawQuery --------------------------------------------------------------

namespace
{

// The SQLite handle of the calling thread's connection; null when it has none.
sqlite3* rawHandle(const LocalDatabase* db)
{
    QSqlDatabase c = StoreConnection::connection(db);
    if (!c.isOpen() || !c.driver())
        return nullptr;
    const QVariant handle = c.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Prepares `sql` on `h`; null (and logged) when SQLite refuses it.
sqlite3_stmt* prepareRaw(sqlite3* h, const QString& sql)
{
    if (!h)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), text.size(), &statement, nullptr) != SQLITE_OK) {
        qCWarning(lcStore) << "statement refused:" << sql << sqlite3_errmsg(h);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

} // namespace

RawQuery::RawQuery(const LocalDatabase* db, const QString& sql, const QVariantList& values)
{
    sqlite3* handle = rawHandle(db);
    m_statement = prepareRaw(handle, sql);
    if (!m_statement) {
        m_error = handle ? sqlite3_errcode(handle) : SQLITE_MISUSE;
        if (m_error == SQLITE_OK)
            m_error = SQLITE_ERROR;
        return;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull()) {
            sqlite3_bind_null(m_statement, i + 1);
        } else if (v.type() == QVariant::Int || v.type() == QVariant::LongLong ||
                   v.type() == QVariant::UInt || v.type() == QVariant::Bool) {
            sqlite3_bind_int64(m_statement, i + 1, v.toLongLong());
        } else {
            const QByteArray bytes = v.toString().toUtf8();
            sqlite3_bind_text(m_statement, i + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        }
    }
}

RawQuery::~RawQuery()
{
    sqlite3_finalize(m_statement);
}

bool RawQuery::next()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        qCWarning(lcStore) << "select failed:" << sqlite3_errstr(rc);
        m_error = rc;
    }
    sqlite3_finalize(m_statement);
    m_statement = nullptr; // finished: no lock is held any longer
    return false;
}

QString RawQuery::text(int i) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
    if (!data)
        return QStringLiteral("");
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, i));
}

const char* RawQuery::utf8(int i, int* size) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
    *size = data ? sqlite3_column_bytes(m_statement, i) : 0;
    return data ? data : "";
}

qint64 RawQuery::integer(int i) const
{
    return sqlite3_column_int64(m_statement, i);
}

bool readInParts(const LocalDatabase* db, const QString& sql, QVariantList values, int keyPlace, int limit,
                 const std::function<void(const RawQuery&)>& row)
{
    // A part whose file stayed locked for a whole busy time-out is tried
    // again a few times before the read gives up.
    const int kLockedTries = 3;
    int lockedTries = 0;
    int read = 0;
    forever
    {
        bool gaveWay = false;
        int error = 0;
        {
            RawQuery q(db, sql, values);
            bool giveWay = false;
            while (q.next()) {
                const qint64 key = q.integer(0);
                // Several rows may share one key (a link that joins two
                // songs): the page and each of its parts end only before the
                // first row of a key, so that every key comes whole, once.
                if (key != values.at(keyPlace).toLongLong()) {
                    // The page is full: it ends after the rows of its last key,
                    // which may take it past `limit`.
                    if (read >= limit)
                        return true;
                    // A writer waits for this read's lock: the part ends, and
                    // the statement with it, which lets the lock go. This row
                    // is read again in the next part.
                    if (giveWay) {
                        gaveWay = true;
                        break;
                    }
                }
                row(q);
                ++read;
                values[keyPlace] = key;
                giveWay = read < limit && StoreConnection::writerWaiting();
            }
            error = q.error();
        }
        const bool locked = (error & 0xff) == SQLITE_BUSY || (error & 0xff) == SQLITE_LOCKED;
        if (locked && ++lockedTries < kLockedTries)
            gaveWay = true;
        else if (error != 0)
            return false;
        if (!gaveWay)
            return true;
        // The writer commits once the lock is let go; the next part starts
        // after it (bounded: a writer never waits for this read).
        StoreConnection::waitForWriters(StoreConnection::BusyTimeoutMs);
    }
}

// ---- RawWrite --------------------------------------------------------------

RawWrite::RawWrite(const LocalDatabase* db, const QString& sql) : m_statement(prepareRaw(rawHandle(db), sql))
{
}

RawWrite::~RawWrite()
{
    sqlite3_finalize(m_statement);
}

void RawWrite::bindInteger(int i, qint64 value)
{
    sqlite3_bind_int64(m_statement, i + 1, value);
}

void RawWrite::bindText(int i, QStringView text)
{
    // A text is bound as text even when it is empty (never as NULL).
    static const char16_t empty[] = u"";
    const void* data =
        text.isEmpty() ? static_cast<const void*>(empty) : static_cast<const void*>(text.data());
    sqlite3_bind_text16(m_statement, i + 1, data, int(text.size() * sizeof(QChar)), SQLITE_STATIC);
}

bool RawWrite::run()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE)
        qCWarning(lcStore) << "write failed:" << sqlite3_errmsg(sqlite3_db_handle(m_statement));
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return rc == SQLITE_DONE;
}
