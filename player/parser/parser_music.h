#pragma once

#include <QList>
#include <QString>

class Entity_Music;
class QIODevice;

// Reads the site's default play list and stores every song in the local
// default list (id 1).
class parser_music
{
public:
    parser_music() = default;

    void get(const QString& url);

    // The reading alone: the songs in document order, up to a "zjs"/"ZZs"
    // element. The caller owns list and records.
    static QList<Entity_Music*> read(QIODevice* device);
};
