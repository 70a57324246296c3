/*
 * Holds the songs of one play list as rows and decides which of them plays next. Rows arrive in
 * batches from a file loader's thread, as pages of a stored list that is still being read, or as
 * songs newly stored for the list. The next song is chosen in a fixed order: the stop mark, then
 * the queue, then a play state object that is swapped for ordered or shuffled play. That object is
 * prepared again when a load or a paged read ends and when rows are removed. Clearing drops a
 * running read and finishes the loader before the rows go.
 */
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace
{

// The direction of the next sort, shared by every model: false sorts ascending.
bool sortDescending = false;

} // namespace

PlayListModel::PlayListModel(const QString& name, QObject* parent) : PaintedRows<PlayListItem>(name, parent)
{
    m_blockedRowsStayWhenMovingUp = true;
    m_currentMayLeave = true;
    m_playState = new NormalPlayState(this);
    m_loader = new FileLoader(this);
    // Rows cross from the loader's thread a stored batch at a time: one add, so
    // one set of change signals and one repaint per batch.
    qRegisterMetaType<QList<PlayListItem*>>("QList<PlayListItem*>");
    // Queued, so add() runs on the model's thread. Until the event is delivered the rows are in no
    // list, which is why clear() and the destructor deliver pending calls themselves.
    connect(m_loader, &FileLoader::newPlayListItems, this,
            QOverload<QList<PlayListItem*>>::of(&PlayListModel::add), Qt::QueuedConnection);
    // Emitted after the last batch was handed over, so the play state is prepared with the loaded
    // rows already in the list.
    connect(m_loader, &QThread::finished, this, &PlayListModel::preparePlayState);
    connect(m_loader, &QThread::finished, this, &PlayListModel::loaderFinished);
}

PlayListModel::~PlayListModel()
{
    // Tells the page reader that its read is dropped. The flag is shared, so the reader can still
    // look at it after this model is gone.
    if (m_pagedRead)
        *m_pagedRead = true;
    // Nobody should be told of the rows that join and go below while the model is being torn down.
    blockSignals(true);
    m_loader->finish();
    // Rows the loader handed over but that have not arrived yet are taken in,
    // so that clear() disposes of them too.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    clear();
    // Deleted only after clear(), because cleared() calls the play state without a null check.
    delete m_playState;
    m_playState = nullptr;
}

PlayListItem* PlayListModel::currentItem() const
{
    if (m_items.isEmpty() || m_currentLeft)
        return nullptr;
    // An index outside the list is pulled to the nearest row: with 5 rows, -1 gives row 0 and 7
    // gives row 4.
    return m_items.at(qBound(0, qMin(m_items.size() - 1, m_currentIndex), m_items.size() - 1));
}

int PlayListModel::followingRow() const
{
    if (m_items.isEmpty())
        return -1;
    // Wraps at the end and ignores queue and play state: with 5 rows, current row 4 gives 5, which
    // is no row, so 0 is returned. A current index of -1 gives 0 too.
    const int row = m_currentIndex + 1;
    return row >= 0 && row < m_items.size() ? row : 0;
}

// Looks ahead in the order next() follows, but leaves the stop mark and the queue as they are.
// Null means that nothing follows.
PlayListItem* PlayListModel::nextItem()
{
    if (m_items.isEmpty() || !m_playState)
        return nullptr;
    if (m_stopItem && m_stopItem == currentItem())
        return nullptr;
    if (!m_queue.isEmpty())
        return m_queue.first();
    const int i = m_playState->nextIndex();
    if (i < 0 || i >= m_items.size())
        return nullptr;
    return m_items.at(i);
}

bool PlayListModel::next()
{
    // The song after which play stops (none in an empty list); while no row
    // is current, the next row plays.
    if (m_stopItem == currentItem() && !m_currentLeft) {
        // The stop mark works once: the next call moves on from this song.
        m_stopItem = nullptr;
        emit listChanged();
        return false;
    }
    if (!m_queue.isEmpty()) {
        setCurrentToQueued();
        return true;
    }
    // While files still load, the prepare() tied to the loader's end has not run, so the play
    // state is brought up to the rows present now.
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

void PlayListModel::setCurrentToQueued()
{
    if (m_queue.isEmpty())
        return;
    PlayListItem* head = m_queue.takeFirst();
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

void PlayListModel::stopLoadingInto(int listId)
{
    m_loader->stopLoadingInto(listId);
}

void PlayListModel::add(PlayListItem* item)
{
    add(QList<PlayListItem*>{item});
}

void PlayListModel::add(QList<PlayListItem*> items)
{
    append(items, true, [this](PlayListItem* item) { emit itemAdded(item); });
}

void PlayListModel::setPagedRead(std::shared_ptr<std::atomic<bool>> dropped, std::function<void()> complete)
{
    // A model has one paged read at a time: a new one drops the one before. Passing a null flag
    // just ends the read.
    if (m_pagedRead)
        *m_pagedRead = true;
    m_pagedRead = std::move(dropped);
    m_completeRead = m_pagedRead ? std::move(complete) : std::function<void()>();
    // Pages go in here, not at the list's end. With 100 rows now and 3 songs added later, a page
    // of 50 takes rows 100 to 149 and the 3 songs follow from 150.
    m_pageEnd = m_items.size();
}

void PlayListModel::completeRows()
{
    if (m_pagedRead && m_completeRead) {
        // Called through a copy, since the last page to join clears m_completeRead, which would
        // destroy the function while it runs.
        const std::function<void()> complete = m_completeRead;
        complete();
    }
}

void PlayListModel::rowsReordered(int first, int last)
{
    // A local list keeps the order its user gave it: the store holds the
    // rows in the order shown, and the next start shows them so.
    if (m_storedList < 1)
        return;
    // Needs m_items in its new order already, as the callback reads each key from the row's
    // present place.
    storeFolderOrder(
        database, m_storedList, m_items.size(),
        [this](int row) { return m_items.at(row)->value(PlayListItem::MusicKey); }, first, last);
}

// Takes over `rows`: each one either joins the list or is deleted. `links` runs parallel to it,
// and a row without a link counts as link 0.
void PlayListModel::addStored(QList<PlayListItem*> rows, const QList<qint64>& links)
{
    // A list holds a song once: one the list caught up with since its read
    // (shown again while it plays) is there already too.
    QList<PlayListItem*> fresh;
    qint64 newest = m_storedUpTo;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 link = links.value(i);
        // Compared with the old mark, not with `newest`, so a batch need not be in order. With a
        // mark of 40 and links 39, 42, 41 of songs not held yet, 39 is deleted, 42 and 41 join,
        // and the mark becomes 42.
        if (link > m_storedUpTo && !holdsKey(keyOf(rows.at(i)))) {
            fresh << rows.at(i);
            newest = qMax(newest, link);
        } else {
            delete rows.at(i);
        }
    }
    m_storedUpTo = newest;
    add(fresh);
}

bool PlayListModel::isPagedReadRunning() const
{
    return m_pagedRead != nullptr;
}

void PlayListModel::addPage(QList<PlayListItem*> rows, bool last, int firstRow)
{
    PlayListItem* waited = nullptr;
    // Finds the awaited row by its place in the stored list: waiting for row 230, a page of 50
    // that starts at row 200 has it at index 30. The pointer is kept because the row's place in
    // this model may differ.
    if (m_currentWhenRead >= firstRow && m_currentWhenRead - firstRow < rows.size())
        waited = rows.at(m_currentWhenRead - firstRow);
    const int at = m_pageEnd;
    // The rows the list was made of, joining: what the rows hold has not
    // changed (the version stays).
    m_pageJoining = true;
    insert(at, rows, true, [this](PlayListItem* item) { emit itemAdded(item); });
    m_pageJoining = false;
    m_pageEnd = at + rows.size();
    if (waited)
        setCurrent(waited); // which ends the wait
    if (last) {
        // The read ended by itself, so the flag is let go without being set.
        m_pagedRead.reset();
        m_completeRead = nullptr;
        preparePlayState();
        // Ends a wait for a row that no page brought. If the row came, the wait is already over
        // and nothing is emitted.
        settleCurrentWhenRead();
    }
}

void PlayListModel::setCurrentWhenRead(int storedRow)
{
    m_currentWhenRead = storedRow;
}

// Whatever made a row current ends the wait, so a page that joins later does not take the current
// row away from it.
void PlayListModel::currentRowSet()
{
    settleCurrentWhenRead();
}

void PlayListModel::settleCurrentWhenRead()
{
    const bool waiting = m_currentWhenRead >= 0;
    // Reset before the signal, so a slot that calls back in finds no wait open, and each wait is
    // reported once.
    m_currentWhenRead = -1;
    if (waiting)
        emit currentWhenReadSettled();
}

void PlayListModel::add(const QString& path)
{
    QFileInfo info(path);
    if (info.isDir()) {
        m_loader->loadDirectory(path);
        return;
    }
    if (isUrlInFolder(database, currentLocalListId, path))
        return;
    m_loader->loadFile(path);
    // Returns at once when no list format fits the path; otherwise the entries of the list file
    // are loaded as well.
    loadPlaylist(path);
}

void PlayListModel::clear()
{
    m_currentWhenRead = -1; // nothing waits for a row of a cleared list
    if (m_pagedRead) {
        *m_pagedRead = true;
        m_pagedRead.reset();
        m_completeRead = nullptr;
    }
    // Back to the start, so stored songs that were held before the clearing can join again through
    // addStored().
    m_storedUpTo = 0;
    m_loader->finish();
    // Rows the loader handed over and that have not arrived yet go with the
    // others.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    PaintedRows<PlayListItem>::clear();
}

void PlayListModel::cleared()
{
    m_keys.clear();
    m_playState->resetState();
}

// The view points into the row's own text, so it must not be kept beyond the row's life.
QStringView PlayListModel::keyOf(const PlayListItem* row)
{
    return row->textView(PlayListItem::MusicKey);
}

void PlayListModel::rowJoined(PlayListItem* row)
{
    m_keys.insert(row);
}

// Has to run while the row still exists, since m_keys is handed the row itself.
void PlayListModel::rowLeft(PlayListItem* row)
{
    m_keys.remove(row);
}

void PlayListModel::rowsRemoved(bool)
{
    // The play state answers in row numbers, and these shift when rows go.
    m_playState->prepare();
}

QStringList PlayListModel::getTitles(int first, int count) const
{
    return texts(first, count, [](const PlayListItem* it) { return it->value(PlayListItem::Name); });
}

QStringList PlayListModel::getTypes(int first, int count) const
{
    return texts(first, count, [](const PlayListItem* it) {
        return it->value(PlayListItem::MusicType) + QLatin1Char('|') + it->value(PlayListItem::Format);
    });
}

QStringList PlayListModel::getTimes(int first, int count) const
{
    return texts(first, count, [](const PlayListItem* it) { return it->value(PlayListItem::PlayTime); });
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const
{
    // The list is flat, so an index with a parent is refused along with invalid ones before
    // m_items is read.
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    return m_items.at(index.row())->value(PlayListItem::Name);
}

// Declared again because sort(int mode) would otherwise hide the base's two-argument sort.
void PlayListModel::sort(int column, Qt::SortOrder order)
{
    PaintedRows<PlayListItem>::sort(column, order);
}

Entity_Music* PlayListModel::entityAt(int row) const
{
    PlayListItem* it = item(row);
    if (!it)
        return nullptr;
    // A new record on each call, of which the model keeps no pointer: the caller has to delete it.
    return new Entity_Music(it->toMusic());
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

// Ordering, cleaning and list files.

void PlayListModel::sortRows(QList<PlayListItem*>& rows, int mode)
{
    // Mode 2 compares field 4, mode 3 field 5, and any other mode field 0.
    int key = 0;
    if (mode == 2)
        key = 4;
    else if (mode == 3)
        key = 5;
    const bool descending = sortDescending;
    // Flips on every call, whatever the mode: sorting one list by mode 2 and then another by mode
    // 3 gives ascending, then descending.
    sortDescending = !sortDescending;
    if (descending) {
        // The comparison stays strict in both directions, as std::sort requires; songs with equal
        // texts may end up in any order among themselves.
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
    // baseName() stops at the first dot, so "b.live.mp3" and "b.mp3" both compare as "b" and tie.
    return QString::localeAwareCompare(QFileInfo(a->value(8)).baseName(), QFileInfo(b->value(8)).baseName()) <
           0;
}

bool PlayListModel::lessByCreationTime(PlayListItem* a, PlayListItem* b)
{
    // The file system is asked anew for each comparison, so long lists cost many lookups.
    return QFileInfo(a->value(9)).birthTime() < QFileInfo(b->value(9)).birthTime();
}

bool PlayListModel::lessByModificationTime(PlayListItem* a, PlayListItem* b)
{
    return QFileInfo(a->value(9)).lastModified() < QFileInfo(b->value(9)).lastModified();
}

void PlayListModel::sort(int mode)
{
    // The rest of a paged read has to join first; pages coming later would put their rows unsorted
    // into the sorted list.
    completeRows();
    QList<PlayListItem*> order = m_items;
    sortRows(order, mode);
    reorder(order);
}

void PlayListModel::sortSelection(int mode)
{
    completeRows();
    QList<PlayListItem*> selected = selectedItems();
    const QList<int> rows = selectedRows();
    sortRows(selected, mode);
    QList<PlayListItem*> order = m_items;
    // Sorted songs go back into the places the selection held: with rows 1, 4 and 6 selected, only
    // these three change and the songs between them stay.
    for (int i = 0; i < rows.size(); ++i)
        order[rows.at(i)] = selected.at(i);
    reorder(order);
}

void PlayListModel::removeInvalidItems()
{
    MetaDataManager* metaData = MetaDataManager::instance();
    const QStringList protocols = metaData->protocols();
    // The loop walks a copy, because removeItem() changes m_items.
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
        // Runs from the end, so a removal shifts only rows already compared. The first of equal
        // songs stays: A B A A becomes A B.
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
        // Relative entries count from the list file's folder: with "/music", "a/b.mp3" becomes
        // "/music/a/b.mp3". Addresses and absolute paths stay as written.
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
    // Only hands the entries to the loader; their rows join later through the queued add().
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
    // The result is not looked at here, because commit() fails after a failed write, and the old
    // file then stays as it was.
    file.write(format->encode(m_items).toUtf8());
    if (!file.commit())
        qCWarning(lcPlayback, "Error opening %s", qPrintable(path));
}
