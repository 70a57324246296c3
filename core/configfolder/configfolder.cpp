/*
 * Picks the folder path, treating an empty variable as unset, and normalises it with cleanPath(),
 * so a trailing slash makes no difference.
 */
#include "configfolder.h"

#include <QDir>
#include <QStandardPaths>

QString plumoConfigFolder()
{
    QString dir = qEnvironmentVariable("PLUMO_CONFIG_DIR");
    if (dir.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
        dir = base + QStringLiteral("/plumo");
    }
    return QDir::cleanPath(dir);
}
