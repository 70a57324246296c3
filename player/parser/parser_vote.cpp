#include "parser_vote.h"

#include "entity_dingcai.h"
#include "siterequest.h"

#include <QXmlStreamReader>

#include <memory>

Entity_DingCai* parser_vote::get(const QString& url)
{
    Entity_DingCai* result = nullptr;
    siteGet(
        url, [&result](QIODevice* reply) { result = read(reply); }, SiteReply::Short);
    return result;
}

Entity_DingCai* parser_vote::read(QIODevice* device)
{
    std::unique_ptr<Entity_DingCai> result;
    readSiteXml(device, [&result](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("PLANT"))
            return;
        auto record = std::make_unique<Entity_DingCai>();
        Entity_DingCai* r = record.get();
        const bool complete = readSiteXmlRecord(xml, [r](const QString& name, const QString& text) {
            if (name == QLatin1String("tuiJian"))
                r->tuiJian = text;
            if (name == QLatin1String("Ding"))
                r->ding = text;
            if (name == QLatin1String("Cai"))
                r->cai = text;
            if (name == QLatin1String("tingCount"))
                r->renqi = text;
            if (name == QLatin1String("downCount"))
                r->download = text;
        });
        if (complete)
            result = std::move(record);
    });
    return result.release();
}
