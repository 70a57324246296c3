/*
 * Defines the player's shared state and fills the site's endpoint addresses from one table. Each
 * table row ties an address text to a host kind and a fixed path, and a rebuild joins the two into
 * that text. A static object at the end of the table runs the first rebuild before main() and
 * registers the same function as a listener for the site configuration, so both routes give
 * addresses by the same rule. The order of definition matters: the texts must be constructed
 * before that object writes to them.
 */
#include "globals.h"

#include "siteconfig.h"
#include "utilities.h"

// A null pointer is a constant initialiser, so these are already null when the first static
// constructor runs.
LocalDatabase* database = nullptr;
QNetworkAccessManager* networkManager = nullptr;
PopupWidget* popupNotifier = nullptr;
MsgBox* messageBox = nullptr;
Entity_Setting* currentSetting = nullptr;
Entity_User* currentUser = nullptr;
QList<Entity_Server*>* serverList64Play = nullptr;
QList<Entity_Server*>* serverListHqPlay = nullptr;
QList<Entity_Server*>* serverList64Temp = nullptr;
QList<Entity_Server*>* serverListHqTemp = nullptr;
QList<Entity_Server*>* serverListHqDownload = nullptr;

int currentLeftTab = 0;
// Together with page 0 above, id 1 makes the default local list the starting selection.
int currentLocalListId = 1;

QString macAddress = QStringLiteral("NoMAC");
QString versionText = QStringLiteral("3.3.0 ");
QString defaultPcId = QStringLiteral("default");

// These texts must stay above defaultEndpoints: objects in one file are constructed in order of
// definition, and its constructor assigns to them. A new address also needs a row in the table
// below, or it stays empty.
QString urlDefaultPlayList;
QString urlServerList;
QString urlUpdate;
QString urlUpdateTest;
QString urlDefaultRadioList;
QString urlRadioListPrefix;
QString urlPlayPath64;
QString urlPlayPathHq;
QString urlNews;
QString urlUpdateBackup;
QString urlUpdatePcId;
QString urlLogin;
QString urlRegister;
QString urlRealDownload;
QString urlLoginQQ;
QString urlDownloadInfoSingle;
QString urlDownloadInfoMore;
QString urlLoadVote;
QString urlShare;
QString urlLoadFolders;
QString urlAddFolder;
QString urlUpdateFolder;
QString urlDeleteFolder;
QString urlClearFolder;
QString urlLoadFolderMusic;
QString urlAddFolderMusic;
QString urlMoveFolderMusic;
QString urlDeleteFolderMusic;
QString urlCollectSongList;
QString urlCollectRadio;
QString urlUpVote;
QString urlUpdateListen;
QString urlImageRoot;
QString urlPic48;
QString urlPic120;
QString urlComment;
QString urlFeedback;

// The endpoint rebuild leaves these paths alone.
QString dataRootDir;
QString imagesDir;
QString imageCacheDir;
QString imageCache120Dir;
QString imageCacheZhuoZheDir;
QString backgroundDir;
QString musicDir;
QString cacheDir;
QString downloadCacheDir;
QString music64kDir;
QString music320kDir;

namespace
{

struct Endpoint {
    // Points at the global itself, so a rebuild changes the text its users read.
    QString* text;
    SiteHost host;
    // Begins with a slash, as it is appended to the host base without a separator, and is read as
    // Latin-1.
    const char* path;
};

// The one table of the site's endpoints: host kind and fixed path.
const Endpoint endpoints[] = {
    {&urlDefaultPlayList, SiteHost::Xml, "/xml/morenPlayList.xml"},
    {&urlServerList, SiteHost::Xml, "/webServer320-64Path-2015.xml"},
    {&urlUpdate, SiteHost::Xml, "/update/update-new.xml"},
    {&urlUpdateTest, SiteHost::Xml, "/update2/update-new.xml"},
    {&urlDefaultRadioList, SiteHost::Xml, "/xml/morenDianTai.xml"},
    {&urlRadioListPrefix, SiteHost::Xml, "/xml/diantai"},
    {&urlPlayPath64, SiteHost::Xml, "/loadmp3_JMPath_2015.asp"},
    {&urlPlayPathHq, SiteHost::Xml, "/loadmp3_JMPath_2015HQ.asp"},
    {&urlNews, SiteHost::Xml, "/miniweb/index.htm"},
    {&urlUpdateBackup, SiteHost::UpdateBackup, "/update/update-new.xml"},
    {&urlUpdatePcId, SiteHost::Affiliate, "/updatePCid.asp"},
    {&urlLogin, SiteHost::Member, "/HY_logon.asp"},
    {&urlRegister, SiteHost::Member, "/HY_reg.asp"},
    {&urlRealDownload, SiteHost::Member, "/download.asp"},
    {&urlLoginQQ, SiteHost::Member, "/HY_logon_qq.asp"},
    {&urlDownloadInfoSingle, SiteHost::Song, "/download_loadSingle.asp"},
    {&urlDownloadInfoMore, SiteHost::Song, "/download_loadMore.asp"},
    {&urlLoadVote, SiteHost::Song, "/music_loadVote.asp"},
    {&urlShare, SiteHost::Song, "/fenXiang.asp"},
    {&urlLoadFolders, SiteHost::Collection, "/box_load_folder.asp"},
    {&urlAddFolder, SiteHost::Collection, "/box_add_folder.asp"},
    {&urlUpdateFolder, SiteHost::Collection, "/box_update_folder.asp"},
    {&urlDeleteFolder, SiteHost::Collection, "/box_del_folder.asp"},
    {&urlClearFolder, SiteHost::Collection, "/box_clear_folder.asp"},
    {&urlLoadFolderMusic, SiteHost::Collection, "/box_load_DJ.asp"},
    {&urlAddFolderMusic, SiteHost::Collection, "/box_add_dj.asp"},
    {&urlMoveFolderMusic, SiteHost::Collection, "/box_move_dj.asp"},
    {&urlDeleteFolderMusic, SiteHost::Collection, "/box_del_dj.asp"},
    {&urlCollectSongList, SiteHost::Collection, "/box_sc_gedan.asp"},
    {&urlCollectRadio, SiteHost::Counter, "/SC_dianTan.asp"},
    {&urlUpVote, SiteHost::Counter, "/music_upVote.asp"},
    {&urlUpdateListen, SiteHost::Counter, "/music_updateTing.asp"},
    {&urlImageRoot, SiteHost::Image, "/"},
    {&urlPic48, SiteHost::Image, "/Pic48/"},
    {&urlPic120, SiteHost::Image, "/Pic120/"},
    {&urlComment, SiteHost::Comment, "/index.asp"},
    {&urlFeedback, SiteHost::Feedback, "/yiJian.asp"},
};

// Gives the endpoint texts their default values before main() runs; defined
// after the texts, so it is constructed after them.
struct DefaultEndpoints {
    DefaultEndpoints()
    {
        // Registered by function pointer, so the listener depends on no object's lifetime.
        addSiteConfigListener(rebuildSiteEndpoints);
        // The first fill is made directly and does not wait for a configuration change.
        rebuildSiteEndpoints();
    }
} defaultEndpoints;

} // namespace

void rebuildSiteEndpoints()
{
    // For example, urlUpdate and urlUpdateBackup share the path "/update/update-new.xml" and
    // differ only by host kind. Each text is replaced whole, so repeated rebuilds do not pile up
    // paths, but a QString copied from one earlier keeps the old address.
    for (const Endpoint& endpoint : endpoints)
        *endpoint.text = siteHostBase(endpoint.host) + QLatin1String(endpoint.path);
}
