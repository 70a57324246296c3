// The five media-server lists: the id-range look-up, the built-in tables, the
// rebuild from the site's server list, and look-ups during rebuilds.
#include "entity_server.h"
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_server.h"
#include "servertables.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "sitetestsupport.h"

#include <QAtomicInt>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <vector>

using namespace sitetest;

namespace
{

const QByteArray kServerListPath = "/webServer320-64Path-2015.xml";

// A range as the tests write it down, both ends included. An empty url stands for a range whose
// address could not be read.
struct Range {
    int minId;
    int maxId;
    QString url;
};

// Keeps the order of the ranges, which matters because the earlier of two overlapping ranges wins.
// The heap objects are handed on through replaceServerTables().
QList<Entity_Server*>* makeList(const QList<Range>& ranges)
{
    auto* list = new QList<Entity_Server*>;
    for (const Range& r : ranges) {
        auto* s = new Entity_Server;
        s->minId = r.minId;
        s->maxId = r.maxId;
        s->baseUrl = r.url;
        list->append(s);
    }
    return list;
}

// The parameters follow the key type order, with the two direct lists between the play lists and
// the 320k download list.
void installTables(const QList<Range>& play64, const QList<Range>& hqPlay, const QList<Range>& temp64,
                   const QList<Range>& tempHq, const QList<Range>& hqDownload)
{
    replaceServerTables(
        {makeList(play64), makeList(hqPlay), makeList(temp64), makeList(tempHq), makeList(hqDownload)});
}

// Leaves all five lists without ranges. A look-up through findHqPlayServer() afterwards fills in
// the built-in rows, so reading the tables that way would change what a test is about to check.
void emptyTables()
{
    replaceServerTables({});
}

// "min-max url" per range, ranges joined by "; ", lists by " | " in key type order.
QString describeTables()
{
    QStringList lists;
    for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType) {
        QStringList ranges;
        // The address is put in last, so a percent sign with a digit inside it cannot be taken for
        // a placeholder.
        for (const Entity_Server& s : serverTableCopy(keyType))
            ranges << QStringLiteral("%1-%2 %3").arg(s.minId).arg(s.maxId).arg(s.baseUrl);
        lists << ranges.join(QStringLiteral("; "));
    }
    return lists.join(QStringLiteral(" | "));
}

// The tables as stored in `key_set`, read back through the store (the lists in
// use are replaced by what was stored).
QString describeStoredTables()
{
    // Without this, a list that has no stored rows could still show what was in memory before.
    emptyTables();
    loadServerTables(database);
    return describeTables();
}

const QString kSiteKey = QStringLiteral("0123456789ABCDEF");
// Differs from kSiteKey in the last digit alone, yet text enciphered under one does not read back
// under the other.
const QString kMistypedKey = QStringLiteral("0123456789ABCDEE");

// Sets the system key by its configured text; "" leaves the player without one.
void setKeyText(const QString& key)
{
    setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey), key);
}

// As the site sends an address: enciphered with the system key, or, without
// a key, as it stands.
QString encipher(const QString& url)
{
    // Uses the key in force at the moment of the call. A test document therefore has to be built
    // while the key of the site is set, not that of the player.
    return SiteCipher::hasSystemKey() ? SiteCipher::withSystemKey().encryptToText(url) : url;
}

// The upper end is text so that a test can send an empty, zero or non-numeric one; withMax set to
// false leaves the element out altogether.
QByteArray plant(int minId, const QString& max, const QString& url, bool withMax = true)
{
    QByteArray p = "<PLANT id=\"x\"><Min>" + QByteArray::number(minId) + "</Min>";
    if (withMax)
        p += "<Max>" + max.toUtf8() + "</Max>";
    return p + "<ServerURL>" + encipher(url).toUtf8() + "</ServerURL></PLANT>\n";
}

// A server list of version `version` with ranges in every section.
QByteArray serverList(const QString& version, const QString& host = QStringLiteral("srv"))
{
    QByteArray doc =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><HQversion>" + version.toUtf8() + "</HQversion>\n";
    // Before any section: a "320k" play range.
    doc += plant(0, QStringLiteral("99"), QStringLiteral("http://%1-hq-first/").arg(host));
    // The sections come in another order than the key types, so a reader has to file ranges by
    // section name and not by position.
    doc += "<HQpathS>\n" + plant(100, QStringLiteral("199"), QStringLiteral("http://%1-hq/").arg(host)) +
           "</HQpathS>\n";
    // Three ways of giving no usable upper end: an empty element, a zero and no element. All three
    // must end up as 999999.
    doc += "<path64k>\n" + plant(0, QString(), QStringLiteral("http://%1-64a/").arg(host)) +
           plant(500, QStringLiteral("0"), QStringLiteral("http://%1-64b/").arg(host)) +
           plant(700, QString(), QStringLiteral("http://%1-64c/").arg(host), false) + "</path64k>\n";
    doc += "<TEMPHQpathS>" + plant(0, QStringLiteral("999999"), QStringLiteral("http://%1-thq/").arg(host)) +
           "</TEMPHQpathS>\n";
    // An upper end that is not a number also becomes 999999.
    doc += "<TEMPpath64k>" + plant(0, QStringLiteral("abc"), QStringLiteral("http://%1-t64/").arg(host)) +
           "</TEMPpath64k>\n";
    // The first range has an address that cannot be read and must be dropped, so the list starts
    // at 5001.
    doc += "<HQdownload><PLANT><Min>0</Min><Max>5000</Max><ServerURL>bm90IGNpcGhlcg==</ServerURL></PLANT>" +
           plant(5001, QStringLiteral("999999"), QStringLiteral("http://%1-dl/").arg(host)) +
           "</HQdownload>\n";
    return doc + "</root>\n";
}

// What serverList() must turn into, in the format and list order of describeTables(). The range
// that stands before any section comes first in the 320k play list, as 0-99 ahead of 100-199.
QString expectedTables(const QString& host = QStringLiteral("srv"))
{
    return QStringLiteral("0-999999 http://%1-64a/; 500-999999 http://%1-64b/; 700-999999 http://%1-64c/"
                          " | 0-99 http://%1-hq-first/; 100-199 http://%1-hq/"
                          " | 0-999999 http://%1-t64/"
                          " | 0-999999 http://%1-thq/"
                          " | 5001-999999 http://%1-dl/")
        .arg(host);
}

// expectedTables() with only the lists of the given key types.
QString expectedTablesOf(const QList<int>& keyTypes)
{
    // Unwanted lists are blanked and not removed, so the four separators stay and each list keeps
    // its place.
    QStringList lists = expectedTables().split(QStringLiteral(" | "));
    for (int keyType = 0; keyType < lists.size(); ++keyType) {
        if (!keyTypes.contains(keyType))
            lists[keyType].clear();
    }
    return lists.join(QStringLiteral(" | "));
}

// The lists that have built-in rows to fall back on; the two direct lists have none.
const QList<int> kMainKeyTypes = {ServerKey64Play, ServerKeyHqPlay, ServerKeyHqDownload};

// Meant for the key types in kMainKeyTypes only. For a direct list it would give 23, although
// those have no built-in rows, so callers check the type first.
int builtInSize(int keyType)
{
    return keyType == ServerKey64Play ? 17 : 23;
}

// serverList() as a site holding `key` sends it ("" for one that enciphers nothing).
QByteArray serverListUnderKey(const QString& key, const QString& version,
                              const QString& host = QStringLiteral("srv"))
{
    const QString configured = siteConfigValue(QLatin1String(SiteConfigKey::CipherKey));
    // encipher() reads the key while the document is being built, so serverList() has to run
    // between the two changes of the key.
    setKeyText(key);
    const QByteArray doc = serverList(version, host);
    setKeyText(configured);
    return doc;
}

// The server tables as a start makes them: read from the store, else the
// built-in ones, then the fetch of the site's list.
void startAndFetch(const QString& url)
{
    emptyTables();
    loadServerTables(database);
    // Has to come after the read from the store. It fills the main lists that serve nothing and
    // deletes their stored rows, so run first it would find all three empty and throw away good
    // rows.
    loadDefaultServerTables();
    // The fetch compares the version of the site with this field, so it has to hold the stored
    // one, as in a fresh process.
    currentSetting->key_set_ver = readSettingValue(database, QStringLiteral("key_set_ver"));
    parser_server().get(url);
}

// Rows of `key_set` as stored, whether they decipher or not.
int storedRowCount()
{
    QSqlQuery q(database->connection);
    // A failed query gives -1, which no test can mistake for an empty table.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM key_set")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

const QString kMarkerTables =
    QStringLiteral("0-10 http://m64/ | 0-10 http://mhq/ |  |  | 0-999999 http://mdl/");

// Shares ids with the site's list: 0 to 10 for 64k play and 5001 upwards for the 320k download.
// The concurrent look-ups rely on that overlap, whichever of the two sets is installed.
void installMarkerTables()
{
    installTables({{0, 10, "http://m64/"}}, {{0, 10, "http://mhq/"}}, {}, {}, {{0, 999999, "http://mdl/"}});
}

} // namespace

// The database, the tables, the key and key_set_ver live on from test to test, and there is no
// init() to reset them. Each test therefore sets up the state it starts from, and those that
// change the key put it back with a scope guard.
class TestServerTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The same digits as in kSiteKey, so documents built without touching the key are
        // enciphered as by the site.
        SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
        setSiteReplyTimeoutMs(300);
        database = new LocalDatabase;
        // If this fails in initTestCase(), Qt Test skips all the test functions, so none of them
        // runs without a database.
        QVERIFY(openDatabase(database));
        createSchema(database);
        currentSetting = new Entity_Setting;
    }

    void lookup_data();
    void lookup();
    void builtInTables_data();
    void builtInTables();
    void builtInTablesFillOnlyAMainListThatServesNoSong_data();
    void builtInTablesFillOnlyAMainListThatServesNoSong();
    void unreadableStoredRangesAndNoServerList_data();
    void unreadableStoredRangesAndNoServerList();

    void storedRangesReadBack_data();
    void storedRangesReadBack();
    void insertRefusesWhatIsNoAddress_data();
    void insertRefusesWhatIsNoAddress();
    void keyMismatchRebuildsOnTheNextStart_data();
    void keyMismatchRebuildsOnTheNextStart();
    void newVersionRebuildsAllFiveLists_data();
    void newVersionRebuildsAllFiveLists();
    void sameVersionTouchesNothing();
    void aLaterCheckInTheRunKnowsTheStoredVersion_data();
    void aLaterCheckInTheRunKnowsTheStoredVersion();
    void builtInTablesInUseRebuildDespiteSameVersion();
    void repliesThatKeepTheTables_data();
    void repliesThatKeepTheTables();

    void lookupsDuringRebuildsNeverSeeAnEmptyList();
};

void TestServerTables::lookup_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first id of a range") << 10 << "http://a/";
    QTest::newRow("last id of a range") << 20 << "http://a/";
    QTest::newRow("gap right after a range") << 21 << "";
    QTest::newRow("gap right before a range") << 29 << "";
    // Id 37 is in both 30-40 and 35-50. The list is searched in its order, so the first range
    // gives the server.
    QTest::newRow("overlap: the range earlier in the list wins") << 37 << "http://b/";
    QTest::newRow("later range past the overlap") << 45 << "http://c/";
    QTest::newRow("999999 is the end of the id space") << 999999 << "http://d/";
    QTest::newRow("above 999999") << 1000000 << "";
    QTest::newRow("negative id") << -1 << "";
    QTest::newRow("below the first range") << 9 << "";
}

// The same ranges go into all five lists, so each row tests every key type and the named look-ups
// in one go.
void TestServerTables::lookup()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    const QList<Range> ranges{
        {10, 20, "http://a/"}, {30, 40, "http://b/"}, {35, 50, "http://c/"}, {60, 999999, "http://d/"}};
    installTables(ranges, ranges, ranges, ranges, ranges);
    for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType)
        QCOMPARE(findServerUrl(keyType, id), expected);
    QCOMPARE(findTempHqServer(id), expected);
    QCOMPARE(findTemp64Server(id), expected);
    QCOMPARE(findHqDownloadServer(id), expected);

    emptyTables();
    // These two look-ups report an empty list as no server. They do not bring in the built-in
    // rows.
    QCOMPARE(findTemp64Server(id), QString());
    QCOMPARE(findHqDownloadServer(id), QString());
}

void TestServerTables::builtInTables_data()
{
    QTest::addColumn<int>("keyType");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("64k: 100000 is row 2")
        << int(ServerKey64Play) << 100000 << "http://play64-02.media.invalid:8080/";
    QTest::newRow("64k: 0 is row 1") << int(ServerKey64Play) << 0 << "http://play64-01.media.invalid:8080/";
    QTest::newRow("64k: 999999 is the last row")
        << int(ServerKey64Play) << 999999 << "http://play64-17.media.invalid:8080/";
    // Ids 57672 and 57673 straddle the border of rows 1 and 2. The host of row 1 comes from the
    // setting made in builtInTables(), the port from the row.
    QTest::newRow("320k play: 57672 is row 1")
        << int(ServerKeyHqPlay) << 57672 << "http://configured-hq-1:8080/";
    QTest::newRow("320k play: 57673 is row 2")
        << int(ServerKeyHqPlay) << 57673 << "http://hqplay-02.media.invalid:8080/";
    QTest::newRow("320k play: 999999 is the last row")
        << int(ServerKeyHqPlay) << 999999 << "http://hqplay-23.media.invalid:8080/";
    QTest::newRow("320k download: 243583 is row 22")
        << int(ServerKeyHqDownload) << 243583 << "http://hqdownload-22.media.invalid:8080/";
    QTest::newRow("320k download: 1000000 is no row") << int(ServerKeyHqDownload) << 1000000 << "";
    QTest::newRow("64k: a negative id is no row") << int(ServerKey64Play) << -3 << "";
    QTest::newRow("no built-in direct rows") << int(ServerKeyHqTemp) << 100 << "";
}

void TestServerTables::builtInTables()
{
    QFETCH(int, keyType);
    QFETCH(int, id);
    QFETCH(QString, expected);
    // Set before the tables are emptied and filled again, so that the new rows pick it up.
    setSiteConfigValue(QStringLiteral("media/hqplay_host_1"), QStringLiteral("configured-hq-1"));
    emptyTables();
    // The result is of no interest; the call is made for its side effect.
    findHqPlayServer(0); // fills the built-in tables
    QCOMPARE(findServerUrl(keyType, id), expected);
    QVERIFY(serverTablesAreBuiltIn());
    QCOMPARE(serverTableSize(ServerKey64Play), 17);
    QCOMPARE(serverTableSize(ServerKeyHqPlay), 23);
    QCOMPARE(serverTableSize(ServerKeyHqDownload), 23);
    QCOMPARE(serverTableSize(ServerKey64Temp), 0);
    QCOMPARE(serverTableSize(ServerKeyHqTemp), 0);
}

// Each column is the state of one main list: an address gives it one range 0-5 with that address,
// an empty text no range, and "-" a range without an address.
void TestServerTables::builtInTablesFillOnlyAMainListThatServesNoSong_data()
{
    QTest::addColumn<QString>("play64");
    QTest::addColumn<QString>("hqPlay");
    QTest::addColumn<QString>("hqDownload");
    QTest::newRow("320k play empty") << "http://x64/"
                                     << ""
                                     << "http://xdl/";
    QTest::newRow("64k play empty") << ""
                                    << "http://xhq/"
                                    << "http://xdl/";
    QTest::newRow("320k download empty") << "http://x64/"
                                         << "http://xhq/"
                                         << "";
    // A range whose address did not decipher serves nothing.
    QTest::newRow("64k play without an address") << "-"
                                                 << "http://xhq/"
                                                 << "http://xdl/";
    QTest::newRow("64k and 320k download empty") << ""
                                                 << "http://xhq/"
                                                 << "";
    QTest::newRow("all three empty") << ""
                                     << ""
                                     << "";
}

void TestServerTables::builtInTablesFillOnlyAMainListThatServesNoSong()
{
    // Stored rows exist; a main list serves no song: that list alone is
    // refilled from the built-in rows, the other main lists and the direct
    // lists stay, and only that list's stored rows are deleted.
    QFETCH(QString, play64);
    QFETCH(QString, hqPlay);
    QFETCH(QString, hqDownload);
    StandInSite site;
    serve(site, kServerListPath, serverList(QStringLiteral("v1")), ServeBody);
    // A version other than the one served makes the fetch rebuild the lists, which also puts known
    // rows in the store.
    currentSetting->key_set_ver = QStringLiteral("v0");
    parser_server().get(site.url(QString::fromLatin1(kServerListPath)).toString());
    QCOMPARE(describeTables(), expectedTables());

    const auto list = [](const QString& url) {
        if (url.isEmpty())
            return QList<Range>();
        return QList<Range>{{0, 5, url == QLatin1String("-") ? QString() : url}};
    };
    // Changes the lists in memory alone. The store still has the rows from the site, so the check
    // at the end can tell which of them were deleted.
    installTables(list(play64), list(hqPlay), {{0, 5, "http://t64/"}}, {{0, 5, "http://thq/"}},
                  list(hqDownload));
    QVERIFY(!mainServerTablesUsable());
    // True means that at least one list was refilled.
    QVERIFY(loadDefaultServerTables());
    QVERIFY(serverTablesAreBuiltIn());
    QVERIFY(mainServerTablesUsable());
    const QString given[] = {play64, hqPlay, QString(), QString(), hqDownload};
    // The direct lists' rows stay: no built-in rows stand in for them.
    QList<int> kept{ServerKey64Temp, ServerKeyHqTemp};
    for (int keyType : kMainKeyTypes) {
        // Neither an empty text nor "-" passes, so both count as a list that serves no song.
        const bool serves = given[keyType].startsWith(QLatin1String("http"));
        if (serves) {
            kept << keyType;
            QCOMPARE(serverTableSize(keyType), 1);
            QCOMPARE(findServerUrl(keyType, 5), given[keyType]);
        } else {
            QCOMPARE(serverTableSize(keyType), builtInSize(keyType));
            QCOMPARE(findServerUrl(keyType, 5), builtInServerRows(keyType).first().baseUrl);
        }
    }
    QCOMPARE(findTemp64Server(1), QStringLiteral("http://t64/"));
    QCOMPARE(findTempHqServer(1), QStringLiteral("http://thq/"));

    // By now every main list serves, so a second call has nothing to do and says so.
    QVERIFY(!loadDefaultServerTables());
    // Comes last because it replaces the lists in memory. The expected ranges are those of the
    // site's list, not the 0-5 ones, since those were never stored.
    QCOMPARE(describeStoredTables(), expectedTablesOf(kept));
}

void TestServerTables::unreadableStoredRangesAndNoServerList_data()
{
    // The main lists whose stored ranges no longer read back (stored under
    // another key, say), while the site's server list cannot be had.
    QTest::addColumn<QList<int>>("unreadable");
    QTest::newRow("64k play") << QList<int>{ServerKey64Play};
    QTest::newRow("320k play") << QList<int>{ServerKeyHqPlay};
    QTest::newRow("320k download") << QList<int>{ServerKeyHqDownload};
    QTest::newRow("64k play and 320k download") << QList<int>{ServerKey64Play, ServerKeyHqDownload};
    QTest::newRow("all three") << kMainKeyTypes;
}

void TestServerTables::unreadableStoredRangesAndNoServerList()
{
    QFETCH(QList<int>, unreadable);
    StandInSite site;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    serve(site, kServerListPath, serverList(QStringLiteral("v1")), ServeBody);
    currentSetting->key_set_ver = QStringLiteral("v0");
    parser_server().get(url);
    QCOMPARE(describeStoredTables(), expectedTables());
    for (int keyType : unreadable) {
        QSqlQuery q(database->connection);
        // Puts text that does not decipher in place of the addresses and keeps the rows. This way
        // a list has stored ranges but none that read back.
        q.prepare(QStringLiteral("UPDATE key_set SET key_name = 'bm90IGNpcGhlcg==' WHERE key_type = ?"));
        q.addBindValue(keyType);
        QVERIFY(q.exec());
    }
    // From here on the site answers with an error page, so a start has to manage with the stored
    // and the built-in rows.
    site.setReply(kServerListPath, "<html><body>404 Not Found</body></html>", 404);

    // Two starts: the lists with readable ranges serve from them at both, the
    // others from the built-in rows.
    QList<int> readable;
    for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType) {
        if (!unreadable.contains(keyType))
            readable << keyType;
    }
    // The first start deletes the unreadable rows, the second finds none at all. Both must end
    // with the same tables.
    for (int start = 1; start <= 2; ++start) {
        startAndFetch(url);
        // True even when a single list came from the built-in rows. The flag is what makes a later
        // fetch rebuild although the version is the same.
        QVERIFY(serverTablesAreBuiltIn());
        const QStringList lists = describeTables().split(QStringLiteral(" | "));
        const QStringList expected = expectedTables().split(QStringLiteral(" | "));
        for (int keyType = 0; keyType < ServerKeyTypeCount; ++keyType) {
            if (unreadable.contains(keyType))
                QCOMPARE(serverTableSize(keyType), builtInSize(keyType));
            else
                QCOMPARE(lists[keyType], expected[keyType]);
        }
        // The stored rows of the lists that read back stay.
        QCOMPARE(describeStoredTables(), expectedTablesOf(readable));
    }
    // One request for the first rebuild and one for each start: a failed fetch is tried again at
    // the next start and not within the same one.
    QCOMPARE(site.requestCount(kServerListPath), 3);
}

void TestServerTables::storedRangesReadBack_data()
{
    QTest::addColumn<QString>("keyWhenStored");
    QTest::addColumn<QString>("keyWhenRead");
    QTest::addColumn<bool>("readBack");
    QTest::newRow("with a key both times") << kSiteKey << kSiteKey << true;
    QTest::newRow("without a key both times") << ""
                                              << "" << true;
    // An address stored as plain text stays readable after a key is configured, so setting one
    // does not lose the rows.
    QTest::newRow("a key set later reads what was stored without") << "" << kSiteKey << true;
    // Enciphered text cannot be read without its key: the rows are none, the
    // built-in tables serve and the stored version is not trusted.
    QTest::newRow("the key gone later") << kSiteKey << "" << false;
    QTest::newRow("another key later") << kMistypedKey << kSiteKey << false;
}

void TestServerTables::storedRangesReadBack()
{
    QFETCH(QString, keyWhenStored);
    QFETCH(QString, keyWhenRead);
    QFETCH(bool, readBack);
    // A failing QCOMPARE returns from the function at once. The guard puts the key back in that
    // case too, or the tests that follow would run with the wrong one.
    const auto restoreKey = qScopeGuard([] { SiteCipher::setSystemKey(0x0123456789ABCDEFULL); });
    setKeyText(keyWhenStored);
    // An empty second argument deletes the rows of all lists.
    QVERIFY(deleteServerRange(database, QString()));
    Entity_Server range;
    range.minId = 1;
    range.maxId = 9;
    range.baseUrl = QStringLiteral("http://srv/");
    for (int keyType : {ServerKey64Play, ServerKeyHqPlay, ServerKeyHqDownload})
        QVERIFY(insertServerRange(database, &range, keyType));
    QVERIFY(updateSettingText(database, QStringLiteral("key_set_ver"), QStringLiteral("stored")));
    currentSetting->key_set_ver = QStringLiteral("stored");
    // The switch between writing and reading is the point of the test: the rows were stored under
    // the first key and are read under the second.
    setKeyText(keyWhenRead);
    const QList<StoredServerRange> read = readServerRanges(database);
    QCOMPARE(read.size(), readBack ? 3 : 0);
    for (const StoredServerRange& stored : read)
        QCOMPARE(stored.server.baseUrl, QStringLiteral("http://srv/"));

    // As at start-up.
    emptyTables();
    loadServerTables(database);
    // Returns true exactly when the rows did not read back and the built-in ones had to be used.
    QCOMPARE(loadDefaultServerTables(), !readBack);
    QCOMPARE(findServerUrl(ServerKey64Play, 5) == QLatin1String("http://srv/"), readBack);
    // The version is the same in both cases. A rebuild is due just because built-in tables are in
    // use, which is how an unreadable store heals itself once the site can be read.
    QCOMPARE(parser_server::needsRebuild(QStringLiteral("stored")), !readBack);
}

// Each address must be refused at the time of storing, as a stored row that reads back as nothing
// or as something else would cost the list its server later.
void TestServerTables::insertRefusesWhatIsNoAddress_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::newRow("empty, with a key") << kSiteKey << "";
    QTest::newRow("empty, without a key") << ""
                                          << "";
    QTest::newRow("not an address") << kSiteKey << "bm90IGNpcGhlcg==";
    QTest::newRow("not http") << kSiteKey << "ftp://srv/";
    // Its lone surrogate has no UTF-8 form: it would read back as another address.
    QTest::newRow("cannot be enciphered")
        << kSiteKey << QStringLiteral("http://srv/") + QChar(0xD800) + QStringLiteral("/");
}

void TestServerTables::insertRefusesWhatIsNoAddress()
{
    QFETCH(QString, key);
    QFETCH(QString, address);
    const auto restoreKey = qScopeGuard([] { SiteCipher::setSystemKey(0x0123456789ABCDEFULL); });
    setKeyText(key);
    QVERIFY(deleteServerRange(database, QString()));
    Entity_Server range;
    range.minId = 1;
    range.maxId = 9;
    range.baseUrl = address;
    // Refused aloud.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^server range 1 - 9 .*not stored$")));
    // The message expected above has to be announced before this call. Qt Test also fails the test
    // if the warning does not come, so a silent refusal is not accepted.
    QVERIFY(!insertServerRange(database, &range, ServerKey64Play));
    QCOMPARE(storedRowCount(), 0);
    // The scheme is matched in any letter case, and https counts as well as http. This also shows
    // that the refusal came from the address and not from the range.
    range.baseUrl = QStringLiteral("HTTPS://srv/");
    QVERIFY(insertServerRange(database, &range, ServerKey64Play));
    QCOMPARE(storedRowCount(), 1);
}

void TestServerTables::keyMismatchRebuildsOnTheNextStart_data()
{
    // Two starts against a site that has not changed its list's version; the
    // site enciphers with its key, the player has the key it is configured with.
    QTest::addColumn<QString>("firstSiteKey");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<bool>("rebuilt");
    // With no key, the enciphered addresses mean nothing to the player, so the list is refused and
    // the old version stays stored. At the second start "v1" still differs from "old", and the
    // lists are built.
    QTest::newRow("first start without the key") << kSiteKey << "" << kSiteKey << true;
    QTest::newRow("first start with a mistyped key") << kSiteKey << kMistypedKey << kSiteKey << true;
    // Here the first start succeeds and stores "v1". The second cannot read those rows, uses the
    // built-in ones and for that reason rebuilds although the version is again "v1".
    QTest::newRow("the key changed later") << kMistypedKey << kMistypedKey << kSiteKey << true;
    // Nothing can be read: the built-in tables serve, never empty addresses.
    QTest::newRow("the key gone later") << kSiteKey << kSiteKey << "" << false;
}

void TestServerTables::keyMismatchRebuildsOnTheNextStart()
{
    QFETCH(QString, firstSiteKey);
    QFETCH(QString, firstKey);
    QFETCH(QString, secondKey);
    QFETCH(bool, rebuilt);
    const auto restoreKey = qScopeGuard([] { SiteCipher::setSystemKey(0x0123456789ABCDEFULL); });
    StandInSite site;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    QVERIFY(deleteServerRange(database, QString()));
    QVERIFY(updateSettingText(database, QStringLiteral("key_set_ver"), QStringLiteral("old")));

    // The document is built under the key of the site before the player gets its own key on the
    // next line.
    serve(site, kServerListPath, serverListUnderKey(firstSiteKey, QStringLiteral("v1")), ServeBody);
    setKeyText(firstKey);
    startAndFetch(url);
    const bool firstRead = firstKey == firstSiteKey;
    QCOMPARE(describeTables() == expectedTables(), firstRead);
    // The version may be stored only along with ranges that could be read. If it were stored after
    // a refused list, the next start would see no change and never rebuild.
    QCOMPARE(readSettingValue(database, QStringLiteral("key_set_ver")),
             firstRead ? QStringLiteral("v1") : QStringLiteral("old"));

    serve(site, kServerListPath, serverListUnderKey(kSiteKey, QStringLiteral("v1")), ServeBody);
    setKeyText(secondKey);
    startAndFetch(url);
    QVERIFY(mainServerTablesUsable());
    if (rebuilt) {
        QCOMPARE(describeTables(), expectedTables());
        QCOMPARE(readSettingValue(database, QStringLiteral("key_set_ver")), QStringLiteral("v1"));
        QCOMPARE(describeStoredTables(), expectedTables());
    } else {
        QVERIFY(serverTablesAreBuiltIn());
        // The main lists' rows are gone; the direct lists' rows, which no
        // built-in rows replace, stay for a key that reads them.
        QCOMPARE(storedRowCount(), 2);
        // Without the key the two remaining rows do not read back, so all five lists come out
        // blank.
        QCOMPARE(describeStoredTables(), QStringLiteral(" |  |  |  | "));
    }
}

void TestServerTables::newVersionRebuildsAllFiveLists_data()
{
    QTest::addColumn<bool>("key");
    QTest::newRow("with the site's key") << true;
    QTest::newRow("without a key: nothing is enciphered") << false;
}

void TestServerTables::newVersionRebuildsAllFiveLists()
{
    QFETCH(bool, key);
    if (!key)
        setSiteConfigValue(QLatin1String(SiteConfigKey::CipherKey), QString());
    const auto restoreKey = qScopeGuard([] { SiteCipher::setSystemKey(0x0123456789ABCDEFULL); });
    StandInSite site;
    serve(site, kServerListPath, serverList(QStringLiteral("2015-v7")), ServeBody);
    // Every list differs from what the site sends, and the direct ones are empty, so a list left
    // out of the rebuild would be noticed.
    installMarkerTables();
    currentSetting->key_set_ver = QStringLiteral("2015-v6");

    // As at start-up: on a pool thread, with that thread's own database connection.
    parser_server reader;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    // The reader is captured by reference because its state is checked afterwards, so it has to
    // outlive the task; the wait below sees to that.
    QFuture<void> done = QtConcurrent::run([&reader, url] { reader.get(url); });
    QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 5000);
    QCOMPARE(describeTables(), expectedTables());
    // The section stays at the last one read, and the download section closes the document.
    QCOMPARE(reader.currentSection, 4);
    QVERIFY(!serverTablesAreBuiltIn());
    QCOMPARE(readSettingValue(database, QStringLiteral("key_set_ver")), QStringLiteral("2015-v7"));
    // The next start reads the lists back from the store as they were sent.
    QCOMPARE(describeStoredTables(), expectedTables());
    QCOMPARE(site.requests(kServerListPath).first().header("Content-Type"),
             QByteArray("application/x-www-form-urlencoded"));
}

void TestServerTables::sameVersionTouchesNothing()
{
    StandInSite site;
    serve(site, kServerListPath, serverList(QStringLiteral("v8")), ServeBody);
    currentSetting->key_set_ver = QStringLiteral("old");
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    parser_server().get(url);
    QCOMPARE(describeTables(), expectedTables());

    // The same version with other ranges: neither the lists nor the stored rows change.
    currentSetting->key_set_ver = QStringLiteral("v8");
    // The other host name would show in the tables if the ranges were taken over in spite of the
    // equal version.
    serve(site, kServerListPath, serverList(QStringLiteral("v8"), QStringLiteral("other")), ServeBody);
    parser_server().get(url);
    QCOMPARE(describeTables(), expectedTables());
    QCOMPARE(describeStoredTables(), expectedTables());
    // The version is inside the document, so the list has to be fetched every time, even when
    // nothing comes of it.
    QCOMPARE(site.requestCount(kServerListPath), 2);
}

void TestServerTables::aLaterCheckInTheRunKnowsTheStoredVersion_data()
{
    QTest::addColumn<QString>("secondVersion");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("the same version again: nothing is rebuilt") << "v8" << false;
    QTest::newRow("a newer version: rebuilt") << "v9" << true;
}

void TestServerTables::aLaterCheckInTheRunKnowsTheStoredVersion()
{
    QFETCH(QString, secondVersion);
    QFETCH(bool, rebuilt);
    StandInSite site;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    serve(site, kServerListPath, serverList(QStringLiteral("v8")), ServeBody);
    currentSetting->key_set_ver = QStringLiteral("old");
    // As at start-up: on a pool thread.
    QFuture<void> first = QtConcurrent::run([url] { parser_server().get(url); });
    QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), 5000);
    QCOMPARE(describeTables(), expectedTables());
    // The rebuild also updates the version in memory. Were it still "old", the second check would
    // rebuild for a version that is already in use.
    QCOMPARE(currentSetting->key_set_ver, QStringLiteral("v8"));

    // A second check in the same run, the site's list with other ranges.
    serve(site, kServerListPath, serverList(secondVersion, QStringLiteral("other")), ServeBody);
    QFuture<void> second = QtConcurrent::run([url] { parser_server().get(url); });
    QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 5000);
    // For "v8" the tables keep the host "srv"; for "v9" they change to "other", in memory and in
    // the store alike.
    const QString expected = expectedTables(rebuilt ? QStringLiteral("other") : QStringLiteral("srv"));
    QCOMPARE(describeTables(), expected);
    QCOMPARE(describeStoredTables(), expected);
    QCOMPARE(currentSetting->key_set_ver, secondVersion);
    QCOMPARE(readSettingValue(database, QStringLiteral("key_set_ver")), secondVersion);
}

void TestServerTables::builtInTablesInUseRebuildDespiteSameVersion()
{
    StandInSite site;
    serve(site, kServerListPath, serverList(QStringLiteral("v9")), ServeBody);
    emptyTables();
    QVERIFY(loadDefaultServerTables());
    // The version matches the one served, so the built-in tables are the one reason left for a
    // rebuild.
    currentSetting->key_set_ver = QStringLiteral("v9");

    parser_server().get(site.url(QString::fromLatin1(kServerListPath)).toString());
    QCOMPARE(describeTables(), expectedTables());
    QCOMPARE(describeStoredTables(), expectedTables());
}

void TestServerTables::repliesThatKeepTheTables_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("how");
    // Both the version and the host differ from the list in use, so accepting any of these
    // replies, even in part, would change the tables.
    const QByteArray good = serverList(QStringLiteral("v10"), QStringLiteral("new"));
    QTest::newRow("HTML page with status 200") << fixture("html_page.html") << int(ServeBody);
    // The version and all the ranges come before the cut. The lists may thus be swapped only after
    // the document has been read to its end.
    QTest::newRow("version but a broken document")
        << good.left(good.indexOf("</HQdownload>")) << int(ServeBody);
    QTest::newRow("no version element") << QByteArray(good).replace("HQversion", "Version") << int(ServeBody);
    // The other four lists are complete, but a new set is taken as a whole or not at all.
    QTest::newRow("no ranges for the 320k download section")
        << QByteArray(good).replace("HQdownload", "Unknown") << int(ServeBody);
    QTest::newRow("enciphered under another key")
        << serverListUnderKey(kMistypedKey, QStringLiteral("v10"), QStringLiteral("new")) << int(ServeBody);
    // The section does hold a range here, but one whose address cannot be read, which counts the
    // same as no range.
    QTest::newRow("no readable address in the 320k download section")
        << QByteArray(good).replace(
               good.mid(good.indexOf("<HQdownload>"),
                        good.indexOf("</HQdownload>") - good.indexOf("<HQdownload>")),
               "<HQdownload><PLANT><Min>0</Min><Max>5</Max><ServerURL>bm90IGNpcGhlcg==</ServerURL></PLANT>")
        << int(ServeBody);
    QTest::newRow("status 500") << good << int(ServeStatus500);
    QTest::newRow("connection dropped mid-body") << good << int(ServeDropMidBody);
    QTest::newRow("time-out") << good << int(ServeNeverAnswer);
    // A comment after the root element is still well-formed XML, so the size alone causes the
    // refusal.
    QTest::newRow("larger than a server list may be")
        << QByteArray(good).append("<!--" + QByteArray(4 * 1024 * 1024, 'x') + "-->") << int(ServeBody);
}

void TestServerTables::repliesThatKeepTheTables()
{
    QFETCH(QByteArray, body);
    QFETCH(int, how);
    StandInSite site;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    serve(site, kServerListPath, serverList(QStringLiteral("v9")), ServeBody);
    // Differs from "v9", so the first fetch builds the tables that the second reply must leave
    // alone.
    currentSetting->key_set_ver = QStringLiteral("v1");
    parser_server().get(url);
    QCOMPARE(describeTables(), expectedTables());

    serve(site, kServerListPath, body, how);
    parser_server().get(url);
    QCOMPARE(describeTables(), expectedTables());
    // The stored version must not move on to "v10", or the next good reply of that version would
    // be passed over.
    QCOMPARE(readSettingValue(database, QStringLiteral("key_set_ver")), QStringLiteral("v9"));
    QCOMPARE(describeStoredTables(), expectedTables());
}

void TestServerTables::lookupsDuringRebuildsNeverSeeAnEmptyList()
{
    StandInSite site;
    const QString url = site.url(QString::fromLatin1(kServerListPath)).toString();
    // Installed before the threads start, so even their first look-up has a range to find.
    installMarkerTables();

    QAtomicInt stop(0);
    QAtomicInt misses(0);
    QAtomicInt lookups(0);
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // The counters are captured by reference and outlive the threads, which are waited for
        // below. The loop variable is copied because it changes while they run.
        threads.push_back(QThread::create([&stop, &misses, &lookups, t] {
            const int keyType = t % 2 == 0 ? int(ServerKey64Play) : int(ServerKeyHqDownload);
            // Bounded: the main thread stops the loop; the count bounds it too.
            for (int i = 0; i < 2000000 && !stop.loadRelaxed(); ++i) {
                // Ids that the marker tables and the site's list both hold.
                const int id = keyType == ServerKey64Play ? i % 11 : 5001 + i % 11;
                if (!findServer(keyType, id, nullptr))
                    misses.ref();
                lookups.ref();
            }
        }));
        threads.back()->start();
    }

    // Swaps in memory, reloads from the store and full rebuilds from the site.
    for (int round = 0; round < 300; ++round) {
        installMarkerTables();
        if (round % 50 == 0) {
            // Each of the six rebuild rounds, 0 to 250, has a version of its own, since a repeated
            // one could leave the tables untouched.
            serve(site, kServerListPath, serverList(QStringLiteral("round%1").arg(round)), ServeBody);
            parser_server().get(url);
        } else if (round % 10 == 0) {
            // Round 0 has already filled the store, so a reload brings back ranges that hold the
            // ids looked up.
            loadServerTables(database);
        }
    }
    // Relaxed order is enough: the flag guards no other data, and the counters are read after
    // wait() has joined the threads.
    stop.storeRelaxed(1);
    for (QThread* thread : threads) {
        // A QThread must not be deleted while it is still running.
        QVERIFY(thread->wait(10000));
        delete thread;
    }
    // Without any look-up the count of misses would be zero as well and prove nothing.
    QVERIFY(lookups.loadRelaxed() > 0);
    QCOMPARE(misses.loadRelaxed(), 0);
}

QTEST_GUILESS_MAIN(TestServerTables)
#include "test_server_tables.moc"
