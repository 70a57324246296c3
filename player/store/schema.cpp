// The schema of the local store and its seed rows, kept as numbered steps in
// the resource ":/store/schema/<n>". A new database runs every step; an
// existing one runs the steps above its "PRAGMA user_version". Each step is one
// transaction.

#include "localdatabase.h"

#include "databaselocation.h"
#include "feedback.h"
#include "storeconnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>

static void initStoreResources()
{
    Q_INIT_RESOURCE(store);
}

namespace
{

// The highest step of the schema.
const int kSchemaVersion = 4;

QStringList readStatements(int step)
{
    initStoreResources();
    QFile file(QStringLiteral(":/store/schema/%1").arg(step));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList statements;
    QString current;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().startsWith(QLatin1String("--")) || (current.isEmpty() && line.trimmed().isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    return statements;
}

bool objectExists(const LocalDatabase* db, const QString& type, const QString& name)
{
    return storeutil::selectValue(
               db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?"),
               {type, name})
               .toInt() > 0;
}

// Runs one step in one transaction. Tables and indexes that exist already are
// left alone, and seed rows go only into tables this step created.
bool applyStep(LocalDatabase* db, int step)
{
    const QStringList statements = readStatements(step);
    if (statements.isEmpty()) {
        qCWarning(lcStore) << "schema step" << step << "is missing";
        return false;
    }
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+)"));
    static const QRegularExpression createIndex(QStringLiteral("^CREATE (?:UNIQUE )?INDEX (\\w+)"));
    static const QRegularExpression insertInto(QStringLiteral("^INSERT INTO (\\w+)"));

    storeutil::Transaction transaction(db);
    if (!transaction.isActive())
        return false;
    QSet<QString> createdTables;
    for (const QString& sql : statements) {
        QRegularExpressionMatch m = createTable.match(sql);
        if (m.hasMatch()) {
            if (objectExists(db, QStringLiteral("table"), m.captured(1)))
                continue;
            createdTables.insert(m.captured(1));
        } else if ((m = createIndex.match(sql)).hasMatch()) {
            if (objectExists(db, QStringLiteral("index"), m.captured(1)))
                continue;
        } else if ((m = insertInto.match(sql)).hasMatch()) {
            if (!createdTables.contains(m.captured(1)))
                continue;
        }
        StoreQuery q(db, sql);
        if (!q.exec()) {
            qCWarning(lcStore) << "schema step" << step << "failed; nothing of it is kept";
            return false; // the transaction rolls back
        }
    }
    StoreQuery version(db, QStringLiteral("PRAGMA user_version = %1").arg(step));
    if (!version.exec())
        return false;
    return transaction.commit();
}

int userVersion(const LocalDatabase* db)
{
    return storeutil::selectValue(db, QStringLiteral("PRAGMA user_version")).toInt();
}

} // namespace

bool createSchema(LocalDatabase* db)
{
    return createSchema(db, backupDatabase);
}

bool createSchema(LocalDatabase* db, const std::function<void()>& refreshBackup)
{
    if (!db || !db->isOpen()) {
        refreshBackup();
        return false;
    }
    bool found = false;
    const int folders = storeutil::selectValue(db,
                                               QStringLiteral("SELECT count(*) FROM sqlite_master "
                                                              "WHERE type = 'table' AND name = 'folder'"),
                                               {}, &found)
                            .toInt();
    if (found && folders != 0) {
        // An existing database: it holds step 1 at least; run the later steps.
        int version = userVersion(db);
        if (version < 1) {
            StoreQuery q(db, QStringLiteral("PRAGMA user_version = 1"));
            q.exec();
            version = 1;
        }
        for (int step = version + 1; step <= kSchemaVersion; ++step) {
            if (!applyStep(db, step))
                break;
        }
        refreshBackup();
        return true;
    }

    // A new database. A backup beside it means the database was lost.
    const QString backup = databaseBackupPath();
    QString report;
    if (QFileInfo::exists(backup)) {
        const bool fromPublic = databaseFolderFromPublic();
        report =
            QStringLiteral("ERROR: %1 Database is gone. recreate database.").arg(fromPublic ? 1004 : 1003);
        // Keep the old backup under a dated name before the new one replaces it.
        const QString aside = QStringLiteral("%1.%2").arg(
            backup, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
        const QString partial = aside + QStringLiteral(".partial");
        QFile::remove(partial);
        if (!QFile::copy(backup, partial) ||
            std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(aside).constData()) != 0) {
            QFile::remove(partial);
            qCWarning(lcStore) << "the old backup could not be kept aside";
        }
    }
    bool created = true;
    for (int step = 1; step <= kSchemaVersion && created; ++step)
        created = applyStep(db, step);
    if (created)
        refreshBackup();
    else
        qCWarning(lcStore) << "the schema could not be created; the backup is left as it was";
    // The report goes to the site on the pool once the store has answered.
    if (!report.isEmpty())
        postFeedbackLater(report);
    return false;
}
