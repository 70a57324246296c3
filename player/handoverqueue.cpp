#include "handoverqueue.h"

#include "entity_folder.h"
#include "entity_music.h"
#include "globals.h"
#include "localdatabase.h"
#include "pagejson.h"
#include "playlistitem.h"
#include "storelog.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

const char* const kAlreadyPlaying = "音乐开始播放.";
const char* const kAlreadyThere = "音乐已经存在，不需要添加.";
const char* const kSomeAlreadyThere = "部分音乐已经存在，不需要添加.";

bool sameBatch(const HandOverCall& a, const HandOverCall& b)
{
    if (a.play != b.play)
        return false;
    const bool named = a.play && a.withFolder;
    if (named != (b.play && b.withFolder))
        return false;
    return named ? handOverListName(a.text) == handOverListName(b.text) : a.listId == b.listId;
}

QMutex g_storeHookMutex;
std::function<void()> g_storeHook;

std::function<void()> storeHook()
{
    QMutexLocker lock(&g_storeHookMutex);
    return g_storeHook;
}

} // namespace

void setHandOverStoreHook(std::function<void()> hook)
{
    QMutexLocker lock(&g_storeHookMutex);
    g_storeHook = std::move(hook);
}

PlayListItem* handOverRow(const Entity_Music& song)
{
    // The one conversion; a handed-over song's tag path is its address.
    return PlayListItem::fromMusic(song, true);
}

QList<PlayListItem*> storeRowsInList(LocalDatabase* db, const QList<PlayListItem*>& rows, int listId,
                                     bool* allStored, QList<qint64>* links)
{
    *allStored = true;
    QList<PlayListItem*> stored;
    if (rows.isEmpty())
        return stored;
    // A list the user deleted since the songs were handed over (while they
    // waited for the store) takes none of them.
    addMusicListToStoredFolder(db, rows, listId);
    // The store's answer tells only of the last song: each song is looked up.
    for (PlayListItem* row : rows) {
        const qint64 link = folderLinkOfUrl(db, listId, row->url());
        if (link > 0) {
            stored << row;
            if (links)
                *links << link;
        } else {
            *allStored = false;
            delete row;
        }
    }
    return stored;
}

QString handOverListName(const QString& text)
{
    const int p1 = text.indexOf(QLatin1Char(':'));
    const int p2 = text.indexOf(QLatin1Char('}'));
    const int length = p2 - p1 - 3;
    return text.mid(p1 + 2, length < 0 ? -1 : length);
}

HandOverResult storeHandOverBatch(LocalDatabase* db, const HandOverBatch& batch)
{
    HandOverResult result;
    result.play = batch.play;
    result.namedList = batch.namedList;
    result.listName = batch.listName;
    result.listId = batch.listId;
    result.calls = batch.texts.size();

    // The texts are read first: a named list is made only for a text that reads.
    QList<QList<QJsonObject>> calls;
    for (const QString& text : batch.texts) {
        QList<QJsonObject> elements;
        if (readPageObjects(text, &elements))
            calls << elements;
        else
            result.failed = true;
    }
    if (calls.isEmpty()) {
        result.listId = batch.namedList ? 0 : batch.listId;
        return result;
    }
    if (batch.namedList)
        result.listId = findFolderIdByName(db, batch.listName);
    if (const std::function<void()> hook = storeHook())
        hook();
    if (batch.namedList) {
        if (result.listId <= 0) {
            Entity_Folder record;
            record.folder_name = batch.listName;
            result.listId = insertFolder(db, &record);
            if (result.listId <= 0) {
                // No list is made with id 0, and no song is linked to one.
                result.listId = 0;
                result.failed = true;
                return result;
            }
            result.listCreated = true;
        }
    }

    // A song is new when the list does not hold it and no earlier call of the
    // batch brought it (as if that call had been stored first); within one
    // call the store alone decides.
    QSet<QString> earlierCalls;
    QList<PlayListItem*> rows;
    for (const QList<QJsonObject>& elements : qAsConst(calls)) {
        QSet<QString> thisCall;
        int first = 0;
        for (int i = batch.namedList ? 1 : 0; i < elements.size(); ++i) {
            const Entity_Music song = pageSong(elements.at(i));
            if (song.upload_url.isEmpty())
                continue; // a folder element, or nothing to play
            if (first == 0)
                first = song.musicid;
            if (!earlierCalls.contains(song.upload_url) &&
                !isUrlInFolder(db, result.listId, song.upload_url)) {
                rows << handOverRow(song);
                thisCall.insert(song.upload_url);
            } else if (batch.play) {
                if (result.message.isEmpty())
                    result.message = QString::fromUtf8(kAlreadyPlaying);
            } else {
                result.message =
                    QString::fromUtf8(result.message.isEmpty() ? kAlreadyThere : kSomeAlreadyThere);
            }
        }
        earlierCalls.unite(thisCall);
        if (batch.play && first != 0)
            result.first = first;
    }

    bool allStored = true;
    result.rows = storeRowsInList(db, rows, result.listId, &allStored, &result.links);
    if (!allStored)
        result.failed = true;
    return result;
}

HandOverQueue::HandOverQueue(QObject* parent) : QObject(parent) {}

HandOverQueue::~HandOverQueue()
{
    // Nothing taken is lost, though no page shows it any more: the batch on
    // its worker is waited for, and the calls still queued are stored here.
    if (m_storing) {
        m_store.waitForFinished();
        qDeleteAll(m_store.result().rows);
    }
    while (!m_calls.isEmpty())
        qDeleteAll(storeHandOverBatch(database, nextBatch(&m_calls)).rows);
}

HandOverBatch HandOverQueue::nextBatch(QList<HandOverCall>* calls)
{
    HandOverBatch batch;
    if (calls->isEmpty())
        return batch;
    const HandOverCall head = calls->first();
    batch.play = head.play;
    batch.namedList = head.play && head.withFolder;
    batch.listName = batch.namedList ? handOverListName(head.text) : QString();
    batch.listId = batch.namedList ? 0 : head.listId;
    int text = 0;
    while (!calls->isEmpty() && batch.texts.size() < kMaxCalls && sameBatch(head, calls->first())) {
        const int length = calls->first().text.size();
        if (!batch.texts.isEmpty() && text + length > kMaxText)
            break;
        text += length;
        batch.texts << calls->takeFirst().text;
    }
    return batch;
}

bool HandOverQueue::take(const HandOverCall& call)
{
    if (m_closed) {
        qCWarning(lcStore) << "a song handed over during the exit is not stored";
        return false;
    }
    m_calls.append(call);
    if (m_storing || m_scheduled)
        return true;
    // The calls a script makes in one run join one batch.
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        storeNext();
    });
    return true;
}

bool HandOverQueue::isBusy() const
{
    return m_storing || m_scheduled || !m_calls.isEmpty();
}

void HandOverQueue::close()
{
    m_closed = true;
}

bool HandOverQueue::drain(int waitMs)
{
    close();
    bool inTime = true;
    if (m_storing) {
        const QDeadlineTimer deadline(qMax(0, waitMs));
        while (!m_store.isFinished() && !deadline.hasExpired())
            QThread::msleep(1);
        if (!m_store.isFinished()) {
            // The calls after it are stored after it, and a list it makes is
            // made once: the batch is waited for to its end (it holds at most
            // kMaxCalls calls), as the store's lock would be anyway.
            qCWarning(lcStore)
                << "a batch of handed-over songs is still being stored at the exit; waiting for it";
            inTime = false;
            m_store.waitForFinished();
        }
        // Its watcher's news is not waited for: the batch is handed on now.
        batchDone(m_store.result());
    }
    m_scheduled = false;
    while (!m_calls.isEmpty()) {
        HandOverResult result = storeHandOverBatch(database, nextBatch(&m_calls));
        ++m_batches;
        emit batchStored(result);
    }
    emit idle();
    return inTime;
}

void HandOverQueue::storeNext()
{
    if (m_storing)
        return;
    if (m_calls.isEmpty()) {
        emit idle();
        return;
    }
    m_storing = true;
    const HandOverBatch batch = nextBatch(&m_calls);
    LocalDatabase* db = database;
    m_store = QtConcurrent::run([db, batch] { return storeHandOverBatch(db, batch); });
    auto* watcher = new QFutureWatcher<HandOverResult>(this);
    const QFuture<HandOverResult> stored = m_store;
    connect(watcher, &QFutureWatcher<HandOverResult>::finished, this, [this, watcher, stored] {
        watcher->deleteLater();
        // A drain at the exit may have handed this batch on already.
        if (!m_storing || m_store != stored)
            return;
        batchDone(stored.result());
        if (!m_closed)
            storeNext();
    });
    watcher->setFuture(m_store);
}

void HandOverQueue::batchDone(HandOverResult result)
{
    m_storing = false;
    ++m_batches;
    emit batchStored(result);
}
