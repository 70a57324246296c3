#pragma once

#include "selectionrange.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class PlayListFormat;
class FileLoader;
class PlayListItem;
class PlayState;
class QWidget;
class Entity_Music;

// One play list: the rows, the current row, the stop row, the play queue, the
// play order, the selection and hover marks and a file-loading thread.
class PlayListModel : public QObject
{
    Q_OBJECT
public:
    PlayListModel(const QString& name, QObject* parent);
    ~PlayListModel() override;

    // Rows.
    int count() const;
    PlayListItem* item(int row) const;
    int indexOf(PlayListItem* item) const;
    QList<PlayListItem*> items() const;
    QString name() const;
    void setName(const QString& name);

    // Current row.
    PlayListItem* currentItem() const;
    int currentIndex() const;
    bool setCurrent(int row);
    bool setCurrent(PlayListItem* item);
    PlayListItem* nextItem();
    bool next();
    bool previous();

    // Queue and stop row.
    bool isQueued(PlayListItem* item) const;
    int queuedIndex(PlayListItem* item) const;
    int queueSize() const;
    bool isEmptyQueue() const;
    bool isStopItem(PlayListItem* item) const;
    void setCurrentToQueued();

    // Play order.
    bool isRepeatableList() const;
    bool isShuffle() const;
    bool isLoaderRunning() const;

    // A list read in pages (a long list is shown from its first page while
    // the rest is read on another thread): `dropped` is set once the list is
    // cleared or goes, and the reader drops what it still reads.
    void setPagedRead(std::shared_ptr<std::atomic<bool>> dropped);
    bool isPagedReadRunning() const;
    // One page joins the list at its end; after the last one the play order
    // is prepared again.
    void addPage(QList<PlayListItem*> rows, bool last);

    // Selection.
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    QList<PlayListItem*> selectedItems() const;
    QList<int> selectedRows() const;
    const SelectionRange& getSelection(int row);
    int topmostInSelection(int row) const;
    int bottommostInSelection(int row) const;
    int previousSelectedRow(int row) const;
    int nextSelectedRow(int row) const;

    // Hover mark.
    bool isHovered(int row) const;
    void setHovered(int row, bool hovered);
    void clearHovered();

    // Texts of the painted lists.
    QStringList getTitles(int first, int count) const;
    QStringList getTypes(int first, int count) const;
    QStringList getTimes(int first, int count) const;

    // A new record made of the row; the caller owns it. Null out of range.
    Entity_Music* entityAt(int row) const;

    // Ordering, cleaning and list files.
    void moveItems(int from, int to);
    void loadPlaylist(const QString& path);
    // The entries of a play-list file's bytes in `format`: read as UTF-8 and
    // decoded; an entry without "://" that is a relative path gets `folder`
    // and the directory separator put in front.
    static QStringList playListEntries(PlayListFormat* format, const QByteArray& bytes,
                                       const QString& folder);
    void savePlaylist(const QString& path);
    bool containsUrl(const QString& url) const;

    // The pseudo-random numbers of the shuffled order and randomizeList.
    static quint32 nextRandom();

signals:
    void listChanged();
    void currentChanged();
    void itemAdded(PlayListItem* item);
    void nameChanged(QString name);
    void loaderFinished();
    void countChanged();

public slots:
    void add(PlayListItem* item);
    void add(QList<PlayListItem*> items);
    void add(QString path);
    void add(QStringList paths);
    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int i);
    void removeItem(PlayListItem* item);
    void invertSelection();
    void selectAll();
    void showDetails(QWidget* parent = nullptr);
    void doCurrentVisibleRequest();
    void randomizeList();
    void reverseList();
    void prepareForShufflePlaying(bool yes);
    void prepareForRepeatablePlaying(bool);
    void sortSelection(int mode);
    void sort(int mode);
    void addToQueue();
    void setQueued(PlayListItem* item);
    void removeInvalidItems();
    void removeDuplicates();
    void clearQueue();
    void stopAfterSelected();

private slots:
    void preparePlayState();

private:
    void takeOut(int i);              // out of the list, the queue and the stop row
    void dispose(PlayListItem* item); // the removal rule
    void removeSelection(bool removeSelectedRows);
    void recomputeCurrentIndex();
    static void sortRows(QList<PlayListItem*>& rows, int mode);

    // Further comparisons of rows that no sort mode selects.
    static bool lessByUrl(PlayListItem* a, PlayListItem* b);
    static bool lessByFileName(PlayListItem* a, PlayListItem* b);
    static bool lessByCreationTime(PlayListItem* a, PlayListItem* b);
    static bool lessByModificationTime(PlayListItem* a, PlayListItem* b);

    QList<PlayListItem*> m_items;
    PlayListItem* m_currentItem = nullptr;
    PlayListItem* m_stopItem = nullptr;
    int m_currentIndex = 0;
    SelectionRange m_selection;
    QQueue<PlayListItem*> m_queue;
    PlayState* m_playState = nullptr;
    FileLoader* m_loader = nullptr;
    bool m_shuffle = false;
    QString m_name;
    std::shared_ptr<std::atomic<bool>> m_pagedRead; // null when no read runs
};
