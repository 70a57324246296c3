#pragma once

#include <QList>
#include <QString>

class Entity_Radio;
class QIODevice;

// Reads the default radio stations and stores each new one in the local radio
// table.
class parser_radio
{
public:
    parser_radio() = default;

    // A new list of new records, empty on failure; the caller owns both.
    QList<Entity_Radio*>* get(const QString& url);

    static void read(QIODevice* device, QList<Entity_Radio*>* result);
};
