#pragma once

#include <QList>
#include <QString>

class QObject;

// One plug-in of a plug-in folder: its root object and its file.
struct LoadedPlugin {
    QObject* instance = nullptr;
    QString fileName;     // the name in the folder
    QString absolutePath; // the full path of the file
};

// Loads every file of the folder `subfolder` below the plug-in path. A file
// that is no plug-in gives one warning "<registry>: <reason>" and is left out;
// a missing folder gives no plug-in.
QList<LoadedPlugin> loadPluginFolder(const QString& subfolder, const char* registry);
