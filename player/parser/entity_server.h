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

// A server list owns its records.
using ServerList = QList<Entity_Server*>;

// A range as the store keeps it in `key_set`: the range and the number of the
// list it belongs to (ServerKeyType, servertables.h).
struct StoredServerRange {
    Entity_Server server;
    int keyType = 0;
};
