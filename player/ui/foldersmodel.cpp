#include "foldersmodel.h"

#include "folderitem.h"

FoldersModel::FoldersModel(QObject* parent) : QObject(parent) {}

FoldersModel::~FoldersModel()
{
    qDeleteAll(m_items);
}

FolderItem* FoldersModel::currentItem() const
{
    if (m_items.isEmpty() || m_current < 0)
        return nullptr;
    return m_items.at(qMin(m_items.count() - 1, m_current));
}

void FoldersModel::add(FolderItem* item)
{
    m_items.append(item);
    emit listChanged();
}

void FoldersModel::moveItem(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_items.count() || to >= m_items.count())
        return;
    m_items.move(from, to);
    emit listChanged();
}
