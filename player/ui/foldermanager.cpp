#include "foldermanager.h"

#include "foldersmodel.h"

namespace
{
FolderManager* s_instance = nullptr;
}

FolderManager::FolderManager(QObject* parent) : QObject(parent), m_model(new FoldersModel(this))
{
    if (s_instance)
        qFatal("FolderManager: only one instance is allowed");
    s_instance = this;
}

FolderManager::~FolderManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

FolderManager* FolderManager::instance()
{
    return s_instance;
}

void FolderManager::clearSelectionAndCurrent()
{
    m_model->clearSelectionAndCurrent();
}
