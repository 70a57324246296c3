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
    // fetch() then store().
    QList<Entity_Radio*>* get(const QString& url);

    // The stations of the document at `url`: a new list of new records.
    static QList<Entity_Radio*>* fetch(const QString& url);
    // Adds the stations that are new to the local radio table.
    static void store(const QList<Entity_Radio*>& stations);

    static void read(QIODevice* device, QList<Entity_Radio*>* result);
};
