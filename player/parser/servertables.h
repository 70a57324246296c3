#pragma once

// The five media-server lists and the one lock that guards them.
//
// The list pointers are globals, but only the functions below read or replace
// them: every look-up walks a list under the lock, and a rebuild swaps all five
// lists at once, so a look-up sees either the old tables or the new ones.

#include "entity_server.h"

#include <QList>
#include <QString>

#include <array>

// The number under which a range is stored in `key_set`, and the list it
// belongs to.
enum ServerKeyType : int {
    ServerKey64Play = 0,     // serverList64Play: "64k" play and download
    ServerKeyHqPlay = 1,     // serverListHqPlay: "320k" play
    ServerKey64Temp = 2,     // serverList64Temp: "64k" direct
    ServerKeyHqTemp = 3,     // serverListHqTemp: "320k" direct
    ServerKeyHqDownload = 4, // serverListHqDownload: "320k" download
};
constexpr int ServerKeyTypeCount = 5;

// Five new lists indexed by key type. A null entry stands for an empty list.
using ServerTables = std::array<QList<Entity_Server*>*, ServerKeyTypeCount>;

class LocalDatabase;

// Replaces the five lists by the ranges stored in `key_set` (empty lists when
// the database is not open); also declared with the store's functions.
void loadServerTables(LocalDatabase* db);

// Puts the five lists in place of the current ones as a whole and takes
// ownership of them; the previous lists and their records are deleted once
// no look-up reads them.
void replaceServerTables(const ServerTables& tables);

// Fills each main list ("64k" play, "320k" play, "320k" download) that holds
// no range with an http(s) address from the built-in rows; the others keep
// their ranges. The stored rows of the lists it filled are deleted, the
// others stay. True when it filled a list.
bool loadDefaultServerTables();

// True while a main list in use came from the built-in rows (nothing stored
// in `key_set` since).
bool serverTablesAreBuiltIn();

// Whether each of the three main lists holds a range with an http(s) address.
bool mainServerTablesUsable();

// The `baseUrl` of the first range of the list that holds the id, or an empty
// text.
QString findServerUrl(int keyType, int musicId);
// Whether the list of that key type holds a range that holds the id; the
// address goes to `baseUrl` (which may be empty for a range whose address did
// not decipher).
bool findServer(int keyType, int musicId, QString* baseUrl);

QString findPlay64Server(int musicId); // loads the built-in tables first when needed
QString findHqPlayServer(int musicId); // loads the built-in tables first when needed
QString findHqDownloadServer(int musicId);
QString findTemp64Server(int musicId);
QString findTempHqServer(int musicId);

// Number of ranges in a list (0 for an absent list).
int serverTableSize(int keyType);
// A copy of a list's ranges, in list order.
QList<Entity_Server> serverTableCopy(int keyType);

// The built-in rows of a main list (key type 0, 1 or 4), in list order; other
// key types have none. Each row's address is "http://<host>:8080/"; the host is
// site configuration ([media] play64_host_1..17, hqplay_host_1..23,
// hqdownload_host_1..23), by default a placeholder such as
// "play64-01.media.invalid" that reaches no server.
QList<Entity_Server> builtInServerRows(int keyType);
