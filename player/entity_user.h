#pragma once

#include <QString>

// The member who is signed in to the site. A new record has every field empty;
// an empty `HYname` means that nobody is signed in.
class Entity_User
{
public:
    QString HYname;       // account name
    QString HYpwd;        // password as the sign-in reply gives it
    QString HYVIP;        // "1" for a VIP member
    QString VIPdate;      // end of the VIP membership, "yyyy-MM-dd"
    QString DJbi;         // DJ coin balance
    QString JinBi;        // gold coin balance
    QString homeImg;      // address of the member's picture; empty when none
    QString homeID;       // the member's home id
    QString HYzhuchedate; // registration date
    QString backValue;    // "1" when the sign-in or registration succeeded
    QString backInfo;     // text for the user that came with the reply
};
