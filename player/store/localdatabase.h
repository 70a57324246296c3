#pragma once

// The local store: one SQLite file "my.db.sqlite" (with its backup "my.db.bk")
// and the free functions that read and write it. Every function takes the one
// handle first. Readers return new lists of new records or items that the
// caller owns; on a closed database a reader returns an empty list (or null)
// and a writer returns false (0, an empty text) without executing anything.
//
// Threads: the thread that called openDatabase uses the handle's connection;
// any other thread gets a connection of its own to the same file, opened on
// its first call and removed when the thread ends. Write transactions take the
// process-wide song lock first and begin IMMEDIATE.

#include <QDate>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>

#include "entity_account.h"
#include "entity_dingcai.h"
#include "entity_eqpreset.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_radio.h"
#include "entity_server.h"
#include "entity_skin.h"

class PlayListItem;
class Entity_Setting;
class QThread;

class LocalDatabase
{
public:
    LocalDatabase() = default;
    // Waits for the setting writes still on their way to the file.
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    // The connection of the thread that opened the database (Qt's default
    // connection); invalid until openDatabase.
    QSqlDatabase connection;

    // Whether the database is open, seen from the calling thread.
    bool isOpen() const;

    // A write transaction on the calling thread's connection: takes the song
    // lock, begins IMMEDIATE; commit() or rollback() ends it and releases the
    // lock. Nested calls join the outer transaction. Every transaction() that
    // returned true must be ended on the same thread.
    bool transaction();
    bool commit();
    bool rollback();

    // The database file this handle opened; empty before openDatabase.
    QString filePath() const;

private:
    friend bool openDatabase(LocalDatabase* db);
    friend bool deleteDatabaseFile(LocalDatabase* db);
    friend class StoreConnection;
    QString m_filePath;
    QThread* m_ownerThread = nullptr;
    std::atomic<bool> m_open{false};
};

// ---- Database file -------------------------------------------------------
bool openDatabase(LocalDatabase* db);
// Starts the full check of the database file (the one openDatabase opens) on a
// worker thread; the next openDatabase takes its verdict instead of checking
// the file again, when the file has not changed since it was read. The
// start-up calls it first of all, so that the check runs while the
// application object is made.
void startDatabaseCheck();

// What a backup did.
enum class BackupOutcome {
    Copied,         // the backup now holds the database, checked
    CopiedBehind,   // the same, but the database was written while it was
                    // copied: the backup holds a state the file has left, and
                    // a backup soon after is worth making
    UpToDate,       // nothing was written since the last backup: nothing copied
    NoDatabase,     // there is no database file; a backup there was stays
    WrittenThrough, // writes kept the copy from finishing: the old backup stays,
                    // and a backup soon after is worth trying again
    GaveWay,        // a backup on the pool stopped for the exit's backup
    Failed,         // the copy failed or did not check; the old backup stays
};
// Replaces the backup with a checked copy of the database file, copied in
// steps that let writers in between them, written under a temporary name and
// renamed into place. One backup copies at a time: a backup on the pool that
// is copying gives way at its next step, and this one then copies the
// database as it is when it begins.
BackupOutcome backupDatabase();
// The exit's backup, once every writer has ended: the same, but the file is
// copied whole under one read lock (a late writer waits for the copy, not for
// the check), at the speed of the disk rather than page by page.
BackupOutcome backupDatabaseAtExit();
// The same copy on the global thread pool (the start's, the periodic one); the
// caller never waits for it. It gives way (GaveWay) to backupDatabase() and to
// stopPoolBackups() called after it was started.
QFuture<BackupOutcome> startPoolBackup();
// The exit begins: a backup on the pool stops at its next step (and one
// started but not yet running does not copy), so that it keeps neither the
// pool nor the exit's own backup waiting.
void stopPoolBackups();
// Whether the backup's mark names the database file as it is now: the next
// start then takes the file for sound without reading it whole.
bool backupHoldsDatabase();
// Returns once the file holds every setting written so far. The setting
// writes of the thread that opened the database return before their values
// reach the file (readers see them at once): a thread of the store writes
// them, in their order. Every backup, a reopen and the end of the program
// wait for them first.
void flushSettingWrites();
// For tests: called on the copying thread before each step of a backup's copy
// (an empty function: nothing).
void setBackupStepHook(std::function<void()> hook);
QSqlError dbLastError(LocalDatabase* db);
bool deleteDatabaseFile(LocalDatabase* db);

// ---- Schema and seed rows ------------------------------------------------
// True when the database already held its tables; false when they were just
// created or the database is not open. Ends with backupDatabase().
bool createSchema(LocalDatabase* db);
// The same, ending with `refreshBackup` in place of backupDatabase(): the
// start-up hands the copy to a worker thread so that the window is not kept
// waiting for it. Not called when the new tables could not be made.
bool createSchema(LocalDatabase* db, const std::function<void()>& refreshBackup);

// ---- Dates and keys ------------------------------------------------------
// The local date the store takes as today ("yyyy-MM-dd" in the tables).
QDate storeToday();
// Tests fix "today"; an invalid date returns to the clock.
void setStoreToday(const QDate& day);
// A new key for a local file: 17 digits from the local time to the
// millisecond, unique within the process even for many keys in one
// millisecond, and above every key the store held when it was opened (many
// songs stored at once push the keys ahead of the clock, and a run started
// soon after must not reuse them).
QString newLocalMusicKey();
// Raises the floor of newLocalMusicKey() to `key`; openDatabase calls it with
// the highest key stored.
void noteStoredMusicKey(qint64 key);

// ---- Song rows -----------------------------------------------------------
QString insertLocalMusic(LocalDatabase* db, const PlayListItem* item);
QString findLocalMusicKeyByUrl(LocalDatabase* db, const QString& url);
qint64 findLocalMusicIdByUrl(LocalDatabase* db, const QString& url);

// ---- Local lists and folders ---------------------------------------------
QList<Entity_Folder*>* readFolderList(LocalDatabase* db);
int findFolderIdByName(LocalDatabase* db, const QString& name);
// Whether the local list `id` is stored (a deleted one is not).
bool folderExists(LocalDatabase* db, int id);
int insertFolder(LocalDatabase* db, const Entity_Folder* folder);
bool updateFolder(LocalDatabase* db, int id, const QString& name, int sortid);
// The local lists' names and order as the sidebar shows them: list
// `lists[p].first` gets the name `lists[p].second` and sortid p + 1. Only the
// rows that differ are written, in one transaction, so an order that did not
// change leaves the file as it is.
bool saveFolderOrder(LocalDatabase* db, const QList<QPair<int, QString>>& lists);
bool clearFolder(LocalDatabase* db, int id);
bool deleteFolder(LocalDatabase* db, int id);
// The whole list at once. The program reads its lists in pages
// (readFolderMusicPage); this whole read is kept for the callers and checks
// that want every song in one list.
QList<PlayListItem*> readFolderMusicItems(LocalDatabase* db, int folderId);
// One page of a local list's songs, in list order: the songs linked after the
// link `afterLink` (0: from the first) and not after `lastLink` (the newest
// link when the first page was read, so that songs linked since come once,
// through their own hand-over; 0: no bound), `limit` of them and any more the
// page's last link brings (a key stored twice links two songs: the page ends
// after both, so the next page, read after its last link, loses neither). Key 2 counts on from
// `firstNumber`; `*pageEnd` gets the link of the page's last song (unchanged
// for an empty page). Any thread (with its own connection).
QList<PlayListItem*> readFolderMusicPage(LocalDatabase* db, int folderId, qint64 afterLink, qint64 lastLink,
                                         int limit, int firstNumber, qint64* pageEnd);
// The newest link of a local list (0 when it has none).
qint64 lastFolderLink(LocalDatabase* db, int folderId);
// How many songs a local list links and its newest link ({-1, -1} when the
// store cannot tell). A new link is numbered after every link made before.
QPair<qint64, qint64> folderLinkMark(LocalDatabase* db, int folderId);
// The keys of a local list's songs, in list order.
QStringList readFolderMusicKeys(LocalDatabase* db, int folderId);
// Whether the last play list holds the songs of the local list `folderId`,
// all of them and in the same order (false for an empty list).
bool isLastPlayListOfFolder(LocalDatabase* db, int folderId);
// The local list that holds the last play list, song for song in order (the
// first such list); 0 when none does.
int folderOfLastPlayList(LocalDatabase* db);
// Stores a new order of a local list, its `rows` rows being in their new
// order (`keyOfRow` gives the key of each) and rows `first` .. `last` the ones
// that moved: the list's songs take the list's places (links) in that order,
// in one transaction. The list links what it linked, under the same links: a
// song the list links that the rows leave out (one on its way to them) keeps
// its place, and a key the list does not link is passed over. False (and
// logged) when the store refuses; the stored order then stays as it was.
bool storeFolderOrder(LocalDatabase* db, int folderId, int rows, const std::function<QString(int)>& keyOfRow,
                      int first, int last);
bool isUrlInFolder(LocalDatabase* db, int folderId, const QString& url);
// The link that holds the song at `url` in the list (the first, when there
// are more), 0 when the list does not hold it.
qint64 folderLinkOfUrl(LocalDatabase* db, int folderId, const QString& url);
bool addMusicToFolder(LocalDatabase* db, const PlayListItem* item, int folderId);
// Stores and links a prepared batch of songs in one transaction, holding the
// song lock only while it writes: a loader reads its tags first and hands the
// finished rows over here, so other threads' writes wait for the write alone.
// Songs already linked, and songs whose music id or type is not a number, are
// passed over; the result is that of the last song. `*linkedKeys` (when given)
// gets, for each song in order, the key it was linked under now (the key of
// the stored song of that address, which may not be the row's own), or the
// empty text for a song this call did not link.
bool addMusicListToFolder(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId,
                          QStringList* linkedKeys = nullptr);
// As addMusicListToFolder, in one transaction with a look for the list: a
// list that is no longer stored (deleted meanwhile) takes no song, and false
// is answered.
bool addMusicListToStoredFolder(LocalDatabase* db, const QList<PlayListItem*>& items, int folderId);
bool addEntityToFolder(LocalDatabase* db, const Entity_Music* music, int folderId);
bool removeMusicFromFolder(LocalDatabase* db, const QString& musickey, int folderId);
bool deleteLocalMusicIfUnlinked(LocalDatabase* db, const QString& musickey);
QList<Entity_Music*>* readDefaultMusicList(LocalDatabase* db);
bool insertDefaultListMusic(LocalDatabase* db, const Entity_Music* music);
bool deleteDefaultListMusic(LocalDatabase* db, int musicid);

// ---- Play history (list ids -1 .. -6) -------------------------------------
bool addRecentPlay(LocalDatabase* db, const PlayListItem* item);
QList<PlayListItem*> readRecentPlayItems(LocalDatabase* db, int listId);
int countRecentPlays(LocalDatabase* db, int listId);
bool deleteRecentPlays(LocalDatabase* db, const QString& musickey, int listId);
bool clearRecentPlays(LocalDatabase* db);

// ---- Last play list ------------------------------------------------------
// True when the last row is stored (false for an empty list); `*stored` (when
// given) tells whether the table now holds the list, in one step: a list the
// database refuses leaves the one stored before. The rows alone do not say
// which list they are: the identity stored with the rows before goes.
bool saveLastPlayList(LocalDatabase* db, const QList<PlayListItem*>& items, bool* stored = nullptr);
// Which list the last play list is: a list is told from another by its id,
// never by its songs.
struct LastPlayListIdentity {
    enum Kind {
        Unknown,    // not stored (a database written before it was), or void
        Local,      // a local list, `listId` its id
        Recent,     // a recent-play period, `listId` -1 .. -6
        Downloaded, // the finished downloads
        Radio,      // a radio station's songs, `listId` the station
        Cloud,      // a member's cloud folder, `listId` the folder (-1 the newest songs)
        Other       // rows of no stored list (a page's songs, a list made by hand)
    };
    Kind kind = Unknown;
    qint64 listId = 0;
    QString member; // the member the cloud folder belongs to
    // The row that was current, counted as lastPlayListRow counts it; -1: none.
    int row = -1;
};
// The list that plays, its current row `row` (also the setting
// "lasttab_musicid", stored as lastPlayListRow gives it) and which list it is,
// in one transaction: all are stored, or (false, logged as a warning) none
// and the ones stored before stay together. An unknown identity stores none:
// the start then knows the list by its songs alone.
bool saveLastPlayListAndRow(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                            const LastPlayListIdentity& identity = LastPlayListIdentity());
// Which list the last play list is, with its current row; Unknown when none
// was stored with the rows the table holds now (rows written without it, or
// a database written before identities were stored).
LastPlayListIdentity readLastPlayListIdentity(LocalDatabase* db);
// The row alone, with which list it is, when the stored list is `items`
// already (the list was stored in steps before, and has not changed since):
// both are stored together, or (false, logged) neither.
bool saveLastPlayRow(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                     const LastPlayListIdentity& identity = LastPlayListIdentity());
// saveLastPlayListAndRow (with the identity) in steps, for a thread other than the GUI thread:
// the songs that differ from the stored list are written `batchRows` to a
// transaction beside it, then one short transaction makes them the list
// together with its row, and the rows of the list before go afterwards, again
// a batch at a time. Writers of other tables wait for one batch at most, and
// cut off at any point the store holds the list before with its row or this
// one with its row. When `superseded` is set (a newer list is to be stored)
// it ends before the list changes, answering false; when `leaveOldRows` is
// set (the exit begins), the rows of the list before are left to the next
// write once the new list is stored. True when the list and its row are
// stored; a store that refuses is logged as a warning.
bool saveLastPlayListInSteps(LocalDatabase* db, const QList<PlayListItem*>& items, int row,
                             const LastPlayListIdentity& identity, int batchRows,
                             const std::atomic<bool>* superseded = nullptr,
                             const std::atomic<bool>* leaveOldRows = nullptr);
// For tests: called on the writing thread before each transaction of
// saveLastPlayListInSteps (an empty function: nothing).
enum class LastPlayListStep {
    Cleanup, // rows outside the list go (before a write: what a cut-off write left)
    Batch,   // a batch of new rows, outside the list yet
    Switch,  // the new rows and the row become the list
};
void setLastPlayListStepHook(std::function<void(LastPlayListStep)> hook);
// Where row `row` of `items` is stored by saveLastPlayList (the rows it
// leaves out are not counted): the current row is saved in these terms.
int lastPlayListRow(const QList<PlayListItem*>& items, int row);
// The whole last play list at once; the program reads it in pages
// (readLastPlayListPage).
QList<PlayListItem*> readLastPlayList(LocalDatabase* db);
// One page of the last play list, in order: at most `limit` songs stored after
// the row `afterId` (0: from the first) and not after `lastId` (0: no bound).
// Key 2 counts on from `firstNumber` (the row's place, as readLastPlayList
// numbers it); `*pageEnd` gets the id of the page's last song. Any thread
// (with its own connection).
QList<PlayListItem*> readLastPlayListPage(LocalDatabase* db, qint64 afterId, qint64 lastId, int limit,
                                          int firstNumber, qint64* pageEnd);
// The id of the last play list's last song (0 when it is empty).
qint64 lastLastPlayId(LocalDatabase* db);

// ---- Download tables -----------------------------------------------------
QList<PlayListItem*> readDownloadLogItems(LocalDatabase* db);
QList<PlayListItem*> readDownloadedItems(LocalDatabase* db);
// The row of the finished download `musickey` as readDownloadedItems() reads
// it (numbered 1); null when there is none. The caller owns it.
PlayListItem* readDownloadedItem(LocalDatabase* db, const QString& musickey);
bool insertDownloadLog(LocalDatabase* db, const Entity_Music* music);
bool insertDownloadedItem(LocalDatabase* db, const PlayListItem* item);
bool insertDownloadLogItem(LocalDatabase* db, const PlayListItem* item);
bool insertDownloadedMusic(LocalDatabase* db, const Entity_Music* music);
bool updateDownloadLogStatus(LocalDatabase* db, const QString& url, const QString& status);
bool deleteDownloadLog(LocalDatabase* db, const QString& urlOrAll);
bool deleteDownloadedMusic(LocalDatabase* db, const QString& localPath);
int findDownloadedIdByPath(LocalDatabase* db, const QString& localPath);
// The stored paths of the finished downloads of site song `musicId` in
// `quality` ("64k" or "320k"), newest first; nothing for an id below 1.
QStringList findDownloadedFiles(LocalDatabase* db, int musicId, const QString& quality);
int countDownloadedMusic(LocalDatabase* db);
bool isMusicInDownloads(LocalDatabase* db, const QString& musickey);

// ---- Remembered download folders -----------------------------------------
QList<Entity_Folder*>* readZuvFolderList(LocalDatabase* db);
int insertZuvFolder(LocalDatabase* db, const Entity_Folder* folder);
bool deleteZuvFolder(LocalDatabase* db, const QString& name);

// ---- Setting row ---------------------------------------------------------
// Fills currentSetting and the two indicators from the row.
void readSettings(LocalDatabase* db);
// `column` must be a column of `setting`; any other name is refused (empty
// text / false). The writers below, called on the thread that opened the
// database outside a transaction, queue the write and return at once (true
// once it is queued; a write the store refuses later is logged): readers see
// its value from then on, and flushSettingWrites() waits for the file.
QString readSettingValue(LocalDatabase* db, const QString& column);
bool updateSettingText(LocalDatabase* db, const QString& column, const QString& text);
bool updateSettingFlag(LocalDatabase* db, const QString& column, int value);
bool saveLoginSettings(LocalDatabase* db, const Entity_Setting* setting);
// Runs one "UPDATE setting SET a = ?, b = ?, ..." statement with the values
// bound in placeholder order. Only that form, over columns of `setting`, is
// accepted; anything else is refused.
bool execSql(LocalDatabase* db, const QString& statement, const QVariantList& values = QVariantList());
// The options dialog's write: login_start, close_exit, news_showing,
// auto_start, default_player, voice_option, option_in, option_out,
// download_folder, cache_folder, auto_cache, auto_cache_size and
// download_thread_count from the record, in one statement. Unlike the other
// writers of the row it waits for the statement (after the writes queued
// before it): the dialog changes nothing unless the row was written.
bool saveOptionSettings(LocalDatabase* db, const Entity_Setting* setting);
// The column names of `setting`, in table order.
const QStringList& settingColumns();

// ---- Server range table --------------------------------------------------
// Every stored range in row order, its address deciphered, with its key type
// as stored. A row that does not decipher to an http(s) address is left out.
QList<StoredServerRange> readServerRanges(LocalDatabase* db);
// Replaces the five media-server lists by the stored ranges (servertables.h,
// where it is defined: the lists are not the store's).
void loadServerTables(LocalDatabase* db);
// Refuses (false, logged, nothing stored) a range whose address is not an
// http(s) address or cannot be enciphered.
bool insertServerRange(LocalDatabase* db, const Entity_Server* range, int key_type);
bool deleteServerRange(LocalDatabase* db, const QString& baseUrl);
// Deletes the rows of the given key types.
bool deleteServerRangesOf(LocalDatabase* db, const QList<int>& keyTypes);

// ---- Remembered accounts -------------------------------------------------
QList<Entity_Account*>* readUserList(LocalDatabase* db);
bool insertUser(LocalDatabase* db, const QString& name, const QString& password);
bool updateUserPassword(LocalDatabase* db, const QString& name, const QString& password);
bool deleteUser(LocalDatabase* db, const QString& name);

// ---- Radio stations and skipped songs ------------------------------------
QList<Entity_Radio*>* readRadioList(LocalDatabase* db);
bool radioExists(LocalDatabase* db, int rid);
bool insertRadio(LocalDatabase* db, const Entity_Radio* radio);
bool deleteRadio(LocalDatabase* db, int rid);
bool isRadioMusicSkipped(LocalDatabase* db, int rid, int musicId);
bool insertRadioSkip(LocalDatabase* db, int rid, int musicId);

// ---- Vote counters -------------------------------------------------------
Entity_DingCai* readMusicDingCai(LocalDatabase* db, int musicId);
bool insertMusicDingCai(LocalDatabase* db, const Entity_DingCai* dingcai);
bool markMusicDingCaiN1(LocalDatabase* db, int musicId);
bool deleteMusicDingCai(LocalDatabase* db, int musicId);

// ---- Equaliser presets ---------------------------------------------------
QList<Entity_EqPreset*>* readEqPresetList(LocalDatabase* db);
Entity_EqPreset* readEqPreset(LocalDatabase* db, const QString& name);
bool updateEqPreset(LocalDatabase* db, const Entity_EqPreset* preset);
int insertEqPreset(LocalDatabase* db, const Entity_EqPreset* preset);
bool eqPresetExists(LocalDatabase* db, const QString& name);
bool deleteEqPreset(LocalDatabase* db, const QString& name);

// ---- Skins and colour skins ----------------------------------------------
QList<Entity_Skin*>* readSkinList(LocalDatabase* db);
QList<Entity_Skin*>* readColorSkinList(LocalDatabase* db);
bool insertSkin(LocalDatabase* db, const QString& name, const QString& path);
bool deleteSkin(LocalDatabase* db, const QString& name);

// ---- Test seam -----------------------------------------------------------
// Nothing in the program calls this; tests count with it what a batch of
// writes costs: the write transactions committed so far by this process, on
// every thread.
quint64 storeCommitCount();
