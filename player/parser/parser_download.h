#pragma once

#include <QList>
#include <QString>

class Entity_DownloadInfo;
class QIODevice;

// Reads the download information of one or several songs.
class parser_download
{
public:
    parser_download() = default;

    // A new list of new records, empty on failure; the caller owns both.
    QList<Entity_DownloadInfo*>* get(const QString& url);

    static void read(QIODevice* device, QList<Entity_DownloadInfo*>* result);
};
