#pragma once

#include "playlistitem.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class PlayListManager;
class PlayListModel;

// Keeps the stored last play list up to date with the list that plays while
// the player runs, so that the exit has only the current row left to write.
// Once the list that plays has changed (another list plays, or its rows
// changed) and stays as it is for a moment, and no page of a list is still
// being read, its rows are copied on the GUI thread and stored in steps on
// the thread pool with the current row of then (saveLastPlayListInSteps): a
// newer change makes a write that has not yet stored its list give way, and
// is stored after it. The exit (storeAtExit) waits for a write under way and
// stores the row alone when the store holds the list that plays as it is,
// else the whole list, as the exit always did. GUI thread.
class LastPlayListWriter : public QObject
{
    Q_OBJECT
public:
    // How long the list that plays stays unchanged before it is stored.
    static constexpr int kRestMs = 1000;
    // New rows to a transaction of the write in steps (four times as many
    // rows of the list before are taken out in one).
    static constexpr int kBatchRows = 5000;
    // Rows copied for it in one turn of the event loop.
    static constexpr int kCopyRows = 2000;

    explicit LastPlayListWriter(PlayListManager* lists);
    ~LastPlayListWriter() override;

    // From now on the list that plays is stored while it plays (the program's
    // main window, whose exit stores what is left, calls it); until then only
    // storeAtExit writes.
    void keepStored();
    // The exit begins (before it waits for the pool): a write under way ends
    // once its list is stored, leaving the rows of the list before to the
    // next write.
    void exitBegins();
    // `model` holds the stored last play list as it is (the start took it up
    // from the store, or the list on show holds it).
    void heldAsStored(PlayListModel* model);
    // Something of the lists changed: a change of the list that plays, or of
    // its rows, is stored once it rests.
    void listsChanged();
    // The exit: the list that plays and its current row are stored, the row
    // alone when the store holds the list already. False when the store
    // refused (it then keeps the list stored before, with its row).
    bool storeAtExit();

    // Test seams: a change waits for its moment of rest; a write runs on the
    // pool; the store holds the list that plays as it is.
    bool isWaiting() const { return m_rest.isActive() || m_copy; }
    bool isWriting() const { return m_jobActive && !m_job.isFinished(); }
    bool holdsListThatPlays() const;

signals:
    // A write on the pool ended, stored or not (the test seam's signal).
    void writeEnded(bool stored);

private:
    struct Key {
        QPointer<PlayListModel> model;
        quint64 version = 0;
        bool operator==(const Key& other) const
        {
            return model && model == other.model && version == other.version;
        }
        bool operator!=(const Key& other) const { return !(*this == other); }
    };
    Key keyOfListThatPlays() const;
    void rested();
    void startWrite(PlayListModel* model);
    void copySlice();
    // Takes in the result of the write that ended; `again`: a change that
    // came meanwhile waits for its rest.
    void settle(bool again);

    PlayListManager* m_lists;
    QTimer m_rest;
    Key m_seen;    // the list that plays as last seen
    Key m_stored;  // what the store holds
    Key m_writing; // what the write under way stores
    Key m_copying; // what the copy under way copies
    std::shared_ptr<std::vector<PlayListItem>> m_copy;
    int m_copied = 0;
    QFuture<bool> m_job;
    bool m_jobActive = false; // m_job is a write whose end is not taken in yet
    bool m_closed = false;    // the exit stored the list: nothing more is written
    bool m_keeping = false;   // keepStored() was called
    QFutureWatcher<bool> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_superseded;
    std::shared_ptr<std::atomic<bool>> m_exiting = std::make_shared<std::atomic<bool>>(false);
};
