#pragma once

#include <QString>

class Entity_User;
class QIODevice;

// Reads the member record that the sign-in and registration services return.
class parser_login
{
public:
    parser_login() = default;

    // A new record (the caller owns it), or nullptr when the request failed or
    // the reply holds no "CATALOG".
    Entity_User* get(const QString& url);

    // The reading alone, over a finished reply body.
    static Entity_User* read(QIODevice* device);
};
