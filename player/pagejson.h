#pragma once

// The one reader of the JSON texts that the site's pages hand to the "api"
// bridge: songs (to play, add, collect or download), stations and members.
// Every caller reads them here, so a text reads the same wherever it goes.
//
// A page passes one object or several separated by commas; the text is wrapped
// as "[%0]" and read as UTF-8 into an array whose elements are taken as
// objects (an element that is no object reads as an empty one). Values are
// read as texts (pageJsonText); those that may hold non-ASCII letters usually
// arrive percent-encoded UTF-8 and are decoded per key; raw letters stay.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "entity_music.h"

// Parses the page's text as "[%0]" (UTF-8). False on a parse error.
bool parsePageJson(const QString& text, QJsonArray* array);
// The same, the elements as objects in order. False on a parse error.
bool readPageObjects(const QString& text, QList<QJsonObject>* objects);

// The value of `key` as text: a string as it is; a whole number in decimal,
// exactly as sent (every digit of a 64-bit number); another number in its
// shortest form ("1.5"); a flag as "true" or "false"; "" when the key is
// missing or holds null, an array or an object.
QString pageJsonText(const QJsonObject& object, const char* key);
// A decimal number in the int range (blanks around it allowed), else 0.
int pageNumber(const QString& text);

// The song record of one object of the song JSON: "a" the music id
// (pageNumber), "b" name, "c" play path, "d" play time, "e" size, "f" uploader
// and "h" home id percent-decoded; "g" TuiJian, "i" ding and "j" cai as text;
// the music key is the music id in decimal; no price and no album; a song of
// the site (type 0).
Entity_Music pageSong(const QJsonObject& object);
// The songs a batch download offers from a page's song JSON, as new records
// the caller owns, appended to `songs`: songs whose music id is not a number
// above 0 are left out; each costs the fixed "10" and is numbered from 1 in
// order. False (nothing appended) when the text does not parse.
bool readPageDownloadSongs(const QString& text, QList<Entity_Music*>* songs);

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
