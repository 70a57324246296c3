#include "parser_radio.h"

#include "entity_radio.h"
#include "globals.h"
#include "localdatabase.h"
#include "siterequest.h"

#include <QXmlStreamReader>

QList<Entity_Radio*>* parser_radio::get(const QString& url)
{
    QList<Entity_Radio*>* result = fetch(url);
    store(*result);
    return result;
}

QList<Entity_Radio*>* parser_radio::fetch(const QString& url)
{
    auto* result = new QList<Entity_Radio*>;
    siteGet(url, [result](QIODevice* reply) { read(reply, result); });
    return result;
}

void parser_radio::store(const QList<Entity_Radio*>& stations)
{
    if (!database)
        return;
    // Stations new to the local radio table are added; a failed store call
    // does not stop the others.
    for (const Entity_Radio* radio : stations)
        insertRadio(database, radio);
}

void parser_radio::read(QIODevice* device, QList<Entity_Radio*>* result)
{
    readSiteXml(device, [result](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("PLANT"))
            return;
        auto* radio = new Entity_Radio;
        const bool complete = readSiteXmlRecord(xml, [radio](const QString& name, const QString& text) {
            if (name == QLatin1String("ID"))
                radio->RID = siteXmlNumber(text);
            if (name == QLatin1String("ZZname"))
                radio->ZZname = text;
            if (name == QLatin1String("imgURL"))
                radio->imgURL = text;
            if (name == QLatin1String("SCcount"))
                radio->SCcount = siteXmlNumber(text);
        });
        if (complete)
            result->append(radio);
        else
            delete radio;
    });
}
