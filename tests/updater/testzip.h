#pragma once

// Small helpers of the updater tests: zip archives written with QuaZip.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

struct TestZipEntry {
    QString name;
    QByteArray content;
    QFile::Permissions permissions = {}; // none: no Unix mode stored
    bool symlink = false;                // content is the link's target
};

inline bool writeTestZip(const QString& path, const QList<TestZipEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const TestZipEntry& e : entries) {
        QuaZipNewInfo info(e.name);
        if (e.symlink)
            info.externalAttr = (0120777u << 16);
        else if (e.permissions)
            info.setPermissions(e.permissions);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        if (file.write(e.content) != e.content.size())
            return false;
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

inline QByteArray readTestFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeTestFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
