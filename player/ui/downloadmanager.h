#pragma once

#include <QObject>

// Stand-in for the download queue until the real one lands: no queue.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit DownloadManager(QObject* parent);
    ~DownloadManager() override;

    static DownloadManager* instance();
};
