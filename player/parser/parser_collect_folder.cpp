/*
 * Requests the member's cloud folders and appends one Entity_Folder to the list for each complete
 * "PLANT" element of the reply.
 */
#include "parser_collect_folder.h"

#include "entity_folder.h"
#include "siterequest.h"

#include <QXmlStreamReader>

QList<Entity_Folder*>* parser_collect_folder::get(const QString& url)
{
    // Made before the request, so callers get a list to delete even when nothing was read.
    auto* result = new QList<Entity_Folder*>;
    siteGet(url, [result](QIODevice* reply) { read(reply, result); });
    return result;
}

void parser_collect_folder::read(QIODevice* device, QList<Entity_Folder*>* result)
{
    readSiteXml(device, [result](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("PLANT"))
            return;
        auto* folder = new Entity_Folder;
        const bool complete = readSiteXmlRecord(xml, [folder](const QString& name, const QString& text) {
            if (name == QLatin1String("ZJID"))
                folder->id = siteXmlNumber(text);
            if (name == QLatin1String("ZJNAME"))
                folder->folder_name = text;
        });
        // Only a complete record enters the list, which then holds the sole pointer to it; a
        // cut-off one is freed here.
        if (complete)
            result->append(folder);
        else
            delete folder;
    });
}
