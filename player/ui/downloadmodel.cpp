/*
 * Turns queue rows into the texts shown by the painted list and by item views, and builds rows
 * from song records. The range getters and data() share progressText, so both faces show the same
 * progress. Each add overload ends in the one taking a list, which hands append a callback that
 * emits itemAdded.
 */
#include "downloadmodel.h"

#include "downloadmanager.h"
#include "entity_music.h"
#include "utilities.h"

#include <QtGlobal>

DownloadModel::DownloadModel(const QString& name, DownloadManager* parent)
    : PaintedRows<PlayListItem>(name, parent)
{
    // Registering the pointer type lets itemAdded carry its argument through queued connections.
    qRegisterMetaType<PlayListItem*>("PlayListItem*");
}

void DownloadModel::rowsRemoved(bool single)
{
    // Nothing in the queue is current; removeAt says so outright.
    if (single)
        m_currentItem = nullptr;
}

QStringList DownloadModel::getTitles(int first, int n) const
{
    return texts(first, n, [](const PlayListItem* it) { return it->value(PlayListItem::Name); });
}

QString DownloadModel::siteSizeText(const QString& megabytes)
{
    // The site gives the size in megabytes as a bare number; a text that
    // carries its own unit is shown as it is.
    bool number = false;
    // The conversion is only a test: " 4.5 " parses and becomes "4.5 MB", while "4.5M" or an empty
    // text fails and is returned unchanged.
    megabytes.trimmed().toDouble(&number);
    return number ? megabytes.trimmed() + QStringLiteral(" MB") : megabytes;
}

QString DownloadModel::progressText(const PlayListItem* it)
{
    // A text that is no whole number converts to 0, so a row without byte counts shows ratio 0.
    const qint64 total = it->value(PlayListItem::TotalBytes).toLongLong();
    const qint64 done = it->value(PlayListItem::ReceivedBytes).toLongLong();
    double ratio = 0;
    // Guards the division and holds the ratio within 0 to 1: 1048576 of 4194304 bytes gives 0.25.
    if (total > 0)
        ratio = qBound(0.0, double(done) / double(total), 1.0);
    // Until the total is known, the size text from the site stands in for it.
    const QString size =
        total == 0 ? siteSizeText(it->value(PlayListItem::FileSize)) : formatFileSize(double(total));
    // Fields are found by position, so an empty speed still keeps its separator. Six significant
    // digits turn one third into 0.333333.
    return QStringList{QString::number(ratio, 'g', 6), size, formatFileSize(double(done)),
                       it->value(PlayListItem::Speed), it->value(PlayListItem::Format)}
        .join(QLatin1Char('|'));
}

QStringList DownloadModel::getProgressTexts(int first, int n) const
{
    return texts(first, n, &DownloadModel::progressText);
}

QStringList DownloadModel::getStatuses(int first, int n) const
{
    return texts(first, n, [](const PlayListItem* it) { return it->value(PlayListItem::Status); });
}

QVariant DownloadModel::data(const QModelIndex& index, int role) const
{
    // Refuses invalid indexes, those of another model and rows out of range, which at() below
    // relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const PlayListItem* it = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return it->value(PlayListItem::Name);
    case StatusRole:
        return it->value(PlayListItem::Status);
    case ProgressRole:
        return progressText(it);
    case QualityRole:
        return it->value(PlayListItem::Format);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DownloadModel::roleNames() const
{
    // Starting from the inherited names keeps the standard roles available beside the three added
    // here.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(StatusRole, "status");
    names.insert(ProgressRole, "progress");
    names.insert(QualityRole, "quality");
    return names;
}

void DownloadModel::add(Entity_Music* music)
{
    if (!music)
        return;
    auto* it = new PlayListItem;
    it->insert(PlayListItem::RowNumber, QString::number(music->id));
    it->insert(PlayListItem::MusicId, QString::number(music->musicid));
    it->insert(PlayListItem::Name, music->name);
    it->insert(PlayListItem::PlayTime, music->playtime);
    it->insert(PlayListItem::FileSize, music->filesize);
    it->insert(PlayListItem::UploadHy, music->uploadhy);
    it->insert(PlayListItem::DownDjbi, music->downdjbi);
    it->insert(PlayListItem::TuiJian, music->TuiJian);
    it->insert(PlayListItem::Status, music->status);
    it->insert(PlayListItem::UploadUrl, music->upload_url);
    it->insert(PlayListItem::LocalUrl, music->local_url);
    it->insert(PlayListItem::LocalFolder, music->local_folder);
    it->insert(PlayListItem::Format, music->format);
    // The song record supplies no album or sort key here, so both keys are stored as empty texts.
    it->insert(PlayListItem::Album, QString());
    it->insert(PlayListItem::MusicKey, music->musickey);
    it->insert(PlayListItem::Ding, music->ding);
    it->insert(PlayListItem::Cai, music->cai);
    it->insert(PlayListItem::MusicType, QString::number(music->musictype));
    it->insert(PlayListItem::HYhomeID, music->HYhomeID);
    it->insert(PlayListItem::SortKey, QString());
    it->insert(PlayListItem::FileLength, QString::number(music->filelength));
    add(it);
}

void DownloadModel::add(PlayListItem* it)
{
    add(QList<PlayListItem*>{it});
}

void DownloadModel::add(QList<PlayListItem*> items)
{
    append(items, false, [this](PlayListItem* it) { emit itemAdded(it); });
}
