/*
 * Opens the site's share page for one song as soon as the dialog is constructed.
 */
#include "share_dialog.h"

#include "globals.h"
#include "siteaddress.h"
#include "sitewebpage.h"

#include <QUrl>

Share_Dialog::Share_Dialog(int musicId, QString songName, QWidget* parent)
    : SiteWebDialog(QStringLiteral("分享"), parent), m_musicId(musicId), m_songName(songName)
{
    // The address already carries percent escapes, which fromEncoded keeps as escapes.
    sitePage()->open(QUrl::fromEncoded(shareUrl(musicId, songName).toUtf8()));
}

Share_Dialog::~Share_Dialog() = default;

QString Share_Dialog::shareUrl(int musicId, const QString& songName)
{
    return SiteAddress::share(musicId, songName);
}
