#pragma once

#include "paintedlistmanager.h"
#include "playlistmodel.h"

#include <QFuture>
#include <QList>
#include <QString>

class PlayListItem;
class Entity_Music;

// The one owner of the play list models: the current one plays, the selected
// one is shown and edited. The play order follows the play mode of the
// settings (1 the list repeats, 2 shuffled).
class PlayListManager : public PaintedListManagerOf<PlayListManager, PlayListModel>
{
    Q_OBJECT
public:
    explicit PlayListManager(QObject* parent);
    ~PlayListManager() override;

signals:
    void currentPlayListChanged(PlayListModel* current, PlayListModel* previous);
    void selectedPlayListChanged(PlayListModel* selected, PlayListModel* previous);

public slots:
    // Act on the play mode, not on their argument.
    void setRepeatableList(bool r) override;
    void setShuffle(bool s) override;
    void sortSelection(int mode);
    void sort(int mode);
    void readPlayLists();
    void readDownloadedPlayLists();
    void readPlayLists(QList<Entity_Music*>* list);
    void appendPlayLists(QList<Entity_Music*>* list);
    void readCurrentPlayLists(QList<Entity_Music*>* list, QString name);
    void readCurrentPlayLists(QList<PlayListItem*> items, QString name);

public:
    // Rows made of song records, one new row per record; the caller owns them.
    static QList<PlayListItem*> itemsFromEntities(const QList<Entity_Music*>& list);

    // Waits until the lists read in pages are whole (the exit saves the
    // current list whole).
    void finishPagedReads();

private slots:
    void writePlayLists();

private:
    int playMode() const;
    // A new selected model in place of the one selected until now.
    PlayListModel* replaceSelected(const QString& name);
    // Reads the rest of local list `listId` into `model` on another thread,
    // page by page: the songs linked after `afterLink` up to `lastLink`, their
    // key 2 counting on from `nextNumber`.
    void readRestInPages(PlayListModel* model, int listId, qint64 afterLink, qint64 lastLink, int nextNumber);

    QList<QFuture<void>> m_pagedReads;
};
