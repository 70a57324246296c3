#pragma once

#include <QList>
#include <QString>

class Entity_Music;
class QIODevice;

// Reads one page of songs (a cloud folder's or a radio station's) with the
// paging counts of the reply.
class parser_collect_music
{
public:
    parser_collect_music() = default;

    // A new list of new records, empty on failure; the caller owns both.
    // `pageCount` and `recordCount` change only when the reply has a paging
    // block with the counts at their places.
    QList<Entity_Music*>* get(const QString& url);

    void read(QIODevice* device, QList<Entity_Music*>* result);

    int pageCount = 0;
    int recordCount = 0;
};
