/*
 * Rebuilds the download queue from the stored log on construction and selects the new model; sort
 * requests are accepted and change nothing.
 */
#include "downloadmanager.h"

#include "globals.h"
#include "localdatabase.h"

DownloadManager::DownloadManager(QObject* parent) : PaintedListManagerOf(parent)
{
    qRegisterMetaType<DownloadModel*>("DownloadModel*");
    // The queue is stored by the download page and dialogs: the autosave
    // timer only runs.
    makeAutosaveTimer();
    readPlayLists();
    readPlayOrder();
    readSettings();
}

bool DownloadManager::marksCurrentRowOf(const PaintedListModel*) const
{
    return false;
}

void DownloadManager::sortSelection(int mode)
{
    Q_UNUSED(mode)
}

void DownloadManager::sort(int mode)
{
    Q_UNUSED(mode)
}

void DownloadManager::readPlayLists()
{
    // On a repeated read the selected model is removed first, before a new one is filled from the
    // log.
    if (!m_models.isEmpty())
        removePlayList(selectedPlayList());
    DownloadModel* model = appendModel(QStringLiteral("value"));
    model->add(readDownloadLogItems(database));
    selectPlayList(model);
    if (!m_current && m_selected)
        m_current = m_selected;
}
