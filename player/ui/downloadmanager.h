#pragma once

// The one owner of the download queue. The main window creates it with itself
// as parent; the download page and the download dialogs reach the queue as
// DownloadManager::instance()->selectedPlayList().

#include "downloadmodel.h"
#include "paintedlistmanager.h"

class DownloadManager : public PaintedListManagerOf<DownloadManager, DownloadModel>
{
    Q_OBJECT
public:
    explicit DownloadManager(QObject* parent = nullptr);

    // Nothing in the queue is current: no row is marked.
    bool marksCurrentRowOf(const PaintedListModel* model) const override;

signals:
    void currentPlayListChanged(DownloadModel* current, DownloadModel* previous);
    void selectedPlayListChanged(DownloadModel* selected, DownloadModel* previous);

public slots:
    void sortSelection(int mode);
    void sort(int mode);
    void readPlayLists();
};
