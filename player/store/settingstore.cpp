/*
 * Reads and writes single columns of the `setting` row. SQL cannot bind a column name, so the name
 * is pasted into the statement text; readSettingValue and updateSetting therefore test it with
 * isSettingColumn before they build a statement, while written values are bound. The two statement
 * builders make no such test, so code that calls them directly has to do it first. Both public
 * update functions end in updateSetting and differ only in the QVariant they hand over.
 */
#include "settingstore.h"

#include "storelog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Q_LOGGING_CATEGORY(lcStore, "plumo.store")

const QStringList& settingColumns()
{
    // Built on the first call and shared from then on; the language makes that first build
    // thread-safe. The names go into the SQL exactly as spelled here, so a spelling such as
    // voice_volumn can change only together with the table.
    static const QStringList columns{QStringLiteral("version"),
                                     QStringLiteral("currentuser_name"),
                                     QStringLiteral("password"),
                                     QStringLiteral("autologin"),
                                     QStringLiteral("skin_name"),
                                     QStringLiteral("eq_name"),
                                     QStringLiteral("opacity"),
                                     QStringLiteral("playing_music_type"),
                                     QStringLiteral("login_start"),
                                     QStringLiteral("close_exit"),
                                     QStringLiteral("news_showing"),
                                     QStringLiteral("auto_start"),
                                     QStringLiteral("default_player"),
                                     QStringLiteral("voice_option"),
                                     QStringLiteral("option_in"),
                                     QStringLiteral("option_out"),
                                     QStringLiteral("download_folder"),
                                     QStringLiteral("cache_folder"),
                                     QStringLiteral("auto_cache"),
                                     QStringLiteral("auto_cache_size"),
                                     QStringLiteral("download_thread_count"),
                                     QStringLiteral("voice_volumn"),
                                     QStringLiteral("mute"),
                                     QStringLiteral("key_set_ver"),
                                     QStringLiteral("days"),
                                     QStringLiteral("pid"),
                                     QStringLiteral("playmode"),
                                     QStringLiteral("lastlogindate"),
                                     QStringLiteral("vipexpirealert"),
                                     QStringLiteral("lastvipmentiondate"),
                                     QStringLiteral("downloaded64kcount"),
                                     QStringLiteral("downloadeddate"),
                                     QStringLiteral("lastdisplaynews"),
                                     QStringLiteral("opacity_mini"),
                                     QStringLiteral("lasttab"),
                                     QStringLiteral("lasttab_id"),
                                     QStringLiteral("lasttab_musicid")};
    return columns;
}

bool isSettingColumn(const QString& column)
{
    // The comparison is case-sensitive: "version" passes, "Version" is refused although SQLite
    // itself ignores case in column names.
    if (settingColumns().contains(column))
        return true;
    // At most 64 characters of the refused name are logged, so a long argument cannot flood the
    // log.
    qCWarning(lcStore) << "refused: not a column of setting:" << column.left(64);
    return false;
}

QString settingSelectStatement(const QString& column)
{
    return QStringLiteral("SELECT %1 FROM setting LIMIT 1").arg(column);
}

QString settingUpdateStatement(const QString& column)
{
    // Without a WHERE clause the update reaches every row, which fits a table that is used as one
    // row.
    return QStringLiteral("UPDATE setting SET %1 = ?").arg(column);
}

QString readSettingValue(const QSqlDatabase& connection, const QString& column)
{
    // The connection is tested first, so a closed one returns without logging a refusal of the
    // column.
    if (!connection.isOpen() || !isSettingColumn(column))
        return QString();
    QSqlQuery query(connection);
    // A fresh query stands before the first record; next() has to succeed before value(0) can be
    // read.
    if (!query.exec(settingSelectStatement(column)) || !query.next())
        return QString();
    return query.value(0).toString();
}

namespace
{

bool updateSetting(const QSqlDatabase& connection, const QString& column, const QVariant& value)
{
    if (!connection.isOpen() || !isSettingColumn(column))
        return false;
    QSqlQuery query(connection);
    if (!query.prepare(settingUpdateStatement(column)))
        return false;
    query.addBindValue(value);
    if (!query.exec()) {
        qCWarning(lcStore) << "setting not written:" << query.lastError().text();
        return false;
    }
    // True means that the statement ran, not that a row changed: on an empty table the UPDATE
    // matches nothing and still succeeds.
    return true;
}

} // namespace

bool updateSettingFlag(const QSqlDatabase& connection, const QString& column, qint64 value)
{
    return updateSetting(connection, column, value);
}

bool updateSettingText(const QSqlDatabase& connection, const QString& column, const QString& text)
{
    // Qt binds a null QString as SQL NULL, so it is replaced by a text that is empty but not null.
    return updateSetting(connection, column, text.isNull() ? QStringLiteral("") : text);
}
