#pragma once

#include "folderitem.h"
#include "paintedlistmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

// The local lists in display order, with a current entry (the list the music
// page shows: making an entry current sets currentLocalListId), a selection
// and hover marks. Owns its entries.
//
// Its item-model face has one column: the name for Qt::DisplayRole, the id
// text for IdRole, the song count for CountRole.
class FoldersModel : public PaintedRows<FolderItem>
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, CountRole, SelectedRole, CurrentRole };

    explicit FoldersModel(const QString& name, QObject* parent = nullptr);

    FolderItem* currentItem() const;
    using PaintedRows<FolderItem>::setCurrent;

    QStringList getTitles(int first, int count) const;

    bool containsName(const QString& name) const;
    void notifyListChanged();
    // Takes out the entry of the local list `id`, and only it, whatever else is
    // selected; the entry that takes its place becomes selected. False when no
    // entry has that id.
    bool removeEntry(const QString& id);

    int previousSelected(int row) const { return previousSelectedRow(row); }
    int nextSelected(int row) const { return nextSelectedRow(row); }
    int selectionTop(int row) const { return topmostInSelection(row); }
    int selectionBottom(int row) const { return bottommostInSelection(row); }

    void moveItem(int from, int to);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemAdded(FolderItem* item);

public:
    // A path is ignored here, as in every list not made of paths.
    using PaintedListModel::add;

public slots:
    void add(FolderItem* item);
    void add(QList<FolderItem*> items);
    void clearSelectionAndCurrent();

private:
    void currentRowSet() override;
    void rowsRemoved(bool single) override;
};
