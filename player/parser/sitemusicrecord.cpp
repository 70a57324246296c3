/*
 * Builds one Entity_Music from an XML record: readSiteXmlRecord hands name and text pairs to a
 * lambda, which copies the names it knows into fields and ignores the others.
 */
#include "sitemusicrecord.h"

#include "entity_music.h"
#include "siterequest.h"

#include <QXmlStreamReader>

Entity_Music* readSiteMusicRecord(QXmlStreamReader& xml)
{
    auto* music = new Entity_Music;
    const bool complete = readSiteXmlRecord(xml, [music](const QString& name, const QString& text) {
        if (name == QLatin1String("ID")) {
            music->musicid = siteXmlNumber(text);
            music->musictype = 0;
            // The key is made from the parsed number, not from the raw text, so it agrees with
            // musicid.
            music->musickey = QString::number(music->musicid);
        }
        if (name == QLatin1String("DJNAME")) {
            music->name = text;
            music->Album = text;
        }
        if (name == QLatin1String("PLAYURL"))
            music->upload_url = text;
        if (name == QLatin1String("TIME"))
            music->playtime = text;
        if (name == QLatin1String("FILESIZE"))
            music->filesize = text;
        if (name == QLatin1String("UPLOADHY"))
            music->uploadhy = text;
        if (name == QLatin1String("tuiJian"))
            music->TuiJian = text;
        if (name == QLatin1String("HYhomeID"))
            music->HYhomeID = text;
        if (name == QLatin1String("Ding"))
            music->ding = text;
        if (name == QLatin1String("Cai"))
            music->cai = text;
    });
    // A record cut short may be half filled, so it is deleted here; a complete one belongs to the
    // caller.
    if (!complete) {
        delete music;
        return nullptr;
    }
    return music;
}
