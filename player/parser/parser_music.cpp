#include "parser_music.h"

#include "entity_music.h"
#include "globals.h"
#include "localdatabase.h"
#include "sitemusicrecord.h"
#include "siterequest.h"

#include <QXmlStreamReader>

namespace
{

// The default list "默认列表".
constexpr int kDefaultListId = 1;

// Reads the songs up to a "zjs" or "ZZs" element; `onSong` takes each record.
void readSongs(QIODevice* device, const std::function<void(Entity_Music*)>& onSong)
{
    bool stopped = false;
    readSiteXml(device, [&stopped, &onSong](QXmlStreamReader& xml) {
        if (stopped)
            return;
        const auto name = xml.name();
        if (name == QLatin1String("zjs") || name == QLatin1String("ZZs")) {
            // Nothing after these is part of the default list.
            stopped = true;
            xml.raiseError(QStringLiteral("end of the song list"));
            return;
        }
        if (name == QLatin1String("PLANT")) {
            if (Entity_Music* music = readSiteMusicRecord(xml))
                onSong(music);
        }
    });
}

} // namespace

void parser_music::get(const QString& url)
{
    const QList<Entity_Music*> songs = fetch(url);
    store(songs);
    qDeleteAll(songs);
}

QList<Entity_Music*> parser_music::fetch(const QString& url)
{
    QList<Entity_Music*> songs;
    siteGet(url, [&songs](QIODevice* reply) { songs = read(reply); });
    return songs;
}

void parser_music::store(const QList<Entity_Music*>& songs)
{
    if (!database)
        return;
    // A failed store call does not stop the others.
    for (const Entity_Music* music : songs)
        addEntityToFolder(database, music, kDefaultListId);
}

QList<Entity_Music*> parser_music::read(QIODevice* device)
{
    QList<Entity_Music*> songs;
    readSongs(device, [&songs](Entity_Music* music) { songs.append(music); });
    return songs;
}
