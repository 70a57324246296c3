#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Entity_Radio;
class QTimer;
class RadioItem;
class RadioModel;

// The one owner of the station models. The radio page creates it, hands it the
// stored or fetched stations with readPlayLists(list) and works on the selected
// model; the painted station list follows selectedPlayListChanged. The first,
// empty model made by the constructor stays the current one.
//
// GUI thread only. A second instance ends the program.
class RadioManager : public QObject
{
    Q_OBJECT
public:
    explicit RadioManager(QObject* parent);
    ~RadioManager() override;

    // The one manager, or null before it exists.
    static RadioManager* instance();

    RadioModel* selectedPlayList() const { return m_selected; }
    RadioModel* currentPlayList() const { return m_current; }
    RadioModel* playListAt(int i) const;
    QList<RadioModel*> playLists() const { return m_models; }
    QStringList playListNames() const;
    int count() const { return m_models.size(); }
    bool isRepeatableList() const { return m_repeatable; }
    bool isShuffle() const { return m_shuffle; }
    bool isAutosave() const { return m_autosave; }

    // INI keys the manager reads (never writes).
    static const char* const kRepeatableKey; // "Playlist/repeatable"
    static const char* const kShuffleKey;    // "Playlist/shuffle"

signals:
    void currentPlayListChanged(RadioModel* current, RadioModel* previous);
    void selectedPlayListChanged(RadioModel* selected, RadioModel* previous);
    void playListAdded(int index);
    void playListRemoved(int index);
    void playListMoved(int i, int j);
    void playListsChanged();
    void repeatableListChanged(bool state);
    void shuffleChanged(bool state);

public slots:
    void selectPlayList(RadioModel* model);
    void selectPlayList(int i);
    void selectPlayList(QString name);
    void selectNextPlayList();
    void selectPreviousPlayList();
    void activatePlayList(RadioModel* model);
    void activatePlayList(int i);
    RadioModel* createPlayList(QString name = QString());
    void removePlayList(RadioModel* model);
    void removePlayList(int i);
    void removeCurrentPlayList(RadioModel* model);
    void move(int i, int j);
    void setRepeatableList(bool r);
    void setShuffle(bool s);
    void readSettings();
    void readPlayLists();
    void readPlayLists(QList<Entity_Radio*>* list);
    void writePlayLists();
    void sortSelection(int mode);
    void sort(int mode);
    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int i);
    void removeItem(RadioItem* item);
    void invertSelection();
    void selectAll();
    void showDetails();
    void add(QStringList paths);
    void randomizeList();
    void reverseList();
    void addToQueue();
    void removeInvalidItems();
    void removeDuplicates();
    void clearQueue();
    void stopAfterSelected();

private:
    RadioModel* appendModel(const QString& name);
    void watchCount(RadioModel* model, bool on);

    QList<RadioModel*> m_models;
    RadioModel* m_current = nullptr;
    RadioModel* m_selected = nullptr;
    bool m_repeatable = false;
    bool m_shuffle = false;
    bool m_autosave = false;
    QTimer* m_timer = nullptr;
};
