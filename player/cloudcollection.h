#pragma once

// The member's cloud collection on the site, owned in one place: the folder
// list (the global cloudFolderList, which only this object writes) and the
// requests that change the collection (add, move and remove songs; create,
// rename, delete and clear folders). The player panel, the mini bar, the radio
// page, the user bar, the music page and the folder picker ask it and listen to
// its signals; each request names who asked, and an answer is handed to every
// listener with that name, so each acts on its own.
//
//     CloudCollection* cloud = CloudCollection::instance();
//     connect(cloud, &CloudCollection::answered, this, &Panel::onCloudAnswer);
//     cloud->addSongs(this, folderId, QString::number(musicId));
//     ...
//     void Panel::onCloudAnswer(const CloudAnswer& answer) {
//         if (answer.requester != this || answer.kind != CloudAnswer::Add) return;
//         popupNotifier->showToast(CloudCollection::addedText(answer));
//     }
//
// Rules it keeps (GUI thread only):
//  - the folder list is a read: a request for the same member while one runs
//    joins it, and a newer one drops the older answer;
//  - a folder list that comes back never undoes an edit of the folders
//    answered while it was on its way (the site may have read the list
//    first): such edits are made again on the list read;
//  - an edit of the folders that brought no reply (a time-out, a broken
//    connection), which the site may have made all the same, has the folders
//    read again at once, and once more a while later (readAgainDelayMs()):
//    the site may make the edit only as it answers, after the first read;
//  - every edit is answered to its own requester and applied to the folders,
//    however many edits of its kind follow it (SiteCall::Answers::Each);
//  - a request carries the member signed in when it started; an answer that
//    comes back when another member (or nobody) is signed in is dropped;
//  - cancelAll() drops every answer on its way: at sign-out and member change;
//  - a success that changes the folders (create, rename, delete) is applied to
//    cloudFolderList before the answer is handed out.

#include "entity_result.h"
#include "sitecall.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <utility>

class Entity_Folder;

// The answer of one request that changes the collection.
struct CloudAnswer {
    enum Kind { Add, Move, Remove, Create, Rename, Delete, Clear, CollectSongList };

    Kind kind = Add;
    QPointer<QObject> requester; // who asked; null when it is gone
    int folderId = -1;           // the folder the request named (Create: none, -1)
    QString folderText;          // CollectSongList: the folder id as the page gave it
    QString musicIds;            // Add, Move, Remove: the ids sent, "12" or "12,13"
    QString folderName;          // Create, Rename: the name sent
    bool replied = false;        // a reply was read; false: the request failed
    Entity_Result reply;         // the reply's fields when replied

    bool succeeded() const { return replied && reply.backValue == QLatin1String("1"); }
    // Create, CollectSongList: the new folder's id (the reply's ZJID), 0 when it is not a number.
    int createdFolderId() const;
};
Q_DECLARE_METATYPE(CloudAnswer)

class CloudCollection : public QObject
{
    Q_OBJECT
public:
    // The one collection of the program, made on first use (a child of the
    // application object).
    static CloudCollection* instance();

    // ---- the folder list (cloudFolderList)
    // True when the folders are loaded and hold at least one.
    static bool hasFolders();
    // Reloads the member's folders. The list replaces cloudFolderList; a failed
    // request keeps a loaded list (and installs an empty one when none was
    // loaded). A request while one runs for the same member joins it.
    // `requester` (may be null) then gets foldersAnswered(requester, ok).
    void loadFolders(QObject* requester = nullptr);
    bool isLoadingFolders() const { return m_foldersCall.busy(); }
    // Installs `folders` (taken over; null: none) as the member's folders.
    void replaceFolders(QList<Entity_Folder*>* folders);

    // ---- edits; each answers through answered()
    void addSongs(QObject* requester, int folderId, const QString& musicIds);
    void moveSongs(QObject* requester, int folderId, const QString& musicIds);
    void removeSongs(QObject* requester, const QString& musicIds);
    void createFolder(QObject* requester, const QString& folderName);
    void renameFolder(QObject* requester, int folderId, const QString& folderName);
    void deleteFolder(QObject* requester, int folderId);
    void clearFolder(QObject* requester, int folderId);
    // A song list of the site's portal collected into a cloud folder
    // (`folderId`); a success that names a folder the member does not have
    // yet adds it to the folders.
    void collectSongList(QObject* requester, const QString& folderId);
    bool isBusy(CloudAnswer::Kind kind) const;
    // True while an edit that `requester` asked for is on its way.
    bool isBusyFor(const QObject* requester) const;
    // True while any request of the collection is on its way.
    bool isBusy() const;

    // How long after an edit of the folders that brought no reply the folders
    // are read once more (the first read is at once); by default the site's
    // reply time-out, so an edit the site made as late as one more time-out
    // after the reply failed is shown. A negative value restores the default;
    // a read already due is then due this long from now.
    void setReadAgainDelayMs(int ms);
    int readAgainDelayMs() const;
    // True while that later read is due.
    bool isReadAgainDue() const { return m_readAgain.isActive(); }

    // Drops the answer of every request on its way and the later read due
    // (sign-out, member change).
    void cancelAll();
    // The member left or another one comes: cancelAll() and no folders
    // (cloudFolderList := none).
    void forgetMember();

    // ---- what the callers show
    // The fixed text of a request that brought no reply.
    static QString failureText(CloudAnswer::Kind kind);
    // The toast of an add from the player panel, the mini bar or the radio page:
    // "音乐收藏失败." without reply, "音乐已收藏." on success, else the site's text.
    static QString addedText(const CloudAnswer& answer);
    // "<folder id>_<music id>": the choice a folder entry of a collect menu hands on.
    static QString choice(int folderId, int musicId);
    // The member name signed in now (empty: nobody).
    static QString memberName();

signals:
    // cloudFolderList was replaced, dropped or edited.
    void foldersChanged();
    // The folder list that `requester` asked for came back (ok: the site answered).
    void foldersAnswered(QObject* requester, bool ok);
    // An edit came back for the member who asked.
    void answered(const CloudAnswer& answer);

private:
    explicit CloudCollection(QObject* parent);
    ~CloudCollection() override;

    static CloudAnswer request(CloudAnswer::Kind kind, QObject* requester, int folderId,
                               const QString& musicIds = QString(), const QString& folderName = QString());
    void run(const CloudAnswer& sent, const QString& url);
    // Sends a folder-list request for `member`; one on its way is dropped, and
    // its requesters get this one's answer.
    void readFolders(const QString& member);
    // True for the kinds of edit that change the folder list itself.
    static bool changesFolders(CloudAnswer::Kind kind);
    // Makes the successful edit `answer` on `folders`; true when they changed.
    static bool applyEdit(QList<Entity_Folder*>* folders, const CloudAnswer& answer);
    void applyToFolders(const CloudAnswer& answer);
    // The folders of `member` are read at once and once more later.
    void readFoldersTwice(const QString& member);

    QList<Entity_Folder*>* m_folders = nullptr;
    SiteCall m_foldersCall;
    QString m_foldersMember; // whom the folder request on its way is for
    QList<QPointer<QObject>> m_foldersRequesters;
    // The edits of the folders answered since the folder request on its way was sent.
    QList<CloudAnswer> m_editsSinceRead;
    SiteCall m_edits{SiteCall::Answers::Each};
    // The edits sent and not come back yet (answered or dropped), by serial.
    QList<std::pair<quint64, CloudAnswer>> m_editsOnTheirWay;
    quint64 m_editSerial = 0;
    // The later read after an edit without a reply, and for whom.
    QTimer m_readAgain;
    QString m_readAgainMember;
    int m_readAgainDelayMs = -1; // negative: the site's reply time-out
};
