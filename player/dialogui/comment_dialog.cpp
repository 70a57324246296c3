#include "comment_dialog.h"

#include "duridapi.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "siteaddress.h"
#include "sitepage.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

Comment_Dialog::Comment_Dialog(int musicId, QWidget* parent)
    : SiteWebDialog(QStringLiteral("评论"), parent), m_musicId(musicId)
{
    m_api = new DuridApi(this);
    m_mainFrame = webView()->page()->mainFrame();
    connect(m_mainFrame, &QWebFrame::javaScriptWindowObjectCleared, this,
            &Comment_Dialog::attachWindowObject);
    connect(m_api, &DuridApi::signal_loadUser, this, &Comment_Dialog::slot_loadUser);
    connect(m_api, &DuridApi::signal_loadUserHomeID, this, &Comment_Dialog::slot_loadUserHomeID);
    connect(m_api, &DuridApi::addMusic, this, &Comment_Dialog::slot_addMusicToList);
    webView()->load(QUrl(SiteAddress::comment(musicId)));
}

Comment_Dialog::~Comment_Dialog() = default;

QString Comment_Dialog::slot_loadUser(QString)
{
    // Only the site's own pages learn who the member is.
    if (!currentSetting || !isTrustedSitePage(m_mainFrame))
        return QString();
    return percentDecoded(currentSetting->currentuser_name);
}

QString Comment_Dialog::slot_loadUserHomeID(QString)
{
    if (!currentSetting || !currentUser || currentSetting->currentuser_name.isEmpty() ||
        !isTrustedSitePage(m_mainFrame))
        return QString();
    return percentDecoded(currentUser->homeID);
}

void Comment_Dialog::slot_addMusicToList(QString json)
{
    if (!isTrustedSitePage(m_mainFrame))
        return;
    emit transferAddMusic(json);
}

void Comment_Dialog::attachWindowObject()
{
    m_mainFrame->addToJavaScriptWindowObject(QStringLiteral("api"), m_api);
}
