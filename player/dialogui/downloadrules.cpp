/*
 * Takes a song from a list row to a queue entry and judges the site's reply. The functions keep no
 * state of their own: they work on the shared currentSetting, currentUser, database and storage
 * folders. A key from queueKey() is what isDuplicate() looks up and what prepareRecord() puts into
 * the record, so both must be given the same quality. prepareRecord() fills the key, paths and
 * status, and has to run before queueRecord() writes the row. judgeReply() and
 * applyReplyToMember() read the same reply independently of each other.
 */
#include "downloadrules.h"

#include "downloadmanager.h"
#include "downloadmodel.h"
#include "entity_music.h"
#include "entity_realdownload.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_download_real.h"
#include "playlistitem.h"
#include "siteaddress.h"
#include "sitesong.h"
#include "storagefolders.h"
#include "utilities.h"

#include <QUrl>
#include <QVariantList>

namespace DownloadRules
{

const char* const kNoFolderText = "请选择下载目录.";
const char* const kDuplicateText = "要下载的音乐已经存在.";
const char* const kQuotaText = "每天只可以下载10首免费低音质歌曲.";
const char* const kVipText = "您还不是VIP会员，不能下载精品、原创、大赛的作品，请先升级VIP会员后再下载。";
const char* const kRequestFailedText = "添加下载失败，请稍后再试.";
const char* const kQueueFailedText = "添加音乐下载失败.";
const char* const kQueuedText = "成功添加音乐下载.";
const char* const kChooseQualityText = "请选择下载的音乐类型.";

namespace
{
// The day is compared as text with the stored downloadeddate, so another format would make a
// stored day look like a new one and reset the count.
const char* const kDateFormat = "yyyy-MM-dd";
const int kMaxFileNameLength = 200;

// The day and the count of free downloads, written in one statement.
void storeQuota(const QString& day, int count)
{
    // There is no WHERE clause: every row of setting gets the same day and count.
    execSql(database, QStringLiteral("UPDATE setting SET downloadeddate = ?, downloaded64kcount = ?"),
            QVariantList{day, count});
}
} // namespace

bool isVipCategory(const QString& tuiJian)
{
    static const QStringList vip{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                 QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("12"),
                                 QStringLiteral("13")};
    return vip.contains(tuiJian);
}

bool isGoldCategory(const QString& tuiJian)
{
    return tuiJian == QLatin1String("10");
}

// Only the exact text "0" refuses: category "3" with member flag "0" is refused, while "3" with an
// empty flag passes.
bool vipRefused(const QString& tuiJian, const QString& memberVip)
{
    return isVipCategory(tuiJian) && memberVip == QLatin1String("0");
}

Entity_Music* offeredSong(const PlayListItem* item)
{
    if (!item)
        return nullptr;
    Entity_Music music = item->toMusic();
    // The local record is moved into a heap copy, which the caller has to delete or hand on.
    return SiteSong::isSiteSong(music) ? new Entity_Music(std::move(music)) : nullptr;
}

QString queueKey(int musicId, const QString& quality)
{
    // Song 123 in "64k" gives "123_64k".
    return QStringLiteral("%0_%1").arg(musicId).arg(quality);
}

bool applyDownloadFolder(const QString& folderText)
{
    if (folderText.isEmpty() || !currentSetting)
        return false;
    QString folder = folderText;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // Not a folder the downloads could go to: nothing changes.
    if (!downloadFolderUsable(folder))
        return false;
    // The setting changes only after the folder has passed the check, and before the storage
    // folders are rebuilt.
    currentSetting->download_folder = folder;
    initStorageFolders();
    return true;
}

bool isDuplicate(const QString& key)
{
    return isMusicInDownloads(database, key);
}

bool allowFreeDownload(const QDate& today)
{
    if (!currentSetting)
        return false;
    const QString day = today.toString(QLatin1String(kDateFormat));
    // On the stored day a count of 9 still allows one more download and 10 refuses.
    if (currentSetting->downloadeddate == day)
        return currentSetting->downloaded64kcount < kDailyFreeDownloads;
    // Any other stored day, earlier or later, starts a new count. The permission itself is not
    // counted here; countFreeDownload() does that.
    currentSetting->downloadeddate = day;
    currentSetting->downloaded64kcount = 0;
    storeQuota(day, 0);
    return true;
}

void countFreeDownload(const QDate& today)
{
    if (!currentSetting)
        return;
    const QString day = today.toString(QLatin1String(kDateFormat));
    // The day is checked again because midnight may pass between the permission and the count.
    if (currentSetting->downloadeddate != day) {
        currentSetting->downloadeddate = day;
        currentSetting->downloaded64kcount = 0;
    }
    ++currentSetting->downloaded64kcount;
    storeQuota(day, currentSetting->downloaded64kcount);
}

QString safeFileName(const QString& uploadUrl, const QString& key)
{
    // fileName() leaves out the query and decodes percent escapes, so "%5C" comes out as a
    // backslash. The replacement below must therefore follow it.
    QString name = QUrl(uploadUrl).fileName();
    if (name.isEmpty()) {
        // Not a parsable address: its last path part as written.
        name = uploadUrl.section(QLatin1Char('/'), -1);
    }
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    name = name.trimmed();
    if (name.size() > kMaxFileNameLength)
        name = name.right(kMaxFileNameLength);
    // Checked after trimming, since " .. " only becomes ".." there.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = key;
    return name;
}

void prepareRecord(Entity_Music* music, const QString& quality)
{
    music->format = quality;
    music->musickey = queueKey(music->musicid, quality);
    // Every quality other than "320k" goes to the 64k folder.
    const QString folder = quality == QLatin1String("320k") ? music320kDir : music64kDir;
    // Both values are filled in by one arg() call, so a "%1" inside a folder or file name is not
    // taken for a placeholder.
    music->local_url = QStringLiteral("%0/%1").arg(folder, safeFileName(music->upload_url, music->musickey));
    music->local_folder = QStringLiteral("%0/%1").arg(downloadCacheDir, music->musickey);
    music->status = QStringLiteral("waiting");
}

bool queueRecord(Entity_Music* music)
{
    // The row comes first: when it fails, the queue model has not been given the record.
    if (!insertDownloadLog(database, music))
        return false;
    if (DownloadManager* manager = DownloadManager::instance()) {
        if (DownloadModel* queue = manager->selectedPlayList())
            queue->add(music);
    }
    return true;
}

QString realDownloadUrl(const QString& ids, const QString& name, const QString& password, const QString& pcId)
{
    return SiteAddress::realDownload(ids, name, password, pcId);
}

Entity_RealDownload* realDownload(const QString& url)
{
    parser_download_real reader;
    return reader.get(url);
}

Grant judgeReply(const Entity_RealDownload* reply)
{
    if (!reply || reply->backValue.isEmpty())
        return Grant::Failed;
    // This text is tested before backValue, so such a reply ends as Failed and not as Refused.
    if (reply->backInfo == QString::fromUtf8(parser_download_real::kNoFileGranted))
        return Grant::Failed;
    if (reply->backValue == QLatin1String("1"))
        return reply->downloadUrls.isEmpty() ? Grant::Failed : Grant::Granted;
    return Grant::Refused;
}

void applyReplyToMember(const Entity_RealDownload* reply)
{
    if (!reply || !currentUser || reply->backValue.isEmpty())
        return;
    // A reply with this text leaves the balances and VIP flag as they were.
    if (reply->backInfo.contains(QStringLiteral("登录出错")))
        return;
    currentUser->DJbi = reply->DJbi;
    currentUser->JinBi = reply->JinBi;
    currentUser->HYVIP = reply->HYVIP;
}

} // namespace DownloadRules
