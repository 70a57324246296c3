#pragma once

#include <QList>
#include <QString>

// One media-server range: the server at `baseUrl` serves the music ids
// `minId` to `maxId`, both included. A `maxId` of 999999 reaches to the end of
// the id space.
class Entity_Server
{
public:
    int minId = 0;
    int maxId = 0;
    QString baseUrl; // plain text; a song's path is appended to it
};

// Whether a base address can serve songs: an http or https address. An
// address that did not decipher (an empty or garbled text) is none, and a range
// carrying one is not kept, stored or looked up.
inline bool isServerAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// A server list owns its records.
using ServerList = QList<Entity_Server*>;

// A range as the store keeps it in `key_set`: the range and the number of the
// list it belongs to (ServerKeyType, servertables.h).
struct StoredServerRange {
    Entity_Server server;
    int keyType = 0;
};
