#pragma once

#include "selectionrange.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class FolderItem;

// The local lists in display order, with a current entry (the list the music
// page shows: making an entry current sets currentLocalListId), a selection
// and hover marks. Owns its entries.
//
// Besides its own change signals it is a list model (one column: the name for
// Qt::DisplayRole, the id text for IdRole, the song count for CountRole), so
// that a Qt view can show it too.
class FoldersModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, CountRole, SelectedRole, CurrentRole };

    explicit FoldersModel(const QString& name, QObject* parent = nullptr);
    ~FoldersModel() override;

    QString name() const;
    void setName(const QString& name);

    int count() const;
    QList<FolderItem*> items() const;
    FolderItem* item(int row) const;
    int indexOf(FolderItem* item) const;

    FolderItem* currentItem() const;
    int currentIndex() const;
    bool setCurrent(int row);
    bool setCurrent(FolderItem* item);

    QStringList getTitles(int first, int count) const;

    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    bool isHovered(int row) const;
    void setHovered(int row, bool hovered);
    void clearHovered();
    bool containsName(const QString& name) const;
    void notifyListChanged();
    // Takes out the entry of the local list `id`, and only it, whatever else is
    // selected; the entry that takes its place becomes selected. False when no
    // entry has that id.
    bool removeEntry(const QString& id);

    QList<int> selectedIndexes() const;
    QList<FolderItem*> selectedItems() const;
    int previousSelected(int row) const;
    int nextSelected(int row) const;
    int selectionTop(int row) const;
    int selectionBottom(int row) const;
    const SelectionRange& getSelection(int row);

    void moveItem(int from, int to);
    void moveItems(int from, int to);

    // The list model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void listChanged();
    void currentChanged();
    void itemAdded(FolderItem* item);
    void nameChanged(QString name);
    void countChanged();

public slots:
    void add(FolderItem* item);
    void add(QList<FolderItem*> items);
    void clear();
    void clearSelection();
    void clearSelectionAndCurrent();
    void removeSelected();
    void removeUnselected();
    void removeAt(int row);
    void removeItem(FolderItem* item);
    void invertSelection();
    void selectAll();

private:
    void removeSelection(bool removeSelectedEntries);
    void takeOutAt(int row); // out of the list and deleted, current row adjusted
    void itemFromCurrentRow();
    void rowFromCurrentItem();
    void rowsChanged(int first, int last);
    void allRowsChanged();
    bool inRange(int row) const { return row >= 0 && row < m_items.size(); }

    QList<FolderItem*> m_items;
    FolderItem* m_currentItem = nullptr;
    int m_currentRow = 0;
    SelectionRange m_selection;
    QString m_name;
};
