#include "databaselocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool databaseFolderFromPublic()
{
    return !qEnvironmentVariable("PUBLIC").isEmpty();
}

QString databaseRootFolder()
{
    const QString root = qEnvironmentVariable("PUBLIC");
    if (!root.isEmpty())
        return root;
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data;
}

QString databaseFolder()
{
    return QStringLiteral("%0/plumo").arg(databaseRootFolder());
}

QString databaseFilePath()
{
    return databaseFolder() + QStringLiteral("/my.db.sqlite");
}

QString databaseBackupPath()
{
    return databaseFolder() + QStringLiteral("/my.db.bk");
}

bool makeDatabaseFolder()
{
    const QString folder = databaseFolder();
    if (QFileInfo(folder).isDir())
        return true;
    // The shared folder named by "PUBLIC" is the system's; only "plumo" is
    // made in it. The user's data folder may not exist yet on a new account.
    if (!databaseFolderFromPublic())
        QDir().mkpath(databaseRootFolder());
    return QDir().mkdir(folder);
}
