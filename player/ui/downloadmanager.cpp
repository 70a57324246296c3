#include "downloadmanager.h"

// Interface only for now: the queue model and its loader follow.

static DownloadManager* s_instance = nullptr;

DownloadManager::DownloadManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("DownloadManager: only one instance is allowed");
    s_instance = this;
}

DownloadManager::~DownloadManager()
{
    s_instance = nullptr;
}

DownloadManager* DownloadManager::instance()
{
    return s_instance;
}
DownloadModel* DownloadManager::selectedPlayList() const
{
    return m_selected;
}
DownloadModel* DownloadManager::currentPlayList() const
{
    return m_current;
}
QStringList DownloadManager::playListNames() const
{
    return {};
}
DownloadModel* DownloadManager::playListAt(int) const
{
    return nullptr;
}
int DownloadManager::count() const
{
    return m_models.count();
}
void DownloadManager::selectPlayList(DownloadModel*) {}
void DownloadManager::selectPlayList(int) {}
void DownloadManager::selectPlayList(const QString&) {}
void DownloadManager::selectNextPlayList() {}
void DownloadManager::selectPreviousPlayList() {}
void DownloadManager::activatePlayList(DownloadModel*) {}
void DownloadManager::activatePlayList(int) {}
DownloadModel* DownloadManager::createPlayList(const QString&)
{
    return nullptr;
}
void DownloadManager::removeCurrentPlayList(DownloadModel*) {}
void DownloadManager::removePlayList(DownloadModel*) {}
void DownloadManager::removePlayList(int) {}
void DownloadManager::move(int, int) {}
void DownloadManager::setRepeatableList(bool) {}
void DownloadManager::setShuffle(bool) {}
void DownloadManager::sortSelection(int) {}
void DownloadManager::sort(int) {}
void DownloadManager::readSettings() {}
void DownloadManager::readPlayLists() {}
void DownloadManager::clear() {}
void DownloadManager::clearSelection() {}
void DownloadManager::removeSelected() {}
void DownloadManager::removeUnselected() {}
void DownloadManager::removeAt(int) {}
void DownloadManager::removeItem(PlayListItem*) {}
void DownloadManager::invertSelection() {}
void DownloadManager::selectAll() {}
void DownloadManager::showDetails() {}
void DownloadManager::add(const QStringList&) {}
void DownloadManager::randomizeList() {}
void DownloadManager::reverseList() {}
void DownloadManager::addToQueue() {}
void DownloadManager::removeInvalidItems() {}
void DownloadManager::removeDuplicates() {}
void DownloadManager::clearQueue() {}
void DownloadManager::stopAfterSelected() {}
