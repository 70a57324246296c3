/*
 * Loads the files of one plug-in folder through QPluginLoader and returns those that gave a root
 * object, logging the reason for each failure.
 */
#include "pluginfolder.h"

#include "playbacklog.h"
#include "plumo.h"

#include <QDir>
#include <QPluginLoader>

QList<LoadedPlugin> loadPluginFolder(const QString& subfolder, const char* registry)
{
    QList<LoadedPlugin> plugins;
    QDir dir(Plumo::pluginsPath());
    if (!dir.cd(subfolder))
        return plugins;
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : names) {
        // The loader lives for one file only. Its destructor does not unload the library, so the
        // instance remains usable after the loop.
        QPluginLoader loader(dir.absoluteFilePath(name));
        QObject* instance = loader.instance();
        if (!loader.isLoaded() || !instance) {
            qCWarning(lcPlayback, "%s: %s", registry, qPrintable(loader.errorString()));
            continue;
        }
        qCDebug(lcPlayback, "%s: loaded plugin %s", registry, qPrintable(name));
        plugins.append(LoadedPlugin{instance, name, dir.absoluteFilePath(name)});
    }
    return plugins;
}
