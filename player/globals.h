#pragma once

// Process-wide state of the player: the global objects, two indicators of what
// the main window shows, configuration texts, the site's endpoint addresses and
// the storage paths. Plain globals, read and written directly.
//
// The endpoint texts hold the addresses built from the default site hosts before
// main() runs; loadSiteConfig() (siteconfig.h) rebuilds them from the
// configuration file and the environment.

#include <QList>
#include <QString>

#include "utilities.h" // the shared helpers come with the globals

class LocalDatabase;
class QNetworkAccessManager;
class PopupWidget;
class MsgBox;
class Entity_Setting;
class Entity_User;
class Entity_Folder;
class Entity_Server;

// Global objects; null until start-up creates them, never deleted.
extern LocalDatabase* database;               // the one database handle
extern QNetworkAccessManager* networkManager; // shared manager of the GUI thread
extern PopupWidget* popupNotifier;            // the program-wide toast
extern MsgBox* messageBox;                    // the program-wide modal message box
extern Entity_Setting* currentSetting;        // mirror of the `setting` row
extern Entity_User* currentUser;              // the signed-in member (empty: nobody)
// The member's cloud folders (null until loaded), read-only: CloudCollection
// (cloudcollection.h) alone writes them.
extern const QList<Entity_Folder*>* const& cloudFolderList;
extern QList<Entity_Server*>* serverList64Play;     // key_type 0, "64k" play
extern QList<Entity_Server*>* serverListHqPlay;     // key_type 1, "320k" play
extern QList<Entity_Server*>* serverList64Temp;     // key_type 2, "64k" direct
extern QList<Entity_Server*>* serverListHqTemp;     // key_type 3, "320k" direct
extern QList<Entity_Server*>* serverListHqDownload; // key_type 4, "320k" download

// Indicators.
extern int currentLeftTab;     // 0 local lists, 1 cloud collection, 2 radio, 3 downloads; starts at 0
extern int currentLocalListId; // local list on page 0 (1 the default list, -1..-6 recent lists, 0 none)

// Configuration texts.
extern QString macAddress;  // "NoMAC" until the main window picks a network card
extern QString versionText; // "3.3.0 " (with its trailing blank)
extern QString defaultPcId; // "default"

// The site's endpoint addresses (scheme, host, port where not the default, path);
// siteaddress.h adds the queries.
// XML host
extern QString urlDefaultPlayList;  // /xml/morenPlayList.xml
extern QString urlServerList;       // /webServer320-64Path-2015.xml
extern QString urlUpdate;           // /update/update-new.xml
extern QString urlUpdateTest;       // /update2/update-new.xml
extern QString urlDefaultRadioList; // /xml/morenDianTai.xml
extern QString urlRadioListPrefix;  // /xml/diantai   ("%0%1.xml" with the station id)
extern QString urlPlayPath64;       // /loadmp3_JMPath_2015.asp
extern QString urlPlayPathHq;       // /loadmp3_JMPath_2015HQ.asp
extern QString urlNews;             // /miniweb/index.htm
// backup update host
extern QString urlUpdateBackup; // /update/update-new.xml
// affiliate host
extern QString urlUpdatePcId; // /updatePCid.asp  ("%0?pcid=%1")
// member host
extern QString urlLogin;        // /HY_logon.asp
extern QString urlRegister;     // /HY_reg.asp
extern QString urlRealDownload; // /download.asp
extern QString urlLoginQQ;      // /HY_logon_qq.asp
// song host
extern QString urlDownloadInfoSingle; // /download_loadSingle.asp ("%0?id=%1")
extern QString urlDownloadInfoMore;   // /download_loadMore.asp   ("%0?id=%1")
extern QString urlLoadVote;           // /music_loadVote.asp      ("%0?id=%1")
extern QString urlShare;              // /fenXiang.asp            ("%0?id=%1&DJname=%2")
// collection host
extern QString urlLoadFolders;       // /box_load_folder.asp
extern QString urlAddFolder;         // /box_add_folder.asp
extern QString urlUpdateFolder;      // /box_update_folder.asp
extern QString urlDeleteFolder;      // /box_del_folder.asp
extern QString urlClearFolder;       // /box_clear_folder.asp
extern QString urlLoadFolderMusic;   // /box_load_DJ.asp
extern QString urlAddFolderMusic;    // /box_add_dj.asp
extern QString urlMoveFolderMusic;   // /box_move_dj.asp
extern QString urlDeleteFolderMusic; // /box_del_dj.asp
extern QString urlCollectSongList;   // /box_sc_gedan.asp
// counter host
extern QString urlCollectRadio; // /SC_dianTan.asp
extern QString urlUpVote;       // /music_upVote.asp      ("%0?id=%1&voteType=%2")
extern QString urlUpdateListen; // /music_updateTing.asp  ("%0?&id=%1")
// image host
extern QString urlImageRoot; // /          ("%0%1" with a picture path)
extern QString urlPic48;     // /Pic48/    ("%0%1.jpg" with a home id)
extern QString urlPic120;    // /Pic120/   ("%0%1.jpg" with a station id)
// comment host
extern QString urlComment; // /index.asp ("%0?id=%1")
// feedback host
extern QString urlFeedback; // /yiJian.asp

// Storage paths; empty until initStorageFolders() (storagefolders.h) sets them.
// None ends with a separator.
extern QString dataRootDir;
extern QString imagesDir;
extern QString imageCacheDir;
extern QString imageCache120Dir;
extern QString imageCacheZhuoZheDir;
extern QString backgroundDir;
extern QString musicDir;
extern QString cacheDir;
extern QString downloadCacheDir;
extern QString music64kDir;
extern QString music320kDir;

// Rebuilds every endpoint text above from the current site hosts (siteconfig.h).
void rebuildSiteEndpoints();
