#include "playaddress.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "servertables.h"
#include "siteaddress.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "utilities.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{

constexpr int kDescrambleSteps = 15;

// "+" in a server path becomes "%20".
QString escapedPath(const QString& path)
{
    QString escaped = path;
    escaped.replace(QLatin1Char('+'), QLatin1String("%20"));
    return escaped;
}

bool choseHighQuality()
{
    return currentSetting && currentSetting->playing_music_type == QLatin1String("320k");
}

// Applies the substitution table "<group>/pattern_N" -> "<group>/replace_N",
// N = 1..15, in order; a missing step is skipped.
QString descramble(const QString& group, const QString& text)
{
    QString result = text;
    for (int step = 1; step <= kDescrambleSteps; ++step) {
        const QString pattern = siteConfigValue(QStringLiteral("%1/pattern_%2").arg(group).arg(step));
        if (pattern.isEmpty())
            continue;
        const QRegularExpression expression(pattern);
        if (!expression.isValid()) {
            qCWarning(lcSite) << "descrambler step" << step << "of" << group << "is not a valid expression";
            continue;
        }
        result.replace(expression, siteConfigValue(QStringLiteral("%1/replace_%2").arg(group).arg(step)));
    }
    return result;
}

QString playPathRequest(bool high, bool download, const QString& accountName)
{
    return SiteAddress::playPath(high, download, accountName);
}

QString withSuffix(const QString& base, const PlayPathAnswer& answer, bool high)
{
    if (answer.flag == QLatin1String("1") && !answer.suffix.isEmpty())
        return base + (high ? descramblePlayPathHq(answer.suffix) : descramblePlayPath64(answer.suffix));
    return base;
}

// The base address of the server that holds the id; a range whose address is
// empty (it did not decipher) is no server to ask.
bool serverBase(int keyType, int musicId, QString* base)
{
    return findServer(keyType, musicId, base) && !base->isEmpty();
}

// A main list that serves no song (empty, or none of its addresses read back)
// takes the built-in rows first, the others keep theirs;
// loadDefaultServerTables decides.
void ensureMainTables()
{
    loadDefaultServerTables();
}

} // namespace

PlayPathAnswer readPlayPathAnswer(const QByteArray& body)
{
    const QString text = QUrl::fromPercentEncoding(body);
    return PlayPathAnswer{
        cutBetweenTags(text, QStringLiteral("<newPlayPath>"), QStringLiteral("</newPlayPath>")),
        cutBetweenTags(text, QStringLiteral("<backValue>"), QStringLiteral("</backValue>"))};
}

QString cutBetweenTags(const QString& text, const QString& open, const QString& close)
{
    const int start = text.indexOf(open) + open.size();
    const int end = text.indexOf(close);
    const int length = end - start;
    return text.mid(start, length < 0 ? -1 : length);
}

QString descramblePlayPath64(const QString& text)
{
    return descramble(QStringLiteral("descramble64"), text);
}

QString descramblePlayPathHq(const QString& text)
{
    return descramble(QStringLiteral("descrambleHq"), text);
}

QString getActualPlayUrl(const QString& path, int musicId)
{
    const bool high = choseHighQuality();
    const QString address =
        getActualPlayUrl(path, musicId, high, currentUser ? currentUser->HYname : QString());
    if (!address.isEmpty() && currentSetting)
        currentSetting->current_music_type = high ? QStringLiteral("320k") : QStringLiteral("64k");
    return address;
}

QString getActualPlayUrl(const QString& path, int musicId, bool high, const QString& accountName)
{
    const QString escaped = escapedPath(path);
    ensureMainTables();

    const QString request = playPathRequest(high, false, accountName);
    qCDebug(lcSite) << "url:" << request;

    QByteArray body;
    if (!sitePost(request, &body)) {
        qCDebug(lcSite) << " getActualPlayUrl Error: the play-path request failed";
        return QString();
    }
    const PlayPathAnswer answer = readPlayPathAnswer(body);

    QString base;
    if (!serverBase(high ? ServerKeyHqPlay : ServerKey64Play, musicId, &base))
        return QString();
    return withSuffix(base + escaped, answer, high);
}

bool playsHighQuality()
{
    return choseHighQuality();
}

QString getActualDownloadUrl(const QString& path, int quality, int musicId, const QString& accountName)
{
    const bool high = quality == 1;
    ensureMainTables();

    QByteArray body;
    if (!sitePost(playPathRequest(high, true, accountName), &body))
        return getDownloadServerUrl(path, quality, musicId);
    const PlayPathAnswer answer = readPlayPathAnswer(body);

    QString base;
    if (!serverBase(high ? ServerKeyHqDownload : ServerKey64Play, musicId, &base))
        return QString();
    // "320k" downloads keep a "+" in the path.
    return withSuffix(base + (high ? path : escapedPath(path)), answer, high);
}

QString getPlayServerUrl(const QString& path, int musicId)
{
    QString base;
    if (!serverBase(choseHighQuality() ? ServerKeyHqTemp : ServerKey64Temp, musicId, &base))
        return QString();
    return base + escapedPath(path);
}

QString getDownloadServerUrl(const QString& path, int quality, int musicId)
{
    const bool high = quality == 1;
    QString base;
    if (!serverBase(high ? ServerKeyHqTemp : ServerKey64Temp, musicId, &base))
        return QString();
    return base + (high ? path : escapedPath(path));
}
