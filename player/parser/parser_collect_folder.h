#pragma once

#include <QList>
#include <QString>

class Entity_Folder;
class QIODevice;

// Reads the list of the member's cloud folders.
class parser_collect_folder
{
public:
    parser_collect_folder() = default;

    // A new list of new records, empty on failure; the caller owns both.
    QList<Entity_Folder*>* get(const QString& url);

    static void read(QIODevice* device, QList<Entity_Folder*>* result);
};
