#pragma once

// The one owner of the download queue. The main window creates it with itself
// as parent; the download page and the download dialogs reach the queue as
// DownloadManager::instance()->selectedPlayList().

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DownloadModel;
class PlayListItem;
class QTimer;

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit DownloadManager(QObject* parent = nullptr);
    ~DownloadManager() override;

    // The one manager, or null before construction and after destruction.
    static DownloadManager* instance();

    DownloadModel* selectedPlayList() const;
    DownloadModel* currentPlayList() const;
    QStringList playListNames() const;
    DownloadModel* playListAt(int i) const;
    int count() const;

signals:
    void currentPlayListChanged(DownloadModel* current, DownloadModel* previous);
    void selectedPlayListChanged(DownloadModel* selected, DownloadModel* previous);
    void playListAdded(int index);
    void playListRemoved(int index);
    void playListMoved(int i, int j);
    void playListsChanged();
    void repeatableListChanged(bool state);
    void shuffleChanged(bool state);

public slots:
    void selectPlayList(DownloadModel* model);
    void selectPlayList(int index);
    void selectPlayList(const QString& name);
    void selectNextPlayList();
    void selectPreviousPlayList();
    void activatePlayList(DownloadModel* model);
    void activatePlayList(int index);
    DownloadModel* createPlayList(const QString& name = QString());
    void removeCurrentPlayList(DownloadModel* model);
    void removePlayList(DownloadModel* model);
    void removePlayList(int index);
    void move(int i, int j);
    void setRepeatableList(bool r);
    void setShuffle(bool s);
    void sortSelection(int mode);
    void sort(int mode);
    void readSettings();
    void readPlayLists();

    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int row);
    void removeItem(PlayListItem* item);
    void invertSelection();
    void selectAll();
    void showDetails();
    void add(const QStringList& paths);
    void randomizeList();
    void reverseList();
    void addToQueue();
    void removeInvalidItems();
    void removeDuplicates();
    void clearQueue();
    void stopAfterSelected();

private:
    QList<DownloadModel*> m_models;
    DownloadModel* m_current = nullptr;
    DownloadModel* m_selected = nullptr;
    bool m_repeatable = false;
    bool m_shuffle = false;
    bool m_autosave = false;
    QTimer* m_autosaveTimer = nullptr;
};
