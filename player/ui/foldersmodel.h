#pragma once

#include <QList>
#include <QObject>

class FolderItem;

// Stand-in for the local lists model until the real one lands: an empty model.
class FoldersModel : public QObject
{
    Q_OBJECT
public:
    explicit FoldersModel(QObject* parent = nullptr);
    ~FoldersModel() override;

    int count() const { return m_items.count(); }
    FolderItem* currentItem() const;
    FolderItem* item(int row) const { return m_items.value(row, nullptr); }
    void add(FolderItem* item);
    // Moves one entry; nothing when the rows are equal or out of range.
    void moveItem(int from, int to);
    void notifyListChanged() { emit listChanged(); }

public slots:
    void removeSelected() {}
    void clearSelectionAndCurrent() { m_current = -1; }

signals:
    void listChanged();

private:
    QList<FolderItem*> m_items;
    int m_current = 0;
};
