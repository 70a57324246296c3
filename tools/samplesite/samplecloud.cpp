/*
 * Answers the requests about members' song folders and keeps those folders in memory. Each public
 * method takes the one mutex, reads the member and the other values out of the raw query, gets
 * that member's folders from foldersOf() and returns XML. The member map, the folder id counter
 * and the collecting serial are shared by all members, so after construction they are touched only
 * under that mutex. The private helpers other than editFolder() do not lock and count on their
 * caller for it.
 */
#include "samplecloud.h"

#include "samplesite.h"

#include <QMutexLocker>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>

namespace SampleSite
{

namespace
{

QUrlQuery queryOf(const QByteArray& rawQuery)
{
    return QUrlQuery(QString::fromUtf8(rawQuery));
}

// A missing key and an empty value both give an empty string; songs() has to ask hasQueryItem() to
// tell them apart. Percent escapes are decoded, but a "+" stays a plus.
QString valueOf(const QByteArray& rawQuery, const char* key)
{
    return queryOf(rawQuery).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// The member a request names: "HYname", or "hyname" as some pages write it.
QString memberOf(const QByteArray& rawQuery)
{
    // queryItemValue() matches keys exactly, so the items are walked to ignore case. The first
    // match wins, even when its value is empty.
    const QList<QPair<QString, QString>> items = queryOf(rawQuery).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        if (item.first.compare(QLatin1String("hyname"), Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return QString();
}

// A positive id, 0 when the value is not one.
int idOf(const QString& text)
{
    // Text, an empty value, a negative number and one too large for int all end as 0, which no
    // folder or song uses: " 31 " gives 31, "-5" gives 0.
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The known songs of a "music_ID" value ("1001" or "1001,1002"), each once.
QList<int> songIdsOf(const QByteArray& rawQuery)
{
    // Keeps the order of the query: "1002,abc,1002,9999,1001" gives 1002 and 1001.
    QList<int> ids;
    for (const QString& part : valueOf(rawQuery, "music_ID").split(QLatin1Char(','))) {
        const int id = idOf(part);
        if (id && findSong(id) && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QByteArray made(const QString& text)
{
    return operationAnswer(QStringLiteral("1"), text);
}

QByteArray refused(const QString& text)
{
    return operationAnswer(QStringLiteral("0"), text);
}

QByteArray noSuchFolder()
{
    return refused(QStringLiteral("收藏夹不存在"));
}

QByteArray noSongs()
{
    return refused(QStringLiteral("歌曲不存在"));
}

QByteArray noMember()
{
    return refused(QStringLiteral("请先登录"));
}

} // namespace

SampleCloud::SampleCloud()
{
    int largest = 0;
    // The namespace must be spelled out, as plain folders() would mean the member function here.
    // With sample folders 31 and 32 the first new id is 33.
    for (const Folder& folder : SampleSite::folders())
        largest = std::max(largest, folder.id);
    m_nextFolderId = largest + 1;
}

// Callers check for an empty member name first, or an entry would be made for it. The reference
// points into m_members, so it is used only while the lock is held.
SampleCloud::Folders& SampleCloud::foldersOf(const QByteArray& rawQuery)
{
    const QString member = memberOf(rawQuery);
    auto it = m_members.find(member);
    if (it == m_members.end()) {
        Folders folders;
        // Runs once per member. For the very first one, folder 31 gets serials 1 and 2 and folder
        // 32 gets 3 to 5. A member who deletes every folder keeps an empty entry, so the samples
        // do not come back.
        for (const Folder& sample : SampleSite::folders()) {
            MemberFolder folder{sample.id, sample.name, {}, 0};
            add(&folder, sample.songIds);
            folders << folder;
        }
        it = m_members.insert(member, folders);
    }
    return *it;
}

// The pointer goes into the list itself and must not be kept past an append or erase.
SampleCloud::MemberFolder* SampleCloud::find(Folders& folders, int id)
{
    for (MemberFolder& folder : folders) {
        if (folder.id == id)
            return &folder;
    }
    return nullptr;
}

// A song the folder already holds keeps its old serial, so adding it again does not make it newer.
// Serials rise across all folders and members and never tie.
void SampleCloud::add(MemberFolder* folder, const QList<int>& songIds)
{
    for (int id : songIds) {
        const bool held = std::any_of(folder->songs.cbegin(), folder->songs.cend(),
                                      [id](const Entry& entry) { return entry.songId == id; });
        if (!held)
            folder->songs << Entry{id, ++m_serial};
    }
}

QByteArray SampleCloud::folders(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    QString xml = QStringLiteral("<CATALOG>\n");
    // Without a member the catalog is empty rather than a refusal, since this request has no
    // backValue to carry one.
    if (!memberOf(rawQuery).isEmpty()) {
        for (const MemberFolder& folder : foldersOf(rawQuery)) {
            // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
            xml += QStringLiteral("<PLANT><ZJID>%1</ZJID><ZJNAME>%2</ZJNAME></PLANT>\n")
                       .arg(folder.id)
                       .arg(folder.name.toHtmlEscaped());
        }
    }
    xml += QStringLiteral("</CATALOG>\n");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml.toUtf8();
}

QByteArray SampleCloud::songs(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return songListXml({}, true);
    Folders& folders = foldersOf(rawQuery);
    QList<Entry> entries;
    // A "folderID" that is present but empty or bad becomes id 0, finds no folder and gives an
    // empty list, not all songs. A single folder is listed oldest first.
    if (queryOf(rawQuery).hasQueryItem(QStringLiteral("folderID"))) {
        if (MemberFolder* folder = find(folders, idOf(valueOf(rawQuery, "folderID"))))
            entries = folder->songs;
    } else {
        for (const MemberFolder& folder : qAsConst(folders))
            entries << folder.songs;
        // Untouched sample folders give 1006, 1004, 1002, 1003, 1001. The sort must come before
        // the duplicates are dropped, so that a song held in two folders stands at its latest
        // place.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.serial > b.serial; });
    }
    QList<int> ids;
    QSet<int> seen;
    for (const Entry& entry : qAsConst(entries)) {
        if (!seen.contains(entry.songId)) {
            seen.insert(entry.songId);
            ids << entry.songId;
        }
    }
    return songListXml(ids, true);
}

void SampleCloud::removeSongsFrom(MemberFolder* folder, const QList<int>& ids)
{
    folder->songs.erase(std::remove_if(folder->songs.begin(), folder->songs.end(),
                                       [&ids](const Entry& entry) { return ids.contains(entry.songId); }),
                        folder->songs.end());
}

QByteArray SampleCloud::createFolder(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    // Checked before an id is taken, so a refused request uses none up.
    const QString name = valueOf(rawQuery, "folder_Name").trimmed();
    if (name.isEmpty())
        return refused(QStringLiteral("请输入收藏夹名称"));
    const int id = m_nextFolderId++;
    foldersOf(rawQuery) << MemberFolder{id, name, {}, 0};
    return operationAnswer(QStringLiteral("1"), QStringLiteral("创建成功"), QString::number(id), name);
}

// The edit runs with the lock held, and the mutex is not recursive: calling a public method from
// it would deadlock. The folder pointer is good only during the call.
QByteArray SampleCloud::editFolder(const QByteArray& rawQuery,
                                   const std::function<QByteArray(MemberFolder*)>& edit)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    MemberFolder* folder = find(foldersOf(rawQuery), idOf(valueOf(rawQuery, "folderID")));
    if (!folder)
        return noSuchFolder();
    return edit(folder);
}

QByteArray SampleCloud::renameFolder(const QByteArray& rawQuery)
{
    return editFolder(rawQuery, [&rawQuery](MemberFolder* folder) {
        const QString name = valueOf(rawQuery, "folder_Name").trimmed();
        if (name.isEmpty())
            return refused(QStringLiteral("请输入收藏夹名称"));
        folder->name = name;
        return made(QStringLiteral("修改成功"));
    });
}

QByteArray SampleCloud::deleteFolder(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    // Erasing needs the list and not just the folder, so editFolder() does not fit here.
    Folders& folders = foldersOf(rawQuery);
    const int id = idOf(valueOf(rawQuery, "folderID"));
    const auto gone = std::find_if(folders.begin(), folders.end(),
                                   [id](const MemberFolder& folder) { return folder.id == id; });
    if (gone == folders.end())
        return noSuchFolder();
    folders.erase(gone);
    return made(QStringLiteral("删除成功"));
}

QByteArray SampleCloud::clearFolder(const QByteArray& rawQuery)
{
    return editFolder(rawQuery, [](MemberFolder* folder) {
        // The folder keeps its songList, so a cleared song list still counts as collected.
        folder->songs.clear();
        return made(QStringLiteral("清空成功"));
    });
}

QByteArray SampleCloud::addSongs(const QByteArray& rawQuery)
{
    return editFolder(rawQuery, [this, &rawQuery](MemberFolder* folder) {
        // Unknown ids are dropped silently; the request is refused only when no known one is left.
        const QList<int> ids = songIdsOf(rawQuery);
        if (ids.isEmpty())
            return noSongs();
        add(folder, ids);
        return made(QStringLiteral("收藏成功"));
    });
}

QByteArray SampleCloud::moveSongs(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    Folders& folders = foldersOf(rawQuery);
    // Target and songs are both checked before anything is removed, so a refused move changes
    // nothing.
    MemberFolder* target = find(folders, idOf(valueOf(rawQuery, "newFolderID")));
    if (!target)
        return noSuchFolder();
    const QList<int> ids = songIdsOf(rawQuery);
    if (ids.isEmpty())
        return noSongs();
    for (MemberFolder& folder : folders) {
        // The target is skipped so that songs already in it keep their serial. The others get a
        // new one from add() and become the latest, including songs that were in no folder before.
        if (&folder == target)
            continue;
        removeSongsFrom(&folder, ids);
    }
    add(target, ids);
    return made(QStringLiteral("移动成功"));
}

QByteArray SampleCloud::removeSongs(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    const QList<int> ids = songIdsOf(rawQuery);
    if (ids.isEmpty())
        return noSongs();
    // Succeeds even when no folder held the songs.
    for (MemberFolder& folder : foldersOf(rawQuery)) {
        removeSongsFrom(&folder, ids);
    }
    return made(QStringLiteral("删除成功"));
}

QByteArray SampleCloud::collectSongList(const QByteArray& rawQuery)
{
    QMutexLocker lock(&m_mutex);
    if (memberOf(rawQuery).isEmpty())
        return noMember();
    // Here "folderID" is looked up among the site's own lists, not among the member's folders.
    const int listId = idOf(valueOf(rawQuery, "folderID"));
    const auto& lists = SampleSite::folders();
    const auto list = std::find_if(lists.cbegin(), lists.cend(),
                                   [listId](const Folder& folder) { return folder.id == listId; });
    if (list == lists.cend())
        return refused(QStringLiteral("歌单不存在"));
    Folders& folders = foldersOf(rawQuery);
    // Only copies carry the list's id. The starting folder 31 has songList 0, so list 31 can still
    // be collected once, and again after its copy is deleted.
    const bool collected =
        std::any_of(folders.cbegin(), folders.cend(),
                    [listId](const MemberFolder& folder) { return folder.songList == listId; });
    if (collected)
        return refused(QStringLiteral("歌单已经收藏过"));
    const int id = m_nextFolderId++;
    MemberFolder folder{id, list->name, {}, listId};
    add(&folder, list->songIds);
    folders << folder;
    return operationAnswer(QStringLiteral("1"), QStringLiteral("歌单已收藏"), QString::number(id),
                           list->name);
}

} // namespace SampleSite
