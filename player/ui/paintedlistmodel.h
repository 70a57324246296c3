#pragma once

// The base of the models the painted lists draw: the play lists, the local
// lists, the stations and the download queue.
//
// PaintedListModel is what a painted view and a manager see of any of them: a
// name, a current row, the selection and hover marks, the moves of the
// selected block, the play queue, the reorderings and the change signals.
// PaintedRows<Item> holds the owned rows of one row type and does that work
// once for all four; each model adds its texts, its adding rule, what becomes
// of the current row after a removal, and its item-model roles. GUI thread only.

#include "selectionrange.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

class PlayListItem;
class QWidget;

class PaintedListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    PaintedListModel(const QString& name, QObject* parent);

    QString name() const { return m_name; }
    void setName(const QString& name);
    // The current row; -1 while none is (see m_currentLeft).
    int currentIndex() const { return m_currentLeft ? -1 : m_currentIndex; }
    // The row the painted lists mark as the current one, -1 for none: the
    // current row, when the list's manager has it marked (of the play lists,
    // only the list that plays marks its row).
    int markedRow() const;
    // The last value given to prepareForRepeatablePlaying.
    bool isRepeatable() const { return m_repeatable; }
    // Changes whenever rows join the list, leave it or move: what the rows
    // are, in which order (marks and the current row aside). The pages of
    // the read that makes a list do not change it (they are the rows it was
    // made of, see PlayListModel::addPage).
    quint64 rowsVersion() const { return m_rowsVersion; }

    virtual int count() const = 0;
    virtual bool isSelected(int row) const = 0;
    virtual void setSelected(int row, bool selected) = 0;
    virtual bool isHovered(int row) const = 0;
    virtual void setHovered(int row, bool hovered) = 0;
    virtual void clearHovered() = 0;
    // The run of selected rows around `row` and every selected row.
    virtual const SelectionRange& getSelection(int row) = 0;
    // Moves the selected rows by to - from (a drag from row `from` to row `to`).
    virtual void moveItems(int from, int to) = 0;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // The pseudo-random numbers of every list's shuffles: one generator,
    // reseeded with the time in whole seconds by each model made.
    static quint32 nextRandom();

signals:
    void listChanged();
    void currentChanged();
    void nameChanged(QString name);
    void loaderFinished();
    void countChanged();

public slots:
    // A file, folder or address to add (a drop on the view, a file dialog);
    // only the play lists are made of paths, the other lists ignore it.
    virtual void add(const QString& path);
    void add(const QStringList& paths);
    virtual void clear() = 0;
    virtual void clearSelection() = 0;
    virtual void selectAll() = 0;
    virtual void invertSelection() = 0;
    virtual void removeSelected() = 0;
    virtual void removeUnselected() = 0;
    virtual void removeAt(int row) = 0;
    virtual void randomizeList() = 0;
    virtual void reverseList() = 0;
    virtual void addToQueue() = 0;
    virtual void clearQueue() = 0;
    virtual void stopAfterSelected() = 0;
    virtual void showDetails(QWidget* parent = nullptr);
    virtual void prepareForShufflePlaying(bool yes);
    virtual void prepareForRepeatablePlaying(bool yes);
    virtual void removeInvalidItems();
    virtual void removeDuplicates();
    virtual void preparePlayState();
    void doCurrentVisibleRequest();

protected:
    // dataChanged for rows first .. last when they exist.
    void rowsChanged(int first, int last);
    // What follows the current row: a row was made current, rows were taken
    // out (`single`: by removeAt), the list was cleared. After a removal the
    // current item is already the row at the current index (none outside).
    virtual void currentRowSet() {}
    virtual void rowsRemoved(bool single) { Q_UNUSED(single) }
    virtual void cleared() {}
    // Before the rows are put in a new order: the rows still on their way (a
    // list read in pages) join first, so that the new order takes in all.
    virtual void completeRows() {}
    // After the rows were put in a new order (a sort, a shuffle, a reversal,
    // a drag): rows first .. last are the ones that moved.
    virtual void rowsReordered(int first, int last)
    {
        Q_UNUSED(first)
        Q_UNUSED(last)
    }

    QString m_name;
    quint64 m_rowsVersion = 0;
    bool m_pageJoining = false; // rows of the read that made the list join: the version stays
    int m_currentIndex = 0;
    // Rows taken out while current leave no row current (the play lists: the
    // song goes on playing, and no other row is marked as the one that
    // plays); m_currentIndex then stands on the row above the one taken out
    // (-1: the top), where the play order goes on from. Otherwise the row
    // that comes to the current index becomes current.
    bool m_currentMayLeave = false;
    // The current row was taken out: no row is current.
    bool m_currentLeft = false;
    bool m_repeatable = false;
    SelectionRange m_selection;
};

// How a row leaves a list: deleted, except a song row whose tags are being
// edited (edit state 1), which is marked for its editor to delete (state 2),
// and one already so marked, which is only dropped.
void disposeRow(PlayListItem* row);
template <typename Item> void disposeRow(Item* row)
{
    delete row;
}

template <typename Item> class PaintedRows : public PaintedListModel
{
public:
    using ItemType = Item;
    using PaintedListModel::PaintedListModel;
    ~PaintedRows() override
    {
        blockSignals(true);
        takeAll();
    }

    int count() const override { return m_items.size(); }
    Item* item(int row) const { return inRange(row) ? m_items.at(row) : nullptr; }
    int indexOf(Item* item) const { return m_items.indexOf(item); }
    QList<Item*> items() const { return m_items; }

    // Selection and hover marks.
    bool isSelected(int row) const override { return inRange(row) && m_items.at(row)->isSelected(); }
    void setSelected(int row, bool selected) override
    {
        markRow(row, [selected](Item* it) { it->setSelected(selected); });
    }
    bool isHovered(int row) const override { return inRange(row) && m_items.at(row)->isHovered(); }
    void setHovered(int row, bool hovered) override
    {
        markRow(row, [hovered](Item* it) { it->setHovered(hovered); });
    }
    void clearHovered() override
    {
        markAll([](Item* it) { it->setHovered(false); });
    }
    void clearSelection() override
    {
        markAll([](Item* it) { it->setSelected(false); });
    }
    void selectAll() override
    {
        markAll([](Item* it) { it->setSelected(true); });
    }
    void invertSelection() override
    {
        markAll([](Item* it) { it->setSelected(!it->isSelected()); });
    }

    QList<Item*> selectedItems() const
    {
        QList<Item*> selected;
        for (Item* it : m_items) {
            if (it->isSelected())
                selected << it;
        }
        return selected;
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (int row = 0; row < m_items.size(); ++row) {
            if (m_items.at(row)->isSelected())
                rows << row;
        }
        return rows;
    }
    QList<int> selectedIndexes() const { return selectedRows(); }
    // The nearest selected row above (below) `row`, or -1.
    int previousSelectedRow(int row) const
    {
        for (int r = qMin(row, m_items.size()) - 1; r >= 0; --r) {
            if (m_items.at(r)->isSelected())
                return r;
        }
        return -1;
    }
    int nextSelectedRow(int row) const
    {
        for (int r = qMax(row + 1, 0); r < m_items.size(); ++r) {
            if (m_items.at(r)->isSelected())
                return r;
        }
        return -1;
    }
    // The first (last) row of the run of selected rows directly above (below)
    // `row`; the row itself is not tested.
    int topmostInSelection(int row) const
    {
        if (row <= 0)
            return 0;
        while (row > 0 && isSelected(row - 1))
            --row;
        return row;
    }
    int bottommostInSelection(int row) const
    {
        if (row >= m_items.size() - 1)
            return row;
        while (row < m_items.size() - 1 && isSelected(row + 1))
            ++row;
        return row;
    }
    const SelectionRange& getSelection(int row) override
    {
        m_selection.top = topmostInSelection(row);
        m_selection.anchor = row;
        m_selection.bottom = bottommostInSelection(row);
        m_selection.selectedRows = selectedRows();
        return m_selection;
    }

    // Ordering.
    void moveItems(int from, int to) override
    {
        if (from == to || from == -1)
            return;
        // `from` and `to` are rows as the user saw them. The pages still to
        // come join above the rows added since the read began, which move
        // down with them; the drop keeps its place among the rows around it.
        const int pageEnd = m_pageEnd;
        const int seen = m_items.size();
        completeRows();
        const int joined = m_pageEnd - pageEnd;
        auto where = [pageEnd, seen, joined](int row) {
            return row >= pageEnd && row < seen ? row + joined : row;
        };
        from = where(from);
        to = where(to);
        const QList<int> rows = selectedRows();
        const int shift = to - from;
        QList<Item*> order = m_items;
        if (shift < 0) {
            for (int row : rows) {
                if (row + shift >= 0)
                    order.move(row, row + shift);
                else if (!m_blockedRowsStayWhenMovingUp)
                    break;
            }
        } else {
            for (int i = rows.size() - 1; i >= 0; --i) {
                const int row = rows.at(i);
                if (row + shift >= order.size())
                    break;
                order.move(row, row + shift);
            }
        }
        reorder(order);
    }
    void randomizeList() override
    {
        completeRows();
        QList<Item*> order = m_items;
        const int n = order.size();
        for (int i = 0; i < n; ++i) {
            const quint32 a = nextRandom();
            const quint32 b = nextRandom();
            order.swapItemsAt(int(b % quint32(n)), int(a % quint32(n)));
        }
        reorder(order);
    }
    void reverseList() override
    {
        completeRows();
        QList<Item*> order = m_items;
        std::reverse(order.begin(), order.end());
        reorder(order);
    }

    // Removal: out of the list, the queue and the stop mark, then disposed of.
    void removeAt(int row) override
    {
        if (!inRange(row))
            return;
        disposeRow(takeOut(row));
        followRemoval(row);
        settleAfterRemoval(true);
    }
    void removeItem(Item* item)
    {
        const int row = m_items.indexOf(item);
        if (row >= 0)
            removeAt(row);
    }
    void removeSelected() override { removeMarked(true); }
    void removeUnselected() override { removeMarked(false); }
    // Takes out every row that `drop` names, in one pass; the current index
    // follows the rows above it.
    template <typename Drop> void removeRowsWhere(Drop drop)
    {
        if (takeOutWhere(drop) >= 0)
            settleAfterRemoval(false);
    }
    void clear() override
    {
        takeAll();
        cleared();
        emit listChanged();
        emit countChanged();
    }

    // The play queue and the stop row; both only ever point at rows of the list.
    bool isQueued(Item* item) const { return m_queue.contains(item); }
    int queuedIndex(Item* item) const { return m_queue.indexOf(item); }
    int queueSize() const { return m_queue.size(); }
    bool isEmptyQueue() const { return m_queue.isEmpty(); }
    bool isStopItem(Item* item) const { return m_stopItem == item; }
    Item* stopItem() const { return m_stopItem; }
    // Takes the row out of the queue when it is queued, else queues it.
    void setQueued(Item* item)
    {
        if (m_queue.contains(item))
            m_queue.removeAll(item);
        else if (m_items.contains(item))
            m_queue.append(item);
        emit listChanged();
    }
    void addToQueue() override
    {
        const QList<Item*> selected = selectedItems();
        for (Item* it : selected)
            setQueued(it);
        emit listChanged();
    }
    void clearQueue() override
    {
        m_queue.clear();
        m_stopItem = nullptr;
        emit listChanged();
    }
    void stopAfterSelected() override
    {
        const QList<Item*> selected = selectedItems();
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

protected:
    bool inRange(int row) const { return row >= 0 && row < m_items.size(); }

    // A row joined the list, or left it (taken out; clear() takes every row
    // at once and calls cleared() instead).
    virtual void rowJoined(Item*) {}
    virtual void rowLeft(Item*) {}

    // Makes `row` current; false when there is no such row.
    bool setCurrent(int row)
    {
        if (!inRange(row))
            return false;
        const int previous = currentIndex();
        m_currentIndex = row;
        m_currentLeft = false;
        m_currentItem = m_items.at(row);
        currentRowSet();
        rowsChanged(previous, previous);
        rowsChanged(row, row);
        emit currentChanged();
        emit listChanged();
        return true;
    }
    bool setCurrent(Item* item)
    {
        const int row = m_items.indexOf(item);
        return row >= 0 && setCurrent(row);
    }
    // No row is current (the current index is -1) until one is made current.
    void clearCurrent()
    {
        const int previous = currentIndex();
        m_currentIndex = -1;
        m_currentLeft = false;
        m_currentItem = nullptr;
        rowsChanged(previous, previous);
        emit currentChanged();
        emit listChanged();
    }

    // The texts of rows first .. first + n - 1, as far as the list goes.
    template <typename Text> QStringList texts(int first, int n, Text text) const
    {
        QStringList result;
        for (int row = qMax(0, first); row < first + n && row < m_items.size(); ++row)
            result << text(m_items.at(row));
        return result;
    }

    // Appends the rows (nulls dropped); in an empty list the first of them
    // becomes the current row when `firstBecomesCurrent`. `added` hears of
    // each row, then listChanged() and countChanged() follow once.
    template <typename Added> void append(QList<Item*> items, bool firstBecomesCurrent, Added added)
    {
        insert(m_items.size(), std::move(items), firstBecomesCurrent, added);
    }
    // The same at row `at` (the rows from there on move down).
    template <typename Added> void insert(int at, QList<Item*> items, bool firstBecomesCurrent, Added added)
    {
        items.removeAll(nullptr);
        if (items.isEmpty())
            return;
        at = qBound(0, at, m_items.size());
        if (!m_pageJoining)
            ++m_rowsVersion;
        if (m_items.isEmpty() && firstBecomesCurrent && !m_currentLeft)
            m_currentItem = items.first();
        beginInsertRows(QModelIndex(), at, at + items.size() - 1);
        if (at == m_items.size()) {
            m_items.append(items);
        } else {
            QList<Item*> rows = m_items.mid(0, at);
            rows.append(items);
            rows.append(m_items.mid(at));
            m_items = rows;
        }
        if (at < m_pageEnd)
            m_pageEnd += items.size();
        endInsertRows();
        // The current row is where it was, or below the rows that joined
        // above it: a long list is not searched for it.
        const int moved = m_currentIndex >= at ? m_currentIndex + int(items.size()) : m_currentIndex;
        if (m_currentLeft)
            m_currentIndex = moved; // still above the rows that came after the current row
        else if (!m_currentItem)
            m_currentIndex = -1;
        else if (moved >= 0 && moved < m_items.size() && m_items.at(moved) == m_currentItem)
            m_currentIndex = moved;
        else
            recomputeCurrentIndex();
        for (Item* it : qAsConst(items))
            rowJoined(it);
        for (Item* it : qAsConst(items))
            added(it);
        emit listChanged();
        emit countChanged();
    }

    // The current index after a reordering: where the current row went (-1
    // without one).
    void recomputeCurrentIndex() { m_currentIndex = m_items.indexOf(m_currentItem); }
    // Puts the rows in a new order, keeping the views' indexes on their rows,
    // then recomputes the current index, calls rowsReordered() when the order
    // changed and emits listChanged().
    void reorder(const QList<Item*>& order)
    {
        const QList<Item*> previous = m_items;
        const bool changed = order != previous;
        if (changed) {
            emit layoutAboutToBeChanged();
            const QModelIndexList before = persistentIndexList();
            QList<Item*> held;
            for (const QModelIndex& index : before)
                held << m_items.value(index.row());
            m_items = order;
            ++m_rowsVersion;
            QModelIndexList after;
            for (Item* it : qAsConst(held)) {
                const int row = m_items.indexOf(it);
                after << (row >= 0 ? createIndex(row, 0) : QModelIndex());
            }
            changePersistentIndexList(before, after);
            emit layoutChanged();
        }
        recomputeCurrentIndex();
        if (changed) {
            int first = 0;
            while (m_items.at(first) == previous.at(first))
                ++first;
            int last = m_items.size() - 1;
            while (m_items.at(last) == previous.at(last))
                --last;
            rowsReordered(first, last);
        }
        emit listChanged();
    }

    QList<Item*> m_items;
    // A list read in pages: the rows read so far lead the list and the next
    // page joins after them (rows added meanwhile stay below); kept up as
    // rows are taken out.
    int m_pageEnd = 0;
    Item* m_currentItem = nullptr;
    Item* m_stopItem = nullptr;
    QList<Item*> m_queue;
    // Moving the block up, a row that would pass the top stays and the rows
    // below it still move (the play lists); otherwise the move stops there.
    bool m_blockedRowsStayWhenMovingUp = false;

private:
    template <typename Mark> void markRow(int row, Mark mark)
    {
        if (!inRange(row))
            return;
        mark(m_items.at(row));
        rowsChanged(row, row);
        emit listChanged();
    }
    template <typename Mark> void markAll(Mark mark)
    {
        for (Item* it : qAsConst(m_items))
            mark(it);
        rowsChanged(0, m_items.size() - 1);
        emit listChanged();
    }

    // Takes a row out of the list, the queue and the stop and current marks.
    Item* takeOut(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        ++m_rowsVersion;
        Item* it = m_items.takeAt(row);
        if (row < m_pageEnd)
            --m_pageEnd;
        endRemoveRows();
        rowLeft(it);
        m_queue.removeAll(it);
        if (m_stopItem == it)
            m_stopItem = nullptr;
        if (m_currentItem == it) {
            m_currentItem = nullptr;
            m_currentLeft = m_currentMayLeave;
        }
        return it;
    }

    // Takes out every row whose selected mark is `selected`; the current index
    // follows the rows above it. The row that took the place of the last one
    // removed (or the new last row) becomes selected.
    void removeMarked(bool selected)
    {
        int last = takeOutWhere([selected](Item* it) { return it->isSelected() == selected; });
        if (last >= 0 && !m_items.isEmpty()) {
            last = qMin(last, m_items.size() - 1);
            m_items.at(last)->setSelected(true);
            rowsChanged(last, last);
        }
        settleAfterRemoval(false);
    }

    // Takes out and disposes of every row that `drop` names; the current index
    // follows the rows above it. Answers the row of the last one taken out (-1
    // when none was).
    template <typename Drop> int takeOutWhere(Drop drop)
    {
        int last = -1;
        int row = 0;
        while (row < m_items.size()) {
            if (!drop(m_items.at(row))) {
                ++row;
                continue;
            }
            disposeRow(takeOut(row));
            last = row;
            followRemoval(row);
        }
        return last;
    }

    // The current index after row `row` was taken out: it follows the rows
    // above it. Removing the current row 0 keeps it at 0, where the next row
    // comes, unless the current row may leave the list (the index then
    // stands above it).
    void followRemoval(int row)
    {
        if (m_currentIndex >= row && (m_currentIndex != 0 || m_currentLeft))
            --m_currentIndex;
    }

    void settleAfterRemoval(bool single)
    {
        m_currentItem = m_currentLeft ? nullptr : item(m_currentIndex);
        rowsRemoved(single);
        emit listChanged();
        emit countChanged();
    }

    // Every row disposed of; no current, stop or queued row.
    void takeAll()
    {
        beginResetModel();
        ++m_rowsVersion;
        const QList<Item*> rows = m_items;
        m_items.clear();
        m_pageEnd = 0;
        m_queue.clear();
        m_currentIndex = 0;
        m_currentLeft = false;
        m_currentItem = nullptr;
        m_stopItem = nullptr;
        for (Item* it : rows)
            disposeRow(it);
        endResetModel();
    }
};
