#pragma once

#include <QString>

// Reads the site's media-server list and rebuilds the five server tables and
// the stored ranges when the list's version changed.
class parser_server
{
public:
    parser_server() = default;

    void get(const QString& url);

    // The section being read: 0 "HQpathS", 1 "path64k", 2 "TEMPHQpathS",
    // 3 "TEMPpath64k", 4 "HQdownload".
    int currentSection = 0;
};
