#pragma once

#include "paintedlistmodel.h"
#include "playlistitem.h"
#include "songkeyindex.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class PlayListFormat;
class FileLoader;
class PlayState;
class QWidget;
class Entity_Music;

// One play list: the rows, the current row, the stop row, the play queue, the
// play order, the selection and hover marks and a file-loading thread. Its
// item-model face shows each row's title.
class PlayListModel : public PaintedRows<PlayListItem>
{
    Q_OBJECT
public:
    PlayListModel(const QString& name, QObject* parent);
    ~PlayListModel() override;

    // Current row: null while no row is current (the current row was taken
    // out; its song may go on playing, but it is no row of the list).
    PlayListItem* currentItem() const;
    // Where the play order goes on from: the current row or, while none is,
    // the row above the one that was current (-1: the top).
    int playOrderIndex() const { return m_currentIndex; }
    // The row after that one in the list's order, the first after the last
    // (-1 in an empty list): while no row is current, the row that followed
    // the one taken out.
    int followingRow() const;
    using PaintedRows<PlayListItem>::setCurrent;
    // No row is current: the list marks none (the song that plays is in
    // another list). The first row plays when the list is played as it is.
    using PaintedRows<PlayListItem>::clearCurrent;
    PlayListItem* nextItem();
    bool next();
    bool previous();

    // The head of the queue becomes the current row.
    void setCurrentToQueued();

    // Play order.
    bool isRepeatableList() const;
    bool isShuffle() const;
    bool isLoaderRunning() const;
    // The loader stores nothing more in local list `listId` (see
    // FileLoader::stopLoadingInto); the rows it stored there are on their
    // way to this list.
    void stopLoadingInto(int listId);

    // A list read in pages (a long list is shown from its first page while
    // the rest is read on another thread): `dropped` is set once the list is
    // cleared or goes, and the reader drops what it still reads; `complete`
    // brings in every page still to come (the GUI thread waits for the read).
    void setPagedRead(std::shared_ptr<std::atomic<bool>> dropped, std::function<void()> complete = {});
    bool isPagedReadRunning() const;
    // One page joins the list after the pages before it, above the rows added
    // since the read began, so that the list keeps the store's order
    // (`firstRow`: the stored row number of its first row); after the last
    // one the play order is prepared again.
    void addPage(QList<PlayListItem*> rows, bool last, int firstRow);
    // Every page still to come joins now.
    void completeRead() { completeRows(); }

    // A local list read from the store: the newest link of the list that the
    // read took in (a song linked at or before it is in the list, or comes
    // in a page).
    void setStoredUpTo(qint64 link) { m_storedUpTo = link; }
    qint64 storedUpTo() const { return m_storedUpTo; }
    // Rows the store has just linked to this list, `links` their links: a row
    // the list's read took in already (or a song the list holds) is deleted,
    // the others join at the end. Its cost follows the rows handed over, not
    // the list.
    void addStored(QList<PlayListItem*> rows, const QList<qint64>& links);
    // Whether a row of the list has the song key `key`.
    bool holdsKey(QStringView key) const { return m_keys.contains(key); }
    // The stored row that becomes current once its page joins (a start that
    // resumes deep in a long list); a row made current before that wins.
    void setCurrentWhenRead(int storedRow);
    // True while such a row is waited for; currentWhenReadSettled() ends the
    // wait (the row current, another row chosen, or the list read without
    // it); clearing the list ends it without a signal.
    bool isCurrentWhenReadPending() const { return m_currentWhenRead >= 0; }

    // The local list the rows were read from (a list id, or -1 .. -6 a recent
    // play period); 0 for rows of another source.
    int storedList() const { return m_storedList; }
    void setStoredList(int listId) { m_storedList = listId; }
    // The member's cloud folder the rows were read from (its id, -1 the
    // newest songs); 0 for rows of another source.
    int cloudFolder() const { return m_cloudFolder; }
    void setCloudFolder(int folderId) { m_cloudFolder = folderId; }
    // The member whose cloud folder that is.
    QString cloudMember() const { return m_cloudMember; }
    void setCloudMember(const QString& member) { m_cloudMember = member; }
    // The radio station whose songs the rows are; 0 for rows of another source.
    int radioStation() const { return m_radioStation; }
    void setRadioStation(int stationId) { m_radioStation = stationId; }
    // The store's mark of that list (folderLinkMark) when the rows last held
    // what it links; {-1, -1} when unknown.
    QPair<qint64, qint64> storedListMark() const { return m_storedListMark; }
    void setStoredListMark(QPair<qint64, qint64> mark) { m_storedListMark = mark; }

    // Texts of the painted lists.
    QStringList getTitles(int first, int count) const;
    QStringList getTypes(int first, int count) const;
    QStringList getTimes(int first, int count) const;

    // A new record made of the row; the caller owns it. Null out of range.
    Entity_Music* entityAt(int row) const;

    // The title as display role.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The item-model sort by column does nothing: a play list sorts by sort(int mode).
    void sort(int column, Qt::SortOrder order) override;

    // Cleaning and list files.
    void loadPlaylist(const QString& path);
    // The entries of a play-list file's bytes in `format`: read as UTF-8 and
    // decoded; an entry without "://" that is a relative path gets `folder`
    // and the directory separator put in front.
    static QStringList playListEntries(PlayListFormat* format, const QByteArray& bytes,
                                       const QString& folder);
    void savePlaylist(const QString& path);
    bool containsUrl(const QString& url) const;

    using PaintedListModel::add;

signals:
    void currentWhenReadSettled();
    void itemAdded(PlayListItem* item);

public slots:
    void add(PlayListItem* item);
    void add(QList<PlayListItem*> items);
    void add(const QString& path) override;
    void clear() override;
    void prepareForShufflePlaying(bool yes) override;
    void prepareForRepeatablePlaying(bool) override;
    void sortSelection(int mode);
    void sort(int mode);
    void removeInvalidItems() override;
    void removeDuplicates() override;

private slots:
    void preparePlayState() override;

private:
    void rowsRemoved(bool single) override;
    void cleared() override;
    void rowJoined(PlayListItem* row) override;
    void rowLeft(PlayListItem* row) override;
    static QStringView keyOf(const PlayListItem* row);
    void completeRows() override;
    void rowsReordered(int first, int last) override;
    void currentRowSet() override;
    void settleCurrentWhenRead();
    static void sortRows(QList<PlayListItem*>& rows, int mode);

    // Further comparisons of rows that no sort mode selects.
    static bool lessByUrl(PlayListItem* a, PlayListItem* b);
    static bool lessByFileName(PlayListItem* a, PlayListItem* b);
    static bool lessByCreationTime(PlayListItem* a, PlayListItem* b);
    static bool lessByModificationTime(PlayListItem* a, PlayListItem* b);

    PlayState* m_playState = nullptr;
    FileLoader* m_loader = nullptr;
    bool m_shuffle = false;
    std::shared_ptr<std::atomic<bool>> m_pagedRead; // null when no read runs
    std::function<void()> m_completeRead;
    qint64 m_storedUpTo = 0;
    int m_currentWhenRead = -1; // -1: none waited for
    int m_storedList = 0;
    int m_cloudFolder = 0;
    QString m_cloudMember;
    int m_radioStation = 0;
    QPair<qint64, qint64> m_storedListMark{-1, -1};
    // The song keys of the rows, kept as rows join and leave (a row's key
    // does not change while it is in a list).
    SongKeyIndex m_keys;
};
