#include "plumo.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

#ifndef PLUMO_CORE_VERSION
#define PLUMO_CORE_VERSION "3.3.0"
#endif

namespace
{

const char* const KEY_CACHE_FOLDER = "General/folder_root_music_cache";

QMutex g_typeMutex;
QString g_playingType = QStringLiteral("64k");

struct StateRegistration {
    StateRegistration() { qRegisterMetaType<Plumo::State>("Plumo::State"); }
};
const StateRegistration g_stateRegistration;

} // namespace

namespace Plumo
{

QString configDir()
{
    QString dir = qEnvironmentVariable("PLUMO_CONFIG_DIR");
    if (dir.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
        dir = base + QStringLiteral("/plumo");
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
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
    QSettings settings(configFile(), QSettings::IniFormat);
    QString dir = settings.value(QLatin1String(KEY_CACHE_FOLDER)).toString();
    if (dir.isEmpty())
        dir = configDir() + QStringLiteral("/cache");
    return QDir::cleanPath(dir);
}

} // namespace Plumo
