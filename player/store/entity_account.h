#pragma once

#include <QString>

// A remembered member account; the password is held deciphered.
class Entity_Account
{
public:
    QString user_name;
    QString password;
};
