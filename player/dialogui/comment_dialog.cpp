/*
 * Shows a song's comment page in the dialog and answers the calls the page makes back. The
 * constructor registers the handlers before it opens the page, so they are in place when the
 * document starts to load. Two handlers answer from the global setting and user; the third passes
 * song JSON on as a signal.
 */
#include "comment_dialog.h"

#include "duridapi.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "siteaddress.h"
#include "sitepage.h"
#include "sitewebpage.h"
#include "utilities.h"

#include <QUrl>

Comment_Dialog::Comment_Dialog(int musicId, QWidget* parent)
    : SiteWebDialog(QStringLiteral("评论"), parent), m_musicId(musicId)
{
    // Only the site's own pages are served (SiteWebPage).
    sitePage()->serve(&DuridApi::signal_loadUser, this, &Comment_Dialog::slot_loadUser);
    sitePage()->serve(&DuridApi::signal_loadUserHomeID, this, &Comment_Dialog::slot_loadUserHomeID);
    sitePage()->serve(&DuridApi::addMusic, this, &Comment_Dialog::slot_addMusicToList);
    sitePage()->open(QUrl(SiteAddress::comment(musicId)));
}

Comment_Dialog::~Comment_Dialog()
{
    sitePage()->stopServing();
}

QString Comment_Dialog::slot_loadUser(QString)
{
    if (!currentSetting)
        return QString();
    return percentDecoded(currentSetting->currentuser_name);
}

QString Comment_Dialog::slot_loadUserHomeID(QString)
{
    // An empty stored name withholds the home id even when currentUser exists.
    if (!currentSetting || !currentUser || currentSetting->currentuser_name.isEmpty())
        return QString();
    return percentDecoded(currentUser->homeID);
}

void Comment_Dialog::slot_addMusicToList(QString json)
{
    emit transferAddMusic(json);
}

void Comment_Dialog::attachWindowObject()
{
    sitePage()->publishBridge();
}
