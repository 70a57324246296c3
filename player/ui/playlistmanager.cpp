#include "playlistmanager.h"

#include "entity_music.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "plumouisettings.h"
#include "systemutils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace
{
PlayListManager* s_instance = nullptr;
const int kAutosaveIntervalMs = 5000;
// A local list is shown from its first page; the rest follows in pages read
// on another thread, each joining the list in one step.
const int kFirstPageRows = 500;
const int kPageRows = 5000;
} // namespace

PlayListManager::PlayListManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("PlayListManager: only one instance is allowed");
    s_instance = this;
    const int mode = playMode();
    m_repeatable = (mode == 1);
    m_shuffle = (mode == 2);
    m_autosaveOn = false;
    m_timer = new QTimer(this);
    m_timer->setInterval(kAutosaveIntervalMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PlayListManager::writePlayLists);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::playListSettingsChanged, this,
            &PlayListManager::readSettings);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::titleFormatChanged, this, [this]() {
        for (PlayListModel* model : qAsConst(m_models)) {
            const QList<PlayListItem*> rows = model->items();
            for (PlayListItem* row : rows)
                row->setText(QString());
            model->doCurrentVisibleRequest();
        }
    });
    readPlayLists();
    readSettings();
}

PlayListManager::~PlayListManager()
{
    for (PlayListModel* model : qAsConst(m_models))
        model->setPagedRead(nullptr); // the readers stop after their page
    for (QFuture<void>& read : m_pagedReads)
        read.waitForFinished();
    for (PlayListModel* model : qAsConst(m_models))
        disconnect(model, nullptr, this, nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

PlayListManager* PlayListManager::instance()
{
    return s_instance;
}

int PlayListManager::playMode() const
{
    return currentSetting ? currentSetting->playmode : 1;
}

PlayListModel* PlayListManager::currentPlayList() const
{
    return m_current.data();
}

PlayListModel* PlayListManager::selectedPlayList() const
{
    return m_selected.data();
}

QList<PlayListModel*> PlayListManager::playLists() const
{
    return m_models;
}

QStringList PlayListManager::playListNames() const
{
    QStringList names;
    for (PlayListModel* model : m_models)
        names.append(model->name());
    return names;
}

int PlayListManager::count() const
{
    return m_models.size();
}

int PlayListManager::indexOf(PlayListModel* model) const
{
    return m_models.indexOf(model);
}

PlayListModel* PlayListManager::playListAt(int index) const
{
    if (index < 0 || index >= m_models.size())
        return nullptr;
    return m_models.at(index);
}

int PlayListManager::selectedPlayListIndex() const
{
    return m_models.indexOf(m_selected.data());
}

int PlayListManager::currentPlayListIndex() const
{
    return m_models.indexOf(m_current.data());
}

bool PlayListManager::isRepeatableList() const
{
    return m_repeatable;
}

bool PlayListManager::isShuffle() const
{
    return m_shuffle;
}

PlayListModel* PlayListManager::appendModel(const QString& name)
{
    auto* model = new PlayListModel(name, this);
    m_models.append(model);
    // A model deleted by anyone leaves the list at once.
    connect(model, &QObject::destroyed, this, [this, model]() { m_models.removeAll(model); });
    return model;
}

void PlayListManager::selectPlayList(PlayListModel* model)
{
    if (model == m_selected || !m_models.contains(model))
        return;
    PlayListModel* previous = m_selected.data();
    m_selected = model;
    emit selectedPlayListChanged(model, previous);
    emit playListsChanged();
}

void PlayListManager::selectPlayList(int index)
{
    if (index <= m_models.size() - 1)
        selectPlayList(playListAt(index));
}

void PlayListManager::selectPlayList(QString name)
{
    for (PlayListModel* model : qAsConst(m_models)) {
        if (model->name() == name) {
            selectPlayList(model);
            return;
        }
    }
}

void PlayListManager::selectNextPlayList()
{
    const int i = m_models.indexOf(m_selected.data()) + 1;
    if (i >= 0 && i < m_models.size())
        selectPlayList(i);
}

void PlayListManager::selectPreviousPlayList()
{
    const int i = m_models.indexOf(m_selected.data()) - 1;
    if (i >= 0 && i < m_models.size())
        selectPlayList(i);
}

void PlayListManager::activatePlayList(PlayListModel* model)
{
    if (model == m_current || !m_models.contains(model))
        return;
    m_current = model;
    emit playListsChanged();
}

void PlayListManager::activatePlayList(int index)
{
    activatePlayList(playListAt(index));
}

PlayListModel* PlayListManager::createPlayList(QString name)
{
    if (name.isEmpty())
        name = tr("Playlist");
    const QStringList names = playListNames();
    QString unique = name;
    for (int i = 1; names.contains(unique); ++i)
        unique = name + QStringLiteral(" (%1)").arg(i);
    PlayListModel* model = appendModel(name);
    model->setName(unique);
    model->prepareForRepeatablePlaying(m_repeatable);
    model->prepareForShufflePlaying(m_shuffle);
    connect(model, &PlayListModel::nameChanged, this, &PlayListManager::playListsChanged);
    if (m_autosaveOn)
        connect(model, &PlayListModel::countChanged, m_timer, QOverload<>::of(&QTimer::start),
                Qt::UniqueConnection);
    emit playListAdded(m_models.indexOf(model));
    emit playListsChanged();
    return model;
}

void PlayListManager::removePlayList(PlayListModel* model)
{
    if (!model || !m_models.contains(model) || model == m_current)
        return;
    m_models.removeAll(model);
    model->deleteLater();
}

void PlayListManager::removePlayList(int index)
{
    removePlayList(playListAt(index));
}

void PlayListManager::removeCurrentPlayList(PlayListModel* model)
{
    if (!model || !m_models.contains(model) || model == m_selected)
        return;
    m_models.removeAll(model);
    if (m_current == model)
        m_current = nullptr;
    model->deleteLater();
}

void PlayListManager::move(int i, int j)
{
    if (i < 0 || j < 0 || i == j || i >= m_models.size() || j >= m_models.size())
        return;
    m_models.move(i, j);
    emit playListMoved(i, j);
    emit playListsChanged();
}

void PlayListManager::setRepeatableList(bool r)
{
    Q_UNUSED(r);
    if (playMode() != 1)
        return;
    for (PlayListModel* model : qAsConst(m_models))
        model->prepareForRepeatablePlaying(true);
    emit repeatableListChanged(true);
}

void PlayListManager::setShuffle(bool s)
{
    Q_UNUSED(s);
    if (playMode() != 2)
        return;
    for (PlayListModel* model : qAsConst(m_models))
        model->prepareForShufflePlaying(true);
    emit shuffleChanged(true);
}

#define PLUMO_FORWARD(call)                                                                                  \
    if (m_selected)                                                                                          \
        m_selected->call;

void PlayListManager::clear()
{
    PLUMO_FORWARD(clear())
}
void PlayListManager::clearSelection()
{
    PLUMO_FORWARD(clearSelection())
}
void PlayListManager::removeSelected()
{
    PLUMO_FORWARD(removeSelected())
}
void PlayListManager::removeUnselected()
{
    PLUMO_FORWARD(removeUnselected())
}
void PlayListManager::removeAt(int i)
{
    PLUMO_FORWARD(removeAt(i))
}
void PlayListManager::removeItem(PlayListItem* item)
{
    PLUMO_FORWARD(removeItem(item))
}
void PlayListManager::invertSelection()
{
    PLUMO_FORWARD(invertSelection())
}
void PlayListManager::selectAll()
{
    PLUMO_FORWARD(selectAll())
}
void PlayListManager::showDetails()
{
    PLUMO_FORWARD(showDetails())
}
void PlayListManager::add(QStringList paths)
{
    PLUMO_FORWARD(add(paths))
}
void PlayListManager::randomizeList()
{
    PLUMO_FORWARD(randomizeList())
}
void PlayListManager::reverseList()
{
    PLUMO_FORWARD(reverseList())
}
void PlayListManager::sortSelection(int mode)
{
    PLUMO_FORWARD(sortSelection(mode))
}
void PlayListManager::sort(int mode)
{
    PLUMO_FORWARD(sort(mode))
}
void PlayListManager::addToQueue()
{
    PLUMO_FORWARD(addToQueue())
}
void PlayListManager::removeInvalidItems()
{
    PLUMO_FORWARD(removeInvalidItems())
}
void PlayListManager::removeDuplicates()
{
    PLUMO_FORWARD(removeDuplicates())
}
void PlayListManager::clearQueue()
{
    PLUMO_FORWARD(clearQueue())
}
void PlayListManager::stopAfterSelected()
{
    PLUMO_FORWARD(stopAfterSelected())
}

#undef PLUMO_FORWARD

void PlayListManager::readSettings()
{
    const bool autosave = PlumoUiSettings::instance()->autoSavePlayList();
    if (autosave == m_autosaveOn)
        return;
    m_autosaveOn = autosave;
    for (PlayListModel* model : qAsConst(m_models)) {
        if (autosave)
            connect(model, &PlayListModel::countChanged, m_timer, QOverload<>::of(&QTimer::start),
                    Qt::UniqueConnection);
        else
            disconnect(model, &PlayListModel::countChanged, m_timer, nullptr);
    }
}

void PlayListManager::readPlayLists()
{
    if (!m_models.isEmpty())
        removePlayList(m_selected.data());
    PlayListModel* model = appendModel(QStringLiteral("value"));

    QList<PlayListItem*> rows;
    int position = -1; // the stored current row, when it belongs to this list
    qint64 pageEnd = 0;
    qint64 lastLink = 0;
    int firstPage = 0;
    if (currentLocalListId <= -1 && currentLocalListId >= -6) {
        rows = readRecentPlayItems(database, currentLocalListId);
    } else {
        if ((currentSetting && currentSetting->lasttab != 0) || currentLocalListId == 0)
            currentLocalListId = 1;
        if (currentSetting && currentSetting->lasttab == 0 &&
            currentSetting->lasttab_id == currentLocalListId && currentSetting->lasttab_musicid >= 0)
            position = currentSetting->lasttab_musicid;
        // The first page holds the stored current row.
        firstPage = qMax(kFirstPageRows, position + 1);
        lastLink = lastFolderLink(database, currentLocalListId);
        rows = readFolderMusicPage(database, currentLocalListId, 0, lastLink, firstPage, 1, &pageEnd);
    }
    model->add(rows);
    selectPlayList(model);
    model->setSelected(0, true);
    if (!m_current)
        m_current = m_selected;

    model->setCurrent(position >= 0 && position <= model->count() ? position : 0);
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    if (firstPage > 0 && rows.size() == firstPage && pageEnd < lastLink)
        readRestInPages(model, currentLocalListId, pageEnd, lastLink, 1 + rows.size());
}

void PlayListManager::readRestInPages(PlayListModel* model, int listId, qint64 afterLink, qint64 lastLink,
                                      int nextNumber)
{
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    model->setPagedRead(dropped);
    QPointer<PlayListModel> target(model);
    LocalDatabase* db = database;
    m_pagedReads.erase(std::remove_if(m_pagedReads.begin(), m_pagedReads.end(),
                                      [](const QFuture<void>& read) { return read.isFinished(); }),
                       m_pagedReads.end());
    m_pagedReads << QtConcurrent::run([this, target, dropped, db, listId, afterLink, lastLink, nextNumber] {
        qint64 after = afterLink;
        int number = nextNumber;
        bool last = false;
        while (!last && !*dropped) {
            const QList<PlayListItem*> page =
                readFolderMusicPage(db, listId, after, lastLink, kPageRows, number, &after);
            number += page.size();
            last = page.size() < kPageRows || after >= lastLink;
            // The page joins its list on the GUI thread, unless the list was
            // cleared or went meanwhile.
            QMetaObject::invokeMethod(
                this,
                [target, dropped, page, last] {
                    if (*dropped || !target) {
                        qDeleteAll(page);
                        return;
                    }
                    target->addPage(page, last);
                    // The reader's own allocations, freed, go back to the system.
                    if (last)
                        SystemUtils::releaseFreedMemory();
                },
                Qt::QueuedConnection);
        }
    });
}

void PlayListManager::finishPagedReads()
{
    for (QFuture<void>& read : m_pagedReads)
        read.waitForFinished();
    m_pagedReads.clear();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PlayListManager::readDownloadedPlayLists()
{
    if (!m_models.isEmpty())
        removePlayList(m_selected.data());
    PlayListModel* model = appendModel(QStringLiteral("downloaded"));
    model->add(readDownloadedItems(database));
    m_selected = model;
    if (!m_current)
        m_current = m_selected;
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

QList<PlayListItem*> PlayListManager::itemsFromEntities(const QList<Entity_Music*>& list)
{
    QList<PlayListItem*> rows;
    for (const Entity_Music* music : list) {
        if (music)
            rows.append(PlayListItem::fromMusic(*music));
    }
    return rows;
}

void PlayListManager::readPlayLists(QList<Entity_Music*>* list)
{
    if (!m_models.isEmpty())
        removePlayList(m_selected.data());
    PlayListModel* model = appendModel(QStringLiteral("value"));
    if (list)
        model->add(itemsFromEntities(*list));
    selectPlayList(model);
    if (!m_current)
        m_current = m_selected;
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

void PlayListManager::appendPlayLists(QList<Entity_Music*>* list)
{
    if (list && m_selected)
        m_selected->add(itemsFromEntities(*list));
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

void PlayListManager::readCurrentPlayLists(QList<PlayListItem*> items, QString name)
{
    PlayListModel* model = appendModel(name);
    model->add(items);
    m_current = model;
    model->setCurrent(currentSetting ? currentSetting->lasttab_musicid : 0);
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    emit playListsChanged();
}

void PlayListManager::readCurrentPlayLists(QList<Entity_Music*>* list, QString name)
{
    PlayListModel* model = appendModel(name);
    if (list)
        model->add(itemsFromEntities(*list));
    m_current = model;
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    emit playListsChanged();
}

void PlayListManager::writePlayLists() {}
