#pragma once

// The download queue: an ordered list of queue rows (PlayListItem, keys as
// below), owned by the model, with per-row selected and hovered marks. The
// download manager makes it and fills it from the queue table; the download
// dialogs add songs with add(Entity_Music*); the download page's scheduler
// starts, stops and removes rows; DownloadListWidget paints it.
//
// Keys of a queued download: 0 name, 1 TuiJian, 2 running number, 3 music id,
// 4 play time, 5 file size text, 6 uploader, 7 price, 8 the song's path on the
// site's servers (identifies the row and its task; the final path once
// finished), 9 the same as 8 (queue reader), 10 status ("waiting", "downing",
// "stop", "error"), 11 final path, 12 temporary path (its resume file is the
// path + "_mata"), 13 quality ("64k"/"320k"), 14 empty, 15 queue key
// "<musicid>_<quality>", 16 ding, 17 cai, 18 song type ("1" once finished),
// 19 uploader's home id, 20 empty, 21 file length, 22 total bytes, 23 bytes
// done, 24 speed text.
//
// It is also a list model (one column, the title as display role) so that the
// usual model checks apply; the painted view uses the operations below.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class DownloadManager;
class Entity_Music;
class PlayListItem;
class QWidget;

class DownloadModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { StatusRole = Qt::UserRole + 1, ProgressRole, QualityRole };

    DownloadModel(const QString& name, DownloadManager* parent);
    ~DownloadModel() override;

    QString name() const { return m_name; }
    void setName(const QString& name);
    int count() const { return m_items.count(); }
    PlayListItem* item(int row) const;
    int indexOf(PlayListItem* item) const { return m_items.indexOf(item); }
    QList<PlayListItem*> items() const { return m_items; }
    int currentIndex() const { return m_currentIndex; }
    PlayListItem* currentItem() const { return m_currentItem; }
    PlayListItem* stopItem() const { return m_stopItem; }
    bool isRepeatable() const { return m_repeatable; }

    bool isSelected(int row) const;
    bool isHovered(int row) const;
    void setSelected(int row, bool selected);
    void setHovered(int row, bool hovered);
    void clearHovered();

    QStringList getTitles(int first, int n) const;
    QStringList getProgressTexts(int first, int n) const;
    QStringList getStatuses(int first, int n) const;
    QList<int> selectedIndexes() const;
    QList<PlayListItem*> selectedItems() const;
    void moveItems(int from, int to);
    bool isQueued(PlayListItem* item) const { return m_queue.contains(item); }
    int queuedIndex(PlayListItem* item) const { return m_queue.indexOf(item); }

    // The progress text of one row: "ratio|size|done|speed|quality".
    static QString progressText(const PlayListItem* item);
    // The size the site gave (megabytes, key 5) with its unit.
    static QString siteSizeText(const QString& megabytes);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void listChanged();
    void currentChanged();
    void itemAdded(PlayListItem* item);
    void nameChanged(QString name);
    void loaderFinished();
    void countChanged();

public slots:
    void add(Entity_Music* music);
    void add(PlayListItem* item);
    void add(QList<PlayListItem*> items);
    void add(const QString& path);
    void add(const QStringList& paths);
    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int row);
    void removeItem(PlayListItem* item);
    void invertSelection();
    void selectAll();
    void showDetails(QWidget* parent = nullptr);
    void doCurrentVisibleRequest();
    void randomizeList();
    void reverseList();
    void prepareForShufflePlaying(bool yes);
    void prepareForRepeatablePlaying(bool yes);
    void addToQueue();
    void setQueued(PlayListItem* item);
    void removeInvalidItems();
    void removeDuplicates();
    void clearQueue();
    void stopAfterSelected();
    void preparePlayState();

private:
    void recomputeCurrentIndex() { m_currentIndex = m_items.indexOf(m_currentItem); }
    // Takes the item out of the queue and the stop mark, then deletes it unless
    // an editor holds it (it is then marked for the editor to delete).
    void dispose(PlayListItem* item);
    void removeSelection(bool inverted);
    // Reorders m_items by `order` (new list), keeping persistent indexes right.
    void reorder(const QList<PlayListItem*>& order);

    QList<PlayListItem*> m_items;
    PlayListItem* m_currentItem = nullptr;
    PlayListItem* m_stopItem = nullptr;
    int m_currentIndex = 0;
    QList<PlayListItem*> m_queue;
    bool m_repeatable = false;
    QString m_name;
};
