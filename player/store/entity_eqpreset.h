#pragma once

#include <QString>

// An equaliser preset, one row of `eq_info`.
class Entity_EqPreset
{
public:
    int _id = 0;    // row key; 0 when not read from the table
    QString icon;   // picture name
    QString name;   // shown name, unique
    int volumn = 0; // preamplifier
    int eq1 = 0;
    int eq2 = 0;
    int eq3 = 0;
    int eq4 = 0;
    int eq5 = 0;
    int eq6 = 0;
    int eq7 = 0;
    int eq8 = 0;
    int eq9 = 0;
    int eq10 = 0;
    int bass = 0;         // channel balance slider
    int surround = 0;     // surround slider
    int is_system_eq = 0; // 1 built in, 0 saved by the user
};
