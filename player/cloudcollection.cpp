#include "cloudcollection.h"

#include "entity_folder.h"
#include "entity_user.h"
#include "globals.h"
#include "parser_collect_action.h"
#include "parser_collect_folder.h"
#include "siteaddress.h"
#include "siterequest.h"

#include <QCoreApplication>

#include <memory>

namespace
{

// The member's folders as this object keeps them; the program reads them
// through cloudFolderList.
const QList<Entity_Folder*>* g_cloudFolders = nullptr;

QPointer<CloudCollection> g_collection;

// What a folder-list request brings back: the folders (owned by whoever takes
// them) and whether the site answered.
struct FolderListAnswer {
    bool ok = false;
    std::shared_ptr<QList<Entity_Folder*>> folders;
};

std::shared_ptr<QList<Entity_Folder*>> ownedFolders()
{
    return std::shared_ptr<QList<Entity_Folder*>>(new QList<Entity_Folder*>, [](QList<Entity_Folder*>* list) {
        qDeleteAll(*list);
        delete list;
    });
}

// What an edit brings back: the reply's fields, or none.
struct ActionAnswer {
    bool replied = false;
    Entity_Result reply;
};

} // namespace

const QList<Entity_Folder*>* const& cloudFolderList = g_cloudFolders;

int CloudAnswer::createdFolderId() const
{
    bool ok = false;
    const int id = reply.ZJID.toInt(&ok, 10);
    return ok ? id : 0;
}

CloudCollection* CloudCollection::instance()
{
    if (!g_collection)
        g_collection = new CloudCollection(QCoreApplication::instance());
    return g_collection;
}

CloudCollection::CloudCollection(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<CloudAnswer>();
}

CloudCollection::~CloudCollection()
{
    cancelAll();
    replaceFolders(nullptr);
}

// ---- the folder list ------------------------------------------------------------

bool CloudCollection::hasFolders()
{
    return cloudFolderList && !cloudFolderList->isEmpty();
}

void CloudCollection::replaceFolders(QList<Entity_Folder*>* folders)
{
    QList<Entity_Folder*>* previous = m_folders;
    m_folders = folders;
    g_cloudFolders = m_folders;
    if (previous) {
        qDeleteAll(*previous);
        delete previous;
    }
    emit foldersChanged();
}

void CloudCollection::loadFolders(QObject* requester)
{
    const QString member = memberName();
    if (requester)
        m_foldersRequesters.append(requester);
    if (m_foldersCall.busy() && !m_foldersMember.isEmpty() && m_foldersMember == member)
        return; // the request on its way answers this one too
    m_foldersMember = member;
    const QString url = SiteAddress::cloudFolders(member);
    m_foldersCall.run(
        this,
        [url] {
            FolderListAnswer answer;
            answer.folders = ownedFolders();
            QList<Entity_Folder*>* folders = answer.folders.get();
            answer.ok =
                siteGet(url, [folders](QIODevice* reply) { parser_collect_folder::read(reply, folders); });
            return answer;
        },
        [this, member](FolderListAnswer answer) {
            const QList<QPointer<QObject>> requesters = m_foldersRequesters;
            m_foldersRequesters.clear();
            m_foldersMember.clear();
            if (member.isEmpty() || member != memberName())
                return; // asked for a member who is gone
            if (answer.ok || !m_folders) {
                auto* fresh = new QList<Entity_Folder*>;
                if (answer.ok)
                    fresh->swap(*answer.folders);
                replaceFolders(fresh);
            }
            for (const QPointer<QObject>& requester : requesters) {
                if (requester)
                    emit foldersAnswered(requester, answer.ok);
            }
        });
}

// ---- edits ---------------------------------------------------------------------------

SiteCall& CloudCollection::callOf(CloudAnswer::Kind kind)
{
    return m_calls[kind];
}

const SiteCall& CloudCollection::callOf(CloudAnswer::Kind kind) const
{
    return m_calls[kind];
}

bool CloudCollection::isBusy(CloudAnswer::Kind kind) const
{
    return callOf(kind).busy();
}

bool CloudCollection::isBusy() const
{
    for (const SiteCall& call : m_calls) {
        if (call.busy())
            return true;
    }
    return m_foldersCall.busy();
}

void CloudCollection::run(CloudAnswer::Kind kind, QObject* requester, const QString& url,
                          const CloudAnswer& sent)
{
    const QString member = memberName();
    CloudAnswer answer = sent;
    answer.kind = kind;
    callOf(kind).run(
        this,
        [url] {
            ActionAnswer result;
            std::unique_ptr<Entity_Result> reply(parser_collect_action().get(url));
            result.replied = reply != nullptr;
            if (reply)
                result.reply = *reply;
            return result;
        },
        [this, member, answer, guard = QPointer<QObject>(requester)](ActionAnswer result) mutable {
            if (member.isEmpty() || member != memberName())
                return; // asked for a member who is gone
            answer.requester = guard;
            answer.replied = result.replied;
            answer.reply = result.reply;
            applyToFolders(answer);
            emit answered(answer);
        });
}

void CloudCollection::applyToFolders(const CloudAnswer& answer)
{
    if (!answer.succeeded())
        return;
    switch (answer.kind) {
    case CloudAnswer::Create: {
        const int id = answer.createdFolderId();
        if (id <= 0)
            return; // the site said yes but named no folder
        if (!m_folders) {
            m_folders = new QList<Entity_Folder*>;
            g_cloudFolders = m_folders;
        }
        auto* folder = new Entity_Folder;
        folder->id = id;
        folder->folder_name = answer.folderName;
        m_folders->append(folder);
        break;
    }
    case CloudAnswer::Rename:
        if (!m_folders)
            return;
        for (Entity_Folder* folder : qAsConst(*m_folders)) {
            if (folder->id == answer.folderId)
                folder->folder_name = answer.folderName;
        }
        break;
    case CloudAnswer::Delete:
        if (!m_folders)
            return;
        for (int i = 0; i < m_folders->size(); ++i) {
            if (m_folders->at(i)->id == answer.folderId) {
                delete m_folders->takeAt(i);
                break;
            }
        }
        break;
    default:
        return; // songs: the folders stay as they are
    }
    emit foldersChanged();
}

void CloudCollection::addSongs(QObject* requester, int folderId, const QString& musicIds)
{
    CloudAnswer sent;
    sent.folderId = folderId;
    sent.musicIds = musicIds;
    run(CloudAnswer::Add, requester, SiteAddress::addToFolder(memberName(), folderId, musicIds), sent);
}

void CloudCollection::moveSongs(QObject* requester, int folderId, const QString& musicIds)
{
    CloudAnswer sent;
    sent.folderId = folderId;
    sent.musicIds = musicIds;
    run(CloudAnswer::Move, requester, SiteAddress::moveToFolder(memberName(), folderId, musicIds), sent);
}

void CloudCollection::removeSongs(QObject* requester, const QString& musicIds)
{
    CloudAnswer sent;
    sent.musicIds = musicIds;
    run(CloudAnswer::Remove, requester, SiteAddress::removeFromCollection(memberName(), musicIds), sent);
}

void CloudCollection::createFolder(QObject* requester, const QString& folderName)
{
    CloudAnswer sent;
    sent.folderName = folderName;
    run(CloudAnswer::Create, requester, SiteAddress::createFolder(memberName(), folderName), sent);
}

void CloudCollection::renameFolder(QObject* requester, int folderId, const QString& folderName)
{
    CloudAnswer sent;
    sent.folderId = folderId;
    sent.folderName = folderName;
    run(CloudAnswer::Rename, requester, SiteAddress::renameFolder(memberName(), folderId, folderName), sent);
}

void CloudCollection::deleteFolder(QObject* requester, int folderId)
{
    CloudAnswer sent;
    sent.folderId = folderId;
    run(CloudAnswer::Delete, requester, SiteAddress::deleteFolder(memberName(), folderId), sent);
}

void CloudCollection::clearFolder(QObject* requester, int folderId)
{
    CloudAnswer sent;
    sent.folderId = folderId;
    run(CloudAnswer::Clear, requester, SiteAddress::clearFolder(memberName(), folderId), sent);
}

// ---- member changes ----------------------------------------------------------------

void CloudCollection::cancelAll()
{
    m_foldersCall.cancel();
    m_foldersRequesters.clear();
    m_foldersMember.clear();
    for (SiteCall& call : m_calls)
        call.cancel();
}

void CloudCollection::forgetMember()
{
    cancelAll();
    if (m_folders)
        replaceFolders(nullptr);
}

// ---- texts ------------------------------------------------------------------------------

QString CloudCollection::failureText(CloudAnswer::Kind kind)
{
    switch (kind) {
    case CloudAnswer::Add:
        return QStringLiteral("音乐收藏失败.");
    case CloudAnswer::Move:
        return QStringLiteral("音乐移动收藏失败.");
    case CloudAnswer::Remove:
        return QStringLiteral("删除收藏音乐失败，请稍后再试.");
    case CloudAnswer::Create:
        return QStringLiteral("创建收藏夹失败，请稍后再试.");
    case CloudAnswer::Rename:
        return QStringLiteral("重命名收藏夹失败，请稍后再试.");
    case CloudAnswer::Delete:
        return QStringLiteral("删除收藏夹失败，请稍后再试.");
    case CloudAnswer::Clear:
        return QStringLiteral("清空收藏夹失败，请稍后再试.");
    }
    return QString();
}

QString CloudCollection::addedText(const CloudAnswer& answer)
{
    if (!answer.replied)
        return failureText(CloudAnswer::Add);
    if (answer.succeeded())
        return QStringLiteral("音乐已收藏.");
    return answer.reply.backInfo;
}

QString CloudCollection::choice(int folderId, int musicId)
{
    return QStringLiteral("%0_%1").arg(folderId).arg(musicId);
}

QString CloudCollection::memberName()
{
    return currentUser ? currentUser->HYname : QString();
}
