/*
 * Loads the local lists from the database into one model and writes their ids and names back in
 * display order. The constructor reads and the destructor writes, both through slots that can also
 * be called in between. Changes of the current model are passed on as signals with the concrete
 * model type.
 */
#include "foldermanager.h"

#include "entity_folder.h"
#include "entity_setting.h"
#include "folderitem.h"
#include "globals.h"
#include "localdatabase.h"

FolderManager::FolderManager(QObject* parent) : PaintedListManagerOf(parent)
{
    readPlayLists();
}

// The models still exist in this body, since the base class is destroyed after it.
FolderManager::~FolderManager()
{
    writePlayLists();
}

void FolderManager::currentModelChanged(PaintedListModel* current, PaintedListModel* previous)
{
    emit currentPlayListChanged(static_cast<FoldersModel*>(current), static_cast<FoldersModel*>(previous));
}

void FolderManager::removeModel(PaintedListModel* model)
{
    const int i = m_models.indexOf(model);
    if (m_models.size() <= 1 || i < 0)
        return;
    // The neighbour is the model before, or the second one when the first goes: removing 3 picks
    // 2, removing 0 picks 1. Both roles are handed over while the old model is still in m_models,
    // and deleteLater() keeps it alive for the receivers of the signals below.
    PaintedListModel* neighbour = m_models.at(i == 0 ? 1 : i - 1);
    if (model == m_current) {
        m_current = neighbour;
        currentModelChanged(neighbour, model);
    }
    if (model == m_selected) {
        m_selected = neighbour;
        selectedModelChanged(neighbour, model);
    }
    m_models.removeAt(i);
    model->deleteLater();
    emit playListRemoved(i);
    emit playListsChanged();
}

void FolderManager::clearSelectionAndCurrent()
{
    if (FoldersModel* model = selectedPlayList())
        model->clearSelectionAndCurrent();
}

void FolderManager::readPlayLists()
{
    FoldersModel* model = appendModel(QStringLiteral("value"));

    // Without a settings row the start-up read leaves -1000 in both fields.
    const int lastTab = currentSetting ? currentSetting->lasttab : -1000;
    const int lastTabId = currentSetting ? currentSetting->lasttab_id : -1000;

    QList<Entity_Folder*>* folders = readFolderList(database);
    QList<FolderItem*> entries;
    // Row 0 stays the choice when nothing below matches.
    int wanted = 0;
    for (int k = 0; k < folders->size(); ++k) {
        const Entity_Folder* folder = folders->at(k);
        // With lasttab 0 and lasttab_id 7 the row of list 7 is chosen; with any other lasttab,
        // -1000 included, the row of list 1.
        if ((lastTab != 0 && folder->id == 1) || (lastTab == 0 && folder->id == lastTabId))
            wanted = k;
        auto* entry = new FolderItem;
        entry->insert(FolderItem::Id, QString::number(folder->id));
        entry->insert(FolderItem::Name, folder->folder_name);
        entry->insert(FolderItem::MusicCount, QString::number(folder->music_count));
        entries << entry;
    }
    auto* recent = new FolderItem;
    recent->insert(FolderItem::Id, QLatin1String(FolderItem::kRecentId));
    recent->insert(FolderItem::Name, QStringLiteral("最近播放"));
    recent->insert(FolderItem::MusicCount, QStringLiteral("0"));
    // The recently played entry comes after the stored lists, so with three of them its row is 3.
    // The size has to be read before the list is deleted.
    if (lastTabId == -1 && lastTab == 0)
        wanted = folders->size();
    entries << recent;
    qDeleteAll(*folders);
    delete folders;

    model->add(entries);
    // The rows must be in the model before one can be made current.
    model->setCurrent(wanted);
    m_selected = m_models.first();
    m_current = m_models.first();
}

void FolderManager::writePlayLists()
{
    for (const FoldersModel* model : playLists()) {
        QList<QPair<int, QString>> lists;
        for (const FolderItem* entry : model->items())
            lists.append({entry->id().toInt(), entry->name()});
        saveFolderOrder(database, lists);
    }
}
