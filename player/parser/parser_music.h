#pragma once

#include <QList>
#include <QString>

class Entity_Music;
class QIODevice;

// Reads the site's default play list and stores every song in the local
// default list (id 1): get() is fetch() then store().
class parser_music
{
public:
    parser_music() = default;

    void get(const QString& url);

    // The songs of the document at `url` (empty on failure); the caller owns
    // list and records.
    static QList<Entity_Music*> fetch(const QString& url);
    // Stores the songs in the local default list; songs already there are
    // passed over.
    static void store(const QList<Entity_Music*>& songs);

    // The reading alone: the songs in document order, up to a "zjs"/"ZZs"
    // element. The caller owns list and records.
    static QList<Entity_Music*> read(QIODevice* device);
};
