// The music page inside the main window's list panel, against the stand-in
// site: the first-start default list, the layout and views, the songs handed
// over by site pages, the local list commands, the recently played lists, the
// cloud collection's browsing and edits with their exact requests, and the
// answers that a sign-out, a sign-in or a newer request makes stale.

#include "addfolderdialog.h"
#include "cloudcollection.h"
#include "downloadbatch_dialog.h"
#include "entity_music.h"
#include "entity_setting.h"
#include "folderitem.h"
#include "folderlistview.h"
#include "foldermanager.h"
#include "foldersmodel.h"
#include "handoverqueue.h"
#include "listwidget.h"
#include "localdatabase.h"
#include "m_music_widget3.h"
#include "mainleftmiddlewidget.h"
#include "modalanswerer.h"
#include "musictestsupport.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "playlisttitlebar.h"
#include "popup_musicdetail_widget.h"
#include "qlightboxwidget.h"
#include "signindialog.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "sitesong.h"
#include "standinsite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <sqlite3.h>

using namespace musictest;

namespace
{

// A song object of the song JSON.
QString songJson(int id, const QString& name, const QString& address = QString())
{
    // A null `address`, the default, gives the usual path made from the id. An empty one that is
    // not null, QStringLiteral(""), leaves the key "c" out, as id 0 leaves out "a". The hand-over
    // tests build songs without an address or without a number this way.
    const QString url = address.isNull() ? QStringLiteral("/mp3/%1.mp3").arg(id) : address;
    QString json = QStringLiteral("{");
    if (id)
        json += QStringLiteral("\"a\":\"%1\",").arg(id);
    json += QStringLiteral("\"b\":\"%1\"").arg(name);
    if (!url.isEmpty())
        json += QStringLiteral(",\"c\":\"%1\"").arg(url);
    // Appended without arg(), which would take the %3 of %3A for a place marker.
    json += QStringLiteral(
        ",\"d\":\"03%3A10\",\"e\":\"7.2M\",\"f\":\"dj\",\"g\":\"%E6%8E%A8\",\"h\":\"77\",\"i\":\"3\","
        "\"j\":\"1\"}");
    return json;
}

// A null model counts as an empty list, so the function can be polled while no list is selected.
QStringList rowNames(PlayListModel* model)
{
    QStringList names;
    if (model) {
        for (const PlayListItem* item : model->items())
            names << item->value(PlayListItem::Name);
    }
    return names;
}

QStringList folderNames(FoldersModel* model)
{
    QStringList names;
    for (const FolderItem* item : model->items())
        names << item->name();
    return names;
}

// Reads the list from the store instead of a model, so a comparison with rowNames() tells whether
// the screen and the store agree. The rows read belong to the caller and are deleted here.
QStringList storedNames(int folderId)
{
    QStringList names;
    const QList<PlayListItem*> items = readFolderMusicItems(database, folderId);
    for (PlayListItem* item : items)
        names << item->value(PlayListItem::Name);
    qDeleteAll(items);
    return names;
}

// The names of the stored local lists.
QStringList listNames()
{
    QStringList names;
    QList<Entity_Folder*>* stored = readFolderList(database);
    for (const Entity_Folder* folder : qAsConst(*stored))
        names << folder->folder_name;
    // The caller owns the records as well as the list that holds them, so both are deleted.
    qDeleteAll(*stored);
    delete stored;
    return names;
}

QByteArray query(StandInSite* site, const QByteArray& path, int index = -1)
{
    const QList<StandInSite::Request> requests = site->requests(path);
    if (requests.isEmpty())
        return QByteArray("<none>");
    return index < 0 ? requests.last().rawQuery : requests.value(index).rawQuery;
}

// Makes the store refuse new links: every later write of a song to a list fails.
void failSongLinks(bool fail)
{
    // The trigger is part of the store's schema, so it also holds for connections that worker
    // threads use, and it stays until it is dropped. cleanup() drops it after each test, and IF
    // EXISTS lets that run when no trigger was made.
    QSqlQuery q(database->connection);
    if (fail)
        q.exec(QStringLiteral("CREATE TRIGGER refuse_links BEFORE INSERT ON folder_music_list "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_links"));
}

// Refuses INSERT alone: while it is in force no list can be made, but existing ones can still be
// renamed or deleted.
void failFolderInserts(bool fail)
{
    QSqlQuery q(database->connection);
    if (fail)
        q.exec(QStringLiteral("CREATE TRIGGER refuse_folders BEFORE INSERT ON folder "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_folders"));
}

// A new entry of the local lists' sidebar.
FolderItem* folderEntry(const QString& id, const QString& name)
{
    // Only an entry for the model: the store is not touched. The id has to be that of a list made
    // with makeFolder(), or 1 or -1 for the two fixed entries.
    auto* entry = new FolderItem;
    entry->insert(FolderItem::Id, id);
    entry->insert(FolderItem::Name, name);
    return entry;
}

// Chooses the entry `text` of the next popup menu that opens.
void chooseInNextMenu(const QString& text)
{
    // Must be set up before the command that opens the menu: a menu run modally blocks its caller,
    // and this timer then fires inside the menu's own event loop, every 20 ms until a popup is
    // there.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the action runs, because the action may start an event loop of its own in
        // which a running timer would fire again.
        timer->stop();
        timer->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                menu->setActiveAction(action);
                action->trigger();
                break;
            }
        }
        // Also reached when no entry has the text. The menu then closes without a choice and the
        // blocked command returns.
        menu->close();
    });
    timer->start();
}

// Call it before the command that asks, since the question blocks until it is answered. The cast
// expects the next modal widget to be a QDialog.
void acceptNextQuestion()
{
    answerNextModal([](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
}

// A slow disk under the reads of worker threads: while `g_slowPageRowMs` is
// above 0, every row of a page of a local list read on a worker takes that
// long, with the page's read lock held (the store lets it go only when its
// statement ends). Installed on every connection opened from then on.
std::atomic<int> g_slowPageRowMs{0};
// Atomic because worker threads count here while the test polls the value to learn that a page is
// being read.
std::atomic<int> g_slowPageRows{0}; // rows read so slowly

// Called by SQLite for each row a statement is about to return; the third argument is that
// statement. Sleeping here keeps the statement open, and with it the read lock.
int slowPageRow(unsigned, void*, void* statement, void*)
{
    const int ms = g_slowPageRowMs.load();
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    // Compares the 11 characters of "SELECT f.id", so statements that begin differently run at
    // full speed even while the delay is on.
    if (ms > 0 && sql && qstrncmp(sql, "SELECT f.id", 11) == 0) {
        ++g_slowPageRows;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return 0;
}

// SQLite runs this for a new connection on the thread that opens it. Connections opened on the GUI
// thread are not traced, so reads made by the tests themselves are not slowed.
int slowWorkerPageReads(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    if (QThread::currentThread() != qApp->thread())
        sqlite3_trace_v2(connection, SQLITE_TRACE_ROW, slowPageRow, nullptr);
    return SQLITE_OK;
}

} // namespace

// One site, one panel and its page serve the whole run, and the slots run in the order declared.
// firstStartLoadsTheDefaultList() has to stay first: it checks what initTestCase() set off, before
// a resetStore() empties the list. Later tests set up the lists and folders they need themselves.
class TestPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstStartLoadsTheDefaultList();
    void layout_data();
    void layout();
    void viewsOfTheLocalTab();
    void viewsOfTheCloudTab();
    void formatTime_data();
    void formatTime();

    void songJsonIsRead_data();
    void songJsonIsRead();
    void folderNameIsCutFromTheText_data();
    void folderNameIsCutFromTheText();
    void aHandedOverRowIsTheOneConversionOfASong();
    void handOver_data();
    void handOver();
    void handOverWithAFailingStore();
    void aFloodOfHandOversIsStoredInBatches_data();
    void aFloodOfHandOversIsStoredInBatches();
    void handOverIntoANewNamedListThatCannotBeMade();
    void theExitStoresTheCallsInTheirOrderAfterASlowBatch_data();
    void theExitStoresTheCallsInTheirOrderAfterASlowBatch();
    void aListDeletedWhileABatchWaitsTakesNoSong();
    void handedOverSongsSurviveARestart();
    void theListOnShowIsWhatTheStoreHolds_data();
    void theListOnShowIsWhatTheStoreHolds();

    void aUsersWriteWhileAListIsReadInPagesSucceeds_data();
    void aUsersWriteWhileAListIsReadInPagesSucceeds();
    void createAndRenameLocalLists();
    void localListCommandsRefuseTheDefaultAndRecentLists();
    void deletingAListRemovesExactlyItsEntry_data();
    void deletingAListRemovesExactlyItsEntry();
    void nothingOfAListThatLostItsSongsPlays_data();
    void nothingOfAListThatLostItsSongsPlays();
    void theSongListMarksOnlyTheSongThatPlays_data();
    void theSongListMarksOnlyTheSongThatPlays();
    void titleFollowsRenameAndAddedSongs();
    void titleNamesTheRestoredList();
    void removingAndClearingSongs();
    void copyingSongsToAnotherList();
    void recentlyPlayedLists();
    void folderIconOpensTheSongsFolder();
    void downloadCommandsPassTheSignInGate();
    void batchDownloadLeavesTheEarlierDialogOpen();

    void cloudBrowsingWithPaging();
    void cloudFailedPageCanBeRetried();
    void cloudOnePageFolderAndTheDefaultFolder();
    void cloudBackToTheNewestSongs();
    void cloudMissingFolderFallsBackToTheNewest();
    void cloudAnswersFromBeforeASignOutAreDropped();
    void cloudSupersededRequestIsDropped();
    void cloudEditsSendTheExactRequests();
    void cloudAddReflectsTheSongSent();
    void cloudDeleteRemovesTheRowsOfTheIdsSent();
    void cloudCreateKeepsTheSelectedFolder();
    void cloudFolderDeleteAndClear();
    void cloudEditsWithoutAnswer();
    void collectMenu();
    void collectOnlyASiteSong_data();
    void collectOnlyASiteSong();
    void dropOnTheHint();

    void renderViews();

private:
    void showLocal(int listId);
    void showCloudFolder(int folderId, int songs);
    // Asked again at each use, because showing another list changes the selected model. A test
    // that keeps the returned pointer means the list that was on show at that moment.
    PlayListModel* shown() const { return PlayListManager::instance()->selectedPlayList(); }
    FoldersModel* folders() const { return FolderManager::instance()->selectedPlayList(); }
    void resetStore();

    StandInSite* m_site = nullptr;
    MainLeftMiddleWidget* m_panel = nullptr;
    // Belongs to the panel. titleNamesTheRestoredList() replaces the panel, so this pointer has to
    // be fetched again there.
    M_Music_Widget3* m_page = nullptr;
    // Taken at the end of initTestCase(), since init() clears the site's record of requests before
    // the first test can look at it.
    int m_defaultListRequests = 0;
};

void TestPage::initTestCase()
{
    // Has to come before the store is opened: SQLite runs an automatic extension only on
    // connections opened after it was registered. The cast gives the function the plain type that
    // the registration call takes.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(slowWorkerPageReads));
    QVERIFY(openStoreAndGlobals());
    qRegisterMetaType<PlayListModel*>();
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    // All hosts must point at the local site before the page exists, because making the page
    // already sends the request for the default list.
    pointAllSiteHostsAt(m_site->host(), m_site->port());
    // A request without an answer is given up after 3 seconds. The slow routes in the tests take
    // at most 400 ms and stay well below that.
    setSiteReplyTimeoutMs(3000);
    // Songs 901 and 902; the page count of -1 leaves the paging block out of the reply. It has to
    // be ready before the page asks for it.
    m_site->setReply("/xml/morenPlayList.xml", songPageXml(901, 2, -1, 0));
    // Not kept in a variable, as the tests reach it through instance(). It is made before the
    // panel, whose page works with it.
    new PlayListManager(nullptr);
    m_panel = new MainLeftMiddleWidget;
    m_panel->resize(83 + 300, 560);
    m_panel->show();
    m_page = m_panel->musicPage();
    // Waits first for the request to arrive and then for the page to finish with it, so no request
    // from the start is left to mix with those of the tests.
    QVERIFY(m_site->waitForRequests(1, 5000, "/xml/morenPlayList.xml"));
    QTRY_VERIFY(!m_page->isRequestRunning());
    m_defaultListRequests = m_site->requestCount("/xml/morenPlayList.xml");
}

void TestPage::cleanupTestCase()
{
    delete m_panel;
}

void TestPage::init()
{
    // An empty member name means that nobody is signed in; tests of the cloud collection sign in
    // themselves.
    signIn(QString());
    m_site->clearRequests();
    // Keeps the tests from opening windows on the desktop. It also replaces the function that
    // folderIconOpensTheSongsFolder() installs, which refers to a local variable of that test and
    // must not be called after it.
    M_Music_Widget3::openUrl = [](const QUrl&) { return true; };
}

void TestPage::cleanup()
{
    // cleanup() also runs after a test that failed halfway, so a refusing trigger does not reach
    // the next one.
    failSongLinks(false);
    failFolderInserts(false);
    // An answer still on its way would otherwise change the lists of the next test.
    QTRY_VERIFY(!m_page->isRequestRunning());
    if (currentLeftTab != 0)
        m_panel->bnt_GridItemList_Clicked();
}

void TestPage::resetStore()
{
    // Empties links, songs, recent plays and all lists but the default one. The sidebar's model
    // does not read the store again by itself, so it is given its two fixed entries by hand.
    QSqlQuery q(database->connection);
    q.exec(QStringLiteral("DELETE FROM folder_music_list"));
    q.exec(QStringLiteral("DELETE FROM local_music_list"));
    q.exec(QStringLiteral("DELETE FROM recent_music_list"));
    q.exec(QStringLiteral("DELETE FROM folder WHERE id <> 1"));
    folders()->clear();
    folders()->add(QList<FolderItem*>{folderEntry(QStringLiteral("1"), QStringLiteral("默认列表")),
                                      folderEntry(QStringLiteral("-1"), QStringLiteral("最近播放"))});
    // Reads list 1 anew; until then the page still shows the rows from before the deletion.
    showLocal(1);
}

void TestPage::showLocal(int listId)
{
    // Marks the entry when the sidebar has one. The id is also set directly below, so a list made
    // with makeFolder() alone can be shown, as in theSongListMarksOnlyTheSongThatPlays(). The
    // handler of the local tab's button then loads the list the variable names.
    for (FolderItem* item : folders()->items()) {
        if (item->id().toInt() == listId)
            folders()->setCurrent(item);
    }
    currentLocalListId = listId;
    m_panel->bnt_GridItemList_Clicked();
}

void TestPage::firstStartLoadsTheDefaultList()
{
    // The page was made with an empty list: the site's default list was asked
    // for once, stored in the default list and shown.
    QTRY_COMPARE(storedNames(1), QStringList({"Song 901", "Song 902"}));
    QTRY_COMPARE(rowNames(shown()), QStringList({"Song 901", "Song 902"}));
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 2 首歌曲 - 默认列表"));
    QCOMPARE(m_defaultListRequests, 1);
    m_site->clearRequests();

    // a page whose list already has songs asks for nothing
    M_Music_Widget3 second(PlayListManager::instance(), nullptr);
    // A request that is not sent cannot be waited for, so one sent by mistake gets 50 ms to arrive
    // before the count is taken.
    QTest::qWait(50);
    QCOMPARE(m_site->requestCount("/xml/morenPlayList.xml"), 0);
    QVERIFY(!second.isRequestRunning());
}

void TestPage::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<QRect>("slider");
    // Below the title of 24 pixels the list starts at 25 and is 500 - 30 = 470 high. The slider
    // lies over its rightmost 10 pixels, from 290 on, and is 2 pixels shorter.
    QTest::newRow("300 x 500") << QSize(300, 500) << QRect(0, 0, 300, 24) << QRect(0, 25, 300, 470)
                               << QRect(290, 25, 10, 468);
    // One pixel above the limits 250 and 47 that the next two rows test. The list gets 48 - 30 =
    // 18 pixels, and the slider has no height left.
    QTest::newRow("251 x 48 lays out")
        << QSize(251, 48) << QRect(0, 0, 251, 24) << QRect(0, 25, 251, 18) << QRect(241, 25, 10, 0);
    // Falling short in one direction is enough: at 250 wide or 47 high the widgets keep the places
    // that the size 300 x 500 gave them.
    QTest::newRow("250 wide leaves everything")
        << QSize(250, 500) << QRect(0, 0, 300, 24) << QRect(0, 25, 300, 470) << QRect(290, 25, 10, 468);
    QTest::newRow("47 high leaves everything")
        << QSize(400, 47) << QRect(0, 0, 300, 24) << QRect(0, 25, 300, 470) << QRect(290, 25, 10, 468);
}

void TestPage::layout()
{
    QFETCH(QSize, size);
    QFETCH(QRect, title);
    QFETCH(QRect, list);
    QFETCH(QRect, slider);
    // A page of its own leaves the shared one at its size. It is laid out at 300 x 500 and shown
    // first, because the rows that change nothing are compared with that earlier layout.
    M_Music_Widget3 page(PlayListManager::instance(), nullptr);
    page.resize(300, 500);
    page.show();
    page.resize(size);
    QCOMPARE(page.titleBarWidget()->geometry(), title);
    QCOMPARE(page.listWidget()->geometry(), list);
    QCOMPARE(page.sliderWidget()->geometry(), slider);
}

void TestPage::viewsOfTheLocalTab()
{
    resetStore();
    const int empty = makeFolder(QStringLiteral("Empty"));
    // makeFolder() writes to the store only, so the sidebar entry is added by hand for showLocal()
    // to mark.
    folders()->add(folderEntry(QString::number(empty), QStringLiteral("Empty")));
    showLocal(empty);
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents.
    QVERIFY(!m_page->emptyListPanelWidget()->isHidden());
    QVERIFY(m_page->listWidget()->isHidden());
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 0 首歌曲 - Empty"));
    // a song arriving gives the list back
    m_page->appendMustToList(songJson(5, QStringLiteral("one")), false);
    QTRY_VERIFY(!m_page->isHandOverRunning());
    QVERIFY(m_page->emptyListPanelWidget()->isHidden());
    QVERIFY(!m_page->listWidget()->isHidden());

    // an empty recently played list shows the empty list, not the hint
    showLocal(-1);
    QVERIFY(m_page->emptyListPanelWidget()->isHidden());
    QVERIFY(!m_page->listWidget()->isHidden());
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 0 首歌曲 - 最近播放"));
}

void TestPage::viewsOfTheCloudTab()
{
    resetStore();
    m_panel->collectButton()->click(); // nobody signed in
    QCOMPARE(currentLeftTab, 1);
    QVERIFY(!m_page->loginPanelWidget()->isHidden());
    QVERIFY(m_page->titleBarWidget()->isHidden());
    QVERIFY(m_page->listWidget()->isHidden());

    m_site->setReply("/box_load_folder.asp", folderListXml({{12, QStringLiteral("House")}}));
    m_site->setReply("/box_load_DJ.asp", songPageXml(501, 3, 1, 3));
    signIn(QStringLiteral("member"));
    m_page->handleLogined();
    QVERIFY(m_page->loginPanelWidget()->isHidden());
    // No folder was chosen, so these are the member's newest songs, and the title ends after the
    // dash without a name.
    QTRY_COMPARE(shown()->count(), 3);
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 3 首歌曲 - "));
    QVERIFY(m_page->loadingOverlay()->isHidden());

    // handleLogined with the list on show does nothing; the local tab's
    // sign-out keeps the view but drops the cloud songs
    m_site->clearRequests();
    m_page->handleLogined();
    QCOMPARE(m_site->requestCount(), 0);
    m_panel->bnt_GridItemList_Clicked();
    m_page->handleLogout();
    signIn(QString());
    QVERIFY(m_page->loginPanelWidget()->isHidden());
    // Signing out on the local tab drops the loaded songs and sets the next page back to 1, so
    // another member starts from the beginning.
    QVERIFY(!m_page->loadedCloudSongs());
    QCOMPARE(m_page->nextCloudPage(), 1);
    // The sign-in panel appears when the cloud tab is opened with nobody signed in; the sign-out
    // before it left the local view alone.
    m_panel->collectButton()->click();
    QVERIFY(!m_page->loginPanelWidget()->isHidden());
}

void TestPage::formatTime_data()
{
    // Below one hour the text is minutes and seconds, from one hour on it is hours and minutes
    // with the seconds dropped. 7325 s are 2 h, 2 min and 5 s and read 02:02, while 3599 s still
    // read 59:59.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("59 s") << 59 << "00:59";
    QTest::newRow("3599 s") << 3599 << "59:59";
    QTest::newRow("one hour") << 3600 << "01:00";
    QTest::newRow("7325 s") << 7325 << "02:02";
}

void TestPage::formatTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(M_Music_Widget3::formatTime(seconds), text);
}

void TestPage::songJsonIsRead_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("fields"); // a|b|c|d|e|f|g|h|i|j of the first element
    // Key g stays as it came, while b, c, d, f and h are decoded: %31%32 in h becomes 12. The
    // value of a is accepted as a number here and as text in the next row.
    QTest::newRow("keys a to j, percent-decoded where they should be")
        << "{\"a\":501,\"b\":\"%E5%A4%9C%E6%9B%B2\",\"c\":\"%2Fmp3%2F501.mp3\",\"d\":\"03%3A10\",\"e\":"
           "\"7M\","
           "\"f\":\"%E5%B0%8F\",\"g\":\"%E6%8E%A8\",\"h\":\"%31%32\",\"i\":4,\"j\":\"0\"}"
        << true
        << QStringList({"501", "夜曲", "/mp3/501.mp3", "03:10", "7M", "小", "%E6%8E%A8", "12", "4", "0"});
    QTest::newRow("a music id as text, missing keys empty")
        << "{\"a\":\"77\",\"b\":\"x\"}" << true << QStringList({"77", "x", "", "", "", "", "", "", "", ""});
    QTest::newRow("no music id reads 0")
        << "{\"b\":\"x\"}" << true << QStringList({"0", "x", "", "", "", "", "", "", "", ""});
    QTest::newRow("a raw character above Latin-1 arrives whole")
        << QStringLiteral("{\"a\":1,\"b\":\"夜\"}") << true
        << QStringList({"1", "夜", "", "", "", "", "", "", "", ""});
    // The text is a series of elements without enclosing brackets, so a lone 5 is one element. It
    // counts as read and gives a song with number 0 and empty fields.
    QTest::newRow("an element that is no object reads empty")
        << "5" << true << QStringList({"0", "", "", "", "", "", "", "", "", ""});
    // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit number can
    // hold, so it comes out as a floating-point text. The lowest signed 64-bit number still fits
    // and keeps its digits.
    QTest::newRow("a whole number beyond 64 bits in its exponent form")
        << "{\"a\":1,\"i\":18446744073709551616,\"j\":-9223372036854775808}" << true
        << QStringList({"1", "", "", "", "", "", "", "", "1.8446744073709552e+19", "-9223372036854775808"});
    QTest::newRow("broken text") << "{\"a\":1," << false << QStringList();
}

void TestPage::songJsonIsRead()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);
    QList<QJsonObject> elements;
    QCOMPARE(M_Music_Widget3::readSongJson(json, &elements), ok);
    if (!ok)
        return;
    const Entity_Music song = M_Music_Widget3::songFromJson(elements.first());
    QCOMPARE(QStringList({QString::number(song.musicid), song.name, song.upload_url, song.playtime,
                          song.filesize, song.uploadhy, song.TuiJian, song.HYhomeID, song.ding, song.cai}),
             fields);
    // The key is the number as text, so a song without a number gets the key "0".
    QCOMPARE(song.musickey, QString::number(song.musicid));
    // Whatever the text held, the row is one of an online song: columns 2, 18 and 21 are "0", and
    // the site address stands in both 8 and 9, although there is no local file.
    std::unique_ptr<PlayListItem> item(M_Music_Widget3::itemFromHandOver(song));
    QCOMPARE(item->value(2), QStringLiteral("0"));
    QCOMPARE(item->value(8), song.upload_url);
    QCOMPARE(item->value(9), song.upload_url);
    QCOMPARE(item->value(18), QStringLiteral("0"));
    QCOMPARE(item->value(21), QStringLiteral("0"));
}

void TestPage::aHandedOverRowIsTheOneConversionOfASong()
{
    // Every field of the record reaches the row as the one conversion puts
    // it there; the hand-over adds the tag path, the song's address.
    Entity_Music song;
    song.id = 4;
    song.musicid = 77;
    song.name = QStringLiteral("夜曲");
    song.upload_url = QStringLiteral("/mp3/77.mp3");
    song.local_url = QStringLiteral("/home/u/77.mp3");
    song.local_folder = QStringLiteral("/home/u/77.tmp");
    song.playtime = QStringLiteral("03:10");
    song.filesize = QStringLiteral("7M");
    song.uploadhy = QStringLiteral("小");
    song.downdjbi = QStringLiteral("10");
    song.TuiJian = QStringLiteral("1");
    song.HYhomeID = QStringLiteral("12");
    song.ding = QStringLiteral("4");
    song.cai = QStringLiteral("2");
    song.musictype = 1;
    song.status = QStringLiteral("saved");
    song.filelength = 4096;
    song.musickey = QStringLiteral("77");
    song.format = QStringLiteral("mp3");
    std::unique_ptr<PlayListItem> handed(M_Music_Widget3::itemFromHandOver(song));
    std::unique_ptr<PlayListItem> converted(PlayListItem::fromMusic(song, true));
    // Walks the keys by number, so a key added between Name and FileLength is compared without a
    // change here. The message gives the number of the key that differs.
    for (int key = PlayListItem::Name; key <= PlayListItem::FileLength; ++key)
        QVERIFY2(handed->value(key) == converted->value(key), qPrintable(QString::number(key)));
    // The loop would also pass if both rows lacked a value, so this one is compared with the text
    // that was put into the record.
    QCOMPARE(handed->value(PlayListItem::DownDjbi), QStringLiteral("10"));
    QCOMPARE(handed->value(PlayListItem::TagPath), song.upload_url);
}

void TestPage::folderNameIsCutFromTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // The name is cut from the raw text by its distance from the colon, not parsed. After `:"`
    // comes Party; with a blank after the colon the same distance ends before the quote, which
    // stays in the name. The key is not looked at, as the row with "x" shows.
    QTest::newRow("the plain form") << "{\"f\":\"Party\"},{\"a\":1}"
                                    << "Party";
    QTest::newRow("a blank after the colon keeps the quote") << "{\"f\": \"Party\"},{\"a\":1}"
                                                             << "\"Party";
    QTest::newRow("not percent-decoded") << "{\"x\":\"%E5%A4%9C\"}"
                                         << "%E5%A4%9C";
}

void TestPage::folderNameIsCutFromTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(M_Music_Widget3::folderNameOf(text), name);
}

void TestPage::handOver_data()
{
    QTest::addColumn<QString>("call");   // add, addFolder, append
    QTest::addColumn<QString>("before"); // "", "cloud", "recent", "again"
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("listShown"); // the title's list name
    QTest::addColumn<QStringList>("rows");  // the shown list afterwards
    QTest::addColumn<QString>("current");   // the current row's name ("-": not played, "Old" stays)
    const QString three = songJson(11, QStringLiteral("One")) + QLatin1Char(',') +
                          songJson(12, QStringLiteral("Two")) + QLatin1Char(',') +
                          songJson(13, QStringLiteral("Three"));
    QTest::newRow("three new songs into the shown list")
        << "add"
        << "" << three << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "One", "Two", "Three"}) << "One";
    // All three are in the list already, so no row is added. The first of them is played, and the
    // toast speaks of playing instead of adding.
    QTest::newRow("the same three again start playing")
        << "add"
        << "again" << three << "音乐开始播放."
        << "默认列表" << QStringList({"Old", "One", "Two", "Three"}) << "One";
    QTest::newRow("percent-decoded name")
        << "add"
        << "" << songJson(21, QStringLiteral("%E5%A4%9C%E6%9B%B2")) << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "夜曲"}) << "夜曲";
    // A song without a number is stored and listed like the others, but it does not become
    // current.
    QTest::newRow("no music id: added, nothing played")
        << "add"
        << "" << songJson(0, QStringLiteral("NoId")) << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "NoId"}) << "-";
    // "Nowhere" has no address and is left out. The first song that was taken, "Here", is the one
    // that plays.
    QTest::newRow("no address: skipped") << "add"
                                         << ""
                                         << songJson(31, QStringLiteral("Nowhere"), QStringLiteral("")) +
                                                QLatin1Char(',') + songJson(32, QStringLiteral("Here"))
                                         << "音乐成功添加"
                                         << "默认列表" << QStringList({"Old", "Here"}) << "Here";
    // The first element names the list and is no song. "Party" does not exist yet, so it is made,
    // shown, and holds the one song that follows.
    QTest::newRow("into a new named list")
        << "addFolder"
        << "" << QStringLiteral("{\"f\":\"Party\"},") + songJson(41, QStringLiteral("Dance"))
        << "音乐成功添加"
        << "Party" << QStringList({"Dance"}) << "Dance";
    QTest::newRow("into an existing named list")
        << "addFolder"
        << "mine" << QStringLiteral("{\"f\":\"Mine\"},") + songJson(42, QStringLiteral("Ballad"))
        << "音乐成功添加"
        << "Mine" << QStringList({"Kept", "Ballad"}) << "Ballad";
    QTest::newRow("while the cloud tab is shown: the default list")
        << "add"
        << "cloud" << songJson(51, QStringLiteral("FromCloud")) << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "FromCloud"}) << "FromCloud";
    QTest::newRow("while a recently played list is shown: the default list")
        << "append"
        << "recent" << songJson(61, QStringLiteral("Late")) << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "Late"}) << "-";
    // "One" is present when the call comes; the other two were taken out of the list again by
    // handOver(). They are added, although the toast says the music exists. With two present, the
    // next row's toast says that of a part of the songs.
    QTest::newRow("append: one of three present")
        << "append"
        << "again" << three << "音乐已经存在，不需要添加."
        << "默认列表" << QStringList({"Old", "One", "Two", "Three"}) << "-";
    QTest::newRow("append: two of three present")
        << "append"
        << "two" << three << "部分音乐已经存在，不需要添加."
        << "默认列表" << QStringList({"Old", "One", "Two", "Three"}) << "-";
    // Appending makes no list even with the flag set. The naming element is read as a song, has no
    // address, and is skipped for that reason.
    QTest::newRow("append with the folder flag reads every element as a song")
        << "appendFolder"
        << "" << QStringLiteral("{\"f\":\"Party\"},") + songJson(71, QStringLiteral("Only")) << "音乐成功添加"
        << "默认列表" << QStringList({"Old", "Only"}) << "-";
    QTest::newRow("a text that is no JSON") << "add"
                                            << ""
                                            << "{\"a\":"
                                            << "音乐添加失败."
                                            << "默认列表" << QStringList({"Old"}) << "-";
}

void TestPage::handOver()
{
    QFETCH(QString, call);
    QFETCH(QString, before);
    QFETCH(QString, json);
    QFETCH(QString, toast);
    QFETCH(QString, listShown);
    QFETCH(QStringList, rows);
    QFETCH(QString, current);
    resetStore();
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("Old"))}));
    showLocal(1);
    if (before == QLatin1String("again")) {
        // Stored by two separate calls and waited for, so the call under test meets a store in
        // which all three songs are complete.
        m_page->appendMustToList(songJson(11, QStringLiteral("One")), false);
        m_page->appendMustToList(songJson(12, QStringLiteral("Two")) + QLatin1Char(',') +
                                     songJson(13, QStringLiteral("Three")),
                                 false);
        QTRY_VERIFY(!m_page->isHandOverRunning());
        if (call == QLatin1String("append")) {
            // one present: take the other two out again
            QSqlQuery q(database->connection);
            // Removes the links and leaves the songs' own records. The list is shown again
            // afterwards so that the page, too, no longer holds the two rows.
            q.exec(QStringLiteral("DELETE FROM folder_music_list WHERE musickey IN ('12', '13')"));
            showLocal(1);
            rows = QStringList({"Old", "One", "Two", "Three"});
        }
    } else if (before == QLatin1String("two")) {
        m_page->appendMustToList(songJson(11, QStringLiteral("One")) + QLatin1Char(',') +
                                     songJson(12, QStringLiteral("Two")),
                                 false);
        QTRY_VERIFY(!m_page->isHandOverRunning());
    } else if (before == QLatin1String("mine")) {
        const int mine = makeFolder(QStringLiteral("Mine"));
        QVERIFY(storeSongs(mine, {localRow(QStringLiteral("Kept"))}));
        folders()->add(folderEntry(QString::number(mine), QStringLiteral("Mine")));
        // add() put "Mine" behind the recently played entry. With three entries this moves row 1
        // to row 2 and makes the recently played entry the last again, which the end of the test
        // checks.
        folders()->moveItem(folders()->count() - 2, folders()->count() - 1);
    } else if (before == QLatin1String("cloud")) {
        m_panel->collectButton()->click();
    } else if (before == QLatin1String("recent")) {
        showLocal(-1);
        QCOMPARE(currentLocalListId, -1);
    }

    if (call == QLatin1String("add"))
        m_page->addMustToPlay(json, false);
    else if (call == QLatin1String("addFolder"))
        m_page->addMustToPlay(json, true);
    else if (call == QLatin1String("append"))
        m_page->appendMustToList(json, false);
    else
        m_page->appendMustToList(json, true);
    // The calls above only queue their text. A worker stores it and the page takes up the result
    // later, so nothing is compared before the queue is idle.
    QTRY_VERIFY(!m_page->isHandOverRunning());

    QCOMPARE(toastText(), toast);
    // Whatever was on show before, the page ends on the local tab, and the sidebar, the model and
    // the store agree on the list that took the songs.
    QCOMPARE(currentLeftTab, 0);
    QCOMPARE(folders()->currentItem()->name(), listShown);
    QCOMPARE(rowNames(shown()), rows);
    QCOMPARE(storedNames(currentLocalListId), rows);
    // Nothing played: no song handed over became current ("Old" is, or no row
    // when the song of an earlier row that played left the list with the
    // store's reset).
    const PlayListItem* currentRow = shown()->currentItem();
    if (current == QLatin1String("-"))
        QVERIFY(!currentRow || currentRow->value(PlayListItem::Name) == QLatin1String("Old"));
    else
        QCOMPARE(currentRow ? currentRow->value(PlayListItem::Name) : QString(), current);
    QCOMPARE(folderNames(folders()).last(), QStringLiteral("最近播放"));
    QVERIFY(m_page->loginPanelWidget()->isHidden());
}

void TestPage::aFloodOfHandOversIsStoredInBatches_data()
{
    QTest::addColumn<bool>("play");
    QTest::newRow("append") << false;
    QTest::newRow("add and play") << true;
}

void TestPage::aFloodOfHandOversIsStoredInBatches()
{
    // A page may call the bridge as often as it likes: the calls of one script
    // are stored and shown in batches, each one transaction and one change of
    // the list on show, not one of each per call.
    QFETCH(bool, play);
    resetStore();
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("Old"))}));
    showLocal(1);
    PlayListModel* list = shown();
    // The spies are attached once the list is loaded, so its loading is not counted. Commits and
    // batches are likewise compared with their numbers from here, since both counters run on from
    // earlier tests.
    QSignalSpy counted(list, &PlayListModel::countChanged);
    QSignalSpy changed(list, &PlayListModel::listChanged);
    const quint64 commits = storeCommitCount();
    const int batchesBefore = m_page->handOverSongs()->batchesStored();
    const int calls = 1000;
    // The loop does not go back to the event loop, so no batch starts in between and the 1000
    // calls are all waiting when the first one does.
    for (int i = 0; i < calls; ++i) {
        const QString json = songJson(5000 + i, QStringLiteral("Flood %1").arg(i));
        if (play)
            m_page->addMustToPlay(json, false);
        else
            m_page->appendMustToList(json, false);
    }
    // A call only hands its text over.
    QCOMPARE(storeCommitCount(), commits);
    QCOMPARE(list->count(), 1);
    // A deadline for a failure only: the batches are counted below.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isHandOverRunning(), 120000);

    // Division rounded up: the number of batches needed when each takes at most kMaxCalls calls
    // and the last one may be partly filled.
    const int batches = (calls + HandOverQueue::kMaxCalls - 1) / HandOverQueue::kMaxCalls;
    QCOMPARE(m_page->handOverSongs()->batchesStored() - batchesBefore, batches);
    QCOMPARE(int(storeCommitCount() - commits), batches);
    QCOMPARE(counted.count(), batches);
    QVERIFY(changed.count() <= 2 * batches); // playing a song changes the list once more
    QCOMPARE(list->count(), 1 + calls);
    QCOMPARE(storedNames(1).size(), 1 + calls);
    // "Old" is row 0, so the song of call i stands in row i + 1 and the last call's song in row
    // 1000. The calls kept their order across the batches.
    QCOMPARE(list->item(calls)->value(PlayListItem::Name), QStringLiteral("Flood %1").arg(calls - 1));
    QCOMPARE(toastText(), QStringLiteral("音乐成功添加"));
    if (play) // the last call's song plays, as it would after one call at a time
        QCOMPARE(list->currentItem()->value(PlayListItem::Name), QStringLiteral("Flood %1").arg(calls - 1));
}

void TestPage::handOverWithAFailingStore()
{
    resetStore();
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("Old"))}));
    showLocal(1);
    // The song cannot be linked to the list, so it must not appear on screen either: a row the
    // store does not hold would be gone after the next start.
    failSongLinks(true);
    m_page->addMustToPlay(songJson(81, QStringLiteral("Lost")), false);
    QTRY_VERIFY(!m_page->isHandOverRunning());
    QCOMPARE(toastText(), QStringLiteral("音乐添加失败."));
    QCOMPARE(rowNames(shown()), QStringList({"Old"}));
    QCOMPARE(storedNames(1), QStringList({"Old"}));
}

void TestPage::handOverIntoANewNamedListThatCannotBeMade()
{
    resetStore();
    failFolderInserts(true);
    m_page->addMustToPlay(QStringLiteral("{\"f\":\"Nope\"},") + songJson(82, QStringLiteral("X")), true);
    QTRY_VERIFY(!m_page->isHandOverRunning());
    QCOMPARE(toastText(), QStringLiteral("音乐添加失败."));
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "最近播放"}));
    // No list has the id 0, so a song linked to it would belong nowhere. The failed creation must
    // stop the song as well.
    QCOMPARE(storedNames(0), QStringList());
}

void TestPage::theExitStoresTheCallsInTheirOrderAfterASlowBatch_data()
{
    QTest::addColumn<bool>("namedList");
    QTest::newRow("to the list on show") << false;
    QTest::newRow("to a new list they name") << true;
}

// The exit drains the hand-over queue while the batch on its worker takes
// longer than the exit's bound: the calls queued after it are stored after it,
// in the order the page made them, and a list they name is made once.
void TestPage::theExitStoresTheCallsInTheirOrderAfterASlowBatch()
{
    QFETCH(bool, namedList);
    resetStore();
    QThread* gui = QThread::currentThread();
    std::atomic<bool> guiStoring{false};
    // The worker's batch waits, once it has looked its list up, until the
    // GUI thread stores a batch too (at most a second).
    setHandOverStoreHook([&] {
        // On the GUI thread the hook raises the flag, which releases a waiting worker. If the GUI
        // thread stores nothing, the worker goes on after one second, so a queue that waits for it
        // is delayed but not blocked.
        if (QThread::currentThread() == gui) {
            guiStoring = true;
            return;
        }
        const QDeadlineTimer deadline(1000);
        while (!guiStoring && !deadline.hasExpired())
            QThread::msleep(1);
    });
    // Runs on each way out, a failed check included. It waits for the workers before it removes
    // the hook, because the hook refers to local variables; being declared after them, the guard
    // runs before they are gone.
    const auto unhook = qScopeGuard([] {
        QThreadPool::globalInstance()->waitForDone();
        setHandOverStoreHook({});
    });
    const QString name = QStringLiteral("Slow");
    const auto call = [&](int id) {
        HandOverCall c;
        c.play = namedList;
        c.withFolder = namedList;
        c.text = (namedList ? QStringLiteral("{\"f\":\"%1\"},").arg(name) : QString()) +
                 songJson(id, QStringLiteral("Call %1").arg(id));
        c.listId = 1;
        return c;
    };
    QStringList handedOn;
    {
        // The queue lives in this block alone, so after it no further batch can be announced and
        // `handedOn` is complete.
        HandOverQueue queue;
        // The receiver of a result owns its rows, so they are deleted once their names are noted.
        connect(&queue, &HandOverQueue::batchStored, this, [&](HandOverResult result) {
            for (PlayListItem* row : result.rows)
                handedOn << row->value(PlayListItem::Name);
            qDeleteAll(result.rows);
        });
        QVERIFY(queue.take(call(1)));
        // The batch that starts here holds call 1 alone. Calls 2 and 3 arrive while it is being
        // stored and have to wait for a later batch.
        QCoreApplication::processEvents(); // the first batch goes to a worker
        QVERIFY(queue.take(call(2)));
        QVERIFY(queue.take(call(3)));
        // 20 ms is far less than the worker's wait of up to a second, so the limit runs out while
        // the first batch is still being stored.
        queue.drain(20);
    }
    QThreadPool::globalInstance()->waitForDone();

    const QStringList calls{QStringLiteral("Call 1"), QStringLiteral("Call 2"), QStringLiteral("Call 3")};
    // With `namedList` each call names "Slow", and the calls are spread over more than one batch;
    // the later batch must find the list that the earlier one made. Without it no such list may
    // exist.
    QCOMPARE(listNames().count(name), namedList ? 1 : 0);
    QCOMPARE(storedNames(namedList ? findFolderIdByName(database, name) : 1), calls);
    // Each batch reached the page, in order, before the exit went on.
    QCOMPARE(handedOn, calls);
}

// The user deletes the list the page handed songs to while the batch waits
// for the store on its worker: nothing is linked to the deleted list.
void TestPage::aListDeletedWhileABatchWaitsTakesNoSong()
{
    resetStore();
    Entity_Folder record;
    record.folder_name = QStringLiteral("Gone");
    const int gone = insertFolder(database, &record);
    QVERIFY(gone > 1);
    QThread* gui = QThread::currentThread();
    // The deletion is made on the worker itself, after the batch has looked its list up and before
    // it links a song. It thus falls into the gap that matters on each run, without depending on
    // the timing of two threads.
    setHandOverStoreHook([&] {
        if (QThread::currentThread() != gui)
            QVERIFY(deleteFolder(database, gone));
    });
    const auto unhook = qScopeGuard([] {
        QThreadPool::globalInstance()->waitForDone();
        setHandOverStoreHook({});
    });
    bool answered = false;
    HandOverResult answer;
    {
        HandOverQueue queue;
        connect(&queue, &HandOverQueue::batchStored, this, [&](HandOverResult result) {
            answered = true;
            // The answer is kept for the check at the end. Its rows are deleted here and cleared
            // from the copy, so no pointer to a deleted row stays behind.
            answer = result;
            qDeleteAll(result.rows);
            answer.rows.clear();
        });
        HandOverCall call;
        call.text = songJson(71, QStringLiteral("Orphan"));
        call.listId = gone;
        QVERIFY(queue.take(call));
        QTRY_VERIFY(answered);
    }
    QVERIFY(!folderExists(database, gone));
    QSqlQuery q;
    // Asks the link table itself, which would show a link even though the list it names no longer
    // exists.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM folder_music_list WHERE folderid = ?"));
    q.addBindValue(gone);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The page is told the songs were not added.
    QVERIFY(answer.failed);
}

void TestPage::handedOverSongsSurviveARestart()
{
    resetStore();
    m_page->addMustToPlay(QStringLiteral("{\"f\":\"Keep\"},") + songJson(91, QStringLiteral("Stay")), true);
    QTRY_VERIFY(!m_page->isHandOverRunning());
    const int keep = findFolderIdByName(database, QStringLiteral("Keep"));
    QVERIFY(keep > 1);
    // the next start reads the lists and the songs from the store
    QList<Entity_Folder*>* stored = readFolderList(database);
    QStringList storedLists;
    for (const Entity_Folder* folder : qAsConst(*stored))
        storedLists << folder->folder_name;
    qDeleteAll(*stored);
    delete stored;
    QVERIFY(storedLists.contains(QStringLiteral("Keep")));
    // Does what a start does: the songs of the list named by currentLocalListId are read from the
    // store again. The id is set explicitly before the second reading, so the result does not rest
    // on what the hand-over left in it.
    PlayListManager::instance()->readPlayLists();
    QCOMPARE(rowNames(shown()), QStringList({"Stay"}));
    currentLocalListId = keep;
    PlayListManager::instance()->readPlayLists();
    QCOMPARE(rowNames(shown()), QStringList({"Stay"}));
    QCOMPARE(shown()->item(0)->url(), QStringLiteral("/mp3/91.mp3"));
}

void TestPage::theListOnShowIsWhatTheStoreHolds_data()
{
    // `steps`, in order: "store" a batch of one handed-over song, "show" the
    // list (read again from the store; a long one in pages), "hand" the
    // batch's answer to the page, or reorder the list on show.
    QTest::addColumn<int>("songs");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("order");
    QTest::newRow("a batch answered after its list was shown again") << 3 << "show store show hand"
                                                                     << "store";
    // 1200 songs do not fit in the first page of 500, so showing the list starts a read that is
    // still under way when the following step comes.
    QTest::newRow("a batch stored while a long list is read in pages") << 1200 << "show store hand"
                                                                       << "store";
    QTest::newRow("a batch stored before a long list is read again in pages") << 1200 << "store show hand"
                                                                              << "store";
    QTest::newRow("reversed while pages arrive") << 1200 << "show reverse"
                                                 << "reversed";
    QTest::newRow("sorted while pages arrive") << 1200 << "show sort"
                                               << "sorted";
    QTest::newRow("a row dragged below the first page while pages arrive") << 1200 << "show drag"
                                                                           << "dragged";
    // The order of steps matters: the song is stored and handed over while just the first page is
    // on screen, so its row stands right behind that page when it is dragged.
    QTest::newRow("a handed-over row dragged into the first page while pages arrive")
        << 1200 << "show store hand dragup"
        << "dragged up";
    QTest::newRow("shuffled while pages arrive") << 1200 << "show shuffle"
                                                 << "shuffled";
    QTest::newRow("reversed, a short list") << 3 << "show reverse"
                                            << "reversed";
    QTest::newRow("sorted, a short list") << 3 << "show sort"
                                          << "sorted";
}

void TestPage::theListOnShowIsWhatTheStoreHolds()
{
    QFETCH(int, songs);
    QFETCH(QString, steps);
    QFETCH(QString, order);
    resetStore();
    // A long list is not the list that plays, so that showing it reads it
    // again; the short one is (showing it again catches up with the store).
    int list = 1;
    if (songs > 500) {
        list = makeFolder(QStringLiteral("Long"));
        folders()->add(folderEntry(QString::number(list), QStringLiteral("Long")));
        QVERIFY(PlayListManager::instance()->currentPlayList()->storedList() != list);
    }
    // The number in a name is i * 7 % songs: for 1200 songs 0, 7, 14 and so on, and after 1197
    // comes 4. As 7 has no factor in common with 1200 or with 3, each name occurs once, and a
    // misplaced row cannot be hidden by an equal one.
    QList<PlayListItem*> rows;
    // Stored out of the names' order, so that a sort moves every part of the list.
    for (int i = 0; i < songs; ++i)
        rows << localRow(QStringLiteral("Song %1").arg(i * 7 % songs, 4, 10, QLatin1Char('0')));
    QVERIFY(addMusicListToFolder(database, rows, list));
    qDeleteAll(rows);

    HandOverResult result;
    QStringList before; // what the list held before it was reordered
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step != QLatin1String("show") && step != QLatin1String("store") &&
            step != QLatin1String("hand")) {
            // A step that is none of "show", "store" and "hand" changes the order. The stored
            // order just before it is the basis for the expected result, with one song more if a
            // batch was stored.
            before = storedNames(list);
            QCOMPARE(before.size(), songs + (steps.contains(QLatin1String("store")) ? 1 : 0));
        }
        if (step == QLatin1String("show")) {
            showLocal(list);
            // The steps do not run the event loop between them, so a paged read started here does
            // not move on by itself before the next step, and a reorder meets a list that is
            // partly read.
            QCOMPARE(shown()->isPagedReadRunning(), songs > 500);
        } else if (step == QLatin1String("store")) {
            // Stores on this thread, without the queue. That separates the moment the store has
            // the song from the moment the page hears of it, which is the step "hand".
            HandOverBatch batch;
            batch.listId = list;
            batch.texts << songJson(7001, QStringLiteral("Handed"));
            result = storeHandOverBatch(database, batch);
            QCOMPARE(result.rows.size(), 1);
        } else if (step == QLatin1String("hand")) {
            // Emits the queue's own signal with the kept result, so the page takes it as it would
            // a batch that a worker had just finished.
            emit m_page->handOverSongs()->batchStored(result);
        } else if (step == QLatin1String("reverse")) {
            shown()->reverseList();
        } else if (step == QLatin1String("sort")) {
            shown()->sort(1);
        } else if (step == QLatin1String("drag")) {
            shown()->clearSelection();
            // Row 499 is the last of the first page, and row 600, where it goes, belongs to a page
            // that is still to come.
            shown()->setSelected(499, true);
            shown()->moveItems(499, 600);
        } else if (step == QLatin1String("shuffle")) {
            shown()->randomizeList();
        } else if (step == QLatin1String("dragup")) {
            // The handed-over row below the first page, dragged to row 10 as
            // the user sees the list.
            shown()->clearSelection();
            shown()->setSelected(500, true);
            QCOMPARE(shown()->item(500)->value(PlayListItem::Name), QStringLiteral("Handed"));
            shown()->moveItems(500, 10);
        }
    }
    // Brings in the remaining pages at once, so that the complete list can be compared with the
    // store.
    PlayListManager::instance()->finishPagedReads();

    // The list on show holds what the store holds, in the store's order: a
    // reorder is the list's new order.
    const QStringList stored = storedNames(list);
    const QStringList onShow = rowNames(shown());
    QCOMPARE(onShow, stored);
    if (order == QLatin1String("reversed")) {
        QStringList expected = before;
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(onShow, expected);
    } else if (order == QLatin1String("sorted")) {
        // The direction alternates from one sort to the next.
        QStringList expected = before;
        std::sort(expected.begin(), expected.end());
        if (onShow.first() != expected.first())
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(onShow, expected);
    } else if (order == QLatin1String("dragged")) {
        QStringList expected = before;
        expected.move(499, 600);
        QCOMPARE(onShow, expected);
    } else if (order == QLatin1String("dragged up")) {
        QStringList expected = before;
        // The song is looked up by name, since its place in the store need not be the row 500 it
        // had on screen.
        expected.move(expected.indexOf(QStringLiteral("Handed")), 10);
        QCOMPARE(onShow, expected);
    } else if (order == QLatin1String("shuffled")) {
        QStringList sorted = onShow;
        std::sort(sorted.begin(), sorted.end());
        QStringList expected = before;
        std::sort(expected.begin(), expected.end());
        // Equal after sorting: the shuffle neither lost nor doubled a song. The check after it
        // wants the 700 rows behind the first page in a new order too, so the shuffle was not
        // limited to the rows already read.
        QCOMPARE(sorted, expected);
        QVERIFY(onShow.mid(500) != before.mid(500));
    }
}

void TestPage::aUsersWriteWhileAListIsReadInPagesSucceeds_data()
{
    // `action` is made while the long list on show is read in pages, each
    // row of a page at the pace of a slow disk (a page then holds its read
    // lock far longer than the store's busy time-out).
    QTest::addColumn<QString>("action");
    QTest::newRow("删除列表 of the list read") << "delete shown";
    QTest::newRow("删除列表 of another list") << "delete other";
    QTest::newRow("清空列表 of the list read") << "clear shown";
    QTest::newRow("清空列表 of another list") << "clear other";
    QTest::newRow("rows of the list read collected into another list") << "collect";
    QTest::newRow("a song handed over to the list read") << "hand over";
}

void TestPage::aUsersWriteWhileAListIsReadInPagesSucceeds()
{
    QFETCH(QString, action);
    const int songs = 6000; // a first page, one page of 5,000, and the rest
    resetStore();
    const int list = makeFolder(QStringLiteral("Long"));
    folders()->add(folderEntry(QString::number(list), QStringLiteral("Long")));
    const int other = makeFolder(QStringLiteral("Other"));
    folders()->add(folderEntry(QString::number(other), QStringLiteral("Other")));
    QList<PlayListItem*> rows;
    for (int i = 0; i < songs; ++i)
        rows << localRow(QStringLiteral("Song %1").arg(i, 4, 10, QLatin1Char('0')));
    QVERIFY(addMusicListToFolder(database, rows, list));
    qDeleteAll(rows);
    QVERIFY(storeSongs(other, {localRow(QStringLiteral("Kept 1")), localRow(QStringLiteral("Kept 2"))}));
    const QStringList otherBefore = storedNames(other);
    // Empties the toast, so the checks for a failure text cannot meet one left by an earlier test.
    popupNotifier->showToast(QString());

    g_slowPageRows = 0;
    // At 4 ms a row, a page of 5,000 rows takes the worker at least 20 seconds, so the action
    // below is certain to fall into it.
    g_slowPageRowMs = 4;
    // A check that fails leaves the function early; the guard brings the reads of the following
    // tests back to full speed all the same.
    auto fast = qScopeGuard([] { g_slowPageRowMs = 0; });
    showLocal(list);
    QVERIFY(shown()->isPagedReadRunning());
    // The worker is inside a page, holding its read lock.
    QTRY_VERIFY(g_slowPageRows > 20);

    QStringList expectedOther = otherBefore;
    if (action == QLatin1String("delete shown")) {
        acceptNextQuestion();
        m_page->titleBarWidget()->action_DeleteList_Clicked();
        // The question was accepted, so one of two things could follow: the deletion or the
        // failure toast. The store is asked as well, since a missing toast alone would not prove
        // the deletion.
        QVERIFY(toastText() != QStringLiteral("删除列表失败."));
        QVERIFY(!listNames().contains(QStringLiteral("Long")));
    } else if (action == QLatin1String("delete other")) {
        // Called directly with the id as text and the sidebar's model: the list is not on show,
        // and this way asks no question.
        QVERIFY(MainLeftMiddleWidget::deleteLocalList(QString::number(other), folders()));
        QVERIFY(!listNames().contains(QStringLiteral("Other")));
        expectedOther.clear();
    } else if (action == QLatin1String("clear shown")) {
        acceptNextQuestion();
        m_page->titleBarWidget()->action_ClearList_Clicked();
        QVERIFY(toastText() != QStringLiteral("清空列表失败."));
        QCOMPARE(storedNames(list), QStringList());
    } else if (action == QLatin1String("clear other")) {
        QVERIFY(MainLeftMiddleWidget::clearLocalList(other));
        expectedOther.clear();
    } else if (action == QLatin1String("collect")) {
        // Rows 0 to 2 belong to the first page, which is in the model from the start; the songs to
        // copy are known while the rest is still being read.
        for (int row = 0; row < 3; ++row)
            shown()->setSelected(row, true);
        m_page->slot_Act_AddLocalCollect(QString::number(other));
        QCOMPARE(toastText(), QStringLiteral("音乐成功拷贝."));
        expectedOther << QStringLiteral("Song 0000") << QStringLiteral("Song 0001")
                      << QStringLiteral("Song 0002");
    } else if (action == QLatin1String("hand over")) {
        m_page->appendMustToList(songJson(7001, QStringLiteral("Handed")), false);
        // (Its batch is stored by a worker, whose commit waits as the user's does.)
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isHandOverRunning(), 30000);
        QVERIFY(storedNames(list).contains(QStringLiteral("Handed")));
    }
    QCOMPARE(storedNames(other), expectedOther);

    // The list on show, read whole, holds what the store holds, in its order,
    // each row once.
    g_slowPageRowMs = 0;
    // The delay is back at 0 by now. A worker still inside a page therefore finishes it quickly,
    // where the 6000 rows at 4 ms each would take 24 seconds.
    PlayListManager::instance()->finishPagedReads();
    const QStringList stored = storedNames(currentLocalListId);
    QCOMPARE(rowNames(shown()), stored);
    if (action == QLatin1String("delete shown")) {
        QVERIFY(currentLocalListId != list);
    } else if (action == QLatin1String("clear shown")) {
        QCOMPARE(stored.size(), 0);
    } else {
        QCOMPARE(currentLocalListId, list);
        QCOMPARE(stored.size(), songs + (action == QLatin1String("hand over") ? 1 : 0));
        // A set drops duplicates, so equal sizes mean that no name occurs twice. The songs were
        // all given different names, hence a repeated one would be a row read twice.
        QCOMPARE(QSet<QString>(stored.cbegin(), stored.cend()).size(), stored.size());
    }
}

void TestPage::createAndRenameLocalLists()
{
    resetStore();
    // An empty id with "add" makes a list, an id with "update" renames that list. The new entry
    // goes in front of the recently played one, which stays last.
    m_page->act_Local_Create(QString(), QStringLiteral("Road"), QStringLiteral("add"));
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "Road", "最近播放"}));
    const int road = findFolderIdByName(database, QStringLiteral("Road"));
    QVERIFY(road > 1);
    QCOMPARE(folders()->item(1)->id(), QString::number(road));

    // renaming names the list of that id, whichever entry is current
    showLocal(1);
    m_page->act_Local_Create(QString::number(road), QStringLiteral("Trip"), QStringLiteral("update"));
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "Trip", "最近播放"}));
    QCOMPARE(findFolderIdByName(database, QStringLiteral("Trip")), road);

    // the list name dialog of the song list menu
    answerNextModal([](QWidget* dialog) {
        auto* d = qobject_cast<AddfolderDialog*>(dialog);
        QVERIFY(d);
        d->edit()->setText(QStringLiteral("默认列表"));
        d->addFolder(); // refused: exists
        // The refused name leaves the dialog open, so the same dialog can take another. The second
        // addFolder() has a free name and closes it, which lets the blocked command below return.
        QVERIFY(d->isVisible());
        d->edit()->setText(QStringLiteral("Gym"));
        d->addFolder();
    });
    m_page->slot_Act_CreateLocalList();
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "Trip", "Gym", "最近播放"}));
    // The page keeps the dialog after it was closed. The QPointer turns null when that dialog is
    // deleted, which the next command has to bring about.
    QPointer<AddfolderDialog> first = m_page->nameDialog();
    QVERIFY(first);
    answerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    m_page->slot_Act_CreateLocalList();
    QVERIFY(m_page->nameDialog() != first.data());
    QTRY_VERIFY(!first); // the replaced dialog is deleted

    // a list that cannot be made is not shown with id 0
    failFolderInserts(true);
    m_page->act_Local_Create(QString(), QStringLiteral("Never"), QStringLiteral("add"));
    QCOMPARE(toastText(), QStringLiteral("创建列表失败."));
    QCOMPARE(folders()->count(), 4);
}

void TestPage::localListCommandsRefuseTheDefaultAndRecentLists()
{
    resetStore();
    // The two fixed lists are recognised by their ids, 1 and -1, and refused before anything is
    // written, so the sidebar keeps its names.
    m_page->act_Local_Create(QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("update"));
    QCOMPARE(toastText(), QStringLiteral("默认列表和最近播放列表不能修改名称."));
    m_page->act_Local_Create(QStringLiteral("-1"), QStringLiteral("X"), QStringLiteral("update"));
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "最近播放"}));
    showLocal(1);
    // The refusal comes without a question, so no answer is set up here. For the clearing further
    // down, which is allowed, one is.
    m_page->titleBarWidget()->action_DeleteList_Clicked();
    QCOMPARE(toastText(), QStringLiteral("默认列表和最近播放列表不能删除."));
    // the default list can be cleared
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("a"))}));
    // storeSongs() writes to the store behind the page's back; showing the list again picks up the
    // song.
    showLocal(1);
    acceptNextQuestion();
    m_page->titleBarWidget()->action_ClearList_Clicked();
    QCOMPARE(shown()->count(), 0);
    QCOMPARE(storedNames(1), QStringList());
}

void TestPage::deletingAListRemovesExactlyItsEntry_data()
{
    // The song list's title bar and the music panel's list menu both delete;
    // the list that becomes current has songs, or none.
    QTest::addColumn<bool>("fromPanel");
    QTest::addColumn<QStringList>("songsOfA");
    QTest::newRow("title bar") << false << QStringList{"a1", "a2"};
    QTest::newRow("music panel") << true << QStringList{"a1", "a2"};
    QTest::newRow("title bar, to an empty list") << false << QStringList();
    QTest::newRow("music panel, to an empty list") << true << QStringList();
}

void TestPage::deletingAListRemovesExactlyItsEntry()
{
    QFETCH(bool, fromPanel);
    QFETCH(QStringList, songsOfA);
    resetStore();
    // The sidebar then reads 默认列表, A, B, C, 最近播放, so A is row 1 and B row 2.
    m_page->act_Local_Create(QString(), QStringLiteral("A"), QStringLiteral("add"));
    m_page->act_Local_Create(QString(), QStringLiteral("B"), QStringLiteral("add"));
    m_page->act_Local_Create(QString(), QStringLiteral("C"), QStringLiteral("add"));
    QList<PlayListItem*> rows;
    for (const QString& name : songsOfA)
        rows << localRow(name);
    QVERIFY(storeSongs(findFolderIdByName(database, QStringLiteral("A")), rows));
    const int b = findFolderIdByName(database, QStringLiteral("B"));
    showLocal(b);
    QVERIFY(!m_page->emptyListPanelWidget()->isHidden());
    folders()->setSelected(1, true); // A selected too (Ctrl in the sidebar)
    // A and B are both selected, but B alone is current. The command has to delete the current
    // list and leave the other selected one; afterwards the current row steps back from 2 to 1,
    // which is A.
    folders()->setSelected(2, true);
    acceptNextQuestion();
    if (fromPanel)
        m_panel->action_DeleteList_Clicked();
    else
        m_page->titleBarWidget()->action_DeleteList_Clicked();
    QCOMPARE(folderNames(folders()), QStringList({"默认列表", "A", "C", "最近播放"}));
    // A result of 0 means that no list has this name.
    QCOMPARE(findFolderIdByName(database, QStringLiteral("B")), 0);
    QVERIFY(findFolderIdByName(database, QStringLiteral("A")) > 0);
    QCOMPARE(folders()->currentItem()->name(), QStringLiteral("A"));
    QCOMPARE(currentLocalListId, findFolderIdByName(database, QStringLiteral("A")));
    // The page shows the list the sidebar marks: its name, its rows, and the
    // hint (whose buttons fill that list) only when it has none.
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(),
             QStringLiteral("共 %1 首歌曲 - A").arg(songsOfA.size()));
    QCOMPARE(rowNames(shown()), songsOfA);
    QCOMPARE(m_page->emptyListPanelWidget()->isHidden(), !songsOfA.isEmpty());
    QCOMPARE(m_page->listWidget()->isHidden(), songsOfA.isEmpty());
}

void TestPage::nothingOfAListThatLostItsSongsPlays_data()
{
    // How the list that plays loses its songs: "删除列表" from the music
    // panel's list menu or the song list's title bar; "清空列表" from either
    // or from the song list's menu; "清空最近播放" while a recently played
    // list plays; a cloud folder emptied or deleted on the site. `plays`: the
    // songs of the list that plays afterwards, which is the list on show (A
    // after a local list was deleted, the next folder after a cloud folder).
    // In the rows "…, elsewhere" another list is on show while the list that
    // plays loses its songs: the list on show plays from then on.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("plays");
    const QStringList a{"a1", "a2", "a3"};
    QTest::newRow("deleted from the music panel") << "panel delete" << a;
    QTest::newRow("deleted from the title bar") << "bar delete" << a;
    QTest::newRow("cleared from the music panel") << "panel clear" << QStringList();
    QTest::newRow("cleared from the title bar") << "bar clear" << QStringList();
    QTest::newRow("cleared from the song list's menu") << "list clear" << QStringList();
    QTest::newRow("the recent plays cleared while they play") << "recent clear" << QStringList();
    QTest::newRow("a cloud folder emptied on the site") << "cloud clear" << QStringList();
    QTest::newRow("a cloud folder deleted on the site")
        << "cloud delete" << QStringList{"Song 1300", "Song 1301", "Song 1302"};
    QTest::newRow("the recent plays cleared while a local list is on show") << "recent clear, elsewhere" << a;
    QTest::newRow("the recent plays cleared while another period of them is on show")
        << "recent clear, another period" << QStringList();
    QTest::newRow("deleted from the music panel while another list is on show")
        << "panel delete, elsewhere" << a;
}

void TestPage::nothingOfAListThatLostItsSongsPlays()
{
    QFETCH(QString, how);
    QFETCH(QStringList, plays);
    resetStore();
    PlayListManager* lists = PlayListManager::instance();
    m_page->act_Local_Create(QString(), QStringLiteral("A"), QStringLiteral("add"));
    m_page->act_Local_Create(QString(), QStringLiteral("Gone"), QStringLiteral("add"));
    const int a = findFolderIdByName(database, QStringLiteral("A"));
    const int gone = findFolderIdByName(database, QStringLiteral("Gone"));
    QVERIFY(storeSongs(a, {localRow("a1"), localRow("a2"), localRow("a3")}));
    QVERIFY(storeSongs(gone, {localRow("g1"), localRow("g2"), localRow("g3")}));
    if (how.startsWith(QLatin1String("cloud"))) {
        signIn(QStringLiteral("member"));
        // Fills the collection without asking the site. When folder 12 is deleted, 13 is the one
        // left to be shown in its place.
        setCloudFolders({{12, QStringLiteral("House")}, {13, QStringLiteral("Techno")}});
        // The tab is set through its variable, because the button would load the collection from
        // the site first.
        currentLeftTab = 1;
        showCloudFolder(12, 3);
    } else if (how.startsWith(QLatin1String("recent"))) {
        for (const char* name : {"g1", "g2", "g3"}) {
            // The store keeps its own record of the play; the row made for it is deleted at the
            // end of each pass.
            std::unique_ptr<PlayListItem> row(localRow(name));
            QVERIFY(addRecentPlay(database, row.get()));
        }
        showLocal(-1);
    } else {
        showLocal(gone);
    }
    // Its first row plays.
    QCOMPARE(shown()->count(), 3);
    // Makes the list on show the one that plays, which is a separate role: showing another list
    // later does not take it away as long as this one has its songs.
    lists->activatePlayList(shown());
    shown()->setCurrent(0);
    // Becomes null when the model is deleted. The last check uses that to show that nothing keeps
    // the emptied list alive.
    QPointer<PlayListModel> played = shown();
    QSignalSpy stopped(lists, &PlayListManager::playingListEmptied);
    if (how.endsWith(QLatin1String("elsewhere"))) {
        showLocal(a);
        QVERIFY(shown() != played);
    } else if (how.endsWith(QLatin1String("another period"))) {
        // Id -2 is the list of today's plays. All three songs were played today, so it has the
        // same rows as the full list but is a different model.
        m_page->titleBarWidget()->act_RecentTodayList();
        QCOMPARE(currentLocalListId, -2);
        QVERIFY(shown() != played);
        QCOMPARE(shown()->count(), 3);
    }
    if (how == QLatin1String("panel delete, elsewhere")) {
        // The list that plays is the one the sidebar marks for its menu.
        for (FolderItem* item : folders()->items()) {
            if (item->id().toInt() == gone)
                folders()->setCurrent(item);
        }
        // From here on `how` names just the command. What is on show has been arranged above, so
        // the branches below need not know about it.
        how = QStringLiteral("panel delete");
    }
    if (how.startsWith(QLatin1String("recent clear")))
        how = QStringLiteral("recent clear");

    if (how == QLatin1String("cloud clear")) {
        m_site->setReply("/box_clear_folder.asp", actionXml("1", QString()));
        acceptNextQuestion();
        m_page->act_Collect_Clear();
        // The page acts when the site's answer comes, so the signal is waited for. The local
        // commands have finished when they return and need no waiting.
        QTRY_COMPARE(stopped.count(), 1);
    } else if (how == QLatin1String("cloud delete")) {
        m_site->setReply("/box_del_folder.asp", actionXml("1", QString()));
        // Set before the command, because folder 13 is loaded as part of the answer to the
        // deletion. Its songs 1300 to 1302 are the names the table expects.
        m_site->setReply("/box_load_DJ.asp", songPageXml(1300, 3, 1, 3));
        acceptNextQuestion();
        m_page->act_Collect_Delete();
        QTRY_COMPARE(stopped.count(), 1);
        QTRY_COMPARE(m_page->shownCloudFolderId(), 13);
        QTRY_VERIFY(!m_page->isRequestRunning());
    } else if (how == QLatin1String("list clear")) {
        // This command works without a question but does nothing unless a row is selected, as
        // removingAndClearingSongs() checks.
        shown()->setSelected(0, true);
        m_page->slot_Act_ClearLocalList();
    } else {
        // The remaining commands all ask first, and the question blocks them, so its answer is set
        // up before the branch is chosen.
        acceptNextQuestion();
        if (how == QLatin1String("panel delete"))
            m_panel->action_DeleteList_Clicked();
        else if (how == QLatin1String("bar delete"))
            m_page->titleBarWidget()->action_DeleteList_Clicked();
        else if (how == QLatin1String("panel clear"))
            m_panel->action_ClearList_Clicked();
        else if (how == QLatin1String("bar clear"))
            m_page->titleBarWidget()->action_ClearList_Clicked();
        else
            m_page->titleBarWidget()->act_RecentClearList();
    }

    // The song playing stopped, and the list on show is the play queue.
    QCOMPARE(stopped.count(), 1);
    PlayListModel* playing = lists->currentPlayList();
    QCOMPARE(playing, shown());
    QCOMPARE(rowNames(playing), plays);
    // What the exit stores as the last play list.
    saveLastPlayList(database, playing->items());
    QStringList stored;
    // Reads back what was just saved. The rows belong to the reader and are deleted after their
    // names are taken.
    for (PlayListItem* row : readLastPlayList(database)) {
        stored << row->value(PlayListItem::Name);
        delete row;
    }
    QCOMPARE(stored, plays);
    if (!plays.isEmpty()) {
        // Nothing plays: no row is marked as the one that plays, and
        // "下一首" walks the list from its first row.
        QCOMPARE(playing->markedRow(), -1);
        QVERIFY(playing->next());
        QCOMPARE(playing->currentItem()->value(PlayListItem::Name), plays.at(0));
        QVERIFY(playing->next());
        QCOMPARE(playing->currentItem()->value(PlayListItem::Name), plays.at(1));
    } else {
        QCOMPARE(playing->nextItem(), nullptr);
        // The next list shown plays in its place, and marks no row either.
        showLocal(a);
        QCOMPARE(lists->currentPlayList(), shown());
        QCOMPARE(rowNames(shown()), QStringList({"a1", "a2", "a3"}));
        QCOMPARE(shown()->markedRow(), -1);
    }
    // No list holds the songs that played any more.
    QTRY_VERIFY(!played);
}

void TestPage::theSongListMarksOnlyTheSongThatPlays_data()
{
    // List A ("a1", "a2", "a3") plays "a2"; then `how`: a cloud folder is
    // shown, or "a2" is removed by its row's "删除" or, with "a1", by the
    // menu's "刪除歌曲". `next`: what "下一首" then plays ("": A is not shown).
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("next");
    QTest::newRow("a cloud folder on show while a local list plays") << "cloud"
                                                                     << "";
    QTest::newRow("the song that plays removed by its row's button") << "row"
                                                                     << "a3";
    QTest::newRow("the song that plays removed among a selection") << "menu"
                                                                   << "a3";
}

void TestPage::theSongListMarksOnlyTheSongThatPlays()
{
    QFETCH(QString, how);
    QFETCH(QString, next);
    resetStore();
    PlayListManager* lists = PlayListManager::instance();
    // Made in the store alone, without an entry in the sidebar: showLocal() still finds it,
    // because it passes the id on as well.
    const int a = makeFolder(QStringLiteral("A"));
    QVERIFY(storeSongs(a, {localRow("a1"), localRow("a2"), localRow("a3")}));
    showLocal(a);
    // Kept as a pointer, since shown() gives another model once the cloud folder is on screen.
    PlayListModel* playing = shown();
    playing->setCurrent(1);
    lists->activatePlayList(playing); // what a double click does
    QCOMPARE(playing->markedRow(), 1);

    if (how == QLatin1String("cloud")) {
        signIn(QStringLiteral("member"));
        setCloudFolders({{12, QStringLiteral("House")}});
        currentLeftTab = 1;
        showCloudFolder(12, 3);
        // Showing the folder changed the selected list but not the one that plays, so the two are
        // different models now.
        QVERIFY(shown() != playing);
        QCOMPARE(lists->currentPlayList(), playing);
    } else if (how == QLatin1String("row")) {
        m_page->slot_Delete_Clicked(1);
    } else {
        shown()->clearSelection();
        // With a1 and a2 removed together, a3 is what follows the song that played. Removing a2 by
        // its own button leaves a1 and a3, and a3 follows there, too.
        shown()->setSelected(0, true);
        shown()->setSelected(1, true);
        m_page->slot_Act_DeleteLocalList();
        QCOMPARE(toastText(), QStringLiteral("音乐成功从列表中移除."));
    }

    // No row of the list on show is drawn in the colour of the song that plays.
    QCOMPARE(shown()->markedRow(), -1);
    ListWidget* songList = m_page->listWidget();
    QPixmap drawn(songList->size());
    drawn.fill(QColor(38, 52, 66));
    // DrawChildren without DrawWindowBackground leaves the widget's background out, so the rows
    // are drawn over the dark fill.
    songList->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString out = qEnvironmentVariable("PLUMO_RENDER_DIR");
    if (!out.isEmpty())
        drawn.save(QDir(out).filePath(QStringLiteral("songlist_marks_%1.png").arg(how)));
    const QImage image = drawn.toImage();
    int current = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels of a strong orange: red from 240, green 160 to 195, blue up to 40. The
            // fill of 38, 52, 66 falls outside by its red alone and cannot be counted by mistake.
            if (c.red() >= 240 && c.green() >= 160 && c.green() <= 195 && c.blue() <= 40)
                ++current;
        }
    }
    QCOMPARE(current, 0);
    if (!next.isEmpty()) {
        // "下一首" plays the song that followed the one removed, and marks it.
        QCOMPARE(lists->currentPlayList(), shown());
        QVERIFY(shown()->next());
        QCOMPARE(shown()->currentItem()->value(PlayListItem::Name), next);
        // The marked row and the current row must be one and the same after next(), otherwise the
        // colour would stand on a song that does not play.
        QCOMPARE(shown()->item(shown()->markedRow()), shown()->currentItem());
    }
}

void TestPage::titleFollowsRenameAndAddedSongs()
{
    resetStore();
    // Reads the label at each call, so the comparisons below see what the title says at that
    // moment without showing the list again.
    auto title = [this] { return m_page->titleBarWidget()->titleLabel->text(); };
    m_page->act_Local_Create(QString(), QStringLiteral("Road"), QStringLiteral("add"));
    const int road = findFolderIdByName(database, QStringLiteral("Road"));
    showLocal(road);
    QCOMPARE(title(), QStringLiteral("共 0 首歌曲 - Road"));
    m_page->act_Local_Create(QString::number(road), QStringLiteral("Trip"), QStringLiteral("update"));
    QCOMPARE(title(), QStringLiteral("共 0 首歌曲 - Trip"));
    // rows the loader hands over to the shown list
    shown()->add(QList<PlayListItem*>{localRow(QStringLiteral("a")), localRow(QStringLiteral("b"))});
    // The rows went into the model only, not through the store; the count in the title has to come
    // from the model's own changes.
    QCOMPARE(title(), QStringLiteral("共 2 首歌曲 - Trip"));
    shown()->removeAt(0);
    QCOMPARE(title(), QStringLiteral("共 1 首歌曲 - Trip"));
}

void TestPage::titleNamesTheRestoredList()
{
    // The start reads the list shown last; the page is made before the local
    // lists are read.
    resetStore();
    const int road = makeFolder(QStringLiteral("Road"));
    QVERIFY(storeSongs(road, {localRow(QStringLiteral("Only"))}));
    QVERIFY(currentSetting);
    // These settings are shared by the whole run, so they are kept here and put back as soon as
    // the new panel has been made.
    const int lastTab = currentSetting->lasttab;
    const int lastTabId = currentSetting->lasttab_id;
    currentSetting->lasttab = 0;
    currentSetting->lasttab_id = road;
    currentLocalListId = road;
    // The songs are read while the sidebar does not know the list yet; the title can therefore get
    // its name only later, when the new panel has loaded the lists.
    PlayListManager::instance()->readPlayLists();
    // Replaces the shared panel for the rest of the run. The old page goes with it, which is why
    // m_page is set again below.
    delete m_panel;
    m_panel = new MainLeftMiddleWidget;
    m_panel->resize(83 + 300, 560);
    m_panel->show();
    m_page = m_panel->musicPage();
    // Put back ahead of the checks, because a failing one leaves the function and would skip it.
    currentSetting->lasttab = lastTab;
    currentSetting->lasttab_id = lastTabId;
    QCOMPARE(shown()->count(), 1);
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 1 首歌曲 - Road"));
}

void TestPage::removingAndClearingSongs()
{
    resetStore();
    const int other = makeFolder(QStringLiteral("Other"));
    PlayListItem* shared = localRow(QStringLiteral("Shared"));
    QVERIFY(addMusicToFolder(database, shared, other));
    // storeSongs() deletes the rows it is given, so `shared` must not be used after this. It was
    // linked to "Other" first for that reason.
    QVERIFY(storeSongs(1, {shared, localRow(QStringLiteral("Alone")), localRow(QStringLiteral("Third"))}));
    showLocal(1);
    m_page->slot_Delete_Clicked(0); // Shared: unlinked, the song row stays for Other
    QCOMPARE(rowNames(shown()), QStringList({"Alone", "Third"}));
    QCOMPARE(storedNames(1), QStringList({"Alone", "Third"}));
    QCOMPARE(storedNames(other), QStringList({"Shared"}));

    // the menu's delete with no selection does nothing; with one, one row
    shown()->clearSelection();
    m_page->slot_Act_DeleteLocalList();
    QCOMPARE(shown()->count(), 2);
    shown()->setSelected(1, true);
    m_page->slot_Act_DeleteLocalList();
    QCOMPARE(toastText(), QStringLiteral("音乐成功从列表中移除."));
    QCOMPARE(rowNames(shown()), QStringList({"Alone"}));

    // clearing needs a selected row, then unlinks every song of the list
    shown()->clearSelection();
    // No row is selected, so the command leaves the song where it is; with the selection below it
    // goes.
    m_page->slot_Act_ClearLocalList();
    QCOMPARE(shown()->count(), 1);
    shown()->setSelected(0, true);
    m_page->slot_Act_ClearLocalList();
    QCOMPARE(shown()->count(), 0);
    QCOMPARE(storedNames(1), QStringList());

    // off the local tab nothing is removed and nothing is reported
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("Back"))}));
    showLocal(1);
    // Changes just the variable, while the page goes on showing the list. The command has to look
    // at the tab before it removes something.
    currentLeftTab = 2;
    shown()->setSelected(0, true);
    // An empty toast to begin with, so the comparison shows that the command reported nothing.
    popupNotifier->showToast(QString());
    m_page->slot_Act_DeleteLocalList();
    QCOMPARE(toastText(), QString());
    QCOMPARE(storedNames(1), QStringList({"Back"}));
    currentLeftTab = 0;
}

void TestPage::copyingSongsToAnotherList()
{
    resetStore();
    const int target = makeFolder(QStringLiteral("Target"));
    PlayListItem* known = onlineRow(501, QStringLiteral("Known"));
    // "Known" is in the target before the copying, under the same song record that list 1 gets in
    // the next statement.
    QVERIFY(addMusicToFolder(database, known, target));
    QVERIFY(storeSongs(
        1, {known, onlineRow(502, QStringLiteral("New1")), onlineRow(503, QStringLiteral("New2"))}));
    showLocal(1);
    for (int row = 0; row < 3; ++row)
        shown()->setSelected(row, true);
    m_page->slot_Act_AddLocalCollect(QString::number(target));
    QCOMPARE(toastText(), QStringLiteral("音乐成功拷贝."));
    // The song already there is not doubled, and the two others follow it. The second copying adds
    // nothing and still reports success.
    QCOMPARE(storedNames(target), QStringList({"Known", "New1", "New2"}));
    QCOMPARE(rowNames(shown()), QStringList({"Known", "New1", "New2"}));
    m_page->slot_Act_AddLocalCollect(QString::number(target)); // all known
    QCOMPARE(toastText(), QStringLiteral("音乐成功拷贝."));
    QCOMPARE(storedNames(target).size(), 3);
}

void TestPage::recentlyPlayedLists()
{
    resetStore();
    PlayListItem* song = localRow(QStringLiteral("Played"));
    PlayListItem* other = localRow(QStringLiteral("Other"));
    // Fixes the day the store takes for today, so the plays fall on known dates whenever the test
    // runs.
    setStoreToday(QDate(2024, 5, 10));
    QVERIFY(addRecentPlay(database, song));
    QVERIFY(addRecentPlay(database, other));
    setStoreToday(QDate(2024, 5, 11));
    // "Played" now has a play on the 10th and one on the 11th, "Other" has one on the 10th.
    QVERIFY(addRecentPlay(database, song));
    delete song;
    delete other;

    showLocal(-1);
    m_page->titleBarWidget()->act_RecentTodayList(); // the 11th
    QCOMPARE(rowNames(shown()), QStringList({"Played"}));
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 1 首歌曲 - 今天播放"));
    m_page->slot_Delete_Clicked(0); // today's play of it only
    QCOMPARE(shown()->count(), 0);
    // Id -2 counts the plays of today, the 11th, and none is left. Id -3 counts those of the 10th,
    // where both songs remain: removing a row took away the play of that one day.
    QCOMPARE(countRecentPlays(database, -2), 0);
    QCOMPARE(countRecentPlays(database, -3), 2);

    // clearing yesterday's list clears every day
    m_page->titleBarWidget()->act_RecentYesterdayList();
    QCOMPARE(shown()->count(), 2);
    // The command needs a selected row, but which one makes no difference, as it clears the
    // complete list.
    shown()->setSelected(0, true);
    m_page->slot_Act_ClearLocalList();
    // Id -1 stands for all days together, so 0 here means that more went than the day on show.
    QCOMPARE(countRecentPlays(database, -1), 0);
    setStoreToday(QDate());
}

void TestPage::folderIconOpensTheSongsFolder()
{
    resetStore();
    QVERIFY(storeSongs(1, {localRow(QStringLiteral("Here"), QStringLiteral("/data/music/here.mp3")),
                           onlineRow(5, QStringLiteral("Site"))}));
    showLocal(1);
    QList<QUrl> opened;
    M_Music_Widget3::openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    m_page->slot_Folder_Clicked(0);
    m_page->slot_Folder_Clicked(1); // "/mp3/5.mp3" has no scheme: its folder too
    m_page->slot_PC_Clicked(0);
    // The folder that holds here.mp3 is opened, as a local file address without the file's name.
    QCOMPARE(opened.first(), QUrl::fromLocalFile(QStringLiteral("/data/music")));
    QCOMPARE(opened.size(), 2);
}

void TestPage::downloadCommandsPassTheSignInGate()
{
    resetStore();
    QVERIFY(storeSongs(1, {onlineRow(5, QStringLiteral("Site"))}));
    showLocal(1);
    QPointer<SigninDialog> seen;
    // init() left nobody signed in, so the download opens the sign-in dialog. It is modal, and
    // closing it lets the command return.
    answerNextModal([&seen](QWidget* dialog) {
        seen = qobject_cast<SigninDialog*>(dialog);
        dialog->close();
    });
    m_page->slot_Download_Clicked(0);
    QVERIFY(seen);
    QVERIFY(m_page->findChildren<QDialog*>().size() >= 1);
    // a second gate replaces (and deletes) the first dialog
    answerNextModal([](QWidget* dialog) { dialog->close(); });
    m_page->slot_Act_DownloadInternetList();
    // Polled, because an object deleted through the event loop goes a little later than the
    // command that gave it up.
    QTRY_VERIFY(!seen);
}

void TestPage::batchDownloadLeavesTheEarlierDialogOpen()
{
    resetStore();
    QVERIFY(storeSongs(1, {onlineRow(5, QStringLiteral("Site"))}));
    showLocal(1);
    signIn(QStringLiteral("member"));
    // The dialogs are children of the shared page and would stay open for the following tests. The
    // guard deletes them, and signs the member out, even when a check fails.
    const auto tidy = qScopeGuard([this] {
        qDeleteAll(m_page->findChildren<DownloadBatchDialog*>());
        signIn(QString());
    });
    m_page->slot_Act_DownloadInternetList();
    // The second command neither waits for the first dialog nor replaces it, unlike the sign-in
    // dialog, so two of them are open afterwards.
    m_page->slot_Act_DownloadInternetList();
    const QList<DownloadBatchDialog*> dialogs = m_page->findChildren<DownloadBatchDialog*>();
    QCOMPARE(dialogs.size(), 2);
    for (DownloadBatchDialog* dialog : dialogs)
        QVERIFY(dialog->isVisible());
}

void TestPage::showCloudFolder(int folderId, int songs)
{
    // The songs are numbered from folderId * 100 on, so folder 12 has 1200, 1201 and so on, and a
    // row's name tells which folder it came from. The page count of 1 means that no row for
    // further songs is added.
    m_site->setReply("/box_load_DJ.asp", songPageXml(folderId * 100, songs, 1, songs));
    m_page->GetCollectFolderMusicData(folderId);
    QTRY_COMPARE(shown()->count(), songs);
    QTRY_VERIFY(!m_page->isRequestRunning());
}

void TestPage::cloudBrowsingWithPaging()
{
    resetStore();
    // The & in the name has to arrive as %26; sent as it is, it would end the parameter in the
    // middle of the name.
    signIn(QStringLiteral("dj&co"));
    m_site->setReply("/box_load_folder.asp",
                     folderListXml({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}}));
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 25, 3, 57));
    m_panel->collectButton()->click();
    // The overlay is there as soon as the click returns, while the requests are still under way.
    QVERIFY(!m_page->loadingOverlay()->isHidden());
    // 25 songs and one row that offers to load more, since 57 songs fill three pages.
    QTRY_COMPARE(shown()->count(), 26);
    QCOMPARE(query(m_site, "/box_load_folder.asp"), QByteArray("HYname=dj%26co"));
    // Without a chosen folder the request carries no folderID at all; the folder request below has
    // it between the name and the page.
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=dj%26co&page=1"));
    QCOMPARE(cloudFolderList->size(), 2);

    // a folder of 57 songs in three pages
    m_site->clearRequests();
    m_page->GetCollectFolderMusicData(12);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=dj%26co&folderID=12&page=1"));
    QCOMPARE(shown()->count(), 26);
    QCOMPARE(shown()->item(25)->value(PlayListItem::Name), QStringLiteral("共57首 双击查看更多..."));
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 26 首歌曲 - House"));
    QCOMPARE(m_page->listWidget()->cloudFolderId, 12);
    QCOMPARE(m_page->titleBarWidget()->folderID, 12);

    m_site->setReply("/box_load_DJ.asp", songPageXml(26, 25, 3, 57));
    QSignalSpy chosen(m_page->listWidget(), &ListWidget::selectionChanged);
    // Scrolls to the end, where the row for more songs is in view. Its place on screen is its row
    // number 25 less the first row shown, and the click needs that place.
    m_page->listWidget()->scroll(shown()->count());
    const int moreRow = 25 - m_page->listWidget()->firstRow();
    QTest::mouseDClick(m_page->listWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, moreRow * 26 + 10));
    // The list reports the row for more songs as -1 instead of its row number; item_Clicked() is
    // given the same value further down.
    QCOMPARE(chosen.last().first().toInt(), -1);
    // The old row for more songs is taken away, 25 songs come in and a new such row ends the list:
    // 25 + 25 + 1 = 51. "Song 26" therefore stands in row 25, where that row was.
    QTRY_COMPARE(shown()->count(), 51);
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=dj%26co&folderID=12&page=2"));
    QCOMPARE(shown()->item(25)->value(PlayListItem::Name), QStringLiteral("Song 26"));
    QCOMPARE(shown()->item(50)->value(PlayListItem::Name), QStringLiteral("共57首 双击查看更多..."));

    m_site->setReply("/box_load_DJ.asp", songPageXml(51, 7, 3, 57));
    m_page->item_Clicked(-1);
    // The last page brings 7 songs, 50 + 7 = 57, and no row for more follows it.
    QTRY_COMPARE(shown()->count(), 57);
    QCOMPARE(shown()->item(56)->value(PlayListItem::Name), QStringLiteral("Song 57"));
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 57 首歌曲 - House"));
    QCOMPARE(m_page->loadedCloudSongs()->size(), 57);

    // the collection is shown again from memory, without a request
    m_panel->bnt_GridItemList_Clicked();
    m_site->clearRequests();
    m_panel->collectButton()->click();
    QCOMPARE(shown()->count(), 57);
    QCOMPARE(m_site->requestCount(), 0);
}

void TestPage::cloudFailedPageCanBeRetried()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    // 30 songs in two pages: 25 now, and 5 that the failing request is meant to fetch.
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 25, 2, 30));
    m_page->GetCollectFolderMusicData(12);
    QTRY_COMPARE(shown()->count(), 26);
    QTRY_VERIFY(!m_page->isRequestRunning());

    m_site->setReply("/box_load_DJ.asp", "busy", 500);
    m_page->item_Clicked(-1);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(toastText(), QStringLiteral("收藏音乐加载失败，请稍后再试."));
    QCOMPARE(shown()->count(), 26); // the more row is still there
    QVERIFY(m_page->loadingOverlay()->isHidden());
    // A page counts as loaded when its songs have arrived. The failed request left the number at
    // 2, so the retry asks for the same page and no songs are skipped.
    QCOMPARE(m_page->nextCloudPage(), 2);

    m_site->setReply("/box_load_DJ.asp", songPageXml(26, 5, 2, 30));
    m_page->item_Clicked(-1);
    QTRY_COMPARE(shown()->count(), 30);
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=member&folderID=12&page=2"));
}

void TestPage::cloudOnePageFolderAndTheDefaultFolder()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 4);
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 4 首歌曲 - House"));
    showCloudFolder(7, 2);
    // For this folder the title bar is given -2 instead of its number. The page itself keeps the
    // real 7, which requests to the site need.
    QCOMPARE(m_page->titleBarWidget()->folderID, -2);
    QCOMPARE(m_page->shownCloudFolderId(), 7);
    QCOMPARE(m_page->commandFolderId(), 7);
}

void TestPage::cloudBackToTheNewestSongs()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 3);
    m_site->clearRequests();
    m_site->setReply("/box_load_folder.asp", folderListXml({{12, QStringLiteral("House")}}));
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 5, 1, 5));
    // Leads back from folder 12 to the newest songs: the folder list is asked for first, then the
    // songs without a folderID.
    m_page->act_Collect_Share();
    QTRY_COMPARE(m_site->requestCount("/box_load_DJ.asp"), 1);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(m_site->requests().first().path, QByteArray("/box_load_folder.asp"));
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=member&page=1"));
    QCOMPARE(shown()->count(), 5);
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 5 首歌曲 - "));
    // -1 in the title bar stands for the newest songs, where no folder is chosen.
    QCOMPARE(m_page->titleBarWidget()->folderID, -1);
}

void TestPage::cloudMissingFolderFallsBackToTheNewest()
{
    signIn(QStringLiteral("first"));
    setCloudFolders({{33, QStringLiteral("Gone")}});
    currentLeftTab = 1;
    showCloudFolder(33, 2);
    // The first member signs out while folder 33 is on show, so the page may still have that
    // number when the next one comes.
    m_page->handleLogout();
    signIn(QStringLiteral("second"));
    m_site->clearRequests();
    m_site->setReply("/box_load_folder.asp", folderListXml({{40, QStringLiteral("Own")}}));
    m_site->setReply("/box_load_DJ.asp", songPageXml(700, 3, 1, 3));
    // The folders of the second member arrive first and 33 is not among them. The songs are
    // therefore asked for without a folderID, not with a number that belongs to somebody else.
    m_page->handleLogined();
    QTRY_COMPARE(m_site->requestCount("/box_load_DJ.asp"), 1);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=second&page=1"));
    QCOMPARE(rowNames(shown()).first(), QStringLiteral("Song 700"));
}

void TestPage::cloudAnswersFromBeforeASignOutAreDropped()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 2);
    StandInSite::Route slow;
    slow.body = songPageXml(800, 9, 1, 9);
    slow.delayMs = 300;
    m_site->setRoute("*", "/box_load_DJ.asp", slow);
    m_page->GetCollectFolderMusicData(12);
    // The sign-out waits until the request is at the site, so there is certain to be an answer
    // that comes after it.
    QVERIFY(m_site->waitForRequests(1, 5000, "/box_load_DJ.asp"));
    m_page->handleLogout();
    QVERIFY(!m_page->loginPanelWidget()->isHidden());
    QTRY_VERIFY(!m_page->isRequestRunning());
    // Neither the member's songs stay behind the sign-in panel nor the late page's 9 come.
    QCOMPARE(shown()->count(), 0);
    QVERIFY(!m_page->loadedCloudSongs());
    // Takes the delayed route away again, so it does not answer the requests of later tests.
    m_site->removeRoute("*", "/box_load_DJ.asp");
}

void TestPage::cloudSupersededRequestIsDropped()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}, {13, QStringLiteral("Techno")}});
    currentLeftTab = 1;
    StandInSite::Route slow;
    slow.body = songPageXml(1200, 6, 1, 6);
    slow.delayMs = 400;
    m_site->setRoute("*", "/box_load_DJ.asp", slow);
    m_page->GetCollectFolderMusicData(12);
    QVERIFY(m_site->waitForRequests(1, 5000, "/box_load_DJ.asp"));
    // The request for folder 12 has already arrived and its answer is due after 400 ms; this reply
    // is for the request that follows.
    m_site->setReply("/box_load_DJ.asp", songPageXml(1300, 2, 1, 2));
    m_page->GetCollectFolderMusicData(13);
    QTRY_VERIFY(!m_page->isRequestRunning());
    // The songs of folder 12 would be 1200 and up, six of them. Two songs from 1300 on show that
    // the late answer changed neither the rows nor the loaded songs.
    QCOMPARE(rowNames(shown()), QStringList({"Song 1300", "Song 1301"}));
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 2 首歌曲 - Techno"));
    QCOMPARE(m_page->loadedCloudSongs()->size(), 2);
}

void TestPage::cloudEditsSendTheExactRequests()
{
    // A plus sign in a query is often read as a blank, so the name has to be sent with %2B.
    signIn(QStringLiteral("dj+1"));
    setCloudFolders({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 3); // songs 1200, 1201, 1202
    m_site->setReply("/box_move_dj.asp", actionXml("1", QStringLiteral("ok")));
    m_site->setReply("/box_add_dj.asp", actionXml("1", QStringLiteral("收藏成功")));
    m_site->setReply("/box_update_folder.asp", actionXml("1", QStringLiteral("ok")));

    // the move icon's menu moves, the collect icon's menu adds
    chooseInNextMenu(QStringLiteral("默认歌单"));
    m_page->slot_MoveCollect_Clicked(1, 205, 30);
    QTRY_VERIFY(!m_page->isRequestRunning());
    // Row 1 is song 1201. The query names the target folder and the song; the row then leaves the
    // list, because the song is no longer in the folder on show.
    QCOMPARE(query(m_site, "/box_move_dj.asp"), QByteArray("HYname=dj%2B1&newFolderID=7&music_ID=1201"));
    QCOMPARE(toastText(), QStringLiteral("音乐已移动收藏."));
    QCOMPARE(rowNames(shown()), QStringList({"Song 1200", "Song 1202"}));

    // the menu of the song list: several selected rows to a folder
    shown()->clearSelection();
    shown()->setSelected(0, true);
    shown()->setSelected(1, true);
    m_page->slot_Act_AddInternetCollect(QStringLiteral("7"));
    QTRY_VERIFY(!m_page->isRequestRunning());
    // The numbers of the selected rows are sent in one request, in row order, and the comma
    // between them stays unencoded.
    QCOMPARE(query(m_site, "/box_add_dj.asp"), QByteArray("HYname=dj%2B1&folderID=7&music_ID=1200,1202"));
    QCOMPARE(toastText(), QStringLiteral("收藏成功"));
    QCOMPARE(shown()->count(), 2); // another folder: nothing on screen

    // rename
    m_page->act_Collect_Create(QStringLiteral("12"), QStringLiteral("House & Co"), QStringLiteral("update"));
    QTRY_VERIFY(!m_page->isRequestRunning());
    // The blank goes as %20 and the & as %26, so the name arrives whole and ends no parameter
    // early.
    QCOMPARE(query(m_site, "/box_update_folder.asp"),
             QByteArray("HYname=dj%2B1&folderID=12&folder_Name=House%20%26%20Co"));
    // The new name, ending in an ellipsis where the label is too narrow for it.
    const QLabel* title = m_page->titleBarWidget()->titleLabel;
    QCOMPARE(title->text(), title->fontMetrics().elidedText(QStringLiteral("共 2 首歌曲 - House & Co"),
                                                            Qt::ElideRight, title->contentsRect().width()));
    // Folder 12 is the second entry. Its record in the shared list is renamed too, so menus built
    // from that list show the new name.
    QCOMPARE(cloudFolderList->at(1)->folder_name, QStringLiteral("House & Co"));
}

void TestPage::cloudAddReflectsTheSongSent()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 2); // 1200, 1201
    m_site->setReply("/box_add_dj.asp", actionXml("1", QStringLiteral("收藏成功")));

    // a song handed over by a page, added through its menu
    chooseInNextMenu(QStringLiteral("House"));
    m_page->addCollectMusic(songJson(4242, QStringLiteral("From%20Page")));
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_add_dj.asp"), QByteArray("HYname=member&folderID=12&music_ID=4242"));
    // Folder 12 is on show and is also the one chosen, so the song appears at once, with its name
    // decoded from "From%20Page".
    QCOMPARE(rowNames(shown()), QStringList({"Song 1200", "Song 1201", "From Page"}));

    // the collect icon of a row adds that row's song, not the handed-over one
    m_panel->bnt_GridItemList_Clicked();
    resetStore();
    QVERIFY(storeSongs(1, {onlineRow(555, QStringLiteral("Row Song"))}));
    showLocal(1);
    chooseInNextMenu(QStringLiteral("House"));
    m_page->slot_Collect_Clicked(0, 205, 10);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_add_dj.asp"), QByteArray("HYname=member&folderID=12&music_ID=555"));
    m_panel->collectButton()->click();
    // "Row Song" was added while the local tab was in front. It joined the loaded collection all
    // the same and is there when the tab is opened again.
    QCOMPARE(rowNames(shown()), QStringList({"Song 1200", "Song 1201", "From Page", "Row Song"}));

    // the same song again
    chooseInNextMenu(QStringLiteral("House"));
    m_page->addCollectMusic(songJson(4242, QStringLiteral("From%20Page")));
    QTRY_VERIFY(!m_page->isRequestRunning());
    // The site still answers with its success text, so this message is the page's own: it knows
    // the song is in the collection and adds no second row.
    QCOMPARE(toastText(), QStringLiteral("音乐已经收藏过."));
    QCOMPARE(shown()->count(), 4);
}

void TestPage::cloudDeleteRemovesTheRowsOfTheIdsSent()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 4); // 1200 .. 1203
    StandInSite::Route slow;
    slow.body = actionXml("1", QStringLiteral("删除成功"));
    slow.delayMs = 200;
    m_site->setRoute("*", "/box_del_dj.asp", slow);
    m_page->slot_DeleteCollect_Clicked(2); // 1202
    QVERIFY(m_site->waitForRequests(1, 5000, "/box_del_dj.asp"));
    // Without the first row the list is 1201, 1202, 1203. The answer must remove 1202 by its
    // number; removing row 2, the row clicked, would now take 1203.
    shown()->removeAt(0); // the rows move while the answer is on its way
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_del_dj.asp"), QByteArray("HYname=member&music_ID=1202"));
    QCOMPARE(rowNames(shown()), QStringList({"Song 1201", "Song 1203"}));
    QCOMPARE(toastText(), QStringLiteral("删除成功"));

    // several at once
    shown()->clearSelection();
    shown()->setSelected(0, true);
    shown()->setSelected(1, true);
    m_page->slot_Act_DeleteInternetList();
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_del_dj.asp"), QByteArray("HYname=member&music_ID=1201,1203"));
    QCOMPARE(shown()->count(), 0);
    m_site->removeRoute("*", "/box_del_dj.asp");
}

void TestPage::cloudCreateKeepsTheSelectedFolder()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 2);
    // 99 is the number the site gives the new folder; the page has to take it from the answer.
    m_site->setReply("/box_add_folder.asp", actionXml("1", QString(), 99));
    m_site->setReply("/box_clear_folder.asp", actionXml("1", QString()));
    m_page->act_Collect_Create(QString(), QStringLiteral("新 歌单"), QStringLiteral("add"));
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_add_folder.asp"),
             QByteArray("HYname=member&folder_Name=%E6%96%B0%20%E6%AD%8C%E5%8D%95"));
    QCOMPARE(cloudFolderList->size(), 2);
    QCOMPARE(cloudFolderList->last()->id, 99);
    // The new folder is in the list but not chosen. Commands go on naming folder 12, whose songs
    // are on screen.
    QCOMPARE(m_page->commandFolderId(), 12);
    QCOMPARE(m_page->titleBarWidget()->titleLabel->text(), QStringLiteral("共 2 首歌曲 - House"));
    // a later folder command still names the folder on show, never folder 0
    acceptNextQuestion();
    m_page->act_Collect_Clear();
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_clear_folder.asp"), QByteArray("HYname=member&folderID=12"));
    QCOMPARE(shown()->count(), 0);
}

void TestPage::cloudFolderDeleteAndClear()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}, {13, QStringLiteral("Techno")}});
    currentLeftTab = 1;
    showCloudFolder(12, 2);
    m_site->setReply("/box_del_folder.asp", actionXml("1", QString()));
    m_site->setReply("/box_load_DJ.asp", songPageXml(1300, 3, 1, 3));
    // "取消": nothing is sent
    answerNextModal([](QWidget* box) { static_cast<QDialog*>(box)->reject(); });
    m_page->act_Collect_Delete();
    // The dialog blocked the command until it was rejected, so a request would have been made by
    // now.
    QCOMPARE(m_site->requestCount("/box_del_folder.asp"), 0);
    acceptNextQuestion();
    m_page->act_Collect_Delete();
    // With folder 12 gone the page moves on to the remaining folder 13 and loads its three songs.
    QTRY_COMPARE(shown()->count(), 3);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query(m_site, "/box_del_folder.asp"), QByteArray("HYname=member&folderID=12"));
    QCOMPARE(cloudFolderList->size(), 1);
    QCOMPARE(m_page->shownCloudFolderId(), 13);

    // deleting the last folder shows the newest songs
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 4, 1, 4));
    acceptNextQuestion();
    m_page->act_Collect_Delete();
    QTRY_COMPARE(shown()->count(), 4);
    QTRY_VERIFY(!m_page->isRequestRunning());
    // No folder is left, so none is on show, and the request below goes out without a folderID.
    QCOMPARE(m_page->shownCloudFolderId(), -1);
    QCOMPARE(query(m_site, "/box_load_DJ.asp"), QByteArray("HYname=member&page=1"));
}

void TestPage::cloudEditsWithoutAnswer()
{
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    currentLeftTab = 1;
    showCloudFolder(12, 2);
    m_site->setReply("/box_del_dj.asp", "down", 500);
    m_page->slot_DeleteCollect_Clicked(0);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(toastText(), QStringLiteral("删除收藏音乐失败，请稍后再试."));
    // The site did not confirm the deletion, so the row stays: the list keeps showing what the
    // member's collection still holds.
    QCOMPARE(shown()->count(), 2);
    // The request succeeds, but a backValue of "0" is a refusal. The site's own text is shown, and
    // the folder keeps its name.
    m_site->setReply("/box_update_folder.asp", actionXml("0", QStringLiteral("名称重复")));
    m_page->act_Collect_Create(QStringLiteral("12"), QStringLiteral("X"), QStringLiteral("update"));
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(toastText(), QStringLiteral("名称重复"));
    QCOMPARE(cloudFolderList->first()->folder_name, QStringLiteral("House"));
}

void TestPage::collectMenu()
{
    signIn(QStringLiteral("member"));
    // Without a folder list the menu has two entries, the first of them a disabled heading.
    // Folders follow those two: with two folders there are four entries, and the second folder is
    // at index 3.
    CloudCollection::instance()->forgetMember();
    std::unique_ptr<QMenu> bare(m_page->buildCollectMenu(5, false));
    QCOMPARE(bare->actions().size(), 2);
    QVERIFY(!bare->actions().first()->isEnabled());
    QCOMPARE(bare->actions().first()->text(), QStringLiteral("添加云收藏"));
    setCloudFolders({{7, QStringLiteral("默认歌单")}, {12, QStringLiteral("House")}});
    std::unique_ptr<QMenu> full(m_page->buildCollectMenu(5, false));
    QCOMPARE(full->actions().size(), 4);
    QCOMPARE(full->actions().at(3)->text(), QStringLiteral("House"));
}

void TestPage::collectOnlyASiteSong_data()
{
    // The collect icon of a row and a page's song handed over to collect: a
    // song of the site is offered the member's folders and sent; anything else
    // sends nothing, and a row says why.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("song");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QByteArray>("query"); // of the add request; empty: none
    QTest::addColumn<QString>("told");
    const QString notOffered = QString::fromUtf8(SiteSong::kNotASiteSongText);
    QTest::newRow("row icon, a site song")
        << "row"
        << "site" << QStringList{QStringLiteral("QMenu")}
        << QByteArray("HYname=member&folderID=12&music_ID=555") << QStringLiteral("收藏成功");
    QTest::newRow("row icon, a local file") << "row"
                                            << "local" << QStringList() << QByteArray() << notOffered;
    QTest::newRow("row icon, a site row without a song number")
        << "row"
        << "no number" << QStringList() << QByteArray() << notOffered;
    QTest::newRow("a page's song") << "page"
                                   << "site" << QStringList{QStringLiteral("QMenu")}
                                   << QByteArray("HYname=member&folderID=12&music_ID=556")
                                   << QStringLiteral("收藏成功");
    QTest::newRow("a page's song without a song number")
        << "page"
        << "no number" << QStringList() << QByteArray() << QStringLiteral("(no toast)");
}

void TestPage::collectOnlyASiteSong()
{
    QFETCH(QString, from);
    QFETCH(QString, song);
    QFETCH(QStringList, opened);
    QFETCH(QByteArray, query);
    QFETCH(QString, told);
    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    m_site->setReply("/box_add_dj.asp", actionXml("1", QStringLiteral("收藏成功")));
    // A known text in the toast makes it possible to tell that nothing was reported: it is still
    // there at the end.
    popupNotifier->showToast(QStringLiteral("(no toast)"));
    // Has to exist before the command, which opens its menu modally. It chooses "House" and notes
    // the class of what opened, for the comparison with `opened`.
    ModalAnswerer answerer(ModalAnswerer::choosingMenuEntry(QStringLiteral("House")));
    // Each song of the site is a new one to the collection shown.
    const int id = song != QLatin1String("site") ? 0 : from == QLatin1String("row") ? 555 : 556;
    if (from == QLatin1String("row")) {
        resetStore();
        // A row is either a local file or an online song; for "no number" the online row is made
        // with the id 0.
        QVERIFY(storeSongs(1, {song == QLatin1String("local") ? localRow(QStringLiteral("mine"))
                                                              : onlineRow(id, QStringLiteral("Row Song"))}));
        showLocal(1);
        m_page->slot_Collect_Clicked(0, 205, 10);
    } else {
        m_page->addCollectMusic(songJson(id, QStringLiteral("From%20Page")));
    }
    QTRY_COMPARE(answerer.classes(), opened);
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(query.isEmpty() ? QByteArray("<none>") : query, ::query(m_site, "/box_add_dj.asp"));
    QCOMPARE(toastText(), told);
}

void TestPage::dropOnTheHint()
{
    resetStore();
    const int empty = makeFolder(QStringLiteral("Drop"));
    folders()->add(folderEntry(QString::number(empty), QStringLiteral("Drop")));
    showLocal(empty);
    QVERIFY(!m_page->emptyListPanelWidget()->isHidden());
    QMimeData data;
    // Without addresses the drop has nothing to add. The hint still gives way to the list, which
    // is shown empty.
    data.setText(QStringLiteral("no urls"));
    QDropEvent drop(QPointF(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // straight to the page (no drag is running in the test)
    static_cast<QObject*>(m_page)->event(&drop);
    QVERIFY(m_page->emptyListPanelWidget()->isHidden());
    QVERIFY(!m_page->listWidget()->isHidden());
    QCOMPARE(shown()->count(), 0);
}

void TestPage::renderViews()
{
    // PLUMO_RENDER_DIR=<folder> writes the page's views there as PNG files.
    const QString out = qEnvironmentVariable("PLUMO_RENDER_DIR");
    resetStore();
    QList<PlayListItem*> rows;
    for (int i = 0; i < 14; ++i)
        rows << onlineRow(300 + i, QStringLiteral("夜店舞曲 %1 - DJ Mix").arg(i + 1),
                          i % 4 == 1 ? QStringLiteral("320k") : QString());
    // The local row makes fifteen. Every fourth online row, starting with the second, carries a
    // format, so the picture shows rows with and without one.
    rows << localRow(QStringLiteral("本地歌曲.mp3"));
    QVERIFY(storeSongs(1, rows));
    showLocal(1);
    shown()->setCurrent(2);
    shown()->setSelected(4, true);
    QWidget* list = m_page->listWidget();
    QMouseEvent move(QEvent::MouseMove, QPointF(210, 6 * 26 + 10), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    QApplication::sendEvent(list, &move);
    // Each view is drawn at the size it has (given: the size it must have) and
    // shows more than one colour; PLUMO_RENDER_DIR keeps the pictures.
    auto save = [&out](QWidget* w, const QString& name, const QSize& size = QSize()) {
        if (size.isValid())
            QCOMPARE(w->size(), size);
        const QPixmap drawn = w->grab();
        QVERIFY(!drawn.isNull());
        // grab() returns device pixels, so its size is divided by the pixel ratio before it is
        // compared with the widget's own.
        QCOMPARE(drawn.size() / drawn.devicePixelRatio(), w->size());
        const QImage image = drawn.toImage();
        bool varied = false;
        // Looks at every third pixel in both directions and stops at the first that differs from
        // the corner: one difference is enough to show that something was drawn.
        for (int y = 0; y < image.height() && !varied; y += 3) {
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        }
        QVERIFY2(varied, qPrintable(name + QStringLiteral(" is blank")));
        // The saved picture is laid over a dark ground, so parts the widget leaves transparent are
        // visible in the file.
        QPixmap desk(w->size());
        desk.fill(QColor(38, 52, 66));
        QPainter p(&desk);
        p.drawPixmap(0, 0, drawn);
        p.end();
        if (!out.isEmpty())
            QVERIFY(desk.save(QDir(out).filePath(name)));
    };
    const QSize panelSize(83 + 300, 560);
    save(m_panel, QStringLiteral("music_local_list.png"), panelSize);

    PlayListItem* played = onlineRow(400, QStringLiteral("最近听过的歌"));
    QVERIFY(addRecentPlay(database, played));
    delete played;
    showLocal(-1);
    save(m_panel, QStringLiteral("music_recent_list.png"), panelSize);

    const int empty = makeFolder(QStringLiteral("空列表"));
    folders()->add(folderEntry(QString::number(empty), QStringLiteral("空列表")));
    showLocal(empty);
    save(m_panel, QStringLiteral("music_empty_list.png"), panelSize);

    signIn(QString());
    m_panel->collectButton()->click();
    save(m_panel, QStringLiteral("music_signin_panel.png"), panelSize);

    signIn(QStringLiteral("member"));
    setCloudFolders({{12, QStringLiteral("House")}});
    m_site->setReply("/box_load_DJ.asp", songPageXml(1, 25, 3, 57));
    m_page->GetCollectFolderMusicData(12);
    // Taken straight after the command, before the event loop can deliver the answer, so the page
    // is still loading in this picture.
    save(m_panel, QStringLiteral("music_loading.png"), panelSize);
    QTRY_COMPARE(shown()->count(), 26);
    QTRY_VERIFY(!m_page->isRequestRunning());
    m_page->listWidget()->scroll(20);
    save(m_panel, QStringLiteral("music_cloud_folder.png"), panelSize);

    PlayListItem* song = shown()->item(3);
    m_page->listWidget()->detailCard()->showSong(song, QPoint(0, 0));
    QTRY_VERIFY(m_page->listWidget()->detailCard()->isVisible());
    save(m_page->listWidget()->detailCard(), QStringLiteral("music_song_card.png"), QSize(294, 125));
    m_page->listWidget()->detailCard()->dismiss();

    // Opened with show(), which does not block, so the picture can be taken without a timer that
    // answers the dialog.
    AddfolderDialog dialog;
    dialog.show();
    save(&dialog, QStringLiteral("music_name_dialog.png"), QSize(370, 275));
    shown()->setSelected(1, true);
    QMenu* menu = m_page->listWidget()->buildContextMenu();
    QVERIFY(menu);
    QVERIFY(!menu->actions().isEmpty());
    // Gives the menu its preferred size without opening it; save() compares the size with
    // sizeHint().
    menu->adjustSize();
    QVERIFY(menu->width() > 0 && menu->height() > 0);
    save(menu, QStringLiteral("music_cloud_menu.png"), menu->sizeHint());
}

QTEST_MAIN(TestPage)
#include "test_page.moc"
