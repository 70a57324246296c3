// The updater's archive download against the stand-in site.
#include "standinsite.h"
#include "testzip.h"
#include "updaterhttptask.h"

#include <QtTest>

#include <sys/stat.h>

using PlumoUpdater::HttpTask;

namespace
{

// Makes contents in which a shifted or repeated block shows. i * 7 alone repeats every 256 bytes;
// i / 251 adds one more every 251 bytes, so byte 0 is 0 but byte 256 is (1792 + 1) & 0xff = 1.
QByteArray archiveBytes(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * 7 + i / 251) & 0xff));
    return bytes;
}

// The private folder the archives are downloaded into.
QString archiveFolder()
{
    // Depends on the working directory, so a test must not change that between init() and its
    // checks.
    return QDir::currentPath() + QStringLiteral("/cache/plumo/update");
}

} // namespace

class TestUpdaterDownload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void download_data();
    void download();
    void targetName();
    void partialFileMadeNew_data();
    void partialFileMadeNew();
};

void TestUpdaterDownload::init()
{
    // Qt Test calls init() before each test and each data row. Clearing from the cache folder down
    // also takes away an archive folder that an earlier row replaced by a link.
    QDir(QDir::currentPath() + QStringLiteral("/cache")).removeRecursively();
    QVERIFY(QDir().mkpath(archiveFolder()));
}

void TestUpdaterDownload::download_data()
{
    // The mode selects a branch in download(); the second column is the error flag expected in the
    // finished signal.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("error");
    QTest::newRow("file with Range answered 206") << "file" << false;
    QTest::newRow("server ignores Range and answers 200") << "whole" << false;
    QTest::newRow("error page 404 is not saved") << "404" << true;
    QTest::newRow("length known but GET answers 500") << "get500" << true;
    QTest::newRow("connection closed mid-body") << "cut" << true;
    QTest::newRow("body never comes") << "stall" << true;
    QTest::newRow("length request never answered") << "headstall" << true;
    QTest::newRow("archive longer than the bound") << "toolarge" << true;
    QTest::newRow("body longer than the announced length") << "longbody" << true;
    QTest::newRow("a Content-Range of another file") << "otherfile" << true;
    QTest::newRow("a redirect is not followed") << "redirect" << true;
}

void TestUpdaterDownload::download()
{
    QFETCH(QString, mode);
    QFETCH(bool, error);
    StandInSite site;
    QVERIFY(site.isListening());
    const QByteArray path = "/pkg/update_12.zip";
    const QByteArray content = archiveBytes(200000);
    const QString source = QDir::currentPath() + QStringLiteral("/source.bin");
    QVERIFY(writeTestFile(source, content));

    StandInSite::Route route;
    route.contentType = "application/zip";
    route.body = content;
    if (mode == QLatin1String("file")) {
        site.setFile(path, source);
    } else if (mode == QLatin1String("whole")) {
        // "*" covers the HEAD and the GET request alike.
        site.setRoute("*", path, route);
    } else if (mode == QLatin1String("404")) {
        site.setReply(path, "<html>not found</html>", 404, "text/html");
    } else if (mode == QLatin1String("get500")) {
        // HEAD succeeds and gives a length, so the failure has to be noticed from the status of
        // the GET.
        site.setRoute("HEAD", path, route);
        StandInSite::Route failing;
        failing.status = 500;
        failing.body = "<html>server error</html>";
        site.setRoute("GET", path, failing);
    } else if (mode == QLatin1String("cut")) {
        route.fault = StandInSite::Fault::CloseMidBody;
        site.setRoute("GET", path, route);
        // The fault is for the GET only; the copy without it lets the length request succeed
        // first.
        StandInSite::Route head = route;
        head.fault = StandInSite::Fault::None;
        site.setRoute("HEAD", path, head);
    } else if (mode == QLatin1String("stall")) {
        site.setRoute("HEAD", path, route);
        StandInSite::Route never = route;
        never.fault = StandInSite::Fault::NeverAnswer;
        site.setRoute("GET", path, never);
    } else if (mode == QLatin1String("headstall")) {
        route.fault = StandInSite::Fault::NeverAnswer;
        site.setRoute("*", path, route);
    } else if (mode == QLatin1String("toolarge")) {
        // The site behaves well here. The failure comes from setMaxBytes further down.
        site.setFile(path, source);
    } else if (mode == QLatin1String("otherfile")) {
        // The asked range's start, but of a longer file.
        site.setRoute("HEAD", path, route);
        // Status, start and byte count all fit, but the total of 300000 contradicts the 200000
        // announced to HEAD.
        StandInSite::Route other = route;
        other.status = 206;
        other.headers.append(StandInSite::Header("Content-Range", "bytes 0-199999/300000"));
        site.setRoute("GET", path, other);
    } else if (mode == QLatin1String("redirect")) {
        // The new address would deliver a good archive, so only a task that does not follow the
        // redirect fails here.
        site.setFile("/pkg/elsewhere.zip", source);
        StandInSite::Route moved;
        moved.status = 302;
        moved.body = "moved";
        moved.headers.append(
            StandInSite::Header("Location", site.url(QStringLiteral("/pkg/elsewhere.zip")).toEncoded()));
        site.setRoute("*", path, moved);
    } else if (mode == QLatin1String("longbody")) {
        site.setRoute("GET", path, route);
        StandInSite::Route head = route;
        // HEAD announces the 1000 bytes of this shorter body, while the GET sends all 200000.
        head.body = content.left(1000);
        site.setRoute("HEAD", path, head);
    }

    // An older archive of the same name is replaced (or removed on failure).
    const QString target = archiveFolder() + QStringLiteral("/update_12.zip");
    // Longer than the new archive on purpose: writing over it in place would leave 100000 old
    // bytes at the end.
    QVERIFY(writeTestFile(target, QByteArray(300000, 'o')));

    HttpTask task(site.url(QString::fromLatin1(path)).toString(), archiveFolder());
    // Short, so that the rows in which the site stays silent end through the task's own timeouts,
    // well within the 5000 ms waited below.
    task.setTimeouts(400, 400);
    // The bound is 199999, a single byte less than the archive.
    if (mode == QLatin1String("toolarge"))
        task.setMaxBytes(content.size() - 1);
    // The spies must be connected before run(), or early signals would be missed.
    QSignalSpy progress(&task, &HttpTask::signal_progressChanged);
    QSignalSpy finished(&task, &HttpTask::signal_taskFinished);
    task.run();
    // wait() counts only signals that arrive while it waits, so the task must not report its end
    // from inside run().
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toString(), task.urlText());
    QCOMPARE(finished.first().at(1).toBool(), error);
    // Keeps the event loop turning a little longer, to catch a second finished signal.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);

    QStringList left = QDir(archiveFolder()).entryList(QDir::Files);
    if (error) {
        // Neither an error page nor a part of the archive stays behind.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
        QCOMPARE(site.requestCount("/pkg/elsewhere.zip"), 0);
        return;
    }
    // The list must match exactly, so a left-over partial file fails the test as well.
    QCOMPARE(left, QStringList{"update_12.zip"});
    QCOMPARE(readTestFile(target), content);
    QVERIFY(!progress.isEmpty());
    // The last progress signal has to reach the end: both numbers are 200000.
    const QList<QVariant> last = progress.last();
    QCOMPARE(last.at(1).toLongLong(), qint64(content.size()));
    QCOMPARE(last.at(2).toLongLong(), qint64(content.size()));

    const QList<StandInSite::Request> requests = site.requests(path);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("HEAD"));
    QCOMPARE(requests.at(1).method, QByteArray("GET"));
    // The end of a range is inclusive, so the last byte is 199999 and the task asks for one more.
    // HTTP lets a server cut the range to what exists.
    QCOMPARE(requests.at(1).header("Range"), QByteArray("bytes=0-200000"));
    QCOMPARE(requests.at(1).header("User-Agent"), QByteArray("zazav/0.1"));
    QCOMPARE(requests.at(1).header("Accept"), QByteArray("*/*"));
    // The bytes are written at file offsets: no transfer coding may change them.
    QCOMPARE(requests.at(0).header("Accept-Encoding"), QByteArray("identity"));
    QCOMPARE(requests.at(1).header("Accept-Encoding"), QByteArray("identity"));
}

void TestUpdaterDownload::targetName()
{
    // This task is never run; the names come from the address alone, without the query "?x=1".
    HttpTask task(QStringLiteral("http://127.0.0.1:9/a/b/update_12.zip?x=1"), archiveFolder());
    QCOMPARE(task.fileName(), QStringLiteral("update_12.zip"));
    QCOMPARE(task.targetPath(), archiveFolder() + QStringLiteral("/update_12.zip"));

    // An address without a file name cannot be downloaded.
    HttpTask bad(QStringLiteral("http://127.0.0.1:9/"), archiveFolder());
    QSignalSpy finished(&bad, &HttpTask::signal_taskFinished);
    // Even with nothing to request, the failure must arrive through the signal, and after run()
    // has returned.
    bad.run();
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.first().at(1).toBool(), true);
}

void TestUpdaterDownload::partialFileMadeNew_data()
{
    // Selects what is put in the task's way before it starts; see the branches in the test.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("error");
    QTest::newRow("a link to a file of the user's under the partial name") << "link" << false;
    QTest::newRow("a dangling link under the partial name") << "dangling" << false;
    QTest::newRow("a stale partial file") << "stale" << false;
    QTest::newRow("the archive folder is missing: it is made private") << "nofolder" << false;
    QTest::newRow("the archive folder is a link: nothing is written") << "folderlink" << true;
}

// The partial archive is a new file of the task's own: nothing planted under
// its name is followed, written through or kept, and the bytes land only in a
// private folder.
void TestUpdaterDownload::partialFileMadeNew()
{
    QFETCH(QString, planted);
    QFETCH(bool, error);
    StandInSite site;
    QVERIFY(site.isListening());
    const QByteArray content = archiveBytes(70000);
    const QString source = QDir::currentPath() + QStringLiteral("/source.bin");
    QVERIFY(writeTestFile(source, content));
    site.setFile("/pkg/update_12.zip", source);

    const QString precious = QDir::currentPath() + QStringLiteral("/precious.txt");
    QVERIFY(writeTestFile(precious, "the user's own words"));
    const QString elsewhere = QDir::currentPath() + QStringLiteral("/elsewhere");
    // Lies outside the cache folder, so init() does not empty it between rows.
    QDir(elsewhere).removeRecursively();
    QVERIFY(QDir().mkpath(elsewhere));
    // Must match the name the task uses while downloading. With another name the planted files
    // would be in nobody's way and the rows would prove nothing.
    const QString part = archiveFolder() + QStringLiteral("/update_12.zip.part");
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(precious, part));
    } else if (planted == QLatin1String("dangling")) {
        // The link's target does not exist, so writing through the link would create it in
        // "elsewhere", where the check below finds it.
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/made-through-a-link"), part));
    } else if (planted == QLatin1String("stale")) {
        // 90000 bytes against 70000: if the old file were reused, its tail would remain in the
        // archive.
        QVERIFY(writeTestFile(part, QByteArray(90000, 's')));
    } else if (planted == QLatin1String("nofolder")) {
        QVERIFY(QDir(QDir::currentPath() + QStringLiteral("/cache")).removeRecursively());
    } else if (planted == QLatin1String("folderlink")) {
        // The real folder has to go first, since a link cannot be made under a name in use.
        QVERIFY(QDir(archiveFolder()).removeRecursively());
        QVERIFY(QFile::link(elsewhere, archiveFolder()));
    }

    HttpTask task(site.url(QStringLiteral("/pkg/update_12.zip")).toString(), archiveFolder());
    task.setTimeouts(2000, 2000);
    QSignalSpy finished(&task, &HttpTask::signal_taskFinished);
    task.run();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().at(1).toBool(), error);
    // The only failing row fails because of the local folder and not the site, so both flags agree
    // here.
    QCOMPARE(task.failedLocally(), error);

    // Checked before the early return, because the user's files must be untouched in the failing
    // row too.
    QCOMPARE(readTestFile(precious), QByteArray("the user's own words"));
    // QDir::System makes the listing include dangling links, which QDir::Files alone leaves out.
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::System), QStringList());
    if (error)
        return;
    // Qt's permission flags are hexadecimal digits, unlike the octal mode below. The mask drops
    // the separate owner flags, leaving 0x0700: read, write and enter for the user alone.
    QCOMPARE(QFileInfo(archiveFolder()).permissions() & 0x0777, QFile::Permissions(0x0700));
    QVERIFY(!QFileInfo(task.targetPath()).isSymLink());
    QCOMPARE(readTestFile(task.targetPath()), content);
    QCOMPARE(QDir(archiveFolder()).entryList(QDir::Files | QDir::System), QStringList{"update_12.zip"});
    // Only its owner may read the archive.
    struct stat info;
    // lstat does not follow links, so the mode is that of the entry itself.
    QCOMPARE(::lstat(QFile::encodeName(task.targetPath()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

QTEST_GUILESS_MAIN(TestUpdaterDownload)
#include "test_updater_download.moc"
