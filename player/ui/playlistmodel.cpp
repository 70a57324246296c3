#include "playlistmodel.h"

#include "entity_music.h"
#include "fileloader.h"
#include "globals.h"
#include "localdatabase.h"
#include "metadatamanager.h"
#include "playbacklog.h"
#include "playlistformat.h"
#include "playlistitem.h"
#include "playlistparser.h"
#include "playstate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

namespace
{

// The one pseudo-random generator of the play lists; every model reseeds it.
QRandomGenerator& playListRandom()
{
    static QRandomGenerator generator;
    return generator;
}

// The direction of the next sort, shared by every model: false sorts ascending.
bool sortDescending = false;

} // namespace

quint32 PlayListModel::nextRandom()
{
    return playListRandom().generate();
}

PlayListModel::PlayListModel(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    playListRandom().seed(quint32(QDateTime::currentSecsSinceEpoch()));
    m_playState = new NormalPlayState(this);
    m_loader = new FileLoader(this);
    // Rows cross from the loader's thread a stored batch at a time: one add, so
    // one set of change signals and one repaint per batch.
    qRegisterMetaType<QList<PlayListItem*>>("QList<PlayListItem*>");
    connect(m_loader, &FileLoader::newPlayListItems, this,
            QOverload<QList<PlayListItem*>>::of(&PlayListModel::add), Qt::QueuedConnection);
    connect(m_loader, &QThread::finished, this, &PlayListModel::preparePlayState);
    connect(m_loader, &QThread::finished, this, &PlayListModel::loaderFinished);
}

PlayListModel::~PlayListModel()
{
    if (m_pagedRead)
        *m_pagedRead = true;
    blockSignals(true);
    m_loader->finish();
    // Rows the loader handed over but that have not arrived yet are taken in,
    // so that clear() disposes of them too.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    clear();
    delete m_playState;
    m_playState = nullptr;
}

int PlayListModel::count() const
{
    return m_items.size();
}

PlayListItem* PlayListModel::item(int row) const
{
    if (row < 0 || row >= m_items.size())
        return nullptr;
    return m_items.at(row);
}

int PlayListModel::indexOf(PlayListItem* item) const
{
    return m_items.indexOf(item);
}

QList<PlayListItem*> PlayListModel::items() const
{
    return m_items;
}

QString PlayListModel::name() const
{
    return m_name;
}

void PlayListModel::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(name);
}

PlayListItem* PlayListModel::currentItem() const
{
    if (m_items.isEmpty())
        return nullptr;
    return m_items.at(qBound(0, qMin(m_items.size() - 1, m_currentIndex), m_items.size() - 1));
}

int PlayListModel::currentIndex() const
{
    return m_currentIndex;
}

bool PlayListModel::setCurrent(int row)
{
    if (row < 0 || row > m_items.size() - 1)
        return false;
    m_currentIndex = row;
    m_currentItem = m_items.at(row);
    emit currentChanged();
    emit listChanged();
    return true;
}

bool PlayListModel::setCurrent(PlayListItem* item)
{
    const int row = m_items.indexOf(item);
    if (row < 0)
        return false;
    return setCurrent(row);
}

PlayListItem* PlayListModel::nextItem()
{
    if (m_items.isEmpty() || !m_playState)
        return nullptr;
    if (m_stopItem && m_stopItem == currentItem())
        return nullptr;
    if (!m_queue.isEmpty())
        return m_queue.head();
    const int i = m_playState->nextIndex();
    if (i < 0 || i >= m_items.size())
        return nullptr;
    return m_items.at(i);
}

bool PlayListModel::next()
{
    if (m_stopItem == currentItem()) {
        m_stopItem = nullptr;
        emit listChanged();
        return false;
    }
    if (!m_queue.isEmpty()) {
        setCurrentToQueued();
        return true;
    }
    if (isLoaderRunning())
        m_playState->prepare();
    return m_playState->next();
}

bool PlayListModel::previous()
{
    if (isLoaderRunning())
        m_playState->prepare();
    return m_playState->previous();
}

bool PlayListModel::isQueued(PlayListItem* item) const
{
    return m_queue.contains(item);
}

int PlayListModel::queuedIndex(PlayListItem* item) const
{
    return m_queue.indexOf(item);
}

int PlayListModel::queueSize() const
{
    return m_queue.size();
}

bool PlayListModel::isEmptyQueue() const
{
    return m_queue.isEmpty();
}

bool PlayListModel::isStopItem(PlayListItem* item) const
{
    return m_stopItem == item;
}

void PlayListModel::setCurrentToQueued()
{
    if (m_queue.isEmpty())
        return;
    PlayListItem* head = m_queue.dequeue();
    setCurrent(m_items.indexOf(head));
}

bool PlayListModel::isRepeatableList() const
{
    return true;
}

bool PlayListModel::isShuffle() const
{
    return m_shuffle;
}

bool PlayListModel::isLoaderRunning() const
{
    return m_loader->isRunning();
}

void PlayListModel::add(PlayListItem* item)
{
    if (!item)
        return;
    if (m_items.isEmpty())
        m_currentItem = item;
    m_items.append(item);
    m_currentIndex = m_items.indexOf(m_currentItem);
    emit itemAdded(item);
    emit listChanged();
    emit countChanged();
}

void PlayListModel::add(QList<PlayListItem*> items)
{
    if (items.isEmpty())
        return;
    if (m_items.isEmpty())
        m_currentItem = items.first();
    m_items.append(items);
    m_currentIndex = m_items.indexOf(m_currentItem);
    for (PlayListItem* item : qAsConst(items))
        emit itemAdded(item);
    emit listChanged();
    emit countChanged();
}

void PlayListModel::setPagedRead(std::shared_ptr<std::atomic<bool>> dropped)
{
    if (m_pagedRead)
        *m_pagedRead = true;
    m_pagedRead = std::move(dropped);
}

bool PlayListModel::isPagedReadRunning() const
{
    return m_pagedRead != nullptr;
}

void PlayListModel::addPage(QList<PlayListItem*> rows, bool last)
{
    add(rows);
    if (last) {
        m_pagedRead.reset();
        preparePlayState();
    }
}

void PlayListModel::add(QString path)
{
    QFileInfo info(path);
    if (info.isDir()) {
        m_loader->loadDirectory(path);
        return;
    }
    if (isUrlInFolder(database, currentLocalListId, path))
        return;
    m_loader->loadFile(path);
    loadPlaylist(path);
}

void PlayListModel::add(QStringList paths)
{
    for (const QString& path : qAsConst(paths))
        add(path);
}

void PlayListModel::takeOut(int i)
{
    PlayListItem* item = m_items.takeAt(i);
    m_queue.removeAll(item);
    if (m_stopItem == item)
        m_stopItem = nullptr;
    dispose(item);
}

void PlayListModel::dispose(PlayListItem* item)
{
    switch (item->flag()) {
    case 0:
        delete item;
        break;
    case 1:
        item->setFlag(2); // its tag editor deletes it
        break;
    default:
        break;
    }
}

void PlayListModel::removeAt(int i)
{
    if (i < 0 || i >= m_items.size())
        return;
    takeOut(i);
    if (i <= m_currentIndex && m_currentIndex != 0)
        m_currentIndex--;
    m_currentItem = m_items.isEmpty() ? nullptr : m_items.at(m_currentIndex);
    m_playState->prepare();
    emit listChanged();
    emit countChanged();
}

void PlayListModel::removeItem(PlayListItem* item)
{
    const int i = m_items.indexOf(item);
    if (i >= 0)
        removeAt(i);
}

void PlayListModel::removeSelection(bool removeSelectedRows)
{
    int i = 0;
    int last = -1;
    while (i < m_items.size()) {
        if (m_items.at(i)->isSelected() != removeSelectedRows) {
            ++i;
            continue;
        }
        takeOut(i);
        last = i;
        if (i <= m_currentIndex && m_currentIndex != 0)
            m_currentIndex--;
    }
    m_currentItem = m_items.isEmpty() ? nullptr : m_items.at(m_currentIndex);
    if (last >= m_items.size())
        last = m_items.size() - 1;
    if (last != -1)
        m_items.at(last)->setSelected(true);
    m_playState->prepare();
    emit listChanged();
    emit countChanged();
}

void PlayListModel::removeSelected()
{
    removeSelection(true);
}

void PlayListModel::removeUnselected()
{
    removeSelection(false);
}

void PlayListModel::clear()
{
    if (m_pagedRead) {
        *m_pagedRead = true;
        m_pagedRead.reset();
    }
    m_loader->finish();
    m_currentIndex = 0;
    m_currentItem = nullptr;
    m_stopItem = nullptr;
    while (!m_items.isEmpty())
        dispose(m_items.takeFirst());
    m_queue.clear();
    m_playState->resetState();
    emit listChanged();
    emit countChanged();
}

void PlayListModel::clearSelection()
{
    for (PlayListItem* item : qAsConst(m_items))
        item->setSelected(false);
    emit listChanged();
}

void PlayListModel::selectAll()
{
    for (PlayListItem* item : qAsConst(m_items))
        item->setSelected(true);
    emit listChanged();
}

void PlayListModel::invertSelection()
{
    for (PlayListItem* item : qAsConst(m_items))
        item->setSelected(!item->isSelected());
    emit listChanged();
}

bool PlayListModel::isSelected(int row) const
{
    if (row < 0 || row >= m_items.size())
        return false;
    return m_items.at(row)->isSelected();
}

void PlayListModel::setSelected(int row, bool selected)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items.at(row)->setSelected(selected);
    emit listChanged();
}

QList<PlayListItem*> PlayListModel::selectedItems() const
{
    QList<PlayListItem*> result;
    for (PlayListItem* item : m_items) {
        if (item->isSelected())
            result.append(item);
    }
    return result;
}

QList<int> PlayListModel::selectedRows() const
{
    QList<int> result;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected())
            result.append(i);
    }
    return result;
}

int PlayListModel::topmostInSelection(int row) const
{
    if (row <= 0)
        return 0;
    while (row > 0 && isSelected(row - 1))
        --row;
    return row;
}

int PlayListModel::bottommostInSelection(int row) const
{
    if (row >= m_items.size() - 1)
        return row;
    while (row < m_items.size() - 1 && isSelected(row + 1))
        ++row;
    return row;
}

const SelectionRange& PlayListModel::getSelection(int row)
{
    m_selection.top = topmostInSelection(row);
    m_selection.anchor = row;
    m_selection.bottom = bottommostInSelection(row);
    m_selection.selectedRows = selectedRows();
    return m_selection;
}

int PlayListModel::previousSelectedRow(int row) const
{
    for (int i = qMin(row, m_items.size()) - 1; i >= 0; --i) {
        if (m_items.at(i)->isSelected())
            return i;
    }
    return -1;
}

int PlayListModel::nextSelectedRow(int row) const
{
    for (int i = qMax(row + 1, 0); i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected())
            return i;
    }
    return -1;
}

bool PlayListModel::isHovered(int row) const
{
    if (row < 0 || row >= m_items.size())
        return false;
    return m_items.at(row)->isHovered();
}

void PlayListModel::setHovered(int row, bool hovered)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_items.at(row)->setHovered(hovered);
    emit listChanged();
}

void PlayListModel::clearHovered()
{
    for (PlayListItem* item : qAsConst(m_items))
        item->setHovered(false);
    emit listChanged();
}

QStringList PlayListModel::getTitles(int first, int count) const
{
    QStringList result;
    for (int i = qMax(first, 0); i < first + count && i < m_items.size(); ++i)
        result.append(m_items.at(i)->value(0));
    return result;
}

QStringList PlayListModel::getTypes(int first, int count) const
{
    QStringList result;
    for (int i = qMax(first, 0); i < first + count && i < m_items.size(); ++i)
        result.append(m_items.at(i)->value(18) + QLatin1Char('|') + m_items.at(i)->value(13));
    return result;
}

QStringList PlayListModel::getTimes(int first, int count) const
{
    QStringList result;
    for (int i = qMax(first, 0); i < first + count && i < m_items.size(); ++i)
        result.append(m_items.at(i)->value(4));
    return result;
}

Entity_Music* PlayListModel::entityAt(int row) const
{
    PlayListItem* it = item(row);
    if (!it)
        return nullptr;
    return new Entity_Music(it->toMusic());
}

void PlayListModel::showDetails(QWidget* parent)
{
    Q_UNUSED(parent);
}

void PlayListModel::doCurrentVisibleRequest()
{
    emit currentChanged();
    emit listChanged();
}

void PlayListModel::prepareForShufflePlaying(bool yes)
{
    delete m_playState;
    if (yes)
        m_playState = new ShufflePlayState(this);
    else
        m_playState = new NormalPlayState(this);
    m_shuffle = yes;
}

void PlayListModel::prepareForRepeatablePlaying(bool r)
{
    delete m_playState;
    if (r)
        m_playState = new NormalPlayState(this);
    else
        m_playState = new ShufflePlayState(this);
}

void PlayListModel::preparePlayState()
{
    if (m_playState)
        m_playState->prepare();
}

void PlayListModel::setQueued(PlayListItem* item)
{
    if (m_queue.contains(item))
        m_queue.removeAll(item);
    else
        m_queue.enqueue(item);
    emit listChanged();
}

void PlayListModel::addToQueue()
{
    const QList<PlayListItem*> selected = selectedItems();
    for (PlayListItem* item : selected)
        setQueued(item);
    emit listChanged();
}

void PlayListModel::clearQueue()
{
    m_queue.clear();
    m_stopItem = nullptr;
    emit listChanged();
}

void PlayListModel::stopAfterSelected()
{
    const QList<PlayListItem*> selected = selectedItems();
    if (m_queue.isEmpty()) {
        if (selected.isEmpty())
            return;
        if (selected.size() == 1) {
            m_stopItem = (m_stopItem == selected.first()) ? nullptr : selected.first();
        } else {
            addToQueue();
            m_stopItem = m_queue.isEmpty() ? nullptr : m_queue.last();
        }
    } else {
        m_stopItem = (m_stopItem == m_queue.last()) ? nullptr : m_queue.last();
    }
    emit listChanged();
}

// Ordering, cleaning and list files.

void PlayListModel::recomputeCurrentIndex()
{
    m_currentIndex = m_items.indexOf(m_currentItem);
}

void PlayListModel::sortRows(QList<PlayListItem*>& rows, int mode)
{
    int key = 0;
    if (mode == 2)
        key = 4;
    else if (mode == 3)
        key = 5;
    const bool descending = sortDescending;
    sortDescending = !sortDescending;
    if (descending) {
        std::sort(rows.begin(), rows.end(), [key](PlayListItem* a, PlayListItem* b) {
            return QString::localeAwareCompare(a->value(key), b->value(key)) > 0;
        });
    } else {
        std::sort(rows.begin(), rows.end(), [key](PlayListItem* a, PlayListItem* b) {
            return QString::localeAwareCompare(a->value(key), b->value(key)) < 0;
        });
    }
}

bool PlayListModel::lessByUrl(PlayListItem* a, PlayListItem* b)
{
    return a->value(8) < b->value(8);
}

bool PlayListModel::lessByFileName(PlayListItem* a, PlayListItem* b)
{
    return QString::localeAwareCompare(QFileInfo(a->value(8)).baseName(), QFileInfo(b->value(8)).baseName()) <
           0;
}

bool PlayListModel::lessByCreationTime(PlayListItem* a, PlayListItem* b)
{
    return QFileInfo(a->value(9)).birthTime() < QFileInfo(b->value(9)).birthTime();
}

bool PlayListModel::lessByModificationTime(PlayListItem* a, PlayListItem* b)
{
    return QFileInfo(a->value(9)).lastModified() < QFileInfo(b->value(9)).lastModified();
}

void PlayListModel::sort(int mode)
{
    sortRows(m_items, mode);
    recomputeCurrentIndex();
    emit listChanged();
}

void PlayListModel::sortSelection(int mode)
{
    QList<PlayListItem*> selected = selectedItems();
    const QList<int> rows = selectedRows();
    sortRows(selected, mode);
    for (int i = 0; i < rows.size(); ++i)
        m_items[rows.at(i)] = selected.at(i);
    recomputeCurrentIndex();
    emit listChanged();
}

void PlayListModel::randomizeList()
{
    const int n = m_items.size();
    for (int i = 0; i < n; ++i) {
        const quint32 a = nextRandom();
        const quint32 b = nextRandom();
        m_items.swapItemsAt(int(b % quint32(n)), int(a % quint32(n)));
    }
    recomputeCurrentIndex();
    emit listChanged();
}

void PlayListModel::reverseList()
{
    const int n = m_items.size();
    for (int i = 0; i < n / 2; ++i)
        m_items.swapItemsAt(i, n - 1 - i);
    recomputeCurrentIndex();
    emit listChanged();
}

void PlayListModel::moveItems(int from, int to)
{
    if (from == to)
        return;
    const QList<int> rows = selectedRows();
    const int delta = to - from;
    if (from == -1)
        return;
    if (to < from) {
        for (int r : rows) {
            if (r + delta >= 0)
                m_items.move(r, r + delta);
        }
    } else {
        for (int i = rows.size() - 1; i >= 0; --i) {
            const int r = rows.at(i);
            if (r + delta >= m_items.size())
                break;
            m_items.move(r, r + delta);
        }
    }
    recomputeCurrentIndex();
    emit listChanged();
}

void PlayListModel::removeInvalidItems()
{
    MetaDataManager* metaData = MetaDataManager::instance();
    const QStringList protocols = metaData->protocols();
    const QList<PlayListItem*> snapshot = m_items;
    for (PlayListItem* item : snapshot) {
        const QString url = item->value(8);
        bool valid;
        const int scheme = url.indexOf(QLatin1String("://"));
        if (scheme >= 0)
            valid = protocols.contains(url.left(scheme));
        else
            valid = metaData->supports(url);
        if (!valid)
            removeItem(item);
    }
}

void PlayListModel::removeDuplicates()
{
    for (int i = 0; i < m_items.size(); ++i) {
        for (int j = m_items.size() - 1; j > i; --j) {
            if (m_items.at(i)->value(8) == m_items.at(j)->value(8))
                removeItem(m_items.at(j));
        }
    }
}

bool PlayListModel::containsUrl(const QString& url) const
{
    for (PlayListItem* item : m_items) {
        if (item->value(8) == url)
            return true;
    }
    return false;
}

QStringList PlayListModel::playListEntries(PlayListFormat* format, const QByteArray& bytes,
                                           const QString& folder)
{
    QStringList entries = format->decode(QString::fromUtf8(bytes));
    for (QString& entry : entries) {
        if (!entry.contains(QLatin1String("://")) && QFileInfo(entry).isRelative())
            entry = folder + QDir::separator() + entry;
    }
    return entries;
}

void PlayListModel::loadPlaylist(const QString& path)
{
    PlayListFormat* format = PlayListParser::findByPath(path);
    if (!format || !QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlayback, "PlayListModel: %s", qPrintable(file.errorString()));
        return;
    }
    const QStringList entries = playListEntries(format, file.readAll(), QFileInfo(path).canonicalPath());
    if (entries.isEmpty())
        qCWarning(lcPlayback, "PlayListModel: error opening %s", qPrintable(path));
    if (!entries.isEmpty())
        m_loader->loadFiles(entries);
    file.close();
}

void PlayListModel::savePlaylist(const QString& path)
{
    PlayListFormat* format = PlayListParser::findByPath(path);
    if (!format)
        return;
    // Written beside the old file under a temporary name, then renamed into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPlayback, "Error opening %s", qPrintable(path));
        return;
    }
    file.write(format->encode(m_items).toUtf8());
    if (!file.commit())
        qCWarning(lcPlayback, "Error opening %s", qPrintable(path));
}
