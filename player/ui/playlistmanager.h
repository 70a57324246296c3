#pragma once

#include "localdatabase.h"
#include "paintedlistmanager.h"
#include "playlistmodel.h"

#include <QFuture>
#include <QPointer>

#include <QList>
#include <QString>
#include <functional>

class PlayListItem;
class Entity_Music;
class LastPlayListWriter;

// The one owner of the play list models: the current one plays, the selected
// one is shown and edited. The play order follows the play mode of the
// settings (1 the list repeats, 2 shuffled).
class PlayListManager : public PaintedListManagerOf<PlayListManager, PlayListModel>
{
    Q_OBJECT
public:
    explicit PlayListManager(QObject* parent);
    ~PlayListManager() override;

    // Only the list that plays (the current list) marks its current row: the
    // row of the song that plays, or that "播放" plays.
    bool marksCurrentRowOf(const PaintedListModel* model) const override;

signals:
    void currentPlayListChanged(PlayListModel* current, PlayListModel* previous);
    void selectedPlayListChanged(PlayListModel* selected, PlayListModel* previous);
    // The list that plays lost its songs (emptyStoredList, emptyCloudFolder):
    // the song playing is no row of a list any more and stops.
    void playingListEmptied();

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
    // The start takes up what played at the last exit: the list that played
    // (as the store names it) becomes the current list, its stored current
    // row current (once its page joins, as it is read like the list on show:
    // from its first page, the rest in pages on another thread). When it is
    // the list on show, that list plays; otherwise the list on show marks no
    // row. A list gone since (deleted, or the cloud folder of a member who is
    // not signed in) is not taken up: the list on show stays current and
    // marks no row. False, and the list on show stays current, when nothing
    // was taken up. A store that does not name the list (written before it
    // did) has it known by its songs: a local list holding them, song for
    // song in order.
    bool readLastPlayListAsCurrent();
    // Which list `model` is, as the exit stores it beside its rows.
    LastPlayListIdentity identityOf(const PlayListModel* model) const;

    // Rows made of song records, one new row per record; the caller owns them.
    static QList<PlayListItem*> itemsFromEntities(const QList<Entity_Music*>& list);

    // Waits until the lists read in pages are whole (the exit saves the
    // current list whole).
    void finishPagedReads();
    // Whether a list is still read in pages.
    bool isPagedReadRunning() const;

    // Keeps the stored last play list up to date with the list that plays;
    // the exit stores the list that plays through it.
    LastPlayListWriter* lastPlayListWriter() const { return m_lastPlayListWriter; }

    // The songs of stored list `listId` left the store (the list was deleted
    // or emptied; a recent play period: the recent plays were cleared, every
    // period with them): the lists read from it lose their rows. When one of
    // them is the list that plays, nothing of it plays any more: the song
    // playing stops (playingListEmptied), and the list on show plays from
    // now on, the next list read for show when the page shows another.
    void emptyStoredList(int listId);
    // The same for the lists read from the member's cloud folder `folderId`
    // (deleted or emptied on the site).
    void emptyCloudFolder(int folderId);
    // The same for every list read from a cloud folder: the member they
    // belong to signed out, or another member signed in.
    void emptyCloudFolders();
    // Before stored list `listId` is deleted or emptied: no file loader
    // stores songs in it any more (what they stored so far is stored).
    void stopLoadingInto(int listId);

private slots:
    void writePlayLists();

    // A list id of a recent play period (-1 .. -6).
    static bool isRecentPlayPeriod(int listId);

protected:
    void adopted(PaintedListModel* model) override;

private:
    int playMode() const;
    // Brings a model read from a local list up to date with the store: its
    // rows whose songs left the list go, songs linked since join at its end.
    void catchUpWithStore(PlayListModel* model);
    // Adds the rows whose songs the model does not hold (in their order) and
    // deletes the others.
    static void appendNotHeld(PlayListModel* model, const QList<PlayListItem*>& rows);
    // The model's rows become the songs of `rows` (the stored list as read
    // now): rows whose songs left go, songs that joined are added at the end,
    // and the rest of `rows` is deleted.
    static void matchRows(PlayListModel* model, QList<PlayListItem*> rows);
    // Whether the list on show, stored list `listId` read at the start, is
    // the last play list.
    bool isLastPlayListShown(int listId) const;
    // Whether the list that played at the last exit is still there to play.
    bool isLastPlayListThere() const;
    // A new model named `name` holding `rows` becomes the current one, row
    // `row` current.
    PlayListModel* makeCurrent(const QList<PlayListItem*>& rows, const QString& name, int row);
    // A new selected model in place of the one selected until now.
    PlayListModel* replaceSelected(const QString& name);
    // Empties the models `lost` names (see emptyStoredList).
    void emptyModels(const std::function<bool(const PlayListModel*)>& lost);
    // `model`, just read for show, plays in place of the emptied list that
    // played: nothing of it plays yet, so it marks no row.
    void marksNoRowWhenTakingOver(PlayListModel* model);
    // Reads one page of a stored list: at most `limit` songs after `after` up
    // to `last`, the first of them row `firstRow` of the list; `*pageEnd` gets
    // where the page ends. Called on another thread.
    using PageReader = std::function<QList<PlayListItem*>(qint64 after, qint64 last, int limit, int firstRow,
                                                          qint64* pageEnd)>;
    // Reads the rest of a stored list into `model` on another thread, page by
    // page: what comes after `after` up to `last`, from row `nextRow` on.
    void readRestInPages(PlayListModel* model, PageReader read, qint64 after, qint64 last, int nextRow);

    LastPlayListWriter* m_lastPlayListWriter = nullptr;
    QList<QFuture<void>> m_pagedReads;
    // The list that plays was emptied: the next list read for show plays in
    // its place while the list that plays is the one on show and empty.
    bool m_currentEmptied = false;
    // The emptied list that played went: the next list read takes its place.
    bool m_takesOverUnmarked = false;
    // The start's read of the list on show has been made.
    bool m_started = false;
    // The list on show read at the start when it holds the last play list.
    QPointer<PlayListModel> m_lastPlayListOnShow;
    // Which list the last play list is, read at the start.
    LastPlayListIdentity m_lastPlayList;
};
