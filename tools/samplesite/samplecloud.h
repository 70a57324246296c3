#pragma once

// The members' cloud collections on the sample site, kept for as long as the
// server runs: every member name starts with the sample folders (folders()),
// and what the member creates, renames, deletes, clears, collects, moves and
// removes stays until the server ends. A new folder gets an id of its own,
// never one a folder had before.
//
// Each answer is the XML the site sends for one request (its query as sent,
// "HYname=..&folderID=.."), made under one lock, so the stand-in site may call
// it from its own thread while a test reads it from another.
//
//   auto cloud = std::make_shared<SampleCloud>();
//   site.setHandler("/box_add_folder.asp", [cloud](const StandInSite::Request& r) {
//       return xmlRoute(cloud->createFolder(r.rawQuery));
//   });

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>

#include <QString>
#include <functional>

namespace SampleSite
{

class SampleCloud
{
public:
    SampleCloud();

    // "box_load_folder.asp": the member's folders, in the order they were made.
    QByteArray folders(const QByteArray& rawQuery);
    // "box_load_DJ.asp": the songs of "folderID" (none for a folder the member
    // does not have), or without it every song the member collected, the
    // latest first, each once.
    QByteArray songs(const QByteArray& rawQuery);

    // The edits; each answers with "backValue" 1 when it was made, 0 (and
    // why in "backInfo") when not.
    QByteArray createFolder(const QByteArray& rawQuery);    // "folder_Name"
    QByteArray renameFolder(const QByteArray& rawQuery);    // "folderID", "folder_Name"
    QByteArray deleteFolder(const QByteArray& rawQuery);    // "folderID"
    QByteArray clearFolder(const QByteArray& rawQuery);     // "folderID"
    QByteArray addSongs(const QByteArray& rawQuery);        // "folderID", "music_ID" ("1001,1002")
    QByteArray moveSongs(const QByteArray& rawQuery);       // "newFolderID", "music_ID"
    QByteArray removeSongs(const QByteArray& rawQuery);     // "music_ID": out of every folder
    QByteArray collectSongList(const QByteArray& rawQuery); // "folderID": a song list of the site's pages

private:
    struct Entry {
        int songId;
        quint64 serial; // when it was collected: the larger, the later
    };
    struct MemberFolder {
        int id;
        QString name;
        QList<Entry> songs;
        int songList; // the site's song list it was collected from (0: none)
    };
    using Folders = QList<MemberFolder>;

    // The folders of the query's member, made from the sample folders on first use.
    Folders& foldersOf(const QByteArray& rawQuery);
    static MemberFolder* find(Folders& folders, int id);
    void add(MemberFolder* folder, const QList<int>& songIds);
    static void removeSongsFrom(MemberFolder* folder, const QList<int>& songIds);
    // The member's folder the query names ("folderID") edited under the lock;
    // a query without a member or with an unknown folder is refused.
    QByteArray editFolder(const QByteArray& rawQuery, const std::function<QByteArray(MemberFolder*)>& edit);

    QMutex m_mutex;
    QHash<QString, Folders> m_members;
    int m_nextFolderId;
    quint64 m_serial = 0;
};

} // namespace SampleSite
