#pragma once

#include <QString>

// One file that the download service granted.
class Entity_DownloadUrl
{
public:
    int ID = 0;
    QString DJNAME;
    QString FILESIZE;
    QString downloadURL;
};
