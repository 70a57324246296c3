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

// Damages the stored data of the entry `name` of a written archive in place
// (one byte of it changed), so that entry alone fails its check when unpacked.
inline bool damageTestZipEntry(const QString& path, const QString& name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    // The local headers come before the central directory: the first place
    // the name stands is the entry's own header.
    const QByteArray encoded = name.toUtf8();
    const int at = bytes.indexOf(encoded);
    const int header = at - 30;
    if (header < 0 || !bytes.mid(header, 4).startsWith("PK\x03\x04"))
        return false;
    const auto le16 = [&](int offset) {
        return int(quint8(bytes.at(offset))) | (int(quint8(bytes.at(offset + 1))) << 8);
    };
    const int data = at + le16(header + 26) + le16(header + 28);
    const int damaged = data + 16;
    if (damaged >= bytes.size())
        return false;
    bytes[damaged] = char(bytes.at(damaged) ^ 0x5a);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

// Bytes that do not compress, so an entry made of them is stored long.
inline QByteArray noiseBytes(int size, quint32 seed)
{
    QByteArray bytes;
    bytes.reserve(size);
    quint32 x = 2463534242u ^ seed;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.append(char(x & 0xff));
    }
    return bytes;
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
