#include "lastplaylistwriter.h"

#include "globals.h"
#include "localdatabase.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "systemutils.h"

#include <QtConcurrent>

#include <vector>

LastPlayListWriter::LastPlayListWriter(PlayListManager* lists) : QObject(lists), m_lists(lists)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    connect(&m_rest, &QTimer::timeout, this, &LastPlayListWriter::rested);
    connect(&m_watcher, &QFutureWatcher<bool>::finished, this, [this] { settle(true); });
}

LastPlayListWriter::~LastPlayListWriter()
{
    // A write under way ends before the store may go; it stores its list.
    m_job.waitForFinished();
}

LastPlayListWriter::Key LastPlayListWriter::keyOfListThatPlays() const
{
    Key key;
    if (PlayListModel* model = m_lists->currentPlayList()) {
        key.model = model;
        key.version = model->rowsVersion();
    }
    return key;
}

bool LastPlayListWriter::holdsListThatPlays() const
{
    return keyOfListThatPlays() == m_stored;
}

void LastPlayListWriter::heldAsStored(PlayListModel* model)
{
    m_stored.model = model;
    m_stored.version = model ? model->rowsVersion() : 0;
    m_seen = m_stored;
    if (keyOfListThatPlays() == m_stored && !m_jobActive)
        m_rest.stop(); // nothing to store
}

void LastPlayListWriter::exitBegins()
{
    m_exiting->store(true);
}

void LastPlayListWriter::keepStored()
{
    m_keeping = true;
    m_seen = Key();
    listsChanged();
}

void LastPlayListWriter::listsChanged()
{
    if (m_closed || !m_keeping)
        return;
    const Key key = keyOfListThatPlays();
    if (key.model == m_seen.model && key.version == m_seen.version)
        return; // marks, the current row: nothing that is stored before the exit
    m_seen = key;
    if (key == m_stored && !m_jobActive && !m_copy)
        m_rest.stop(); // back to what the store holds
    else if (key.model)
        m_rest.start(); // again: the list rests from now on
}

void LastPlayListWriter::rested()
{
    const Key key = keyOfListThatPlays();
    PlayListModel* model = key.model.data();
    if (m_closed || !m_keeping || !model || key == m_stored || !database || !database->isOpen())
        return;
    if (m_copy)
        return; // the copy under way sees the change, and the list rests again
    if (m_jobActive) {
        // The write under way stores another list: it gives way, and this
        // one is stored once it ended.
        if (key != m_writing && m_superseded)
            m_superseded->store(true);
        return;
    }
    // A list still read (or loaded) is stored once it is whole; so is any
    // while another list is read in pages, which may be the stored one.
    if (model->isPagedReadRunning() || model->isLoaderRunning() || m_lists->isPagedReadRunning()) {
        m_rest.start();
        return;
    }
    startWrite(model);
}

void LastPlayListWriter::startWrite(PlayListModel* model)
{
    // The rows are the GUI thread's: the writer gets a copy of what is stored
    // of each (one block a row), taken a slice per turn of the event loop so
    // that a long list does not hold the GUI thread.
    m_copy = std::make_shared<std::vector<PlayListItem>>(size_t(model->count()));
    m_copied = 0;
    m_copying.model = model;
    m_copying.version = model->rowsVersion();
    copySlice();
}

void LastPlayListWriter::copySlice()
{
    if (!m_copy)
        return;
    PlayListModel* model = m_copying.model.data();
    // A list that changed (or went) meanwhile is copied again once it rests.
    if (m_closed || m_copying != keyOfListThatPlays() || size_t(model->count()) != m_copy->size()) {
        m_copy.reset();
        m_copying = Key();
        if (!m_closed)
            m_rest.start();
        return;
    }
    const int end = qMin(model->count(), m_copied + kCopyRows);
    for (int i = m_copied; i < end; ++i)
        (*m_copy)[size_t(i)].copyMapOf(*model->item(i));
    m_copied = end;
    if (m_copied < model->count()) {
        QTimer::singleShot(0, this, &LastPlayListWriter::copySlice);
        return;
    }
    std::shared_ptr<std::vector<PlayListItem>> rows = std::move(m_copy);
    m_copy.reset();
    const int row = model->currentIndex();
    const LastPlayListIdentity identity = m_lists->identityOf(model);
    m_writing = m_copying;
    m_copying = Key();
    m_superseded = std::make_shared<std::atomic<bool>>(false);
    m_jobActive = true;
    LocalDatabase* db = database;
    std::shared_ptr<std::atomic<bool>> superseded = m_superseded;
    std::shared_ptr<std::atomic<bool>> exiting = m_exiting;
    m_job = QtConcurrent::run([db, rows, row, identity, superseded, exiting] {
        QList<PlayListItem*> list;
        list.reserve(int(rows->size()));
        for (PlayListItem& item : *rows)
            list << &item;
        const bool stored =
            saveLastPlayListInSteps(db, list, row, identity, kBatchRows, superseded.get(), exiting.get());
        list.clear();
        rows->clear();
        rows->shrink_to_fit();
        SystemUtils::releaseFreedMemory();
        return stored;
    });
    m_watcher.setFuture(m_job);
}

void LastPlayListWriter::settle(bool again)
{
    if (m_jobActive && m_job.isFinished()) {
        m_jobActive = false;
        const bool stored = m_job.resultCount() > 0 && m_job.result();
        if (stored)
            m_stored = m_writing;
        m_writing = Key();
        emit writeEnded(stored);
    }
    if (again && !m_closed && !m_jobActive && keyOfListThatPlays() != m_stored)
        m_rest.start();
}

bool LastPlayListWriter::storeAtExit()
{
    m_closed = true;
    m_rest.stop();
    m_copy.reset(); // a copy under way is not written
    const Key key = keyOfListThatPlays();
    if (isWriting()) {
        // A write of another list gives way; one of this list is waited for.
        if (key != m_writing && m_superseded)
            m_superseded->store(true);
        m_job.waitForFinished();
    }
    settle(false);
    PlayListModel* model = key.model.data();
    if (!model)
        return true;
    const LastPlayListIdentity identity = m_lists->identityOf(model);
    if (key == m_stored)
        return saveLastPlayRow(database, model->items(), model->currentIndex(), identity);
    return saveLastPlayListAndRow(database, model->items(), model->currentIndex(), identity);
}
