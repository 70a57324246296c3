#pragma once

// The download queue: an ordered list of queue rows (PlayListItem, keys as
// below), owned by the model, with per-row selected and hovered marks. The
// download manager makes it and fills it from the queue table; the download
// dialogs add songs with add(Entity_Music*); the download page's scheduler
// starts, stops and removes rows; DownloadListWidget paints it.
//
// Keys of a queued download: 0 name, 1 TuiJian, 2 running number, 3 music id,
// 4 play time, 5 file size text, 6 uploader, 7 price, 8 the song's path on the
// site's servers (identifies the row and its task; the final path once
// finished), 9 the same as 8 (queue reader), 10 status ("waiting", "downing",
// "stop", "error"), 11 final path, 12 temporary path (its resume file is the
// path + "_mata"), 13 quality ("64k"/"320k"), 14 empty, 15 queue key
// "<musicid>_<quality>", 16 ding, 17 cai, 18 song type ("1" once finished),
// 19 uploader's home id, 20 empty, 21 file length, 22 total bytes, 23 bytes
// done, 24 speed text.
//
// Its item-model face has one column, the title as display role.

#include "paintedlistmodel.h"
#include "playlistitem.h"

#include <QList>
#include <QString>
#include <QStringList>

class DownloadManager;
class Entity_Music;

class DownloadModel : public PaintedRows<PlayListItem>
{
    Q_OBJECT
public:
    enum Roles { StatusRole = Qt::UserRole + 1, ProgressRole, QualityRole };

    DownloadModel(const QString& name, DownloadManager* parent);

    PlayListItem* currentItem() const { return m_currentItem; }

    QStringList getTitles(int first, int n) const;
    QStringList getProgressTexts(int first, int n) const;
    QStringList getStatuses(int first, int n) const;

    // The progress text of one row: "ratio|size|done|speed|quality".
    static QString progressText(const PlayListItem* item);
    // The size the site gave (megabytes, key 5) with its unit.
    static QString siteSizeText(const QString& megabytes);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    using PaintedListModel::add;

signals:
    void itemAdded(PlayListItem* item);

public slots:
    void add(Entity_Music* music);
    void add(PlayListItem* item);
    void add(QList<PlayListItem*> items);

private:
    void rowsRemoved(bool single) override;
};
