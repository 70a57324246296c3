#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FolderItem;
class FoldersModel;

// The one owner of the local lists model: loads it from the store when the
// main window is built and writes the names and order back when destroyed.
class FolderManager : public QObject
{
    Q_OBJECT
public:
    explicit FolderManager(QObject* parent = nullptr);
    ~FolderManager() override;

    static FolderManager* instance();

    FoldersModel* selectedPlayList() const;
    FoldersModel* currentPlayList() const;
    int selectedPlayListIndex() const;
    int currentPlayListIndex() const;
    int indexOf(FoldersModel* model) const;
    int count() const;
    QList<FoldersModel*> playLists() const;
    QStringList playListNames() const;
    FoldersModel* modelAt(int index) const;

signals:
    void currentPlayListChanged(FoldersModel* current, FoldersModel* previous);
    void selectedPlayListChanged(FoldersModel* selected, FoldersModel* previous);
    void playListAdded(int index);
    void playListRemoved(int index);
    void playListMoved(int i, int j);
    void playListsChanged();

public slots:
    void selectPlayList(FoldersModel* model);
    void selectPlayList(int index);
    void selectPlayList(QString name);
    void selectNextPlayList();
    void selectPreviousPlayList();
    void activatePlayList(FoldersModel* model);
    void activatePlayList(int index);
    FoldersModel* createPlayList(QString name = QString());
    void removePlayList(FoldersModel* model);
    void removePlayList(int index);
    void move(int i, int j);
    void clear();
    void clearSelectionAndCurrent();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int row);
    void removeItem(FolderItem* item);
    void invertSelection();
    void selectAll();
    void readPlayLists();
    void writePlayLists();

private:
    static FolderManager* s_instance;
    QList<FoldersModel*> m_models;
    FoldersModel* m_current = nullptr;
    FoldersModel* m_selected = nullptr;
};
