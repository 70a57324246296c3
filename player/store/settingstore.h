#pragma once

// The `setting` row over a connection the caller opened: what a program needs
// that shares the player's database without the rest of the store (the
// updater reads and records the installed version through these). Every
// column name is checked against the columns of `setting`, every value is
// bound; the player's own store functions (localdatabase.h) share the check
// and the statements.
//
//     QSqlDatabase db = ...;                       // open, on this thread
//     const QString version = readSettingValue(db, "version");
//     updateSettingFlag(db, "version", 13);

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The column names of `setting`, in table order.
const QStringList& settingColumns();
// Whether `column` names a column of `setting` (logs a refusal).
bool isSettingColumn(const QString& column);

// "SELECT <column> FROM setting LIMIT 1" and "UPDATE setting SET <column> = ?".
QString settingSelectStatement(const QString& column);
QString settingUpdateStatement(const QString& column);

// The value of `column` in the row as text; empty when the connection is not
// open, the column is not one of `setting`, there is no row or it is NULL.
QString readSettingValue(const QSqlDatabase& connection, const QString& column);
// Writes `value` into `column` of the row; false when the connection is not
// open, the column is not one of `setting` or the statement fails.
bool updateSettingFlag(const QSqlDatabase& connection, const QString& column, qint64 value);
bool updateSettingText(const QSqlDatabase& connection, const QString& column, const QString& text);
