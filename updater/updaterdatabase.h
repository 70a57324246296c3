#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The updater's use of the player's database: it opens the same file as the
// player (the one location rule of the store), reads and records the installed
// version in the `setting` row through the store's setting functions, and runs
// the statements of an update description confined to that database, each
// within a time and step budget. It never creates tables and never backs up
// or restores the file. The version is read and written on the GUI thread over
// Qt's default connection; the statements run on a worker thread over a
// connection of its own.

// Result of readInstalledVersion when the database is not open, the file is
// missing or the `setting` row cannot be read.
constexpr int kNoInstalledVersion = -1;

// Fills `handle` with the default QSQLITE connection on the player's database
// file and opens it. A missing file is not created (the player restores it from
// its backup); the result is then false.
bool openUpdaterDatabase(QSqlDatabase* handle);

// The `version` of the `setting` row read through `handle`, or
// kNoInstalledVersion.
int readInstalledVersion(QSqlDatabase* handle);

// Writes a decimal value into a column of the `setting` row through `handle`;
// false when the handle is not open, the column is not one of `setting`, the
// value is not a number or the statement fails.
bool updateSettingValue(QSqlDatabase* handle, const QString& column, const QString& value);

// What one update statement may cost before it is interrupted and counts as
// failed: a time and a number of SQLite virtual-machine steps.
struct StatementBudget {
    int timeMs = 10000;
    qint64 steps = 200 * 1000 * 1000;
};

// Runs one statement of an update description, confined to the open database:
// only data and schema statements (SELECT, INSERT, REPLACE, UPDATE, DELETE,
// CREATE, DROP, ALTER, WITH) are accepted; ATTACH, DETACH, PRAGMA, extension
// loading and the creation of triggers and views (temporary ones too: they
// would run later, unconfined, in the player's connection) are refused by an
// SQLite authorizer, and defensive mode is on. A
// statement over its budget (SQLite's progress handler) is interrupted. On
// failure `error` receives the reason.
bool runConfinedStatement(QSqlDatabase* handle, const QString& statement, QString* error,
                          const StatementBudget& budget = StatementBudget());

// Runs every statement in order; a failed, refused or interrupted one is logged
// and the next one runs. Returns the number that succeeded.
int runConfinedStatements(QSqlDatabase* handle, const QStringList& statements,
                          const StatementBudget& budget = StatementBudget());

// The same on a connection of the calling thread's own to the database file
// `databasePath` (for a worker thread); -1 when the file cannot be opened.
int runConfinedStatementsInFile(const QString& databasePath, const QStringList& statements,
                                const StatementBudget& budget = StatementBudget());
