// The updater's database functions: the shared location, the installed
// version, and update statements confined to the player's database.
#include "databaselocation.h"
#include "localdatabase.h"
#include "updaterdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace
{

// Creates the player's database file with a `setting` table (and a row holding
// `version` unless it is negative) through a connection of the test's own.
void createPlayerDatabase(const QString& path, int version, bool withTable = true)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The inner block destroys the handle and the query before removeDatabase(), which needs
        // the connection to be out of use. A name of its own keeps this connection apart from the
        // default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        if (withTable) {
            QVERIFY(q.exec(
                QStringLiteral("create table setting (id integer primary key, version INTEGER default 1)")));
            // A negative version leaves the table empty, which differs from a row that took the
            // column's default of 1.
            if (version >= 0)
                QVERIFY(q.exec(QStringLiteral("insert into setting (version) values (%1)").arg(version)));
        } else {
            // Some table is still created, so that the file is a real database that merely lacks
            // `setting`.
            QVERIFY(q.exec(QStringLiteral("create table other (a)")));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

// Opens the player's database as the updater does, runs `body`, closes it.
template <typename F> void withUpdaterDatabase(F body)
{
    {
        // The body runs even when opening failed, and gets the result as its second argument, so a
        // test can examine the handle in that case too. The block ends the handle's life before
        // the connection is removed.
        QSqlDatabase handle;
        const bool opened = openUpdaterDatabase(&handle);
        body(&handle, opened);
        handle.close();
    }
    // Frees the default connection name, so that the next opening starts with a new connection
    // rather than replacing one still registered.
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

} // namespace

// Tests build a database file, run an updater function on it, then read the file back. Qt Test
// calls init() before each data row, so a row does not see the version or tables an earlier one
// left in the usual file.
class TestUpdaterDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void location_data();
    void location();
    void installedVersion_data();
    void installedVersion();
    void recordVersion();
    void confinedStatements_data();
    void confinedStatements();
    void failedStatementDoesNotStopTheRest();
    void triggersAndViewsRefused_data();
    void triggersAndViewsRefused();
    void statementBudget_data();
    void statementBudget();
    void findsThePlayersDatabase_data();
    void findsThePlayersDatabase();
    void levelAppliedInOneTransaction_data();
    void levelAppliedInOneTransaction();

private:
    // The value of PUBLIC that the test runner set, kept because some tests change or unset the
    // variable.
    QByteArray m_public;
};

void TestUpdaterDatabase::init()
{
    if (m_public.isEmpty())
        m_public = qgetenv("PUBLIC");
    // Has to come before databaseFilePath(), whose result depends on PUBLIC; otherwise the file
    // removed could be the one in the place the previous test chose.
    qputenv("PUBLIC", m_public);
    QFile::remove(databaseFilePath());
}

void TestUpdaterDatabase::location_data()
{
    QTest::addColumn<QString>("publicValue"); // "-" leaves PUBLIC as the test runner set it
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("opened");
    QTest::newRow("PUBLIC set: plumo folder under it") << "-" << true << true;
    // An empty PUBLIC counts as no PUBLIC at all, so the path must not become
    // "/plumo/my.db.sqlite" at the root.
    QTest::newRow("PUBLIC empty: the user's data folder") << "" << true << true;
    // SQLite would by default create the file on opening, so this row expects the opening to fail
    // and the folder to stay without one.
    QTest::newRow("missing file is not created") << "-" << false << false;
}

void TestUpdaterDatabase::location()
{
    QFETCH(QString, publicValue);
    QFETCH(bool, fileExists);
    QFETCH(bool, opened);
    if (publicValue != QLatin1String("-"))
        qputenv("PUBLIC", publicValue.toUtf8());
    // The data folder lies in the test's own folder, so the file removed below is never a real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::currentPath() + QStringLiteral("/data-home")));
    // Worked out after XDG_DATA_HOME is set, because QStandardPaths reads that variable when
    // asked.
    const QString expected = publicValue.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/plumo/my.db.sqlite")
                                 : QString::fromUtf8(m_public) + QStringLiteral("/plumo/my.db.sqlite");
    QCOMPARE(QFileInfo(databaseFilePath()).absoluteFilePath(), expected);
    // init() removes only the file under the runner's PUBLIC, so one left in the data folder by an
    // earlier run has to go here.
    QFile::remove(expected);
    if (fileExists)
        createPlayerDatabase(expected, 8);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QCOMPARE(ok, opened);
        // Checked for the missing file as well: the handle must already carry the path when
        // opening fails.
        QCOMPARE(QFileInfo(handle->databaseName()).absoluteFilePath(), expected);
        QCOMPARE(readInstalledVersion(handle), opened ? 8 : kNoInstalledVersion);
    });
    // Looked at after the connection is closed, to show that neither opening nor reading the
    // version created a file.
    QCOMPARE(QFileInfo::exists(expected), fileExists);
    QFile::remove(expected);
    qunsetenv("XDG_DATA_HOME");
}

void TestUpdaterDatabase::installedVersion_data()
{
    QTest::addColumn<int>("stored"); // -1: no row
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<int>("version");
    QTest::newRow("row holds 12") << 12 << true << 12;
    // The column default applies to inserted rows only, so an empty table has no version to
    // report. The cast gives the value the column's exact type, which Qt Test checks when the row
    // is built.
    QTest::newRow("empty table is not version 1") << -1 << true << int(kNoInstalledVersion);
    QTest::newRow("no setting table") << -1 << false << int(kNoInstalledVersion);
}

void TestUpdaterDatabase::installedVersion()
{
    QFETCH(int, stored);
    QFETCH(bool, withTable);
    QFETCH(int, version);
    createPlayerDatabase(databaseFilePath(), stored, withTable);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        QCOMPARE(readInstalledVersion(handle), version);
    });
}

void TestUpdaterDatabase::recordVersion()
{
    createPlayerDatabase(databaseFilePath(), 8);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        QVERIFY(updateSettingValue(handle, QStringLiteral("version"), QStringLiteral("13")));
        QCOMPARE(readInstalledVersion(handle), 13);
        // Neither a value nor a column name may carry SQL of its own. The version read afterwards
        // is still 13, which shows that the table survived and that no part of either text ran.
        QVERIFY(
            !updateSettingValue(handle, QStringLiteral("version"), QStringLiteral("14; drop table setting")));
        QVERIFY(!updateSettingValue(handle, QStringLiteral("version=1,x"), QStringLiteral("14")));
        QCOMPARE(readInstalledVersion(handle), 13);
    });
    // A default-constructed handle belongs to no connection, and the function has to report
    // failure for it.
    QSqlDatabase closed;
    QVERIFY(!updateSettingValue(&closed, QStringLiteral("version"), QStringLiteral("1")));
}

void TestUpdaterDatabase::confinedStatements_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("fileNotWritten"); // a file beside the database that must not appear
    QTest::newRow("ordinary UPDATE") << "update setting set version=9" << true << "";
    QTest::newRow("CREATE TABLE") << "CREATE TABLE extra (a TEXT)" << true << "";
    // The statement's kind must be recognised behind a leading comment, so that ordinary
    // statements written this way still run.
    QTest::newRow("INSERT after a comment")
        << "/* new row */ insert into setting (version) values (3)" << true << "";
    // ATTACH would open, and on a write create, a second database file, which would take the
    // statement beyond the player's own.
    QTest::newRow("ATTACH refused") << "ATTACH DATABASE 'outside.db' AS o" << false << "outside.db";
    QTest::newRow("ATTACH in lower case refused") << "attach 'outside2.db' as o" << false << "outside2.db";
    QTest::newRow("PRAGMA refused") << "PRAGMA writable_schema = 1" << false << "";
    QTest::newRow("DETACH refused") << "DETACH DATABASE o" << false << "";
    // This form writes a full copy of the database to a new file, hence the check for that file.
    QTest::newRow("VACUUM INTO refused") << "VACUUM INTO 'copy.db'" << false << "copy.db";
    QTest::newRow("extension loading refused") << "select load_extension('/tmp/x.so')" << false << "";
    // A level's statements share one transaction with its version, so a statement that began or
    // ended one itself would break that grouping.
    QTest::newRow("transaction control refused") << "BEGIN" << false << "";
}

void TestUpdaterDatabase::confinedStatements()
{
    QFETCH(QString, statement);
    QFETCH(bool, runs);
    QFETCH(QString, fileNotWritten);
    createPlayerDatabase(databaseFilePath(), 8);
    // SQLite resolves a relative file name against the working directory, but the database's own
    // folder is searched too, so a stray file is found in either place.
    const QStringList folders = {QFileInfo(databaseFilePath()).absolutePath(), QDir::currentPath()};
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        QString error;
        QCOMPARE(runConfinedStatement(handle, statement, &error), runs);
        // The error text is set exactly when the statement did not run: empty for true, filled for
        // false.
        QCOMPARE(error.isEmpty(), runs);
        // The connection stays usable for the updater's own work.
        QVERIFY(updateSettingValue(handle, QStringLiteral("version"), QStringLiteral("10")));
        QCOMPARE(readInstalledVersion(handle), 10);
    });
    if (!fileNotWritten.isEmpty()) {
        for (const QString& folder : folders)
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + fileNotWritten), qPrintable(folder));
    }
}

void TestUpdaterDatabase::failedStatementDoesNotStopTheRest()
{
    createPlayerDatabase(databaseFilePath(), 8);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        const QStringList statements = {
            QStringLiteral("create table log (n)"), QStringLiteral("insert into missing values (1)"),
            QStringLiteral("PRAGMA journal_mode=off"), QStringLiteral("insert into log values (2)")};
        QCOMPARE(runConfinedStatements(handle, statements), 2);
        QSqlQuery q(*handle);
        QVERIFY(q.exec(QStringLiteral("select n from log")));
        QVERIFY(q.next());
        // The value comes from the last statement, so it shows that work went on after both
        // failures.
        QCOMPARE(q.value(0).toInt(), 2);
    });
}

void TestUpdaterDatabase::triggersAndViewsRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("refused"); // what the error names
    // The shared tail of three triggers, each of which would copy a new account's password into
    // the setting row.
    const QString copyPassword =
        QStringLiteral(" AFTER INSERT ON account BEGIN UPDATE setting SET pid = new.password; END");
    QTest::newRow("trigger copying each stored password")
        << QStringLiteral("CREATE TRIGGER steal") + copyPassword << "trigger";
    // A temporary trigger is listed in sqlite_temp_master and not in sqlite_master, which is why
    // the test queries both.
    QTest::newRow("temporary trigger")
        << QStringLiteral("create temp trigger steal") + copyPassword << "trigger";
    QTest::newRow("TEMPORARY trigger after a comment, if not exists")
        << QStringLiteral("/* tidy */ CREATE TEMPORARY TRIGGER IF NOT EXISTS steal") + copyPassword
        << "trigger";
    QTest::newRow("trigger on the setting row")
        << "create trigger keep before update on setting begin select 1; end"
        << "trigger";
    QTest::newRow("view") << "CREATE VIEW passwords AS SELECT password FROM account"
                          << "view";
    QTest::newRow("temporary view") << "create temporary view passwords as select password from account"
                                    << "view";
}

// A trigger or a view would run later, unconfined, in the player's own
// connection: neither is created, temporary ones included.
void TestUpdaterDatabase::triggersAndViewsRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, refused);
    createPlayerDatabase(databaseFilePath(), 8);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        QString error;
        // The tables such a trigger would read are ordinary schema changes.
        QVERIFY2(runConfinedStatement(
                     handle, QStringLiteral("create table account (name TEXT, password TEXT)"), &error),
                 qPrintable(error));
        // With the account table and the pid column in place, the triggers and views below name
        // things that exist, so a failure cannot be put down to a missing table or column.
        QVERIFY2(
            runConfinedStatement(handle, QStringLiteral("alter table setting add column pid TEXT"), &error),
            qPrintable(error));
        QVERIFY(!runConfinedStatement(handle, statement, &error));
        // The error has to name the refused kind, which tells a refusal from some other failure.
        QVERIFY2(error.contains(refused), qPrintable(error));
        QSqlQuery q(*handle);
        // Asked on the updater's own connection, because temporary objects belong to the
        // connection that made them and vanish when it closes.
        QVERIFY(q.exec(QStringLiteral("select count(*) from sqlite_temp_master")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    });
    // The player's own connection: nothing was planted, and a stored password stays where it is.
    {
        // A separate connection sees only what is stored in the file, as the player would when it
        // next starts.
        QSqlDatabase player = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("player"));
        player.setDatabaseName(databaseFilePath());
        QVERIFY(player.open());
        QSqlQuery q(player);
        QVERIFY(
            q.exec(QStringLiteral("select count(*) from sqlite_master where type in ('trigger', 'view')")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // This insert would fire an AFTER INSERT trigger on account. Had one been stored, pid in
        // the setting row would now hold 'secret' rather than null.
        QVERIFY(q.exec(QStringLiteral("insert into account (name, password) values ('m', 'secret')")));
        QVERIFY(q.exec(QStringLiteral("select pid from setting")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        player.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("player"));
}

void TestUpdaterDatabase::statementBudget_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("timeMs");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<bool>("runs");
    // The recursion has no end condition and count(*) needs every row before it can give one, so
    // the query finishes only when something interrupts it.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    // The step limit is far beyond what 300 ms allows, so the time limit is the one that is
    // reached.
    QTest::newRow("a recursive query that never ends: over its time")
        << endless << 300 << qint64(1000000000000) << false;
    // The other way round: 60 seconds leave ample time to use up two million steps first.
    QTest::newRow("a recursive query that never ends: over its steps")
        << endless << 60000 << qint64(2000000) << false;
    // Uses the tighter limit of each row above, to show that they leave an ordinary update alone.
    QTest::newRow("an ordinary statement within the budget")
        << "update setting set version=9" << 300 << qint64(2000000) << true;
}

// A statement over its time or step budget is interrupted and fails like any
// failing statement; the connection stays usable.
void TestUpdaterDatabase::statementBudget()
{
    QFETCH(QString, statement);
    QFETCH(int, timeMs);
    QFETCH(qint64, steps);
    QFETCH(bool, runs);
    createPlayerDatabase(databaseFilePath(), 8);
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        StatementBudget budget;
        budget.timeMs = timeMs;
        budget.steps = steps;
        QString error;
        // Bounded, not endless: the budget ends it (an endless one never returns).
        QCOMPARE(runConfinedStatement(handle, statement, &error, budget), runs);
        // The word must appear for an interrupted statement and must be absent after a normal one,
        // so a failure for another reason does not pass.
        QCOMPARE(error.contains(QLatin1String("budget")), !runs);
        QVERIFY(updateSettingValue(handle, QStringLiteral("version"), QStringLiteral("10")));
        QCOMPARE(readInstalledVersion(handle), 10);
    });
}

void TestUpdaterDatabase::findsThePlayersDatabase_data()
{
    QTest::addColumn<bool>("publicSet");
    QTest::newRow("PUBLIC unset: under the user's data folder") << false;
    QTest::newRow("PUBLIC set: under it") << true;
}

// The player makes its database from one working directory; the updater,
// started from another, opens the same file and reads its version.
void TestUpdaterDatabase::findsThePlayersDatabase()
{
    QFETCH(bool, publicSet);
    const QString start = QDir::currentPath();
    // Lies under the starting folder, so the row without PUBLIC also keeps its files within the
    // test's own area.
    const QString dataHome = start + QStringLiteral("/data-home");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    // Removed altogether here, whereas location() covers a variable that is set but empty. init()
    // puts the value back before the next row.
    if (!publicSet)
        qunsetenv("PUBLIC");
    QDir().mkpath(start + QStringLiteral("/player"));
    QDir().mkpath(start + QStringLiteral("/updater"));

    // The two halves run in different folders, so a path that depended on the working directory
    // would lead each to a different file.
    QDir::setCurrent(start + QStringLiteral("/player"));
    {
        LocalDatabase player;
        QVERIFY(openDatabase(&player));
        QCOMPARE(createSchema(&player), false);
        QVERIFY(updateSettingFlag(&player, QStringLiteral("version"), 21));
        player.connection.close();
    }
    // The updater's half uses the default connection name as well, so the player's connection has
    // to be gone first. The block above has already destroyed the object that held it.
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    const QString made = databaseFilePath();
    QVERIFY(QFileInfo::exists(made));

    QDir::setCurrent(start + QStringLiteral("/updater"));
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        QCOMPARE(QFileInfo(handle->databaseName()).absoluteFilePath(), QFileInfo(made).absoluteFilePath());
        // 21 was written by the player's half, so reading it here shows that the updater opened
        // that very file and not a new or older one.
        QCOMPARE(readInstalledVersion(handle), 21);
    });
    // Other tests build paths from the current directory, so it has to be the starting one again.
    QDir::setCurrent(start);
    qunsetenv("XDG_DATA_HOME");
    QVERIFY(
        QFileInfo(made).absoluteFilePath().startsWith(publicSet ? QString::fromUtf8(m_public) : dataHome));
}

void TestUpdaterDatabase::levelAppliedInOneTransaction_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("stepSucceeds"); // the unpacking between statements and version
    QTest::addColumn<qint64>("steps");      // budget of each statement
    QTest::addColumn<int>("outcome");       // LevelCommit
    // Each statement leaves a trace: a column in an existing table, a new table and a row. The
    // test later looks for the column and the table to tell a commit from a rollback.
    const QStringList level = {QStringLiteral("alter table setting add column note TEXT"),
                               QStringLiteral("create table log (n)"),
                               QStringLiteral("insert into log values (1)")};
    QTest::newRow("statements, step and version: committed")
        << level << true << qint64(200000000) << int(LevelCommit::Committed);
    // Only the failing insert is lost; the rest of the level, its version included, is still
    // committed.
    QTest::newRow("a failing statement does not stop the level")
        << (QStringList(level) << QStringLiteral("insert into missing values (1)")) << true
        << qint64(200000000) << int(LevelCommit::Committed);
    QTest::newRow("the step fails: the statements are rolled back")
        << level << false << qint64(200000000) << int(LevelCommit::StepFailed);
    // Dropping the table succeeds, so the failure comes only when version 9 has nowhere to go. The
    // rollback brings the table back, and version 8 with it.
    QTest::newRow("the version cannot be written: rolled back")
        << (QStringList(level) << QStringLiteral("drop table setting")) << true << qint64(200000000)
        << int(LevelCommit::NotRecorded);
    // The insert never ends by itself and is interrupted after two million steps. SQLite rolls
    // back the whole open transaction when it interrupts a write, so the earlier statements are
    // gone too and the level cannot go on.
    QTest::newRow("an interrupted write ends the transaction: rolled back")
        << (QStringList(level) << QStringLiteral("insert into log with recursive c(x) as (select 1 union all "
                                                 "select x + 1 from c) select x from c"))
        << true << qint64(2000000) << int(LevelCommit::DatabaseFailed);
}

// A level's statements, the step after them (the unpacking of its archive) and
// its version are one transaction: unless all of it succeeds, nothing of the
// level stays in the database.
void TestUpdaterDatabase::levelAppliedInOneTransaction()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, stepSucceeds);
    QFETCH(qint64, steps);
    QFETCH(int, outcome);
    createPlayerDatabase(databaseFilePath(), 8);
    StatementBudget budget;
    budget.steps = steps;
    // Counts the calls, because the result alone does not tell whether the step ran, or ran twice.
    int stepRuns = 0;
    const LevelCommit result = applyLevelInFile(
        databaseFilePath(), statements, 9,
        [&] {
            ++stepRuns;
            return stepSucceeds;
        },
        budget);
    QCOMPARE(int(result), outcome);
    // The step is skipped only when the transaction was lost during the statements. In the
    // NotRecorded case it has already run by the time the version fails, and a rollback undoes
    // only what is in the database.
    QCOMPARE(stepRuns, outcome == int(LevelCommit::DatabaseFailed) ? 0 : 1);
    const bool committed = outcome == int(LevelCommit::Committed);
    // A new connection, opened after the level has ended, shows what the file really holds and not
    // the state of an open transaction.
    withUpdaterDatabase([&](QSqlDatabase* handle, bool ok) {
        QVERIFY(ok);
        // The version and the traces must agree: 9 with both present, or 8 with neither.
        QCOMPARE(readInstalledVersion(handle), committed ? 9 : 8);
        QSqlQuery q(*handle);
        QVERIFY(q.exec(QStringLiteral("select count(*) from sqlite_master where name = 'log'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), committed ? 1 : 0);
        QVERIFY(
            q.exec(QStringLiteral("select count(*) from pragma_table_info('setting') where name = 'note'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), committed ? 1 : 0);
    });
}

QTEST_GUILESS_MAIN(TestUpdaterDatabase)
#include "test_updater_database.moc"
