#pragma once

// Every address the player asks the site for, built in one place: the endpoint
// (globals.h) followed by its query. Each value is escaped here and only here:
// member names, passwords and folder names through escapeQueryValue; numbers in
// decimal; lists of music ids (digits and commas), computer ids and enciphered
// texts as they are. Callers pass the values as the member typed them.
//
// The texts are turned into URLs by the request helpers (siterequest.h), which
// percent-encode what is left (blanks, non-ASCII letters) from UTF-8.

#include <QString>

namespace SiteAddress
{

// ---- member host
// "<urlLogin>?HYname=..&HYpwd=..&PCid=..&dayLogon=..".
QString logon(const QString& name, const QString& password, const QString& pcId, const QString& dayLogon);
// "<urlRegister>?HYname=..&HYpwd=..".
QString registration(const QString& name, const QString& password);
// "<urlRealDownload>?id=<ids>&HYname=..&HYpwd=..&PCid=<pcId>".
QString realDownload(const QString& musicIds, const QString& name, const QString& password,
                     const QString& pcId);

// ---- song host
// "<urlDownloadInfoSingle>?id=<id>".
QString downloadInfoSingle(int musicId);
// "<urlDownloadInfoMore>?id=<ids>".
QString downloadInfoMore(const QString& musicIds);
// "<urlLoadVote>?id=<id>".
QString voteCounters(int musicId);
// "<urlShare>?id=<id>&DJname=<name>": the song name as one query value, every
// reserved character percent-encoded (a page address, not a member value).
QString share(int musicId, const QString& songName);

// ---- collection host: the member's cloud collection
// "<urlLoadFolders>?HYname=..".
QString cloudFolders(const QString& name);
// One page of songs: "<urlLoadFolderMusic>?HYname=..&page=<page>" for the
// newest songs of every folder (folderId -1), else with "&folderID=<id>"
// before the page.
QString cloudFolderSongs(const QString& name, int folderId, int page);
// "<urlAddFolderMusic>?HYname=..&folderID=<id>&music_ID=<ids>".
QString addToFolder(const QString& name, int folderId, const QString& musicIds);
// "<urlMoveFolderMusic>?HYname=..&newFolderID=<id>&music_ID=<ids>".
QString moveToFolder(const QString& name, int folderId, const QString& musicIds);
// "<urlDeleteFolderMusic>?HYname=..&music_ID=<ids>".
QString removeFromCollection(const QString& name, const QString& musicIds);
// "<urlAddFolder>?HYname=..&folder_Name=..".
QString createFolder(const QString& name, const QString& folderName);
// "<urlUpdateFolder>?HYname=..&folderID=<id>&folder_Name=..".
QString renameFolder(const QString& name, int folderId, const QString& folderName);
// "<urlDeleteFolder>?HYname=..&folderID=<id>".
QString deleteFolder(const QString& name, int folderId);
// "<urlClearFolder>?HYname=..&folderID=<id>".
QString clearFolder(const QString& name, int folderId);
// "<urlCollectSongList>?HYname=..&folderID=<id>" (the id as a page gave it, digits).
QString collectSongList(const QString& name, const QString& folderId);

// ---- counter host
// "<urlCollectRadio>?HYname=..&id=<station>".
QString collectRadio(const QString& name, int stationId);
// "<urlUpVote>?id=<id>&voteType=<1 up, 0 down>".
QString vote(int musicId, int voteType);
// "<urlUpdateListen>?&id=<id>".
QString listen(int musicId);

// ---- XML host
// The portal's page of one uploader's songs:
// "<XML host>/txt/zhouZhe/index.asp?HYhomeID=..&UPLOADHY=..", both values with
// every reserved character percent-encoded (page values, as in share).
QString authorPage(const QString& homeId, const QString& uploader);
// "<urlRadioListPrefix><station>.xml".
QString radioSongs(int stationId);
// The play-path service: "<urlPlayPathHq>?ip=<mac>&playDownload=<0|1>&hyName=.."
// for "320k", "<urlPlayPath64>?ip=<mac>&playDownload=<0|1>" for "64k".
QString playPath(bool high, bool download, const QString& accountName);

// ---- affiliate host
// "<urlUpdatePcId>?pcid=..".
QString storePcId(const QString& candidate);

// ---- comment host
// "<urlComment>?id=<id>".
QString comment(int musicId);

// ---- feedback host
// "<urlFeedback>?Hyname=..&YJcontent=..&Version=PC<version>".
QString feedback(const QString& account, const QString& content, const QString& version);
// "<urlFeedback>?pcid=<pcId>&userid=<userId>" (both enciphered).
QString affiliates(const QString& pcId, const QString& userId);

} // namespace SiteAddress
