// The whole update flow of the update window against two stand-in update hosts.
#include "databaselocation.h"
#include "plumoresources.h"
#include "siteconfig.h"
#include "standinsite.h"
#include "testsigning.h"
#include "testzip.h"
#include "updatedescription.h"
#include "updateprogress.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace
{

// This named connection is used by createPlayerDatabase, queryRows and unreadableDatabase. Each
// use removes it again, so that the next addDatabase under the same name does not replace a live
// connection.
const QString kSetup = QStringLiteral("flow-setup");

// The player's database with its `setting` row and a table the level
// statements write to. A negative version leaves the row out.
void createPlayerDatabase(int version)
{
    // A database left by an earlier test has to go first, because the plain `create table`
    // statements below fail on tables that already exist. Removing a file that is not there does
    // no harm.
    QFile::remove(databaseFilePath());
    QDir().mkpath(databaseFolder());
    {
        // The inner block ends the lives of `db` and `q` before removeDatabase is called. Qt warns
        // that a connection is still in use, and may break its queries, when handles to it outlive
        // the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSetup);
        db.setDatabaseName(databaseFilePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(
            QStringLiteral("create table setting (id integer primary key, version INTEGER default 1)")));
        // A level's statement stores its own number and the version recorded at that moment. A row
        // "9,8" therefore means that level 9's statements ran while version 8 was still stored,
        // which lets tests check order as well as presence.
        QVERIFY(q.exec(QStringLiteral("create table log (level INTEGER, installed INTEGER)")));
        if (version >= 0)
            QVERIFY(q.exec(QStringLiteral("insert into setting (version) values (%1)").arg(version)));
        db.close();
    }
    QSqlDatabase::removeDatabase(kSetup);
}

// Rows of a query on the player's database, each row's values joined by ",".
QStringList queryRows(const QString& sql)
{
    // A database that does not open and a query that fails both give the same empty list as a
    // query without rows.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSetup);
        db.setDatabaseName(databaseFilePath());
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QStringList values;
                    // The column count comes from the result itself, so any select can be passed.
                    // For example, level 9 logged at version 8 gives the two values "9" and "8",
                    // joined to "9,8".
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    rows << values.join(QLatin1Char(','));
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kSetup);
    return rows;
}

// Gives -1 when there is no row, matching the negative argument with which createPlayerDatabase
// leaves the row out. The first row is enough, since the tests write a single one.
int storedVersion()
{
    const QStringList rows = queryRows(QStringLiteral("select version from setting"));
    return rows.isEmpty() ? -1 : rows.first().toInt();
}

QByteArray versionDocument(int version)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><update><PGversion>" + QByteArray::number(version) +
           "</PGversion></update>";
}

// The statement reads the version from `setting` when it runs, so it logs the version that is
// stored then. The lone " ;" after it adds an empty statement that a level has to survive. The
// detail text must stay the same as in detailOf, which the tests compare against.
QByteArray levelDocument(int level, const QString& archiveUrl)
{
    // The first arg() fills both "%1" places with the level, and the second fills "%2". The
    // address goes in last, so percent signs within it cannot be taken for a marker of a later
    // arg().
    const QString doc =
        QStringLiteral(
            "<update><DatabaseURL>insert into log (level, installed) select %1, version from setting;"
            " ;</DatabaseURL><ProgramURL>%2</ProgramURL><UpdateDetail>第%1版：修复\n问题</UpdateDetail></"
            "update>")
            .arg(level)
            .arg(archiveUrl);
    return doc.toUtf8();
}

// A level document that also names its archive's SHA-256.
QByteArray levelDocumentWithHash(int level, const QString& archiveUrl, const QString& sha256)
{
    QByteArray doc = levelDocument(level, archiveUrl);
    // The search is case-sensitive, so it matches the closing root tag and not "</UpdateDetail>".
    // The hash element thus becomes the last child of the root.
    doc.replace("</update>", "<ProgramSHA256>" + sha256.toLatin1() + "</ProgramSHA256></update>");
    return doc;
}

// Returns lower-case hexadecimal digits, or an empty string when the file cannot be opened.
QString fileSha256Hex(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// The text levelDocument puts into a level's detail, as the window should show it. A change to one
// of the two must be made in the other as well.
QString detailOf(int level)
{
    return QStringLiteral("第%1版：修复\n问题").arg(level);
}

// Level 9 whose first statement counts until the statement budget stops it,
// so the level's step runs long enough to be watched; the second logs the level.
QString slowLevelDocument(const QString& archiveUrl)
{
    // The count cannot return a first row before the recursion ends, and the recursion has no end
    // condition, so only an interruption finishes this statement. The two-argument arg() fills
    // both markers in one pass, which keeps percent signs in the address from being replaced by
    // the detail text.
    return QStringLiteral(
               "<update><DatabaseURL>WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
               "SELECT count(*) FROM c; insert into log (level, installed) select 9, version from "
               "setting;</DatabaseURL><ProgramURL>%1</ProgramURL><UpdateDetail>%2</UpdateDetail></update>")
        .arg(archiveUrl, detailOf(9));
}

// A zip archive of a level: bin/plumo-core holding the level's content and a
// larger, little-compressible file so the size labels show something.
QString makeLevelArchive(int level)
{
    QByteArray big;
    // The seed depends on the level, so archives of different levels differ in content while
    // repeated calls for one level produce the same bytes. It must not be zero, because the shifts
    // and exclusive-ors below would then yield zeros for ever.
    quint32 x = 2463534242u + quint32(level);
    for (int i = 0; i < 1200000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // One byte is kept from each step, giving 1200000 bytes, or about 1.14 MiB. That is enough
        // for the megabyte labels to show a value other than 0.
        big.append(char(x & 0xff));
    }
    // The path is built from the current folder, so the archive has to be made before a test
    // changes that folder. A second call for the same level writes to the same path.
    const QString path = QDir::currentPath() + QStringLiteral("/served/update_%1.zip").arg(level);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed write is reported as an empty path, which the callers check before they serve the
    // file.
    const bool ok = writeTestZip(
        path, {TestZipEntry{QStringLiteral("bin/plumo-core"), "level " + QByteArray::number(level)},
               TestZipEntry{QStringLiteral("data/big.bin"), big}});
    return ok ? path : QString();
}

} // namespace

// Runs the real update window against two local hosts and a SQLite database on disk. A test
// typically writes the database, sets the hosts' replies, starts the window and waits for its
// button text, which shows the state the update has reached. It then checks three kinds of trace:
// the requests the hosts received, the rows and version in the database, and the files in the
// installation and archive folders. Fresh hosts and folders from init() keep the request counts
// and file checks of one test apart from those of the next.
class TestUpdaterFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before each test function and, for a test with a `_data` function, before
    // each of its rows.
    void init();
    void upToDate();
    void nothingNewer();
    void levelsAppliedInOrder();
    void versionFailureRule_data();
    void versionFailureRule();
    void downloadFailureRule_data();
    void downloadFailureRule();
    void retryAppliesOnlyMissingLevels();
    void unreadableDatabase_data();
    void unreadableDatabase();
    void absurdVersionIsUnusable();
    void updateHostsFromSiteConfig();
    void progressLabels_data();
    void progressLabels();
    void statementsRunOffTheGuiThread();
    void refusedFolders_data();
    void refusedFolders();
    void signedLevels_data();
    void signedLevels();
    void levelAppliedAsOneStep_data();
    void levelAppliedAsOneStep();
    void applyingLevelAtExitAndUnderRetry();
    void workingFolderNotUsed_data();
    void workingFolderNotUsed();

private:
    UpdateProgress::Options options() const;
    // The path follows the current folder at each call. A test that changes folder therefore has
    // to take its options beforehand and return before it calls this again.
    static QString installFolder() { return QDir::currentPath() + QStringLiteral("/install"); }
    // Lies under the "cache" folder that init() removes, so a test starts without an archive
    // folder unless it creates one itself.
    static QString archiveFolder() { return QDir::currentPath() + QStringLiteral("/cache/plumo/update"); }
    void serveLevel(int level);
    // One button serves several states: "退出" when there is nothing to do, "重试" after a failure and
    // "立即启动" after an applied update. The object name must match the one in the window, because
    // the lookup result is used without a null check.
    static QString buttonText(UpdateProgress& w)
    {
        return w.findChild<QPushButton*>("_cancelButton")->text();
    }
    // Reads the text without its formatting, so the tests compare words and line breaks and not
    // markup.
    static QString descriptionText(UpdateProgress& w)
    {
        return w.findChild<QTextBrowser*>("_newVerDescription")->toPlainText();
    }
    // What the click does depends on the text the button shows at that moment, so tests wait for
    // the expected text before they call this, except where they click during a running update on
    // purpose.
    static void clickAction(UpdateProgress& w)
    {
        QTest::mouseClick(w.findChild<QPushButton*>("_cancelButton"), Qt::LeftButton);
    }

    // Both hosts are replaced by init(). The windows are owned within the test functions and are
    // gone by then, so no window outlives the hosts it talks to.
    std::unique_ptr<StandInSite> m_primary;
    std::unique_ptr<StandInSite> m_backup;
};

void TestUpdaterFlow::initTestCase()
{
    initPlumoResources();
}

void TestUpdaterFlow::init()
{
    // New hosts start without recorded requests. Exact counts, such as a single request in
    // upToDate, depend on that.
    m_primary.reset(new StandInSite);
    m_backup.reset(new StandInSite);
    // A failed check here makes Qt Test skip the test function, so a host that could not listen is
    // not mistaken for an update failure.
    QVERIFY(m_primary->isListening());
    QVERIFY(m_backup->isListening());
    // These two folders are where an update would leave files if it used the working folder. They
    // are removed so that levelsAppliedInOrder can check that they do not appear.
    QDir(QDir::currentPath() + QStringLiteral("/bin")).removeRecursively();
    QDir(QDir::currentPath() + QStringLiteral("/update")).removeRecursively();
    QDir(installFolder()).removeRecursively();
    QDir(QDir::currentPath() + QStringLiteral("/cache")).removeRecursively();
    // The installation folder has to exist, because an update refuses to start without it, as
    // refusedFolders shows. The archive folder is not created here, which leaves that to the
    // window.
    QVERIFY(QDir().mkpath(installFolder()));
}

UpdateProgress::Options TestUpdaterFlow::options() const
{
    UpdateProgress::Options o;
    // Both roots end in a slash. The tests compare window.baseAddress() with this same form.
    o.primaryRoot = m_primary->baseUrl() + QLatin1Char('/');
    o.backupRoot = m_backup->baseUrl() + QLatin1Char('/');
    // Short limits keep the failure tests quick. With a host that never answers, ten attempts of
    // 300 ms take about 3 seconds, well within the 10 seconds versionFailureRule waits. The
    // default of 10000 ms would need 100 seconds.
    o.replyTimeoutMs = 300;
    o.downloadIdleTimeoutMs = 1000;
    // Only levelsAppliedInOrder writes this script, since it is the test that presses "立即启动".
    o.playerProgram = QDir::currentPath() + QStringLiteral("/player.sh");
    o.installFolder = installFolder();
    o.archiveFolder = archiveFolder();
    return o;
}

// The level document on the primary host and the archive it names.
void TestUpdaterFlow::serveLevel(int level)
{
    const QString archive = makeLevelArchive(level);
    QVERIFY(!archive.isEmpty());
    const QByteArray archivePath = "/pkg/update_" + QByteArray::number(level) + ".zip";
    // The archive is served under a path of its own, apart from the documents, so its requests can
    // be counted separately.
    m_primary->setFile(archivePath, archive);
    // Both update hosts describe the level; the archive lies on the primary.
    const QByteArray document =
        levelDocument(level, m_primary->url(QString::fromLatin1(archivePath)).toString());
    // The backup's document names the primary's archive too. After a switch of hosts, document
    // requests move to the backup while archive downloads still go to the primary.
    m_primary->setReply("/update/update_" + QByteArray::number(level) + ".xml", document);
    m_backup->setReply("/update/update_" + QByteArray::number(level) + ".xml", document);
}

void TestUpdaterFlow::upToDate()
{
    // The stored version equals the served one, which is the case that shows the message for an
    // up-to-date player.
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(8));
    UpdateProgress window(options());
    // The version can be read before startUpdate, and building the window does not yet show it.
    QCOMPARE(window.localVersion(), 8);
    QVERIFY(!window.isVisible());
    window.startUpdate();
    QVERIFY(window.isVisible());
    // The wait runs the event loop, without which no reply would be handled. It ends as soon as
    // the text matches, and 5 seconds is only the limit.
    QTRY_COMPARE_WITH_TIMEOUT(descriptionText(window), QStringLiteral("当前已经是最新版本."), 5000);
    QCOMPARE(buttonText(window), QStringLiteral("退出"));
    QCOMPARE(m_primary->requestCount("/update/update-new.xml"), 1);
    // One request in total means that no level document was asked for, which the count for a
    // single path would not show.
    QCOMPARE(m_primary->requests().size(), 1);
    const auto request = m_primary->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestUpdaterFlow::nothingNewer()
{
    createPlayerDatabase(8);
    // The served version 7 is below the stored 8. This is not a failure and not a downgrade: the
    // window ends with "退出", no message and the version unchanged.
    m_primary->setReply("/update/update-new.xml", versionDocument(7));
    UpdateProgress window(options());
    window.startUpdate();
    // This condition would also hold for a window that never became busy. The request count
    // further down shows that the check did take place.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 5000);
    QCOMPARE(descriptionText(window), QString());
    QCOMPARE(buttonText(window), QStringLiteral("退出"));
    QCOMPARE(m_primary->requests().size(), 1);
    QCOMPARE(storedVersion(), 8);
}

void TestUpdaterFlow::levelsAppliedInOrder()
{
    createPlayerDatabase(8);
    // Going from 8 to 10 makes two levels due, so the order between them can be seen.
    m_primary->setReply("/update/update-new.xml", versionDocument(10));
    serveLevel(9);
    serveLevel(10);
    // The script writes into the folder it is started in. Finding "started.txt" next to the script
    // then proves both that it ran and that its working folder was its own.
    QVERIFY(writeTestFile(QDir::currentPath() + QStringLiteral("/player.sh"),
                          "#!/bin/sh\necho started > \"$PWD/started.txt\"\n"));
    // Starting the program needs the executable bit, which a newly written file does not have.
    QVERIFY(QFile::setPermissions(QDir::currentPath() + QStringLiteral("/player.sh"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // An archive folder left open to others is narrowed to its owner.
    QVERIFY(QDir().mkpath(archiveFolder()));
    QVERIFY(QFile::setPermissions(archiveFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));

    UpdateProgress window(options());
    window.startUpdate();
    // This text appears once both levels are applied, so the checks below look at a finished
    // update.
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 10000);

    // Each level's statements ran before it was recorded: level 10 saw 9 installed.
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log order by rowid")),
             QStringList({"9,8", "10,9"}));
    QCOMPARE(storedVersion(), 10);
    // Unpacked into the installation folder, not the working folder; the
    // archives are kept in the private folder.
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 10"));
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/bin")));
    QVERIFY(QFileInfo::exists(archiveFolder() + QStringLiteral("/update_9.zip")));
    QVERIFY(QFileInfo::exists(archiveFolder() + QStringLiteral("/update_10.zip")));
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/update")));
    // The mask drops Qt's separate owner bits and keeps those of the user, the group and others.
    // The folder was opened to group and others with 0x0055 above, and what remains must be
    // 0x0700, meaning full access for the user and none for the rest.
    QCOMPARE(QFileInfo(archiveFolder()).permissions() & 0x0777, QFile::Permissions(0x0700));
    // Without an update key no signature is asked for.
    QCOMPARE(m_primary->requestCount("/update/update_9.xml.sig"), 0);
    const QString text = descriptionText(window);
    // The newest level is described first, so the text of level 10 starts at position 0.
    QVERIFY2(text.indexOf(detailOf(10)) == 0, qPrintable(text));
    // Position 0 for level 10 means that level 9's text must be at a positive position. If it were
    // missing, indexOf would give -1 and this check would fail too.
    QVERIFY2(text.indexOf(detailOf(9)) > text.indexOf(detailOf(10)), qPrintable(text));

    // The labels hold the last download, so the size expected is that of level 10's archive. Both
    // labels show it, because everything was received.
    const QString size = UpdateDescription::megabyteText(
        QFileInfo(QDir::currentPath() + QStringLiteral("/served/update_10.zip")).size());
    QCOMPARE(window.findChild<QLabel*>("_totalSize")->text(), size);
    QCOMPARE(window.findChild<QLabel*>("_receiveSize")->text(), size);
    QCOMPARE(window.findChild<QProgressBar*>("_progressBar")->value(), 100);
    QCOMPARE(m_primary->requestCount("/update/update_9.xml"), 1);
    QCOMPARE(m_primary->requestCount("/update/update_10.xml"), 1);
    // As nothing failed, the backup host must not have been contacted at all.
    QCOMPARE(m_backup->requests().size(), 0);

    // "立即启动" starts the player in its own folder.
    clickAction(window);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/started.txt")), 5000);
}

void TestUpdaterFlow::versionFailureRule_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("wirePerFailure"); // the access manager may send a cut request twice
    QTest::addColumn<int>("padding");        // bytes added after the document
    // With no fault and no padding, the test turns this row into a reply with status 500.
    QTest::newRow("status 500 with a body") << int(StandInSite::Fault::None) << 1 << 0;
    QTest::newRow("never answers") << int(StandInSite::Fault::NeverAnswer) << 1 << 0;
    QTest::newRow("closes mid-body") << int(StandInSite::Fault::CloseMidBody) << 2 << 0;
    // Spaces after the root element leave the XML well formed, so size is the only reason to
    // reject this document. The padding of 5 MiB takes it over the limit.
    QTest::newRow("document over 4 MiB") << int(StandInSite::Fault::None) << 1 << 5 * 1024 * 1024;
}

void TestUpdaterFlow::versionFailureRule()
{
    QFETCH(int, fault);
    QFETCH(int, wirePerFailure);
    QFETCH(int, padding);
    createPlayerDatabase(8);
    StandInSite::Route route;
    route.fault = StandInSite::Fault(fault);
    // Only the first row gets status 500. The others answer 200, so their failure comes from the
    // fault or the size and not from the status.
    route.status = fault == int(StandInSite::Fault::None) && padding == 0 ? 500 : 200;
    // The body names version 9, which is newer than the stored 8. If it were accepted in spite of
    // the failure, the window would go on to fetch a level and not end at the version check.
    route.body = versionDocument(9) + QByteArray(padding, ' ');
    m_primary->setRoute("*", "/update/update-new.xml", route);
    m_backup->setRoute("*", "/update/update-new.xml", route);

    UpdateProgress window(options());
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 10000);
    QVERIFY(!window.isBusy());
    QVERIFY2(descriptionText(window).contains(QStringLiteral("更新信息")),
             qPrintable(descriptionText(window)));
    // The fifth failure switches to the backup host, the tenth asks for a retry.
    const int primary = m_primary->requestCount("/update/update-new.xml");
    const int backup = m_backup->requestCount("/update/update-new.xml");
    // Five failures are expected on each host. For a cut reply, where one failure may take two
    // requests, any count from 5 to 10 is accepted. For the other rows it must be exactly 5.
    QVERIFY2(primary >= 5 && primary <= 5 * wirePerFailure, qPrintable(QString::number(primary)));
    QVERIFY2(backup >= 5 && backup <= 5 * wirePerFailure, qPrintable(QString::number(backup)));
    // The switch to the backup host outlasts the failure, which is why the retry below goes there.
    QCOMPARE(window.baseAddress(), m_backup->baseUrl() + QLatin1Char('/'));

    // A retry asks the backup host once more and fails straight back.
    clickAction(window);
    // Waiting for the new request first matters, because the window is idle before the click and
    // the idle check alone could pass too early.
    QVERIFY(m_backup->waitForRequests(backup + 1, 5000, "/update/update-new.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 5000);
    QCOMPARE(buttonText(window), QStringLiteral("重试"));
    QCOMPARE(m_primary->requestCount("/update/update-new.xml"), primary);
    // At most one failure's worth of requests may be added. A retry that counted its failures from
    // zero again would send several more before giving up.
    QVERIFY(m_backup->requestCount("/update/update-new.xml") <= backup + wirePerFailure);
    QCOMPARE(storedVersion(), 8);
}

void TestUpdaterFlow::downloadFailureRule_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message"); // what the retry state says
    QTest::newRow("archive answers 500") << "500"
                                         << "下载失败";
    QTest::newRow("archive is not a zip") << "notzip"
                                          << "无法解压";
    QTest::newRow("archive cut mid-body") << "cut"
                                          << "下载失败";
}

void TestUpdaterFlow::downloadFailureRule()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    const QByteArray archivePath = "/pkg/update_9.zip";
    // Only the primary describes the level here. The document is fetched once, and the repeated
    // attempts then concern the archive alone.
    m_primary->setReply("/update/update_9.xml",
                        levelDocument(9, m_primary->url(QString::fromLatin1(archivePath)).toString()));
    StandInSite::Route route;
    route.contentType = "application/zip";
    // The three modes fail at different stages: the status, the unpacking of a completely received
    // file, and the transfer itself.
    if (mode == QLatin1String("500")) {
        route.status = 500;
        route.body = "<html>error</html>";
    } else if (mode == QLatin1String("notzip")) {
        route.body = QByteArray(5000, 'z');
    } else {
        route.body = QByteArray(50000, 'c');
        route.fault = StandInSite::Fault::CloseMidBody;
    }
    m_primary->setRoute("*", archivePath, route);

    UpdateProgress window(options());
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 15000);
    // Ten attempts (each a length request and a GET, unless the length fails).
    const QList<StandInSite::Request> gets = [&] {
        QList<StandInSite::Request> out;
        for (const auto& r : m_primary->requests(archivePath))
            if (r.method == "GET")
                out << r;
        return out;
    }();
    QCOMPARE(m_primary->requestCount(archivePath) - gets.size(), 10);
    QCOMPARE(m_primary->requestCount("/update/update_9.xml"), 1);
    // The retry state says what failed.
    QVERIFY2(descriptionText(window).contains(message), qPrintable(descriptionText(window)));
    // With this variable set to a folder, the test also saves a picture of the retry state for
    // each row. Otherwise nothing is written.
    const QString renderDir = qEnvironmentVariable("PLUMO_RENDER_DIR");
    if (!renderDir.isEmpty())
        QVERIFY(window.grab().save(renderDir + QStringLiteral("/updater-retry-%1.png").arg(mode)));
    // No statement of the level stayed; the level is not recorded; nothing was unpacked.
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList());
    QCOMPARE(storedVersion(), 8);
    // The unpacked files would include "bin/plumo-core", so a missing "bin" folder shows that
    // nothing of the archive reached the installation.
    QVERIFY(!QFileInfo::exists(installFolder() + QStringLiteral("/bin")));
    QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/update")));
    // A refused or cut download must leave no partial file. The "notzip" row is left out, because
    // its download completes and fails only when it is unpacked.
    if (mode != QLatin1String("notzip"))
        QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files), QStringList());
}

void TestUpdaterFlow::retryAppliesOnlyMissingLevels()
{
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(11));
    // The backup needs the version document too, since the retry starts with the version check and
    // the window has moved to the backup by then.
    m_backup->setReply("/update/update-new.xml", versionDocument(11));
    serveLevel(9);
    serveLevel(10);
    serveLevel(11);
    const QByteArray archivePath = "/pkg/update_11.zip";
    // Replaces the good archive that serveLevel(11) has just published, so it has to follow that
    // call. Levels 9 and 10 stay intact.
    m_primary->setReply(archivePath, "<html>error</html>", 500, "text/html");

    UpdateProgress window(options());
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 15000);
    // Levels finished before the failure remain recorded, so the update can continue from 10 and
    // not from 8.
    QCOMPARE(storedVersion(), 10);
    // The fifth failed download moved the later document fetches to the backup host.
    QCOMPARE(window.baseAddress(), m_backup->baseUrl() + QLatin1Char('/'));

    // The good archive returns under the same address, which the backup's document also names.
    m_primary->setFile(archivePath, QDir::currentPath() + QStringLiteral("/served/update_11.zip"));
    clickAction(window);
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 10000);
    QCOMPARE(storedVersion(), 11);
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 11"));
    // The restart read the installed version 10: levels 9 and 10 were not fetched again.
    QCOMPARE(m_primary->requestCount("/update/update_9.xml") + m_backup->requestCount("/update/update_9.xml"),
             1);
    QCOMPARE(m_primary->requestCount("/update/update_10.xml") +
                 m_backup->requestCount("/update/update_10.xml"),
             1);
    // Level 11's document was read from the primary before its downloads failed and from the
    // backup during the retry, hence once on each host.
    QCOMPARE(m_primary->requestCount("/update/update_11.xml"), 1);
    QCOMPARE(m_backup->requestCount("/update/update_11.xml"), 1);
    // Level 11's statements ran once although its document was read twice.
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log order by rowid")),
             QStringList({"9,8", "10,9", "11,10"}));
}

void TestUpdaterFlow::unreadableDatabase_data()
{
    // The two rows are the two ways the installed version can be unknown: no database at all, or
    // tables without a version.
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("no database file") << false;
    QTest::newRow("no setting row") << true;
}

void TestUpdaterFlow::unreadableDatabase()
{
    QFETCH(bool, fileExists);
    // init() leaves the database alone, so the one from the previous test has to be removed for
    // the row without a file.
    QFile::remove(databaseFilePath());
    if (fileExists)
        createPlayerDatabase(-1);
    // A newer version is on offer, so a window that assumed some low version would go on to make
    // requests, which the count below would reveal.
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    UpdateProgress window(options());
    window.startUpdate();
    // The user is told, and nothing is fetched for a guessed version.
    QCOMPARE(buttonText(window), QStringLiteral("重试"));
    QVERIFY(descriptionText(window).contains(QStringLiteral("数据库")));
    // Nothing has been repaired yet, so this retry has to end in the same state.
    clickAction(window);
    QCOMPARE(buttonText(window), QStringLiteral("重试"));
    // Gives the event loop time to deliver a request that was sent by mistake. Without the pause,
    // the count of zero could be read too early.
    QTest::qWait(100);
    QCOMPARE(m_primary->requests().size(), 0);
    // The updater never creates the player's database.
    QCOMPARE(QFileInfo::exists(databaseFilePath()), fileExists);

    // Once the player has written its database, a retry goes ahead.
    if (fileExists) {
        {
            // This row adds the missing version to the existing database instead of making a new
            // one. The block ends the handles before the connection is removed, as in
            // createPlayerDatabase.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSetup);
            db.setDatabaseName(databaseFilePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("insert into setting (version) values (9)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(kSetup);
    } else {
        createPlayerDatabase(9);
    }
    clickAction(window);
    QTRY_COMPARE_WITH_TIMEOUT(descriptionText(window), QStringLiteral("当前已经是最新版本."), 5000);
    // The version check after the repair is the only request of the whole test. The two attempts
    // before it added none.
    QCOMPARE(m_primary->requests().size(), 1);
}

void TestUpdaterFlow::absurdVersionIsUnusable()
{
    createPlayerDatabase(8);
    // The served version is 1009, which is 1001 levels ahead of the stored 8. Such a document
    // counts as a failed fetch, so ten requests are made over both hosts and no level document is
    // asked for.
    m_primary->setReply("/update/update-new.xml", versionDocument(8 + 1001));
    m_backup->setReply("/update/update-new.xml", versionDocument(8 + 1001));
    UpdateProgress window(options());
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 10000);
    QCOMPARE(m_primary->requestCount("/update/update_9.xml"), 0);
    QCOMPARE(m_primary->requestCount() + m_backup->requestCount(), 10);
    QCOMPARE(storedVersion(), 8);
}

// The installed program asks the update hosts of the site configuration.
void TestUpdaterFlow::updateHostsFromSiteConfig()
{
    createPlayerDatabase(8);
    // The backup host is set after this call, since pointing all hosts at the primary includes the
    // backup.
    pointAllSiteHostsAt(m_primary->host(), m_primary->port());
    setSiteHost(SiteHost::UpdateBackup, m_backup->host(), m_backup->port());
    const UpdateProgress::Options o = UpdateProgress::defaultOptions();
    QCOMPARE(o.primaryRoot, m_primary->baseUrl() + QLatin1Char('/'));
    QCOMPARE(o.backupRoot, m_backup->baseUrl() + QLatin1Char('/'));
    QCOMPARE(o.replyTimeoutMs, 10000);
    QCOMPARE(QFileInfo(o.playerProgram).fileName(), QStringLiteral("Plumo"));
    // By default the update goes into the folder of the running program, and the archives go into
    // the user's cache folder.
    QCOMPARE(o.installFolder, QCoreApplication::applicationDirPath());
    QCOMPARE(o.archiveFolder, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                  QStringLiteral("/plumo/update"));
    QCOMPARE(o.publicKey, QString());
    // The options are built anew at each call, so a changed setting shows in the next
    // defaultOptions() without a restart.
    setSiteConfigValue(QStringLiteral("update/public_key"), QStringLiteral("a2V5"));
    QCOMPARE(UpdateProgress::defaultOptions().publicKey, QStringLiteral("a2V5"));
    // The setting is put back before the window below is built from the default options. With the
    // key still set, that window and those of later tests using the defaults would take it over.
    setSiteConfigValue(QStringLiteral("update/public_key"), QString());

    m_primary->setReply("/update/update-new.xml", versionDocument(8));
    // Built without options, this window has to find the hosts through the site configuration. The
    // request counted on the primary proves that it did.
    UpdateProgress window;
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(descriptionText(window), QStringLiteral("当前已经是最新版本."), 5000);
    QCOMPARE(m_primary->requestCount("/update/update-new.xml"), 1);
}

void TestUpdaterFlow::progressLabels_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<QString>("receivedText");
    QTest::addColumn<int>("bar");
    // 30000000 / 1048576 is 28.610 and gives "28.61". 15000000 / 1048576 is 14.305 and gives
    // "14.3", where rounding to two decimals would give 14.31. Half of the bytes puts the bar at
    // 50.
    QTest::newRow("halfway through 30000000 bytes") << qint64(30000000) << qint64(15000000) << "28.61"
                                                    << "14.3" << 50;
    // 1048576 of 1572864 bytes is 66.67 percent, and the bar shows 66: the fraction is dropped.
    // Whole megabytes appear without decimals.
    QTest::newRow("1.5 MB of 1 MB steps") << qint64(1572864) << qint64(1048576) << "1.5"
                                          << "1" << 66;
    // A total of 0 stands for a length that is not known. No percentage can be computed from it,
    // so the bar stays at 0 while the received size is still shown.
    QTest::newRow("unknown length leaves the bar") << qint64(0) << qint64(1048576) << "0"
                                                   << "1" << 0;
}

void TestUpdaterFlow::progressLabels()
{
    QFETCH(qint64, total);
    QFETCH(qint64, received);
    QFETCH(QString, totalText);
    QFETCH(QString, receivedText);
    QFETCH(int, bar);
    createPlayerDatabase(8);
    UpdateProgress window(options());
    auto* totalLabel = window.findChild<QLabel*>("_totalSize");
    // Emptying the label gives the first call below a total that is still unset.
    totalLabel->clear();
    window.updateProgressX(QString(), long(total), long(received), 0, 0);
    QCOMPARE(totalLabel->text(), totalText);
    QCOMPARE(window.findChild<QLabel*>("_receiveSize")->text(), receivedText);
    QCOMPARE(window.findChild<QProgressBar*>("_progressBar")->value(), bar);
    // The total is set once per download.
    window.updateProgressX(QString(), long(total) * 2, long(received), 0, 0);
    QCOMPARE(totalLabel->text(), totalText);
}

// A level statement that would never end runs on a worker within its budget:
// the window keeps answering meanwhile, the statement is interrupted like a
// failing one, and the level's other statements, archive and version follow.
void TestUpdaterFlow::statementsRunOffTheGuiThread()
{
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    serveLevel(9);
    const QString archiveUrl = m_primary->url(QStringLiteral("/pkg/update_9.zip")).toString();
    const QString document = slowLevelDocument(archiveUrl);
    // Replaces the document from serveLevel while keeping the archive it published, so this line
    // must come after that call.
    m_primary->setReply("/update/update_9.xml", document.toUtf8());

    UpdateProgress::Options o = options();
    // Long enough to be noticed by the checks below and short enough to end well within their
    // waits.
    o.statementBudget.timeMs = 1500;
    UpdateProgress window(o);
    // A write transaction of the test's own holds the database, so the level's
    // insert can only follow once this thread has seen the statements'
    // connection open and let go: were the statements run on this thread,
    // nothing would let go and the insert would fail.
    const QString holderName = QStringLiteral("flow-holder");
    {
        // The holder is a connection separate from kSetup. The block lets it go out of scope
        // before removeDatabase is called for it.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
        holder.setDatabaseName(databaseFilePath());
        QVERIFY(holder.open());
        // "begin immediate" takes SQLite's write lock at once. A plain "begin" would wait for the
        // first write, and the level's insert could slip in before it.
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("begin immediate")));
        // Connection names are visible to the whole process, so this thread can see the worker's
        // connection. The prefix must match the name the updater gives it.
        const auto statementsRunning = [] {
            const QStringList names = QSqlDatabase::connectionNames();
            return std::any_of(names.begin(), names.end(), [](const QString& name) {
                return name.startsWith(QLatin1String("plumo-update-statements-"));
            });
        };
        QElapsedTimer clock;
        clock.start();
        window.startUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(statementsRunning(), 15000);
        QVERIFY(window.isVisible());
        // Releasing the lock lets the level's second statement write. The temporary query is
        // destroyed at the end of the line, so nothing holds the connection when it is closed.
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("rollback")));
        holder.close();
        QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 15000);
        // The budget is 1500 ms, and 100 ms are allowed for timer inaccuracy. A faster finish
        // would mean that the endless statement was skipped and not interrupted.
        QVERIFY2(clock.elapsed() >= 1400, "the endless statement was not run");
    }
    QSqlDatabase::removeDatabase(holderName);
    // The insert follows the interrupted statement and logs version 8, so the interruption ended
    // one statement and not the level.
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList{"9,8"});
    QCOMPARE(storedVersion(), 9);
}

void TestUpdaterFlow::refusedFolders_data()
{
    QTest::addColumn<QString>("fault");
    // The expected words tell the installation folder's message apart from that of the archive
    // folder, so a row cannot pass on the wrong refusal.
    QTest::addColumn<QString>("message");
    QTest::newRow("installation folder missing") << "missing"
                                                 << "安装文件夹";
    QTest::newRow("a file where the installation folder's parent should be") << "file"
                                                                             << "安装文件夹";
    QTest::newRow("installation folder read-only") << "readonly"
                                                   << "安装文件夹";
    QTest::newRow("archive folder is a symbolic link") << "symlink"
                                                       << "存放更新文件";
    QTest::newRow("archive folder belongs to another user") << "owner"
                                                            << "存放更新文件";
}

// An update that could not write the installation or keep its archives
// privately does not start: the user is told, nothing is fetched, and a retry
// goes ahead once the folder is usable.
void TestUpdaterFlow::refusedFolders()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // The read-only row needs an ordinary user and the ownership row needs the superuser, so one
    // run covers one of the two and skips the other.
    const bool root = ::geteuid() == 0;
    if (fault == QLatin1String("readonly") && root)
        QSKIP("the superuser writes into a read-only folder");
    if (fault == QLatin1String("owner") && !root)
        QSKIP("only the superuser gives a folder to another user");
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    serveLevel(9);

    UpdateProgress::Options o = options();
    const QString blocker = QDir::currentPath() + QStringLiteral("/blocker");
    // These paths lie outside the folders that init() clears, so leftovers of an earlier row are
    // removed here.
    QFile::remove(blocker);
    QDir(QDir::currentPath() + QStringLiteral("/elsewhere")).removeRecursively();
    if (fault == QLatin1String("missing")) {
        QVERIFY(QDir(installFolder()).removeRecursively());
    } else if (fault == QLatin1String("file")) {
        QVERIFY(writeTestFile(blocker, "a file"));
        // No folder can be created below a plain file, so the installation folder is missing and
        // cannot be made either.
        o.installFolder = blocker + QStringLiteral("/install");
    } else if (fault == QLatin1String("readonly")) {
        QVERIFY(QFile::setPermissions(installFolder(), QFile::ReadOwner | QFile::ExeOwner));
    } else if (fault == QLatin1String("symlink")) {
        QVERIFY(QDir().mkpath(QDir::currentPath() + QStringLiteral("/elsewhere")));
        // The parent must exist for the link to be created, but the archive folder itself must
        // not, because the link takes its name.
        QVERIFY(QDir().mkpath(QFileInfo(archiveFolder()).absolutePath()));
        QVERIFY(QFile::link(QDir::currentPath() + QStringLiteral("/elsewhere"), archiveFolder()));
    } else if (fault == QLatin1String("owner")) {
        QVERIFY(QDir().mkpath(archiveFolder()));
        // This row runs as the superuser, so the id given here is a different user from the one
        // running the update.
        QCOMPARE(::chown(QFile::encodeName(archiveFolder()).constData(), 65534, 65534), 0);
    }

    UpdateProgress window(o);
    window.startUpdate();
    // The refusal is expected as soon as startUpdate returns. Together with the request count of
    // zero, it shows that the folders are checked before the network is used.
    QCOMPARE(buttonText(window), QStringLiteral("重试"));
    QVERIFY2(descriptionText(window).contains(message), qPrintable(descriptionText(window)));
    QVERIFY(!window.isBusy());
    QCOMPARE(m_primary->requests().size(), 0);
    QCOMPARE(storedVersion(), 8);
    // For the link row this shows that nothing was stored through the link. In the other rows the
    // folder does not exist and its listing is empty anyway.
    QCOMPARE(QDir(QDir::currentPath() + QStringLiteral("/elsewhere")).entryList(QDir::Files), QStringList());

    // Once the folder is usable, the retry applies the level.
    if (fault == QLatin1String("missing")) {
        QVERIFY(QDir().mkpath(installFolder()));
    } else if (fault == QLatin1String("file")) {
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(o.installFolder));
    } else if (fault == QLatin1String("readonly")) {
        // Besides letting the retry succeed, the write permission is what allows the next init()
        // to delete the folder's contents.
        QVERIFY(
            QFile::setPermissions(installFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    } else if (fault == QLatin1String("symlink")) {
        // Removing a symbolic link deletes the link and not the folder it points to. The retry can
        // then create a real archive folder.
        QVERIFY(QFile::remove(archiveFolder()));
    } else if (fault == QLatin1String("owner")) {
        QCOMPARE(::chown(QFile::encodeName(archiveFolder()).constData(), ::geteuid(), ::getegid()), 0);
    }
    clickAction(window);
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 10000);
    QCOMPARE(storedVersion(), 9);
    // Uses the folder from the options and not installFolder(), since the row with the blocking
    // file installs elsewhere.
    QCOMPARE(readTestFile(o.installFolder + QStringLiteral("/bin/plumo-core")), QByteArray("level 9"));
}

void TestUpdaterFlow::signedLevels_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("outcome"); // "applied", or where it is refused: "document" or "archive"
    QTest::newRow("signed document and archive: applied") << "none"
                                                          << "applied";
    QTest::newRow("archive hash in capitals: applied") << "capitals"
                                                       << "applied";
    QTest::newRow("no key: unsigned level applied as before") << "nokey"
                                                              << "applied";
    QTest::newRow("no signature beside the document") << "nosig"
                                                      << "document";
    QTest::newRow("signature by another key") << "otherkey"
                                              << "document";
    QTest::newRow("document changed after signing") << "tampered"
                                                    << "document";
    QTest::newRow("level 8's signed document served as level 9's") << "replay"
                                                                   << "document";
    QTest::newRow("signature file not base64") << "garbage"
                                               << "document";
    QTest::newRow("signed document names no archive hash") << "nohash"
                                                           << "document";
    QTest::newRow("configured key is not a key") << "badkey"
                                                 << "document";
    QTest::newRow("archive is not the one the document names") << "otherarchive"
                                                               << "archive";
}

// With an update key, a level is applied only when its document's signature
// verifies and its archive has the SHA-256 the document names; a refusal takes
// the failure rule of a failed fetch or download, and nothing of the level is
// applied.
void TestUpdaterFlow::signedLevels()
{
    QFETCH(QString, change);
    QFETCH(QString, outcome);
    // Two separate keys are made for each row. The window is given the first, and the second
    // serves to sign in the row with the wrong key.
    TestSigningKey key;
    TestSigningKey other;
    QVERIFY(key.isValid() && other.isValid());
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    m_backup->setReply("/update/update-new.xml", versionDocument(9));
    const QString archive = makeLevelArchive(9);
    QVERIFY(!archive.isEmpty());
    const QByteArray archivePath = "/pkg/update_9.zip";
    m_primary->setFile(archivePath, archive);
    const QString archiveUrl = m_primary->url(QString::fromLatin1(archivePath)).toString();

    // The hash is that of the archive actually served, except in "otherarchive", where a valid
    // SHA-256 of other content is named. Capital letters must make no difference.
    QString hash = fileSha256Hex(archive);
    if (change == QLatin1String("capitals"))
        hash = hash.toUpper();
    else if (change == QLatin1String("otherarchive"))
        hash = QString::fromLatin1(
            QCryptographicHash::hash("another archive", QCryptographicHash::Sha256).toHex());
    // The row without a key uses a document without a hash, which shows that unsigned levels need
    // neither. With a key, a missing hash is a reason to refuse.
    QByteArray document = change == QLatin1String("nokey") || change == QLatin1String("nohash")
                              ? levelDocument(9, archiveUrl)
                              : levelDocumentWithHash(9, archiveUrl, hash);
    // Signed before the changes below, so that "tampered" alters a document whose signature was
    // right.
    QByteArray signature = key.signatureFile(QStringLiteral("update_9.xml"), document);
    if (change == QLatin1String("otherkey"))
        signature = other.signatureFile(QStringLiteral("update_9.xml"), document);
    else if (change == QLatin1String("tampered"))
        document.replace("insert into log", "insert  into log");
    else if (change == QLatin1String("replay"))
        signature = key.signatureFile(QStringLiteral("update_8.xml"), document);
    else if (change == QLatin1String("garbage"))
        signature = "not a signature";
    // Both hosts serve the same faulty pair, so the switch to the backup cannot turn a refusal
    // into success.
    for (StandInSite* host : {m_primary.get(), m_backup.get()}) {
        host->setReply("/update/update_9.xml", document);
        if (change != QLatin1String("nosig") && change != QLatin1String("nokey"))
            host->setReply("/update/update_9.xml.sig", signature);
    }

    UpdateProgress::Options o = options();
    // An unusable key must lead to refusal. It must not be treated like an absent key, with which
    // levels are applied unsigned.
    if (change == QLatin1String("badkey"))
        o.publicKey = QStringLiteral("not a key");
    else if (change != QLatin1String("nokey"))
        o.publicKey = key.publicKeyText();
    UpdateProgress window(o);
    window.startUpdate();
    if (outcome == QLatin1String("applied")) {
        QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 10000);
        QCOMPARE(storedVersion(), 9);
        QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList{"9,8"});
        QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 9"));
        // With a key the signature is fetched once for the one document. Without a key it is not
        // even asked for.
        QCOMPARE(m_primary->requestCount("/update/update_9.xml.sig"),
                 change == QLatin1String("nokey") ? 0 : 1);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 15000);
    QVERIFY2(descriptionText(window).contains(QStringLiteral("签名验证")),
             qPrintable(descriptionText(window)));
    QCOMPARE(storedVersion(), 8);
    QVERIFY(!QFileInfo::exists(installFolder() + QStringLiteral("/bin")));
    // Refused archives must not stay in the archive folder, even though in the "otherarchive" row
    // they were downloaded completely.
    QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files), QStringList());
    if (outcome == QLatin1String("document")) {
        // Ten refused documents, five from each host; no statement ran and no archive was fetched.
        QCOMPARE(m_primary->requestCount("/update/update_9.xml"), 5);
        QCOMPARE(m_backup->requestCount("/update/update_9.xml"), 5);
        QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList());
        QCOMPARE(m_primary->requestCount(archivePath), 0);
    } else {
        // The document was good, but ten archives were refused: none of its
        // statements ran.
        QCOMPARE(m_primary->requestCount("/update/update_9.xml"), 1);
        QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList());
        // One HEAD is sent for the length at each attempt, so ten of them mean ten attempts. They
        // all reach the primary, because the address in the document does not change with the
        // host.
        int heads = 0;
        for (const auto& r : m_primary->requests(archivePath))
            heads += r.method == "HEAD" ? 1 : 0;
        QCOMPARE(heads, 10);
    }
}

// A level is applied as one step: its archive is downloaded (and, with a key,
// verified) before any of its statements runs, and the statements stay only
// when the archive was unpacked and the level recorded. A level refused at its
// archive leaves the database as it was, so the next start of the updater
// applies the same statements once, not twice.
void TestUpdaterFlow::levelAppliedAsOneStep_data()
{
    // The first two rows fail the hash check before unpacking, and the last two get as far as
    // unpacking. The expected message confirms the stage at which each row failed.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("genuine document, substituted archive") << "substituted"
                                                           << "签名验证";
    QTest::newRow("genuine document, corrupted archive") << "corrupted"
                                                         << "签名验证";
    QTest::newRow("no key, archive that cannot be unpacked") << "unpackable"
                                                             << "无法解压";
    QTest::newRow("signed archive with one damaged middle entry") << "damaged"
                                                                  << "无法解压";
}

void TestUpdaterFlow::levelAppliedAsOneStep()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TestSigningKey key;
    QVERIFY(key.isValid());
    createPlayerDatabase(8);
    // The installation holds level 8.
    QVERIFY(QDir().mkpath(installFolder() + QStringLiteral("/bin")));
    // An existing file with known content shows whether a failed level left new files behind or
    // replaced old ones.
    QVERIFY(writeTestFile(installFolder() + QStringLiteral("/bin/plumo-core"), "level 8"));
    for (StandInSite* host : {m_primary.get(), m_backup.get()})
        host->setReply("/update/update-new.xml", versionDocument(9));
    const QString archive = makeLevelArchive(9);
    QVERIFY(!archive.isEmpty());
    const QByteArray archivePath = "/pkg/update_9.zip";
    const QString archiveUrl = m_primary->url(QString::fromLatin1(archivePath)).toString();
    // Without a key the hash in the document is not enforced. The "unpackable" row therefore
    // reaches the unpacking step and fails there.
    const bool signedLevel = fault != QLatin1String("unpackable");
    // Both hosts describe level 9 with the SHA-256 of `described`.
    const auto describe = [&](const QString& described) {
        // Adding a column fails when the column already exists, and the insert adds a row each
        // time it runs. Between them they show statements left over from a failed attempt as well
        // as statements run twice.
        const QString document =
            QStringLiteral(
                "<update><DatabaseURL>alter table log add column note TEXT; insert into log (level, "
                "installed) select 9, version from setting;</DatabaseURL><ProgramURL>%1</"
                "ProgramURL><UpdateDetail>%2</UpdateDetail><ProgramSHA256>%3</ProgramSHA256></update>")
                .arg(archiveUrl, detailOf(9), fileSha256Hex(described));
        for (StandInSite* host : {m_primary.get(), m_backup.get()}) {
            host->setReply("/update/update_9.xml", document.toUtf8());
            if (signedLevel)
                host->setReply("/update/update_9.xml.sig",
                               key.signatureFile(QStringLiteral("update_9.xml"), document.toUtf8()));
        }
    };
    const QString badPath = QDir::currentPath() + QStringLiteral("/served/bad.zip");
    if (fault == QLatin1String("damaged")) {
        // The document and the SHA-256 name this very archive: only its
        // middle entry fails its check as it is unpacked.
        QVERIFY(writeTestZip(badPath, {TestZipEntry{QStringLiteral("bin/plumo-core"), "level 9"},
                                       TestZipEntry{QStringLiteral("data/broken.bin"), noiseBytes(20000, 9)},
                                       TestZipEntry{QStringLiteral("data/third.txt"), noiseBytes(3000, 3)}}));
        QVERIFY(damageTestZipEntry(badPath, QStringLiteral("data/broken.bin")));
        // Must follow the damage, because the hash is taken from the file as it is now. Otherwise
        // the row would fail at the hash check and not while unpacking.
        describe(badPath);
    } else {
        describe(archive);
        QByteArray bad = readTestFile(archive);
        if (fault == QLatin1String("substituted")) {
            // A valid archive of another level: it would unpack without trouble, so only its hash
            // gives it away.
            const QString other = makeLevelArchive(10);
            bad = readTestFile(other);
        } else if (fault == QLatin1String("corrupted")) {
            // Changes bits of a single byte in the middle and keeps the length, so a comparison of
            // sizes would not notice it.
            bad[bad.size() / 2] = char(bad.at(bad.size() / 2) ^ 0x5a);
        } else {
            bad = QByteArray(5000, 'z');
        }
        QVERIFY(writeTestFile(badPath, bad));
    }
    m_primary->setFile(archivePath, badPath);
    // Taken after the setup is complete and before the window opens. The helpers used in between
    // the two readings only select, so any difference comes from the update.
    const QByteArray databaseBefore = readTestFile(databaseFilePath());
    QVERIFY(!databaseBefore.isEmpty());

    UpdateProgress::Options o = options();
    if (signedLevel)
        o.publicKey = key.publicKeyText();
    {
        // The block destroys this window, so the one created later is a new start of the updater
        // and not a retry with remembered state.
        UpdateProgress window(o);
        window.startUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("重试"), 15000);
        QVERIFY2(descriptionText(window).contains(message), qPrintable(descriptionText(window)));
    }
    // Nothing of the level is in the database: no column, no row, the old
    // version, not a byte changed.
    QCOMPARE(storedVersion(), 8);
    // Counts the columns called "note" in the table: "0" means that the added column was rolled
    // back, and the later "1" that the level was applied.
    QCOMPARE(queryRows(QStringLiteral("select count(*) from pragma_table_info('log') where name = 'note'")),
             QStringList{"0"});
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList());
    QCOMPARE(readTestFile(databaseFilePath()), databaseBefore);
    // Nor in the installation: it is level 8 as it was, with nothing beside it.
    QStringList installed;
    // Hidden entries are included, so that temporary files with a leading dot would be found too.
    QDirIterator it(installFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        installed << QDir(installFolder()).relativeFilePath(it.next());
    // The iterator gives no fixed order, so the list is sorted before it is compared.
    installed.sort();
    QCOMPARE(installed, QStringList({"bin", "bin/plumo-core"}));
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 8"));

    // The next start of the updater, with the right archive, applies the level once.
    describe(archive);
    m_primary->setFile(archivePath, archive);
    UpdateProgress window(o);
    window.startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(window), QStringLiteral("立即启动"), 15000);
    QCOMPARE(storedVersion(), 9);
    QCOMPARE(queryRows(QStringLiteral("select count(*) from pragma_table_info('log') where name = 'note'")),
             QStringList{"1"});
    // A single row shows that the statements took effect once over both runs.
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList{"9,8"});
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 9"));
}

// Applying a level runs off the GUI thread: a second "重试" while it runs starts
// nothing more, and closing the window meanwhile still applies the level whole.
void TestUpdaterFlow::applyingLevelAtExitAndUnderRetry()
{
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    m_backup->setReply("/update/update-new.xml", versionDocument(9));
    const QString archive = makeLevelArchive(9);
    QVERIFY(!archive.isEmpty());
    const QByteArray archivePath = "/pkg/update_9.zip";
    const QString archiveUrl = m_primary->url(QString::fromLatin1(archivePath)).toString();
    // A slow first statement keeps the level's step running for a while.
    const QString document = slowLevelDocument(archiveUrl);
    m_primary->setReply("/update/update_9.xml", document.toUtf8());
    m_backup->setReply("/update/update_9.xml", document.toUtf8());
    // The first run has to fail at the archive so that the window offers "重试". After five failures
    // it has moved to the backup, which is why the documents are counted there later.
    m_primary->setReply(archivePath, "<html>error</html>", 500, "text/html");

    UpdateProgress::Options o = options();
    o.statementBudget.timeMs = 1500;
    auto window = std::make_unique<UpdateProgress>(o);
    window->startUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(buttonText(*window), QStringLiteral("重试"), 15000);
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList());

    m_primary->setFile(archivePath, archive);
    // Looks for the worker's connection by the prefix of its name, which exists while the level's
    // statements run.
    const auto applying = [] {
        const QStringList names = QSqlDatabase::connectionNames();
        return std::any_of(names.begin(), names.end(), [](const QString& name) {
            return name.startsWith(QLatin1String("plumo-update-statements-"));
        });
    };
    clickAction(*window);
    QTRY_VERIFY_WITH_TIMEOUT(applying(), 15000);
    // Taken while the level is being applied, so that a later increase can come only from the
    // second click.
    const int documents = m_backup->requestCount("/update/update_9.xml");
    clickAction(*window);
    QVERIFY(window->isBusy());
    // The destructor has to wait for the worker. The next line checks without waiting that its
    // connection is gone, and the checks further down expect the level to be complete.
    window.reset();
    QVERIFY(!applying());
    QCOMPARE(m_backup->requestCount("/update/update_9.xml"), documents);
    // One version request came from the first start and one from the first retry. A third would
    // mean that the click during the running step had begun another update.
    QCOMPARE(m_backup->requestCount("/update/update-new.xml") +
                 m_primary->requestCount("/update/update-new.xml"),
             2);
    QCOMPARE(queryRows(QStringLiteral("select level, installed from log")), QStringList{"9,8"});
    QCOMPARE(storedVersion(), 9);
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 9"));
}

// The working folder the updater is started from plays no part in an update:
// the archive is downloaded straight into the private archive folder, as a
// partial file of its own that no planted link redirects.
void TestUpdaterFlow::workingFolderNotUsed_data()
{
    // Each row prepares the working folder in a different way, and the update must succeed in the
    // same manner in all of them.
    QTest::addColumn<QString>("folder");
    QTest::newRow("started from a home-like folder") << "home";
    QTest::newRow("started from a folder it cannot write") << "readonly";
    QTest::newRow("started from a folder whose update is a file") << "updatefile";
    QTest::newRow("a link planted under the partial archive's name") << "link";
}

void TestUpdaterFlow::workingFolderNotUsed()
{
    QFETCH(QString, folder);
    if (folder == QLatin1String("readonly") && ::geteuid() == 0)
        QSKIP("the superuser writes into a read-only folder");
    createPlayerDatabase(8);
    m_primary->setReply("/update/update-new.xml", versionDocument(9));
    serveLevel(9);
    // The options hold paths built from the current folder, so they are taken before the folder
    // changes.
    const UpdateProgress::Options o = options();

    const QString start = QDir::currentPath();
    const QString working = start + QStringLiteral("/working");
    // The planted links point to this file. Its content would be overwritten if the download
    // followed one of them.
    const QString precious = start + QStringLiteral("/precious.txt");
    QVERIFY(writeTestFile(precious, "the user's own words"));
    // A read-only row that ended early may have left the folder without write permission, which
    // would keep its contents from being removed.
    QFile(working).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(working).removeRecursively();
    QVERIFY(QDir().mkpath(working));
    if (folder == QLatin1String("updatefile")) {
        QVERIFY(writeTestFile(working + QStringLiteral("/update"), "a file"));
    } else if (folder == QLatin1String("link")) {
        // Where the partial archive was once made, and where it is made now.
        QVERIFY(QDir().mkpath(working + QStringLiteral("/update")));
        QVERIFY(QFile::link(precious, working + QStringLiteral("/update/update_9.zip.part")));
        QVERIFY(QDir().mkpath(archiveFolder()));
        QVERIFY(QFile::link(precious, archiveFolder() + QStringLiteral("/update_9.zip.part")));
    }
    // QDir::System adds entries that a normal listing leaves out, such as broken links. The folder
    // is listed before the write permission is taken away.
    const QStringList before =
        QDir(working).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    if (folder == QLatin1String("readonly"))
        QVERIFY(QFile(working).setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    QVERIFY(QDir::setCurrent(working));
    // A failed check returns from the function at once. The destructor then still restores the
    // folder, which later tests need because they build their paths from it.
    struct BackHome {
        QString folder;
        ~BackHome() { QDir::setCurrent(folder); }
    } backHome{start};
    UpdateProgress window(o);
    window.startUpdate();
    // Waits for the end of the update whatever its outcome, so that a failure shows at once as a
    // wrong button text and not as an expired wait.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 15000);
    QCOMPARE(buttonText(window), QStringLiteral("立即启动"));
    // The checks below call installFolder() and archiveFolder(), which depend on the current
    // folder, so the return cannot be left to the destructor.
    QDir::setCurrent(start);
    QFile(working).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(storedVersion(), 9);
    QCOMPARE(readTestFile(installFolder() + QStringLiteral("/bin/plumo-core")), QByteArray("level 9"));
    // Nothing was made in the working folder, and no link was followed.
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    QCOMPARE(readTestFile(precious), QByteArray("the user's own words"));
    const QString kept = archiveFolder() + QStringLiteral("/update_9.zip");
    // The kept archive must be a real file and not a link, since a link to a file also counts as a
    // file.
    QVERIFY(QFileInfo(kept).isFile() && !QFileInfo(kept).isSymLink());
    QCOMPARE(fileSha256Hex(kept),
             fileSha256Hex(QDir::currentPath() + QStringLiteral("/served/update_9.zip")));
    // The single entry shows that the partial file is gone, and in the link row the planted link
    // with it.
    QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files | QDir::System), QStringList{"update_9.zip"});
}

// Creates the application object that the widgets need and runs the tests. The included moc output
// is required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestUpdaterFlow)
#include "test_updater_flow.moc"
