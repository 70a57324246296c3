#include "parser_login.h"

#include "entity_user.h"
#include "siterequest.h"

#include <QXmlStreamReader>

#include <memory>

Entity_User* parser_login::get(const QString& url)
{
    Entity_User* result = nullptr;
    siteGet(
        url, [&result](QIODevice* reply) { result = read(reply); }, SiteReply::Record);
    return result;
}

Entity_User* parser_login::read(QIODevice* device)
{
    std::unique_ptr<Entity_User> result;
    readSiteXml(device, [&result](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("CATALOG"))
            return;
        auto user = std::make_unique<Entity_User>();
        Entity_User* u = user.get();
        const bool complete = readSiteXmlRecord(xml, [u](const QString& name, const QString& text) {
            if (name == QLatin1String("HYname"))
                u->HYname = text;
            if (name == QLatin1String("HYpwd"))
                u->HYpwd = text;
            if (name == QLatin1String("HYVIP"))
                u->HYVIP = text;
            if (name == QLatin1String("VIPdate"))
                u->VIPdate = text;
            if (name == QLatin1String("DJbi"))
                u->DJbi = text;
            if (name == QLatin1String("JinBi"))
                u->JinBi = text;
            if (name == QLatin1String("homeImg")) {
                // A picture folder with an empty file name means no picture.
                u->homeImg = text.contains(QLatin1String("/.jpg")) ? QString() : text;
            }
            if (name == QLatin1String("homeID"))
                u->homeID = text;
            if (name == QLatin1String("HYzhuchedate"))
                u->HYzhuchedate = text;
            if (name == QLatin1String("backValue"))
                u->backValue = text;
            if (name == QLatin1String("backInfo"))
                u->backInfo = text;
        });
        // The last complete record wins; a cut-off one is dropped.
        if (complete)
            result = std::move(user);
    });
    return result.release();
}
