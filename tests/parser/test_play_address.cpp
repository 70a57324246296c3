// Play and download addresses against the stand-in play-path service.
#include "entity_server.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "playaddress.h"
#include "servertables.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "sitetestsupport.h"

#include <QtConcurrent>
#include <QtTest>

#include <memory>

using namespace sitetest;

namespace
{

// Both paths get the same reply in the tests, so a request sent to the wrong one shows up as a
// wrong request count at the expected path, not as a wrong address.
const QByteArray kPath64 = "/loadmp3_JMPath_2015.asp";
const QByteArray kPathHq = "/loadmp3_JMPath_2015HQ.asp";
// The plus sign shows which escaping was applied: play addresses and 64k downloads turn it into
// %20, 320k downloads keep it.
const QString kSongPath = QStringLiteral("music/dj+mix.mp3");

// Both ends of the range belong to it: with 0 to 999, ids 0 and 999 are served and 1000 is not.
// The list and its entity are heap objects handed over to the caller.
QList<Entity_Server*>* oneRange(int minId, int maxId, const QString& url)
{
    auto* s = new Entity_Server;
    s->minId = minId;
    s->maxId = maxId;
    s->baseUrl = url;
    return new QList<Entity_Server*>{s};
}

// Gives every list its own host name, so an expected address also tells which list it was taken
// from. The 64k play list reaches up to id 2999 while the other four stop at 999, which leaves id
// 1500 with a 64k play server but no 320k or direct one.
void installTables()
{
    QList<Entity_Server*>* play64 = oneRange(0, 999, QStringLiteral("http://s64a/"));
    // takeFirst() below moves the entity into play64, so the unique_ptr then frees just the
    // emptied list. Deleting a QList of pointers does not delete what they point to.
    const std::unique_ptr<QList<Entity_Server*>> second(oneRange(1000, 1999, QStringLiteral("http://s64b/")));
    play64->append(second->takeFirst());
    // A range whose address did not decipher.
    const std::unique_ptr<QList<Entity_Server*>> third(oneRange(2000, 2999, QString()));
    play64->append(third->takeFirst());
    // The order is that of the key types: 64k play, 320k play, 64k direct, 320k direct, 320k
    // download. Swapping two entries compiles but files the ranges under the wrong list.
    replaceServerTables({play64, oneRange(0, 999, QStringLiteral("http://shq/")),
                         oneRange(0, 999, QStringLiteral("http://t64/")),
                         oneRange(0, 999, QStringLiteral("http://thq/")),
                         oneRange(0, 999, QStringLiteral("http://shqdl/"))});
}

// A small substitution table per quality: "64k" turns every "Q" into "/",
// "320k" turns a letter followed by "9" into the letter and "-", then "Z" into ".".
void setDescramblers(bool on)
{
    // Switching off blanks the patterns and leaves the replacements set, so a step with an empty
    // pattern must change nothing.
    setSiteConfigValue(QStringLiteral("descramble64/pattern_1"), on ? QStringLiteral("Q") : QString());
    setSiteConfigValue(QStringLiteral("descramble64/replace_1"), QStringLiteral("/"));
    setSiteConfigValue(QStringLiteral("descrambleHq/pattern_1"), on ? QStringLiteral("([a-z])9") : QString());
    setSiteConfigValue(QStringLiteral("descrambleHq/replace_1"), QStringLiteral("\\1-"));
    // The second step works on the result of the first: "a9b9Zmp3" becomes "a-b-Zmp3" and then
    // "a-b-.mp3".
    setSiteConfigValue(QStringLiteral("descrambleHq/pattern_2"), on ? QStringLiteral("Z") : QString());
    setSiteConfigValue(QStringLiteral("descrambleHq/replace_2"), QStringLiteral("."));
}

// The suffix goes in scrambled, as setDescramblers() expects to undo it. Flag "1" asks for the
// suffix to be appended, "0" for it to be ignored.
QByteArray answer(const QByteArray& suffix, const QByteArray& flag)
{
    return "<newPlayPath>" + suffix + "</newPlayPath><backValue>" + flag + "</backValue>";
}

} // namespace

// The tests share process-wide state: the server tables, the descrambler settings, currentSetting
// and currentUser. init() sets these again before every data row, except playing_music_type, which
// the tests that depend on it set themselves.
class TestPlayAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps the rows with ServeNeverAnswer short, since each of them has to wait for this
        // time-out to pass.
        setSiteReplyTimeoutMs(300);
        currentSetting = new Entity_Setting;
        currentUser = new Entity_User;
    }
    void init()
    {
        installTables();
        setDescramblers(true);
        // "unset" is a marker that no quality uses. A failed play address and every download must
        // leave it as it is, so a stray write is noticed.
        currentSetting->current_music_type = QStringLiteral("unset");
        // Holds a plus sign, non-ASCII letters and an ampersand: unescaped, the ampersand would
        // end the query value and the plus sign could be read as a blank.
        currentUser->HYname = QStringLiteral("dj+小明&x");
    }

    void playAddress_data();
    void playAddress();
    void downloadAddress_data();
    void downloadAddress();
    void downloadAddressOnAWorkerThread();
    void mainListServingNoSongTakesTheBuiltInTables_data();
    void mainListServingNoSongTakesTheBuiltInTables();
    void directAddresses_data();
    void directAddresses();
    void descramblers_data();
    void descramblers();
    void cutBetweenTagsCases_data();
    void cutBetweenTagsCases();
};

// An empty expected address means that none could be made, and the music type must then still be
// "unset".
void TestPlayAddress::playAddress_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("musicType");

    // The suffix "QabcQ" descrambles to "/abc/" and is appended straight after "mix.mp3", without
    // a separator of its own.
    QTest::newRow("64k with a suffix; + becomes %20")
        << "64k" << answer("QabcQ", "1") << int(ServeBody) << 5 << "http://s64a/music/dj%20mix.mp3/abc/"
        << "64k";
    QTest::newRow("64k from the second range")
        << "64k" << answer("Qx", "1") << int(ServeBody) << 1500 << "http://s64b/music/dj%20mix.mp3/x"
        << "64k";
    QTest::newRow("320k with a suffix; + becomes %20") << "320k" << answer("a9b9Zmp3", "1") << int(ServeBody)
                                                       << 999 << "http://shq/music/dj%20mix.mp3a-b-.mp3"
                                                       << "320k";
    // An empty suffix is a valid answer, not a failure: the address is still made and the music
    // type recorded.
    QTest::newRow("flag 1 with an empty suffix gives base and path")
        << "64k" << answer("", "1") << int(ServeBody) << 5 << "http://s64a/music/dj%20mix.mp3"
        << "64k";
    // Had the suffix been used, the address would end in "a-".
    QTest::newRow("flag 0 ignores the suffix")
        << "320k" << answer("a9", "0") << int(ServeBody) << 5 << "http://shq/music/dj%20mix.mp3"
        << "320k";
    // The tags are percent-encoded too, so the reply has to be decoded before they can be found.
    // %E4%B8%AD is the UTF-8 form of the last character expected.
    QTest::newRow("percent-encoded reply")
        << "64k"
        << QByteArray("%3CnewPlayPath%3EQ%E4%B8%AD%3C/newPlayPath%3E%3CbackValue%3E1%3C/backValue%3E")
        << int(ServeBody) << 5 << QStringLiteral("http://s64a/music/dj%20mix.mp3/中") << "64k";
    // The quality is compared exactly, so this row asks the 64k path and records "64k".
    QTest::newRow("320K in other letter case counts as 64k")
        << "320K" << answer("Q", "1") << int(ServeBody) << 5 << "http://s64a/music/dj%20mix.mp3/"
        << "64k";
    // Id 1500 lies in a 64k range but in no 320k one, and the other quality does not step in. The
    // request is still sent once, as playAddress() checks for every row.
    QTest::newRow("no server for the id") << "320k" << answer("a9", "1") << int(ServeBody) << 1500 << ""
                                          << "unset";
    // The body is a good answer, so the status alone makes it fail. Unlike a download, a play
    // address does not fall back to the direct list here.
    QTest::newRow("status 500 is a network error")
        << "64k" << answer("Q", "1") << int(ServeStatus500) << 5 << ""
        << "unset";
    QTest::newRow("no answer") << "64k" << answer("Q", "1") << int(ServeNeverAnswer) << 5 << ""
                               << "unset";
    // The 100 KiB of blanks follow a complete answer, so the size is the sole reason to refuse it.
    QTest::newRow("an answer larger than a short reply may be")
        << "64k" << answer("Q", "1").append(QByteArray(100 * 1024, ' ')) << int(ServeBody) << 5 << ""
        << "unset";
}

void TestPlayAddress::playAddress()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, reply);
    QFETCH(int, how);
    QFETCH(int, id);
    QFETCH(QString, expected);
    QFETCH(QString, musicType);

    StandInSite site;
    // The site has to exist first, because its host and port are known only then.
    pointAllSiteHostsAt(site.host(), site.port());
    serve(site, kPath64, reply, how);
    serve(site, kPathHq, reply, how);
    // The two-argument getActualPlayUrl() takes the quality from this setting.
    currentSetting->playing_music_type = chosen;

    QCOMPARE(getActualPlayUrl(kSongPath, id), expected);
    QCOMPARE(currentSetting->current_music_type, musicType);

    const bool high = chosen == QLatin1String("320k");
    const QList<StandInSite::Request> requests = site.requests(high ? kPathHq : kPath64);
    // Exactly one request, in the failing rows too: an error or a time-out is not retried.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    // The request is a POST, yet its parameters travel in the query and the body stays empty.
    QCOMPARE(requests.first().body, QByteArray());
    QCOMPARE(requests.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The account name is escaped like every other name.
    QCOMPARE(requests.first().rawQuery,
             high ? QByteArray("ip=NoMAC&playDownload=0&hyName=dj%2B%E5%B0%8F%E6%98%8E%26x")
                  : QByteArray("ip=NoMAC&playDownload=0"));
}

// Quality 1 means 320k and any other tested value 64k. The rows with a network error expect the
// bare path on a direct server, without a suffix.
void TestPlayAddress::downloadAddress_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("320k keeps + in the path")
        << 1 << answer("a9Z", "1") << int(ServeBody) << 7 << "http://shqdl/music/dj+mix.mp3a-.";
    QTest::newRow("64k turns + into %20")
        << 0 << answer("QQ", "1") << int(ServeBody) << 7 << "http://s64a/music/dj%20mix.mp3//";
    QTest::newRow("quality 2 counts as 64k")
        << 2 << answer("Q", "1") << int(ServeBody) << 7 << "http://s64a/music/dj%20mix.mp3/";
    QTest::newRow("quality -1 counts as 64k")
        << -1 << answer("Q", "0") << int(ServeBody) << 1200 << "http://s64b/music/dj%20mix.mp3";
    QTest::newRow("320k without a suffix")
        << 1 << answer("", "1") << int(ServeBody) << 7 << "http://shqdl/music/dj+mix.mp3";
    QTest::newRow("no server for the id") << 1 << answer("a9", "1") << int(ServeBody) << 1500 << "";
    // Id 2500 falls in the range with an empty address. It must count as not found, or the result
    // would be a path without a host.
    QTest::newRow("a server without an address is none")
        << 0 << answer("Q", "1") << int(ServeBody) << 2500 << "";
    QTest::newRow("320k: network error falls back to the direct list")
        << 1 << answer("a9", "1") << int(ServeStatus500) << 7 << "http://thq/music/dj+mix.mp3";
    QTest::newRow("64k: time-out falls back to the direct list")
        << 0 << answer("Q", "1") << int(ServeNeverAnswer) << 7 << "http://t64/music/dj%20mix.mp3";
    // The 64k list does hold id 1500, but after a network error the direct list is asked, and that
    // one ends at 999.
    QTest::newRow("network error and no direct server")
        << 0 << answer("Q", "1") << int(ServeStatus500) << 1500 << "";
}

void TestPlayAddress::downloadAddress()
{
    QFETCH(int, quality);
    QFETCH(QByteArray, reply);
    QFETCH(int, how);
    QFETCH(int, id);
    QFETCH(QString, expected);

    StandInSite site;
    pointAllSiteHostsAt(site.host(), site.port());
    serve(site, kPath64, reply, how);
    serve(site, kPathHq, reply, how);

    QCOMPARE(getActualDownloadUrl(kSongPath, quality, id, QStringLiteral("dj+小明&x")), expected);
    // A download must not change what the player reports as the quality being played.
    QCOMPARE(currentSetting->current_music_type, QStringLiteral("unset"));

    const QList<StandInSite::Request> requests = site.requests(quality == 1 ? kPathHq : kPath64);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().rawQuery,
             quality == 1 ? QByteArray("ip=NoMAC&playDownload=1&hyName=dj%2B%E5%B0%8F%E6%98%8E%26x")
                          : QByteArray("ip=NoMAC&playDownload=1"));
}

void TestPlayAddress::downloadAddressOnAWorkerThread()
{
    StandInSite site;
    pointAllSiteHostsAt(site.host(), site.port());
    serve(site, kPathHq, answer("a9", "1"), ServeBody);
    // The worker gets a copy of the name and so does not touch currentUser, which belongs to this
    // thread.
    const QString name = currentUser->HYname; // read on the GUI thread
    QFuture<QString> future =
        QtConcurrent::run([name] { return getActualDownloadUrl(kSongPath, 1, 7, name); });
    // Unlike waitForFinished(), this keeps handling the events of this thread while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 5000);
    QCOMPARE(future.result(), QStringLiteral("http://shqdl/music/dj+mix.mp3a-"));
}

// The column "emptied" is a key type and doubles as the index into the tables. Download and high
// are chosen so that the call under test looks into that very list.
void TestPlayAddress::mainListServingNoSongTakesTheBuiltInTables_data()
{
    QTest::addColumn<int>("emptied");      // the main list left without a usable range
    QTest::addColumn<bool>("addressless"); // a range without an address rather than none
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("high");
    QTest::newRow("320k download list empty") << int(ServerKeyHqDownload) << false << true << true;
    QTest::newRow("320k download list without an address")
        << int(ServerKeyHqDownload) << true << true << true;
    QTest::newRow("64k play list without an address") << int(ServerKey64Play) << true << false << false;
    QTest::newRow("320k play list without an address") << int(ServerKeyHqPlay) << true << false << true;
}

// A main list that serves no song (empty, or its addresses did not decipher)
// takes the built-in rows before the address is made; the other main lists
// keep serving from their own ranges.
void TestPlayAddress::mainListServingNoSongTakesTheBuiltInTables()
{
    QFETCH(int, emptied);
    QFETCH(bool, addressless);
    QFETCH(bool, download);
    QFETCH(bool, high);
    ServerTables tables{};
    tables[ServerKey64Play] = oneRange(0, 999, QStringLiteral("http://s64a/"));
    tables[ServerKeyHqPlay] = oneRange(0, 999, QStringLiteral("http://shq/"));
    tables[ServerKey64Temp] = oneRange(0, 999, QStringLiteral("http://t64/"));
    tables[ServerKeyHqTemp] = oneRange(0, 999, QStringLiteral("http://thq/"));
    tables[ServerKeyHqDownload] = oneRange(0, 999, QStringLiteral("http://shqdl/"));
    delete tables[emptied]->takeFirst();
    if (addressless) {
        // baseUrl is left at its default, which makes this a range that matches the id but has no
        // address to give.
        auto* range = new Entity_Server;
        range->minId = 0;
        range->maxId = 999;
        tables[emptied]->append(range);
    }
    replaceServerTables(tables);

    StandInSite site;
    pointAllSiteHostsAt(site.host(), site.port());
    // With an empty suffix the address is just base and path, so startsWith() below is enough to
    // tell the list.
    serve(site, kPath64, answer("", "1"), ServeBody);
    serve(site, kPathHq, answer("", "1"), ServeBody);
    const QString name = currentUser->HYname;
    const QString address = download ? getActualDownloadUrl(kSongPath, high ? 1 : 0, 7, name)
                                     : getActualPlayUrl(kSongPath, 7, high, name);
    // One refilled list is enough for this to be true, although the other two main lists still
    // hold their own ranges.
    QVERIFY(serverTablesAreBuiltIn());
    // Looked up after the address was made, so it comes from the refilled list and the test needs
    // no built-in host name.
    const QString base = findServerUrl(emptied, 7);
    QVERIFY(base.startsWith(QLatin1String("http")));
    QVERIFY2(address.startsWith(base), qPrintable(address));
    // Indexed by key type. The two blanks stand for the direct lists, which are not looked up
    // here.
    const QString own[] = {QStringLiteral("http://s64a/"), QStringLiteral("http://shq/"), QString(),
                           QString(), QStringLiteral("http://shqdl/")};
    for (int keyType : {ServerKey64Play, ServerKeyHqPlay, ServerKeyHqDownload}) {
        if (keyType != emptied)
            QCOMPARE(findServerUrl(keyType, 7), own[keyType]);
    }
    // And the next address of another kind comes from its own list.
    const int other = emptied == ServerKeyHqDownload ? int(ServerKey64Play) : int(ServerKeyHqDownload);
    const QString next = other == ServerKeyHqDownload ? getActualDownloadUrl(kSongPath, 1, 7, name)
                                                      : getActualPlayUrl(kSongPath, 7, false, name);
    QVERIFY2(next.startsWith(own[other]), qPrintable(next));
}

void TestPlayAddress::directAddresses_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("download");
    QTest::newRow("320k") << "320k" << 1 << 0 << "http://thq/music/dj%20mix.mp3"
                          << "http://thq/music/dj+mix.mp3";
    QTest::newRow("64k") << "64k" << 0 << 999 << "http://t64/music/dj%20mix.mp3"
                         << "http://t64/music/dj%20mix.mp3";
    QTest::newRow("no direct server") << "320k" << 1 << 1000 << ""
                                      << "";
}

void TestPlayAddress::directAddresses()
{
    QFETCH(QString, chosen);
    QFETCH(int, quality);
    QFETCH(int, id);
    QFETCH(QString, play);
    QFETCH(QString, download);
    currentSetting->playing_music_type = chosen;
    QCOMPARE(getPlayServerUrl(kSongPath, id), play);
    QCOMPARE(getDownloadServerUrl(kSongPath, quality, id), download);
    QCOMPARE(currentSetting->current_music_type, QStringLiteral("unset"));
}

void TestPlayAddress::descramblers_data()
{
    QTest::addColumn<bool>("tables");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out64");
    QTest::addColumn<QString>("outHq");
    // Each table leaves the marks of the other alone: the 64k one changes just "Q", the 320k one
    // "b9" and "Z".
    QTest::newRow("steps apply in order") << true << "aQb9Z"
                                          << "a/b9Z"
                                          << "aQb-.";
    QTest::newRow("matching is case-sensitive") << true << "q9z"
                                                << "q9z"
                                                << "q-z";
    QTest::newRow("an empty table leaves the suffix as it is") << false << "aQb9Z"
                                                               << "aQb9Z"
                                                               << "aQb9Z";
}

void TestPlayAddress::descramblers()
{
    QFETCH(bool, tables);
    QFETCH(QString, in);
    QFETCH(QString, out64);
    QFETCH(QString, outHq);
    // Replaces what init() has set; init() switches the tables on again before the next row.
    setDescramblers(tables);
    QCOMPARE(descramblePlayPath64(in), out64);
    QCOMPARE(descramblePlayPathHq(in), outHq);
}

void TestPlayAddress::cutBetweenTagsCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both tags") << "x<b>1</b>y"
                               << "1";
    QTest::newRow("first occurrences") << "<b>1</b><b>2</b>"
                                       << "1";
    QTest::newRow("empty value") << "<b></b>"
                                 << "";
    // A reply that breaks off inside a value thus yields the part that arrived, so callers cannot
    // take a result as proof that the closing tag was there.
    QTest::newRow("missing closing tag takes the rest") << "<b>123"
                                                        << "123";
}

void TestPlayAddress::cutBetweenTagsCases()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(cutBetweenTags(text, QStringLiteral("<b>"), QStringLiteral("</b>")), expected);
}

// Runs on a QCoreApplication, so there is an event loop but no display is needed. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlayAddress)
#include "test_play_address.moc"
