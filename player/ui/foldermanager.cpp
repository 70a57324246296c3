#include "foldermanager.h"

#include "entity_folder.h"
#include "entity_setting.h"
#include "folderitem.h"
#include "foldersmodel.h"
#include "globals.h"
#include "localdatabase.h"

FolderManager* FolderManager::s_instance = nullptr;

FolderManager::FolderManager(QObject* parent) : QObject(parent)
{
    if (s_instance)
        qFatal("FolderManager: only one instance is allowed");
    s_instance = this;
    readPlayLists();
}

FolderManager::~FolderManager()
{
    writePlayLists();
    s_instance = nullptr;
}

FolderManager* FolderManager::instance()
{
    return s_instance;
}

FoldersModel* FolderManager::selectedPlayList() const
{
    return m_selected;
}

FoldersModel* FolderManager::currentPlayList() const
{
    return m_current;
}

int FolderManager::selectedPlayListIndex() const
{
    return m_models.indexOf(m_selected);
}

int FolderManager::currentPlayListIndex() const
{
    return m_models.indexOf(m_current);
}

int FolderManager::indexOf(FoldersModel* model) const
{
    return m_models.indexOf(model);
}

int FolderManager::count() const
{
    return m_models.size();
}

QList<FoldersModel*> FolderManager::playLists() const
{
    return m_models;
}

QStringList FolderManager::playListNames() const
{
    QStringList names;
    for (const FoldersModel* model : m_models)
        names << model->name();
    return names;
}

FoldersModel* FolderManager::modelAt(int index) const
{
    return index >= 0 && index < m_models.size() ? m_models.at(index) : nullptr;
}

void FolderManager::selectPlayList(FoldersModel* model)
{
    if (model == m_selected || !m_models.contains(model))
        return;
    FoldersModel* previous = m_selected;
    m_selected = model;
    emit selectedPlayListChanged(model, previous);
    emit playListsChanged();
}

void FolderManager::selectPlayList(int index)
{
    if (FoldersModel* model = modelAt(index))
        selectPlayList(model);
}

void FolderManager::selectPlayList(QString name)
{
    for (FoldersModel* model : qAsConst(m_models)) {
        if (model->name() == name) {
            selectPlayList(model);
            return;
        }
    }
}

void FolderManager::selectNextPlayList()
{
    selectPlayList(selectedPlayListIndex() + 1);
}

void FolderManager::selectPreviousPlayList()
{
    const int index = selectedPlayListIndex();
    if (index > 0)
        selectPlayList(index - 1);
}

void FolderManager::activatePlayList(FoldersModel* model)
{
    if (model == m_current || !m_models.contains(model))
        return;
    FoldersModel* previous = m_current;
    m_current = model;
    emit currentPlayListChanged(model, previous);
    emit playListsChanged();
}

void FolderManager::activatePlayList(int index)
{
    if (FoldersModel* model = modelAt(index))
        activatePlayList(model);
}

FoldersModel* FolderManager::createPlayList(QString name)
{
    if (name.isEmpty())
        name = tr("Playlist");
    auto* model = new FoldersModel(name, this);
    const QStringList names = playListNames();
    if (names.contains(name)) {
        int n = 1;
        while (names.contains(name + QStringLiteral(" (%1)").arg(n)))
            ++n;
        model->setName(name + QStringLiteral(" (%1)").arg(n));
    }
    m_models.append(model);
    connect(model, &FoldersModel::nameChanged, this, &FolderManager::playListsChanged);
    emit playListAdded(m_models.size() - 1);
    emit playListsChanged();
    return model;
}

void FolderManager::removePlayList(FoldersModel* model)
{
    if (m_models.size() <= 1 || !m_models.contains(model))
        return;
    const int i = m_models.indexOf(model);
    FoldersModel* neighbour = m_models.at(i == 0 ? 1 : i - 1);
    if (model == m_current) {
        m_current = neighbour;
        emit currentPlayListChanged(neighbour, model);
    }
    if (model == m_selected) {
        m_selected = neighbour;
        emit selectedPlayListChanged(neighbour, model);
    }
    m_models.removeAt(i);
    model->deleteLater();
    emit playListRemoved(i);
    emit playListsChanged();
}

void FolderManager::removePlayList(int index)
{
    removePlayList(modelAt(index));
}

void FolderManager::move(int i, int j)
{
    if (i < 0 || j < 0 || i == j || i >= m_models.size() || j >= m_models.size())
        return;
    m_models.move(i, j);
    emit playListMoved(i, j);
    emit playListsChanged();
}

void FolderManager::clear()
{
    if (m_selected)
        m_selected->clear();
}

void FolderManager::clearSelectionAndCurrent()
{
    if (m_selected)
        m_selected->clearSelectionAndCurrent();
}

void FolderManager::clearSelection()
{
    if (m_selected)
        m_selected->clearSelection();
}

void FolderManager::removeSelected()
{
    if (m_selected)
        m_selected->removeSelected();
}

void FolderManager::removeUnselected()
{
    if (m_selected)
        m_selected->removeUnselected();
}

void FolderManager::removeAt(int row)
{
    if (m_selected)
        m_selected->removeAt(row);
}

void FolderManager::removeItem(FolderItem* item)
{
    if (m_selected)
        m_selected->removeItem(item);
}

void FolderManager::invertSelection()
{
    if (m_selected)
        m_selected->invertSelection();
}

void FolderManager::selectAll()
{
    if (m_selected)
        m_selected->selectAll();
}

void FolderManager::readPlayLists()
{
    auto* model = new FoldersModel(QStringLiteral("value"), this);
    m_models.append(model);

    // Without a settings row the start-up read leaves -1000 in both fields.
    const int lastTab = currentSetting ? currentSetting->lasttab : -1000;
    const int lastTabId = currentSetting ? currentSetting->lasttab_id : -1000;

    QList<Entity_Folder*>* folders = readFolderList(database);
    QList<FolderItem*> entries;
    int wanted = 0;
    for (int k = 0; k < folders->size(); ++k) {
        const Entity_Folder* folder = folders->at(k);
        if ((lastTab != 0 && folder->id == 1) || (lastTab == 0 && folder->id == lastTabId))
            wanted = k;
        auto* entry = new FolderItem;
        entry->insert(FolderItem::Id, QString::number(folder->id));
        entry->insert(FolderItem::Name, folder->folder_name);
        entry->insert(FolderItem::MusicCount, QString::number(folder->music_count));
        entries << entry;
    }
    auto* recent = new FolderItem;
    recent->insert(FolderItem::Id, QStringLiteral("-1"));
    recent->insert(FolderItem::Name, QStringLiteral("最近播放"));
    recent->insert(FolderItem::MusicCount, QStringLiteral("0"));
    if (lastTabId == -1 && lastTab == 0)
        wanted = folders->size();
    entries << recent;
    qDeleteAll(*folders);
    delete folders;

    model->add(entries);
    model->setCurrent(wanted);
    m_selected = m_models.first();
    m_current = m_models.first();
}

void FolderManager::writePlayLists()
{
    for (const FoldersModel* model : qAsConst(m_models)) {
        const QList<FolderItem*> entries = model->items();
        for (int p = 1; p <= entries.size(); ++p) {
            const FolderItem* entry = entries.at(p - 1);
            updateFolder(database, entry->id().toInt(), entry->name(), p);
        }
    }
}
