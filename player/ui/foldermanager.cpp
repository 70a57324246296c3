#include "foldermanager.h"
#include "foldersmodel.h"

FolderManager::FolderManager(QObject* parent) : QObject(parent) {}

FolderManager::~FolderManager() {}

FolderManager* FolderManager::instance()
{
    return nullptr;
}

FoldersModel* FolderManager::selectedPlayList() const
{
    return nullptr;
}

FoldersModel* FolderManager::currentPlayList() const
{
    return nullptr;
}

int FolderManager::selectedPlayListIndex() const
{
    return 0;
}

int FolderManager::currentPlayListIndex() const
{
    return 0;
}

int FolderManager::indexOf(FoldersModel*) const
{
    return 0;
}

int FolderManager::count() const
{
    return 0;
}

QList<FoldersModel*> FolderManager::playLists() const
{
    return {};
}

QStringList FolderManager::playListNames() const
{
    return {};
}

FoldersModel* FolderManager::modelAt(int) const
{
    return nullptr;
}

void FolderManager::selectPlayList(FoldersModel*) {}

void FolderManager::selectPlayList(int) {}

void FolderManager::selectPlayList(QString) {}

void FolderManager::selectNextPlayList() {}

void FolderManager::selectPreviousPlayList() {}

void FolderManager::activatePlayList(FoldersModel*) {}

void FolderManager::activatePlayList(int) {}

FoldersModel* FolderManager::createPlayList(QString)
{
    return nullptr;
}

void FolderManager::removePlayList(FoldersModel*) {}

void FolderManager::removePlayList(int) {}

void FolderManager::move(int, int) {}

void FolderManager::clear() {}

void FolderManager::clearSelectionAndCurrent() {}

void FolderManager::clearSelection() {}

void FolderManager::removeSelected() {}

void FolderManager::removeUnselected() {}

void FolderManager::removeAt(int) {}

void FolderManager::removeItem(FolderItem*) {}

void FolderManager::invertSelection() {}

void FolderManager::selectAll() {}

void FolderManager::readPlayLists() {}

void FolderManager::writePlayLists() {}

FolderManager* FolderManager::s_instance = nullptr;
