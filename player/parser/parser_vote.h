#pragma once

#include <QString>

class Entity_DingCai;
class QIODevice;

// Reads the vote and play counters of one song.
class parser_vote
{
public:
    parser_vote() = default;

    // A new record, or nullptr when the request failed or the reply holds no
    // "PLANT".
    Entity_DingCai* get(const QString& url);

    static Entity_DingCai* read(QIODevice* device);
};
