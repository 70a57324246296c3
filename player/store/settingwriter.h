#pragma once

// The writes of the `setting` row made on the thread that opened the database
// (the GUI thread), stored by a thread of their own (not for use outside
// player/store). Such a write is queued and returns at once: the GUI thread
// never waits for the store's lock or for the disk's sync of a commit. From
// then on every reader of the row sees its values (pendingValue), and the
// writer thread stores the queue in the order it was made, all that waits in
// one transaction (one sync for every write made while the previous sync
// ran). So a later write of a column lands after an earlier one and the last
// one wins. flush() returns once the file holds every write queued before it:
// the backups, a reopen and the end of the program call it.
//
// A write made on another thread, or inside a transaction, is stored at once
// on the calling thread as before, after the queued writes of the same
// columns.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

class LocalDatabase;

namespace SettingWriter
{

// One statement of `setting`, and the columns it sets with their values.
struct Write {
    const LocalDatabase* db = nullptr;
    QString sql;
    QVariantList bound;
    QList<QPair<QString, QVariant>> assigned;
};

// Queues `write` or stores it at once (see above). True when it was queued;
// for a write stored at once, whether the statement succeeded.
bool store(const Write& write);
// Stores `write` at once on the calling thread, after every write queued
// before it: for the one write whose caller must know whether the store took
// it (the options dialog's). Whether the statement succeeded.
bool storeNow(const Write& write);
// Whether a write not yet in the file sets `column` of `db`'s row; `*value`
// gets the value of the last such write.
bool pendingValue(const LocalDatabase* db, const QString& column, QVariant* value);
// Returns once every write queued so far is in the file (a write the store
// refused is logged and dropped). On a thread that holds the store's lock the
// queued writes are stored there and then, before what the thread writes next.
void flush();

} // namespace SettingWriter
