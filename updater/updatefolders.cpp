/*
 * Works out where an update unpacks and keeps its files, and checks those folders by trying them
 * on the spot, without state, so the checks can be repeated at each start of an update.
 */
#include "updatefolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

QString installationFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool folderIsWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.plumo-update-probe-XXXXXX"));
    return probe.open();
}

QString privateArchiveFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/plumo/update");
}

bool makePrivateFolder(const QString& folder, QString* why)
{
    auto fail = [why](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (folder.isEmpty())
        return fail("no folder");
    if (!QDir().mkpath(folder))
        return fail("cannot be made");
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    // lstat reports on the link itself; stat would follow it, and the symbolic link test below
    // could never match.
    if (::lstat(path.constData(), &info) != 0)
        return fail("cannot be read");
    if (S_ISLNK(info.st_mode))
        return fail("is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return fail("is not a folder");
    if (info.st_uid != ::geteuid())
        return fail("belongs to another user");
    // The mask keeps the setuid, setgid and sticky bits in the comparison, so 0755 and 01700 both
    // lead to chmod while 0700 skips it.
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return fail("its mode cannot be set to 0700");
    return true;
}
