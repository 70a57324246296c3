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
//  - one SiteCall per kind of request: a newer request of a kind drops the
//    answer of the older one;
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

class Entity_Folder;

// The answer of one request that changes the collection.
struct CloudAnswer {
    enum Kind { Add, Move, Remove, Create, Rename, Delete, Clear };

    Kind kind = Add;
    QPointer<QObject> requester; // who asked; null when it is gone
    int folderId = -1;           // the folder the request named (Create: none, -1)
    QString musicIds;            // Add, Move, Remove: the ids sent, "12" or "12,13"
    QString folderName;          // Create, Rename: the name sent
    bool replied = false;        // a reply was read; false: the request failed
    Entity_Result reply;         // the reply's fields when replied

    bool succeeded() const { return replied && reply.backValue == QLatin1String("1"); }
    // Create: the new folder's id (the reply's ZJID), 0 when it is not a number.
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
    bool isBusy(CloudAnswer::Kind kind) const;
    // True while any request of the collection is on its way.
    bool isBusy() const;

    // Drops the answer of every request on its way (sign-out, member change).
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
    void applyToFolders(const CloudAnswer& answer);
    SiteCall& callOf(CloudAnswer::Kind kind);
    const SiteCall& callOf(CloudAnswer::Kind kind) const;

    QList<Entity_Folder*>* m_folders = nullptr;
    SiteCall m_foldersCall;
    QString m_foldersMember; // whom the folder request on its way is for
    QList<QPointer<QObject>> m_foldersRequesters;
    SiteCall m_calls[CloudAnswer::Clear + 1];
};
