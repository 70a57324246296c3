#include "playlistparser.h"

#include "playbacklog.h"
#include "playlistformat.h"
#include "plumo.h"

#include <QDir>
#include <QPluginLoader>
#include <QRegExp>
#include <QUrl>

QList<PlayListFormat*>* PlayListParser::m_formats = nullptr;

void PlayListParser::checkFormats()
{
    if (m_formats)
        return;
    m_formats = new QList<PlayListFormat*>;
    QDir dir(Plumo::pluginsPath());
    dir.cd(QStringLiteral("PlayListFormats"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& name : names) {
        QPluginLoader loader(dir.absoluteFilePath(name));
        QObject* plugin = loader.instance();
        if (!loader.isLoaded())
            qCWarning(lcPlayback, "PlayListParser: %s", qPrintable(loader.errorString()));
        else
            qCDebug(lcPlayback, "PlayListParser: loaded plugin %s", qPrintable(name));
        PlayListFormat* format = plugin ? qobject_cast<PlayListFormat*>(plugin) : nullptr;
        if (format)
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
    return findByPath(url.path(QUrl::FullyEncoded));
}
