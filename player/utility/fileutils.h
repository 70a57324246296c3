#pragma once

// File and folder helpers. Most take a path relative to the program's folder
// (see absolutePath); fileNames, countFiles, isAbsolute, dirSize and readTextAt
// take a path as given (relative to the working directory). Texts are UTF-8.
// Never instantiated.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "systemutils.h"

class FileUtils : public QObject
{
    Q_OBJECT
public:
    static QString appDirPath();
    // Absolute path: loses one trailing "/" or "\"; relative: appDirPath() + "/" + path.
    static QString absolutePath(const QString& path);
    Q_INVOKABLE static bool exists(const QString& fileName);
    static bool pathExists(const QString& path);
    static bool isAbsolute(const QString& path);

    static QString readText(const QString& path);
    static QString readTextAt(const QString& path);
    // Replaces the file's content with the text; false when it cannot be opened.
    static bool writeText(const QString& path, const QString& text);
    static QByteArray readBytes(const QString& path);
    static bool writeBytes(const QByteArray* data, const QString& path, bool overwrite);
    static bool makeDir(const QString& path);
    static bool makePath(const QString& path);
    static QStringList fileNames(const QString& dirPath);
    static bool copyFile(const QString& source, const QString& target);
    static bool renameFile(const QString& oldPath, const QString& newPath);
    static bool removeFile(const QString& path);
    static void removeTree(const QString& path);
    static int countFiles(const QString& path);
    static bool createFile(const QString& path, int size, bool makeFolder);
    static qint64 fileSize(const QString& path);
    // Sum of the sizes of the plain files directly in the folder (no sub-folders).
    static quint64 dirSize(const QString& path);

private:
    FileUtils() = delete;
};
