#include "downloadmanager.h"

namespace
{
DownloadManager* s_instance = nullptr;
}

DownloadManager::DownloadManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("DownloadManager: only one instance is allowed");
    s_instance = this;
}

DownloadManager::~DownloadManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

DownloadManager* DownloadManager::instance()
{
    return s_instance;
}
