// The sample site as the player's readers see it through the stand-in: every
// document and answer reads, the media-server list deciphers with the sample
// key, and a song's play address serves an MP3 file.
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
    return QtConcurrent::run(job).result();
}

void onPoolVoid(const std::function<void()>& job)
{
    QtConcurrent::run(job).waitForFinished();
}

} // namespace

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

private:
    StandInSite m_site;
};

void TestSampleSite::initTestCase()
{
    QVERIFY(m_site.isListening());
    SampleSite::serve(m_site, QStringLiteral(PLUMO_SAMPLE_SITE_DIR));
    pointAllSiteHostsAt(m_site.host(), m_site.port());
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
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
    database = nullptr;
}

void TestSampleSite::serverListGivesTheSongFolders()
{
    onPoolVoid([] { parser_server().get(urlServerList); });
    QCOMPARE(findServerUrl(ServerKey64Play, 1001), m_site.baseUrl() + "/music/64k");
    QCOMPARE(findServerUrl(ServerKeyHqPlay, 1001), m_site.baseUrl() + "/music/320k");
    QCOMPARE(findServerUrl(ServerKeyHqDownload, 1006), m_site.baseUrl() + "/music/320k");
    QVERIFY(readSettingValue(database, QStringLiteral("key_set_ver")).startsWith(QStringLiteral("sample-")));
}

void TestSampleSite::songsPlayFromTheSite_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("high");
    for (const SampleSite::Song& song : SampleSite::songs()) {
        QTest::newRow(qPrintable(QStringLiteral("%1 64k").arg(song.id))) << song.id << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 320k").arg(song.id))) << song.id << true;
    }
}

void TestSampleSite::songsPlayFromTheSite()
{
    QFETCH(int, id);
    QFETCH(bool, high);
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
    QVERIFY(bytes.size() > (high ? 100000 : 20000));
}

void TestSampleSite::listsAndStationsRead()
{
    bool ok = false;
    QByteArray body = onPool([&ok] { return siteGetBytes(urlDefaultPlayList, &ok); });
    QVERIFY(ok);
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
    QCOMPARE(stations->size(), SampleSite::stations().size());
    QCOMPARE(stations->first()->RID, 7);
    QCOMPARE(stations->first()->ZZname, QStringLiteral("慢摇电台"));
    qDeleteAll(*stations);

    parser_collect_music reader;
    std::unique_ptr<QList<Entity_Music*>> stationSongs(
        onPool([&reader] { return reader.get(urlRadioListPrefix + QStringLiteral("8.xml")); }));
    QCOMPARE(stationSongs->size(), 3);
    QCOMPARE(stationSongs->first()->musicid, 1002);
    QCOMPARE(reader.recordCount, 3);
    qDeleteAll(*stationSongs);

    std::unique_ptr<QList<Entity_Folder*>> cloud(
        onPool([] { return parser_collect_folder().get(urlLoadFolders + "?HYname=x"); }));
    QCOMPARE(cloud->size(), 2);
    QCOMPARE(cloud->at(1)->folder_name, QStringLiteral("Party"));
    qDeleteAll(*cloud);

    std::unique_ptr<QList<Entity_Music*>> folder(onPool(
        [] { return parser_collect_music().get(urlLoadFolderMusic + "?HYname=x&folderID=32&page=1"); }));
    QCOMPARE(folder->size(), 3);
    QCOMPARE(folder->last()->musicid, 1006);
    qDeleteAll(*folder);
}

void TestSampleSite::signInAnswersTheSampleMember()
{
    std::unique_ptr<Entity_User> user(
        onPool([] { return parser_login().get(urlLogin + "?HYname=a&HYpwd=b"); }));
    QVERIFY(user);
    QCOMPARE(user->backValue, QStringLiteral("1"));
    QCOMPARE(user->HYname, SampleSite::member().name);
    QCOMPARE(user->homeImg, m_site.baseUrl() + "/Pic48/11.jpg");
}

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

void TestSampleSite::operationsAnswer_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("info");
    QTest::newRow("collect a song list")
        << urlCollectSongList + "?HYname=a&folderID=31" << QStringLiteral("歌单已收藏");
    QTest::newRow("add a song to a folder") << urlAddFolderMusic + "?HYname=a" << QStringLiteral("收藏成功");
    QTest::newRow("collect a station") << urlCollectRadio + "?id=7" << QStringLiteral("电台已收藏");
    QTest::newRow("computer id") << urlUpdatePcId + "?pcid=x" << QStringLiteral("已记录");
}

void TestSampleSite::operationsAnswer()
{
    QFETCH(QString, url);
    QFETCH(QString, info);
    std::unique_ptr<Entity_Result> result(onPool([url] { return parser_collect_action().get(url); }));
    QVERIFY(result);
    QCOMPARE(result->backValue, QStringLiteral("1"));
    QCOMPARE(result->backInfo, info);
}

QTEST_MAIN(TestSampleSite)
#include "test_samplesite.moc"
