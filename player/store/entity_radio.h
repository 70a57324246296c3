#pragma once

#include <QString>

// A radio station: a song list the site publishes under a station id.
class Entity_Radio
{
public:
    int RID = 0;     // the site's station id
    QString ZZname;  // station name
    QString imgURL;  // picture address
    int SCcount = 0; // how many members keep it in their favourites
};
