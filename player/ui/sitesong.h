#pragma once

// Which songs the site's actions are for. Collect, comment, share, vote, the
// listen report, the uploader's page and the download are the site's business
// and work on a song of the site only: every window that offers one of them
// (the player panel, the mini bar, the music page, the song card, the radio
// page, the portal and the download dialogs) asks here, and nowhere else, so
// that a file of this computer never reaches the site under a made-up number.
//
// A local file's row carries its store key in the music-id key (up to 17
// digits, far beyond the site's 32-bit song numbers); it is never read as a
// song number.

#include <QString>

class Entity_Music;
class PlayListItem;

namespace SiteSong
{

// What the user is told when a site action is asked for a song that is not the
// site's: "本地音乐不能进行此操作."
extern const char* const kNotASiteSongText;

// A song of the site: a positive song number that fits the site's numbers,
// played from the site (type 0) or downloaded from it ("64k" or "320k").
bool isSiteSong(const Entity_Music& music);

// The site's song number of a row that is a song of the site; 0 for anything
// else (no row, a local file, a row without a usable number).
int musicId(const PlayListItem* item);

// What a site action on `item` (the song it works on; null when there is none)
// does before anything else is looked at.
enum class Offer {
    NoSong,     // no song: the action's own rule (most do nothing)
    NotOffered, // not a song of the site: kNotASiteSongText, no request
    Offered,    // a song of the site: the action goes on with musicId()
};
Offer offer(const PlayListItem* item);

} // namespace SiteSong
