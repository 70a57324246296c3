/*
 * Opens the SQLite settings database, reads and writes values of its setting row, and runs SQL
 * statements under restrictions. A statement passes a keyword check, then runs with an authorizer
 * and a progress handler that are installed on the raw SQLite handle for that statement and
 * removed after it. The variants that take a path wrap this in a named connection that lives only
 * for the call. applyLevelInFile() adds one transaction around the statements, a callback and the
 * version number.
 */
#include "updaterdatabase.h"

#include "databaselocation.h"
#include "settingstore.h"
#include "updaterlog.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>

bool openUpdaterDatabase(QSqlDatabase* handle)
{
    qCDebug(lcUpdater) << "Find QSLite driver:";
    if (!handle)
        return false;
    *handle =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(QSqlDatabase::defaultConnection));
    if (databaseFolderFromPublic()) {
        const QString folder = databaseFolder();
        // mkdir() makes only the last path component. Its result needs no test here, since a
        // folder that is still absent makes the file check below return false.
        if (!QFileInfo::exists(folder))
            QDir().mkdir(folder);
    }
    const QString path = databaseFilePath();
    handle->setDatabaseName(path);
    // Opening a missing file would create an empty database in the player's
    // place, and the player would then no longer restore its backup.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcUpdater) << "database file missing:" << path;
        return false;
    }
    if (!handle->open()) {
        qCWarning(lcUpdater) << "cannot open the database:" << handle->lastError().text();
        return false;
    }
    return true;
}

int readInstalledVersion(QSqlDatabase* handle)
{
    if (!handle || !handle->isOpen())
        return kNoInstalledVersion;
    // Text that is not a decimal int must not pass for version 0: "12" gives 12, while "abc" or an
    // empty text gives kNoInstalledVersion.
    bool ok = false;
    const int version = readSettingValue(*handle, QStringLiteral("version")).toInt(&ok, 10);
    return ok ? version : kNoInstalledVersion;
}

bool updateSettingValue(QSqlDatabase* handle, const QString& column, const QString& value)
{
    if (!handle || !handle->isOpen())
        return false;
    // The text is parsed before the database is touched, so "7" is written as the number 7, while
    // "" and "1.5" return false with the row unchanged.
    bool isNumber = false;
    const qint64 number = value.toLongLong(&isNumber, 10);
    if (!isNumber)
        return false;
    return updateSettingFlag(*handle, column, number);
}

namespace
{

// Authorizer of an update statement: data and schema changes of the main
// database only.
int confinedAuthorizer(void* refused, int action, const char* arg1, const char* arg2, const char* dbName,
                       const char* /*trigger*/)
{
    // Leaves a label for runConfinedStatement() to put in its message. The labels are string
    // literals, so the pointer stays valid after the callback returns. SQLITE_DENY makes the
    // compilation of the whole statement fail, so nothing of it runs.
    auto deny = [refused](const char* what) {
        *static_cast<const char**>(refused) = what;
        return SQLITE_DENY;
    };
    // SQLite calls this while it compiles a statement, once for each action found, so one
    // statement can pass through several cases. It catches what the keyword check lets through:
    // "CREATE TRIGGER" starts with an accepted word and is refused here.
    switch (action) {
    case SQLITE_ATTACH:
        return deny("ATTACH");
    case SQLITE_DETACH:
        return deny("DETACH");
    case SQLITE_PRAGMA:
        return deny("PRAGMA");
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return deny("virtual table");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return deny("transaction control");
    case SQLITE_ANALYZE:
    case SQLITE_REINDEX:
        return deny("maintenance statement");
    // A trigger or a view would run later in the player's own connection,
    // outside this confinement.
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
        return deny("trigger");
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
        return deny("view");
    // For this action the function's name arrives in arg2.
    case SQLITE_FUNCTION:
        if (arg2 && (std::strcmp(arg2, "load_extension") == 0 || std::strcmp(arg2, "fts3_tokenizer") == 0 ||
                     std::strcmp(arg2, "writefile") == 0 || std::strcmp(arg2, "readfile") == 0 ||
                     std::strcmp(arg2, "edit") == 0))
            return deny("function");
        return SQLITE_OK;
    default:
        break;
    }
    // dbName is null for actions that belong to no database, such as a plain SELECT action, and
    // these are allowed.
    Q_UNUSED(arg1);
    // Only the main database (and the temporary one that schema statements may
    // touch) can be read or written.
    if (dbName && std::strcmp(dbName, "main") != 0 && std::strcmp(dbName, "temp") != 0)
        return deny("other database");
    return SQLITE_OK;
}

// The budget of the statement that runs; SQLite calls progress() every
// kProgressSteps virtual-machine steps.
constexpr int kProgressSteps = 1000;

// Shared between runConfinedStatement() and progress() through a raw pointer, so it must outlive
// the installed handler. The exceeded flag lets the caller tell a budget stop from another SQL
// error.
struct BudgetState {
    StatementBudget budget;
    QElapsedTimer clock;
    qint64 steps = 0;
    bool exceeded = false;
};

int progress(void* context)
{
    auto* state = static_cast<BudgetState*>(context);
    // Steps are counted in whole batches. With the default budget of 200,000,000 steps, call
    // 200,000 just reaches the limit and call 200,001 goes over it. The time is also looked at
    // only here, between batches.
    state->steps += kProgressSteps;
    if (state->steps > state->budget.steps || state->clock.elapsed() > state->budget.timeMs) {
        state->exceeded = true;
        return 1; // interrupts the statement
    }
    return 0;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    // The type name is compared before the cast because the variant holds a driver-specific
    // pointer type. data() points at the stored pointer, hence the extra dereference. The handle
    // belongs to the driver and is valid only while the connection stays open.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

// The first keyword of a statement, after blanks and SQL comments.
QString firstKeyword(const QString& statement)
{
    int i = 0;
    const int n = statement.size();
    for (;;) {
        while (i < n && statement.at(i).isSpace())
            ++i;
        if (statement.midRef(i, 2) == QLatin1String("--")) {
            const int nl = statement.indexOf(QLatin1Char('\n'), i);
            i = nl < 0 ? n : nl + 1;
            continue;
        }
        if (statement.midRef(i, 2) == QLatin1String("/*")) {
            const int endc = statement.indexOf(QLatin1String("*/"), i + 2);
            i = endc < 0 ? n : endc + 2;
            continue;
        }
        break;
    }
    // Only letters are taken: "select*" gives "SELECT", and a text that starts with "(" or ";"
    // gives an empty keyword.
    int j = i;
    while (j < n && statement.at(j).isLetter())
        ++j;
    return statement.mid(i, j - i).toUpper();
}

} // namespace

bool runConfinedStatement(QSqlDatabase* handle, const QString& statement, QString* error,
                          const StatementBudget& budget)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!handle || !handle->isOpen())
        return fail(QStringLiteral("database not open"));
    // This first filter needs no SQLite call. It turns away words such as BEGIN, COMMIT and
    // VACUUM; an empty keyword is reported as "(none)".
    static const QStringList accepted = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("REPLACE"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("CREATE"),
        QStringLiteral("DROP"),   QStringLiteral("ALTER"),  QStringLiteral("WITH")};
    const QString keyword = firstKeyword(statement);
    if (!accepted.contains(keyword))
        return fail(QStringLiteral("statement refused: %1")
                        .arg(keyword.isEmpty() ? QStringLiteral("(none)") : keyword));

    sqlite3* db = sqliteHandle(*handle);
    if (!db)
        return fail(QStringLiteral("no SQLite handle"));
    int defensive = 0;
    // These two settings are not undone below, so they stay in force on the connection after this
    // call, unlike the authorizer and the progress handler.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    const char* refused = nullptr;
    sqlite3_set_authorizer(db, confinedAuthorizer, &refused);
    BudgetState state;
    state.budget = budget;
    // The clock starts before exec(), so compiling the statement counts towards its time too.
    state.clock.start();
    sqlite3_progress_handler(db, kProgressSteps, progress, &state);
    bool ok = false;
    QString why;
    {
        // The inner scope destroys the query, and its prepared statement with it, while the
        // handlers are still installed. No half-read SELECT stays open on the connection.
        QSqlQuery query(*handle);
        ok = query.exec(statement);
        if (!ok)
            why = query.lastError().text();
    }
    // Both callbacks must come off whether or not the statement worked: they point at locals of
    // this call, and the authorizer would refuse the rollback or commit that applyLevelInFile()
    // runs later on the same connection.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (!ok && refused)
        why = QStringLiteral("statement refused: %1 (%2)").arg(QLatin1String(refused), why);
    // Checked last, so that a budget stop replaces SQLite's general interruption text.
    if (!ok && state.exceeded)
        why = QStringLiteral("statement over its budget (%1 ms, %2 steps); interrupted")
                  .arg(state.clock.elapsed())
                  .arg(state.steps);
    if (!ok)
        return fail(why);
    return true;
}

int runConfinedStatements(QSqlDatabase* handle, const QStringList& statements, const StatementBudget& budget)
{
    // Three statements with the second one refused give 2; an empty list gives 0. Each statement
    // starts with the full budget.
    int succeeded = 0;
    for (const QString& statement : statements) {
        QString error;
        if (runConfinedStatement(handle, statement, &error, budget))
            ++succeeded;
        else
            qCWarning(lcUpdater).noquote() << "One of the query failed to execute. Error detail: " + error;
    }
    return succeeded;
}

namespace
{

// Runs `work` with an open connection of the calling thread's own to the
// database file; false when the file cannot be opened (a missing file is not
// created here either).
bool withOwnConnection(const QString& databasePath, const std::function<void(QSqlDatabase&)>& work)
{
    // Connection names are global to the process, and adding a name twice replaces the earlier
    // connection. The atomic counter keeps the names of concurrent callers apart.
    static QAtomicInt counter(0);
    const QString name = QStringLiteral("plumo-update-statements-%1").arg(counter.fetchAndAddOrdered(1));
    bool opened = false;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // When another connection holds a lock, SQLite retries for up to 10 seconds before it
        // reports the database as busy.
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        connection.setDatabaseName(databasePath);
        if (QFileInfo(databasePath).isFile() && connection.open()) {
            opened = true;
            // Runs synchronously on this thread, so callers may capture their locals by reference.
            work(connection);
            connection.close();
        } else {
            qCWarning(lcUpdater) << "cannot open the database for the update statements";
        }
    }
    // Must come after the block above: a connection may be removed only when no QSqlDatabase
    // object refers to it. For the same reason work must not keep a copy.
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace

int runConfinedStatementsInFile(const QString& databasePath, const QStringList& statements,
                                const StatementBudget& budget)
{
    // Stays -1 when the callback never runs, which differs from 0, where the file opened but no
    // statement succeeded.
    int succeeded = -1;
    withOwnConnection(databasePath, [&](QSqlDatabase& connection) {
        succeeded = runConfinedStatements(&connection, statements, budget);
    });
    return succeeded;
}

LevelCommit applyLevelInFile(const QString& databasePath, const QStringList& statements, int level,
                             const std::function<bool()>& between, const StatementBudget& budget)
{
    // This start value is the answer when the file cannot be opened or the transaction cannot
    // begin.
    LevelCommit result = LevelCommit::DatabaseFailed;
    withOwnConnection(databasePath, [&](QSqlDatabase& connection) {
        sqlite3* db = sqliteHandle(connection);
        // The write lock is taken at once, so nothing else writes between the
        // level's statements and its version.
        if (!db || !QSqlQuery(connection).exec(QStringLiteral("begin immediate"))) {
            qCWarning(lcUpdater) << "cannot begin the level's transaction:" << connection.lastError().text();
            return;
        }
        // Autocommit is off only while a transaction is open. If SQLite has already ended it, a
        // rollback would itself be an error, so only the result is set. Callers must return right
        // after this.
        const auto rollback = [&](LevelCommit why) {
            if (!sqlite3_get_autocommit(db))
                QSqlQuery(connection).exec(QStringLiteral("rollback"));
            result = why;
        };
        for (const QString& statement : statements) {
            QString error;
            if (!runConfinedStatement(&connection, statement, &error, budget))
                qCWarning(lcUpdater).noquote()
                    << "One of the query failed to execute. Error detail: " + error;
            // A statement that SQLite answers by rolling the whole transaction
            // back (an interrupted write, a full disk) has undone the ones before.
            if (sqlite3_get_autocommit(db)) {
                // Without this stop, the remaining statements would run outside a transaction and
                // each would be committed on its own.
                qCWarning(lcUpdater) << "the level's transaction was rolled back by a statement";
                rollback(LevelCommit::DatabaseFailed);
                return;
            }
        }
        // The callback runs with the write lock held, so other writers wait for it. A rollback
        // undoes database changes only, not what the callback did elsewhere. An empty function
        // skips the step.
        if (between && !between()) {
            rollback(LevelCommit::StepFailed);
            return;
        }
        // Written in the same transaction as the statements, so a reader sees both the new version
        // and its changes, or neither.
        if (!updateSettingValue(&connection, QStringLiteral("version"), QString::number(level))) {
            qCWarning(lcUpdater) << "cannot record the installed version" << level;
            rollback(LevelCommit::NotRecorded);
            return;
        }
        // A commit can fail, for example as busy, and leave the transaction open, so it still has
        // to be rolled back.
        if (!QSqlQuery(connection).exec(QStringLiteral("commit"))) {
            qCWarning(lcUpdater) << "cannot commit the level:" << connection.lastError().text();
            rollback(LevelCommit::DatabaseFailed);
            return;
        }
        result = LevelCommit::Committed;
    });
    return result;
}
