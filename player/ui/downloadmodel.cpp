#include "downloadmodel.h"

#include "downloadmanager.h"
#include "entity_music.h"
#include "playlistitem.h"
#include "utilities.h"

#include <QDateTime>
#include <QtGlobal>

#include <cstdlib>

DownloadModel::DownloadModel(const QString& name, DownloadManager* parent)
    : QAbstractListModel(parent), m_name(name)
{
    qRegisterMetaType<PlayListItem*>("PlayListItem*");
    // The process-wide generator the shuffles draw from.
    std::srand(unsigned(QDateTime::currentDateTime().toSecsSinceEpoch()));
}

DownloadModel::~DownloadModel()
{
    blockSignals(true);
    clear();
}

void DownloadModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

PlayListItem* DownloadModel::item(int row) const
{
    return row >= 0 && row < m_items.count() ? m_items.at(row) : nullptr;
}

bool DownloadModel::isSelected(int row) const
{
    const PlayListItem* it = item(row);
    return it && it->isSelected();
}

bool DownloadModel::isHovered(int row) const
{
    const PlayListItem* it = item(row);
    return it && it->isHovered();
}

void DownloadModel::setSelected(int row, bool selected)
{
    PlayListItem* it = item(row);
    if (!it)
        return;
    it->setSelected(selected);
    emit listChanged();
}

void DownloadModel::setHovered(int row, bool hovered)
{
    PlayListItem* it = item(row);
    if (!it)
        return;
    it->setHovered(hovered);
    emit listChanged();
}

void DownloadModel::clearHovered()
{
    for (PlayListItem* it : qAsConst(m_items))
        it->setHovered(false);
    emit listChanged();
}

QStringList DownloadModel::getTitles(int first, int n) const
{
    QStringList titles;
    for (int row = qMax(0, first); row < first + n && row < m_items.count(); ++row)
        titles << m_items.at(row)->value(PlayListItem::Name);
    return titles;
}

QString DownloadModel::siteSizeText(const QString& megabytes)
{
    // The site gives the size in megabytes as a bare number; a text that
    // carries its own unit is shown as it is.
    bool number = false;
    megabytes.trimmed().toDouble(&number);
    return number ? megabytes.trimmed() + QStringLiteral(" MB") : megabytes;
}

QString DownloadModel::progressText(const PlayListItem* it)
{
    const qint64 total = it->value(PlayListItem::TotalBytes).toLongLong();
    const qint64 done = it->value(PlayListItem::ReceivedBytes).toLongLong();
    double ratio = 0;
    if (total > 0)
        ratio = qBound(0.0, double(done) / double(total), 1.0);
    const QString size =
        total == 0 ? siteSizeText(it->value(PlayListItem::FileSize)) : formatFileSize(double(total));
    return QStringList{QString::number(ratio, 'g', 6), size, formatFileSize(double(done)),
                       it->value(PlayListItem::Speed), it->value(PlayListItem::Format)}
        .join(QLatin1Char('|'));
}

QStringList DownloadModel::getProgressTexts(int first, int n) const
{
    QStringList texts;
    for (int row = qMax(0, first); row < first + n && row < m_items.count(); ++row)
        texts << progressText(m_items.at(row));
    return texts;
}

QStringList DownloadModel::getStatuses(int first, int n) const
{
    QStringList statuses;
    for (int row = qMax(0, first); row < first + n && row < m_items.count(); ++row)
        statuses << m_items.at(row)->value(PlayListItem::Status);
    return statuses;
}

QList<int> DownloadModel::selectedIndexes() const
{
    QList<int> rows;
    for (int row = 0; row < m_items.count(); ++row) {
        if (m_items.at(row)->isSelected())
            rows << row;
    }
    return rows;
}

QList<PlayListItem*> DownloadModel::selectedItems() const
{
    QList<PlayListItem*> selected;
    for (PlayListItem* it : m_items) {
        if (it->isSelected())
            selected << it;
    }
    return selected;
}

void DownloadModel::reorder(const QList<PlayListItem*>& order)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<PlayListItem*> held;
    for (const QModelIndex& index : before)
        held << m_items.value(index.row());
    m_items = order;
    QModelIndexList after;
    for (PlayListItem* it : qAsConst(held)) {
        const int row = m_items.indexOf(it);
        after << (row >= 0 ? createIndex(row, 0) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void DownloadModel::moveItems(int from, int to)
{
    if (from == to || from == -1)
        return;
    const int d = to - from;
    const QList<int> selected = selectedIndexes();
    QList<PlayListItem*> order = m_items;
    if (from > to) {
        for (int p : selected) {
            if (p + d < 0)
                break;
            order.move(p, p + d);
        }
    } else {
        for (int i = selected.count() - 1; i >= 0; --i) {
            const int p = selected.at(i);
            if (p + d >= order.count())
                break;
            order.move(p, p + d);
        }
    }
    if (order != m_items)
        reorder(order);
    recomputeCurrentIndex();
    emit listChanged();
}

int DownloadModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.count();
}

QVariant DownloadModel::data(const QModelIndex& index, int role) const
{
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
    if (!it)
        return;
    add(QList<PlayListItem*>{it});
}

void DownloadModel::add(QList<PlayListItem*> items)
{
    items.removeAll(nullptr);
    if (items.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_items.count(), m_items.count() + items.count() - 1);
    m_items += items;
    endInsertRows();
    recomputeCurrentIndex();
    for (PlayListItem* it : qAsConst(items))
        emit itemAdded(it);
    emit listChanged();
    emit countChanged();
}

void DownloadModel::add(const QString& path)
{
    Q_UNUSED(path) // the queue takes songs of the site only
}

void DownloadModel::add(const QStringList& paths)
{
    for (const QString& path : paths)
        add(path);
}

void DownloadModel::dispose(PlayListItem* it)
{
    m_queue.removeAll(it);
    if (m_stopItem == it)
        m_stopItem = nullptr;
    if (m_currentItem == it)
        m_currentItem = nullptr;
    if (it->flag() == PlayListItem::EDITING)
        it->setFlag(PlayListItem::SCHEDULED_FOR_DELETION);
    else
        delete it;
}

void DownloadModel::clear()
{
    m_currentIndex = 0;
    m_currentItem = nullptr;
    m_stopItem = nullptr;
    beginResetModel();
    const QList<PlayListItem*> items = m_items;
    m_items.clear();
    for (PlayListItem* it : items)
        dispose(it);
    m_queue.clear();
    endResetModel();
    emit listChanged();
    emit countChanged();
}

void DownloadModel::clearSelection()
{
    for (PlayListItem* it : qAsConst(m_items))
        it->setSelected(false);
    emit listChanged();
}

void DownloadModel::removeSelection(bool inverted)
{
    int removedAt = -1;
    int row = 0;
    while (row < m_items.count()) {
        PlayListItem* it = m_items.at(row);
        if (it->isSelected() != inverted) {
            beginRemoveRows(QModelIndex(), row, row);
            m_items.removeAt(row);
            endRemoveRows();
            dispose(it);
            removedAt = row;
            if (m_currentIndex >= row && m_currentIndex != 0)
                --m_currentIndex;
        } else {
            ++row;
        }
    }
    m_currentItem =
        m_currentIndex >= 0 && m_currentIndex < m_items.count() ? m_items.at(m_currentIndex) : nullptr;
    if (removedAt >= 0 && !m_items.isEmpty()) {
        if (removedAt >= m_items.count())
            removedAt = m_items.count() - 1;
        m_items.at(removedAt)->setSelected(true);
    }
    emit listChanged();
    emit countChanged();
}

void DownloadModel::removeSelected()
{
    removeSelection(false);
}

void DownloadModel::removeUnselected()
{
    removeSelection(true);
}

void DownloadModel::removeAt(int row)
{
    if (row < 0 || row >= m_items.count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    PlayListItem* it = m_items.takeAt(row);
    endRemoveRows();
    dispose(it);
    if (m_currentIndex >= row && m_currentIndex != 0)
        --m_currentIndex;
    m_currentItem = nullptr;
    emit listChanged();
    emit countChanged();
}

void DownloadModel::removeItem(PlayListItem* it)
{
    const int row = m_items.indexOf(it);
    if (row >= 0)
        removeAt(row);
}

void DownloadModel::invertSelection()
{
    for (PlayListItem* it : qAsConst(m_items))
        it->setSelected(!it->isSelected());
    emit listChanged();
}

void DownloadModel::selectAll()
{
    for (PlayListItem* it : qAsConst(m_items))
        it->setSelected(true);
    emit listChanged();
}

void DownloadModel::showDetails(QWidget* parent)
{
    Q_UNUSED(parent)
}

void DownloadModel::doCurrentVisibleRequest()
{
    emit currentChanged();
    emit listChanged();
}

void DownloadModel::randomizeList()
{
    QList<PlayListItem*> order = m_items;
    const int n = order.count();
    for (int i = 0; i < n; ++i)
        order.swapItemsAt(std::rand() % n, std::rand() % n);
    reorder(order);
    recomputeCurrentIndex();
    emit listChanged();
}

void DownloadModel::reverseList()
{
    QList<PlayListItem*> order = m_items;
    const int n = order.count();
    for (int i = 0; i < n / 2; ++i)
        order.swapItemsAt(i, n - 1 - i);
    reorder(order);
    recomputeCurrentIndex();
    emit listChanged();
}

void DownloadModel::prepareForShufflePlaying(bool yes)
{
    Q_UNUSED(yes)
}

void DownloadModel::prepareForRepeatablePlaying(bool yes)
{
    m_repeatable = yes;
}

void DownloadModel::addToQueue()
{
    for (PlayListItem* it : selectedItems()) {
        if (m_queue.contains(it))
            m_queue.removeAll(it);
        else
            m_queue.append(it);
    }
    emit listChanged();
}

void DownloadModel::setQueued(PlayListItem* it)
{
    if (m_queue.contains(it))
        m_queue.removeAll(it);
    else
        m_queue.append(it);
    emit listChanged();
}

void DownloadModel::removeInvalidItems() {}

void DownloadModel::removeDuplicates() {}

void DownloadModel::clearQueue()
{
    m_queue.clear();
    m_stopItem = nullptr;
    emit listChanged();
}

void DownloadModel::stopAfterSelected()
{
    const QList<PlayListItem*> selected = selectedItems();
    if (!m_queue.isEmpty()) {
        m_stopItem = m_stopItem == m_queue.last() ? nullptr : m_queue.last();
    } else if (selected.count() == 1) {
        m_stopItem = m_stopItem == selected.first() ? nullptr : selected.first();
    } else if (selected.count() > 1) {
        addToQueue();
        m_stopItem = m_queue.last();
    } else {
        return;
    }
    emit listChanged();
}

void DownloadModel::preparePlayState() {}
