/*
 * Holds the local lists' entries and keeps the global currentLocalListId in step with the current
 * one. Adding, removing and reordering go through the base class, which reports back through the
 * hooks currentRowSet() and rowsRemoved(). The painted view reads titles by range, while item
 * views and QML use data() and roleNames().
 */
#include "foldersmodel.h"

#include "globals.h"

#include <algorithm>

FoldersModel::FoldersModel(const QString& name, QObject* parent) : PaintedRows<FolderItem>(name, parent) {}

FolderItem* FoldersModel::currentItem() const
{
    if (m_items.isEmpty() || m_currentIndex == -1)
        return nullptr;
    // The index is clamped to the rows there are: with 5 entries an index of 7 gives row 4.
    return m_items.at(std::min(m_items.size() - 1, std::max(0, m_currentIndex)));
}

void FoldersModel::currentRowSet()
{
    // The list on show follows the current entry.
    bool ok = false;
    // Needs a current entry; rowsRemoved() checks for one first. An id of "-1" gives -1, text that
    // is no number gives 0.
    const int id = m_currentItem->id().toInt(&ok);
    currentLocalListId = ok ? id : 0;
}

void FoldersModel::rowsRemoved(bool single)
{
    if (!single && m_currentItem)
        currentRowSet();
}

QStringList FoldersModel::getTitles(int first, int count) const
{
    return texts(first, count, [](const FolderItem* entry) { return entry->name(); });
}

bool FoldersModel::containsName(const QString& name) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [&name](const FolderItem* entry) { return entry->name() == name; });
}

void FoldersModel::notifyListChanged()
{
    rowsChanged(0, m_items.size() - 1);
    emit listChanged();
}

bool FoldersModel::removeEntry(const QString& id)
{
    // The search comes before any change, so an unknown id leaves the selection as it was.
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&id](const FolderItem* entry) { return entry->id() == id; });
    if (found == m_items.cend())
        return false;
    const int row = int(found - m_items.cbegin());
    // removeSelected() works on the selection, so the other entries must lose their marks first or
    // they would go too.
    for (FolderItem* entry : qAsConst(m_items))
        entry->setSelected(false);
    m_items.at(row)->setSelected(true);
    removeSelected();
    return true;
}

void FoldersModel::moveItem(int from, int to)
{
    if (from == to || !inRange(from) || !inRange(to))
        return;
    // Worked out on a copy, so m_items is untouched until reorder() gets the full order. Moving 0
    // to 2 in A B C D gives B C A D.
    QList<FolderItem*> order = m_items;
    order.move(from, to);
    reorder(order);
}

void FoldersModel::add(FolderItem* item)
{
    add(QList<FolderItem*>{item});
}

void FoldersModel::add(QList<FolderItem*> items)
{
    append(items, true, [this](FolderItem* entry) { emit itemAdded(entry); });
}

void FoldersModel::clearSelectionAndCurrent()
{
    // Index and pointer are reset together, because currentItem() goes by the one and
    // rowsRemoved() by the other. currentLocalListId is not changed here.
    m_currentIndex = -1;
    m_currentItem = nullptr;
    clearSelection();
}

QVariant FoldersModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid, out-of-range and child indexes, so at() below gets an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const FolderItem* entry = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry->name();
    case IdRole:
        return entry->id();
    case CountRole:
        return entry->musicCount();
    case SelectedRole:
        return entry->isSelected();
    case CurrentRole:
        return index.row() == m_currentIndex;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> FoldersModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as "display", available.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "folderId");
    names.insert(CountRole, "musicCount");
    names.insert(SelectedRole, "selected");
    names.insert(CurrentRole, "current");
    return names;
}
