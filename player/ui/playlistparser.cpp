/*
 * Finds the play-list format plug-in for a file path, a MIME type or a URL. Each lookup first
 * makes sure the shared list of plug-ins is loaded, then walks it in load order, so the first
 * format that matches wins and null means that none does.
 */
#include "playlistparser.h"

#include "playlistformat.h"
#include "pluginfolder.h"

#include <QRegExp>
#include <QUrl>

QList<PlayListFormat*>* PlayListParser::m_formats = nullptr;

void PlayListParser::checkFormats()
{
    if (m_formats)
        return;
    // The list exists before the folder is read, so a folder without usable formats leaves it
    // empty and is not read again.
    m_formats = new QList<PlayListFormat*>;
    const QList<LoadedPlugin> plugins = loadPluginFolder(QStringLiteral("PlayListFormats"), "PlayListParser");
    for (const LoadedPlugin& plugin : plugins) {
        if (auto* format = qobject_cast<PlayListFormat*>(plugin.instance))
            m_formats->append(format);
    }
}

QList<PlayListFormat*> PlayListParser::formats()
{
    checkFormats();
    return *m_formats;
}

QStringList PlayListParser::nameFilters()
{
    checkFormats();
    QStringList filters;
    for (PlayListFormat* format : qAsConst(*m_formats))
        filters << format->properties().filters;
    return filters;
}

PlayListFormat* PlayListParser::findByPath(const QString& path)
{
    checkFormats();
    for (PlayListFormat* format : qAsConst(*m_formats)) {
        const QStringList filters = format->properties().filters;
        for (const QString& filter : filters) {
            // The pattern has to cover the whole path, not just a part: "*.m3u" takes
            // "/music/A.M3U".
            QRegExp regExp(filter, Qt::CaseInsensitive, QRegExp::Wildcard);
            if (regExp.exactMatch(path))
                return format;
        }
    }
    return nullptr;
}

PlayListFormat* PlayListParser::findByMime(const QString& mime)
{
    checkFormats();
    for (PlayListFormat* format : qAsConst(*m_formats)) {
        if (format->properties().contentTypes.contains(mime))
            return format;
    }
    return nullptr;
}

PlayListFormat* PlayListParser::findByUrl(const QUrl& url)
{
    // Only the path is matched, so a query behind the file name does not spoil the match.
    return findByPath(url.path(QUrl::FullyEncoded));
}
