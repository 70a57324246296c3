#include "sitesong.h"

#include "entity_music.h"
#include "playlistitem.h"

namespace SiteSong
{

const char* const kNotASiteSongText = "本地音乐不能进行此操作.";

bool isSiteSong(const Entity_Music& music)
{
    if (music.musicid <= 0)
        return false;
    return music.musictype == 0 || music.format == QLatin1String("64k") ||
           music.format == QLatin1String("320k");
}

int musicId(const PlayListItem* item)
{
    if (!item)
        return 0;
    // The one row-to-record conversion reads a number that does not fit the
    // site's (a local key) as 0.
    const Entity_Music music = item->toMusic();
    return isSiteSong(music) ? music.musicid : 0;
}

Offer offer(const PlayListItem* item)
{
    if (!item)
        return Offer::NoSong;
    return musicId(item) > 0 ? Offer::Offered : Offer::NotOffered;
}

} // namespace SiteSong
