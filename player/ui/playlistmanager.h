#pragma once

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "playlistmodel.h"

class PlayListItem;

class QTimer;
class Entity_Music;

// The one owner of the play list models: the current one plays, the selected
// one is shown and edited.
class PlayListManager : public QObject
{
    Q_OBJECT
public:
    explicit PlayListManager(QObject* parent);
    ~PlayListManager() override;

    static PlayListManager* instance();

    PlayListModel* currentPlayList() const;
    PlayListModel* selectedPlayList() const;
    QList<PlayListModel*> playLists() const;
    QStringList playListNames() const;
    int count() const;
    int indexOf(PlayListModel* model) const;
    PlayListModel* playListAt(int index) const;
    int selectedPlayListIndex() const;
    int currentPlayListIndex() const;
    bool isRepeatableList() const;
    bool isShuffle() const;

signals:
    void currentPlayListChanged(PlayListModel* current, PlayListModel* previous);
    void selectedPlayListChanged(PlayListModel* selected, PlayListModel* previous);
    void playListAdded(int index);
    void playListRemoved(int index);
    void playListMoved(int i, int j);
    void playListsChanged();
    void repeatableListChanged(bool state);
    void shuffleChanged(bool state);

public slots:
    void selectPlayList(PlayListModel* model);
    void selectPlayList(int index);
    void selectPlayList(QString name);
    void selectNextPlayList();
    void selectPreviousPlayList();
    void activatePlayList(PlayListModel* model);
    void activatePlayList(int index);
    PlayListModel* createPlayList(QString name = QString());
    void removeCurrentPlayList(PlayListModel* model);
    void removePlayList(PlayListModel* model);
    void removePlayList(int index);
    void move(int i, int j);
    void setRepeatableList(bool r);
    void setShuffle(bool s);
    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int i);
    void removeItem(PlayListItem* item);
    void invertSelection();
    void selectAll();
    void showDetails();
    void add(QStringList paths);
    void randomizeList();
    void reverseList();
    void sortSelection(int mode);
    void sort(int mode);
    void addToQueue();
    void removeInvalidItems();
    void removeDuplicates();
    void clearQueue();
    void stopAfterSelected();
    void readSettings();
    void readPlayLists();
    void readDownloadedPlayLists();
    void readPlayLists(QList<Entity_Music*>* list);
    void appendPlayLists(QList<Entity_Music*>* list);
    void readCurrentPlayLists(QList<Entity_Music*>* list, QString name);
    void readCurrentPlayLists(QList<PlayListItem*> items, QString name);

    // Rows made of song records, one new row per record; the caller owns them.
    static QList<PlayListItem*> itemsFromEntities(const QList<Entity_Music*>& list);

    // Waits until the lists read in pages are whole (the exit saves the
    // current list whole).
    void finishPagedReads();

private slots:
    void writePlayLists();

private:
    PlayListModel* appendModel(const QString& name);
    // Reads the rest of local list `listId` into `model` on another thread,
    // page by page: the songs linked after `afterLink` up to `lastLink`, their
    // key 2 counting on from `nextNumber`.
    void readRestInPages(PlayListModel* model, int listId, qint64 afterLink, qint64 lastLink, int nextNumber);
    QList<QFuture<void>> m_pagedReads;
    int playMode() const;

    QList<PlayListModel*> m_models;
    QPointer<PlayListModel> m_current;
    QPointer<PlayListModel> m_selected;
    bool m_repeatable = false;
    bool m_shuffle = false;
    bool m_autosaveOn = false;
    QTimer* m_timer = nullptr;
};
