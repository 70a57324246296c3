#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The updater's use of the player's database: it opens the same file as the
// player (the one location rule of the store), reads and records the installed
// version in the `setting` row, and runs the statements of an update
// description confined to that database. It never creates tables and never
// backs up or restores the file. All of it runs on the GUI thread, over Qt's
// default connection.

// Result of readInstalledVersion when the database is not open, the file is
// missing or the `setting` row cannot be read.
constexpr int kNoInstalledVersion = -1;

// Fills `handle` with the default QSQLITE connection on the player's database
// file and opens it. A missing file is not created (the player restores it from
// its backup); the result is then false.
bool openUpdaterDatabase(QSqlDatabase* handle);

// The `version` of the `setting` row, or kNoInstalledVersion.
int readInstalledVersion(QSqlDatabase* handle);

// "update setting set <column>=<value>" for a column named by the updater and a
// decimal value; false when the handle is not open, the value is not a number or
// the statement fails.
bool updateSettingValue(QSqlDatabase* handle, const QString& column, const QString& value);

// Runs one statement of an update description, confined to the open database:
// only data and schema statements (SELECT, INSERT, REPLACE, UPDATE, DELETE,
// CREATE, DROP, ALTER, WITH) are accepted; ATTACH, DETACH, PRAGMA and extension
// loading are refused by an SQLite authorizer, and defensive mode is on. On
// failure `error` receives the reason.
bool runConfinedStatement(QSqlDatabase* handle, const QString& statement, QString* error);

// Runs every statement in order; a failed or refused one is logged and the next
// one runs. Returns the number that succeeded.
int runConfinedStatements(QSqlDatabase* handle, const QStringList& statements);
