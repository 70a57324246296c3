#include "cloudcollection.h"

#include "entity_folder.h"
#include "entity_user.h"
#include "globals.h"
#include "parser_collect_action.h"
#include "parser_collect_folder.h"
#include "siteaddress.h"
#include "siterequest.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <optional>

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
    m_readAgain.setSingleShot(true);
    connect(&m_readAgain, &QTimer::timeout, this, [this] {
        const QString member = std::exchange(m_readAgainMember, QString());
        if (!member.isEmpty() && member == memberName())
            readFolders(member);
    });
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
    readFolders(member);
}

void CloudCollection::readFolders(const QString& member)
{
    m_foldersMember = member;
    // The site made every edit answered so far before it reads this request.
    m_editsSinceRead.clear();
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
            const QList<CloudAnswer> editsSinceRead = std::exchange(m_editsSinceRead, {});
            if (member.isEmpty() || member != memberName())
                return; // asked for a member who is gone
            if (answer.ok || !m_folders) {
                auto* fresh = new QList<Entity_Folder*>;
                if (answer.ok)
                    fresh->swap(*answer.folders);
                // The site may have read the list before it made an edit
                // answered meanwhile: each such edit is made again on the
                // list read, so no answered edit is undone. Making one twice
                // changes nothing (a folder is made or dropped by its id,
                // a name set).
                for (const CloudAnswer& edit : editsSinceRead)
                    applyEdit(fresh, edit);
                replaceFolders(fresh);
            }
            for (const QPointer<QObject>& requester : requesters) {
                if (requester)
                    emit foldersAnswered(requester, answer.ok);
            }
        });
}

void CloudCollection::readFoldersTwice(const QString& member)
{
    readFolders(member);
    m_readAgainMember = member;
    m_readAgain.start(readAgainDelayMs());
}

void CloudCollection::setReadAgainDelayMs(int ms)
{
    m_readAgainDelayMs = ms;
    if (m_readAgain.isActive())
        m_readAgain.start(readAgainDelayMs());
}

int CloudCollection::readAgainDelayMs() const
{
    return m_readAgainDelayMs >= 0 ? m_readAgainDelayMs : siteReplyTimeoutMs();
}

// ---- edits ---------------------------------------------------------------------------

bool CloudCollection::isBusy(CloudAnswer::Kind kind) const
{
    return std::any_of(m_editsOnTheirWay.cbegin(), m_editsOnTheirWay.cend(),
                       [kind](const auto& edit) { return edit.second.kind == kind; });
}

bool CloudCollection::isBusyFor(const QObject* requester) const
{
    return requester &&
           std::any_of(m_editsOnTheirWay.cbegin(), m_editsOnTheirWay.cend(),
                       [requester](const auto& edit) { return edit.second.requester == requester; });
}

bool CloudCollection::isBusy() const
{
    return !m_editsOnTheirWay.isEmpty() || m_foldersCall.busy();
}

void CloudCollection::run(const CloudAnswer& sent, const QString& url)
{
    const QString member = memberName();
    const quint64 serial = ++m_editSerial;
    m_editsOnTheirWay.append({serial, sent});
    // An edit that comes back, answered or dropped, is no longer on its way.
    auto arrived = [guard = QPointer<CloudCollection>(this), serial] {
        if (!guard)
            return;
        auto& edits = guard->m_editsOnTheirWay;
        edits.erase(std::remove_if(edits.begin(), edits.end(),
                                   [serial](const auto& edit) { return edit.first == serial; }),
                    edits.end());
    };
    m_edits.run(
        this,
        [url] {
            std::unique_ptr<Entity_Result> reply(parser_collect_action().get(url));
            return reply ? std::optional<Entity_Result>(*reply) : std::nullopt;
        },
        [this, member, answer = sent, arrived](std::optional<Entity_Result> reply) mutable {
            arrived();
            if (member != memberName())
                return; // asked for a member who is gone
            answer.replied = reply.has_value();
            answer.reply = reply.value_or(Entity_Result());
            applyToFolders(answer);
            // Without a reply (a time-out, a broken connection, a reply cut
            // off or unreadable) the site may have made the change all the
            // same: the folders are read again, and the read replaces one
            // on its way, which may have been read before the change. The
            // site may also make it only as it answers, after that read: they
            // are read once more a while later.
            if (!answer.replied && changesFolders(answer.kind) && !member.isEmpty())
                readFoldersTwice(member);
            emit answered(answer);
        },
        [arrived](std::optional<Entity_Result>&) { arrived(); });
}

CloudAnswer CloudCollection::request(CloudAnswer::Kind kind, QObject* requester, int folderId,
                                     const QString& musicIds, const QString& folderName)
{
    CloudAnswer sent;
    sent.kind = kind;
    sent.requester = requester;
    sent.folderId = folderId;
    sent.musicIds = musicIds;
    sent.folderName = folderName;
    return sent;
}

bool CloudCollection::changesFolders(CloudAnswer::Kind kind)
{
    return kind == CloudAnswer::Create || kind == CloudAnswer::Rename || kind == CloudAnswer::Delete ||
           kind == CloudAnswer::CollectSongList;
}

bool CloudCollection::applyEdit(QList<Entity_Folder*>* folders, const CloudAnswer& answer)
{
    if (answer.kind == CloudAnswer::Create || answer.kind == CloudAnswer::CollectSongList) {
        const int id = answer.createdFolderId();
        if (id <= 0)
            return false; // the site said yes but named no folder
        if (std::any_of(folders->cbegin(), folders->cend(),
                        [id](const Entity_Folder* folder) { return folder->id == id; }))
            return false; // the member has it already
        auto* folder = new Entity_Folder;
        folder->id = id;
        folder->folder_name = answer.kind == CloudAnswer::Create ? answer.folderName : answer.reply.ZJNAME;
        folders->append(folder);
        return true;
    }
    if (answer.kind == CloudAnswer::Rename) {
        bool renamed = false;
        for (Entity_Folder* folder : qAsConst(*folders)) {
            if (folder->id == answer.folderId && folder->folder_name != answer.folderName) {
                folder->folder_name = answer.folderName;
                renamed = true;
            }
        }
        return renamed;
    }
    if (answer.kind == CloudAnswer::Delete) {
        auto gone = std::find_if(folders->begin(), folders->end(), [&answer](const Entity_Folder* folder) {
            return folder->id == answer.folderId;
        });
        if (gone == folders->end())
            return false;
        delete *gone;
        folders->erase(gone);
        return true;
    }
    return false; // songs: the folders stay as they are
}

void CloudCollection::applyToFolders(const CloudAnswer& answer)
{
    if (!answer.succeeded() || !changesFolders(answer.kind))
        return;
    // A folder list on its way may have been read before the site made this edit.
    if (!m_foldersMember.isEmpty())
        m_editsSinceRead.append(answer);
    const bool makesFolder =
        answer.kind == CloudAnswer::Create || answer.kind == CloudAnswer::CollectSongList;
    if (!m_folders && !(makesFolder && answer.createdFolderId() > 0))
        return;
    if (!m_folders)
        g_cloudFolders = m_folders = new QList<Entity_Folder*>;
    if (applyEdit(m_folders, answer))
        emit foldersChanged();
}

void CloudCollection::addSongs(QObject* requester, int folderId, const QString& musicIds)
{
    run(request(CloudAnswer::Add, requester, folderId, musicIds),
        SiteAddress::addToFolder(memberName(), folderId, musicIds));
}

void CloudCollection::moveSongs(QObject* requester, int folderId, const QString& musicIds)
{
    run(request(CloudAnswer::Move, requester, folderId, musicIds),
        SiteAddress::moveToFolder(memberName(), folderId, musicIds));
}

void CloudCollection::removeSongs(QObject* requester, const QString& musicIds)
{
    run(request(CloudAnswer::Remove, requester, -1, musicIds),
        SiteAddress::removeFromCollection(memberName(), musicIds));
}

void CloudCollection::createFolder(QObject* requester, const QString& folderName)
{
    run(request(CloudAnswer::Create, requester, -1, QString(), folderName),
        SiteAddress::createFolder(memberName(), folderName));
}

void CloudCollection::renameFolder(QObject* requester, int folderId, const QString& folderName)
{
    run(request(CloudAnswer::Rename, requester, folderId, QString(), folderName),
        SiteAddress::renameFolder(memberName(), folderId, folderName));
}

void CloudCollection::deleteFolder(QObject* requester, int folderId)
{
    run(request(CloudAnswer::Delete, requester, folderId), SiteAddress::deleteFolder(memberName(), folderId));
}

void CloudCollection::clearFolder(QObject* requester, int folderId)
{
    run(request(CloudAnswer::Clear, requester, folderId), SiteAddress::clearFolder(memberName(), folderId));
}

void CloudCollection::collectSongList(QObject* requester, const QString& folderId)
{
    CloudAnswer sent = request(CloudAnswer::CollectSongList, requester, -1);
    sent.folderText = folderId;
    run(sent, SiteAddress::collectSongList(memberName(), folderId));
}

// ---- member changes ----------------------------------------------------------------

void CloudCollection::cancelAll()
{
    m_readAgain.stop();
    m_readAgainMember.clear();
    m_foldersCall.cancel();
    m_foldersRequesters.clear();
    m_foldersMember.clear();
    m_editsSinceRead.clear();
    m_edits.cancel();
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
    // In the order of CloudAnswer::Kind.
    static const char* const texts[] = {
        "音乐收藏失败.",
        "音乐移动收藏失败.",
        "删除收藏音乐失败，请稍后再试.",
        "创建收藏夹失败，请稍后再试.",
        "重命名收藏夹失败，请稍后再试.",
        "删除收藏夹失败，请稍后再试.",
        "清空收藏夹失败，请稍后再试.",
        "收藏歌单失败，请稍后再试.",
    };
    return QString::fromUtf8(texts[kind]);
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
