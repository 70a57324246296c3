// The play list manager: the queue of the list on show or of a recent-play
// period, the play mode, naming, selecting and removing models, and the queue
// that survives a restart through the store's last play list.

#include "entity_folder.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "filedialog.h"
#include "fileloader.h"
#include "general.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainleftmiddlewidget.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistparser.h"
#include "plumouisettings.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <atomic>

namespace
{

// Builds a row that the caller owns: a test deletes it after a store call, but not after handing
// it to a model or to readCurrentPlayLists. One key goes into 2, 3 and 15, and value(15) is what
// removeMusicFromFolder is later given to unlink the song. The path in 8 comes from the name, so
// "list1-0" gives "/music/list1-0.wav", and tests recognise songs by it.
PlayListItem* songRow(const QString& name)
{
    auto* item = new PlayListItem;
    const QString key = newLocalMusicKey();
    item->insert(0, name);
    item->insert(2, key);
    item->insert(3, key);
    item->insert(4, QStringLiteral("01:00"));
    item->insert(6, QStringLiteral("System"));
    item->insert(8, QStringLiteral("/music/%1.wav").arg(name));
    item->insert(9, QStringLiteral("/music/%1.wav").arg(name));
    item->insert(10, QStringLiteral("saved"));
    item->insert(15, key);
    item->insert(18, QStringLiteral("1"));
    return item;
}

// Collects value(8) in model order, so comparing two results checks both which songs are held and
// their order. A null model gives an empty list, which lets the comparison fail instead of
// crashing the run.
QStringList urls(PlayListModel* model)
{
    QStringList result;
    if (model) {
        for (PlayListItem* item : model->items())
            result << item->value(8);
    }
    return result;
}

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around each data row of a test. The store
// opened in initTestCase is shared by all of them, so what one test stores is still there for the
// next. Managers are built inside the tests because the constructor already reads lists, using the
// globals as they stand at that moment.
class TestPlayListManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsTheListOnShow_data();
    void readsTheListOnShow();
    void readsARecentPlayPeriod();
    void startsAtTheRowOfTheLastExit_data();
    void startsAtTheRowOfTheLastExit();
    void startsDeepInALongList_data();
    void startsDeepInALongList();
    void readsTheLastPlayListInPages();
    void theListThatPlaysIsTheListOnShow_data();
    void theListThatPlaysIsTheListOnShow();
    void theLastPlayListThatIsTheListOnShowIsHeldOnce_data();
    void theLastPlayListThatIsTheListOnShowIsHeldOnce();
    void remembersTheQueueAcrossARestart();
    void playModeSetsTheOrderOfEveryModel_data();
    void playModeSetsTheOrderOfEveryModel();
    void createPlayListNamesUniquely();
    void removeAndMoveRefuseWhatTheyMustNot();
    void readersKeepTheirModels();
    void removedCurrentModelIsNeverUsed();
    void deletedSelectedModelIsNeverUsed();
    void autosaveFollowsTheOption();
    void registriesWorkWithoutAPluginFolder();
    void nothingIsStoredInAListThatLostItsSongsWhileFilesAreAdded_data();
    void nothingIsStoredInAListThatLostItsSongsWhileFilesAreAdded();

private:
    // Owned by the fixture. A failed check returns from the test function at once, so tests leave
    // the deletion to cleanup, which still runs then.
    PlayListManager* m_manager = nullptr;
    // The paths of the five songs of list 1, in the order they were added; the expected content
    // whenever the default list is read.
    QStringList m_list1;
    int m_longList = 0; // a list of kLongList songs
};

namespace
{
// The data rows depend on this size: rows 500 and 1100 must both exist and lie beyond the first
// page, and kLongList itself serves as the first row past the end.
const int kLongList = 1200; // more than the first page of the list on show
} // namespace

// Fills the store with what the tests count on: five songs in list 1, which is there without being
// made, kLongList songs in a list of their own, and two recent plays. The store must be open
// before the first song is added.
void TestPlayListManager::initTestCase()
{
    QVERIFY(PlaybackTest::openTestStore());
    for (int i = 0; i < 5; ++i) {
        PlayListItem* row = songRow(QStringLiteral("list1-%1").arg(i));
        QVERIFY(addMusicToFolder(database, row, 1));
        m_list1 << row->value(8);
        delete row;
    }
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("long");
    m_longList = insertFolder(database, &folder);
    // A new list must not get the id of the default list, or the tests of the long list would read
    // a mixture of both.
    QVERIFY(m_longList > 1);
    QList<PlayListItem*> rows;
    for (int i = 0; i < kLongList; ++i)
        rows << songRow(QStringLiteral("long-%1").arg(i));
    QVERIFY(addMusicListToFolder(database, rows, m_longList));
    // addMusicListToFolder leaves the rows with the caller, so they are freed here once they are
    // stored.
    qDeleteAll(rows);
    for (int i = 0; i < 2; ++i) {
        PlayListItem* row = songRow(QStringLiteral("recent-%1").arg(i));
        QVERIFY(addRecentPlay(database, row));
        delete row;
    }
}

// Resets the globals that tests change, before each data row. The values describe a last exit with
// list 1 on show at row 0, and play mode 1, which repeats the list. A test that needs something
// else must set it before it constructs its manager.
void TestPlayListManager::init()
{
    currentSetting->playmode = 1;
    currentSetting->lasttab = 0;
    currentSetting->lasttab_id = 1;
    currentSetting->lasttab_musicid = 0;
    currentLocalListId = 1;
}

// Runs after failed tests too. The check on instance() makes sure that a destroyed manager no
// longer answers as the current one, so the next test cannot reach it by accident.
void TestPlayListManager::cleanup()
{
    delete m_manager;
    m_manager = nullptr;
    QVERIFY(!PlayListManager::instance());
}

void TestPlayListManager::readsTheListOnShow_data()
{
    QTest::addColumn<int>("listOnShow");
    QTest::addColumn<int>("lastTab");
    QTest::newRow("the default list") << 1 << 0;
    QTest::newRow("no list on show reads the default list") << 0 << 0;
    QTest::newRow("another tab at the last exit reads the default list") << 7 << 2;
}

// In each row the constructor must end up on list 1 and write that back to currentLocalListId,
// even from 0, or from 7 with lasttab 2. With nothing else read, the one model is both selected
// and current, and its first row is both selected and current.
void TestPlayListManager::readsTheListOnShow()
{
    QFETCH(int, listOnShow);
    QFETCH(int, lastTab);
    currentLocalListId = listOnShow;
    currentSetting->lasttab = lastTab;
    m_manager = new PlayListManager(nullptr);
    QCOMPARE(PlayListManager::instance(), m_manager);
    QCOMPARE(currentLocalListId, 1);
    PlayListModel* model = m_manager->selectedPlayList();
    QVERIFY(model);
    QCOMPARE(model->name(), QStringLiteral("value"));
    QCOMPARE(m_manager->currentPlayList(), model);
    QCOMPARE(urls(model), m_list1);
    QCOMPARE(model->selectedRows(), QList<int>{0});
    QCOMPARE(model->currentIndex(), 0);
}

void TestPlayListManager::readsARecentPlayPeriod()
{
    currentLocalListId = -2; // today
    m_manager = new PlayListManager(nullptr);
    QCOMPARE(currentLocalListId, -2);
    const QStringList rows = urls(m_manager->selectedPlayList());
    // The size of two holds only while the recent plays are those of initTestCase. That is why
    // theListThatPlaysIsTheListOnShow, which clears them, stores the same two names again at its
    // end.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.contains(QStringLiteral("/music/recent-0.wav")));
    QVERIFY(rows.contains(QStringLiteral("/music/recent-1.wav")));
}

void TestPlayListManager::startsAtTheRowOfTheLastExit_data()
{
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastList");   // on show at the last exit
    QTest::addColumn<int>("lastPlayed"); // the list the last play list holds; 0 none
    QTest::addColumn<int>("current");
    QTest::newRow("row 3 of five") << 3 << 1 << 1 << 3;
    // Five songs have rows 0 to 4, so 5 is the first row past the end and the start falls back to
    // row 0.
    QTest::newRow("a row past the end keeps the first") << 5 << 1 << 1 << 0;
    QTest::newRow("another list on show at the last exit, this one played") << 3 << 2 << 1 << 3;
    QTest::newRow("another list played keeps the first") << 3 << 1 << 2 << 0;
    QTest::newRow("nothing played keeps the first") << 3 << 1 << 0 << 0;
}

// The stored row is a row of the last play list: the list on show starts at
// it only when it holds that list.
void TestPlayListManager::startsAtTheRowOfTheLastExit()
{
    QFETCH(int, lastRow);
    QFETCH(int, lastList);
    QFETCH(int, lastPlayed);
    QFETCH(int, current);
    // A lastPlayed of 2 stands for the long list, whose real id is known only at run time. For 0
    // the read is meant to find no songs, so an empty last play list is saved.
    QList<PlayListItem*> rows = readFolderMusicItems(database, lastPlayed == 2 ? m_longList : lastPlayed);
    // At most five rows are kept, which is all of list 1 or the start of the long list. Row 3 then
    // exists in either queue, so the different results come from which songs were played and not
    // from the length.
    saveLastPlayList(database, rows.mid(0, 5));
    qDeleteAll(rows);
    currentSetting->lasttab_musicid = lastRow;
    currentSetting->lasttab_id = lastList;
    m_manager = new PlayListManager(nullptr);
    QCOMPARE(m_manager->currentPlayList()->currentIndex(), current);
    // Emptied again so that a later manager in the shared store does not find this queue.
    saveLastPlayList(database, QList<PlayListItem*>());
}

void TestPlayListManager::startsDeepInALongList_data()
{
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("chosenRow"); // a row made current while the list is read; -1 none
    QTest::addColumn<int>("current");
    // Row 1100 is not yet in the model when the constructor returns, so it can only become current
    // later, when its page joins.
    QTest::newRow("a row of a later page") << 1100 << -1 << 1100;
    QTest::newRow("the first row of the second page") << 500 << -1 << 500;
    QTest::newRow("the last row") << kLongList - 1 << -1 << kLongList - 1;
    // Row 7 is in the first page and can be chosen at once. When the page with row 1100 joins
    // afterwards, it must not take the current row away from 7.
    QTest::newRow("a row chosen meanwhile wins") << 1100 << 7 << 7;
    QTest::newRow("a row past the end keeps the first") << kLongList << -1 << 0;
}

// The window shows the first page of a long list; a current row stored beyond
// it becomes current when its page joins, unless a row was chosen meanwhile.
void TestPlayListManager::startsDeepInALongList()
{
    QFETCH(int, lastRow);
    QFETCH(int, chosenRow);
    QFETCH(int, current);
    currentLocalListId = m_longList;
    currentSetting->lasttab_id = m_longList;
    currentSetting->lasttab_musicid = lastRow;
    QList<PlayListItem*> rows = readFolderMusicItems(database, m_longList);
    QVERIFY(saveLastPlayList(database, rows)); // the last exit played this list
    qDeleteAll(rows);
    m_manager = new PlayListManager(nullptr);
    PlayListModel* model = m_manager->currentPlayList();
    // Proves that only part of the list is there. If the whole list were read at once, the later
    // checks would pass without testing a row that has to wait for its page.
    QVERIFY(model->count() < kLongList);
    if (chosenRow >= 0)
        model->setCurrent(chosenRow);
    // Joins the remaining pages before it returns, so the checks below need no event loop.
    m_manager->finishPagedReads();
    QCOMPARE(model->count(), kLongList);
    QCOMPARE(model->currentIndex(), current);
    // The songs carry their row number in the name, so this also catches a right index over
    // wrongly ordered rows: for 1100 it expects "/music/long-1100.wav".
    QCOMPARE(model->currentItem()->value(8), QStringLiteral("/music/long-%1.wav").arg(current));
    saveLastPlayList(database, QList<PlayListItem*>());
}

// The last play list made current (a start that plays at once) is read as
// the list on show is: the same rows as a whole read, its stored row current
// once its page joins.
void TestPlayListManager::readsTheLastPlayListInPages()
{
    QList<PlayListItem*> rows;
    for (int i = 0; i < kLongList; ++i)
        rows << songRow(QStringLiteral("last-%1").arg(i));
    QVERIFY(saveLastPlayList(database, rows));
    qDeleteAll(rows);
    currentSetting->lasttab_musicid = 1100;
    m_manager = new PlayListManager(nullptr);
    m_manager->readLastPlayListAsCurrent();
    PlayListModel* model = m_manager->currentPlayList();
    QVERIFY(model->count() < kLongList);
    // Row 1100 is beyond the first page, so the model must report that a current row is still
    // waiting.
    QVERIFY(model->isCurrentWhenReadPending());
    // The spy has to exist before the pages are finished, since the signal is sent during that
    // call. It must come once, not once for each page.
    QSignalSpy settled(model, &PlayListModel::currentWhenReadSettled);
    m_manager->finishPagedReads();
    QCOMPARE(settled.count(), 1);
    QCOMPARE(model->currentIndex(), 1100);
    const QList<PlayListItem*> whole = readLastPlayList(database);
    QCOMPARE(model->count(), whole.size());
    // Compares keys 0 to 20 of each row with a read in one go, so a field lost or a row shifted at
    // a page border shows up here.
    for (int row = 0; row < whole.size(); ++row) {
        for (int key = 0; key <= 20; ++key)
            QCOMPARE(model->items().at(row)->value(key), whole.at(row)->value(key));
    }
    qDeleteAll(whole);
    saveLastPlayList(database, QList<PlayListItem*>()); // an empty list stores no song
    QCOMPARE(lastLastPlayId(database), qint64(0));
}

namespace
{
// What happens to the list that plays while another list is on show.
enum class Meanwhile {
    Nothing,
    // The song is linked in the store only; the playing model learns of it when its list is shown
    // again.
    SongLinked,
    SongsUnlinked,
    LinkedAndUnlinked,
    // The song is added to the store and to the playing model, and later unlinked in the store. It
    // was not among the rows first read, yet it must go too when the list is shown again.
    AddedSongUnlinked,
    // Reads the list again while it is still the one on show, so the path that first switches to
    // the long list is skipped.
    SameListAgain
};
} // namespace
// Lets QTest columns and QFETCH carry the enum in a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Meanwhile)

void TestPlayListManager::theListThatPlaysIsTheListOnShow_data()
{
    QTest::addColumn<bool>("recentPeriod");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::newRow("shown again after another list") << false << Meanwhile::Nothing;
    QTest::newRow("a song linked to it meanwhile joins") << false << Meanwhile::SongLinked;
    QTest::newRow("songs unlinked meanwhile go") << false << Meanwhile::SongsUnlinked;
    QTest::newRow("one song linked and two unlinked meanwhile") << false << Meanwhile::LinkedAndUnlinked;
    QTest::newRow("a song added while it played, unlinked meanwhile")
        << false << Meanwhile::AddedSongUnlinked;
    QTest::newRow("shown again without another list between") << false << Meanwhile::SameListAgain;
    QTest::newRow("a recent play period") << true << Meanwhile::Nothing;
}

// Row 3 plays; another list is shown, then the playing one again: the list
// on show is the model that plays, with row 3 current, and what the user
// removes from it does not play next.
void TestPlayListManager::theListThatPlaysIsTheListOnShow()
{
    QFETCH(bool, recentPeriod);
    QFETCH(Meanwhile, meanwhile);
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("played");
    // -2 is the recent-play period of today; otherwise each data row gets a list of its own, so
    // songs left by earlier rows do not mix in.
    const int played = recentPeriod ? -2 : insertFolder(database, &folder);
    QVERIFY(played != 0);
    if (recentPeriod)
        QVERIFY(clearRecentPlays(database));
    QStringList stored;
    for (int i = 0; i < 8; ++i) {
        PlayListItem* row = songRow(QStringLiteral("played-%1-%2").arg(played).arg(i));
        QVERIFY(recentPeriod ? addRecentPlay(database, row) : addMusicToFolder(database, row, played));
        stored << row->value(8);
        delete row;
    }
    if (recentPeriod) // the period reads the newest play first
        std::reverse(stored.begin(), stored.end());
    m_manager = new PlayListManager(nullptr);
    // Makes an unrelated model current first. The list read next is then only selected, until
    // activatePlayList turns it into the one that plays.
    m_manager->activatePlayList(m_manager->createPlayList(QStringLiteral("another"))); // what played before
    currentLocalListId = played;
    m_manager->readPlayLists();
    PlayListModel* playing = m_manager->selectedPlayList();
    QCOMPARE(urls(playing), stored);
    QVERIFY(playing->setCurrent(3));
    m_manager->activatePlayList(playing); // what a double click does
    // Kept as a path because the row number may change: once rows 5 and 0 are unlinked, the song
    // at row 3 is at row 2.
    const QString playingUrl = playing->currentItem()->value(8);
    QString addedKey;
    if (meanwhile == Meanwhile::AddedSongUnlinked) { // as a hand-over or the loader adds it
        PlayListItem* row = songRow(QStringLiteral("added-while-playing"));
        QVERIFY(addMusicToFolder(database, row, played));
        // The key is copied before the row is handed to the model, which owns it from then on. The
        // song is left out of `stored` because it is expected to be gone at the end.
        addedKey = row->value(15);
        playing->add(row);
    }

    // The playing model must survive losing its place on show: the selected model changes while
    // the current one stays the same object.
    if (meanwhile != Meanwhile::SameListAgain) {
        currentLocalListId = m_longList;
        m_manager->readPlayLists();
        QVERIFY(m_manager->selectedPlayList() != playing);
        QCOMPARE(m_manager->currentPlayList(), playing);
        m_manager->finishPagedReads();
    }
    if (meanwhile == Meanwhile::AddedSongUnlinked)
        QVERIFY(removeMusicFromFolder(database, addedKey, played));
    if (meanwhile == Meanwhile::SongsUnlinked || meanwhile == Meanwhile::LinkedAndUnlinked) {
        // The higher row goes first, because removing row 0 first would shift `stored` and row 5
        // would then be another song. Only the store changes here; the model still holds its old
        // rows, so item(row) finds the right keys.
        for (int row : {5, 0}) {
            QVERIFY(removeMusicFromFolder(database, playing->item(row)->value(15), played));
            stored.removeAt(row);
        }
    }
    if (meanwhile == Meanwhile::SongLinked || meanwhile == Meanwhile::LinkedAndUnlinked) {
        PlayListItem* row = songRow(QStringLiteral("linked-meanwhile"));
        QVERIFY(addMusicToFolder(database, row, played));
        stored << row->value(8);
        delete row;
    }
    currentLocalListId = played;
    m_manager->readPlayLists();

    PlayListModel* shown = m_manager->selectedPlayList();
    // Compares pointers: showing the list again must bring back the playing model and update it,
    // not build a second model with the same songs. A second one would leave the user editing a
    // list that does not play.
    QCOMPARE(shown, playing);
    QCOMPARE(m_manager->currentPlayList(), shown);
    QCOMPARE(urls(shown), stored);
    QCOMPARE(shown->currentItem()->value(8), playingUrl);
    QCOMPARE(shown->currentIndex(), stored.indexOf(playingUrl));

    // The two songs after the current one are removed from the list on show:
    // the one after them plays next, and next and previous walk what is shown.
    const int current = shown->currentIndex();
    // With row 3 current this is the song at row 6. Removing row 4 twice takes the songs of rows 4
    // and 5, since the second has moved up by then, and the song of row 6 ends at row 4. In the
    // shortest case six songs are left with row 2 current, so current + 3 is the last row and
    // still exists.
    const QString afterThem = shown->item(current + 3)->value(8);
    shown->removeAt(current + 1);
    shown->removeAt(current + 1);
    // Asks for the current list again instead of using `shown`, to follow the queue playback uses.
    // nextItem() is checked first because it only looks ahead, while next() moves the current row.
    PlayListModel* queue = m_manager->currentPlayList();
    QCOMPARE(queue->nextItem()->value(8), afterThem);
    QVERIFY(queue->next());
    QCOMPARE(queue->currentItem()->value(8), afterThem);
    QVERIFY(queue->previous());
    QCOMPARE(queue->currentItem()->value(8), playingUrl);

    if (recentPeriod) {
        QVERIFY(clearRecentPlays(database));
        for (int i = 0; i < 2; ++i) { // the period the other tests read
            PlayListItem* row = songRow(QStringLiteral("recent-%1").arg(i));
            QVERIFY(addRecentPlay(database, row));
            delete row;
        }
    }
}

void TestPlayListManager::theLastPlayListThatIsTheListOnShowIsHeldOnce_data()
{
    QTest::addColumn<QString>("lastPlayList"); // made of the list on show
    QTest::addColumn<bool>("heldOnce");
    QTest::newRow("the same songs") << "same" << true;
    // The stored list id is 1 although the last play list holds the long list's songs; the match
    // must rest on the songs, not on which list was on show.
    QTest::newRow("the same songs, another list on show at the last exit") << "same, shown later" << true;
    QTest::newRow("the same songs in another order") << "reversed" << false;
    QTest::newRow("one song less") << "shorter" << false;
    QTest::newRow("another list on show at the last exit") << "another list" << false;
    QTest::newRow("nothing played at the last exit") << "none" << false;
}

// A start that plays at once reads the last play list; when it holds the
// songs of the list on show, in the same order, that list's model plays and
// no second copy is read.
void TestPlayListManager::theLastPlayListThatIsTheListOnShowIsHeldOnce()
{
    QFETCH(QString, lastPlayList);
    QFETCH(bool, heldOnce);
    QList<PlayListItem*> rows = readFolderMusicItems(database, m_longList);
    QCOMPARE(rows.size(), kLongList);
    if (lastPlayList == QLatin1String("reversed"))
        std::reverse(rows.begin(), rows.end());
    if (lastPlayList == QLatin1String("shorter"))
        delete rows.takeLast();
    const bool none = lastPlayList == QLatin1String("none");
    if (none) {
        qDeleteAll(rows);
        rows.clear();
    }
    // For "none" this saves an empty list, which also clears what an earlier test may have left.
    saveLastPlayList(database, rows);
    QStringList expected;
    for (PlayListItem* row : qAsConst(rows))
        expected << row->value(8);
    qDeleteAll(rows);
    const bool anotherList = lastPlayList == QLatin1String("another list");
    currentLocalListId = anotherList ? 1 : m_longList;
    currentSetting->lasttab_id = lastPlayList == QLatin1String("same, shown later") ? 1 : currentLocalListId;
    // Row 4 is the last of the five songs in list 1, and 1100 lies in a later page of the long
    // list. The stored row therefore exists in the saved queue, but in the "another list" case not
    // in the list on show.
    currentSetting->lasttab_musicid = anotherList ? 4 : 1100;

    m_manager = new PlayListManager(nullptr);
    PlayListModel* shown = m_manager->selectedPlayList();
    // Counted before the last play list is read, so that a second model shows as one more.
    const int models = m_manager->count();
    // The call returns false when there is no last play list. The list on show then stays current
    // and no model is added, which is why `none` is joined with `heldOnce` in the next checks.
    QCOMPARE(m_manager->readLastPlayListAsCurrent(), !none);
    PlayListModel* playing = m_manager->currentPlayList();
    QCOMPARE(playing == shown, heldOnce || none);
    QCOMPARE(m_manager->count(), heldOnce || none ? models : models + 1);
    m_manager->finishPagedReads();
    QCOMPARE(m_manager->selectedPlayList(), shown);
    if (none) { // the list on show plays, from its first row
        // The stored row 1100 is ignored here, because it counts only as a row of the last play
        // list and that is empty.
        QCOMPARE(shown->currentIndex(), 0);
        return;
    }
    QCOMPARE(urls(playing), expected);
    QCOMPARE(playing->currentIndex(), currentSetting->lasttab_musicid);
    // The list on show marks a row only when it is the list that plays.
    if (!heldOnce)
        QCOMPARE(shown->currentIndex(), -1);
    saveLastPlayList(database, QList<PlayListItem*>());
}

// Plays through an exit and a start by hand: save the rows and the current row, destroy the
// manager, build a new one and hand it the stored queue.
void TestPlayListManager::remembersTheQueueAcrossARestart()
{
    m_manager = new PlayListManager(nullptr);
    QList<PlayListItem*> queue{songRow("q0"), songRow("q1"), songRow("q2")};
    // The manager takes over the rows, so the test does not delete them. The same holds for the
    // result of readLastPlayList below.
    m_manager->readCurrentPlayLists(queue, QString());
    PlayListModel* playing = m_manager->currentPlayList();
    QVERIFY(playing->setCurrent(2));
    const QStringList before = urls(playing);
    QVERIFY(saveLastPlayList(database, playing->items()));
    currentSetting->lasttab_musicid = playing->currentIndex();
    // The first manager must be gone before the next is built, since instance() answers for a
    // single manager.
    delete m_manager;

    m_manager = new PlayListManager(nullptr);
    PlayListModel* shown = m_manager->selectedPlayList();
    m_manager->readCurrentPlayLists(readLastPlayList(database), QString());
    PlayListModel* restored = m_manager->currentPlayList();
    // The restored queue gets a model of its own and becomes current, while the list on show stays
    // selected and unchanged.
    QVERIFY(restored != shown);
    QCOMPARE(m_manager->selectedPlayList(), shown);
    QCOMPARE(urls(restored), before);
    QCOMPARE(restored->currentIndex(), 2);
}

void TestPlayListManager::playModeSetsTheOrderOfEveryModel_data()
{
    QTest::addColumn<int>("playMode");
    QTest::addColumn<int>("repeatSignals");
    QTest::addColumn<int>("shuffleSignals");
    QTest::addColumn<bool>("shuffled");
    QTest::newRow("sequence") << 1 << 1 << 0 << false;
    QTest::newRow("random") << 2 << 0 << 1 << true;
    QTest::newRow("single") << 3 << 0 << 0 << false;
}

// The spies are connected after construction, so they count only what readPlayLists sends. Mode 1
// announces repeat, mode 2 announces shuffle, and mode 3 announces neither.
void TestPlayListManager::playModeSetsTheOrderOfEveryModel()
{
    QFETCH(int, playMode);
    QFETCH(int, repeatSignals);
    QFETCH(int, shuffleSignals);
    QFETCH(bool, shuffled);
    currentSetting->playmode = playMode;
    m_manager = new PlayListManager(nullptr);
    QCOMPARE(m_manager->isShuffle(), playMode == 2);
    QCOMPARE(m_manager->isRepeatableList(), playMode == 1);
    QSignalSpy repeat(m_manager, &PlayListManager::repeatableListChanged);
    QSignalSpy shuffle(m_manager, &PlayListManager::shuffleChanged);
    m_manager->readPlayLists();
    QCOMPARE(repeat.count(), repeatSignals);
    QCOMPARE(shuffle.count(), shuffleSignals);
    QCOMPARE(m_manager->selectedPlayList()->isShuffle(), shuffled);
    if (repeatSignals)
        QCOMPARE(repeat.first().first().toBool(), true);
    // The argument plays no part: the stored play mode decides.
    m_manager->setRepeatableList(false);
    // Passing false still sends one more signal in mode 1, so the count goes from 1 to 2; in modes
    // 2 and 3 it stays 0.
    QCOMPARE(repeat.count(), repeatSignals * 2);
}

// No name and an empty name both take the default one. The first list gets it plain, and each
// later one gets the next number in brackets. The playListAdded signal carries the index of the
// new model.
void TestPlayListManager::createPlayListNamesUniquely()
{
    m_manager = new PlayListManager(nullptr);
    QSignalSpy added(m_manager, &PlayListManager::playListAdded);
    PlayListModel* a = m_manager->createPlayList();
    PlayListModel* b = m_manager->createPlayList(QString());
    PlayListModel* c = m_manager->createPlayList();
    QCOMPARE(a->name(), PlayListManager::tr("Playlist"));
    QCOMPARE(b->name(), PlayListManager::tr("Playlist") + QStringLiteral(" (1)"));
    QCOMPARE(c->name(), PlayListManager::tr("Playlist") + QStringLiteral(" (2)"));
    QCOMPARE(added.count(), 3);
    QCOMPARE(added.last().first().toInt(), m_manager->indexOf(c));
}

void TestPlayListManager::removeAndMoveRefuseWhatTheyMustNot()
{
    m_manager = new PlayListManager(nullptr);
    PlayListModel* current = m_manager->currentPlayList();
    m_manager->createPlayList(QStringLiteral("other"));
    const int count = m_manager->count();
    // The current model refuses to be removed and an index of -1 is ignored, so the count must not
    // change.
    m_manager->removePlayList(current);
    m_manager->removePlayList(-1);
    QCOMPARE(m_manager->count(), count);

    QSignalSpy moved(m_manager, &PlayListManager::playListMoved);
    m_manager->move(0, 0);
    // With two models the valid positions are 0 and 1. Moving to count(), which is 2, is out of
    // range and must be refused without a signal, just like a move onto the same position.
    m_manager->move(0, m_manager->count());
    QCOMPARE(moved.count(), 0);
    m_manager->move(0, 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_manager->playListNames().first(), QStringLiteral("other"));
}

void TestPlayListManager::readersKeepTheirModels()
{
    m_manager = new PlayListManager(nullptr);
    PlayListModel* shown = m_manager->selectedPlayList();
    QSignalSpy selected(m_manager, &PlayListManager::selectedPlayListChanged);

    // Replaces the selected model without sending selectedPlayListChanged, which the spy confirms.
    m_manager->readDownloadedPlayLists();
    QCOMPARE(selected.count(), 0);
    QCOMPARE(m_manager->selectedPlayList()->name(), QStringLiteral("downloaded"));
    // The model on show was also the current one: it stays.
    QVERIFY(m_manager->playLists().contains(shown));

    Entity_Music music;
    music.name = QStringLiteral("radio song");
    music.musicid = 12;
    music.upload_url = QStringLiteral("/radio/a.mp3");
    // The record lives on the stack and stays with the test; the list only points to it, so it
    // must outlive both calls that read it.
    QList<Entity_Music*> records{&music};
    PlayListModel* downloaded = m_manager->selectedPlayList();
    m_manager->readCurrentPlayLists(&records, QStringLiteral("radio"));
    QCOMPARE(m_manager->currentPlayList()->name(), QStringLiteral("radio"));
    QCOMPARE(m_manager->selectedPlayList(), downloaded);
    QVERIFY(m_manager->playLists().contains(shown));
    PlayListItem* row = m_manager->currentPlayList()->item(0);
    // The numeric musicid arrives as the text "12" under key 3. Such a row has "0" under 18, where
    // songRow puts "1", and has no key 9 at all.
    QCOMPARE(row->value(3), QStringLiteral("12"));
    QCOMPARE(row->value(18), QStringLiteral("0"));
    QVERIFY(!row->contains(9));

    const int rows = downloaded->count();
    // A null list adds nothing. The real one adds its song to the selected model, although "radio"
    // is the current one by now.
    m_manager->appendPlayLists(nullptr);
    QCOMPARE(downloaded->count(), rows);
    m_manager->appendPlayLists(&records);
    QCOMPARE(downloaded->count(), rows + 1);
}

void TestPlayListManager::removedCurrentModelIsNeverUsed()
{
    m_manager = new PlayListManager(nullptr);
    PlayListModel* other = m_manager->createPlayList(QStringLiteral("other"));
    // Another model has to be selected first, so that removing the current one leaves the manager
    // with a selected model but no current one.
    m_manager->selectPlayList(other);
    PlayListModel* current = m_manager->currentPlayList();
    QVERIFY(current != other);
    m_manager->removeCurrentPlayList(current);
    // The removal may finish only when the event loop runs, so the check is retried. The pending
    // deferred deletes are then run by hand, so the model is really gone when the getters are
    // called; `current` is compared only as an address.
    QTRY_VERIFY(!m_manager->playLists().contains(current));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_manager->currentPlayList());
    QCOMPARE(m_manager->currentPlayListIndex(), -1);
    m_manager->clear(); // acts on the selected model
    QCOMPARE(other->count(), 0);
}

void TestPlayListManager::deletedSelectedModelIsNeverUsed()
{
    m_manager = new PlayListManager(nullptr);
    PlayListModel* other = m_manager->createPlayList(QStringLiteral("other"));
    m_manager->selectPlayList(other);
    QCOMPARE(m_manager->selectedPlayList(), other);
    // Deletes the model behind the manager's back. The getters must then report no model, and the
    // old pointer serves below only as an address to look for.
    delete other; // by someone other than the manager
    QVERIFY(!m_manager->selectedPlayList());
    QVERIFY(!m_manager->playLists().contains(other));
    m_manager->clear(); // forwarded to no model
    m_manager->sort(1);
    QCOMPARE(m_manager->selectedPlayListIndex(), -1);
}

void TestPlayListManager::autosaveFollowsTheOption()
{
    // Set before the manager is built and switched while it is alive, to show that each added song
    // goes by the option of that moment.
    PlumoUiSettings::instance()->setAutoSavePlayList(true);
    m_manager = new PlayListManager(nullptr);
    QTimer* timer = m_manager->findChild<QTimer*>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5000);
    m_manager->selectedPlayList()->add(songRow("autosave"));
    QVERIFY(timer->isActive());
    // Stopped so that an active timer after the next add could only have been started by that add.
    timer->stop();
    PlumoUiSettings::instance()->setAutoSavePlayList(false);
    m_manager->selectedPlayList()->add(songRow("no autosave"));
    QVERIFY(!timer->isActive());
    PlumoUiSettings::instance()->setAutoSavePlayList(true);
}

namespace
{
// A message handler is a plain function without an object, so the counter and the previous handler
// have to be globals.
int g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        ++g_warnings;
    // Passes each message on, so the test log stays complete while the warnings are counted.
    g_previousHandler(type, context, message);
}
} // namespace

void TestPlayListManager::registriesWorkWithoutAPluginFolder()
{
    // The plug-in path holds a stray file but none of the registries' folders:
    // no registry reads the path's own files.
    const QString path = QDir::currentPath() + QStringLiteral("/no-plugin-folders-here");
    QVERIFY(QDir().mkpath(path));
    QFile stray(path + QStringLiteral("/stray.so"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.write("not a plug-in");
    stray.close();
    // The path is set before the registries are first asked for anything in this test, so that
    // they look in this folder.
    qputenv("PLUMO_PLUGINS_PATH", QFile::encodeName(path));
    g_warnings = 0;
    g_previousHandler = qInstallMessageHandler(countWarnings);
    QVERIFY(PlayListParser::formats().isEmpty());
    QVERIFY(!PlayListParser::findByPath(QStringLiteral("/music/list.m3u")));
    QVERIFY(PlayListParser::nameFilters().isEmpty());
    QObject parent;
    General::create(&parent);
    // Without factories, General::create must add no child to its parent. The file dialog differs:
    // one factory remains without plug-ins, and it yields QtFileDialog.
    QVERIFY(General::factories().isEmpty());
    QVERIFY(parent.children().isEmpty());
    QCOMPARE(FileDialog::factories().size(), 1);
    QCOMPARE(QString::fromLatin1(FileDialog::instance()->metaObject()->className()),
             QStringLiteral("QtFileDialog"));
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(g_warnings, 0);
}

namespace
{

// The links of local list `listId` in the store, whether the list exists or not.
int linksOf(int listId)
{
    QSqlQuery q(database->connection);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM folder_music_list WHERE folderid = ?"));
    q.addBindValue(listId);
    // Returns -1 when the query fails, so that a failure is not mistaken for a list with no links.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Returns the id of the new list. Names may repeat, as the data rows below make "loading" and
// "other" again each time, so lists are told apart by id alone.
int makeList(const QString& name)
{
    Entity_Folder folder;
    folder.folder_name = name;
    return insertFolder(database, &folder);
}

} // namespace

void TestPlayListManager::nothingIsStoredInAListThatLostItsSongsWhileFilesAreAdded_data()
{
    // A folder of many small songs is being read into list L (on show) when
    // L loses its songs by "删除列表" or "清空列表". `how`: "delete" or
    // "clear"; `elsewhere`: L plays while another list is on show (its model
    // and loader stay), or the list that loses its songs is another one.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("deleted while a folder is read into it") << "delete"
                                                            << "";
    QTest::newRow("emptied while a folder is read into it") << "clear"
                                                            << "";
    QTest::newRow("deleted while it plays and another list is on show") << "delete"
                                                                        << "another shown";
    QTest::newRow("emptied while it plays and another list is on show") << "clear"
                                                                        << "another shown";
    QTest::newRow("another list deleted: the folder is read whole") << "delete"
                                                                    << "another deleted";
}

void TestPlayListManager::nothingIsStoredInAListThatLostItsSongsWhileFilesAreAdded()
{
    QFETCH(QString, how);
    QFETCH(QString, elsewhere);
    // More songs than several batches (of 200), each a few milliseconds long.
    const int songs = 900;
    const QString folder = QDir::currentPath() + QStringLiteral("/many");
    // 899.wav is the last file written, so finding it means the folder is complete and the other
    // data rows can reuse it.
    if (!QFileInfo::exists(folder + QStringLiteral("/899.wav"))) {
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < songs; ++i)
            QVERIFY(PlaybackTest::writeWave(
                folder + QStringLiteral("/%1.wav").arg(i, 3, 10, QLatin1Char('0')), 5));
    }
    const int loading = makeList(QStringLiteral("loading"));
    const int other = makeList(QStringLiteral("other"));
    QVERIFY(loading > 1 && other > 1);
    currentLocalListId = loading;
    m_manager = new PlayListManager(nullptr);
    PlayListModel* model = m_manager->selectedPlayList();
    QCOMPARE(model->storedList(), loading);

    // The loader waits after its first stored batch until the list loses its
    // songs, then reads on.
    auto* loader = model->findChild<FileLoader*>();
    QVERIFY(loader);
    // Two semaphores pass control between the threads: `reached` tells the test that the loader
    // has stopped at its first item, and `go` lets the loader continue once the scene is set.
    QSemaphore reached;
    QSemaphore go;
    std::atomic<bool> held{false};
    const QMetaObject::Connection hold = connect(
        loader, &FileLoader::newPlayListItem, loader,
        [&]() {
            // The first call finds false, sets it to true and waits; later calls find true and
            // return, so the loader is held just once.
            if (held.exchange(true))
                return;
            reached.release();
            go.acquire();
        },
        Qt::DirectConnection);
    model->add(folder);
    QVERIFY(reached.tryAcquire(1, 60000));
    // Switching lists leaves `model` as the one that plays, still being filled by its held loader
    // although it is no longer on show.
    if (elsewhere == QLatin1String("another shown")) {
        currentLocalListId = other;
        m_manager->readPlayLists();
        QVERIFY(m_manager->selectedPlayList() != model);
        QCOMPARE(m_manager->currentPlayList(), model);
    }
    const int target = elsewhere == QLatin1String("another deleted") ? other : loading;
    // Released before the list is deleted or emptied: if that call waits for the loader to end, a
    // loader still blocked on `go` would keep it from returning.
    go.release();
    if (how == QLatin1String("delete"))
        QVERIFY(MainLeftMiddleWidget::deleteLocalList(QString::number(target), nullptr));
    else
        QVERIFY(MainLeftMiddleWidget::clearLocalList(target));

    // Whatever the loaders still do ends, and what they handed over arrives.
    for (PlayListModel* list : m_manager->playLists())
        QTRY_VERIFY_WITH_TIMEOUT(!list->isLoaderRunning(), 60000);
    // A finished loader may have left queued calls behind. They are delivered now, so a batch that
    // arrives late is included in the counts below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The lambda refers to local variables, so the connection must not outlast them.
    disconnect(hold);

    if (elsewhere == QLatin1String("another deleted")) {
        // Nothing of the list on show was stopped: every song arrived.
        QCOMPARE(linksOf(loading), songs);
        QCOMPARE(model->count(), songs);
        QCOMPARE(linksOf(other), 0);
        return;
    }
    // The store holds no song of that list, and no list shows one.
    QCOMPARE(linksOf(loading), 0);
    // Looks through every model the manager holds, because the one that was loading may be playing
    // without being selected.
    for (PlayListModel* list : m_manager->playLists()) {
        if (list->storedList() == loading)
            QCOMPARE(list->count(), 0);
    }
    // A list made now holds nothing.
    const int made = makeList(QStringLiteral("made after"));
    QVERIFY(made > 1);
    QCOMPARE(linksOf(made), 0);
    QVERIFY(readFolderMusicKeys(database, made).isEmpty());
    if (how == QLatin1String("clear"))
        QVERIFY(readFolderMusicKeys(database, loading).isEmpty());
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TestPlayListManager)
#include "tst_playlistmanager.moc"
