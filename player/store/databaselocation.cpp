#include "databaselocation.h"

#include <QDir>

bool databaseFolderFromPublic()
{
    return !qEnvironmentVariable("PUBLIC").isEmpty();
}

QString databaseFolder()
{
    const QString root = qEnvironmentVariable("PUBLIC");
    if (root.isEmpty())
        return QDir::currentPath();
    return QStringLiteral("%0/plumo").arg(root);
}

QString databaseFilePath()
{
    return databaseFolder() + QStringLiteral("/my.db.sqlite");
}

QString databaseBackupPath()
{
    return databaseFolder() + QStringLiteral("/my.db.bk");
}
