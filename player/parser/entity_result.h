#pragma once

#include <QString>

// The answer of a site operation (cloud folders, votes, listen counts, the
// computer id). `backValue` "1" means success; `backInfo` is the text to show.
class Entity_Result
{
public:
    QString ZJID;   // id of the cloud folder the operation made
    QString ZJNAME; // name of that folder
    QString backValue;
    QString backInfo;
};
