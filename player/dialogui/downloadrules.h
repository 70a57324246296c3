#pragma once

// The rules both download dialogs apply: which member may download a song in
// which quality, what it costs, the daily free quota, the queue record and its
// paths, the real-download request and the member's state after its reply.
// Everything runs on the GUI thread except realDownload(), which the dialogs
// run on the thread pool.

#include <QDate>
#include <QString>

class Entity_Music;
class Entity_RealDownload;
class PlayListItem;

namespace DownloadRules
{

// Free "64k" downloads per calendar day.
constexpr int kDailyFreeDownloads = 10;

// Texts the dialogs show.
extern const char* const kNoFolderText;      // "请选择下载目录."
extern const char* const kDuplicateText;     // "要下载的音乐已经存在."
extern const char* const kQuotaText;         // "每天只可以下载10首免费低音质歌曲."
extern const char* const kVipText;           // the recharge alert's VIP text
extern const char* const kRequestFailedText; // "添加下载失败，请稍后再试."
extern const char* const kQueueFailedText;   // "添加音乐下载失败."
extern const char* const kQueuedText;        // "成功添加音乐下载."
extern const char* const kChooseQualityText; // "请选择下载的音乐类型."

// Category codes: VIP categories ("2".."9", "12", "13") may be downloaded in
// "320k" by VIP members only; the gold category "10" is paid in gold coins.
bool isVipCategory(const QString& tuiJian);
bool isGoldCategory(const QString& tuiJian);
// A song needs VIP and the member is exactly "0" (not VIP).
bool vipRefused(const QString& tuiJian, const QString& memberVip);

// The record a download dialog is opened with for a list row: a new record
// (the caller owns it) for a song of the site (SiteSong::isSiteSong), null for
// anything else.
Entity_Music* offeredSong(const PlayListItem* item);

// "<musicid>_<quality>".
QString queueKey(int musicId, const QString& quality);

// Step 1: the folder box's text becomes download_folder (without a last "/")
// and the storage folders are rebuilt. False, changing nothing, for an empty
// text or a folder the downloads cannot go to (downloadFolderUsable()).
bool applyDownloadFolder(const QString& folderText);

// Step 2: the key is in the queue or among the finished downloads.
bool isDuplicate(const QString& key);

// Step 3: whether a free "64k" download is allowed today. A new day resets the
// count to 0; the day and the count are stored together.
bool allowFreeDownload(const QDate& today);
// Step 3.4: counts one free download of `today` (day and count stored together).
void countFreeDownload(const QDate& today);

// The final file's name: the last part of the song's path; when that is empty,
// "." or "..", the queue key. Separators and control characters become "_", so
// the name never leaves the folder it is put in.
QString safeFileName(const QString& uploadUrl, const QString& key);

// Steps 5.1 and 5.3: format, queue key, final and temporary paths, "waiting".
void prepareRecord(Entity_Music* music, const QString& quality);
// Steps 5.4 and 5.5: writes the queue row and adds the song to the queue
// model. False when the row was not written.
bool queueRecord(Entity_Music* music);

// Step 6: the real-download address for the song numbers ("1,2,3"); the member's
// name and password are escaped. It holds the password: never log it.
QString realDownloadUrl(const QString& ids, const QString& name, const QString& password,
                        const QString& pcId);
// The request itself (pool thread). Never null.
Entity_RealDownload* realDownload(const QString& url);

// Step 7: how a real-download reply ends.
enum class Grant {
    Failed,  // no reply, network error, time-out, or a grant without any file
    Refused, // the site said no: the recharge alert shows backInfo
    Granted, // backValue "1" with at least one file
};
Grant judgeReply(const Entity_RealDownload* reply);
// Step 7.3: the member's balances and VIP flag from the reply, unless its
// backInfo contains "登录出错" or the request failed.
void applyReplyToMember(const Entity_RealDownload* reply);

} // namespace DownloadRules
