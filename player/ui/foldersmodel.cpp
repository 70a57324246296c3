#include "foldersmodel.h"
#include "folderitem.h"

FoldersModel::FoldersModel(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

FoldersModel::~FoldersModel() {}

QString FoldersModel::name() const
{
    return {};
}

void FoldersModel::setName(const QString&) {}

int FoldersModel::count() const
{
    return 0;
}

QList<FolderItem*> FoldersModel::items() const
{
    return {};
}

FolderItem* FoldersModel::item(int) const
{
    return nullptr;
}

int FoldersModel::indexOf(FolderItem*) const
{
    return 0;
}

FolderItem* FoldersModel::currentItem() const
{
    return nullptr;
}

int FoldersModel::currentIndex() const
{
    return 0;
}

bool FoldersModel::setCurrent(int)
{
    return false;
}

bool FoldersModel::setCurrent(FolderItem*)
{
    return false;
}

QStringList FoldersModel::getTitles(int, int) const
{
    return {};
}

bool FoldersModel::isSelected(int) const
{
    return false;
}

void FoldersModel::setSelected(int, bool) {}

bool FoldersModel::isHovered(int) const
{
    return false;
}

void FoldersModel::setHovered(int, bool) {}

void FoldersModel::clearHovered() {}

bool FoldersModel::containsName(const QString&) const
{
    return false;
}

void FoldersModel::notifyListChanged() {}

QList<int> FoldersModel::selectedIndexes() const
{
    return {};
}

QList<FolderItem*> FoldersModel::selectedItems() const
{
    return {};
}

int FoldersModel::previousSelected(int) const
{
    return 0;
}

int FoldersModel::nextSelected(int) const
{
    return 0;
}

int FoldersModel::selectionTop(int) const
{
    return 0;
}

int FoldersModel::selectionBottom(int) const
{
    return 0;
}

const SelectionRange& FoldersModel::getSelection(int)
{
    static SelectionRange v;
    return v;
}

void FoldersModel::moveItem(int, int) {}

void FoldersModel::moveItems(int, int) {}

void FoldersModel::add(FolderItem*) {}

void FoldersModel::add(QList<FolderItem*>) {}

void FoldersModel::clear() {}

void FoldersModel::clearSelection() {}

void FoldersModel::clearSelectionAndCurrent() {}

void FoldersModel::removeSelected() {}

void FoldersModel::removeUnselected() {}

void FoldersModel::removeAt(int) {}

void FoldersModel::removeItem(FolderItem*) {}

void FoldersModel::invertSelection() {}

void FoldersModel::selectAll() {}

void FoldersModel::removeSelection(bool) {}

void FoldersModel::syncCurrentItem() {}
