#pragma once

// Reading the JSON texts that the site's pages hand to the "api" bridge.
//
// A page passes one object or several separated by commas; the text is wrapped
// as "[%0]" and read as UTF-8 into an array whose elements are taken as
// objects. Values are texts; those that may hold non-ASCII letters arrive
// percent-encoded UTF-8 and are decoded per key.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class Entity_Music;

// Parses the page's text as "[%0]" (UTF-8). False on a parse error.
bool parsePageJson(const QString& text, QJsonArray* array);

// The value of `key` as text: a string as it is, a number or a flag in its
// usual text form, "" when the key is missing or holds anything else.
QString pageJsonText(const QJsonObject& object, const char* key);
// %XX escapes decoded and the bytes read as UTF-8; other characters stay.
QString pagePercentDecoded(const QString& value);

// The song record of one object of the song JSON ("a" to "j"): music id as a
// number (0 when it is not one), name, play path, play time, size, uploader and
// home id percent-decoded; TuiJian, ding and cai unchanged; no price and album;
// a song of the site (type 0). The caller owns the record.
Entity_Music* pageSongRecord(const QJsonObject& object);

// A member as a sign-in or update element of the member JSON gives it.
struct PageMember {
    bool hasName = false;     // "a0" present and not empty (sign-in form)
    bool hasPassword = false; // "a" present
    QString name;             // "a0"
    QString password;         // "a"
    QString vip;              // "b"
    QString vipDate;          // "c"
    QString djbi;             // "d"
    QString jinbi;            // "e"
    QString homeImg;          // "f"
    QString homeId;           // "g"
};
// Sign-in form: name and password percent-decoded, the rest unchanged.
PageMember pageSignInMember(const QJsonObject& object);
// Update form: no name; the password and the rest unchanged.
PageMember pageUpdateMember(const QJsonObject& object);

// The cloud folder id of a song-list text: every occurrence of the text
// {"a": " and then of "} removed (exactly these, case-sensitive); the rest.
QString pageSongListFolderId(const QString& text);

// A station as the station JSON of a page gives it ("a" to "d"): the id is
// pageStationNumber of "a", name and picture path are percent-decoded, the
// collect count is a number (0 when it is not one).
struct PageStation {
    int id = 0;
    QString name;         // "b"
    QString imageUrl;     // "c"
    int collectCount = 0; // "d"
};
PageStation pageStationRecord(const QJsonObject& object);
// A station id: a positive decimal number, or 0.
int pageStationNumber(const QString& text);
