#pragma once

#include <QString>

// In-memory mirror of the one row of the table `setting`. A new record holds
// empty texts, zero numbers and false flags; readSettings() fills it from the
// row (or with the defaults of a missing row). `password` is held deciphered.
class Entity_Setting
{
public:
    int version = 0;               // update number last installed
    QString currentuser_name;      // member who last signed in
    QString password;              // that member's password (deciphered)
    int autologin = 0;             // 1: sign in automatically at start-up
    QString skin_name;             // skin picture path
    QString eq_name;               // equaliser preset; empty or "1": off
    int opacity = 0;               // window transparency in percent
    QString playing_music_type;    // chosen quality: "64k" or "320k"
    QString current_music_type;    // quality of the song playing (no column)
    bool login_start = false;      // start with the user's session
    bool close_exit = false;       // closing the window ends the program
    int news_showing = 0;          // 1 every start, 2 once a day, 3 after a week
    bool auto_start = false;       // start playing at program start
    bool default_player = false;   // "make this the default player"
    bool voice_option = false;     // fade in and out
    int option_in = 0;             // fade-in time, ms
    int option_out = 0;            // fade-out time, ms
    QString download_folder;       // download folder
    QString cache_folder;          // song cache folder
    bool auto_cache = false;       // cache limit chosen automatically
    int auto_cache_size = 0;       // cache limit in MB chosen by the user
    int download_thread_count = 0; // downloads running at the same time
    int voice_volumn = 0;          // volume 0..100
    int mute = 0;                  // 1: sound on; 0: muted
    int days = 0;                  // days with a sign-in
    int playmode = 0;              // 1 in order, 2 shuffled, 3 repeat one
    QString pid;                   // the site's id of this computer
    QString key_set_ver;           // version of the stored media-server list
    QString lastlogindate;         // "yyyy-MM-dd"
    bool vipexpirealert = false;   // no VIP-expiry reminder for a week
    QString lastvipmentiondate;    // "yyyy-MM-dd"
    int downloaded64kcount = 0;    // free "64k" downloads on `downloadeddate`
    QString downloadeddate;        // "yyyy-MM-dd"
    int lasttab = 0;               // left-column page at the last exit (-1000: none)
    int lasttab_id = 0;            // position within that page (-1000: none)
    int lasttab_musicid = 0;       // row of the current song (-1000: none)
};
