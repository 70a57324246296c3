#pragma once

#include <QString>

// One offer of a song for download, as the download information service
// lists it.
class Entity_DownloadInfo
{
public:
    int ID = 0;       // music id
    QString DJNAME;   // song title
    QString FILESIZE; // file size in MB, as text
    QString tuiJian;  // price class code
    QString downBi;   // price in coins
    int quality = 0;  // 0 inside "down320", 1 inside "down64"
};
