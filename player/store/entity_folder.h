#pragma once

#include <QString>

// A song list: a local list, a cloud folder of the member, or a remembered
// download folder (then `folder_name` is its path).
class Entity_Folder
{
public:
    int id = 0;
    QString folder_name;
    int music_count = 0;
};
