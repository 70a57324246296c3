#pragma once

#include <QString>

class Entity_Result;
class QIODevice;

// Reads the short answer of a site operation that changes something.
class parser_collect_action
{
public:
    parser_collect_action() = default;

    // A new record, or nullptr when the request failed or the reply holds no
    // "CATALOG".
    Entity_Result* get(const QString& url);

    static Entity_Result* read(QIODevice* device);
};
