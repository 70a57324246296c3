#include "radiotestsupport.h"

#include "entity_radio.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "radioitem.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"
#include "startup.h"
#include "storagefolders.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSqlQuery>

namespace RadioTest
{

QString workDir()
{
    return QDir::currentPath();
}

bool setUpPlayer(StandInSite* site)
{
    static bool done = false;
    static bool ok = false;
    QApplication::setQuitOnLastWindowClosed(false);
    if (site)
        pointAllSiteHostsAt(site->host(), site->port());
    setSiteReplyTimeoutMs(3000);
    if (done)
        return ok;
    done = true;
    initPlumoResources();
    createGlobalObjects();
    ok = database && database->isOpen();
    networkManager = new QNetworkAccessManager;
    readSettings(database);
    currentSetting->download_folder = workDir() + QStringLiteral("/Plumo");
    initStorageFolders(QStringList{workDir()}, [](const QString&) { return qint64(1) << 30; });
    return ok && !imageCacheZhuoZheDir.isEmpty() && !imageCache120Dir.isEmpty();
}

RadioItem* station(int id, const QString& name, const QString& imageUrl, int likes)
{
    auto* item = new RadioItem;
    item->insert(RadioItem::Id, QString::number(id));
    item->insert(RadioItem::Name, name);
    item->insert(RadioItem::ImageUrl, imageUrl);
    item->insert(RadioItem::LikeCount, QString::number(likes));
    return item;
}

Entity_Radio* record(int id, const QString& name, const QString& imageUrl, int likes)
{
    auto* radio = new Entity_Radio;
    radio->RID = id;
    radio->ZZname = name;
    radio->imgURL = imageUrl;
    radio->SCcount = likes;
    return radio;
}

void clearRadioTables()
{
    // The store's delete of station id 0 empties the table; the skip pairs
    // have no delete of their own.
    deleteRadio(database, 0);
    QSqlQuery query(database->connection);
    query.exec(QStringLiteral("DELETE FROM radio_skip_music"));
}

} // namespace RadioTest
