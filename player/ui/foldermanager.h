#pragma once

#include "foldersmodel.h"
#include "paintedlistmanager.h"

// The one owner of the local lists model: loads it from the store when the
// main window is built; the exit writes the names and order back before it
// backs the database up (and the destructor writes what changed since, should
// the exit not have run).
class FolderManager : public PaintedListManagerOf<FolderManager, FoldersModel>
{
    Q_OBJECT
public:
    explicit FolderManager(QObject* parent = nullptr);
    ~FolderManager() override;

    FoldersModel* modelAt(int index) const { return playListAt(index); }

signals:
    void currentPlayListChanged(FoldersModel* current, FoldersModel* previous);
    void selectedPlayListChanged(FoldersModel* selected, FoldersModel* previous);

public slots:
    void clearSelectionAndCurrent();
    void readPlayLists();
    void writePlayLists();

private:
    // The last model stays; a current or selected model that goes hands its
    // part to its neighbour.
    void removeModel(PaintedListModel* model) override;
    void currentModelChanged(PaintedListModel* current, PaintedListModel* previous) override;
};
