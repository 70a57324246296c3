/*
 * Keeps an ordered set of list models and two marks on it: the selected model, which the editing
 * slots act on, and the current one. A model enters through adopt() or announceCreated() and
 * leaves through dropModel() or its own destruction. The index and name slots resolve to a pointer
 * through modelAt(), and a null result ends as a no-op further down. Count changes start a timer
 * while autosave is on; makeAutosaveTimer() has to run before readSettings() has any effect.
 */
#include "paintedlistmanager.h"

#include "plumouisettings.h"

#include <QTimer>

namespace
{
const int kAutosaveIntervalMs = 5000;
} // namespace

PaintedListManager::PaintedListManager(QObject* parent) : QObject(parent) {}

PaintedListManager::~PaintedListManager()
{
    // The models go with the manager as its children, after the list is gone.
    for (PaintedListModel* model : qAsConst(m_models))
        disconnect(model, nullptr, this, nullptr);
}

QStringList PaintedListManager::playListNames() const
{
    QStringList names;
    for (const PaintedListModel* model : m_models)
        names << model->name();
    return names;
}

bool PaintedListManager::marksCurrentRowOf(const PaintedListModel*) const
{
    return true;
}

// Gives null for an index outside the list, including the -1 that indexOf() returns for an unknown
// name, so callers can pass a lookup on unchecked.
PaintedListModel* PaintedListManager::modelAt(int index) const
{
    return index >= 0 && index < m_models.size() ? m_models.at(index) : nullptr;
}

void PaintedListManager::adopt(PaintedListModel* model)
{
    m_models.append(model);
    // A model deleted elsewhere takes itself out of the list. The pointer serves only as an
    // address to compare, since the PaintedListModel part is already gone when destroyed() fires.
    connect(model, &QObject::destroyed, this, [this, model]() { m_models.removeAll(model); });
    adopted(model);
}

// Counts up until no list has the name: with "Rock" and "Rock (1)" taken, "Rock" becomes "Rock
// (2)".
QString PaintedListManager::freeName(QString name) const
{
    if (name.isEmpty())
        name = tr("Playlist");
    const QStringList names = playListNames();
    QString free = name;
    for (int i = 1; names.contains(free); ++i)
        free = name + QStringLiteral(" (%1)").arg(i);
    return free;
}

// The model is in m_models and has both play modes before playListAdded goes out, so a receiver
// can look it up by the index sent.
void PaintedListManager::announceCreated(PaintedListModel* model)
{
    adopt(model);
    model->prepareForRepeatablePlaying(m_repeatable);
    model->prepareForShufflePlaying(m_shuffle);
    connect(model, &PaintedListModel::nameChanged, this, &PaintedListManager::playListsChanged);
    if (m_autosave)
        watchCount(model, true);
    emit playListAdded(m_models.indexOf(model));
    emit playListsChanged();
}

// Moves a mark, m_selected or m_current, to the model and returns the previous holder. For null,
// the model already marked or one not in m_models, moved is false and the mark stays where it was.
PaintedListModel* PaintedListManager::mark(QPointer<PaintedListModel>& marked, PaintedListModel* model,
                                           bool& moved)
{
    PaintedListModel* previous = marked.data();
    moved = model && model != previous && m_models.contains(model);
    if (moved)
        marked = model;
    return previous;
}

void PaintedListManager::selectModel(PaintedListModel* model)
{
    bool moved = false;
    PaintedListModel* previous = mark(m_selected, model, moved);
    if (!moved)
        return;
    selectedModelChanged(model, previous);
    emit playListsChanged();
}

void PaintedListManager::activateModel(PaintedListModel* model)
{
    bool moved = false;
    PaintedListModel* previous = mark(m_current, model, moved);
    if (!moved)
        return;
    currentModelChanged(model, previous);
    emit playListsChanged();
}

void PaintedListManager::currentModelChanged(PaintedListModel*, PaintedListModel*) {}

// deleteLater() keeps the object alive until the event loop runs again, so code up the stack can
// still use the pointer. The destroyed() handler then finds nothing left to remove.
bool PaintedListManager::dropModel(PaintedListModel* model, PaintedListModel* refused)
{
    if (!model || model == refused || !m_models.contains(model))
        return false;
    m_models.removeAll(model);
    model->deleteLater();
    return true;
}

void PaintedListManager::removeModel(PaintedListModel* model)
{
    dropModel(model, m_current.data());
}

void PaintedListManager::removeCurrentModel(PaintedListModel* model)
{
    // Cleared by hand because a QPointer turns null only once the object is destroyed, which
    // deleteLater() puts off.
    if (dropModel(model, m_selected.data()) && model == m_current)
        m_current = nullptr;
}

void PaintedListManager::selectPlayList(int index)
{
    // A negative index passes this test, but modelAt() turns it into null and mark() ignores that.
    if (index <= m_models.size() - 1)
        selectModel(modelAt(index));
}

void PaintedListManager::selectPlayList(QString name)
{
    selectModel(modelAt(playListNames().indexOf(name)));
}

void PaintedListManager::selectNextPlayList()
{
    const int i = selectedPlayListIndex() + 1;
    if (i >= 0 && i < m_models.size())
        selectPlayList(i);
}

void PaintedListManager::selectPreviousPlayList()
{
    const int i = selectedPlayListIndex() - 1;
    if (i >= 0 && i < m_models.size())
        selectPlayList(i);
}

void PaintedListManager::activatePlayList(int index)
{
    activateModel(modelAt(index));
}

void PaintedListManager::removePlayList(int index)
{
    removeModel(modelAt(index));
}

void PaintedListManager::move(int i, int j)
{
    if (i < 0 || j < 0 || i == j || i >= m_models.size() || j >= m_models.size())
        return;
    // The marks are pointers, so they stay with their models: move(0, 2) turns A, B, C into B, C,
    // A and a selected A stays selected.
    m_models.move(i, j);
    emit playListMoved(i, j);
    emit playListsChanged();
}

// The signal goes out after the loop, so receivers find every model already prepared.
void PaintedListManager::applyOrder(void (PaintedListModel::*prepare)(bool), bool on,
                                    void (PaintedListManager::*changed)(bool))
{
    for (PaintedListModel* model : qAsConst(m_models)) {
        (model->*prepare)(on);
    }
    emit(this->*changed)(on);
}

void PaintedListManager::setRepeatableList(bool r)
{
    if (r == m_repeatable)
        return;
    // Stored as well as applied, because announceCreated() hands the flag to models that arrive
    // later.
    m_repeatable = r;
    applyOrder(&PaintedListModel::prepareForRepeatablePlaying, r, &PaintedListManager::repeatableListChanged);
}

void PaintedListManager::setShuffle(bool s)
{
    if (s == m_shuffle)
        return;
    m_shuffle = s;
    applyOrder(&PaintedListModel::prepareForShufflePlaying, s, &PaintedListManager::shuffleChanged);
}

// Does nothing while no model is selected. The semicolon is part of the macro, so its uses carry
// none.
#define PLUMO_ON_SELECTED(call)                                                                              \
    if (m_selected)                                                                                          \
        m_selected->call;

void PaintedListManager::clear()
{
    PLUMO_ON_SELECTED(clear())
}
void PaintedListManager::clearSelection()
{
    PLUMO_ON_SELECTED(clearSelection())
}
void PaintedListManager::removeSelected()
{
    PLUMO_ON_SELECTED(removeSelected())
}
void PaintedListManager::removeUnselected()
{
    PLUMO_ON_SELECTED(removeUnselected())
}
void PaintedListManager::removeAt(int i)
{
    PLUMO_ON_SELECTED(removeAt(i))
}
void PaintedListManager::invertSelection()
{
    PLUMO_ON_SELECTED(invertSelection())
}
void PaintedListManager::selectAll()
{
    PLUMO_ON_SELECTED(selectAll())
}
void PaintedListManager::showDetails()
{
    PLUMO_ON_SELECTED(showDetails())
}
void PaintedListManager::add(QStringList paths)
{
    PLUMO_ON_SELECTED(add(paths))
}
void PaintedListManager::randomizeList()
{
    PLUMO_ON_SELECTED(randomizeList())
}
void PaintedListManager::reverseList()
{
    PLUMO_ON_SELECTED(reverseList())
}
void PaintedListManager::addToQueue()
{
    PLUMO_ON_SELECTED(addToQueue())
}
void PaintedListManager::removeInvalidItems()
{
    PLUMO_ON_SELECTED(removeInvalidItems())
}
void PaintedListManager::removeDuplicates()
{
    PLUMO_ON_SELECTED(removeDuplicates())
}
void PaintedListManager::clearQueue()
{
    PLUMO_ON_SELECTED(clearQueue())
}
void PaintedListManager::stopAfterSelected()
{
    PLUMO_ON_SELECTED(stopAfterSelected())
}

#undef PLUMO_ON_SELECTED

void PaintedListManager::makeAutosaveTimer()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kAutosaveIntervalMs);
    // Starting a running timer restarts it, so a burst of changes ends in one timeout: changes at
    // 0 and 3000 ms fire once, at 8000 ms.
    m_timer->setSingleShot(true);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::playListSettingsChanged, this,
            &PaintedListManager::readSettings);
}

void PaintedListManager::readPlayOrder()
{
    setRepeatableList(PlumoUiSettings::repeatableList());
    setShuffle(PlumoUiSettings::shuffle());
}

void PaintedListManager::readSettings()
{
    const bool autosave = PlumoUiSettings::instance()->autoSavePlayList();
    // Without the timer, watchCount() would have no receiver to connect to.
    if (!m_timer || autosave == m_autosave)
        return;
    m_autosave = autosave;
    for (PaintedListModel* model : qAsConst(m_models))
        watchCount(model, autosave);
}

void PaintedListManager::watchCount(PaintedListModel* model, bool on)
{
    // The unique connection keeps a repeated call from doubling it; QOverload<> picks the start()
    // that takes no interval.
    if (on)
        connect(model, &PaintedListModel::countChanged, m_timer, QOverload<>::of(&QTimer::start),
                Qt::UniqueConnection);
    else
        disconnect(model, &PaintedListModel::countChanged, m_timer, QOverload<>::of(&QTimer::start));
}
