/*
 * Turns raw values into text for display or for a request, and reads or writes single INI
 * settings. The INI pair shares one layout, UTF-8 text under the group "config", so what
 * writeIniConfig() stores under a key is what readIniConfig() finds there. userSkinPath() builds
 * on that reader and falls back to a built-in picture.
 */
#include "utilities.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QUrl>

QString escapeQueryValue(const QString& value)
{
    // "%" is not in the table, so the "%" that one replacement inserts is not escaped again by a
    // later one: "a+b=c" becomes "a%2Bb%3Dc".
    static const char* const replacements[][2] = {
        {"+", "%2B"}, {"=", "%3D"}, {"&", "%26"}, {"$", "%24"},
        {"/", "%2F"}, {"?", "%3F"}, {"@", "%40"}, {"#", "%23"},
    };
    QString escaped = value;
    for (const auto& pair : replacements)
        escaped.replace(QLatin1String(pair[0]), QLatin1String(pair[1]), Qt::CaseSensitive);
    return escaped;
}

QString percentDecoded(const QString& text)
{
    // A "+" stays a plus here; it is not turned into a space.
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString formatFileSize(double bytes)
{
    const QLocale locale;
    auto number = [&locale](double value) { return locale.toString(value, 'f', 1); };
    if (bytes >= 1073741824.0) {
        const double gigabytes = bytes / 1073741824.0;
        // Exactly 1024 GB still shows in GB; TB starts only above that.
        if (gigabytes > 1024.0)
            return QCoreApplication::translate("QObject", "%1 TB").arg(number(gigabytes / 1024.0));
        return QCoreApplication::translate("QObject", "%1 GB").arg(number(gigabytes));
    }
    if (bytes >= 1048576.0)
        return QCoreApplication::translate("QObject", "%1 MB").arg(number(bytes / 1048576.0));
    if (bytes >= 1024.0)
        return QCoreApplication::translate("QObject", "%1 KB").arg(number(bytes / 1024.0));
    if (bytes > 0)
        return QCoreApplication::translate("QObject", "%1 B").arg(number(bytes));
    return QCoreApplication::translate("QObject", "0 B");
}

QString formatPlayTime(double seconds)
{
    // Zero, negative and absurd durations (unknown lengths) show nothing.
    if (!(seconds > 0) || seconds > 1e15)
        return QString();
    // 125.7 seconds give 2 whole minutes and 125 % 60 = 5, so "02:05"; 6000 seconds give "100:00".
    // The upper limit above keeps both casts within qint64.
    const qint64 minutes = static_cast<qint64>(seconds / 60.0);
    const qint64 rest = static_cast<qint64>(seconds) % 60;
    auto twoDigits = [](qint64 n) {
        return n > 9 ? QStringLiteral("%0").arg(n) : QStringLiteral("0%0").arg(n);
    };
    return QStringLiteral("%0:%1").arg(twoDigits(minutes), twoDigits(rest));
}

bool elideText(const QString& text, int width, QString& out)
{
    // Cleared before the checks, so a failed call never leaves the caller an older text.
    out.clear();
    if (text.isEmpty() || width < 1)
        return false;
    const QFontMetrics metrics{QFont()};
    out = metrics.elidedText(text, Qt::ElideRight, width);
    return true;
}

QString lastSplitPart(const QString& text, const QString& separator)
{
    // Empty parts are kept, so a text that ends with the separator gives an empty last part, the
    // same result as a text without it.
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return QString();
    return parts.last();
}

QString defaultBigSkinPath()
{
    return QStringLiteral(":/skin/-1_big");
}

QString userSkinPath()
{
    QString skin;
    readIniConfig(QStringLiteral("./user.ini"), QStringLiteral("skin"), skin);
    // The reader's result need not be checked: it empties `skin` first, so a missing file or key
    // ends here too.
    if (skin.isEmpty())
        return QStringLiteral(":/skin/10_big");
    return skin;
}

bool readIniConfig(const QString& path, const QString& key, QString& out)
{
    out.clear();
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    out = settings.value(QStringLiteral("config/") + key).toString();
    return true;
}

bool writeIniConfig(const QString& path, const QString& key, const QString& value)
{
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(QStringLiteral("config/") + key, value);
    // Writes the file now instead of when `settings` is destroyed.
    settings.sync();
    return true;
}
