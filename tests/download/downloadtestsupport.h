#pragma once

// Shared by the download tests: a song file of known bytes, a queue row for
// it, and the stand-in site set up as play-path service and media servers.

#include "entity_server.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "playlistitem.h"
#include "servertables.h"
#include "siteconfig.h"
#include "standinsite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace dltest
{

// Bytes that differ at every offset (a shifted range would be noticed).
inline QByteArray songBytes(int size, quint32 seed = 7)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline Entity_Server* range(int minId, int maxId, const QString& base)
{
    auto* s = new Entity_Server;
    s->minId = minId;
    s->maxId = maxId;
    s->baseUrl = base;
    return s;
}

// Download addresses: "<site>/a/<path>" (play-path route, both qualities) and
// the direct fall-back "<site>/b/<path>".
inline void installServers(const StandInSite& site)
{
    const QString a = site.baseUrl() + QStringLiteral("/a/");
    const QString b = site.baseUrl() + QStringLiteral("/b/");
    replaceServerTables(
        {new QList<Entity_Server*>{range(0, 999999, a)}, new QList<Entity_Server*>{range(0, 999999, a)},
         new QList<Entity_Server*>{range(0, 999999, b)}, new QList<Entity_Server*>{range(0, 999999, b)},
         new QList<Entity_Server*>{range(0, 999999, a)}});
}

// The play-path service answers without a suffix: the address is base + path.
inline void servePlayPath(StandInSite& site)
{
    const QByteArray answer = "<newPlayPath></newPlayPath><backValue>0</backValue>";
    site.setReply("/loadmp3_JMPath_2015.asp", answer, 200, "text/plain");
    site.setReply("/loadmp3_JMPath_2015HQ.asp", answer, 200, "text/plain");
}

// A queue row for music id `id` in "64k" whose files lie under `folder`.
inline PlayListItem* queueItem(const QString& folder, int id = 42,
                               const QString& path = QStringLiteral("music/song.mp3"))
{
    auto* item = new PlayListItem;
    const QString key = QStringLiteral("%1_64k").arg(id);
    item->insert(PlayListItem::Name, QStringLiteral("song %1").arg(id));
    item->insert(PlayListItem::MusicId, QString::number(id));
    item->insert(PlayListItem::UploadUrl, path);
    item->insert(PlayListItem::TagPath, path);
    item->insert(PlayListItem::Status, QStringLiteral("waiting"));
    item->insert(PlayListItem::LocalUrl, folder + QStringLiteral("/64k/song%1.mp3").arg(id));
    item->insert(PlayListItem::LocalFolder, folder + QStringLiteral("/cache/") + key);
    item->insert(PlayListItem::Format, QStringLiteral("64k"));
    item->insert(PlayListItem::MusicKey, key);
    item->insert(PlayListItem::MusicType, QStringLiteral("0"));
    return item;
}

} // namespace dltest
