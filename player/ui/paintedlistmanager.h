#pragma once

// The base of the managers of the painted lists' models (PlayListManager,
// FolderManager, RadioManager, DownloadManager): one instance per class, the
// list of models (children of the manager), the current model and the selected
// model, select, activate, create, remove and move, the repeat and shuffle
// flags, the autosave timer, and the editing slots that act on the selected
// model. GUI thread only.
//
// PaintedListManagerOf<Manager, Model> adds what is typed by the family: the
// instance, the model getters and slots, and the signals the manager declares.

#include "paintedlistmodel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;

class PaintedListManager : public QObject
{
    Q_OBJECT
public:
    ~PaintedListManager() override;

    int count() const { return m_models.size(); }
    QStringList playListNames() const;
    int selectedPlayListIndex() const { return m_models.indexOf(m_selected.data()); }
    int currentPlayListIndex() const { return m_models.indexOf(m_current.data()); }
    bool isRepeatableList() const { return m_repeatable; }
    bool isShuffle() const { return m_shuffle; }
    bool isAutosave() const { return m_autosave; }
    // Whether the painted lists mark the current row of `model`: they do,
    // unless the family's current model is the list that plays, whose current
    // row alone stands for the song playing (the play lists).
    virtual bool marksCurrentRowOf(const PaintedListModel* model) const;

signals:
    void playListAdded(int index);
    void playListRemoved(int index);
    void playListMoved(int i, int j);
    void playListsChanged();
    void repeatableListChanged(bool state);
    void shuffleChanged(bool state);

public slots:
    void selectPlayList(int index);
    void selectPlayList(QString name);
    void selectNextPlayList();
    void selectPreviousPlayList();
    void activatePlayList(int index);
    void removePlayList(int index);
    void move(int i, int j);
    // A changed flag is given to every model and announced.
    virtual void setRepeatableList(bool r);
    virtual void setShuffle(bool s);
    // The editing slots act on the selected model.
    void clear();
    void clearSelection();
    void removeSelected();
    void removeUnselected();
    void removeAt(int i);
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
    // Follows the play lists' autosave option: while it is on, every model's
    // count change (re)starts the autosave timer.
    void readSettings();

protected:
    explicit PaintedListManager(QObject* parent);

    PaintedListModel* modelAt(int index) const;
    // Appends a model made for this manager; a model deleted by anyone leaves
    // the list at once.
    void adopt(PaintedListModel* model);
    // A model joined the list (after adopt).
    virtual void adopted(PaintedListModel* model) { Q_UNUSED(model) }
    // An empty name becomes "Playlist"; a taken one gets " (1)", " (2)", …
    QString freeName(QString name) const;
    // Appends a new model of a free name with the play order of the others.
    void announceCreated(PaintedListModel* model);
    void selectModel(PaintedListModel* model);
    void activateModel(PaintedListModel* model);
    // Gives every model the play order `prepare`(on) and announces it.
    void applyOrder(void (PaintedListModel::*prepare)(bool), bool on,
                    void (PaintedListManager::*changed)(bool));
    // Takes a model other than `refused` out of the list and deletes it later.
    bool dropModel(PaintedListModel* model, PaintedListModel* refused);
    virtual void removeModel(PaintedListModel* model);
    void removeCurrentModel(PaintedListModel* model);

    // What the typed signals of the family announce.
    virtual void selectedModelChanged(PaintedListModel* selected, PaintedListModel* previous) = 0;
    virtual void currentModelChanged(PaintedListModel* current, PaintedListModel* previous);

    // The single-shot 5 s timer that autosave restarts; readSettings follows
    // the option from now on.
    void makeAutosaveTimer();
    // setRepeatableList and setShuffle with "Playlist/repeatable" and
    // "Playlist/shuffle" of the configuration file (false when unset).
    void readPlayOrder();

    QList<PaintedListModel*> m_models;
    QPointer<PaintedListModel> m_current;
    QPointer<PaintedListModel> m_selected;
    bool m_repeatable = false;
    bool m_shuffle = false;
    bool m_autosave = false;
    QTimer* m_timer = nullptr;

private:
    // Moves the mark (selected, current) to `model` when it is another model
    // of the list (`moved`); answers the model marked before.
    PaintedListModel* mark(QPointer<PaintedListModel>& marked, PaintedListModel* model, bool& moved);
    void watchCount(PaintedListModel* model, bool on);
};

template <typename Manager, typename Model> class PaintedListManagerOf : public PaintedListManager
{
public:
    // The one manager of the family, or null before it is made and after it is gone.
    static Manager* instance() { return static_cast<Manager*>(s_instance); }

    Model* currentPlayList() const { return static_cast<Model*>(m_current.data()); }
    Model* selectedPlayList() const { return static_cast<Model*>(m_selected.data()); }
    QList<Model*> playLists() const
    {
        QList<Model*> models;
        for (PaintedListModel* model : m_models)
            models << static_cast<Model*>(model);
        return models;
    }
    int indexOf(Model* model) const { return m_models.indexOf(model); }
    Model* playListAt(int index) const { return static_cast<Model*>(modelAt(index)); }

    using PaintedListManager::selectPlayList;
    void selectPlayList(Model* model) { selectModel(model); }
    using PaintedListManager::activatePlayList;
    void activatePlayList(Model* model) { activateModel(model); }
    Model* createPlayList(QString name = QString())
    {
        auto* model = new Model(freeName(name), static_cast<Manager*>(this));
        announceCreated(model);
        return model;
    }
    using PaintedListManager::removePlayList;
    void removePlayList(Model* model) { removeModel(model); }
    // Like removePlayList, but the selected model is the one kept.
    void removeCurrentPlayList(Model* model) { removeCurrentModel(model); }
    void removeItem(typename Model::ItemType* item)
    {
        if (Model* model = selectedPlayList())
            model->removeItem(item);
    }

protected:
    explicit PaintedListManagerOf(QObject* parent) : PaintedListManager(parent)
    {
        if (s_instance)
            qFatal("%s: only one instance is allowed", Manager::staticMetaObject.className());
        // Kept as the base: the Manager part is not built yet, and a cast to it
        // here would be undefined. instance() casts once it is asked.
        s_instance = this;
    }
    ~PaintedListManagerOf() override { s_instance = nullptr; }

    // A new model of the family, a child of this manager, in the list.
    Model* appendModel(const QString& name)
    {
        auto* model = new Model(name, static_cast<Manager*>(this));
        adopt(model);
        return model;
    }

    void selectedModelChanged(PaintedListModel* selected, PaintedListModel* previous) override
    {
        emit static_cast<Manager*>(this)->selectedPlayListChanged(static_cast<Model*>(selected),
                                                                  static_cast<Model*>(previous));
    }

private:
    static inline PaintedListManagerOf* s_instance = nullptr;
};
