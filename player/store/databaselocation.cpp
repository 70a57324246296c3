#include "databaselocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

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
    const QByteArray path = QFile::encodeName(folder);
    if (!QFileInfo(folder).isDir()) {
        // The shared folder named by "PUBLIC" is the system's; only "plumo" is
        // made in it. The user's data folder may not exist yet on a new account.
        if (!databaseFolderFromPublic())
            QDir().mkpath(databaseRootFolder());
        if (::mkdir(path.constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    // The folder holds the enciphered password: no one else enters it. A
    // folder of an older start (made 0755) is closed too.
    struct stat st = {};
    if (::stat(path.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0077) != 0)
        ::chmod(path.constData(), st.st_mode & 0700);
    return true;
}

void keepFilePrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0077) != 0)
        ::chmod(name.constData(), st.st_mode & 0600);
}
