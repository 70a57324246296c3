/*
 * Turns the JSON texts of the site's pages into song, member and station records. A text goes
 * through parsePageJson into an array and readPageObjects takes its elements as objects; the
 * record builders then pick short keys out of one object with pageJsonText, adding percentDecoded
 * or pageNumber where a key needs it. A text that does not parse is reported as false, while a
 * missing or odd value only becomes an empty text or 0, so the fields that matter have to be
 * checked afterwards.
 */
#include "pagejson.h"

#include "entity_music.h"
#include "utilities.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

// An empty text becomes "[]" and succeeds with no elements. On failure `array` keeps what it held.
bool parsePageJson(const QString& text, QJsonArray* array)
{
    const QByteArray bytes = (QStringLiteral("[") + text + QStringLiteral("]")).toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    *array = document.array();
    return true;
}

bool readPageObjects(const QString& text, QList<QJsonObject>* objects)
{
    QJsonArray array;
    if (!parsePageJson(text, &array))
        return false;
    // Cleared only once the parse has succeeded, so a bad text leaves the old list in place.
    objects->clear();
    for (const QJsonValue& value : qAsConst(array))
        objects->append(value.toObject());
    return true;
}

QString pageJsonText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // A whole number that fits 64 bits is kept as one, every digit as sent.
        const QVariant number = value.toVariant();
        // Taking the digits from the integer avoids rounding: as a double, 9007199254740993 would
        // become 9007199254740992.
        if (number.type() == QVariant::LongLong)
            return number.toString();
        // Others in their shortest form, those beyond 64 bits with an exponent
        // (their digits are not the page's).
        const double d = value.toDouble();
        return QString::number(d, std::abs(d) >= 0x1p63 ? 'e' : 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// " 42 " gives 42; "1.5", an empty text and "2147483648" (one above the int range) give 0. A sent
// 0 and an unreadable number therefore look the same to the caller.
int pageNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

Entity_Music pageSong(const QJsonObject& object)
{
    Entity_Music song;
    song.musicid = pageNumber(pageJsonText(object, "a"));
    song.name = percentDecoded(pageJsonText(object, "b"));
    song.upload_url = percentDecoded(pageJsonText(object, "c"));
    song.playtime = percentDecoded(pageJsonText(object, "d"));
    song.filesize = percentDecoded(pageJsonText(object, "e"));
    song.uploadhy = percentDecoded(pageJsonText(object, "f"));
    song.TuiJian = pageJsonText(object, "g");
    song.HYhomeID = percentDecoded(pageJsonText(object, "h"));
    song.ding = pageJsonText(object, "i");
    song.cai = pageJsonText(object, "j");
    // Made from the parsed number, not from the sent text: "007" gives the key "7", an unreadable
    // id "0".
    song.musickey = QString::number(song.musicid);
    song.musictype = 0;
    return song;
}

bool readPageDownloadSongs(const QString& text, QList<Entity_Music*>* songs)
{
    QList<QJsonObject> objects;
    if (!readPageObjects(text, &objects))
        return false;
    for (const QJsonObject& object : qAsConst(objects)) {
        const Entity_Music song = pageSong(object);
        if (song.musicid <= 0)
            continue; // nothing the site could sell
        auto* music = new Entity_Music(song);
        music->downdjbi = QStringLiteral("10");
        // Follows the list size, so skipped songs leave no gap: ids 5, "x" and 9 read into an
        // empty list are numbered 1 and 2. A list that already holds songs is continued.
        music->id = songs->size() + 1;
        songs->append(music);
    }
    return true;
}

namespace
{

// Fills what both member forms share. The password itself is left to the callers, because only the
// sign-in form decodes it.
void readMemberValues(const QJsonObject& object, PageMember* member)
{
    // Tests for the key alone, so a null or empty password still counts as present.
    member->hasPassword = object.contains(QLatin1String("a"));
    member->vip = pageJsonText(object, "b");
    member->vipDate = pageJsonText(object, "c");
    member->djbi = pageJsonText(object, "d");
    member->jinbi = pageJsonText(object, "e");
    member->homeImg = pageJsonText(object, "f");
    member->homeId = pageJsonText(object, "g");
}

} // namespace

PageMember pageSignInMember(const QJsonObject& object)
{
    PageMember member;
    readMemberValues(object, &member);
    member.name = percentDecoded(pageJsonText(object, "a0"));
    member.hasName = !member.name.isEmpty();
    member.password = percentDecoded(pageJsonText(object, "a"));
    return member;
}

PageMember pageUpdateMember(const QJsonObject& object)
{
    PageMember member;
    readMemberValues(object, &member);
    member.password = pageJsonText(object, "a");
    return member;
}

// Works on the raw text without the JSON reader: {"a": "12"} gives 12. The space after the colon
// is part of the match.
QString pageSongListFolderId(const QString& text)
{
    QString id = text;
    id.remove(QStringLiteral("{\"a\": \""), Qt::CaseSensitive);
    id.remove(QStringLiteral("\"}"), Qt::CaseSensitive);
    return id;
}

// Negative numbers fall to 0 as well, so "-3" and "abc" both mean no station.
int pageStationNumber(const QString& text)
{
    const int value = pageNumber(text);
    return value > 0 ? value : 0;
}

PageStation pageStationRecord(const QJsonObject& object)
{
    PageStation station;
    station.id = pageStationNumber(pageJsonText(object, "a"));
    station.name = percentDecoded(pageJsonText(object, "b"));
    station.imageUrl = percentDecoded(pageJsonText(object, "c"));
    station.collectCount = pageNumber(pageJsonText(object, "d"));
    return station;
}
