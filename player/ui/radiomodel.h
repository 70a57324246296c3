#pragma once

#include "selectionrange.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class RadioItem;
class RadioManager;

// The stations of the radio page in display order, with a current station, the
// selection and hover marks of the painted list, a play queue and a stop item.
// Owns its items.
//
// Besides its own change signals it is a list model (one column: the name for
// Qt::DisplayRole, the other keys under their roles), so that a Qt view can
// show it too. GUI thread only.
class RadioModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ImageUrlRole, LikeCountRole, SelectedRole, HoveredRole };

    RadioModel(QString name, RadioManager* parent);
    ~RadioModel() override;

    QString name() const { return m_name; }
    void setName(QString name);

    int count() const { return m_items.size(); }
    RadioItem* item(int row) const;
    int indexOf(RadioItem* item) const { return m_items.indexOf(item); }
    QList<RadioItem*> items() const { return m_items; }

    RadioItem* currentItem() const { return m_current; }
    int currentIndex() const { return m_currentRow; }
    bool setCurrent(int row);
    bool setCurrent(RadioItem* item);

    bool isSelected(int row) const;
    bool isHovered(int row) const;
    void setSelected(int row, bool selected);
    void setHovered(int row, bool hovered);
    void clearHovered();

    // Texts of rows first .. first + n - 1 (stopping at the end of the list):
    // names, "<count>人喜欢" texts and picture addresses.
    QStringList getNames(int first, int n) const;
    QStringList getLikeTexts(int first, int n) const;
    QStringList getImageUrls(int first, int n) const;

    QList<int> selectedIndexes() const;
    QList<RadioItem*> selectedItems() const;
    const SelectionRange& getSelection(int row);
    // Moves the selected rows by to - from (a drag from row `from` to row `to`).
    void moveItems(int from, int to);

    bool isQueued(RadioItem* item) const { return m_queue.contains(item); }
    RadioItem* stopItem() const { return m_stopItem; }
    bool isRepeatable() const { return m_repeatable; }

    // The list model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void listChanged();
    void currentChanged();
    void itemAdded(RadioItem* item);
    void nameChanged(QString name);
    void countChanged();
    void loaderFinished();

public slots:
    void add(RadioItem* item);
    void add(QList<RadioItem*> items);
    void add(QString path);
    void add(QStringList paths);
    void clear();
    void clearSelection();
    void selectAll();
    void invertSelection();
    void removeAt(int i);
    void removeItem(RadioItem* item);
    void removeSelected();
    void removeUnselected();
    void showDetails(QWidget* parent = nullptr);
    void doCurrentVisibleRequest();
    void randomizeList();
    void reverseList();
    void prepareForShufflePlaying(bool yes);
    void prepareForRepeatablePlaying(bool yes);
    void setQueued(RadioItem* item);
    void addToQueue();
    void clearQueue();
    void stopAfterSelected();
    void removeInvalidItems();
    void removeDuplicates();
    void preparePlayState();

private:
    // Takes the item out of the list, the queue and the stop mark; the caller
    // deletes it.
    RadioItem* takeOut(int row);
    void moveOne(int from, int to);
    void recomputeCurrentRow();
    // The current item after a removal: the item at the current row, or none.
    void settleCurrentAfterRemoval();
    void removeByMark(bool removeSelectedRows);
    void rowsChanged(int first, int last, const QVector<int>& roles);

    QString m_name;
    QList<RadioItem*> m_items;
    RadioItem* m_current = nullptr;
    int m_currentRow = 0;
    RadioItem* m_stopItem = nullptr;
    QList<RadioItem*> m_queue;
    SelectionRange m_selection;
    bool m_repeatable = false;
};
