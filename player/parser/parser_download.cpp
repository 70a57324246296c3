/*
 * Requests download offers and lists them with the quality of the section they stand in. The
 * section elements only switch a running quality value, and each complete "PLANT" after them
 * becomes an offer that takes it over.
 */
#include "parser_download.h"

#include "entity_downloadinfo.h"
#include "siterequest.h"

#include <QXmlStreamReader>

QList<Entity_DownloadInfo*>* parser_download::get(const QString& url)
{
    auto* result = new QList<Entity_DownloadInfo*>;
    siteGet(
        url, [result](QIODevice* reply) { read(reply, result); }, SiteReply::List);
    return result;
}

void parser_download::read(QIODevice* device, QList<Entity_DownloadInfo*>* result)
{
    // Kept outside the handler because it has to last from one element to the next: after "down64"
    // each offer gets 1 until a "down320" sets it back to 0.
    int quality = 0; // an offer before any section counts as "320k"
    readSiteXml(device, [&quality, result](QXmlStreamReader& xml) {
        const auto name = xml.name();
        if (name == QLatin1String("down320")) {
            quality = 0;
        } else if (name == QLatin1String("down64")) {
            quality = 1;
        } else if (name == QLatin1String("PLANT")) {
            auto* info = new Entity_DownloadInfo;
            const bool complete = readSiteXmlRecord(xml, [info](const QString& field, const QString& text) {
                if (field == QLatin1String("ID"))
                    info->ID = siteXmlNumber(text);
                if (field == QLatin1String("DJNAME"))
                    info->DJNAME = text;
                if (field == QLatin1String("FILESIZE"))
                    info->FILESIZE = text;
                if (field == QLatin1String("tuiJian"))
                    info->tuiJian = text;
                if (field == QLatin1String("downBi"))
                    info->downBi = text;
            });
            // An offer whose record broke off is freed and never listed, so the list holds fully
            // read offers only.
            if (!complete) {
                delete info;
                return;
            }
            info->quality = quality;
            result->append(info);
        }
    });
}
