/*
 * Builds request addresses by appending query items to an endpoint text. A typical function starts
 * a temporary Query on its endpoint and chains one call per item, in the order the items are sent.
 * text() and page() escape, number() converts, and all three end in raw(), which writes the
 * separator, key and value. The return statement turns the chain into a QString.
 */
#include "siteaddress.h"

#include "globals.h"
#include "siteconfig.h"
#include "utilities.h"

#include <QUrl>

namespace
{

// One query, item by item: "?k=v&k=v" after the endpoint.
class Query
{
public:
    // The endpoint must carry no query yet: the first item added writes a "?" whatever the text
    // already holds.
    explicit Query(const QString& endpoint) : m_text(endpoint) {}

    // A value the member typed (a name, a password, a folder name).
    Query& text(const char* key, const QString& value) { return raw(key, escapeQueryValue(value)); }
    Query& number(const char* key, int value) { return raw(key, QString::number(value)); }
    // A value a page shows (a song name, an uploader): every reserved character
    // percent-encoded from UTF-8.
    Query& page(const char* key, const QString& value)
    {
        // An "&" inside the value can't start a new item: "A&B" goes out as "A%26B". The encoded
        // text is plain ASCII, so reading it as Latin-1 loses nothing.
        return raw(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    // A value that needs no escaping: ids, lists of ids, enciphered texts.
    Query& raw(const char* key, const QString& value)
    {
        // The counter is tested before it is raised: item 0 gets "?", later ones "&", so id 7
        // followed by voteType 1 gives "?id=7&voteType=1".
        m_text += m_items++ == 0 ? QLatin1Char('?') : QLatin1Char('&');
        m_text += QLatin1String(key) + QLatin1Char('=') + value;
        return *this;
    }
    // Lets a function with a QString result return the chain directly; the text is copied out
    // before the temporary Query is destroyed.
    operator QString() const { return m_text; }

private:
    QString m_text;
    int m_items = 0;
};

} // namespace

namespace SiteAddress
{

QString logon(const QString& name, const QString& password, const QString& pcId, const QString& dayLogon)
{
    // pcId and dayLogon are not escaped, so an "&" in either would split it into two items.
    return Query(urlLogin)
        .text("HYname", name)
        .text("HYpwd", password)
        .raw("PCid", pcId)
        .raw("dayLogon", dayLogon);
}

QString registration(const QString& name, const QString& password)
{
    return Query(urlRegister).text("HYname", name).text("HYpwd", password);
}

QString realDownload(const QString& musicIds, const QString& name, const QString& password,
                     const QString& pcId)
{
    return Query(urlRealDownload)
        .raw("id", musicIds)
        .text("HYname", name)
        .text("HYpwd", password)
        .raw("PCid", pcId);
}

QString downloadInfoSingle(int musicId)
{
    return Query(urlDownloadInfoSingle).number("id", musicId);
}

QString downloadInfoMore(const QString& musicIds)
{
    return Query(urlDownloadInfoMore).raw("id", musicIds);
}

QString voteCounters(int musicId)
{
    return Query(urlLoadVote).number("id", musicId);
}

QString share(int musicId, const QString& songName)
{
    return Query(urlShare).number("id", musicId).page("DJname", songName);
}

QString cloudFolders(const QString& name)
{
    return Query(urlLoadFolders).text("HYname", name);
}

QString cloudFolderSongs(const QString& name, int folderId, int page)
{
    Query query(urlLoadFolderMusic);
    query.text("HYname", name);
    // Only -1 leaves the folder out; 0 is sent like other ids. For page 2, folder -1 gives
    // "?HYname=..&page=2" and folder 5 gives "?HYname=..&folderID=5&page=2".
    if (folderId != -1)
        query.number("folderID", folderId);
    return query.number("page", page);
}

QString addToFolder(const QString& name, int folderId, const QString& musicIds)
{
    return Query(urlAddFolderMusic)
        .text("HYname", name)
        .number("folderID", folderId)
        .raw("music_ID", musicIds);
}

QString moveToFolder(const QString& name, int folderId, const QString& musicIds)
{
    // The target goes under newFolderID, not the folderID of addToFolder(); the folder the songs
    // come from is not sent.
    return Query(urlMoveFolderMusic)
        .text("HYname", name)
        .number("newFolderID", folderId)
        .raw("music_ID", musicIds);
}

QString removeFromCollection(const QString& name, const QString& musicIds)
{
    return Query(urlDeleteFolderMusic).text("HYname", name).raw("music_ID", musicIds);
}

QString createFolder(const QString& name, const QString& folderName)
{
    return Query(urlAddFolder).text("HYname", name).text("folder_Name", folderName);
}

QString renameFolder(const QString& name, int folderId, const QString& folderName)
{
    return Query(urlUpdateFolder)
        .text("HYname", name)
        .number("folderID", folderId)
        .text("folder_Name", folderName);
}

QString deleteFolder(const QString& name, int folderId)
{
    return Query(urlDeleteFolder).text("HYname", name).number("folderID", folderId);
}

QString clearFolder(const QString& name, int folderId)
{
    return Query(urlClearFolder).text("HYname", name).number("folderID", folderId);
}

QString collectSongList(const QString& name, const QString& folderId)
{
    return Query(urlCollectSongList).text("HYname", name).raw("folderID", folderId);
}

QString collectRadio(const QString& name, int stationId)
{
    return Query(urlCollectRadio).text("HYname", name).number("id", stationId);
}

QString vote(int musicId, int voteType)
{
    return Query(urlUpVote).number("id", musicId).number("voteType", voteType);
}

// Query can't write this form, as it puts its first item right after the "?": listen(7) ends in
// "?&id=7".
QString listen(int musicId)
{
    // The site's listen counter is asked with an empty first item.
    return urlUpdateListen + QStringLiteral("?&id=") + QString::number(musicId);
}

QString authorPage(const QString& homeId, const QString& uploader)
{
    // The host is read from the configuration at each call, so a changed XML host counts from the
    // next call on.
    return Query(siteHostBase(SiteHost::Xml) + QStringLiteral("/txt/zhouZhe/index.asp"))
        .page("HYhomeID", homeId)
        .page("UPLOADHY", uploader);
}

QString radioSongs(int stationId)
{
    // The station is part of the path, not a query item: 12 gives the prefix followed by "12.xml".
    return urlRadioListPrefix + QString::number(stationId) + QStringLiteral(".xml");
}

QString playPath(bool high, bool download, const QString& accountName)
{
    const QString playDownload = download ? QStringLiteral("1") : QStringLiteral("0");
    // This branch ignores accountName; only the high rate sends it.
    if (!high)
        return Query(urlPlayPath64).raw("ip", macAddress).raw("playDownload", playDownload);
    return Query(urlPlayPathHq)
        .raw("ip", macAddress)
        .raw("playDownload", playDownload)
        .text("hyName", accountName);
}

QString storePcId(const QString& candidate)
{
    return Query(urlUpdatePcId).text("pcid", candidate);
}

QString comment(int musicId)
{
    return Query(urlComment).number("id", musicId);
}

QString feedback(const QString& account, const QString& content, const QString& version)
{
    // The version follows "PC" without a separator, so "2.1" is sent as "PC2.1".
    return Query(urlFeedback)
        .text("Hyname", account)
        .text("YJcontent", content)
        .raw("Version", QStringLiteral("PC") + version);
}

QString affiliates(const QString& pcId, const QString& userId)
{
    return Query(urlFeedback).raw("pcid", pcId).raw("userid", userId);
}

} // namespace SiteAddress
