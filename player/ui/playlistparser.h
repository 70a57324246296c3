#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PlayListFormat;
class QUrl;

// The play-list formats of the "PlayListFormats" plug-in folder, loaded once.
class PlayListParser
{
public:
    static QList<PlayListFormat*> formats();
    static QStringList nameFilters();
    static PlayListFormat* findByPath(const QString& path);
    static PlayListFormat* findByMime(const QString& mime);
    static PlayListFormat* findByUrl(const QUrl& url);

private:
    static void checkFormats();
    static QList<PlayListFormat*>* m_formats;
};
