/*
 * Requests a site operation and turns the "CATALOG" element of the reply into one Entity_Result.
 * get hands the reply to read, which passes ownership of the record on to the caller.
 */
#include "parser_collect_action.h"

#include "entity_result.h"
#include "siterequest.h"

#include <QXmlStreamReader>

#include <memory>

Entity_Result* parser_collect_action::get(const QString& url)
{
    // Stays null unless the callback runs. The callback writes to this local by reference, so it
    // must have finished before get returns.
    Entity_Result* result = nullptr;
    siteGet(
        url, [&result](QIODevice* reply) { result = read(reply); }, SiteReply::Short);
    return result;
}

Entity_Result* parser_collect_action::read(QIODevice* device)
{
    std::unique_ptr<Entity_Result> result;
    readSiteXml(device, [&result](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("CATALOG"))
            return;
        auto record = std::make_unique<Entity_Result>();
        Entity_Result* r = record.get();
        const bool complete = readSiteXmlRecord(xml, [r](const QString& name, const QString& text) {
            if (name == QLatin1String("ZJID"))
                r->ZJID = text;
            if (name == QLatin1String("ZJNAME"))
                r->ZJNAME = text;
            if (name == QLatin1String("backValue"))
                r->backValue = text;
            if (name == QLatin1String("backInfo"))
                r->backInfo = text;
        });
        // An incomplete record is dropped; of several complete ones the last replaces the earlier.
        if (complete)
            result = std::move(record);
    });
    return result.release();
}
