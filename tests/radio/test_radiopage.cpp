// The radio page against the sample site served by the stand-in: stations from
// the database and from the default list, stations handed over by a page's
// JSON, a station's songs fetched, filtered by the skip list, shuffled and
// played as the play list "radio", the play, next and random buttons, and the
// station actions (skip for good, favourite, collect into a cloud folder,
// share, download, delete). Ends with a picture of the page.
#include "cloudcollection.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_radio.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_radio_widget3.h"
#include "mainrightmiddlewidget.h"
#include "mediaplayer.h"
#include "modalanswerer.h"
#include "parser_server.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "radioitem.h"
#include "radiolistwidget.h"
#include "radiomanager.h"
#include "radiomodel.h"
#include "radiotestsupport.h"
#include "samplesite.h"
#include "sitecipher.h"
#include "sitesong.h"
#include "soundcore.h"
#include "standinsite.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

const QByteArray kFavourite = "/SC_dianTan.asp";
const QByteArray kLoadFolders = "/box_load_folder.asp";
const QByteArray kAddToFolder = "/box_add_dj.asp";
// The toast texts are compared whole with popupNotifier->text(), so a changed character or full
// stop in the page's wording fails the tests that use them.
const QString kNotPlaying = QStringLiteral("当前电台不在播放，不能进行此操作.");
const QString kAdded = QStringLiteral("电台成功添加");
// A toast shown before an action that must show none.
const QString kNoToast = QStringLiteral("(no toast)");

// Builds the path of one station's song list, so id 8 gives /xml/diantai8.xml. It serves both to
// install an answer and to count the requests for it.
QByteArray stationPath(int id)
{
    return QByteArray("/xml/diantai") + QByteArray::number(id) + ".xml";
}

// The music ids of a list of songs, in order.
QList<int> musicIds(const QList<Entity_Music*>* songs)
{
    // A null list gives an empty result, so a page without songs fails a comparison instead of
    // crashing the test.
    QList<int> ids;
    if (songs) {
        for (const Entity_Music* song : *songs)
            ids << song->musicid;
    }
    return ids;
}

// The model's counterpart to musicIds, so both can be compared in order. A null list gives no ids,
// because the loop tests the pointer before it asks for the count.
QList<int> playListIds(PlayListModel* list)
{
    QList<int> ids;
    for (int i = 0; list && i < list->count(); ++i)
        ids << list->item(i)->value(PlayListItem::MusicId).toInt();
    return ids;
}

// Works on its own copy, so the caller's order stays as it was. Needed wherever a station's songs
// are compared, because their order is random.
QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Answers the next modal dialog by rejecting it; the result gets its class name.
std::shared_ptr<QString> rejectNextModal()
{
    // Call this before the click that opens the dialog. A modal dialog runs its own event loop
    // inside the click, so only a timer started earlier can reach it. The name is shared because
    // it is filled after this function has returned; it stays empty if no dialog appears.
    auto seen = std::make_shared<QString>();
    // The function holds a pointer to itself so that it can start the next try. That is a
    // reference cycle, which is why both ends of the polling, success and giving up, set it to
    // nullptr.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [seen, attempt](int triesLeft) {
        // Looks every 20 ms. Starting with 200 tries left makes 201 looks, about four seconds,
        // before it gives up.
        QTimer::singleShot(20, [seen, attempt, triesLeft] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                if (triesLeft > 0)
                    (*attempt)(triesLeft - 1);
                else
                    *attempt = nullptr;
                return;
            }
            *seen = QString::fromLatin1(modal->metaObject()->className());
            // reject() ends a dialog's exec() with the rejected result, so the action behind it
            // takes the path of a cancelled dialog. A modal widget that is no QDialog can only be
            // closed.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            *attempt = nullptr;
        });
    };
    (*attempt)(200);
    return seen;
}

} // namespace

// Fixture for the whole page: the site and the player live for the entire run, while host and page
// are built by each test that needs them. Qt Test runs the private slots in the order of their
// declaration, with initTestCase() once and init() and cleanup() around each test and each data
// row. A slot ending in _data supplies the rows for the slot of the same name.
class TestRadioPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stationsComeFromTheDatabase();
    void stationsComeFromTheDefaultList();
    void failedDefaultListLeavesOnlyTheAddRow();
    void pageHandsStationsOver_data();
    void pageHandsStationsOver();
    void stationPlaysItsSongsShuffledWithoutSkippedOnes();
    void shuffleDrawsTwoValuesPerSong_data();
    void shuffleDrawsTwoValuesPerSong();
    void stationWithEverySongSkippedKeepsTheSongPlaying();
    void newerStationSupersedesAnOlderAnswer();
    void addRowStartsNoRequest();
    void playButtonReloadsTheLastSongList();
    void randomButtonPlaysAnotherStation_data();
    void randomButtonPlaysAnotherStation();
    void gates_data();
    void gates();
    void skipForGood();
    void skipNeedsTheRadioList();
    void favouriteStation();
    void favouritesFromAPage();
    void collectSongIntoCloudFolder();
    void dialogsOfTheActions_data();
    void dialogsOfTheActions();
    void siteActionsOnlyForASiteSong_data();
    void siteActionsOnlyForASiteSong();
    void deleteStation();
    void stationPictureOpensAuthorOrStationPage_data();
    void stationPictureOpensAuthorOrStationPage();
    void layoutFollowsTheSize_data();
    void layoutFollowsTheSize();
    void toolBarAndLook();
    void samplePageHandsAStationThatPlaysAndSurvivesARestart();
    void rendersThePage();

private:
    // The returned page belongs to m_host; the next makePage() or cleanup() destroys it, and
    // pointers to its list or model die with it.
    M_Radio_Widget3* makePage();
    void playStation(int row);
    // False means that a request was still running after the time limit. True says nothing about
    // whether the answer was a good one.
    bool waitForSongs();
    // The checks inside return from this helper only. After a failure the test is marked as
    // failed, but the calling test goes on with its next line.
    void playRadioSongs(int stationRow);
    void storeStations(const QList<int>& ids);
    // Asks the manager anew on each call, so a test sees whichever list is current after a station
    // or another list has taken over.
    PlayListModel* current() const { return PlayListManager::instance()->currentPlayList(); }

    StandInSite m_site;
    MediaPlayer* m_player = nullptr;
    SoundCore* m_core = nullptr;
    // Owns the page through Qt's parent and child relation: resetting the host deletes the page
    // too.
    std::unique_ptr<QWidget> m_host;
    // Not owning. It dangles once m_host is reset, so cleanup() sets it to null and makePage()
    // gives it the new page.
    M_Radio_Widget3* m_page = nullptr;
};

// Runs once. The site has to listen and have its routes before the player setup gets a pointer to
// it and before the first request goes out; the tests rely on everything set here and do not
// repeat it.
void TestRadioPage::initTestCase()
{
    QVERIFY(m_site.isListening());
    SampleSite::serve(m_site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
    QVERIFY(RadioTest::setUpPlayer(&m_site));
    // The call is handed to the thread pool, and waitForFinished() holds the setup here until it
    // is over, so no test starts before it has ended.
    QtConcurrent::run([] { parser_server().get(urlServerList); }).waitForFinished();
    // A station of all six songs.
    QList<int> all;
    for (const SampleSite::Song& song : SampleSite::songs())
        all << song.id;
    // Stays in place for the whole run, because more than one test plays station 99. Six songs
    // give the shuffle enough to work on, more than the three songs of station 8.
    m_site.setReply(stationPath(99), SampleSite::songListXml(all, true));
    m_player = new MediaPlayer(this);
    m_core = SoundCore::instance();
    QVERIFY(m_core);
}

// Brings the state that outlives a page back to a known start, so that tests do not depend on
// their order: tables, member, cloud folders, request counts and toast.
void TestRadioPage::init()
{
    // With no station stored, a page built next asks the site for the default list. Tests that
    // want their own stations call storeStations() before makePage().
    RadioTest::clearRadioTables();
    // An empty name means that nobody is signed in. Tests that need a member set the name
    // themselves.
    currentUser->HYname.clear();
    CloudCollection::instance()->forgetMember();
    // Request counts are compared with exact numbers, so requests of the test before must not be
    // included.
    m_site.clearRequests();
    // The notifier keeps its last text. Without this marker a toast left by an earlier test could
    // satisfy a check, and "no toast shown" could not be told from an old one.
    popupNotifier->showToast(kNoToast);
}

// Takes down in order: first the sound, then the host together with its page, then the pointer
// that would dangle.
void TestRadioPage::cleanup()
{
    m_player->stop();
    m_host.reset();
    m_page = nullptr;
    // The manager must be gone once the page is destroyed. A leftover instance would carry state
    // into the next test.
    QVERIFY(!RadioManager::instance());
    // Answers of the page's requests that are still under way are dropped.
    QTest::qWait(50);
}

// Also stands for a restart: called a second time within a test, it destroys the old page and
// builds one that has only the database to start from.
M_Radio_Widget3* TestRadioPage::makePage()
{
    m_host.reset();
    m_host = std::make_unique<QWidget>();
    // The tests count on this size. The list starts at y 26 and so is 560 - 26 = 534 high, and the
    // click positions assume a width of 280.
    m_host->resize(280, 560);
    m_host->setStyleSheet(QStringLiteral("background-color: rgb(38, 84, 120);"));
    m_page = new M_Radio_Widget3(m_host.get());
    m_page->resize(280, 560);
    // The host has to be shown, because Qt reports a child as visible only if all its ancestors
    // are; otherwise every check of the spinner would see it hidden.
    m_host->show();
    return m_page;
}

// Writes made-up stations to the table in the order given, which is the order of the rows later.
// Id 21 becomes 站21 with the picture Pic120/21.jpg. Call it before makePage(), since the page
// reads the table when it is built; an empty list stores nothing.
void TestRadioPage::storeStations(const QList<int>& ids)
{
    for (int id : ids) {
        std::unique_ptr<Entity_Radio> radio(RadioTest::record(id, QStringLiteral("站%1").arg(id),
                                                              QStringLiteral("Pic120/%1.jpg").arg(id), id));
        QVERIFY(insertRadio(database, radio.get()));
    }
}

// Calls the list's double click handler with the row number, so no drawn row and no mouse position
// is needed. The argument is a row and not a station id.
void TestRadioPage::playStation(int row)
{
    m_page->listView()->mouseDoubleClickEvent(row);
}

// Runs the event loop until the page has no request under way. It returns at once if none is
// running, so it has to follow the call that starts the request.
bool TestRadioPage::waitForSongs()
{
    return QTest::qWaitFor([this] { return !m_page->isRequestRunning(); }, 8000);
}

// The usual start for tests that need a playing song: fetch the station's list, see that it became
// the play list, then wait for sound. The state is polled, because playback starts some time after
// the list is in place.
void TestRadioPage::playRadioSongs(int stationRow)
{
    playStation(stationRow);
    QVERIFY(waitForSongs());
    QCOMPARE(current()->name(), QStringLiteral("radio"));
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 8000);
}

// ---- stations --------------------------------------------------------------------

void TestRadioPage::stationsComeFromTheDatabase()
{
    // Two stored stations make three rows, since the add row is always counted and comes last.
    storeStations({21, 22});
    makePage();
    RadioModel* stations = m_page->stations();
    QCOMPARE(stations->count(), 3);
    QCOMPARE(stations->item(0)->id(), QStringLiteral("21"));
    QCOMPARE(stations->item(1)->name(), QStringLiteral("站22"));
    QVERIFY(stations->item(2)->isAddStationItem());
    QCOMPARE(m_page->listView()->model(), stations);
    // A filled table is enough: no request is running, and the default list was not asked for at
    // all.
    QVERIFY(!m_page->isRequestRunning());
    QCOMPARE(m_site.requestCount("/xml/morenDianTai.xml"), 0);
}

void TestRadioPage::stationsComeFromTheDefaultList()
{
    makePage();
    // The list is still empty here because the answer can only arrive once the event loop runs,
    // which the next line lets it do. The three rows are two stations and the add row.
    QCOMPARE(m_page->stations()->count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->stations()->count(), 3, 5000);
    QCOMPARE(m_page->stations()->item(0)->id(), QStringLiteral("7"));
    QCOMPARE(m_page->stations()->item(1)->name(), QStringLiteral("House 电台"));
    QCOMPARE(m_page->stations()->item(1)->imageUrl(), QStringLiteral("Pic120/8.jpg"));
    QCOMPARE(m_page->stations()->item(1)->likeCount(), QStringLiteral("86"));
    QCOMPARE(m_page->listView()->model(), m_page->stations());
    // Stored while read: the next start reads them from the table.
    std::unique_ptr<QList<Entity_Radio*>> stored(readRadioList(database));
    // Two and not three: the add row exists in the model only and never reaches the table.
    QCOMPARE(stored->size(), 2);
    // The unique_ptr frees just the list; the entities in it are plain pointers and have to be
    // deleted separately.
    qDeleteAll(*stored);
}

void TestRadioPage::failedDefaultListLeavesOnlyTheAddRow()
{
    // An error status with a body that is no station list, so the page has nothing to read
    // stations from.
    m_site.setReply("/xml/morenDianTai.xml", "gone", 500, "text/html");
    makePage();
    // Waits for the end of the request and not for a row count, so that the single row below is
    // the final state and not one seen on the way.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isRequestRunning(), 5000);
    QCOMPARE(m_page->stations()->count(), 1);
    QVERIFY(m_page->stations()->item(0)->isAddStationItem());
    // Later tests expect the two default stations again, so the error answer must not stay
    // installed.
    m_site.removeRoute("*", "/xml/morenDianTai.xml");
}

// The JSON is what a page hands over: objects separated by commas, without the brackets of an
// array. The rows start from the stored stations 21 and 22, so the first new one lands in row 2
// and pushes the add row down.
void TestRadioPage::pageHandsStationsOver_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("ids");       // the list afterwards, without the add row
    QTest::addColumn<int>("currentRow");    // -1: none
    QTest::addColumn<int>("playedStation"); // 0: none
    QTest::newRow("a new station is added before the add row and plays")
        << QStringLiteral(
               "{\"a\":\"8\",\"b\":\"House%20%E7%94%B5%E5%8F%B0\",\"c\":\"Pic120/8.jpg\",\"d\":\"86\"}")
        << kAdded << "21,22,8" << 2 << 8;
    // Station 22 is in row 1 already. No row is added and no toast appears, so the marker text
    // from init() is still there, but the station becomes current and plays.
    QTest::newRow("a known station plays without a toast")
        << QStringLiteral("{\"a\":\"22\",\"b\":\"x\",\"c\":\"y\",\"d\":\"1\"}") << kNoToast << "21,22" << 1
        << 22;
    // Both are added, as rows 2 and 3, under one toast. Only the last is played, so row 3 is
    // current and station 8 is the one fetched.
    QTest::newRow("two new stations: the last one plays")
        << QStringLiteral("{\"a\":\"7\",\"b\":\"a\",\"c\":\"\",\"d\":\"1\"},{\"a\":\"8\",\"b\":\"b\",\"c\":"
                          "\"\",\"d\":\"2\"}")
        << kAdded << "21,22,7,8" << 3 << 8;
    QTest::newRow("an empty text") << QString() << kAdded << "21,22" << -1 << 0;
    // The text is valid JSON, so the success toast appears even though the id "x" is no number and
    // no station is added. Nothing becomes current and nothing plays.
    QTest::newRow("a station without a usable id is skipped")
        << QStringLiteral("{\"a\":\"x\",\"b\":\"a\",\"c\":\"\",\"d\":\"1\"}") << kAdded << "21,22" << -1 << 0;
    // Text that cannot be parsed gives the failure toast and leaves list and current row
    // untouched.
    QTest::newRow("broken JSON") << QStringLiteral("{\"a\":") << QStringLiteral("电台添加失败.") << "21,22"
                                 << -1 << 0;
}

void TestRadioPage::pageHandsStationsOver()
{
    QFETCH(QString, json);
    QFETCH(QString, toast);
    QFETCH(QString, ids);
    QFETCH(int, currentRow);
    QFETCH(int, playedStation);
    storeStations({21, 22});
    // Gives the two stored stations song lists of their own; the row with the known station
    // fetches the one for 22.
    m_site.setReply(stationPath(21), SampleSite::songListXml({1001}, true));
    m_site.setReply(stationPath(22), SampleSite::songListXml({1002}, true));
    makePage();
    // Toast, rows and current row are compared directly afterwards without running the event loop,
    // so addRadio() has to do all of this before it returns. Only the songs come later.
    m_page->addRadio(json);
    QCOMPARE(popupNotifier->text(), toast);
    QStringList got;
    RadioModel* stations = m_page->stations();
    // Stops one short of the end, because the last row is the add row, which is checked on its own
    // below.
    for (int row = 0; row < stations->count() - 1; ++row)
        got << stations->item(row)->id();
    QCOMPARE(got.join(QLatin1Char(',')), ids);
    QVERIFY(stations->item(stations->count() - 1)->isAddStationItem());
    QCOMPARE(stations->currentIndex(), currentRow);
    if (playedStation) {
        // The station counts as current from the moment it is asked for, not from the arrival of
        // its songs. The spinner covers exactly that time: visible now, hidden once the request is
        // over.
        QCOMPARE(m_page->currentStationId(), playedStation);
        QVERIFY(m_page->spinner()->isVisible());
        QVERIFY(waitForSongs());
        QVERIFY(!m_page->spinner()->isVisible());
        QCOMPARE(m_site.requestCount(stationPath(playedStation)), 1);
        QVERIFY(radioExists(database, playedStation));
    } else {
        // -1 is the page's value for no station played yet.
        QCOMPARE(m_page->currentStationId(), -1);
    }
    // Only one row carries this name. It arrives percent-encoded, so the check shows that it was
    // decoded from UTF-8 before it went into the model as well as into the table, and that the
    // text "86" was stored as a number.
    if (json.contains(QLatin1String("House"))) {
        QCOMPARE(stations->item(2)->name(), QStringLiteral("House 电台"));
        std::unique_ptr<QList<Entity_Radio*>> stored(readRadioList(database));
        QCOMPARE(stored->last()->ZZname, QStringLiteral("House 电台"));
        QCOMPARE(stored->last()->SCcount, 86);
        qDeleteAll(*stored);
    }
}

// ---- a station's songs -----------------------------------------------------------

void TestRadioPage::stationPlaysItsSongsShuffledWithoutSkippedOnes()
{
    storeStations({99});
    // Station 99 has the songs 1001 to 1006; with 1003 skipped, five remain.
    insertRadioSkip(database, 99, 1003);
    insertRadioSkip(database, 98, 1004); // another station's skip counts not here
    makePage();
    playRadioSongs(0);
    const QList<int> expected = {1001, 1002, 1004, 1005, 1006};
    // Compared sorted, as the order is random. The next line compares unsorted: the play list has
    // to take over the very order the page has drawn.
    QCOMPARE(sorted(musicIds(m_page->songList())), expected);
    QCOMPARE(playListIds(current()), musicIds(m_page->songList()));
    QCOMPARE(m_page->songListStationId(), 99);
    QCOMPARE(m_page->stations()->currentIndex(), 0);
    QVERIFY(m_page->listView()->isPlaying());

    // The order is drawn anew for every fetch.
    QSet<QString> orders;
    // Collects the orders seen and stops as soon as two differ. One fetch may repeat an order by
    // chance, but eight equal ones in a row with five songs are next to impossible, so the test
    // practically never fails without cause.
    for (int i = 0; i < 8 && orders.size() < 2; ++i) {
        QStringList order;
        for (int id : musicIds(m_page->songList()))
            order << QString::number(id);
        orders << order.join(QLatin1Char(','));
        // Playing the station that is already current fetches it again, which draws a new order
        // from the same five songs.
        playStation(0);
        QVERIFY(waitForSongs());
        QCOMPARE(sorted(musicIds(m_page->songList())), expected);
    }
    QCOMPARE(orders.size(), 2);
}

// The draws are given as fixed numbers, so the resulting order can be worked out by hand. Each
// song uses up two of them, also when there is only one song to swap.
void TestRadioPage::shuffleDrawsTwoValuesPerSong_data()
{
    QTest::addColumn<QList<int>>("songs");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("no song draws nothing") << QList<int>() << QList<int>() << QList<int>();
    QTest::newRow("one song swaps with itself") << QList<int>{5} << QList<int>{7, 9} << QList<int>{5};
    // Draw c then e: the songs at e % n and c % n change places.
    QTest::newRow("three songs") << QList<int>{1, 2, 3} << QList<int>{0, 1, 4, 2, 2, 2}
                                 << QList<int>{2, 3, 1};
}

void TestRadioPage::shuffleDrawsTwoValuesPerSong()
{
    QFETCH(QList<int>, songs);
    QFETCH(QList<int>, draws);
    QFETCH(QList<int>, order);
    QList<Entity_Music*> list;
    for (int id : songs) {
        auto* song = new Entity_Music;
        song->musicid = id;
        list << song;
    }
    int drawn = 0;
    // For songs 1, 2, 3 the draws are 0,1 then 4,2 then 2,2. The first pair swaps positions 1 and
    // 0 and gives 2, 1, 3. In the second, 4 % 3 is 1, so positions 1 and 2 swap and give 2, 3, 1.
    // The last pair swaps position 2 with itself. value() returns 0 past the end, so one draw too
    // many shows up in the count below and does not crash.
    M_Radio_Widget3::shuffleSongs(list, [&] { return quint32(draws.value(drawn++)); });
    QCOMPARE(drawn, draws.size());
    QCOMPARE(musicIds(&list), order);
    qDeleteAll(list);
}

void TestRadioPage::stationWithEverySongSkippedKeepsTheSongPlaying()
{
    storeStations({7, 8});
    // Entry 1 of the sample stations stands for station 8. All its songs go on the skip list, so
    // its answer leaves nothing to play.
    for (int id : SampleSite::stations().at(1).songIds)
        insertRadioSkip(database, 8, id);
    makePage();
    playRadioSongs(0);
    // The address of the song from station 7, kept to show below that the same song goes on and
    // was not merely replaced by another one.
    const QString playing = m_core->url();
    playStation(1);
    QVERIFY(waitForSongs());
    QCOMPARE(current()->name(), QStringLiteral("radio"));
    // The empty result still replaces the play list, but it does not stop the sound: the core
    // stays in state Playing with the same address.
    QCOMPARE(current()->count(), 0);
    QCOMPARE(m_core->state(), Plumo::Playing);
    QCOMPARE(m_core->url(), playing);
    QVERIFY(!m_page->spinner()->isVisible());
}

void TestRadioPage::newerStationSupersedesAnOlderAnswer()
{
    storeStations({7, 8});
    // Station 7 answers only after 1200 ms, while station 8, asked for right after it, answers
    // without that delay. So the answers arrive in the opposite order of the requests.
    StandInSite::Route slow;
    slow.body = SampleSite::songListXml({1003, 1005, 1001}, true);
    slow.delayMs = 1200;
    m_site.setRoute("GET", stationPath(7), slow);
    makePage();
    playStation(0);
    playStation(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->songListStationId(), 8, 5000);
    // The songs of station 8. The delayed list of station 7 shares none of them, so a mix-up of
    // the two cannot go unnoticed.
    QCOMPARE(sorted(musicIds(m_page->songList())), QList<int>({1002, 1004, 1006}));
    // The older answer arrives later and is dropped.
    QVERIFY(m_site.waitForRequests(1, 5000, stationPath(7)));
    // Longer than the delay of 1200 ms, so the late answer has had its time to arrive. Ending
    // earlier would prove nothing about dropping it.
    QTest::qWait(1500);
    QCOMPARE(m_page->songListStationId(), 8);
    QCOMPARE(sorted(playListIds(current())), QList<int>({1002, 1004, 1006}));
    QVERIFY(!m_page->spinner()->isVisible());
    // Other tests play station 7 too and need its normal answer back.
    m_site.removeRoute("GET", stationPath(7));
}

void TestRadioPage::addRowStartsNoRequest()
{
    storeStations({7});
    makePage();
    // With one station stored, row 1 is the add row.
    playStation(1);
    QVERIFY(!m_page->spinner()->isVisible());
    QVERIFY(!m_page->isRequestRunning());
    QCOMPARE(m_page->currentStationId(), -1);
}

void TestRadioPage::playButtonReloadsTheLastSongList()
{
    storeStations({99});
    makePage();
    playRadioSongs(0);
    // Kept to tell replaying the old list from a new fetch, which would shuffle the songs again.
    const QList<int> order = musicIds(m_page->songList());
    // Another list becomes current.
    auto* other = new PlayListItem;
    // One song under the list name "local" is enough to make the current list a different one from
    // the radio list.
    other->insert(PlayListItem::MusicId, QStringLiteral("5"));
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{other}, QStringLiteral("local"));
    m_player->stop();
    // The play button of the expanded row.
    RadioListWidget* list = m_page->listView();
    // grab() paints the list at once, without waiting for a paint event, so the expanded row with
    // its buttons has been drawn before the click.
    list->grab();
    // Click heights are counted from hitBase() of the row: 5 below it lies the upper line of
    // buttons, 55 below it the second line of the expanded row.
    const int t = list->hitBase(0);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(210, t + 5));
    QCOMPARE(current()->name(), QStringLiteral("radio"));
    // The same order as before shows that the page put back the songs it still held and did not
    // fetch and shuffle them again.
    QCOMPARE(playListIds(current()), order);
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 8000);
    // Again: pauses; again: plays on.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(210, t + 5));
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Paused, 3000);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(210, t + 5));
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 3000);
    // Next moves to the second song.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(240, t + 5));
    QTRY_COMPARE(current()->currentIndex(), 1);
}

// The button must never choose the current station. With two stations and one of them current, the
// outcome is therefore certain despite the random choice; with no other station to turn to,
// nothing is played.
void TestRadioPage::randomButtonPlaysAnotherStation_data()
{
    QTest::addColumn<QList<int>>("stations");
    QTest::addColumn<int>("current");  // -1: none
    QTest::addColumn<int>("expected"); // -1: nothing plays
    QTest::newRow("only the add row") << QList<int>() << -1 << -1;
    QTest::newRow("one station, current") << QList<int>{7} << 0 << -1;
    QTest::newRow("one station, not current") << QList<int>{7} << -1 << 0;
    QTest::newRow("two stations, one current") << QList<int>{7, 8} << 0 << 1;
}

void TestRadioPage::randomButtonPlaysAnotherStation()
{
    QFETCH(QList<int>, stations);
    QFETCH(int, current);
    QFETCH(int, expected);
    storeStations(stations);
    makePage();
    // An empty table makes the page load the default list, so the rows have to arrive before they
    // can be removed.
    if (stations.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(m_page->stations()->count(), 3, 5000); // the default list...
    if (stations.isEmpty()) {
        // ...is reduced to the add row.
        m_page->stations()->removeAt(0);
        // The first removal moved the second station up to row 0, so the same index removes it too
        // and leaves the add row alone.
        m_page->stations()->removeAt(0);
    }
    if (current >= 0)
        m_page->stations()->setCurrent(current);
    // A single press could hit the other station by luck. Five presses make it likely that a
    // choice which includes the current station shows up.
    const int presses = current >= 0 ? 5 : 1;
    for (int i = 0; i < presses; ++i) {
        // A new spy for each press, so the count is 1 for one press and does not add up over the
        // loop.
        QSignalSpy played(m_page->listView(), &RadioListWidget::selectionChanged);
        QTest::mouseClick(m_page->randomButton(), Qt::LeftButton);
        if (expected < 0) {
            QCOMPARE(played.count(), 0);
            break;
        }
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.first().first().toInt(), expected);
        QVERIFY(waitForSongs());
        // The press made the other station current. Setting the first one back gives each round
        // the same starting point and the same expected row.
        if (current >= 0)
            m_page->stations()->setCurrent(current);
    }
}

// ---- station actions ---------------------------------------------------------------

void TestRadioPage::gates_data()
{
    using A = M_Radio_Widget3::Action;
    using G = M_Radio_Widget3::Gate;
    // Actions and gates travel through the table as int, so the enums need no registration as meta
    // types; gates() casts them back.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("song");
    QTest::addColumn<bool>("songList");
    QTest::addColumn<bool>("localSong");
    QTest::addColumn<int>("gate");
    // Without a song list nothing happens, not even the toast, although the radio list is not
    // playing. The next row differs in having a song list, and there the toast appears.
    QTest::newRow("dislike without a song list")
        << int(A::Dislike) << true << false << true << false << false << int(G::Nothing);
    QTest::newRow("dislike, local list")
        << int(A::Dislike) << false << false << true << true << false << int(G::NotPlayingToast);
    QTest::newRow("dislike, no song")
        << int(A::Dislike) << false << true << false << true << false << int(G::Nothing);
    QTest::newRow("dislike") << int(A::Dislike) << false << true << true << true << false << int(G::Proceed);
    // The actions on the playing song all want the radio list, but unlike dislike, share does not
    // need the page's own song list: the column is false here and in the row that proceeds.
    QTest::newRow("share, local list")
        << int(A::Share) << true << false << true << false << false << int(G::NotPlayingToast);
    QTest::newRow("share without a member")
        << int(A::Share) << false << true << true << false << false << int(G::Proceed);
    // With nothing playing and nobody signed in, the sign-in comes first. Only with a member does
    // the check for the radio list decide, as in the next row.
    QTest::newRow("collect without a member, whatever plays")
        << int(A::CollectSong) << false << false << false << false << false << int(G::SignIn);
    QTest::newRow("collect, local list")
        << int(A::CollectSong) << true << false << true << true << false << int(G::NotPlayingToast);
    QTest::newRow("download without a member")
        << int(A::Download) << false << true << true << true << false << int(G::SignIn);
    QTest::newRow("download, no song")
        << int(A::Download) << true << true << false << true << false << int(G::Nothing);
    // The folder was chosen from a menu already, so a member is enough; it no longer matters what
    // plays by then.
    QTest::newRow("add to folder, local list")
        << int(A::AddToFolder) << true << false << false << false << false << int(G::Proceed);
    QTest::newRow("favourite without a member")
        << int(A::FavouriteStation) << false << true << true << true << false << int(G::SignIn);
    QTest::newRow("favourite from a page")
        << int(A::FavouriteFromPage) << true << false << false << false << false << int(G::Proceed);
    QTest::newRow("delete, nothing else needed")
        << int(A::DeleteStation) << false << false << false << false << false << int(G::Proceed);
    QTest::newRow("station picture") << int(A::StationPicture) << false << false << false << false << false
                                     << int(G::Proceed);
    // The same state that gives share a toast is passed over in silence here.
    QTest::newRow("uploader picture, local list")
        << int(A::UploaderPicture) << true << false << true << true << false << int(G::Nothing);
    QTest::newRow("uploader picture")
        << int(A::UploaderPicture) << false << true << true << false << false << int(G::Proceed);
    // The song that plays is a file of this computer (a list named "radio" may hold one).
    QTest::newRow("share, a local file")
        << int(A::Share) << false << true << true << true << true << int(G::LocalSongToast);
    QTest::newRow("collect, a local file")
        << int(A::CollectSong) << true << true << true << true << true << int(G::LocalSongToast);
    // The local file wins over the missing member: signing in would not help, since the action
    // cannot be done for this song at all.
    QTest::newRow("collect, a local file, nobody signed in")
        << int(A::CollectSong) << false << true << true << true << true << int(G::LocalSongToast);
    QTest::newRow("download, a local file")
        << int(A::Download) << true << true << true << true << true << int(G::LocalSongToast);
    QTest::newRow("uploader picture, a local file")
        << int(A::UploaderPicture) << false << true << true << true << true << int(G::LocalSongToast);
    // Skipping is the exception among the actions on the song: it proceeds for a local file as
    // well, because that check does not apply to it.
    QTest::newRow("dislike, a local file")
        << int(A::Dislike) << false << true << true << true << true << int(G::Proceed);
}

// gate() is called on the class with a state filled in by hand, so all these cases are decided
// without a page, a player or a site.
void TestRadioPage::gates()
{
    QFETCH(int, action);
    QFETCH(bool, signedIn);
    QFETCH(bool, radio);
    QFETCH(bool, song);
    QFETCH(bool, songList);
    QFETCH(bool, localSong);
    QFETCH(int, gate);
    M_Radio_Widget3::ActionState state;
    state.signedIn = signedIn;
    state.radioPlaying = radio;
    state.hasSong = song;
    state.hasSongList = songList;
    state.localSong = localSong;
    QCOMPARE(int(M_Radio_Widget3::gate(M_Radio_Widget3::Action(action), state)), gate);
}

void TestRadioPage::skipForGood()
{
    storeStations({8});
    makePage();
    playRadioSongs(0);
    // The order is read from the play list itself, since it was shuffled and cannot be known
    // beforehand.
    const QList<int> before = playListIds(current());
    PlayListItem* song = current()->currentItem();
    const int skipped = song->value(PlayListItem::MusicId).toInt();
    QCOMPARE(current()->currentIndex(), 0);
    // The first song is current, so the one behind it has to follow when the first is removed.
    const int nextSong = before.at(1);

    RadioListWidget* list = m_page->listView();
    list->grab();
    // x 95 in the second button line of the expanded row is the skip button; 120, 145 and 170 in
    // the same line are share, collect and download.
    const QPoint dislike(95, list->hitBase(0) + 55);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, dislike);
    // Database and play list are checked straight after the click: both change within it, while
    // moving on to the next song may take a moment and is polled.
    QVERIFY(isRadioMusicSkipped(database, 8, skipped));
    QVERIFY(!playListIds(current()).contains(skipped));
    QCOMPARE(current()->count(), before.size() - 1);
    QTRY_COMPARE_WITH_TIMEOUT(current()->currentItem()->value(PlayListItem::MusicId).toInt(), nextSong, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 8000);

    // The page's own list keeps it until the station is fetched again.
    QVERIFY(musicIds(m_page->songList()).contains(skipped));
    playStation(0);
    QVERIFY(waitForSongs());
    QVERIFY(!musicIds(m_page->songList()).contains(skipped));
    // Station 8 has three songs, so two are left after the new fetch.
    QCOMPARE(m_page->songList()->size(), 2);
}

void TestRadioPage::skipNeedsTheRadioList()
{
    storeStations({8});
    makePage();
    playRadioSongs(0);
    auto* other = new PlayListItem;
    // Song 1001 does not belong to station 8, yet the page still holds that station's song list.
    // So it is the name of the current list that decides here, and the click ends in the toast.
    other->insert(PlayListItem::MusicId, QStringLiteral("1001"));
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{other}, QStringLiteral("local"));
    // Makes the foreign song the current one, so that the toast cannot be put down to a missing
    // song.
    current()->setCurrent(0);
    RadioListWidget* list = m_page->listView();
    list->grab();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(95, list->hitBase(0) + 55));
    QCOMPARE(popupNotifier->text(), kNotPlaying);
    // Neither the skip list nor the foreign play list may have changed.
    QVERIFY(!isRadioMusicSkipped(database, 8, 1001));
    QCOMPARE(current()->count(), 1);
}

void TestRadioPage::favouriteStation()
{
    storeStations({7, 8});
    makePage();
    RadioListWidget* list = m_page->listView();
    // Row 1 is station 8. The row is not current, so its buttons are those of a plain row: 220 is
    // favourite and 240 delete, where the expanded row has its player buttons.
    const QPoint heart(220, list->hitBase(1) + 5);
    // Nobody signed in: the sign-in dialog opens, and nothing is asked of the site.
    auto seen = rejectNextModal();
    // The click returns only after the dialog has been rejected, so the class name can be compared
    // on the next line without waiting.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, heart);
    QCOMPARE(*seen, QStringLiteral("SigninDialog"));
    QCOMPARE(m_site.requestCount(kFavourite), 0);

    // A name with & and =, which have a meaning in a query. Sent as they are they would split it
    // into more fields; the expected query has them as %26 and %3D.
    currentUser->HYname = QStringLiteral("dj&a=b");
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, heart);
    QVERIFY(m_site.waitForRequests(1, 5000, kFavourite));
    QCOMPARE(m_site.requests(kFavourite).first().rawQuery, QByteArray("HYname=dj%26a%3Db&id=8"));
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("电台已收藏"), 5000);

    // No answer at all.
    m_site.setReply(kFavourite, "", 500, "text/html");
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, heart);
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("收藏失败."), 5000);
    // Puts the normal answer back, which the next test relies on for its success toast.
    m_site.removeRoute("*", kFavourite);
}

void TestRadioPage::favouritesFromAPage()
{
    makePage();
    currentUser->HYname = QStringLiteral("member");
    // Two objects in one text: each station gets a request of its own, as the site takes one id at
    // a time.
    m_page->collectRadio(QStringLiteral("{\"a\":\"7\"},{\"a\":\"8\"}"));
    QVERIFY(m_site.waitForRequests(2, 5000, kFavourite));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isRequestRunning(), 5000);
    QCOMPARE(popupNotifier->text(), QStringLiteral("电台已收藏"));
    QStringList ids;
    for (const StandInSite::Request& r : m_site.requests(kFavourite))
        ids << QUrlQuery(QString::fromLatin1(r.rawQuery)).queryItemValue(QStringLiteral("id"));
    // The two requests run side by side and may reach the site in either order, so the ids are
    // sorted before they are compared.
    ids.sort();
    QCOMPARE(ids, QStringList({"7", "8"}));
    // Text that is not JSON is dropped without a word.
    popupNotifier->showToast(kNoToast);
    m_page->collectRadio(QStringLiteral("{\"a\":"));
    // Something that must not happen gives no signal to wait for, so a fixed time passes before
    // toast and request count are checked.
    QTest::qWait(100);
    QCOMPARE(popupNotifier->text(), kNoToast);
    QCOMPARE(m_site.requestCount(kFavourite), 2);
}

void TestRadioPage::collectSongIntoCloudFolder()
{
    storeStations({8});
    makePage();
    // The = in the name has to arrive encoded in both requests of this test, the one for the
    // folders and the one that adds the song.
    currentUser->HYname = QStringLiteral("a=b");
    playRadioSongs(0);
    const int musicId = current()->currentItem()->value(PlayListItem::MusicId).toInt();
    RadioListWidget* list = m_page->listView();
    list->grab();
    const QPoint collect(145, list->hitBase(0) + 55);

    // No folders yet: they are fetched, the member presses again.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, collect);
    // The first press cannot open a menu without folders. It shows this toast and starts fetching
    // them, which the next line waits for.
    QCOMPARE(popupNotifier->text(), QStringLiteral("获取收藏数据失败，请稍后再试。"));
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList && cloudFolderList->size() == 2, 5000);
    QCOMPARE(m_site.requests(kLoadFolders).first().rawQuery, QByteArray("HYname=a%3Db"));

    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, collect);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    // A title that cannot be chosen, a separator and the two folders; the folders therefore start
    // at index 2.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("添加云收藏"));
    QVERIFY(!actions.at(0)->isEnabled());
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(3)->text(), QStringLiteral("Party"));
    // A menu entry carries folder and song in one text, for example 32_1002. The song is fixed
    // when the menu opens, whatever plays by the time the entry is chosen.
    QCOMPARE(M_Radio_Widget3::collectChoice(32, musicId), QStringLiteral("32_%1").arg(musicId));
    // The menu does not block: the click has returned while it is still open, so the entry is
    // triggered directly and the menu is then closed by hand, leaving no popup to swallow the next
    // click.
    actions.at(3)->trigger();
    menu->close();
    QVERIFY(m_site.waitForRequests(1, 5000, kAddToFolder));
    QCOMPARE(m_site.requests(kAddToFolder).first().rawQuery,
             QStringLiteral("HYname=a%3Db&folderID=32&music_ID=%1").arg(musicId).toLatin1());
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("音乐已收藏."), 5000);

    // An answer other than success shows its text; no answer a failure.
    m_site.setReply(kAddToFolder, SampleSite::operationAnswer("0", QStringLiteral("已在收藏夹中")));
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, collect);
    auto* again = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(again);
    again->actions().at(2)->trigger();
    again->close();
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("已在收藏夹中"), 5000);
    m_site.setReply(kAddToFolder, "", 500, "text/html");
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, collect);
    auto* third = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(third);
    third->actions().at(2)->trigger();
    third->close();
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), QStringLiteral("音乐收藏失败."), 5000);
    // Takes the error answer away again, so that later adds do not meet it.
    m_site.removeRoute("*", kAddToFolder);
}

// x is a position in the second button line. None of the rows sends its dialog through: each is
// rejected, and only its class is of interest.
void TestRadioPage::dialogsOfTheActions_data()
{
    QTest::addColumn<int>("x"); // in the expanded row's button line
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("share") << 120 << false << "Share_Dialog";
    QTest::newRow("download") << 170 << true << "DownloadDialog";
    QTest::newRow("download without a member") << 170 << false << "SigninDialog";
    QTest::newRow("collect without a member") << 145 << false << "SigninDialog";
}

void TestRadioPage::dialogsOfTheActions()
{
    QFETCH(int, x);
    QFETCH(bool, signedIn);
    QFETCH(QString, dialog);
    storeStations({8});
    makePage();
    playRadioSongs(0);
    // The name is set after the song has started, which is enough because the page looks at the
    // member at the time of the click.
    if (signedIn)
        currentUser->HYname = QStringLiteral("member");
    RadioListWidget* list = m_page->listView();
    list->grab();
    // Has to be started before the click, which blocks until the dialog is closed.
    auto seen = rejectNextModal();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(x, list->hitBase(0) + 55));
    QCOMPARE(*seen, dialog);
}

void TestRadioPage::siteActionsOnlyForASiteSong_data()
{
    // The expanded row's share, collect and download on the song that plays,
    // a song of the site or a file of this computer in the list "radio".
    QTest::addColumn<int>("x"); // in the expanded row's button line
    QTest::addColumn<bool>("local");
    // The classes of the dialogs and menus that open, in order; an empty list means that none may
    // appear.
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("told");
    // Taken from the same constant as the application's text, so a new wording needs no change
    // here.
    const QString notOffered = QString::fromUtf8(SiteSong::kNotASiteSongText);
    QTest::newRow("share, a site song") << 120 << false << QStringList{QStringLiteral("Share_Dialog")}
                                        << QByteArray("/fenXiang.asp") << true << kNoToast;
    QTest::newRow("share, a local file")
        << 120 << true << QStringList() << QByteArray("/fenXiang.asp") << false << notOffered;
    QTest::newRow("collect, a site song") << 145 << false << QStringList{QStringLiteral("QMenu")}
                                          << kAddToFolder << true << QStringLiteral("音乐已收藏.");
    QTest::newRow("collect, a local file")
        << 145 << true << QStringList() << kAddToFolder << false << notOffered;
    QTest::newRow("download, a site song") << 170 << false << QStringList{QStringLiteral("DownloadDialog")}
                                           << QByteArray("/download_loadSingle.asp") << true << kNoToast;
    QTest::newRow("download, a local file")
        << 170 << true << QStringList() << QByteArray("/download_loadSingle.asp") << false << notOffered;
}

void TestRadioPage::siteActionsOnlyForASiteSong()
{
    QFETCH(int, x);
    QFETCH(bool, local);
    QFETCH(QStringList, opened);
    QFETCH(QByteArray, path);
    QFETCH(bool, requested);
    QFETCH(QString, told);
    storeStations({8});
    makePage();
    playRadioSongs(0);
    currentUser->HYname = QStringLiteral("member");
    // The folders are handed in ready-made. Otherwise the first press on collect would only fetch
    // them and show a toast instead of the menu.
    auto* folders = new QList<Entity_Folder*>;
    auto* party = new Entity_Folder;
    party->id = 32;
    party->folder_name = QStringLiteral("Party");
    folders->append(party);
    CloudCollection::instance()->replaceFolders(folders);
    // The folder is the test's own: the site takes the add whatever it holds.
    m_site.setReply(kAddToFolder, SampleSite::operationAnswer("1", QStringLiteral("收藏成功")));
    // Runs on every way out of the function, also when a failing check returns early, so the
    // special answer never reaches the next row.
    const auto restore = qScopeGuard([this] { m_site.removeRoute("*", kAddToFolder); });
    PlayListItem* song = current()->currentItem();
    // Read before the local row overwrites it below. For a site song this is the id that the
    // request has to carry.
    const QString musicId = song->value(PlayListItem::MusicId);
    // Turns the song that plays into a local file within the radio list, so the name of the list
    // stays right and only the kind of song can stop the action.
    if (local) {
        // A stored file's key and type.
        song->insert(PlayListItem::MusicId, QStringLiteral("20261218015500000"));
        song->insert(PlayListItem::MusicType, QStringLiteral("1"));
    }
    // From here on each request comes from the click, so a count of 0 means that the click asked
    // for nothing.
    m_site.clearRequests();
    // Set up before the click for the same reason as rejectNextModal(). It answers the menu by
    // choosing the entry named here and notes the classes of what it met.
    ModalAnswerer answerer(ModalAnswerer::choosingMenuEntry(QStringLiteral("Party")));
    RadioListWidget* list = m_page->listView();
    list->grab();
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(x, list->hitBase(0) + 55));
    QTRY_COMPARE(answerer.classes(), opened);
    if (requested) {
        QVERIFY(m_site.waitForRequests(1, 5000, path));
        const QUrlQuery query(QString::fromLatin1(m_site.requests(path).first().rawQuery));
        // The add request calls the song music_ID and has the folder beside it; the requests of
        // share and download call it id.
        const QString key = path == kAddToFolder ? QStringLiteral("music_ID") : QStringLiteral("id");
        QCOMPARE(query.queryItemValue(key), musicId);
    }
    QTRY_COMPARE_WITH_TIMEOUT(popupNotifier->text(), told, 5000);
    if (requested)
        return;
    // Waits for the page to be idle before counting, so a request that starts late would still be
    // caught.
    QTRY_VERIFY(!m_page->isRequestRunning());
    QCOMPARE(m_site.requestCount(path), 0);
}

void TestRadioPage::deleteStation()
{
    storeStations({7, 8, 9});
    makePage();
    RadioListWidget* list = m_page->listView();
    // In a plain row x 240 is delete. Of 7, 8, 9 and the add row, three rows remain, with 9 moved
    // up to row 1.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(240, list->hitBase(1) + 5));
    RadioModel* stations = m_page->stations();
    QCOMPARE(stations->count(), 3);
    QCOMPARE(stations->item(1)->id(), QStringLiteral("9"));
    QVERIFY(stations->item(2)->isAddStationItem());
    QVERIFY(!radioExists(database, 8));
    // The neighbours must still be stored: the id decides what is deleted, not the row number.
    QVERIFY(radioExists(database, 7));
    QVERIFY(radioExists(database, 9));
    // The add row's delete button does nothing (it has none).
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(240, list->hitBase(2) + 5));
    QCOMPARE(stations->count(), 3);
    QVERIFY(radioExists(database, 7));
    // At the next start the station is missing.
    makePage();
    // The second page has only the table to read, so this shows that the deletion was stored and
    // not just made in the model.
    QCOMPARE(m_page->stations()->count(), 3);
    QCOMPARE(m_page->stations()->item(1)->id(), QStringLiteral("9"));
}

// The folder in the picture's address decides, and its case counts: Pic120 leads to the author,
// pic120 does not.
void TestRadioPage::stationPictureOpensAuthorOrStationPage_data()
{
    QTest::addColumn<QString>("imageUrl");
    QTest::addColumn<bool>("author");
    QTest::newRow("Pic120") << "Pic120/7.jpg" << true;
    QTest::newRow("pic120 in lower case") << "pic120/7.jpg" << false;
    QTest::newRow("another folder") << "zhuoZhe/7.jpg" << false;
}

void TestRadioPage::stationPictureOpensAuthorOrStationPage()
{
    QFETCH(QString, imageUrl);
    QFETCH(bool, author);
    QCOMPARE(M_Radio_Widget3::opensAuthorPage(imageUrl), author);
}

// The layout needs a width above 250 and a height above 47; the rows stand on both sides of each
// limit. A height of 526 less the 26 above the list gives 500. The slider is 27 shorter, 473; at
// 48 high the list has 22, and the slider ends at 0 instead of a negative height.
void TestRadioPage::layoutFollowsTheSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("laidOut");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("sliderHeight");
    QTest::newRow("250 wide is too narrow") << QSize(250, 526) << false << 0 << 0;
    QTest::newRow("251 wide") << QSize(251, 526) << true << 500 << 473;
    QTest::newRow("47 high is too low") << QSize(300, 47) << false << 0 << 0;
    QTest::newRow("48 high") << QSize(300, 48) << true << 22 << 0;
}

void TestRadioPage::layoutFollowsTheSize()
{
    QFETCH(QSize, size);
    QFETCH(bool, laidOut);
    QFETCH(int, listHeight);
    QFETCH(int, sliderHeight);
    storeStations({7});
    makePage();
    // The layout at the size makePage() gives, 280 by 560. It is checked first, since the rows
    // that are too small expect exactly this to stay.
    const QRect listBefore(QPoint(0, 26), QSize(280, 534));
    QCOMPARE(m_page->listView()->geometry(), listBefore);
    m_page->resize(size);
    if (!laidOut) {
        // Below the limits nothing is moved at all: the children keep their last places.
        QCOMPARE(m_page->listView()->geometry(), listBefore);
        return;
    }
    QCOMPARE(m_page->listView()->geometry(), QRect(0, 26, size.width(), listHeight));
    // The slider lies over the right edge of the list, which has the full width: at 251 wide it
    // starts at 241.
    QCOMPARE(m_page->slider()->geometry(), QRect(size.width() - 10, 26, 10, sliderHeight));
}

void TestRadioPage::toolBarAndLook()
{
    storeStations({7});
    makePage();
    QCOMPARE(m_page->toolBar()->geometry(), QRect(1, 0, 270, 25));
    QCOMPARE(m_page->randomButton()->size(), QSize(129, 24));
    QCOMPARE(m_page->addStationButton()->size(), QSize(74, 24));
    QCOMPARE(m_page->randomButton()->picName(), QStringLiteral(":/sysButton/radiosequance"));
    QCOMPARE(m_page->addStationButton()->picName(), QStringLiteral(":/sysButton/radioadd_buttonbig"));
    QVERIFY(m_page->randomButton()->x() < m_page->addStationButton()->x());
    QCOMPARE(m_page->spinner()->objectName(), QStringLiteral("loadingIndicator"));
    QVERIFY(!m_page->spinner()->isVisible());
    // Without a main window the add button does nothing.
    QTest::mouseClick(m_page->addStationButton(), Qt::LeftButton);
    // The page keeps presses on its own area.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(275, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A new mouse event counts as accepted from the start, so it is cleared first; otherwise the
    // check below would hold even if the page did nothing. The point at x 275 lies to the right of
    // the tool bar, which ends at 270.
    press.ignore();
    QApplication::sendEvent(m_page, &press);
    QVERIFY(press.isAccepted());
    // The signal is the page's word to its owner that it was closed, and it has to come exactly
    // once.
    QSignalSpy closed(m_page, &M_Radio_Widget3::closed);
    m_page->close();
    QCOMPARE(closed.count(), 1);
}

// ---- from the sample site's page ---------------------------------------------------

void TestRadioPage::samplePageHandsAStationThatPlaysAndSurvivesARestart()
{
    makePage();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->stations()->count(), 3, 5000); // the default stations 7 and 8
    // Taking a row out of the model leaves the table alone, so the next line deletes the record as
    // well. Only then is station 8 new to both when the portal hands it over.
    m_page->stations()->removeAt(1);                                 // station 8 leaves the list
    deleteRadio(database, 8);

    // The portal opens the site's home page, whose station cards add stations.
    MainRightMiddleWidget portal;
    // The same connection of signal and slot that carries a page's JSON to addRadio(), here
    // between two widgets with no main window around them.
    connect(&portal, &MainRightMiddleWidget::transferAddRadio, m_page, &M_Radio_Widget3::addRadio);
    portal.resize(760, 560);
    QSignalSpy homeLoaded(portal.webView(), &QWebView::loadFinished);
    // The button can only be found once the page is loaded; the next line checks that the loading
    // also succeeded.
    QVERIFY(homeLoaded.wait(10000));
    QVERIFY(homeLoaded.first().first().toBool());
    QWebElement button = portal.webView()->page()->mainFrame()->findFirstElement(QStringLiteral("#radio-8"));
    QVERIFY(!button.isNull());
    button.evaluateJavaScript(QStringLiteral("this.click()"));

    // No waiting: the click in the page runs its script, the signal and addRadio() before
    // evaluateJavaScript() returns.
    QCOMPARE(popupNotifier->text(), kAdded);
    RadioModel* stations = m_page->stations();
    QCOMPARE(stations->count(), 3);
    QCOMPARE(stations->item(1)->id(), QStringLiteral("8"));
    QCOMPARE(stations->item(1)->name(), QStringLiteral("House 电台"));
    QCOMPARE(stations->currentIndex(), 1);
    QVERIFY(waitForSongs());
    QCOMPARE(current()->name(), QStringLiteral("radio"));
    QCOMPARE(sorted(playListIds(current())), QList<int>({1002, 1004, 1006}));
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 8000);

    // A song skipped for good never comes back.
    const int skipped = current()->currentItem()->value(PlayListItem::MusicId).toInt();
    RadioListWidget* list = m_page->listView();
    list->grab();
    // Station 8 is in row 1 here, so the second button line is counted from that row's base.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(95, list->hitBase(1) + 55));
    QVERIFY(isRadioMusicSkipped(database, 8, skipped));

    // A restart: the list comes from the table, with the station the page handed over.
    m_player->stop();
    makePage();
    QCOMPARE(m_page->stations()->count(), 3);
    QCOMPARE(m_page->stations()->item(1)->id(), QStringLiteral("8"));
    // The one request came from the first page of this test. A second would mean that the restart
    // passed over the table.
    QCOMPARE(m_site.requestCount("/xml/morenDianTai.xml"), 1);
    playStation(1);
    QVERIFY(waitForSongs());
    // Three songs less the skipped one. The skip was stored by the first page and is applied by
    // the second.
    QCOMPARE(m_page->songList()->size(), 2);
    QVERIFY(!musicIds(m_page->songList()).contains(skipped));
}

// ---- a picture of the page -----------------------------------------------------------

void TestRadioPage::rendersThePage()
{
    // Four stations; the second current and playing; the last without a picture.
    storeStations({7, 8});
    // Made by hand because storeStations() gives each station a picture address of its own; here a
    // known picture, a long name and a large count are wanted.
    std::unique_ptr<Entity_Radio> more(
        RadioTest::record(99, QStringLiteral("全部舞曲 All Dance"), QStringLiteral("Pic120/7.jpg"), 3120));
    insertRadio(database, more.get());
    std::unique_ptr<Entity_Radio> bare(RadioTest::record(55, QStringLiteral("没有图片的电台"), QString(), 0));
    insertRadio(database, bare.get());
    makePage();
    playRadioSongs(1);
    // Tells the list directly that the player is playing, so the picture does not depend on when
    // the player's own message arrives.
    m_page->listView()->processState(Plumo::Playing);
    // Pictures from the site arrive.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->listView()->runningFetches() == 0 &&
                                 QFileInfo::exists(imageCacheZhuoZheDir + QStringLiteral("/7.jpg")) &&
                                 QFileInfo::exists(imageCacheZhuoZheDir + QStringLiteral("/8.jpg")),
                             5000);
    // Painting is what makes the list ask for what it shows, so a first picture is taken and
    // thrown away, and fetches it may have started are waited for before the real one.
    m_host->grab();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->listView()->runningFetches(), 0, 5000);
    // Hover the fourth row.
    QMouseEvent move(QEvent::MouseMove, QPoint(120, m_page->listView()->hitBase(3) + 5), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent straight to the list, so the hover look does not depend on where the real pointer is.
    QApplication::sendEvent(m_page->listView(), &move);
    const QPixmap shot = m_host->grab();
    // Always written to the working directory. The copies below are extra and are made only if the
    // variable names a directory.
    QVERIFY(shot.save(QDir::current().filePath(QStringLiteral("radio-page.png"))));
    const QString keep = qEnvironmentVariable("PLUMO_SHOT_DIR");
    if (!keep.isEmpty()) {
        shot.save(QDir(keep).filePath(QStringLiteral("radio-page.png")));
        // The upper 280 by 240 pixels, enlarged three times to 840 by 720, so that single pixels
        // can be judged.
        shot.copy(0, 0, 280, 240)
            .scaled(840, 720)
            .save(QDir(keep).filePath(QStringLiteral("radio-page-x3.png")));
    }
    QVERIFY(m_page->listView()->expandedDrawn());
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included after
// it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestRadioPage)
#include "test_radiopage.moc"
