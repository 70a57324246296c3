#include "playlistmanager.h"

#include "entity_music.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "lastplaylistwriter.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "plumouisettings.h"
#include "systemutils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <limits>

namespace
{
// A local list is shown from its first page; the rest follows in pages read
// on another thread, each joining the list in one step.
const int kFirstPageRows = 500;
const int kPageRows = 5000;
// The model of the finished downloads.
const char* const kDownloadedName = "downloaded";
} // namespace

PlayListManager::PlayListManager(QObject* parent) : PaintedListManagerOf(parent)
{
    const int mode = playMode();
    m_repeatable = (mode == 1);
    m_shuffle = (mode == 2);
    m_lastPlayListWriter = new LastPlayListWriter(this);
    connect(this, &PaintedListManager::playListsChanged, m_lastPlayListWriter,
            &LastPlayListWriter::listsChanged);
    makeAutosaveTimer();
    connect(m_timer, &QTimer::timeout, this, &PlayListManager::writePlayLists);
    connect(PlumoUiSettings::instance(), &PlumoUiSettings::titleFormatChanged, this, [this]() {
        for (PlayListModel* model : playLists()) {
            const QList<PlayListItem*> rows = model->items();
            for (PlayListItem* row : rows)
                row->setText(QString());
            model->doCurrentVisibleRequest();
        }
    });
    readPlayLists();
    readSettings();
}

PlayListManager::~PlayListManager()
{
    for (PlayListModel* model : playLists())
        model->setPagedRead(nullptr); // the readers stop after their page
    for (QFuture<void>& read : m_pagedReads)
        read.waitForFinished();
}

void PlayListManager::adopted(PaintedListModel* model)
{
    // A change of the list that plays, or of its rows, is stored before the exit.
    connect(model, &PaintedListModel::listChanged, m_lastPlayListWriter, &LastPlayListWriter::listsChanged);
}

bool PlayListManager::marksCurrentRowOf(const PaintedListModel* model) const
{
    return model && model == m_current.data();
}

int PlayListManager::playMode() const
{
    return currentSetting ? currentSetting->playmode : 1;
}

void PlayListManager::setRepeatableList(bool)
{
    if (playMode() == 1)
        applyOrder(&PaintedListModel::prepareForRepeatablePlaying, true,
                   &PaintedListManager::repeatableListChanged);
}

void PlayListManager::setShuffle(bool)
{
    if (playMode() == 2)
        applyOrder(&PaintedListModel::prepareForShufflePlaying, true, &PaintedListManager::shuffleChanged);
}

void PlayListManager::sortSelection(int mode)
{
    if (PlayListModel* model = selectedPlayList())
        model->sortSelection(mode);
}

void PlayListManager::sort(int mode)
{
    if (PlayListModel* model = selectedPlayList())
        model->sort(mode);
}

PlayListModel* PlayListManager::replaceSelected(const QString& name)
{
    // The emptied list that played goes with the list on show, unless songs
    // came into it since (its own loader, a hand-over): the new list plays,
    // and so on while the lists shown are empty.
    PlayListModel* playing = currentPlayList();
    if (m_currentEmptied && playing && playing == selectedPlayList() && playing->count() == 0 &&
        !playing->isLoaderRunning()) {
        m_current = nullptr;
        m_takesOverUnmarked = true;
    } else {
        m_currentEmptied = false;
    }
    if (!m_models.isEmpty())
        removePlayList(selectedPlayList());
    return appendModel(name);
}

void PlayListManager::emptyStoredList(int listId)
{
    if (listId == 0)
        return;
    const bool recent = isRecentPlayPeriod(listId);
    emptyModels([listId, recent](const PlayListModel* model) {
        return recent ? isRecentPlayPeriod(model->storedList()) : model->storedList() == listId;
    });
}

void PlayListManager::emptyCloudFolder(int folderId)
{
    if (folderId == 0)
        return;
    emptyModels([folderId](const PlayListModel* model) { return model->cloudFolder() == folderId; });
}

void PlayListManager::emptyCloudFolders()
{
    emptyModels([](const PlayListModel* model) { return model->cloudFolder() != 0; });
}

void PlayListManager::stopLoadingInto(int listId)
{
    // Every model of the manager's, those about to go included.
    const QList<PlayListModel*> models = findChildren<PlayListModel*>(QString(), Qt::FindDirectChildrenOnly);
    for (PlayListModel* model : models)
        model->stopLoadingInto(listId);
}

void PlayListManager::marksNoRowWhenTakingOver(PlayListModel* model)
{
    if (!m_takesOverUnmarked)
        return;
    m_takesOverUnmarked = false;
    if (model == currentPlayList())
        model->clearCurrent();
}

void PlayListManager::emptyModels(const std::function<bool(const PlayListModel*)>& lost)
{
    PlayListModel* playing = currentPlayList();
    bool playingLost = false;
    for (PlayListModel* model : playLists()) {
        if (!lost(model))
            continue;
        model->clear();
        playingLost = playingLost || model == playing;
    }
    if (!playingLost)
        return;
    // The list on show is the play queue from now on; the one that played
    // goes once nothing shows it.
    PlayListModel* shown = selectedPlayList();
    if (shown && shown != playing) {
        m_current = shown;
        // Nothing of it plays yet: it marks no row ("播放" plays its first).
        shown->clearCurrent();
        removePlayList(playing);
        emit playListsChanged();
    }
    m_currentEmptied = true;
    emit playingListEmptied();
}

void PlayListManager::readPlayLists()
{
    const bool recent = isRecentPlayPeriod(currentLocalListId);
    if (!recent && ((currentSetting && currentSetting->lasttab != 0) || currentLocalListId == 0))
        currentLocalListId = 1;

    // The list that plays is shown as it plays: the same model, with its
    // current row, its queue and every edit made to it.
    PlayListModel* playing = currentPlayList();
    if (playing && playing->storedList() == currentLocalListId) {
        if (playing != selectedPlayList()) {
            removePlayList(selectedPlayList());
            selectPlayList(playing);
        }
        catchUpWithStore(playing);
        setRepeatableList(m_repeatable);
        setShuffle(m_shuffle);
        return;
    }

    PlayListModel* model = replaceSelected(QStringLiteral("value"));
    model->setStoredList(currentLocalListId);

    // The start's read resumes the list on show when it is the list that
    // played at the last exit.
    const bool starting = !m_started;
    m_started = true;
    if (starting)
        m_lastPlayList = readLastPlayListIdentity(database);
    const bool lastPlayListShown = starting && isLastPlayListShown(currentLocalListId);
    QList<PlayListItem*> rows;
    int position = -1; // the stored current row, when it belongs to this list
    qint64 pageEnd = 0;
    qint64 lastLink = 0;
    int firstPage = 0;
    PageReader readPage;
    if (lastPlayListShown) {
        m_lastPlayListOnShow = model;
        // The stored current row is a row of the last play list, which is
        // this list (the order the list played in is the order it keeps).
        if (m_lastPlayList.kind != LastPlayListIdentity::Unknown)
            position = m_lastPlayList.row;
        else if (currentSetting && currentSetting->lasttab_musicid >= 0)
            position = currentSetting->lasttab_musicid;
    }
    if (recent && lastPlayListShown) {
        // A recent-play period is read anew as songs play: the period that
        // played is shown as it played, from the last play list, and meets
        // the store when it is shown again.
        firstPage = kFirstPageRows;
        lastLink = lastLastPlayId(database);
        if (lastLink > 0)
            rows = readLastPlayListPage(database, 0, lastLink, firstPage, 1, &pageEnd);
        LocalDatabase* db = database;
        readPage = [db](qint64 after, qint64 last, int limit, int firstRow, qint64* end) {
            return readLastPlayListPage(db, after, last, limit, firstRow + 1, end);
        };
    } else if (recent) {
        rows = readRecentPlayItems(database, currentLocalListId);
    } else {
        // The window shows after the first page; a current row beyond it
        // becomes current when its page joins.
        firstPage = kFirstPageRows;
        // Every link up to the newest is read: the rows will hold what the mark
        // says. A song linked from now on reaches the list through whoever
        // linked it (a page's hand-over, a file loader), never through this read.
        const QPair<qint64, qint64> mark = folderLinkMark(database, currentLocalListId);
        model->setStoredListMark(mark);
        lastLink = mark.second;
        if (lastLink != 0) // an empty list, or one the store cannot tell of (-1: read whole)
            rows = readFolderMusicPage(database, currentLocalListId, 0, lastLink, firstPage, 1, &pageEnd);
        model->setStoredUpTo(qMax<qint64>(0, lastLink));
        LocalDatabase* db = database;
        const int listId = currentLocalListId;
        readPage = [db, listId](qint64 after, qint64 last, int limit, int firstRow, qint64* end) {
            return readFolderMusicPage(db, listId, after, last, limit, firstRow + 1, end);
        };
    }
    model->add(rows);
    selectPlayList(model);
    model->setSelected(0, true);
    if (!m_current)
        m_current = m_selected;

    model->setCurrent(position >= 0 && position <= model->count() ? position : 0);
    marksNoRowWhenTakingOver(model);
    // No row was current at the last exit (nothing of the list had played
    // since it took over): none is.
    if (lastPlayListShown && m_lastPlayList.kind != LastPlayListIdentity::Unknown && m_lastPlayList.row < 0)
        model->clearCurrent();
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    // A page may run past its size to end after every song of its last link.
    if (firstPage > 0 && rows.size() >= firstPage && pageEnd < lastLink) {
        if (position >= rows.size())
            model->setCurrentWhenRead(position);
        readRestInPages(model, readPage, pageEnd, lastLink, rows.size());
    }
}

bool PlayListManager::isLastPlayListShown(int listId) const
{
    switch (m_lastPlayList.kind) {
    case LastPlayListIdentity::Unknown:
        // A store that does not say which list played: a local list that
        // holds its songs, song for song in order.
        return !isRecentPlayPeriod(listId) && isLastPlayListOfFolder(database, listId);
    case LastPlayListIdentity::Local:
        return m_lastPlayList.listId == listId && folderExists(database, listId);
    case LastPlayListIdentity::Recent:
        return m_lastPlayList.listId == listId && lastLastPlayId(database) > 0;
    default:
        return false;
    }
}

bool PlayListManager::isLastPlayListThere() const
{
    switch (m_lastPlayList.kind) {
    case LastPlayListIdentity::Local:
        return folderExists(database, int(m_lastPlayList.listId));
    case LastPlayListIdentity::Cloud: {
        // Its member signed in, or the one the start signs in by itself.
        const QString& member = m_lastPlayList.member;
        if (member.isEmpty())
            return false;
        if (currentUser && !currentUser->HYname.isEmpty())
            return currentUser->HYname == member;
        return currentSetting && currentSetting->autologin == 1 &&
               currentSetting->currentuser_name == member && !currentSetting->password.isEmpty();
    }
    default:
        return true;
    }
}

LastPlayListIdentity PlayListManager::identityOf(const PlayListModel* model) const
{
    LastPlayListIdentity identity;
    if (!model)
        return identity;
    const int listId = model->storedList();
    if (isRecentPlayPeriod(listId)) {
        identity.kind = LastPlayListIdentity::Recent;
        identity.listId = listId;
    } else if (listId > 0) {
        identity.kind = LastPlayListIdentity::Local;
        identity.listId = listId;
    } else if (model->cloudFolder() != 0) {
        identity.kind = LastPlayListIdentity::Cloud;
        identity.listId = model->cloudFolder();
        identity.member = model->cloudMember();
    } else if (model->radioStation() != 0) {
        identity.kind = LastPlayListIdentity::Radio;
        identity.listId = model->radioStation();
    } else if (model->name() == QLatin1String(kDownloadedName)) {
        identity.kind = LastPlayListIdentity::Downloaded;
    } else {
        identity.kind = LastPlayListIdentity::Other;
    }
    return identity;
}

bool PlayListManager::isRecentPlayPeriod(int listId)
{
    return listId <= -1 && listId >= -6;
}

void PlayListManager::catchUpWithStore(PlayListModel* model)
{
    // Rows a loader has handed over and that are on their way join first.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    // What is still being read or stored arrives by itself.
    if (model->isPagedReadRunning() || model->isLoaderRunning())
        return;
    const int listId = model->storedList();
    const bool recent = isRecentPlayPeriod(listId);
    QPair<qint64, qint64> mark{-1, -1};
    if (!recent) {
        // The same count and newest link as when the rows last held the list,
        // and as many rows: they still hold it.
        mark = folderLinkMark(database, listId);
        const QPair<qint64, qint64> known = model->storedListMark();
        if (mark.first >= 0 && mark == known && model->count() == mark.first)
            return;
        // Links are numbered on: when only songs were linked since, they are
        // the links after the newest one then, read alone; the rows then hold
        // as many songs as the list links.
        if (mark.first >= 0 && known.first >= 0) {
            const QList<PlayListItem*> since =
                readFolderMusicPage(database, listId, known.second, 0, std::numeric_limits<int>::max(),
                                    model->count() + 1, nullptr);
            if (known.first + since.size() == mark.first) {
                appendNotHeld(model, since);
                if (model->count() == mark.first) {
                    model->setStoredListMark(mark);
                    return;
                }
            } else {
                qDeleteAll(since);
            }
        }
    }
    if (recent) {
        matchRows(model, readRecentPlayItems(database, listId));
        model->setStoredListMark(mark);
        return;
    }
    QList<PlayListItem*> rows;
    const QStringList keys = readFolderMusicKeys(database, listId);
    const QSet<QString> stored(keys.cbegin(), keys.cend());
    QSet<QString> held;
    held.reserve(model->count());
    const QList<PlayListItem*> items = model->items();
    for (const PlayListItem* row : items)
        held.insert(row->value(PlayListItem::MusicKey));
    if (held != stored) {
        // Songs that left the list while it was not on show go; songs linked
        // meanwhile join at the end, in the list's order.
        model->removeRowsWhere(
            [&stored](PlayListItem* row) { return !stored.contains(row->value(PlayListItem::MusicKey)); });
        held.intersect(stored);
        if (held.size() < stored.size()) {
            rows = readFolderMusicItems(database, listId);
            QList<PlayListItem*> joining;
            for (PlayListItem* row : qAsConst(rows)) {
                const QString key = row->value(PlayListItem::MusicKey);
                if (held.contains(key)) {
                    delete row;
                } else {
                    held.insert(key);
                    joining << row;
                }
            }
            rows.clear();
            model->add(joining);
        }
    }
    qDeleteAll(rows);
    model->setStoredListMark(mark);
}

void PlayListManager::matchRows(PlayListModel* model, QList<PlayListItem*> rows)
{
    QSet<QString> stored;
    stored.reserve(rows.size());
    for (const PlayListItem* row : qAsConst(rows))
        stored.insert(row->value(PlayListItem::MusicKey));
    // Songs that left the list go; songs that joined it come at the end, in
    // the list's order.
    model->removeRowsWhere(
        [&stored](PlayListItem* row) { return !stored.contains(row->value(PlayListItem::MusicKey)); });
    QList<PlayListItem*> joining;
    for (PlayListItem* row : qAsConst(rows)) {
        const QString key = row->value(PlayListItem::MusicKey);
        if (model->holdsKey(key) || !stored.remove(key)) {
            delete row; // held already, or a second row of the song
            continue;
        }
        joining << row;
    }
    if (!joining.isEmpty())
        model->add(joining);
}

void PlayListManager::appendNotHeld(PlayListModel* model, const QList<PlayListItem*>& rows)
{
    // Some of them may have reached the list through its own loader or a hand-over.
    QSet<QString> fresh;
    for (const PlayListItem* row : rows)
        fresh.insert(row->value(PlayListItem::MusicKey));
    const QList<PlayListItem*> items = model->items();
    for (const PlayListItem* row : items) {
        if (fresh.isEmpty())
            break;
        fresh.remove(row->value(PlayListItem::MusicKey));
    }
    QList<PlayListItem*> joining;
    for (PlayListItem* row : rows) {
        if (fresh.remove(row->value(PlayListItem::MusicKey)))
            joining << row;
        else
            delete row;
    }
    model->add(joining);
}

bool PlayListManager::readLastPlayListAsCurrent()
{
    // The list on show that is also the last play list is held once: it plays.
    // Its stored current row was made current (or is waited for) as it was read.
    PlayListModel* shown = selectedPlayList();
    if (shown && shown == m_lastPlayListOnShow) {
        m_current = shown;
        m_lastPlayListWriter->heldAsStored(shown);
        setRepeatableList(m_repeatable);
        setShuffle(m_shuffle);
        emit playListsChanged();
        return true;
    }
    const qint64 lastId = lastLastPlayId(database);
    if (lastId <= 0)
        return false;
    const LastPlayListIdentity& last = m_lastPlayList;
    const bool known = last.kind != LastPlayListIdentity::Unknown;
    if (known && !isLastPlayListThere()) {
        // The list that played is gone: nothing of it plays. The list on show
        // is the play queue, and marks no row until one plays.
        if (shown && shown == currentPlayList()) {
            shown->clearCurrent();
            emit playListsChanged();
        }
        return false;
    }
    const int position = known ? last.row : (currentSetting ? currentSetting->lasttab_musicid : 0);
    qint64 pageEnd = 0;
    const QList<PlayListItem*> rows = readLastPlayListPage(database, 0, lastId, kFirstPageRows, 0, &pageEnd);
    PlayListModel* model = makeCurrent(
        rows,
        last.kind == LastPlayListIdentity::Downloaded ? QString::fromLatin1(kDownloadedName) : QString(),
        position);
    if (known && last.row < 0)
        model->clearCurrent(); // no row was current at the exit
    // It is the stored list, read in pages from now on.
    m_lastPlayListWriter->heldAsStored(model);
    // The song that plays is none of the rows of the list on show.
    if (shown && shown != model)
        shown->clearCurrent();
    // The list that played, shown later, is this model, as the list that
    // plays is whenever its list is shown.
    int localList = 0;
    switch (last.kind) {
    case LastPlayListIdentity::Unknown:
        localList = folderOfLastPlayList(database);
        break;
    case LastPlayListIdentity::Local:
        localList = int(last.listId);
        break;
    case LastPlayListIdentity::Recent:
        model->setStoredList(int(last.listId));
        break;
    case LastPlayListIdentity::Cloud:
        model->setCloudFolder(int(last.listId));
        model->setCloudMember(last.member);
        break;
    case LastPlayListIdentity::Radio:
        model->setRadioStation(int(last.listId));
        break;
    default:
        break;
    }
    if (localList > 0) {
        const QPair<qint64, qint64> mark = folderLinkMark(database, localList);
        model->setStoredList(localList);
        model->setStoredListMark(mark);
        model->setStoredUpTo(qMax<qint64>(0, mark.second));
    }
    if (rows.size() < kFirstPageRows || pageEnd >= lastId)
        return true;
    if (position >= rows.size())
        model->setCurrentWhenRead(position);
    LocalDatabase* db = database;
    readRestInPages(
        model,
        [db](qint64 after, qint64 last, int limit, int firstRow, qint64* end) {
            return readLastPlayListPage(db, after, last, limit, firstRow, end);
        },
        pageEnd, lastId, rows.size());
    return true;
}

void PlayListManager::readRestInPages(PlayListModel* model, PageReader read, qint64 after, qint64 last,
                                      int nextRow)
{
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    model->setPagedRead(dropped, [this] { finishPagedReads(); });
    QPointer<PlayListModel> target(model);
    m_pagedReads.erase(std::remove_if(m_pagedReads.begin(), m_pagedReads.end(),
                                      [](const QFuture<void>& running) { return running.isFinished(); }),
                       m_pagedReads.end());
    m_pagedReads << QtConcurrent::run([this, target, dropped, read, after, last, nextRow] {
        qint64 pageStart = after;
        int row = nextRow;
        bool done = false;
        while (!done && !*dropped) {
            const int firstRow = row;
            const QList<PlayListItem*> page = read(pageStart, last, kPageRows, firstRow, &pageStart);
            row += page.size();
            done = page.size() < kPageRows || pageStart >= last;
            // The page joins its list on the GUI thread, unless the list was
            // cleared or went meanwhile.
            QMetaObject::invokeMethod(
                this,
                [target, dropped, page, done, firstRow] {
                    if (*dropped || !target) {
                        qDeleteAll(page);
                        return;
                    }
                    target->addPage(page, done, firstRow);
                    // The reader's own allocations, freed, go back to the system.
                    if (done)
                        SystemUtils::releaseFreedMemory();
                },
                Qt::QueuedConnection);
        }
    });
}

bool PlayListManager::isPagedReadRunning() const
{
    for (const QFuture<void>& read : m_pagedReads) {
        if (!read.isFinished())
            return true;
    }
    return false;
}

void PlayListManager::finishPagedReads()
{
    for (QFuture<void>& read : m_pagedReads)
        read.waitForFinished();
    m_pagedReads.clear();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PlayListManager::readDownloadedPlayLists()
{
    // The finished downloads that play are shown as they play: the same
    // model, with its current row, brought up to date with the store.
    PlayListModel* playing = currentPlayList();
    if (playing && playing->name() == QLatin1String(kDownloadedName)) {
        if (playing != selectedPlayList()) {
            removePlayList(selectedPlayList());
            m_selected = playing;
        }
        matchRows(playing, readDownloadedItems(database));
        setRepeatableList(m_repeatable);
        setShuffle(m_shuffle);
        return;
    }
    PlayListModel* model = replaceSelected(QString::fromLatin1(kDownloadedName));
    model->add(readDownloadedItems(database));
    m_selected = model;
    if (!m_current)
        m_current = m_selected;
    marksNoRowWhenTakingOver(model);
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

QList<PlayListItem*> PlayListManager::itemsFromEntities(const QList<Entity_Music*>& list)
{
    QList<PlayListItem*> rows;
    for (const Entity_Music* music : list) {
        if (music)
            rows.append(PlayListItem::fromMusic(*music));
    }
    return rows;
}

void PlayListManager::readPlayLists(QList<Entity_Music*>* list)
{
    PlayListModel* model = replaceSelected(QStringLiteral("value"));
    if (list)
        model->add(itemsFromEntities(*list));
    selectPlayList(model);
    if (!m_current)
        m_current = m_selected;
    marksNoRowWhenTakingOver(model);
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

void PlayListManager::appendPlayLists(QList<Entity_Music*>* list)
{
    if (list && selectedPlayList())
        selectedPlayList()->add(itemsFromEntities(*list));
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
}

void PlayListManager::readCurrentPlayLists(QList<PlayListItem*> items, QString name)
{
    makeCurrent(items, name, currentSetting ? currentSetting->lasttab_musicid : 0);
}

PlayListModel* PlayListManager::makeCurrent(const QList<PlayListItem*>& rows, const QString& name, int row)
{
    PlayListModel* model = appendModel(name);
    model->add(rows);
    m_current = model;
    model->setCurrent(row);
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    emit playListsChanged();
    return model;
}

void PlayListManager::readCurrentPlayLists(QList<Entity_Music*>* list, QString name)
{
    PlayListModel* model = appendModel(name);
    if (list)
        model->add(itemsFromEntities(*list));
    m_current = model;
    setRepeatableList(m_repeatable);
    setShuffle(m_shuffle);
    emit playListsChanged();
}

void PlayListManager::writePlayLists() {}
