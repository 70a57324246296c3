// The sample site as the player's readers see it through the stand-in: every
// document and answer reads, the media-server list deciphers with the sample
// key, a song's play address serves an MP3 file, and each member's cloud
// collection is kept while the site runs.
#include "entity_downloadinfo.h"
#include "entity_folder.h"
#include "entity_music.h"
#include "entity_radio.h"
#include "entity_realdownload.h"
#include "entity_result.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_collect_action.h"
#include "parser_collect_folder.h"
#include "parser_collect_music.h"
#include "parser_download.h"
#include "parser_download_real.h"
#include "parser_login.h"
#include "parser_music.h"
#include "parser_radio.h"
#include "parser_server.h"
#include "playaddress.h"
#include "samplesite.h"
#include "servertables.h"
#include "siteaddress.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>

namespace
{

// Site requests block: they run on the pool, as in the player.
template <typename Job> auto onPool(Job job)
{
    // result() waits for the job and hands back what it returned. Because of that wait, a job may
    // capture locals by reference, as the ok flags and the reader below do: they outlive it.
    return QtConcurrent::run(job).result();
}

// A future of void has no result() to read, so jobs that return nothing cannot go through onPool()
// and get this plain wait instead.
void onPoolVoid(const std::function<void()>& job)
{
    QtConcurrent::run(job).waitForFinished();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first, to fill the rows of the test it is named after. One site serves them all and is not reset
// in between.
class TestSampleSite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serverListGivesTheSongFolders();
    void songsPlayFromTheSite_data();
    void songsPlayFromTheSite();
    void listsAndStationsRead();
    void signInAnswersTheSampleMember();
    void downloadOffersFollowTheRequest();
    void operationsAnswer_data();
    void operationsAnswer();
    void collectionIsKeptWhileItRuns();
    void editsThatCannotBeMadeAreRefused_data();
    void editsThatCannotBeMadeAreRefused();

private:
    // Shared by every test, so an edit made in one is still there in the next. The tests stay
    // apart by editing under different member names; a new test that edits a collection needs a
    // name of its own.
    StandInSite m_site;
};

// The order matters: the site has to listen before its host and port are passed on, and the hosts
// and the key have to be set before a test makes its first request. The database is opened, given
// its tables and only then read.
void TestSampleSite::initTestCase()
{
    QVERIFY(m_site.isListening());
    SampleSite::serve(m_site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    // Set before the first server list is fetched, since the list is enciphered with this key and
    // its addresses can't be read without it.
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
    // Changes the environment of this process only, so a value left in the shell that starts the
    // test cannot reach the code under test.
    qunsetenv("PUBLIC");
    currentSetting = new Entity_Setting;
    currentUser = new Entity_User;
    database = new LocalDatabase;
    QVERIFY(openDatabase(database));
    createSchema(database);
    readSettings(database);
}

void TestSampleSite::cleanupTestCase()
{
    database->connection.close();
    delete database;
    // Cleared so that nothing running after this finds a pointer to the deleted database.
    database = nullptr;
}

// Nothing is taken from get() itself. What it does is read back from where it leaves it: the
// server tables behind findServerUrl() and a setting in the database.
void TestSampleSite::serverListGivesTheSongFolders()
{
    onPoolVoid([] { parser_server().get(urlServerList); });
    // The same song id is asked for with two keys, so the different folders, 64k and 320k, can
    // only come from the key.
    QCOMPARE(findServerUrl(ServerKey64Play, 1001), m_site.baseUrl() + "/music/64k");
    QCOMPARE(findServerUrl(ServerKeyHqPlay, 1001), m_site.baseUrl() + "/music/320k");
    QCOMPARE(findServerUrl(ServerKeyHqDownload, 1006), m_site.baseUrl() + "/music/320k");
    // Only the start of the stored version is compared, so the rest of it may change with the
    // sample data.
    QVERIFY(readSettingValue(database, QStringLiteral("key_set_ver")).startsWith(QStringLiteral("sample-")));
}

// Two rows for each sample song, named after id and quality: song 1001 gives "1001 64k" with high
// false and "1001 320k" with high true. A song added to the sample site is tested without an edit
// here.
void TestSampleSite::songsPlayFromTheSite_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("high");
    for (const SampleSite::Song& song : SampleSite::songs()) {
        QTest::newRow(qPrintable(QStringLiteral("%1 64k").arg(song.id))) << song.id << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 320k").arg(song.id))) << song.id << true;
    }
}

// Goes the whole way from a song's path to its bytes. For id 1001 with high set, the address has
// to be the site's base address followed by /music/320k/1001.mp3, and that address then has to
// serve the file.
void TestSampleSite::songsPlayFromTheSite()
{
    QFETCH(int, id);
    QFETCH(bool, high);
    // Fetched again in every row, so that a row run by itself finds the server tables filled.
    onPoolVoid([] { parser_server().get(urlServerList); });
    const SampleSite::Song* song = SampleSite::findSong(id);
    const QString address = onPool(
        [song, id, high] { return getActualPlayUrl(song->path(), id, high, QStringLiteral("member")); });
    QCOMPARE(address,
             m_site.baseUrl() + (high ? "/music/320k/" : "/music/64k/") + QString::number(id) + ".mp3");
    bool ok = false;
    const QByteArray bytes = onPool([address, &ok] { return siteGetBytes(address, &ok); });
    QVERIFY(ok);
    // An MP3 with an ID3 tag, longer for "320k".
    QVERIFY(bytes.startsWith("ID3"));
    // Lower bounds, not exact sizes, so the sample files can be replaced. A file of 90000 bytes
    // would pass as 64k but fail as 320k, which shows up a high address that serves the small
    // file.
    QVERIFY(bytes.size() > (high ? 100000 : 20000));
}

// Reads one document of each kind. The lists come back as pointers this test owns: the unique_ptr
// frees the list, but not the entries in it, so qDeleteAll() has to run on each list as well.
void TestSampleSite::listsAndStationsRead()
{
    bool ok = false;
    QByteArray body = onPool([&ok] { return siteGetBytes(urlDefaultPlayList, &ok); });
    QVERIFY(ok);
    // The buffer reads from body itself and keeps no copy, so body has to outlive it and stay
    // unchanged while the parser reads.
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    const QList<Entity_Music*> defaults = parser_music::read(&buffer);
    QCOMPARE(defaults.size(), 3);
    QCOMPARE(defaults.first()->musicid, 1001);
    QCOMPARE(defaults.first()->name, QStringLiteral("夜色电音 Night Pulse"));
    QCOMPARE(defaults.first()->upload_url, QStringLiteral("/1001.mp3"));
    qDeleteAll(defaults);

    std::unique_ptr<QList<Entity_Radio*>> stations(
        onPool([] { return parser_radio().get(urlDefaultRadioList); }));
    // Compared with the site's own table instead of a number, so a station can be added without an
    // edit here, as long as station 7 stays first.
    QCOMPARE(stations->size(), SampleSite::stations().size());
    QCOMPARE(stations->first()->RID, 7);
    QCOMPARE(stations->first()->ZZname, QStringLiteral("慢摇电台"));
    qDeleteAll(*stations);

    // A named reader, unlike the temporary ones around it, because recordCount is read from it
    // after get() has returned.
    parser_collect_music reader;
    std::unique_ptr<QList<Entity_Music*>> stationSongs(
        onPool([&reader] { return reader.get(urlRadioListPrefix + QStringLiteral("8.xml")); }));
    QCOMPARE(stationSongs->size(), 3);
    QCOMPARE(stationSongs->first()->musicid, 1002);
    QCOMPARE(reader.recordCount, 3);
    qDeleteAll(*stationSongs);

    // No test edits the collection of member x, so it still holds just the two folders a member
    // starts with.
    std::unique_ptr<QList<Entity_Folder*>> cloud(
        onPool([] { return parser_collect_folder().get(urlLoadFolders + "?HYname=x"); }));
    QCOMPARE(cloud->size(), 2);
    QCOMPARE(cloud->at(1)->folder_name, QStringLiteral("Party"));
    qDeleteAll(*cloud);

    std::unique_ptr<QList<Entity_Music*>> folder(onPool(
        [] { return parser_collect_music().get(urlLoadFolderMusic + "?HYname=x&folderID=32&page=1"); }));
    // The songs here are those of the starting folder 32, the last one being 1006. The other tests
    // count on them too: an untouched member's five songs are these three and the two of folder
    // 31.
    QCOMPARE(folder->size(), 3);
    QCOMPARE(folder->last()->musicid, 1006);
    qDeleteAll(*folder);
}

// The request signs in as "a" with password "b", and yet the answer carries the sample member's
// name: the sample site gives that member whatever name is sent here.
void TestSampleSite::signInAnswersTheSampleMember()
{
    std::unique_ptr<Entity_User> user(
        onPool([] { return parser_login().get(urlLogin + "?HYname=a&HYpwd=b"); }));
    // Checked before the fields are read, because a null answer would otherwise end the whole
    // program instead of failing this one test.
    QVERIFY(user);
    QCOMPARE(user->backValue, QStringLiteral("1"));
    QCOMPARE(user->HYname, SampleSite::member().name);
    QCOMPARE(user->homeImg, m_site.baseUrl() + "/Pic48/11.jpg");
}

// A song is offered once for each quality, so one id gives 2 offers and the two ids 1001,1003 give
// 2 x 2 = 4. The grant at the end is a single address, in the high quality.
void TestSampleSite::downloadOffersFollowTheRequest()
{
    std::unique_ptr<QList<Entity_DownloadInfo*>> one(
        onPool([] { return parser_download().get(urlDownloadInfoSingle + "?id=1002"); }));
    QCOMPARE(one->size(), 2); // "320k" and "64k"
    QCOMPARE(one->first()->ID, 1002);
    QCOMPARE(one->first()->DJNAME, QStringLiteral("Sunrise House"));
    qDeleteAll(*one);
    std::unique_ptr<QList<Entity_DownloadInfo*>> more(
        onPool([] { return parser_download().get(urlDownloadInfoMore + "?id=1001,1003"); }));
    QCOMPARE(more->size(), 4);
    qDeleteAll(*more);
    std::unique_ptr<Entity_RealDownload> grant(onPool(
        [] { return parser_download_real().get(urlRealDownload + "?id=1004&HYname=a&HYpwd=b&PCid="); }));
    QCOMPARE(grant->backValue, QStringLiteral("1"));
    QCOMPARE(grant->downloadUrls.size(), 1);
    QCOMPARE(grant->downloadUrls.first()->downloadURL, m_site.baseUrl() + "/music/320k/1004.mp3");
}

// Each row is an address and the text the site has to answer with. The two rows that edit a
// collection do so for member "a", whose collection no other test reads.
void TestSampleSite::operationsAnswer_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("info");
    QTest::newRow("collect a song list")
        << urlCollectSongList + "?HYname=a&folderID=31" << QStringLiteral("歌单已收藏");
    QTest::newRow("add a song to a folder")
        << urlAddFolderMusic + "?HYname=a&folderID=31&music_ID=1005" << QStringLiteral("收藏成功");
    QTest::newRow("collect a station") << urlCollectRadio + "?id=7" << QStringLiteral("电台已收藏");
    QTest::newRow("computer id") << urlUpdatePcId + "?pcid=x" << QStringLiteral("已记录");
}

// All four operations answer in one shape, so one reader serves them: backValue "1" says it was
// done, and backInfo is the text for the user.
void TestSampleSite::operationsAnswer()
{
    QFETCH(QString, url);
    QFETCH(QString, info);
    std::unique_ptr<Entity_Result> result(onPool([url] { return parser_collect_action().get(url); }));
    QVERIFY(result);
    QCOMPARE(result->backValue, QStringLiteral("1"));
    QCOMPARE(result->backInfo, info);
}

// ---- the members' cloud collections ----------------------------------------------------------

namespace
{

// An edit of `member`'s collection as the player reads its answer.
Entity_Result cloudEdit(const QString& url)
{
    // When no answer could be read, the caller gets a default result and not a null pointer, so
    // the tests can compare its fields straight away.
    std::unique_ptr<Entity_Result> result(onPool([url] { return parser_collect_action().get(url); }));
    return result ? *result : Entity_Result();
}

// The member's folders as "id name".
QStringList cloudFolders(const QString& member)
{
    // Built by SiteAddress and not by hand, so the test sends the member's name, which may hold
    // spaces or Chinese characters, in the form that class gives it.
    const QString url = SiteAddress::cloudFolders(member);
    std::unique_ptr<QList<Entity_Folder*>> list(onPool([url] { return parser_collect_folder().get(url); }));
    QStringList folders;
    for (const Entity_Folder* folder : qAsConst(*list))
        folders << QStringLiteral("%1 %2").arg(folder->id).arg(folder->folder_name);
    // The texts are already copied into folders, so the entries can go before the list itself is
    // freed.
    qDeleteAll(*list);
    return folders;
}

// The ids of a folder's songs (-1: the latest collected songs of all folders).
QList<int> cloudSongs(const QString& member, int folderId)
{
    // Asks for page 1 only, so what a test compares is the first page of a folder, not necessarily
    // all of a long one.
    const QString url = SiteAddress::cloudFolderSongs(member, folderId, 1);
    std::unique_ptr<QList<Entity_Music*>> list(onPool([url] { return parser_collect_music().get(url); }));
    QList<int> ids;
    for (const Entity_Music* music : qAsConst(*list))
        ids << music->musicid;
    qDeleteAll(*list);
    return ids;
}

} // namespace

// One long story instead of separate tests, because each edit builds on the ones before it. The
// closing comparisons hold only if all of them were made in this order and kept by the site.
void TestSampleSite::collectionIsKeptWhileItRuns()
{
    const QString member = SampleSite::member().name;
    // Needs the sample member's collection untouched, so no test that runs earlier may edit it
    // under this name.
    QCOMPARE(cloudFolders(member), QStringList({"31 我的最爱", "32 Party"}));

    // Two folders made: each gets an id of its own.
    const Entity_Result night = cloudEdit(SiteAddress::createFolder(member, QStringLiteral("夜店 mix")));
    const Entity_Result way = cloudEdit(SiteAddress::createFolder(member, QStringLiteral("通勤")));
    QCOMPARE(night.backValue, QStringLiteral("1"));
    QCOMPARE(way.backValue, QStringLiteral("1"));
    const int nightId = night.ZJID.toInt();
    const int wayId = way.ZJID.toInt();
    // The starting folders are 31 and 32, so a new id must lie above both. toInt() gives 0 for a
    // text that is no number, which fails here too.
    QVERIFY(nightId > 32);
    QVERIFY(wayId > 32);
    QVERIFY(nightId != wayId);
    QCOMPARE(night.ZJNAME, QStringLiteral("夜店 mix"));

    // Renamed, deleted, songs added, moved and removed, a song list collected, a folder cleared.
    const QString yes = QStringLiteral("1");
    QCOMPARE(cloudEdit(SiteAddress::renameFolder(member, nightId, QStringLiteral("夜店精选"))).backValue,
             yes);
    // Deletes the member's folder 32, not the site's song list 32. That list can still be
    // collected below, and it comes back as a new folder named Party with a new id.
    QCOMPARE(cloudEdit(SiteAddress::deleteFolder(member, 32)).backValue, yes);
    QCOMPARE(cloudEdit(SiteAddress::addToFolder(member, wayId, QStringLiteral("1005"))).backValue, yes);
    // No source folder is named. Song 1001 starts in folder 31, and afterwards it is listed in the
    // new folder behind 1005, which was added first.
    QCOMPARE(cloudEdit(SiteAddress::moveToFolder(member, wayId, QStringLiteral("1001"))).backValue, yes);
    const Entity_Result collected = cloudEdit(SiteAddress::collectSongList(member, QStringLiteral("32")));
    QCOMPARE(collected.backValue, yes);
    const int collectedId = collected.ZJID.toInt();
    QVERIFY(collectedId > 32 && collectedId != nightId && collectedId != wayId);
    QCOMPARE(collected.ZJNAME, QStringLiteral("Party"));
    // Names no folder: the song goes from the collection as a whole. The list just collected holds
    // 1002, 1004 and 1006, so 1002 and 1006 are left.
    QCOMPARE(cloudEdit(SiteAddress::removeFromCollection(member, QStringLiteral("1004"))).backValue, yes);
    // Clearing takes the songs but keeps the folder, so 31 still stands first in the list below
    // and reads as empty.
    QCOMPARE(cloudEdit(SiteAddress::clearFolder(member, 31)).backValue, yes);

    // Read back: the folders and their songs as they were left.
    QCOMPARE(
        cloudFolders(member),
        QStringList({QStringLiteral("31 我的最爱"), QStringLiteral("%1 夜店精选").arg(nightId),
                     QStringLiteral("%1 通勤").arg(wayId), QStringLiteral("%1 Party").arg(collectedId)}));
    QCOMPARE(cloudSongs(member, 31), QList<int>());
    QCOMPARE(cloudSongs(member, nightId), QList<int>());
    QCOMPARE(cloudSongs(member, wayId), QList<int>({1005, 1001}));
    // In the order they came, the songs left are 1005, 1001, 1002 and 1006. Read backwards, that
    // is the list of the latest collected, which is compared last.
    QCOMPARE(cloudSongs(member, collectedId), QList<int>({1002, 1006}));
    QCOMPARE(cloudSongs(member, 32), QList<int>()); // deleted
    // The latest collected first, each song once.
    QCOMPARE(cloudSongs(member, -1), QList<int>({1006, 1002, 1001, 1005}));

    // Another member has a collection of their own.
    QCOMPARE(cloudFolders(QStringLiteral("别人")), QStringList({"31 我的最爱", "32 Party"}));
    // Two songs in folder 31 and three in folder 32 make five: none of the edits above reached
    // this member.
    QCOMPARE(cloudSongs(QStringLiteral("别人"), -1).size(), 5);
}

void TestSampleSite::editsThatCannotBeMadeAreRefused_data()
{
    // Each row is a member of its own, who starts with the sample folders.
    QTest::addColumn<QString>("edit");
    // The refusal's text is compared as well as its value, so a row cannot pass by being refused
    // for some other reason.
    QTest::addColumn<QString>("backInfo");
    QTest::newRow("rename a folder the member lacks") << "rename" << QStringLiteral("收藏夹不存在");
    QTest::newRow("delete a folder the member lacks") << "delete" << QStringLiteral("收藏夹不存在");
    QTest::newRow("add to a folder the member lacks") << "add" << QStringLiteral("收藏夹不存在");
    // Uses folder 31, which the member does have, so that the song is the only thing missing.
    QTest::newRow("add a song the site lacks") << "add song" << QStringLiteral("歌曲不存在");
    QTest::newRow("a folder without a name") << "create" << QStringLiteral("请输入收藏夹名称");
    QTest::newRow("collect a song list the site lacks") << "collect" << QStringLiteral("歌单不存在");
    QTest::newRow("collect a song list twice") << "collect twice" << QStringLiteral("歌单已经收藏过");
    QTest::newRow("nobody signed in") << "nobody" << QStringLiteral("请先登录");
}

// Makes one edit that has to fail, then reads the collection back to see that the refusal left no
// trace.
void TestSampleSite::editsThatCannotBeMadeAreRefused()
{
    QFETCH(QString, edit);
    QFETCH(QString, backInfo);
    // The row's own name serves as the member's name, which gives each row a fresh collection
    // without resetting the site.
    const QString member = QString::fromUtf8(QTest::currentDataTag());
    QStringList folders{QStringLiteral("31 我的最爱"), QStringLiteral("32 Party")};
    // The first time has to succeed and adds a third folder, which then belongs to the expected
    // state. The second try, made below, is the one refused.
    if (edit == QLatin1String("collect twice")) {
        const Entity_Result first = cloudEdit(SiteAddress::collectSongList(member, QStringLiteral("31")));
        QCOMPARE(first.backValue, QStringLiteral("1"));
        folders << QStringLiteral("%1 我的最爱").arg(first.ZJID);
    }
    // Picks the edit by the row's word. 99 is an id that neither the folders nor the song lists
    // have, 9999 is no song of the site, and " " is a name of nothing but a space. The last branch
    // is the row "nobody", with an empty member.
    const QString url =
        edit == QLatin1String("rename")     ? SiteAddress::renameFolder(member, 99, QStringLiteral("x"))
        : edit == QLatin1String("delete")   ? SiteAddress::deleteFolder(member, 99)
        : edit == QLatin1String("add")      ? SiteAddress::addToFolder(member, 99, QStringLiteral("1001"))
        : edit == QLatin1String("add song") ? SiteAddress::addToFolder(member, 31, QStringLiteral("9999"))
        : edit == QLatin1String("create")   ? SiteAddress::createFolder(member, QStringLiteral(" "))
        : edit == QLatin1String("collect")  ? SiteAddress::collectSongList(member, QStringLiteral("99"))
        : edit == QLatin1String("collect twice") ? SiteAddress::collectSongList(member, QStringLiteral("31"))
                                                 : SiteAddress::createFolder(QString(), QStringLiteral("x"));
    const Entity_Result answer = cloudEdit(url);
    QCOMPARE(answer.backValue, QStringLiteral("0"));
    QCOMPARE(answer.backInfo, backInfo);
    // Nothing changed.
    QCOMPARE(cloudFolders(member), folders);
    // Folder 31 still has its two starting songs, so neither 1001 nor 9999 was added by a refused
    // edit.
    QCOMPARE(cloudSongs(member, 31), QList<int>({1001, 1003}));
}

// The test class is declared in this source and not in a header, so the code moc generates for it
// has to be included here, below the class.
QTEST_MAIN(TestSampleSite)
#include "test_samplesite.moc"
