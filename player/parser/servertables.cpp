#include "servertables.h"

#include "globals.h"
#include "localdatabase.h"
#include "siteconfig.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace
{

// Guards the five list pointers and the lists' contents.
QMutex serverTablesMutex;
// True while a main list came from the built-in rows (guarded by the mutex).
bool builtInInUse = false;

// The main lists, the ones the built-in rows can stand in for.
constexpr int kMainKeyTypes[] = {ServerKey64Play, ServerKeyHqPlay, ServerKeyHqDownload};

QList<Entity_Server*>*& listPointer(int keyType)
{
    switch (keyType) {
    case ServerKey64Play:
        return serverList64Play;
    case ServerKeyHqPlay:
        return serverListHqPlay;
    case ServerKey64Temp:
        return serverList64Temp;
    case ServerKeyHqTemp:
        return serverListHqTemp;
    default:
        return serverListHqDownload;
    }
}

bool validKeyType(int keyType)
{
    return keyType >= 0 && keyType < ServerKeyTypeCount;
}

void deleteLists(const QList<QList<Entity_Server*>*>& lists)
{
    for (QList<Entity_Server*>* list : lists) {
        if (list) {
            qDeleteAll(*list);
            delete list;
        }
    }
}

bool isEmptyList(const QList<Entity_Server*>* list)
{
    return !list || list->isEmpty();
}

// A list that holds no range with an address serves no song: it counts as empty.
bool hasUsableRange(const QList<Entity_Server*>* list)
{
    if (!list)
        return false;
    return std::any_of(list->cbegin(), list->cend(),
                       [](const Entity_Server* server) { return isServerAddress(server->baseUrl); });
}

// The three main lists ("64k" play, "320k" play, "320k" download) each serve songs.
bool mainListsUsableLocked()
{
    return hasUsableRange(serverList64Play) && hasUsableRange(serverListHqPlay) &&
           hasUsableRange(serverListHqDownload);
}

// The id ranges of the built-in rows.
struct IdRange {
    int minId;
    int maxId;
};

const IdRange kPlay64Ranges[] = {
    {0, 97160},       {97161, 105558},  {105559, 113933}, {113934, 123781}, {123782, 129389},
    {129390, 138471}, {138472, 144784}, {144785, 151966}, {151967, 160431}, {160432, 167639},
    {167640, 182926}, {182927, 198890}, {198891, 213214}, {213215, 227251}, {227252, 240890},
    {240891, 268960}, {268961, 999999},
};

const IdRange kHqRanges[] = {
    {0, 57672},       {57673, 67974},   {67975, 71641},   {71642, 77598},   {77599, 83437},
    {83438, 85190},   {85191, 94762},   {94763, 107048},  {107049, 123781}, {123782, 129389},
    {129390, 138471}, {138472, 149570}, {149571, 156622}, {156623, 162676}, {162677, 171096},
    {171097, 179776}, {179777, 186416}, {186417, 193369}, {193370, 204557}, {204558, 214687},
    {214688, 226322}, {226323, 243583}, {243584, 999999},
};

// Configuration keys of the built-in hosts: "media/<kind>_host_<row>".
QString builtInHost(const char* kind, int row)
{
    const QString defaultHost =
        QStringLiteral("%1-%2.media.invalid").arg(QLatin1String(kind)).arg(row, 2, 10, QLatin1Char('0'));
    return siteConfigValue(QStringLiteral("media/%1_host_%2").arg(QLatin1String(kind)).arg(row), defaultHost);
}

QList<Entity_Server*>* newBuiltInList(int keyType)
{
    auto* list = new QList<Entity_Server*>;
    for (const Entity_Server& row : builtInServerRows(keyType))
        list->append(new Entity_Server(row));
    return list;
}

bool lookupLocked(int keyType, int musicId, QString* baseUrl)
{
    const QList<Entity_Server*>* list = listPointer(keyType);
    if (!list)
        return false;
    for (const Entity_Server* server : *list) {
        if (server->minId <= musicId && musicId <= server->maxId) {
            if (baseUrl)
                *baseUrl = server->baseUrl;
            return true;
        }
    }
    return false;
}

QString findWithDefaults(int keyType, int musicId)
{
    bool needDefaults;
    {
        QMutexLocker lock(&serverTablesMutex);
        needDefaults = isEmptyList(listPointer(keyType));
    }
    if (needDefaults)
        loadDefaultServerTables();
    return findServerUrl(keyType, musicId);
}

} // namespace

QList<Entity_Server> builtInServerRows(int keyType)
{
    QList<Entity_Server> rows;
    const IdRange* ranges = nullptr;
    int count = 0;
    const char* kind = nullptr;
    switch (keyType) {
    case ServerKey64Play:
        ranges = kPlay64Ranges;
        count = int(sizeof kPlay64Ranges / sizeof kPlay64Ranges[0]);
        kind = "play64";
        break;
    case ServerKeyHqPlay:
        ranges = kHqRanges;
        count = int(sizeof kHqRanges / sizeof kHqRanges[0]);
        kind = "hqplay";
        break;
    case ServerKeyHqDownload:
        ranges = kHqRanges;
        count = int(sizeof kHqRanges / sizeof kHqRanges[0]);
        kind = "hqdownload";
        break;
    default:
        return rows;
    }
    for (int i = 0; i < count; ++i) {
        Entity_Server row;
        row.minId = ranges[i].minId;
        row.maxId = ranges[i].maxId;
        row.baseUrl = QStringLiteral("http://%1:8080/").arg(builtInHost(kind, i + 1));
        rows.append(row);
    }
    return rows;
}

void replaceServerTables(const ServerTables& tables)
{
    QList<QList<Entity_Server*>*> previous;
    {
        QMutexLocker lock(&serverTablesMutex);
        for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType) {
            QList<Entity_Server*>*& current = listPointer(keyType);
            previous.append(current);
            current = tables[keyType] ? tables[keyType] : new QList<Entity_Server*>;
        }
        builtInInUse = false;
    }
    deleteLists(previous);
}

bool loadDefaultServerTables()
{
    QList<QList<Entity_Server*>*> previous;
    QList<int> filled;
    {
        QMutexLocker lock(&serverTablesMutex);
        // Only a main list that serves no song takes the built-in rows; a list
        // with a usable range keeps serving from it.
        for (int keyType : kMainKeyTypes) {
            QList<Entity_Server*>*& list = listPointer(keyType);
            if (hasUsableRange(list))
                continue;
            // Built completely before the swap, so a look-up never meets a
            // half-filled list.
            QList<Entity_Server*>* builtIn = newBuiltInList(keyType);
            previous << list;
            list = builtIn;
            filled << keyType;
        }
        if (filled.isEmpty())
            return false;
        builtInInUse = true;
    }
    deleteLists(previous);
    // The built-in rows are not stored: the lists they fill have no rows in
    // the table until the next rebuild from the site's list; the rows of the
    // lists that still serve stay. The store is called outside the lock.
    if (database)
        deleteServerRangesOf(database, filled);
    return true;
}

bool serverTablesAreBuiltIn()
{
    QMutexLocker lock(&serverTablesMutex);
    return builtInInUse;
}

bool mainServerTablesUsable()
{
    QMutexLocker lock(&serverTablesMutex);
    return mainListsUsableLocked();
}

bool findServer(int keyType, int musicId, QString* baseUrl)
{
    if (!validKeyType(keyType))
        return false;
    QMutexLocker lock(&serverTablesMutex);
    return lookupLocked(keyType, musicId, baseUrl);
}

QString findServerUrl(int keyType, int musicId)
{
    QString url;
    findServer(keyType, musicId, &url);
    return url;
}

QString findPlay64Server(int musicId)
{
    return findWithDefaults(ServerKey64Play, musicId);
}

QString findHqPlayServer(int musicId)
{
    return findWithDefaults(ServerKeyHqPlay, musicId);
}

QString findHqDownloadServer(int musicId)
{
    return findServerUrl(ServerKeyHqDownload, musicId);
}

QString findTemp64Server(int musicId)
{
    return findServerUrl(ServerKey64Temp, musicId);
}

QString findTempHqServer(int musicId)
{
    return findServerUrl(ServerKeyHqTemp, musicId);
}

int serverTableSize(int keyType)
{
    if (!validKeyType(keyType))
        return 0;
    QMutexLocker lock(&serverTablesMutex);
    const QList<Entity_Server*>* list = listPointer(keyType);
    return list ? list->size() : 0;
}

QList<Entity_Server> serverTableCopy(int keyType)
{
    QList<Entity_Server> copy;
    if (!validKeyType(keyType))
        return copy;
    QMutexLocker lock(&serverTablesMutex);
    if (const QList<Entity_Server*>* list = listPointer(keyType)) {
        for (const Entity_Server* server : *list)
            copy.append(*server);
    }
    return copy;
}

void loadServerTables(LocalDatabase* db)
{
    ServerTables tables;
    for (auto& list : tables)
        list = new QList<Entity_Server*>;
    const QList<StoredServerRange> ranges = readServerRanges(db);
    for (const StoredServerRange& range : ranges) {
        if (validKeyType(range.keyType))
            tables[size_t(range.keyType)]->append(new Entity_Server(range.server));
    }
    replaceServerTables(tables);
}
