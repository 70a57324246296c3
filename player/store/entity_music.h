#pragma once

#include <QString>

// A song as the site's replies, the web pages and the download dialogs give it.
// Whoever creates a record owns it.
class Entity_Music
{
public:
    int id = 0;      // position in the list it was read into, from 1; never stored
    int musicid = 0; // the site's music id
    QString name;
    QString upload_url;   // the address that plays the song (server path or local file)
    QString local_url;    // the finished local file of a download
    QString local_folder; // the unfinished file of a download
    QString playtime;
    QString filesize;
    QString uploadhy;
    QString downdjbi;
    QString TuiJian;
    QString HYhomeID;
    QString ding;
    QString cai;
    QString Album;
    int musictype = 0; // 0 a song of the site, 1 a local file
    QString status;
    int threadcount = 0; // download threads of a queued download
    int filelength = 0;  // file size in bytes
    QString musickey;    // the song's identity in the local store
    QString format;
};
