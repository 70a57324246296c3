// Every address the player asks the site for, from the one builder: the
// endpoint, the query as the site receives it (after the request helpers turn
// the text into a URL) and each value escaped exactly once.

#include "globals.h"
#include "siteaddress.h"
#include "siteconfig.h"

#include <QUrl>
#include <QtTest>

namespace
{

// A member name, a password and a folder name with what must be escaped: a
// blank, "&", "+", "=", "#", "/", "?", "@", "$" and Chinese letters.
const QString kName = QStringLiteral("dj 小明&+");
// Unescaped, "#" would end the query and "=" would blur where the value starts.
const QString kPassword = QStringLiteral("p=w#/?@$");
// The "&" would split the name into two parameters, and a bare "+" may be read as a blank.
const QString kFolderName = QStringLiteral("House & 新+歌");

// As the site reads them.
const QByteArray kNameSent = "dj%20%E5%B0%8F%E6%98%8E%26%2B";
// Each special character becomes one escape: "=" is %3D. Escaped twice it would be %253D and the
// comparison would fail.
const QByteArray kPasswordSent = "p%3Dw%23%2F%3F%40%24";
// A Chinese letter is escaped byte by byte from its UTF-8 form, so the first one here becomes the
// three escapes %E6%96%B0.
const QByteArray kFolderNameSent = "House%20%26%20%E6%96%B0%2B%E6%AD%8C";

} // namespace

// Each row pairs an address from the builder with the endpoint and the query expected of it;
// addresses() takes the address apart again and compares the pieces. A new request needs just a
// new row.
class TestSiteAddress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addresses_data();
    void addresses();
};

void TestSiteAddress::initTestCase()
{
    // Runs before addresses_data(), so the builder's addresses and the expected endpoints both get
    // the test host.
    pointAllSiteHostsAt(QStringLiteral("site.test"), 8080);
    // The play path rows expect this value in their "ip" parameter.
    macAddress = QStringLiteral("00-1A-2B-3C-4D-5E");
}

void TestSiteAddress::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("query");

    // The expected queries are compared as text, so the order of the parameters counts as well as
    // their values.
    const QByteArray n = kNameSent;
    // member host
    QTest::newRow("sign-in") << SiteAddress::logon(kName, kPassword, QStringLiteral("PC-1"),
                                                   QStringLiteral("0"))
                             << urlLogin
                             << "HYname=" + n + "&HYpwd=" + kPasswordSent + "&PCid=PC-1&dayLogon=0";
    QTest::newRow("registration") << SiteAddress::registration(kName, kPassword) << urlRegister
                                  << "HYname=" + n + "&HYpwd=" + kPasswordSent;
    // The commas of an id list stay as they are, while the name and password beside it are
    // escaped.
    QTest::newRow("download addresses")
        << SiteAddress::realDownload(QStringLiteral("3,2,1"), kName, kPassword, QStringLiteral("AB12"))
        << urlRealDownload << "id=3,2,1&HYname=" + n + "&HYpwd=" + kPasswordSent + "&PCid=AB12";
    // song host
    QTest::newRow("download information, one song")
        << SiteAddress::downloadInfoSingle(3456) << urlDownloadInfoSingle << QByteArray("id=3456");
    QTest::newRow("download information, several songs")
        << SiteAddress::downloadInfoMore(QStringLiteral("3,4,5")) << urlDownloadInfoMore
        << QByteArray("id=3,4,5");
    QTest::newRow("vote counters") << SiteAddress::voteCounters(77) << urlLoadVote << QByteArray("id=77");
    // "A & B+名" has to arrive as one value; with a bare "&" the name would end after "A ".
    QTest::newRow("share page") << SiteAddress::share(77, QStringLiteral("A & B+名")) << urlShare
                                << QByteArray("id=77&DJname=A%20%26%20B%2B%E5%90%8D");
    // collection host
    QTest::newRow("cloud folders") << SiteAddress::cloudFolders(kName) << urlLoadFolders << "HYname=" + n;
    // Folder -1 stands for no particular folder: folderID is left out of the query. The next row,
    // with folder 12, has it.
    QTest::newRow("newest cloud songs")
        << SiteAddress::cloudFolderSongs(kName, -1, 1) << urlLoadFolderMusic << "HYname=" + n + "&page=1";
    QTest::newRow("songs of a cloud folder") << SiteAddress::cloudFolderSongs(kName, 12, 3)
                                             << urlLoadFolderMusic << "HYname=" + n + "&folderID=12&page=3";
    QTest::newRow("add a song") << SiteAddress::addToFolder(kName, 12, QStringLiteral("3456"))
                                << urlAddFolderMusic << "HYname=" + n + "&folderID=12&music_ID=3456";
    QTest::newRow("add several songs")
        << SiteAddress::addToFolder(kName, 7, QStringLiteral("1200,1202")) << urlAddFolderMusic
        << "HYname=" + n + "&folderID=7&music_ID=1200,1202";
    // The target folder goes out as newFolderID here, not as the folderID used for adding.
    QTest::newRow("move a song") << SiteAddress::moveToFolder(kName, 7, QStringLiteral("1201"))
                                 << urlMoveFolderMusic << "HYname=" + n + "&newFolderID=7&music_ID=1201";
    // Songs are removed by their ids alone; no folder is sent.
    QTest::newRow("remove songs") << SiteAddress::removeFromCollection(kName, QStringLiteral("1201,1203"))
                                  << urlDeleteFolderMusic << "HYname=" + n + "&music_ID=1201,1203";
    QTest::newRow("create a folder") << SiteAddress::createFolder(kName, kFolderName) << urlAddFolder
                                     << "HYname=" + n + "&folder_Name=" + kFolderNameSent;
    // Renaming sends the id and the new name, creating just the name.
    QTest::newRow("rename a folder") << SiteAddress::renameFolder(kName, 12, kFolderName) << urlUpdateFolder
                                     << "HYname=" + n + "&folderID=12&folder_Name=" + kFolderNameSent;
    // Deleting and emptying a folder send the same query, so the endpoint alone tells them apart.
    QTest::newRow("delete a folder") << SiteAddress::deleteFolder(kName, 12) << urlDeleteFolder
                                     << "HYname=" + n + "&folderID=12";
    QTest::newRow("empty a folder") << SiteAddress::clearFolder(kName, 12) << urlClearFolder
                                    << "HYname=" + n + "&folderID=12";
    // The id of the song list travels as folderID.
    QTest::newRow("collect a song list") << SiteAddress::collectSongList(kName, QStringLiteral("31"))
                                         << urlCollectSongList << "HYname=" + n + "&folderID=31";
    // counter host
    QTest::newRow("collect a station")
        << SiteAddress::collectRadio(kName, 8) << urlCollectRadio << "HYname=" + n + "&id=8";
    // Both votes go to one endpoint; voteType is 1 for up and 0 for down.
    QTest::newRow("up vote") << SiteAddress::vote(3456, 1) << urlUpVote << QByteArray("id=3456&voteType=1");
    QTest::newRow("down vote") << SiteAddress::vote(3456, 0) << urlUpVote << QByteArray("id=3456&voteType=0");
    // This query begins with an ampersand, so the address continues with "?&id=3456" after the
    // endpoint.
    QTest::newRow("listen") << SiteAddress::listen(3456) << urlUpdateListen << QByteArray("&id=3456");
    // XML host
    QTest::newRow("station songs") << SiteAddress::radioSongs(8)
                                   << urlRadioListPrefix + QStringLiteral("8.xml") << QByteArray();
    // The name is passed here too, but it does not appear in the query; the 320k download below
    // sends it as hyName.
    QTest::newRow("play path, 64k") << SiteAddress::playPath(false, false, kName) << urlPlayPath64
                                    << QByteArray("ip=00-1A-2B-3C-4D-5E&playDownload=0");
    QTest::newRow("play path, 320k download") << SiteAddress::playPath(true, true, kName) << urlPlayPathHq
                                              << "ip=00-1A-2B-3C-4D-5E&playDownload=1&hyName=" + n;
    // Both values contain separators. Unescaped, the first would bring in an UPLOADHY parameter of
    // its own, and the "#" in the second would cut off the rest as a fragment.
    QTest::newRow("an uploader's page")
        << SiteAddress::authorPage(QStringLiteral("1&UPLOADHY=x"), QStringLiteral("a#b&c=d 小"))
        << siteHostBase(SiteHost::Xml) + QStringLiteral("/txt/zhouZhe/index.asp")
        << QByteArray("HYhomeID=1%26UPLOADHY%3Dx&UPLOADHY=a%23b%26c%3Dd%20%E5%B0%8F");
    // affiliate, comment and feedback hosts
    QTest::newRow("computer id") << SiteAddress::storePcId(QStringLiteral("a+b/c=")) << urlUpdatePcId
                                 << QByteArray("pcid=a%2Bb%2Fc%3D");
    QTest::newRow("comment page") << SiteAddress::comment(3456) << urlComment << QByteArray("id=3456");
    // The builder puts "PC" before the version: "3.3.0 11" is sent as PC3.3.0%2011.
    QTest::newRow("feedback") << SiteAddress::feedback(kName, QStringLiteral("好 & 快"),
                                                       QStringLiteral("3.3.0 11"))
                              << urlFeedback
                              << "Hyname=" + n +
                                     "&YJcontent=%E5%A5%BD%20%26%20%E5%BF%AB&Version=PC3.3.0%2011";
    QTest::newRow("affiliate report")
        << SiteAddress::affiliates(QStringLiteral("0A1B"), QStringLiteral("2C3D")) << urlFeedback
        << QByteArray("pcid=0A1B&userid=2C3D");
}

void TestSiteAddress::addresses()
{
    QFETCH(QString, address);
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, query);
    // Address and endpoint come from the same host settings and would still agree if the test host
    // had not been set, so the host is checked by itself.
    QVERIFY(endpoint.startsWith(QLatin1String("http://site.test:8080/")));
    // The endpoint, then the query (none for a document).
    QCOMPARE(address.left(endpoint.size()), endpoint);
    // The one character after the endpoint. For the station document the address ends there, mid()
    // gives an empty string, and even a lone "?" would fail.
    QCOMPARE(address.mid(endpoint.size(), 1), query.isEmpty() ? QString() : QStringLiteral("?"));
    // What the site receives: the text taken as an encoded address, as the
    // request helpers send it.
    const QUrl url = QUrl::fromEncoded(address.toUtf8());
    QVERIFY(url.isValid());
    // FullyEncoded keeps the escapes as they are sent; a decoded form could hide a missing or
    // doubled one.
    QCOMPARE(url.query(QUrl::FullyEncoded).toLatin1(), query);
    // RemoveQuery leaves a fragment in place, so a "#" that escaped from a value would show up
    // here as a difference.
    QCOMPARE(QUrl(url.toString(QUrl::RemoveQuery)), QUrl(endpoint));
}

QTEST_GUILESS_MAIN(TestSiteAddress)
#include "test_siteaddress.moc"
