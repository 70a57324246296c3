#pragma once

#include "entity_downloadurl.h"

#include <QList>
#include <QString>

// The answer of the download service: the member's balances after the request
// and the granted files. The record owns `downloadUrls` and its items.
class Entity_RealDownload
{
public:
    Entity_RealDownload() = default;
    ~Entity_RealDownload() { qDeleteAll(downloadUrls); }
    Entity_RealDownload(const Entity_RealDownload&) = delete;
    Entity_RealDownload& operator=(const Entity_RealDownload&) = delete;

    QString HYVIP;
    QString DJbi;
    QString JinBi;
    QString backValue; // "1" when the download is granted
    QString backInfo;
    QList<Entity_DownloadUrl*> downloadUrls;
};
