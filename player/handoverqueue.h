#pragma once

// Songs that the site's pages hand over to the music page (addMusic,
// addMusicWithFolder, appendMusicToList, appendMusicToListWidthFolder),
// stored and shown in batches.
//
// A page may call the bridge as often as it likes. The queue takes each call
// as it comes (it keeps the text, nothing more) and, once the page's script
// has returned, joins the consecutive calls of one kind for one list into a
// batch. A batch is stored on a worker thread: its song JSON is read, the
// named list found or made, the songs the list holds already looked up, the
// new rows made and stored in one transaction. The page then shows the
// batch's rows with one add to the list on show and tells the user once. One
// batch is stored at a time, in the order of the calls, so a flood of calls
// costs the GUI thread what a batch costs, once per batch.
//
// At the exit the queue is closed (a later call is refused) and drained: the
// batch on its worker is waited for to its end, the calls still queued are
// then stored on the GUI thread in the order they came, and every batch is
// handed on before the exit saves and backs up.

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Entity_Music;
class LocalDatabase;
class PlayListItem;

// One call of a page.
struct HandOverCall {
    bool play = false;       // addMusic: the first song plays once stored
    bool withFolder = false; // the with-folder form
    QString text;            // the song JSON as the page passed it
    int listId = 0;          // the local list the songs go to (not for a named list)
};

// Consecutive calls stored together.
struct HandOverBatch {
    bool play = false;
    bool namedList = false; // addMusicWithFolder: the text's first element names the list
    QString listName;       // that name, the same for every call of the batch
    int listId = 0;         // otherwise the list
    QStringList texts;      // the calls' texts, in order
};

// What storing a batch did.
struct HandOverResult {
    bool play = false;
    bool namedList = false;
    QString listName;
    int listId = 0;            // the list the songs went to; 0 when the named list could not be made
    bool listCreated = false;  // the named list was made for this batch
    QList<PlayListItem*> rows; // the new rows stored, in order; the receiver owns them
    QList<qint64> links;       // the list's link of each row (where the store holds it)
    bool failed = false;       // a text did not read, the list could not be made or a row was not stored
    QString message;           // a song was there already: what to tell ("" when none was)
    int first = 0;             // to play: the first music id of the last call that named one
    int calls = 0;             // calls in the batch
};

// The play-list row of a handed-over song: PlayListItem::fromMusic with the
// tag path (key 9) set to the song's address.
PlayListItem* handOverRow(const Entity_Music& song);
// The list name of the with-folder form, cut from the raw text.
QString handOverListName(const QString& text);

// Stores `rows` in the local list `listId` (one transaction) and returns those
// the list holds now, and in `links` (when given) the link of each; the
// others are deleted and *allStored becomes false.
QList<PlayListItem*> storeRowsInList(LocalDatabase* db, const QList<PlayListItem*>& rows, int listId,
                                     bool* allStored, QList<qint64>* links = nullptr);

// Stores one batch in the list it names; runs on any thread (the store gives
// each thread a connection of its own).
HandOverResult storeHandOverBatch(LocalDatabase* db, const HandOverBatch& batch);
// For tests: called on the storing thread when a batch has read its texts and
// looked up the list it names, before it makes the list or looks up and
// stores its songs (an empty function: nothing).
void setHandOverStoreHook(std::function<void()> hook);

class HandOverQueue : public QObject
{
    Q_OBJECT
public:
    // Bounds of a batch: calls, and characters of their texts (a single call
    // longer than that is a batch of its own).
    static constexpr int kMaxCalls = 256;
    static constexpr int kMaxText = 1 << 20;

    // The batches go to the program's store (`database`).
    explicit HandOverQueue(QObject* parent = nullptr);
    ~HandOverQueue() override;

    // Takes a call; its batch is stored after the page's script has returned.
    // A closed queue refuses the call (false).
    bool take(const HandOverCall& call);
    // True while a call waits or a batch is being stored.
    bool isBusy() const;

    // The exit: from now on no call is taken.
    void close();
    bool isClosed() const { return m_closed; }
    // Closes the queue and stores every call it holds: the batch on its
    // worker is waited for, then the calls still queued are stored on the
    // calling thread, in order, and each batch is handed on (batchStored)
    // before this returns. False when the worker's batch took longer than
    // `waitMs`: it was waited for all the same (the calls after it must come
    // after it, and a list it makes must be made once).
    bool drain(int waitMs);
    // Batches stored since the queue was made.
    int batchesStored() const { return m_batches; }

    // Takes the next batch out of the head of `calls`.
    static HandOverBatch nextBatch(QList<HandOverCall>* calls);

signals:
    // A batch is stored; the receiver takes its rows.
    void batchStored(HandOverResult result);
    // Every call taken so far is stored and its batch handed on.
    void idle();

private:
    void storeNext();
    void batchDone(HandOverResult result);

    QList<HandOverCall> m_calls;
    QFuture<HandOverResult> m_store; // the batch on its worker
    bool m_scheduled = false;
    bool m_storing = false;
    bool m_closed = false;
    int m_batches = 0;
};
