#include "share_dialog.h"

#include "globals.h"

#include <QUrl>
#include <QWebView>

Share_Dialog::Share_Dialog(int musicId, QString songName, QWidget* parent)
    : SiteWebDialog(QStringLiteral("分享"), parent), m_musicId(musicId), m_songName(songName)
{
    webView()->load(QUrl::fromEncoded(shareUrl(musicId, songName).toUtf8()));
}

Share_Dialog::~Share_Dialog() = default;

QString Share_Dialog::shareUrl(int musicId, const QString& songName)
{
    // The song name is one query value: every reserved character is escaped.
    return QStringLiteral("%0?id=%1&DJname=%2")
        .arg(urlShare)
        .arg(musicId)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(songName)));
}
