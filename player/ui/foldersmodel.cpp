#include "foldersmodel.h"

#include "folderitem.h"
#include "globals.h"

#include <algorithm>

FoldersModel::FoldersModel(const QString& name, QObject* parent) : QAbstractListModel(parent), m_name(name) {}

FoldersModel::~FoldersModel()
{
    blockSignals(true);
    clear();
}

QString FoldersModel::name() const
{
    return m_name;
}

void FoldersModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

int FoldersModel::count() const
{
    return m_items.size();
}

QList<FolderItem*> FoldersModel::items() const
{
    return m_items;
}

FolderItem* FoldersModel::item(int row) const
{
    return inRange(row) ? m_items.at(row) : nullptr;
}

int FoldersModel::indexOf(FolderItem* item) const
{
    return m_items.indexOf(item);
}

FolderItem* FoldersModel::currentItem() const
{
    if (m_items.isEmpty() || m_currentRow == -1)
        return nullptr;
    return m_items.at(std::min(m_items.size() - 1, std::max(0, m_currentRow)));
}

int FoldersModel::currentIndex() const
{
    return m_currentRow;
}

bool FoldersModel::setCurrent(int row)
{
    if (!inRange(row))
        return false;
    const int previous = m_currentRow;
    m_currentRow = row;
    m_currentItem = m_items.at(row);
    bool ok = false;
    const int id = m_currentItem->id().toInt(&ok);
    currentLocalListId = ok ? id : 0;
    if (inRange(previous))
        rowsChanged(previous, previous);
    rowsChanged(row, row);
    emit currentChanged();
    emit listChanged();
    return true;
}

bool FoldersModel::setCurrent(FolderItem* item)
{
    const int row = m_items.indexOf(item);
    if (row < 0)
        return false;
    return setCurrent(row);
}

QStringList FoldersModel::getTitles(int first, int count) const
{
    QStringList titles;
    for (int row = std::max(0, first); row < first + count && row < m_items.size(); ++row)
        titles << m_items.at(row)->name();
    return titles;
}

bool FoldersModel::isSelected(int row) const
{
    return inRange(row) && m_items.at(row)->isSelected();
}

void FoldersModel::setSelected(int row, bool selected)
{
    if (!inRange(row))
        return;
    m_items.at(row)->setSelected(selected);
    rowsChanged(row, row);
    emit listChanged();
}

bool FoldersModel::isHovered(int row) const
{
    return inRange(row) && m_items.at(row)->isHovered();
}

void FoldersModel::setHovered(int row, bool hovered)
{
    if (!inRange(row))
        return;
    m_items.at(row)->setHovered(hovered);
    emit listChanged();
}

void FoldersModel::clearHovered()
{
    for (FolderItem* entry : qAsConst(m_items))
        entry->setHovered(false);
    emit listChanged();
}

bool FoldersModel::containsName(const QString& name) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [&name](const FolderItem* entry) { return entry->name() == name; });
}

void FoldersModel::notifyListChanged()
{
    allRowsChanged();
    emit listChanged();
}

bool FoldersModel::removeEntry(const QString& id)
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [&id](const FolderItem* entry) { return entry->id() == id; });
    if (found == m_items.cend())
        return false;
    const int row = int(found - m_items.cbegin());
    for (FolderItem* entry : qAsConst(m_items))
        entry->setSelected(false);
    m_items.at(row)->setSelected(true);
    removeSelected();
    return true;
}

QList<int> FoldersModel::selectedIndexes() const
{
    QList<int> rows;
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row)->isSelected())
            rows << row;
    }
    return rows;
}

QList<FolderItem*> FoldersModel::selectedItems() const
{
    QList<FolderItem*> selected;
    for (FolderItem* entry : m_items) {
        if (entry->isSelected())
            selected << entry;
    }
    return selected;
}

int FoldersModel::previousSelected(int row) const
{
    for (int r = std::min(row, m_items.size()) - 1; r >= 0; --r) {
        if (m_items.at(r)->isSelected())
            return r;
    }
    return -1;
}

int FoldersModel::nextSelected(int row) const
{
    for (int r = std::max(row + 1, 0); r < m_items.size(); ++r) {
        if (m_items.at(r)->isSelected())
            return r;
    }
    return -1;
}

int FoldersModel::selectionTop(int row) const
{
    if (row <= 0)
        return 0;
    for (int r = std::min(row, m_items.size()) - 1; r >= 0; --r) {
        if (!m_items.at(r)->isSelected())
            return r + 1;
    }
    return 0;
}

int FoldersModel::selectionBottom(int row) const
{
    if (row >= m_items.size() - 1)
        return row;
    for (int r = std::max(row, -1) + 1; r < m_items.size(); ++r) {
        if (!m_items.at(r)->isSelected())
            return r - 1;
    }
    return m_items.size() - 1;
}

const SelectionRange& FoldersModel::getSelection(int row)
{
    m_selection.bottom = selectionBottom(row);
    m_selection.top = selectionTop(row);
    m_selection.anchor = row;
    m_selection.selectedRows = selectedIndexes();
    return m_selection;
}

void FoldersModel::moveItem(int from, int to)
{
    if (from == to || !inRange(from) || !inRange(to))
        return;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_items.move(from, to);
    endMoveRows();
    rowFromCurrentItem();
    emit listChanged();
}

void FoldersModel::moveItems(int from, int to)
{
    if (from == to || from == -1)
        return;
    const QList<int> rows = selectedIndexes();
    const int d = to - from;
    auto moveOne = [this](int r, int target) {
        beginMoveRows(QModelIndex(), r, r, QModelIndex(), target > r ? target + 1 : target);
        m_items.move(r, target);
        endMoveRows();
    };
    if (d < 0) {
        for (int r : rows) {
            if (r + d < 0)
                break;
            moveOne(r, r + d);
        }
    } else if (d > 0) {
        for (int i = rows.size() - 1; i >= 0; --i) {
            const int r = rows.at(i);
            if (r + d >= m_items.size())
                break;
            moveOne(r, r + d);
        }
    }
    rowFromCurrentItem();
    emit listChanged();
}

void FoldersModel::add(FolderItem* item)
{
    if (!item)
        return;
    const bool wasEmpty = m_items.isEmpty();
    beginInsertRows(QModelIndex(), m_items.size(), m_items.size());
    m_items.append(item);
    endInsertRows();
    if (wasEmpty)
        m_currentItem = item;
    rowFromCurrentItem();
    emit itemAdded(item);
    emit listChanged();
    emit countChanged();
}

void FoldersModel::add(QList<FolderItem*> items)
{
    items.removeAll(nullptr);
    if (items.isEmpty())
        return;
    const bool wasEmpty = m_items.isEmpty();
    beginInsertRows(QModelIndex(), m_items.size(), m_items.size() + items.size() - 1);
    m_items.append(items);
    endInsertRows();
    if (wasEmpty)
        m_currentItem = items.first();
    rowFromCurrentItem();
    for (FolderItem* entry : qAsConst(items))
        emit itemAdded(entry);
    emit listChanged();
    emit countChanged();
}

void FoldersModel::clear()
{
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    m_currentRow = 0;
    m_currentItem = nullptr;
    endResetModel();
    emit listChanged();
    emit countChanged();
}

void FoldersModel::clearSelection()
{
    for (FolderItem* entry : qAsConst(m_items))
        entry->setSelected(false);
    allRowsChanged();
    emit listChanged();
}

void FoldersModel::clearSelectionAndCurrent()
{
    m_currentRow = -1;
    m_currentItem = nullptr;
    clearSelection();
}

void FoldersModel::takeOutAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    FolderItem* entry = m_items.takeAt(row);
    endRemoveRows();
    if (m_currentItem == entry)
        m_currentItem = nullptr;
    delete entry;
    if (m_currentRow >= row && m_currentRow != 0)
        --m_currentRow;
}

void FoldersModel::removeAt(int row)
{
    if (!inRange(row))
        return;
    takeOutAt(row);
    itemFromCurrentRow();
    emit listChanged();
    emit countChanged();
}

void FoldersModel::removeItem(FolderItem* item)
{
    const int row = m_items.indexOf(item);
    if (row >= 0)
        removeAt(row);
}

void FoldersModel::removeSelected()
{
    removeSelection(true);
}

void FoldersModel::removeUnselected()
{
    removeSelection(false);
}

void FoldersModel::removeSelection(bool removeSelectedEntries)
{
    int i = 0;
    int remembered = -1;
    while (!m_items.isEmpty() && i < m_items.size()) {
        if (m_items.at(i)->isSelected() == removeSelectedEntries) {
            takeOutAt(i);
            remembered = i;
        } else {
            ++i;
        }
    }
    itemFromCurrentRow();
    if (remembered >= 0) {
        remembered = std::min(remembered, m_items.size() - 1);
        if (remembered >= 0) {
            m_items.at(remembered)->setSelected(true);
            rowsChanged(remembered, remembered);
        }
    }
    if (m_currentItem) {
        bool ok = false;
        const int id = m_currentItem->id().toInt(&ok);
        currentLocalListId = ok ? id : 0;
    }
    emit listChanged();
    emit countChanged();
}

void FoldersModel::invertSelection()
{
    for (FolderItem* entry : qAsConst(m_items))
        entry->setSelected(!entry->isSelected());
    allRowsChanged();
    emit listChanged();
}

void FoldersModel::selectAll()
{
    for (FolderItem* entry : qAsConst(m_items))
        entry->setSelected(true);
    allRowsChanged();
    emit listChanged();
}

int FoldersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QVariant FoldersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || !inRange(index.row()) || index.column() != 0)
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
        return index.row() == m_currentRow;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> FoldersModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "folderId");
    names.insert(CountRole, "musicCount");
    names.insert(SelectedRole, "selected");
    names.insert(CurrentRole, "current");
    return names;
}

void FoldersModel::itemFromCurrentRow()
{
    if (m_items.isEmpty() || m_currentRow == -1)
        m_currentItem = nullptr;
    else
        m_currentItem = m_items.at(std::min(m_currentRow, m_items.size() - 1));
}

void FoldersModel::rowFromCurrentItem()
{
    m_currentRow = m_currentItem ? m_items.indexOf(m_currentItem) : -1;
}

void FoldersModel::rowsChanged(int first, int last)
{
    if (inRange(first) && inRange(last))
        emit dataChanged(index(first), index(last));
}

void FoldersModel::allRowsChanged()
{
    if (!m_items.isEmpty())
        rowsChanged(0, m_items.size() - 1);
}
