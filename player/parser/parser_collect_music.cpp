#include "parser_collect_music.h"

#include "entity_music.h"
#include "sitemusicrecord.h"
#include "siterequest.h"

#include <QXmlStreamReader>

QList<Entity_Music*>* parser_collect_music::get(const QString& url)
{
    auto* result = new QList<Entity_Music*>;
    siteGet(url, [this, result](QIODevice* reply) { read(reply, result); });
    return result;
}

void parser_collect_music::read(QIODevice* device, QList<Entity_Music*>* result)
{
    readSiteXml(device, [this, result](QXmlStreamReader& xml) {
        const auto name = xml.name();
        if (name == QLatin1String("PLANT")) {
            if (Entity_Music* music = readSiteMusicRecord(xml))
                result->append(music);
            return;
        }
        if (name != QLatin1String("pages"))
            return;

        // The paging block is read by position: "pagecount" must be the very
        // next token and "recordcount" the start right after its end, each
        // followed by its number. A count found anywhere else is left alone.
        auto readCountAfter = [&xml](QString* elementName, QString* text) {
            xml.readNext();
            *elementName =
                xml.tokenType() == QXmlStreamReader::StartElement ? xml.name().toString() : QString();
            xml.readNext();
            if (xml.tokenType() != QXmlStreamReader::Characters)
                return false;
            *text = xml.text().toString();
            return !xml.hasError();
        };
        QString childName;
        QString text;
        if (readCountAfter(&childName, &text) && childName == QLatin1String("pagecount"))
            pageCount = siteXmlNumber(text);
        if (xml.atEnd() || xml.hasError())
            return;
        xml.readNext(); // the end of the first child
        if (readCountAfter(&childName, &text) && childName == QLatin1String("recordcount"))
            recordCount = siteXmlNumber(text);
    });
}
