#include "pagejson.h"

#include "entity_music.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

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

QString pageJsonText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return value.toVariant().toString();
    default:
        return QString();
    }
}

QString pagePercentDecoded(const QString& value)
{
    return QUrl::fromPercentEncoding(value.toUtf8());
}

Entity_Music* pageSongRecord(const QJsonObject& object)
{
    auto* music = new Entity_Music;
    bool ok = false;
    const int id = pageJsonText(object, "a").trimmed().toInt(&ok);
    music->musicid = ok ? id : 0;
    music->name = pagePercentDecoded(pageJsonText(object, "b"));
    music->upload_url = pagePercentDecoded(pageJsonText(object, "c"));
    music->playtime = pagePercentDecoded(pageJsonText(object, "d"));
    music->filesize = pagePercentDecoded(pageJsonText(object, "e"));
    music->uploadhy = pagePercentDecoded(pageJsonText(object, "f"));
    music->TuiJian = pageJsonText(object, "g");
    music->HYhomeID = pagePercentDecoded(pageJsonText(object, "h"));
    music->ding = pageJsonText(object, "i");
    music->cai = pageJsonText(object, "j");
    music->downdjbi.clear();
    music->Album.clear();
    music->musictype = 0;
    return music;
}

namespace
{

void readMemberValues(const QJsonObject& object, PageMember* member)
{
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
    member.name = pagePercentDecoded(pageJsonText(object, "a0"));
    member.hasName = !member.name.isEmpty();
    member.password = pagePercentDecoded(pageJsonText(object, "a"));
    return member;
}

PageMember pageUpdateMember(const QJsonObject& object)
{
    PageMember member;
    readMemberValues(object, &member);
    member.password = pageJsonText(object, "a");
    return member;
}

QString pageSongListFolderId(const QString& text)
{
    QString id = text;
    id.remove(QStringLiteral("{\"a\": \""), Qt::CaseSensitive);
    id.remove(QStringLiteral("\"}"), Qt::CaseSensitive);
    return id;
}

int pageStationNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

PageStation pageStationRecord(const QJsonObject& object)
{
    PageStation station;
    station.id = pageStationNumber(pageJsonText(object, "a"));
    station.name = pagePercentDecoded(pageJsonText(object, "b"));
    station.imageUrl = pagePercentDecoded(pageJsonText(object, "c"));
    station.collectCount = pageJsonText(object, "d").toInt();
    return station;
}
