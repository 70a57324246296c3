// The background jobs of the main window against stand-in sites: the server
// list, the version check with its retries and backup address, the update
// offer (its own box; the updater starts before the player exits), and the
// upload of the computer's id.
#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "mainwindowtestsupport.h"
#include "msgbox.h"
#include "popupwidget.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "standinsite.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace MainWindowTest;

namespace
{
// The routes, the request counts and the assertions are all keyed by these paths, so each has to
// equal the path the player really asks for. With a wrong one the reply set here would not be
// served and the counts would stay at 0.
const QByteArray kUpdatePath = "/update/update-new.xml";
const QByteArray kServerListPath = "/webServer320-64Path-2015.xml";
const QByteArray kPcIdPath = "/updatePCid.asp";

// Wraps the number in the PGversion element, the one the version parser reads. versionDocument(0)
// is used where no offer is wanted: 0 is below the installed 11 that init() sets.
QByteArray versionDocument(int version)
{
    return "<?xml version=\"1.0\"?><CATALOG><PLANT><PGversion>" + QByteArray::number(version) +
           "</PGversion></PLANT></CATALOG>";
}

// The upload's outcome hangs on backValue: "1" makes the player keep the id, "0" leaves it empty.
QByteArray actionReply(const char* backValue)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG><backValue>") + backValue +
           "</backValue><backInfo>ok</backInfo></CATALOG>";
}
} // namespace

// Each test follows one path: set the replies and settings, arm an answer for the next modal box
// if one is expected, create the window, wait until its start-up chain is idle, then read the
// request counts, the window's counters and m_started. The order matters because the jobs start
// with the window, so a reply or setting changed later may come too late. init() resets the state
// the tests share, and cleanup() ends the window with its jobs.
class TestMainWindowJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void versionOffer_data();
    void versionOffer();
    void backupAddressAfterFiveFailures_data();
    void backupAddressAfterFiveFailures();
    void tenFailuresThenSilence();
    void updateAnswer_data();
    void updateAnswer();
    void updateQuestionHasItsOwnBox();
    void updateQuestionRunsNoLoopOfItsOwn();
    void pcIdUpload_data();
    void pcIdUpload();

private:
    // The window stays owned by the fixture through m_window, and cleanup() deletes it. A test
    // must neither delete the returned pointer nor call this twice, as the first window would then
    // be lost to cleanup().
    MainWidget* makeWindow();
    bool waitForChain(MainWidget* window, int ms = 60000);

    // Two servers instead of one, so that requests to the main and to the backup address can be
    // counted apart.
    StandInSite m_site;
    StandInSite m_backup;
    MainWidget* m_window = nullptr;
    // Programs the player tried to start, in order. A start that is told to fail is listed too.
    QStringList m_started;
    // What the replaced program starter returns; set it before the question is answered.
    bool m_startSucceeds = true;
};

void TestMainWindowJobs::initTestCase()
{
    setUpPlayer(m_site);
    setSiteHost(SiteHost::UpdateBackup, m_backup.host(), m_backup.port());
    // Replaces the real process start for the whole run: the call is only recorded and its result
    // chosen by the test, so accepting an offer never launches an updater.
    MainWidget::startDetachedProgram = [this](const QString& program) {
        m_started << program;
        return m_startSucceeds;
    };
}

void TestMainWindowJobs::init()
{
    m_site.clearRoutes();
    m_backup.clearRoutes();
    m_site.clearRequests();
    m_backup.clearRequests();
    m_started.clear();
    m_startSucceeds = true;
    // The base for the version tests: an offered 12 is newer than 11, an offered 0 is not.
    currentSetting->version = 11;
    // A stored id suppresses the upload, which keeps that request out of the tests that are not
    // about it.
    currentSetting->pid = QStringLiteral("stored");
    // Set again for each test because the "no answer" row lowers it to 200 ms.
    setSiteReplyTimeoutMs(3000);
}

void TestMainWindowJobs::cleanup()
{
    closeStrayWindows();
    // An accepted offer leaves the window exiting. Its quit request has to be settled before the
    // window goes, or it could end the event loop of a later test.
    if (m_window && m_window->isExiting())
        settleQuitRequest();
    delete m_window;
    m_window = nullptr;
    // Jobs still in the thread pool get up to 10 s to finish, so that none reaches into the next
    // test.
    QThreadPool::globalInstance()->waitForDone(10000);
}

MainWidget* TestMainWindowJobs::makeWindow()
{
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    return m_window;
}

// Polls while the event loop runs, since the replies that move the chain on arrive through that
// loop. After ms milliseconds it gives up and returns false.
bool TestMainWindowJobs::waitForChain(MainWidget* window, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!window->isChainIdle() && t.elapsed() < ms)
        QTest::qWait(20);
    return window->isChainIdle();
}

void TestMainWindowJobs::versionOffer_data()
{
    QTest::addColumn<int>("installed");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("asks");
    QTest::newRow("newer: asks") << 11 << 12 << true;
    QTest::newRow("same: silent") << 12 << 12 << false;
    QTest::newRow("older: silent") << 13 << 12 << false;
    QTest::newRow("unreadable: silent") << 11 << -1 << false;
}

void TestMainWindowJobs::versionOffer()
{
    QFETCH(int, installed);
    QFETCH(int, offered);
    QFETCH(bool, asks);
    currentSetting->version = installed;
    // A negative number is the mark for a body that cannot be parsed; the request itself still
    // succeeds.
    m_site.setReply(kUpdatePath, offered < 0 ? QByteArray("<x>broken") : versionDocument(offered));
    // Armed before the window exists, because the question can come at any time after the chain
    // has started.
    const auto seen = answerNextModal(false);
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    // A question can be waited for, its absence cannot: the silent rows give a late box 50 ms to
    // show up before the comparison.
    if (asks)
        QTRY_VERIFY_WITH_TIMEOUT(!seen->isEmpty(), 30000);
    else
        QTest::qWait(50);
    QCOMPARE(!seen->isEmpty(), asks);
    // An unreadable document counts as an answer, not as a failure, so even that row ends with 0
    // failures after a single attempt and no retry.
    QCOMPARE(window->versionFailures(), 0);
    QCOMPARE(window->versionAttempts(), 1);
    // The server list is asked for first, then the version.
    const QList<StandInSite::Request> requests = m_site.requests();
    QVERIFY(requests.size() >= 2);
    QCOMPARE(requests.at(0).path, kServerListPath);
    QVERIFY(m_site.requestCount(kUpdatePath) == 1);
    QVERIFY(m_started.isEmpty());
    QVERIFY(!window->isExiting());
}

void TestMainWindowJobs::backupAddressAfterFiveFailures_data()
{
    QTest::addColumn<bool>("timeOut");
    QTest::newRow("error status") << false;
    QTest::newRow("no answer") << true;
}

// Five failures at the main address, then the sixth request goes to the backup, which answers 12
// against the installed 11 and so brings the question. An error status and a missing answer must
// count alike.
void TestMainWindowJobs::backupAddressAfterFiveFailures()
{
    QFETCH(bool, timeOut);
    StandInSite::Route route;
    if (timeOut) {
        // Five timeouts in a row are waited out here: about 1 s at 200 ms, against 15 s at the
        // usual 3000 ms.
        setSiteReplyTimeoutMs(200);
        route.fault = StandInSite::Fault::NeverAnswer;
    } else {
        route.status = 500;
        route.body = "down";
    }
    m_site.setRoute("*", kUpdatePath, route);
    m_backup.setReply(kUpdatePath, versionDocument(12));
    const auto seen = answerNextModal(false);
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    QTRY_VERIFY(!seen->isEmpty());
    QCOMPARE(m_site.requestCount(kUpdatePath), 5);
    QCOMPARE(m_backup.requestCount(kUpdatePath), 1);
    QCOMPARE(window->versionAttempts(), 6);
    // The success at the backup address sets the count back to 0, although five requests failed
    // before it.
    QCOMPARE(window->versionFailures(), 0);
    QCOMPARE(window->updateAddress(), urlUpdateBackup);
    QCOMPARE(window->serverVersion(), 12);
}

// With both addresses failing, the chain makes 5 + 5 = 10 requests and then becomes idle by
// itself, without a question and without ending the player.
void TestMainWindowJobs::tenFailuresThenSilence()
{
    m_site.setReply(kUpdatePath, "gone", 404);
    m_backup.setReply(kUpdatePath, "gone", 404);
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    // Time for an eleventh request, which would show in the counts below.
    QTest::qWait(300);
    QCOMPARE(m_site.requestCount(kUpdatePath), 5);
    QCOMPARE(m_backup.requestCount(kUpdatePath), 5);
    QCOMPARE(window->versionAttempts(), 10);
    QCOMPARE(window->versionFailures(), 10);
    QVERIFY(!window->isExiting());
}

void TestMainWindowJobs::updateAnswer_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("startWorks");
    // Tells whether a start is attempted, not whether it works: the second row expects true here
    // although startWorks is false.
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("toast");
    QTest::newRow("accepted: updater, then exit") << true << true << true << true << QString();
    QTest::newRow("accepted, updater does not start: keeps running")
        << true << false << true << false << QStringLiteral("更新程序无法启动，请稍后再试。");
    QTest::newRow("declined: nothing") << false << true << false << false << QString();
}

void TestMainWindowJobs::updateAnswer()
{
    QFETCH(bool, accept);
    QFETCH(bool, startWorks);
    QFETCH(bool, started);
    QFETCH(bool, exits);
    QFETCH(QString, toast);
    // Has to be set before the window is made, since the armed answer may accept the offer while
    // waitForChain() is still running.
    m_startSucceeds = startWorks;
    m_site.setReply(kUpdatePath, versionDocument(20));
    answerNextModal(accept);
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    // For an accepted offer this waits until the start is recorded. For a declined one it holds at
    // once, and the 50 ms after it are what would reveal an unwanted start.
    QTRY_COMPARE(m_started.isEmpty(), !started);
    QTest::qWait(50);
    if (started) {
        QCOMPARE(m_started.size(), 1);
        QVERIFY(m_started.first().endsWith(QStringLiteral("/PlumoAutoUpdate")));
    }
    // Exit depends on the start having worked: if the updater fails to start, the window stays
    // visible and a toast tells the user.
    QCOMPARE(window->isExiting(), exits);
    QCOMPARE(window->isVisible(), !exits);
    if (!toast.isEmpty()) {
        QVERIFY(popupNotifier->isVisible());
        QCOMPARE(popupNotifier->text(), toast);
    }
}

void TestMainWindowJobs::updateQuestionHasItsOwnBox()
{
    // The global box is busy with another question while the offer comes.
    m_site.setReply(kUpdatePath, versionDocument(20), 200);
    QWidget* offerBox = nullptr; // a box of the offer's own, gone once answered
    bool globalStillOpen = false;
    // Neither Rejected (0) nor Accepted (1), so the comparison below can pass only after exec()
    // has returned.
    int globalAnswer = -1;
    MainWidget* window = makeWindow();
    // This timer also fires inside the loop of the global box's exec(), which is how the offer can
    // be noticed and answered while that box is open.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != messageBox && !offerBox) {
            offerBox = modal;
            // Read before the offer is answered, since the global box is closed right after it.
            globalStillOpen = messageBox->isVisible();
            qobject_cast<MsgBox*>(modal)->reject();
            // Deferred to the next turn of the loop, so the offer's box is dealt with first;
            // closing the global box then lets exec() return.
            QTimer::singleShot(0, messageBox, &MsgBox::reject);
        }
    });
    poll.start(10);
    // exec() blocks until the box is closed, so it is started from the event loop that the QTRY
    // macro below runs.
    QTimer::singleShot(0, [&] {
        messageBox->setInfo(QStringLiteral("问题"), QStringLiteral("你真的要清空该歌曲列表?"), QPixmap(),
                            false);
        globalAnswer = messageBox->exec();
    });
    QTRY_VERIFY_WITH_TIMEOUT(offerBox != nullptr, 10000);
    QTRY_COMPARE(globalAnswer, int(QDialog::Rejected));
    // From here on the pointer is only compared, never followed, because the box may already be
    // deleted.
    QVERIFY(offerBox != messageBox);
    QVERIFY(globalStillOpen);
    // The global box kept its own question.
    QCOMPARE(messageBox->textLabel()->text(), QStringLiteral("你真的要清空该歌曲列表?"));
    QVERIFY(m_started.isEmpty());
    QVERIFY(!window->isExiting());
}

void TestMainWindowJobs::updateQuestionRunsNoLoopOfItsOwn()
{
    // The offer comes from the version check's answer: asking must not hold
    // that handler in a loop of its own, where every other answer, timer and
    // page script would run inside it.
    m_site.setReply(kUpdatePath, versionDocument(0));
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    bool otherWorkRan = false;
    // Queued before the question is asked: if the slot ran an event loop, this would fire inside
    // the call and set the flag.
    QTimer::singleShot(0, [&otherWorkRan] { otherWorkRan = true; });
    const auto seen = answerNextModal(false);
    window->slot_HasNewVersionUpdate();
    QVERIFY2(!otherWorkRan, "the question ran the event loop before it returned");
    auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    QVERIFY(box != messageBox);
    QVERIFY(box->isVisible());
    // The armed answer needs the event loop as well, so nothing can have been answered yet.
    QVERIFY(seen->isEmpty());
    // A second offer while the first is open asks nothing more.
    window->slot_HasNewVersionUpdate();
    QCOMPARE(QApplication::activeModalWidget(), box);
    // The answer, when it comes, is acted on: declined, the player runs on.
    QPointer<MsgBox> asked = box;
    QTRY_VERIFY(!seen->isEmpty());
    QTRY_VERIFY(asked.isNull());
    // Proves the check above meant something: the queued work was really waiting and ran as soon
    // as the loop did.
    QVERIFY(otherWorkRan);
    QVERIFY(m_started.isEmpty());
    QVERIFY(!window->isExiting());
}

void TestMainWindowJobs::pcIdUpload_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    QTest::newRow("stored id: no upload") << "stored" << actionReply("1") << false << false;
    QTest::newRow("accepted: stored") << "" << actionReply("1") << true << true;
    QTest::newRow("refused: stays empty") << "" << actionReply("0") << true << false;
    QTest::newRow("broken reply: stays empty") << "" << QByteArray("<html>") << true << false;
}

void TestMainWindowJobs::pcIdUpload()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, reply);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    currentSetting->pid = stored;
    // The settings object and the database start with the same id, so the database check at the
    // end begins from a known value and not from an earlier row's id.
    updateSettingText(database, QStringLiteral("pid"), stored);
    // Keeps the update question out of this test.
    m_site.setReply(kUpdatePath, versionDocument(0));
    m_site.setReply(kPcIdPath, reply);
    MainWidget* window = makeWindow();
    QVERIFY(waitForChain(window));
    if (asked) {
        QVERIFY(m_site.waitForRequests(1, 5000, kPcIdPath));
        // The settings are compared only once the upload has ended, because the id is kept or
        // dropped according to the reply.
        QTRY_VERIFY(!window->isPcIdUploadRunning());
        const QString candidate = window->pcIdCandidateText();
        QVERIFY(!candidate.isEmpty());
        const QByteArray query = m_site.requests(kPcIdPath).first().rawQuery;
        // Compared after decoding, as characters of the id such as the colons of a card address
        // may arrive percent-encoded.
        QCOMPARE(QUrl::fromPercentEncoding(query), QStringLiteral("pcid=") + candidate);
        // A refused or unreadable reply leaves the id empty both here and in the database, so no
        // id is stored that the site did not accept.
        QCOMPARE(currentSetting->pid, kept ? candidate : QString());
        QCOMPARE(readSettingValue(database, QStringLiteral("pid")), kept ? candidate : QString());
    } else {
        // Gives an unwanted upload 200 ms to reach the site before its absence is checked.
        QTest::qWait(200);
        QCOMPARE(m_site.requestCount(kPcIdPath), 0);
        QCOMPARE(currentSetting->pid, stored);
    }
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestMainWindowJobs)
#include "test_mainwindow_jobs.moc"
