#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

// How applying a level ended (applyLevelInFile).
enum class LevelCommit {
    Committed,      // statements, the step between and the version: all in the database
    StepFailed,     // the step between failed: nothing of the level stays in the database
    DatabaseFailed, // the file could not be opened or the transaction kept: nothing stays
    NotRecorded,    // the version could not be written: nothing stays
};

// Applies a level to the database file `databasePath` as one transaction, on a
// connection of the calling thread's own (for a worker thread): the level's
// statements run in order as runConfinedStatements() runs them (a failed one is
// logged and the next one runs), then `between` runs (the unpacking of the
// level's archive), then the `setting` row's version becomes `level`, and only
// then is the transaction committed. When `between` returns false, a statement
// makes SQLite end the transaction on its own, or the version cannot be
// written, the transaction is rolled back: the level's statements leave no
// trace, and a later run applies them again from the start.
LevelCommit applyLevelInFile(const QString& databasePath, const QStringList& statements, int level,
                             const std::function<bool()>& between,
                             const StatementBudget& budget = StatementBudget());
