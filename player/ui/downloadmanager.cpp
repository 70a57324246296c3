#include "downloadmanager.h"

#include "downloadmodel.h"
#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "plumo.h"
#include "plumouisettings.h"

#include <QSettings>
#include <QTimer>

namespace
{
DownloadManager* s_instance = nullptr;
const int kAutosaveMs = 5000;
} // namespace

DownloadManager::DownloadManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("DownloadManager: only one instance is allowed");
    s_instance = this;
    qRegisterMetaType<DownloadModel*>("DownloadModel*");

    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setInterval(kAutosaveMs);
    m_autosaveTimer->setSingleShot(true);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::playListSettingsChanged, this,
            &DownloadManager::readSettings);

    readPlayLists();

    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    setRepeatableList(settings.value(QStringLiteral("Playlist/repeatable"), false).toBool());
    setShuffle(settings.value(QStringLiteral("Playlist/shuffle"), false).toBool());
    readSettings();
}

DownloadManager::~DownloadManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

DownloadManager* DownloadManager::instance()
{
    return s_instance;
}

DownloadModel* DownloadManager::selectedPlayList() const
{
    return m_selected;
}

DownloadModel* DownloadManager::currentPlayList() const
{
    return m_current;
}

QStringList DownloadManager::playListNames() const
{
    QStringList names;
    for (DownloadModel* model : m_models)
        names << model->name();
    return names;
}

DownloadModel* DownloadManager::playListAt(int i) const
{
    return m_models.value(i, nullptr);
}

int DownloadManager::count() const
{
    return m_models.count();
}

void DownloadManager::selectPlayList(DownloadModel* model)
{
    if (!model || model == m_selected || !m_models.contains(model))
        return;
    DownloadModel* previous = m_selected;
    m_selected = model;
    emit selectedPlayListChanged(model, previous);
    emit playListsChanged();
}

void DownloadManager::selectPlayList(int index)
{
    if (index <= m_models.count() - 1)
        selectPlayList(playListAt(index));
}

void DownloadManager::selectPlayList(const QString& name)
{
    for (DownloadModel* model : qAsConst(m_models)) {
        if (model->name() == name) {
            selectPlayList(model);
            return;
        }
    }
}

void DownloadManager::selectNextPlayList()
{
    const int i = m_models.indexOf(m_selected);
    if (i >= 0 && i + 1 < m_models.count())
        selectPlayList(m_models.at(i + 1));
}

void DownloadManager::selectPreviousPlayList()
{
    const int i = m_models.indexOf(m_selected);
    if (i > 0)
        selectPlayList(m_models.at(i - 1));
}

void DownloadManager::activatePlayList(DownloadModel* model)
{
    if (!model || model == m_current || !m_models.contains(model))
        return;
    m_current = model;
    emit playListsChanged();
}

void DownloadManager::activatePlayList(int index)
{
    activatePlayList(playListAt(index));
}

DownloadModel* DownloadManager::createPlayList(const QString& name)
{
    QString modelName = name.isEmpty() ? tr("Playlist") : name;
    const QStringList names = playListNames();
    if (names.contains(modelName)) {
        int i = 1;
        while (names.contains(modelName + QStringLiteral(" (%1)").arg(i)))
            ++i;
        modelName += QStringLiteral(" (%1)").arg(i);
    }
    auto* model = new DownloadModel(modelName, this);
    m_models.append(model);
    model->prepareForRepeatablePlaying(m_repeatable);
    model->prepareForShufflePlaying(m_shuffle);
    connect(model, &DownloadModel::nameChanged, this, &DownloadManager::playListsChanged);
    if (m_autosave)
        connect(model, &DownloadModel::countChanged, m_autosaveTimer, QOverload<>::of(&QTimer::start),
                Qt::UniqueConnection);
    emit playListAdded(m_models.indexOf(model));
    emit playListsChanged();
    return model;
}

void DownloadManager::removeCurrentPlayList(DownloadModel* model)
{
    if (!model || model == m_selected || !m_models.contains(model))
        return;
    m_models.removeAll(model);
    model->deleteLater();
}

void DownloadManager::removePlayList(DownloadModel* model)
{
    if (!model || model == m_current || !m_models.contains(model))
        return;
    m_models.removeAll(model);
    if (m_selected == model)
        m_selected = nullptr;
    model->deleteLater();
}

void DownloadManager::removePlayList(int index)
{
    removePlayList(playListAt(index));
}

void DownloadManager::move(int i, int j)
{
    if (i < 0 || j < 0 || i == j || i >= m_models.count() || j >= m_models.count())
        return;
    m_models.move(i, j);
    emit playListMoved(i, j);
    emit playListsChanged();
}

void DownloadManager::setRepeatableList(bool r)
{
    if (r == m_repeatable)
        return;
    m_repeatable = r;
    for (DownloadModel* model : qAsConst(m_models))
        model->prepareForRepeatablePlaying(r);
    emit repeatableListChanged(r);
}

void DownloadManager::setShuffle(bool s)
{
    if (s == m_shuffle)
        return;
    m_shuffle = s;
    for (DownloadModel* model : qAsConst(m_models))
        model->prepareForShufflePlaying(s);
    emit shuffleChanged(s);
}

void DownloadManager::sortSelection(int mode)
{
    Q_UNUSED(mode)
}

void DownloadManager::sort(int mode)
{
    Q_UNUSED(mode)
}

void DownloadManager::readSettings()
{
    const bool autosave = PlumoUiSettings::instance()->autoSavePlayList();
    if (autosave == m_autosave)
        return;
    m_autosave = autosave;
    for (DownloadModel* model : qAsConst(m_models)) {
        if (autosave)
            connect(model, &DownloadModel::countChanged, m_autosaveTimer, QOverload<>::of(&QTimer::start),
                    Qt::UniqueConnection);
        else
            disconnect(model, &DownloadModel::countChanged, m_autosaveTimer, nullptr);
    }
}

void DownloadManager::readPlayLists()
{
    if (!m_models.isEmpty())
        removePlayList(m_selected);
    auto* model = new DownloadModel(QStringLiteral("value"), this);
    m_models.append(model);
    model->add(readDownloadLogItems(database));
    selectPlayList(m_models.last());
    if (!m_current && m_selected)
        m_current = m_selected;
}

void DownloadManager::clear()
{
    m_selected->clear();
}
void DownloadManager::clearSelection()
{
    m_selected->clearSelection();
}
void DownloadManager::removeSelected()
{
    m_selected->removeSelected();
}
void DownloadManager::removeUnselected()
{
    m_selected->removeUnselected();
}
void DownloadManager::removeAt(int row)
{
    m_selected->removeAt(row);
}
void DownloadManager::removeItem(PlayListItem* item)
{
    m_selected->removeItem(item);
}
void DownloadManager::invertSelection()
{
    m_selected->invertSelection();
}
void DownloadManager::selectAll()
{
    m_selected->selectAll();
}
void DownloadManager::showDetails()
{
    m_selected->showDetails();
}
void DownloadManager::add(const QStringList& paths)
{
    m_selected->add(paths);
}
void DownloadManager::randomizeList()
{
    m_selected->randomizeList();
}
void DownloadManager::reverseList()
{
    m_selected->reverseList();
}
void DownloadManager::addToQueue()
{
    m_selected->addToQueue();
}
void DownloadManager::removeInvalidItems()
{
    m_selected->removeInvalidItems();
}
void DownloadManager::removeDuplicates()
{
    m_selected->removeDuplicates();
}
void DownloadManager::clearQueue()
{
    m_selected->clearQueue();
}
void DownloadManager::stopAfterSelected()
{
    m_selected->stopAfterSelected();
}
