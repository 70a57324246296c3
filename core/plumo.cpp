/*
 * Works out the core's paths, holds two process-wide values and trims the song cache. Paths are
 * worked out anew on each call; the INI file and the default cache folder both lie under
 * configDir(), which creates that folder first. The playing type is guarded by a mutex and the
 * cache limit is an atomic, so threads can share them. trimSongCache() does not read that limit:
 * folder, limit and files to keep come from its caller.
 */
#include "plumo.h"

#include "configfolder.h"
#include "plumoconfig.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#ifndef PLUMO_CORE_VERSION
#define PLUMO_CORE_VERSION "3.3.0"
#endif

namespace
{

QAtomicInteger<qint64> g_cacheLimit(Plumo::DEFAULT_CACHE_LIMIT);

QMutex g_typeMutex;
QString g_playingType = QStringLiteral("64k");

struct StateRegistration {
    StateRegistration() { qRegisterMetaType<Plumo::State>("Plumo::State"); }
};
const StateRegistration g_stateRegistration;

} // namespace

namespace Plumo
{

const char* const KEY_CACHE_FOLDER = "General/folder_root_music_cache";

QString configDir()
{
    const QString dir = plumoConfigFolder();
    QDir().mkpath(dir);
    return dir;
}

QString configFile()
{
    return configDir() + QStringLiteral("/plumo.ini");
}

QString pluginsPath()
{
    const QString env = qEnvironmentVariable("PLUMO_PLUGINS_PATH");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(appDir + QStringLiteral("/plugins"));
}

void setPlayingType(const QString& type)
{
    QMutexLocker lock(&g_typeMutex);
    g_playingType = type;
}

QString playingType()
{
    QMutexLocker lock(&g_typeMutex);
    return g_playingType;
}

QString strVersion()
{
    return QStringLiteral(PLUMO_CORE_VERSION);
}

QString cacheDir()
{
    QString dir = PlumoConfig().value(QLatin1String(KEY_CACHE_FOLDER)).toString();
    if (dir.isEmpty())
        dir = configDir() + QStringLiteral("/cache");
    return QDir::cleanPath(dir);
}

void setCacheDir(const QString& folder)
{
    PlumoConfig config;
    config.setValue(QLatin1String(KEY_CACHE_FOLDER), folder);
    config.sync();
}

void setCacheLimit(qint64 bytes)
{
    g_cacheLimit.storeRelaxed(bytes);
}

qint64 cacheLimit()
{
    return g_cacheLimit.loadRelaxed();
}

qint64 trimSongCache(const QString& folder, qint64 limit, const QStringList& keep)
{
    static const QRegularExpression own(QStringLiteral("^[0-9a-f]{40}\\.[a-z0-9]{1,5}(\\.part)?$"));
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty())
        return 0;
    // Oldest first.
    QFileInfoList songs;
    qint64 total = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                             QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : entries) {
        if (!own.match(file.fileName()).hasMatch())
            continue;
        // Kept files count too, though they are not removed: with a limit of 100, a kept file of
        // 80 and others of 30 (older) and 20, the total is 130, and removing the 30 is enough.
        total += file.size();
        if (!keep.contains(file.absoluteFilePath()))
            songs << file;
    }
    qint64 removed = 0;
    for (const QFileInfo& file : qAsConst(songs)) {
        // A negative limit acts as 0.
        if (total - removed <= qMax<qint64>(0, limit))
            break;
        // A file that cannot be removed is not counted, so the loop goes on to the next newer one.
        if (QFile::remove(file.absoluteFilePath()))
            removed += file.size();
    }
    return removed;
}

} // namespace Plumo
