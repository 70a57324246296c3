#pragma once

#include <QString>

// A picture skin (name, picture path) or a colour skin (picture path, colour).
class Entity_Skin
{
public:
    QString skin_name;
    QString skin_path;
};
