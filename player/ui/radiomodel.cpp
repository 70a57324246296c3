#include "radiomodel.h"

#include "radioitem.h"
#include "radiomanager.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace
{

// The pseudo-random generator of randomizeList; every new model reseeds it
// with the time in whole seconds.
QRandomGenerator& stationRandom()
{
    static QRandomGenerator generator;
    return generator;
}

const QString kLikeSuffix = QStringLiteral("人喜欢");

} // namespace

RadioModel::RadioModel(QString name, RadioManager* parent) : QAbstractListModel(parent), m_name(name)
{
    stationRandom().seed(quint32(QDateTime::currentSecsSinceEpoch()));
}

RadioModel::~RadioModel()
{
    blockSignals(true);
    clear();
}

void RadioModel::setName(QString name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

RadioItem* RadioModel::item(int row) const
{
    if (row < 0 || row >= m_items.size())
        return nullptr;
    return m_items.at(row);
}

bool RadioModel::setCurrent(int row)
{
    if (row < 0 || row > count() - 1)
        return false;
    m_currentRow = row;
    m_current = m_items.at(row);
    emit currentChanged();
    emit listChanged();
    return true;
}

bool RadioModel::setCurrent(RadioItem* item)
{
    const int row = indexOf(item);
    if (row < 0)
        return false;
    return setCurrent(row);
}

bool RadioModel::isSelected(int row) const
{
    const RadioItem* it = item(row);
    return it && it->isSelected();
}

bool RadioModel::isHovered(int row) const
{
    const RadioItem* it = item(row);
    return it && it->isHovered();
}

void RadioModel::setSelected(int row, bool selected)
{
    RadioItem* it = item(row);
    if (!it)
        return;
    it->setSelected(selected);
    rowsChanged(row, row, {SelectedRole});
    emit listChanged();
}

void RadioModel::setHovered(int row, bool hovered)
{
    RadioItem* it = item(row);
    if (!it)
        return;
    it->setHovered(hovered);
    rowsChanged(row, row, {HoveredRole});
    emit listChanged();
}

void RadioModel::clearHovered()
{
    for (RadioItem* it : qAsConst(m_items))
        it->setHovered(false);
    rowsChanged(0, count() - 1, {HoveredRole});
    emit listChanged();
}

QStringList RadioModel::getNames(int first, int n) const
{
    QStringList names;
    for (int row = qMax(0, first); row < first + n && row < count(); ++row)
        names << m_items.at(row)->name();
    return names;
}

QStringList RadioModel::getLikeTexts(int first, int n) const
{
    QStringList texts;
    for (int row = qMax(0, first); row < first + n && row < count(); ++row)
        texts << m_items.at(row)->likeCount() + kLikeSuffix;
    return texts;
}

QStringList RadioModel::getImageUrls(int first, int n) const
{
    QStringList urls;
    for (int row = qMax(0, first); row < first + n && row < count(); ++row)
        urls << m_items.at(row)->imageUrl();
    return urls;
}

QList<int> RadioModel::selectedIndexes() const
{
    QList<int> rows;
    for (int row = 0; row < count(); ++row) {
        if (m_items.at(row)->isSelected())
            rows << row;
    }
    return rows;
}

QList<RadioItem*> RadioModel::selectedItems() const
{
    QList<RadioItem*> selected;
    for (RadioItem* it : m_items) {
        if (it->isSelected())
            selected << it;
    }
    return selected;
}

const SelectionRange& RadioModel::getSelection(int row)
{
    int top = row;
    while (top > 0 && isSelected(top - 1))
        --top;
    int bottom = row;
    while (bottom < count() - 1 && isSelected(bottom + 1))
        ++bottom;
    m_selection.top = qMax(0, top);
    m_selection.anchor = row;
    m_selection.bottom = bottom;
    m_selection.selectedRows = selectedIndexes();
    return m_selection;
}

void RadioModel::moveItems(int from, int to)
{
    if (from == to || from == -1)
        return;
    const QList<int> rows = selectedIndexes();
    const int shift = to - from;
    if (shift < 0) {
        for (int row : rows) {
            if (row + shift < 0)
                break;
            moveOne(row, row + shift);
        }
    } else {
        for (int i = rows.size() - 1; i >= 0; --i) {
            const int row = rows.at(i);
            if (row + shift >= count())
                break;
            moveOne(row, row + shift);
        }
    }
    recomputeCurrentRow();
    emit listChanged();
}

void RadioModel::moveOne(int from, int to)
{
    if (from == to)
        return;
    // Qt counts the destination before the move: below the moved row it is one
    // further down.
    const int destination = to > from ? to + 1 : to;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
    m_items.move(from, to);
    endMoveRows();
}

int RadioModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QVariant RadioModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const RadioItem* it = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return it->name();
    case IdRole:
        return it->id();
    case ImageUrlRole:
        return it->imageUrl();
    case LikeCountRole:
        return it->likeCount();
    case SelectedRole:
        return it->isSelected();
    case HoveredRole:
        return it->isHovered();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RadioModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "stationId");
    names.insert(ImageUrlRole, "imageUrl");
    names.insert(LikeCountRole, "likeCount");
    names.insert(SelectedRole, "selected");
    names.insert(HoveredRole, "hovered");
    return names;
}

void RadioModel::add(RadioItem* item)
{
    if (!item)
        return;
    beginInsertRows(QModelIndex(), count(), count());
    m_items.append(item);
    endInsertRows();
    recomputeCurrentRow();
    emit itemAdded(item);
    emit listChanged();
    emit countChanged();
}

void RadioModel::add(QList<RadioItem*> items)
{
    items.removeAll(nullptr);
    if (items.isEmpty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + items.size() - 1);
    m_items.append(items);
    endInsertRows();
    recomputeCurrentRow();
    for (RadioItem* it : qAsConst(items))
        emit itemAdded(it);
    emit listChanged();
    emit countChanged();
}

void RadioModel::add(QString)
{
    // Stations are not made of paths: a path dropped on the list adds nothing.
}

void RadioModel::add(QStringList paths)
{
    for (const QString& path : qAsConst(paths))
        add(path);
}

void RadioModel::clear()
{
    beginResetModel();
    m_currentRow = 0;
    m_current = nullptr;
    m_stopItem = nullptr;
    m_queue.clear();
    qDeleteAll(m_items);
    m_items.clear();
    endResetModel();
    emit listChanged();
    emit countChanged();
}

void RadioModel::clearSelection()
{
    for (RadioItem* it : qAsConst(m_items))
        it->setSelected(false);
    rowsChanged(0, count() - 1, {SelectedRole});
    emit listChanged();
}

void RadioModel::selectAll()
{
    for (RadioItem* it : qAsConst(m_items))
        it->setSelected(true);
    rowsChanged(0, count() - 1, {SelectedRole});
    emit listChanged();
}

void RadioModel::invertSelection()
{
    for (RadioItem* it : qAsConst(m_items))
        it->setSelected(!it->isSelected());
    rowsChanged(0, count() - 1, {SelectedRole});
    emit listChanged();
}

RadioItem* RadioModel::takeOut(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    RadioItem* it = m_items.takeAt(row);
    endRemoveRows();
    m_queue.removeAll(it);
    if (m_stopItem == it)
        m_stopItem = nullptr;
    return it;
}

void RadioModel::settleCurrentAfterRemoval()
{
    if (!m_items.isEmpty() && m_currentRow != -1 && m_currentRow < count())
        m_current = m_items.at(m_currentRow);
    else
        m_current = nullptr;
}

void RadioModel::removeAt(int i)
{
    if (i < 0 || i >= count())
        return;
    delete takeOut(i);
    if (m_currentRow >= i && m_currentRow != 0)
        --m_currentRow;
    settleCurrentAfterRemoval();
    if (m_current) {
        m_current->setSelected(true);
        rowsChanged(m_currentRow, m_currentRow, {SelectedRole});
    }
    emit listChanged();
    emit countChanged();
}

void RadioModel::removeItem(RadioItem* item)
{
    const int row = indexOf(item);
    if (row >= 0)
        removeAt(row);
}

void RadioModel::removeByMark(bool removeSelectedRows)
{
    int lastRemoved = -1;
    int row = 0;
    while (!m_items.isEmpty() && row < count()) {
        if (m_items.at(row)->isSelected() == removeSelectedRows) {
            delete takeOut(row);
            lastRemoved = row;
            if (m_currentRow >= row && m_currentRow != 0)
                --m_currentRow;
        } else {
            ++row;
        }
    }
    settleCurrentAfterRemoval();
    if (lastRemoved >= 0 && !m_items.isEmpty()) {
        const int mark = qMin(lastRemoved, count() - 1);
        m_items.at(mark)->setSelected(true);
        rowsChanged(mark, mark, {SelectedRole});
    }
    emit listChanged();
    emit countChanged();
}

void RadioModel::removeSelected()
{
    removeByMark(true);
}

void RadioModel::removeUnselected()
{
    removeByMark(false);
}

void RadioModel::showDetails(QWidget*) {}

void RadioModel::doCurrentVisibleRequest()
{
    emit currentChanged();
    emit listChanged();
}

void RadioModel::randomizeList()
{
    const int n = count();
    if (n > 0) {
        beginResetModel();
        for (int i = 0; i < n; ++i) {
            const int a = int(stationRandom().generate() % quint32(n));
            const int b = int(stationRandom().generate() % quint32(n));
            m_items.swapItemsAt(b, a);
        }
        endResetModel();
    }
    recomputeCurrentRow();
    emit listChanged();
}

void RadioModel::reverseList()
{
    const int n = count();
    if (n > 1) {
        beginResetModel();
        for (int i = 0; i < n / 2; ++i)
            m_items.swapItemsAt(i, n - 1 - i);
        endResetModel();
    }
    recomputeCurrentRow();
    emit listChanged();
}

void RadioModel::prepareForShufflePlaying(bool) {}

void RadioModel::prepareForRepeatablePlaying(bool yes)
{
    m_repeatable = yes;
}

void RadioModel::setQueued(RadioItem* item)
{
    if (m_queue.contains(item))
        m_queue.removeAll(item);
    else if (indexOf(item) >= 0)
        m_queue.append(item);
    emit listChanged();
}

void RadioModel::addToQueue()
{
    const QList<RadioItem*> selected = selectedItems();
    for (RadioItem* it : selected)
        setQueued(it);
    emit listChanged();
}

void RadioModel::clearQueue()
{
    m_queue.clear();
    m_stopItem = nullptr;
    emit listChanged();
}

void RadioModel::stopAfterSelected()
{
    const QList<RadioItem*> selected = selectedItems();
    if (!m_queue.isEmpty()) {
        m_stopItem = m_stopItem == m_queue.last() ? nullptr : m_queue.last();
    } else if (selected.size() == 1) {
        m_stopItem = m_stopItem == selected.first() ? nullptr : selected.first();
    } else if (selected.size() > 1) {
        addToQueue();
        m_stopItem = m_queue.isEmpty() ? nullptr : m_queue.last();
    } else {
        return;
    }
    emit listChanged();
}

void RadioModel::removeInvalidItems() {}
void RadioModel::removeDuplicates() {}
void RadioModel::preparePlayState() {}

void RadioModel::recomputeCurrentRow()
{
    m_currentRow = indexOf(m_current);
}

void RadioModel::rowsChanged(int first, int last, const QVector<int>& roles)
{
    if (first < 0 || last < first || last >= count())
        return;
    emit dataChanged(index(first), index(last), roles);
}
