#include "storagefolders.h"

#include "databaselocation.h"
#include "entity_setting.h"
#include "globals.h"
#include "plumo.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>

#include <unistd.h>

const char* const kFolderExplanationFileName = "Plumo目录说明.txt";

namespace
{

// The folder `name` in `base`: base, "/", name; nothing is normalised.
QString folderIn(const QString& base, const QString& name)
{
    return QStringLiteral("%0/%1").arg(base, name);
}

// The default download folder on a root ("/home/u" gives "/home/u/Plumo").
QString plumoFolderOn(const QString& root)
{
    if (root.endsWith(QLatin1Char('/')))
        return root + QStringLiteral("Plumo");
    return root + QStringLiteral("/Plumo");
}

bool folderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Creates the last folder of the path only (its parent must exist).
bool makeOneLevel(const QString& path)
{
    if (folderExists(path))
        return true;
    return !path.isEmpty() && QDir().mkdir(path);
}

void writeExplanationFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return; // whatever it holds, the user's file stays
    const QString text = QStringLiteral("文件夹") + QString(11, QLatin1Char(' ')) +
                         QStringLiteral("说明\r\n") + QStringLiteral("\r\n") + QStringLiteral("64k") +
                         QString(14, QLatin1Char(' ')) + QStringLiteral("低音质下载完成后的音乐文件\r\n") +
                         QStringLiteral("\r\n") + QStringLiteral("320k") + QString(13, QLatin1Char(' ')) +
                         QStringLiteral("高音质下载完成后的音乐文件\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    file.commit();
}

} // namespace

qint64 storageFreeBytes(const QString& path)
{
    const QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return 0;
    return qMax<qint64>(0, info.bytesFree());
}

bool storageRootAcceptable(const QString& root, const QByteArray& fileSystemType)
{
    // Pseudo file systems, and those that live in memory: a download there is
    // gone at the next start.
    static const QSet<QByteArray> refused = {
        "proc",        "sysfs",    "devtmpfs", "devpts",     "cgroup",    "cgroup2",  "securityfs", "debugfs",
        "tracefs",     "pstore",   "bpf",      "mqueue",     "hugetlbfs", "configfs", "fusectl",    "autofs",
        "binfmt_misc", "efivarfs", "nsfs",     "rpc_pipefs", "squashfs",  "ramfs",    "tmpfs",
    };
    if (refused.contains(fileSystemType))
        return false;
    const QFileInfo info(root);
    if (!info.isDir() || !info.isWritable())
        return false;
    // A folder other users can write to (like /tmp) lets them put a "Plumo"
    // of their own there first.
    if (info.permission(QFile::WriteOther))
        return false;
    if (info.permission(QFile::WriteGroup) && info.groupId() != ::getegid())
        return false;
    return true;
}

bool plumoFolderAcceptable(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink())
        return true; // made when it is needed
    if (info.isSymLink() || !info.isDir())
        return false;
    return info.ownerId() == ::geteuid();
}

bool downloadFolderUsable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir() && info.isWritable();
    // Only the last level is made when the folders are set up.
    const QFileInfo parent(info.absolutePath());
    if (!parent.isDir() || !parent.isWritable())
        return false;
    QDir dir;
    if (!dir.mkdir(folder))
        return false; // a name the disk does not take
    dir.rmdir(folder);
    return true;
}

QStringList storageRootCandidates()
{
    QStringList roots;
    const QString home = QDir::homePath();
    if (storageRootAcceptable(home, QStorageInfo(home).fileSystemType()))
        roots.append(home);
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        const QString root = volume.rootPath();
        if (roots.contains(root) || !storageRootAcceptable(root, volume.fileSystemType()))
            continue;
        roots.append(root);
    }
    return roots;
}

QString pickBestStorageRoot(const QStringList& roots, const std::function<qint64(const QString&)>& freeBytes)
{
    if (roots.isEmpty())
        return QString();
    QString best = roots.first();
    quint64 bestFree = static_cast<quint64>(qMax<qint64>(0, freeBytes(best)));
    for (int i = 1; i < roots.size(); ++i) {
        const quint64 free = static_cast<quint64>(qMax<qint64>(0, freeBytes(roots.at(i))));
        if (free > bestFree) {
            best = roots.at(i);
            bestFree = free;
        }
    }
    return best;
}

void initStorageFolders()
{
    initStorageFolders(storageRootCandidates(), storageFreeBytes);
}

void initStorageFolders(const QStringList& roots, const std::function<qint64(const QString&)>& freeBytes)
{
    Entity_Setting fallback;
    Entity_Setting& setting = currentSetting ? *currentSetting : fallback;

    // 1, 2: the best root and the default download folder on it. A root whose
    // "Plumo" is a link or someone else's folder is passed over.
    QStringList usable;
    for (const QString& root : roots) {
        if (plumoFolderAcceptable(plumoFolderOn(root)))
            usable.append(root);
    }
    QString bestRoot = pickBestStorageRoot(usable, freeBytes);
    if (bestRoot.isEmpty() && plumoFolderAcceptable(plumoFolderOn(QDir::homePath())))
        bestRoot = QDir::homePath();
    // Empty when no root is usable: the data root's "download" folder serves.
    const QString bestFolder = bestRoot.isEmpty() ? QString() : plumoFolderOn(bestRoot);

    // 3, 4: the data root (the database's folder) and the picture folders.
    makeDatabaseFolder();
    dataRootDir = databaseFolder();
    const QString dataRootDownload = folderIn(dataRootDir, QStringLiteral("download"));
    if (setting.download_folder.isEmpty())
        setting.download_folder = bestFolder.isEmpty() ? dataRootDownload : bestFolder;
    imagesDir = folderIn(dataRootDir, QStringLiteral("images"));
    imageCacheDir = folderIn(imagesDir, QStringLiteral("cache"));
    imageCache120Dir = folderIn(imageCacheDir, QStringLiteral("120"));
    imageCacheZhuoZheDir = QStringLiteral("%0/%1/zhuoZhe").arg(imagesDir, QStringLiteral("cache"));
    backgroundDir = folderIn(imagesDir, QStringLiteral("background"));

    // 5: the download folder, with its fallbacks (in memory only).
    if (!makeOneLevel(setting.download_folder)) {
        setting.download_folder = bestFolder;
        if (bestFolder.isEmpty() || !makeOneLevel(setting.download_folder)) {
            setting.download_folder = dataRootDownload;
            makeOneLevel(setting.download_folder);
        }
    }

    // 6: the music folder.
    musicDir = folderIn(setting.download_folder, QStringLiteral("music"));
    makeOneLevel(musicDir);

    // 7: the cache folder, with its fallbacks.
    if (setting.cache_folder.isEmpty())
        setting.cache_folder = folderIn(musicDir, QStringLiteral("cache"));
    if (!makeOneLevel(setting.cache_folder)) {
        setting.cache_folder = folderIn(setting.download_folder, QStringLiteral("cache"));
        if (!makeOneLevel(setting.cache_folder)) {
            setting.cache_folder = folderIn(dataRootDir, QStringLiteral("cache"));
            makeOneLevel(setting.cache_folder);
        }
    }

    // 8: the cache and quality folders.
    cacheDir = setting.cache_folder;
    downloadCacheDir = folderIn(cacheDir, QStringLiteral("download_cache"));
    music64kDir = folderIn(musicDir, QStringLiteral("64k"));
    music320kDir = folderIn(musicDir, QStringLiteral("320k"));

    // 9: every folder, parents first.
    for (const QString& folder :
         {dataRootDir, imagesDir, imageCacheDir, imageCache120Dir, imageCacheZhuoZheDir, backgroundDir,
          setting.download_folder, cacheDir, downloadCacheDir, music64kDir, music320kDir})
        makeOneLevel(folder);

    // 10: the explanation file.
    writeExplanationFile(musicDir + QLatin1Char('/') + QString::fromUtf8(kFolderExplanationFileName));

    // 11: tell the player core where the cache is and how large it may grow.
    Plumo::setCacheDir(cacheDir);
    Plumo::setCacheLimit(songCacheLimit(setting.auto_cache, setting.auto_cache_size));
}

qint64 songCacheLimit(bool autoCache, int autoCacheSize)
{
    if (autoCache)
        return Q_INT64_C(5144576000);
    return qint64(autoCacheSize) * Q_INT64_C(1024000);
}
