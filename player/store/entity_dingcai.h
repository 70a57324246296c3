#pragma once

#include <QString>

// The vote counters of one song, numbers held as decimal text.
class Entity_DingCai
{
public:
    QString musicid;
    QString tuiJian;  // recommendation class from the vote reply; never stored
    QString ding;     // up votes
    QString cai;      // down votes
    QString renqi;    // plays
    QString download; // downloads
    QString n1;       // "1" when the member voted on the day `update_date`
    QString n2;
    QString n3;
    QString update_date; // "yyyy-MM-dd"
};
