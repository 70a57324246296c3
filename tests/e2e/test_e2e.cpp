// The player end to end: the real main window, as the program builds it, over
// the real core on its null sink, against the sample site served by the
// stand-in site. A restart is the window destroyed through its exit path and
// built again over the same store, with the settings read anew.
//
//  - the first start: the default list the site fills is what the play button
//    plays;
//  - signing in from the user bar, the automatic sign-in at a restart, signing
//    out and the restart after it;
//  - songs handed over by a sample-site page through the "api" bridge: in the
//    default list, kept over a restart, played by the player panel (pause,
//    resume, seek, the title and the time);
//  - downloads queued by the pages' bridge calls (a single song, a batch),
//    stopped and resumed, landing whole; a second player killed mid-download
//    and the restart that resumes it from its resume file;
//  - a site request whose server stops answering mid-reply ends at the reply
//    time-out; the program's exit stays bounded while a site request of the
//    thread pool still waits for a server that never answers.

#include "../mainwindow/mainwindowtestsupport.h"
#include "cloudcollection.h"
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "downloadmodel.h"
#include "entity_account.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "findbutton.h"
#include "globals.h"
#include "localdatabase.h"
#include "m_download_widget3.h"
#include "m_music_widget3.h"
#include "mainleftmiddlewidget.h"
#include "mainlefttopwidget.h"
#include "mainleftwidget.h"
#include "mainrightmiddlewidget.h"
#include "mainrighttopwidget.h"
#include "mainrightwidget.h"
#include "mainwidget.h"
#include "playertestsupport.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qprogressindicator.h"
#include "resumefile.h"
#include "samplesite.h"
#include "signindialog.h"
#include "sitecipher.h"
#include "siteconfig.h"
#include "siterequest.h"
#include "soundcore.h"
#include "standinsite.h"
#include "startup.h"
#include "storagefolders.h"
#include "textscroller.h"
#include "timeindicator.h"
#include "userinfo_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <csignal>
#include <memory>

namespace
{

const char* const kDownloadChild = "--download-child";
const char* const kProgramChild = "--program-child";
// Bytes of each range a held song sends (a range of the smallest song holds
// about 20000).
const qint64 kHeldBytes = 8000;

// The song of the sample site served at `quality` ("64k", "320k").
QString servedFile(int id, const QString& quality)
{
    return QStringLiteral(PLUMO_SAMPLE_SITE_DIR "/music/%1/%2.mp3").arg(quality).arg(id);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serves both qualities of `id` at `bytesPerSecond` a connection (0: at once).
void serveSong(StandInSite& site, int id, int bytesPerSecond)
{
    for (const QString& quality : {QStringLiteral("64k"), QStringLiteral("320k")}) {
        StandInSite::Route route;
        route.filePath = servedFile(id, quality);
        if (bytesPerSecond > 0) {
            // Each range stops at kHeldBytes and waits there: a download stands
            // mid-way until the test stops or kills it, however long the test
            // takes to see it (a whole range once took less than a busy
            // machine's pause).
            route.fault = StandInSite::Fault::Trickle;
            route.trickleBytesPerSecond = bytesPerSecond;
            route.trickleHoldAfterBytes = kHeldBytes;
        }
        site.setRoute("*", QStringLiteral("/music/%1/%2.mp3").arg(quality).arg(id).toLatin1(), route);
    }
}

// Runs `action` on the first visible top-level window of type T, polling until
// `action` returns true (it is called again while it returns false).
template <typename T> void whenShown(const std::function<bool(T*)>& action)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, waited] {
        *waited += 20;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<T*>(w); window && window->isVisible() && action(window)) {
                timer->stop();
                timer->deleteLater();
                delete waited;
                return;
            }
        }
        if (*waited > 20000) {
            timer->stop();
            timer->deleteLater();
            delete waited;
        }
    });
    timer->start();
}

// Clicks the download dialog's button once its offer has come, once.
void downloadWhenOffered()
{
    whenShown<DownloadDialog>([](DownloadDialog* dialog) {
        if (dialog->isInfoRunning() || !dialog->downloadButton()->isEnabled())
            return false;
        dialog->bntDownload_Click();
        return true;
    });
}

QVariant runInPortal(MainWidget* window, const QString& script)
{
    return window->rightWidget()->middleWidget()->webView()->page()->mainFrame()->evaluateJavaScript(script);
}

bool portalReady(MainWidget* window)
{
    return PlayerTest::portalPageReady(window);
}

PlayListItem* queuedSong(M_Download_Widget3* page, int id, int* row = nullptr)
{
    DownloadModel* queue = page->queue();
    for (int i = 0; queue && i < queue->count(); ++i) {
        if (queue->item(i)
                ->value(PlayListItem::MusicKey)
                .startsWith(QString::number(id) + QLatin1Char('_'))) {
            if (row)
                *row = i;
            return queue->item(i);
        }
    }
    return nullptr;
}

// Both ranges of the resume file beside `temporary` have moved on by `bytes`.
bool bothRangesMoved(const QString& temporary, qint64 bytes, QList<RangeEntry>* at = nullptr)
{
    QList<RangeEntry> entries;
    if (!readResumeFile(resumeFilePath(temporary), &entries) || entries.size() != 2)
        return false;
    for (const RangeEntry& e : entries) {
        if (e.position < e.start + bytes)
            return false;
    }
    if (at)
        *at = entries;
    return true;
}

// The Range starts of the GETs of `path`, in order.
QList<qint64> rangeStarts(const StandInSite& site, const QString& path)
{
    QList<qint64> starts;
    for (const StandInSite::Request& r : site.requests(path.toLatin1())) {
        if (r.method != "GET")
            continue;
        const QByteArray range = r.header("Range");
        if (range.startsWith("bytes="))
            starts << range.mid(6, range.indexOf('-') - 6).toLongLong();
        else
            starts << 0;
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The globals of a player against the sample site at 127.0.0.1:`port` (a child
// process: the parent serves the site).
void useSiteAt(quint16 port)
{
    initPlumoResources();
    loadSiteConfig();
    pointAllSiteHostsAt(QStringLiteral("127.0.0.1"), port);
    SiteCipher::setSystemKey(SampleSite::kCipherKey);
    setSiteReplyTimeoutMs(3000);
    initGlobals();
}

// A second player over the same store: signs in automatically, queues song
// `id` through the page's bridge and downloads it until it is killed.
int runDownloadChild(quint16 port, int id)
{
    QApplication::setQuitOnLastWindowClosed(false);
    useSiteAt(port);
    auto* window = new MainWidget(nullptr);
    window->showWidget();
    // Asks again while the song is not queued: the portal may be loading a
    // page anew (after the sign-in) when the first call goes out.
    auto* poll = new QTimer(window);
    poll->setInterval(200);
    auto clock = std::make_shared<QElapsedTimer>();
    auto busy = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, window, [window, id, clock, busy] {
        M_Download_Widget3* page = window->leftWidget()->middleWidget()->downloadPage();
        if (PlayListItem* row = queuedSong(page, id)) {
            // What the row does, for the parent's log when its wait fails.
            static QString said;
            const QString status = row->value(PlayListItem::Status);
            if (status != said) {
                said = status;
                qInfo("download child: song %d %s", id, qPrintable(status));
            }
            return;
        }
        if (*busy || currentUser->HYname.isEmpty() || !portalReady(window))
            return;
        if (clock->isValid() && clock->elapsed() < 3000)
            return;
        clock->start();
        *busy = true;
        qInfo("download child: signed in, asking for song %d", id);
        downloadWhenOffered();
        runInPortal(window, QStringLiteral("downloadSong(%1)").arg(id));
        *busy = false;
    });
    poll->start();
    return QApplication::exec();
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void firstStartPlaysTheDefaultList();
    void signInRestartSignOut();
    void handedOverSongsSurviveARestartAndPlay();
    void playerPanel();
    void downloads();
    void killedMidDownloadResumesAtRestart();
    void siteGetEndsWhenTheServerStops_data();
    void siteGetEndsWhenTheServerStops();
    void exitIsBoundedWithARequestOutstanding();

private:
    void startWindow();
    void stopWindow();
    void signInFromTheBar(bool remember);
    MainRightTopWidget* bar() const { return m_window->rightWidget()->topWidget(); }
    MainLeftTopWidget* panel() const { return m_window->leftWidget()->topWidget(); }
    M_Download_Widget3* downloadPage() const
    {
        return m_window->leftWidget()->middleWidget()->downloadPage();
    }

    StandInSite* m_site = nullptr;
    MainWidget* m_window = nullptr;
    SampleSite::Song m_handedOver{};
};

void TestEndToEnd::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_site = new StandInSite;
    QVERIFY(m_site->isListening());
    initPlumoResources();
    PlayerTest::useSampleSite(*m_site);
    QVERIFY(database && database->isOpen());
    startWindow();
}

void TestEndToEnd::cleanup()
{
    // Dialogs left open go; the window stays for the next scene.
    MainWindowTest::closeStrayWindows();
    if (m_window) {
        m_window->showWidget();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
}

void TestEndToEnd::cleanupTestCase()
{
    stopWindow();
    delete m_site;
}

void TestEndToEnd::startWindow()
{
    stopWindow();
    // What a new start reads: the settings row and the storage folders,
    // nobody signed in yet.
    *currentSetting = Entity_Setting();
    readSettings(database);
    initStorageFolders();
    *currentUser = Entity_User();
    m_window = new MainWidget(nullptr);
    m_window->showWidget();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestEndToEnd::stopWindow()
{
    if (!m_window)
        return;
    m_window->clickExitApp();
    MainWindowTest::settleQuitRequest();
    delete m_window;
    m_window = nullptr;
    MainWindowTest::closeStrayWindows();
    QThreadPool::globalInstance()->waitForDone(10000);
    CloudCollection::instance()->forgetMember();
}

void TestEndToEnd::signInFromTheBar(bool remember)
{
    const SampleSite::Member member = SampleSite::member();
    auto boxText = std::make_shared<QString>();
    whenShown<SigninDialog>([member, remember, boxText](SigninDialog* dialog) {
        dialog->nameBox()->setEditText(member.name);
        dialog->passwordField()->setText(member.password);
        dialog->rememberBox()->setChecked(remember);
        *boxText = dialog->rememberBox()->text();
        QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(bar()->loginButton(), Qt::LeftButton); // runs the dialog until it closes
    QCOMPARE(*boxText, QStringLiteral("保存密码，下次自动登录"));
}

void TestEndToEnd::firstStartPlaysTheDefaultList()
{
    // The first start fills the default list from the site; the play button
    // plays its current song.
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    QTRY_VERIFY_WITH_TIMEOUT(PlayListManager::instance()->selectedPlayList()->count() > 0, 10000);
    QTRY_VERIFY(!page->isRequestRunning());
    QTest::mouseClick(panel()->playButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(SoundCore::instance()->state(), Plumo::Playing, 10000);
    m_window->play_Play();
    QTRY_COMPARE(SoundCore::instance()->state(), Plumo::Paused);
}

void TestEndToEnd::signInRestartSignOut()
{
    const SampleSite::Member member = SampleSite::member();
    QVERIFY(bar()->loginButton()->isVisible());
    signInFromTheBar(true);
    QTRY_VERIFY(bar()->nameButton()->isVisible());
    QCOMPARE(bar()->nameButton()->text(), member.name);
    QCOMPARE(currentUser->HYname, member.name);
    QCOMPARE(readSettingValue(database, QStringLiteral("autologin")).toInt(), 1);

    // The next start signs the member in by itself.
    stopWindow();
    m_site->clearRequests();
    startWindow();
    QTRY_VERIFY_WITH_TIMEOUT(bar()->nameButton()->isVisible(), 10000);
    QCOMPARE(bar()->nameButton()->text(), member.name);
    QCOMPARE(m_site->requestCount("/HY_logon.asp"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(cloudFolderList != nullptr, 10000);

    // Signing out ends the automatic sign-in; the remembered account stays as it was.
    QTest::mouseClick(bar()->nameButton(), Qt::LeftButton);
    Userinfo_Dialog* info = bar()->userinfoDialog();
    QVERIFY(info && info->isVisible());
    QPushButton* signOut = buttonWithText(info, QStringLiteral("注销登录"));
    QVERIFY(signOut);
    QTest::mouseClick(signOut, Qt::LeftButton);
    QTRY_VERIFY(bar()->loginButton()->isVisible());
    QVERIFY(!bar()->nameButton()->isVisible());
    QVERIFY(currentUser->HYname.isEmpty());
    QVERIFY(!cloudFolderList);
    QCOMPARE(readSettingValue(database, QStringLiteral("autologin")).toInt(), 0);
    QVERIFY(readSettingValue(database, QStringLiteral("password")).isEmpty());
    QCOMPARE(readSettingValue(database, QStringLiteral("currentuser_name")), member.name);
    std::unique_ptr<QList<Entity_Account*>> accounts(readUserList(database));
    QCOMPARE(accounts->size(), 1);
    QCOMPARE(accounts->first()->user_name, member.name);
    QCOMPARE(accounts->first()->password, member.password);
    qDeleteAll(*accounts);

    // Another start stays signed out; the dialog offers the remembered account.
    stopWindow();
    m_site->clearRequests();
    startWindow();
    QThreadPool::globalInstance()->waitForDone(10000);
    QCoreApplication::processEvents();
    QCOMPARE(m_site->requestCount("/HY_logon.asp"), 0);
    QVERIFY(bar()->loginButton()->isVisible());
    QVERIFY(currentUser->HYname.isEmpty());
    auto offered = std::make_shared<int>(-1);
    whenShown<SigninDialog>([offered](SigninDialog* dialog) {
        *offered = dialog->accountList()->count();
        dialog->close();
        return true;
    });
    QTest::mouseClick(bar()->loginButton(), Qt::LeftButton);
    QCOMPARE(*offered, 1);
}

void TestEndToEnd::handedOverSongsSurviveARestartAndPlay()
{
    QTRY_VERIFY_WITH_TIMEOUT(portalReady(m_window), 15000);
    M_Music_Widget3* page = m_window->leftWidget()->middleWidget()->musicPage();
    QTRY_VERIFY(!page->isRequestRunning());
    const QList<SampleSite::Song> fresh = PlayerTest::sampleSongsOutsideDefaultList();
    QVERIFY(fresh.size() >= 2);
    const SampleSite::Song first = fresh.at(0);
    const SampleSite::Song second = fresh.at(1);
    runInPortal(m_window, QStringLiteral("playSongs([%1, %2])").arg(first.id).arg(second.id));
    QTRY_COMPARE(popupNotifier->text(), QStringLiteral("音乐成功添加"));
    PlayListModel* shown = PlayListManager::instance()->selectedPlayList();
    QCOMPARE(currentLocalListId, 1);
    QCOMPARE(shown->currentItem()->value(PlayListItem::Name), first.name);
    QTRY_COMPARE_WITH_TIMEOUT(SoundCore::instance()->state(), Plumo::Playing, 10000);

    // After a restart the default list still holds both, the first current.
    stopWindow();
    startWindow();
    QVERIFY(isUrlInFolder(database, 1, first.path()));
    QVERIFY(isUrlInFolder(database, 1, second.path()));
    shown = PlayListManager::instance()->selectedPlayList();
    QStringList names;
    for (int i = 0; i < shown->count(); ++i)
        names << shown->item(i)->value(PlayListItem::Name);
    QVERIFY2(names.contains(first.name) && names.contains(second.name), qPrintable(names.join(',')));
    QVERIFY(shown->currentItem());
    QCOMPARE(shown->currentItem()->value(PlayListItem::Name), first.name);
    QCOMPARE(SoundCore::instance()->state(), Plumo::Stopped);
    m_handedOver = first;
}

void TestEndToEnd::playerPanel()
{
    if (m_handedOver.id == 0)
        QSKIP("needs the song handed over before");
    SoundCore* core = SoundCore::instance();
    QTest::mouseClick(panel()->playButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(core->state(), Plumo::Playing, 10000);
    QCOMPARE(panel()->playButton()->picName(), QStringLiteral(":/sysButton/player_pause"));
    QTRY_COMPARE(panel()->titleScroller()->m_titleText, m_handedOver.name);
    QTRY_VERIFY(qAbs(panel()->positionSlider()->maximum() - m_handedOver.seconds * 1000) < 500);
    // the time runs
    QTRY_VERIFY_WITH_TIMEOUT(panel()->timeDisplay()->time() >= 1, 5000);

    QTest::mouseClick(panel()->playButton(), Qt::LeftButton);
    QTRY_COMPARE(core->state(), Plumo::Paused);
    QCOMPARE(panel()->playButton()->picName(), QStringLiteral(":/sysButton/player_play"));
    const int pausedAt = panel()->timeDisplay()->time();
    QTest::mouseClick(panel()->playButton(), Qt::LeftButton);
    QTRY_COMPARE(core->state(), Plumo::Playing);
    // (a resume passes through the panel's waiting state: the time shows 0
    // until the core's next report)
    QTRY_VERIFY(panel()->timeDisplay()->time() >= pausedAt);
    QVERIFY(!panel()->spinner()->isVisible());

    // a seek lands where the slider was put
    QSignalSpy elapsed(core, &SoundCore::elapsedChanged);
    const int target = (m_handedOver.seconds - 2) * 1000;
    panel()->positionSlider()->setValue(target);
    QTRY_VERIFY(!elapsed.isEmpty());
    QVERIFY(elapsed.first().first().toLongLong() >= target);
    QTRY_VERIFY(panel()->timeDisplay()->time() >= target / 1000);
    m_window->play_Play(); // pause: nothing plays during the next scenes
    QTRY_COMPARE(core->state(), Plumo::Paused);
}

void TestEndToEnd::downloads()
{
    signInFromTheBar(true);
    QTRY_VERIFY(!currentUser->HYname.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(portalReady(m_window), 15000);
    const int single = 1002;
    const QList<int> batch{1004, 1006};
    serveSong(*m_site, single, 6000);
    for (int id : batch)
        serveSong(*m_site, id, 0);

    // A single song through the page's bridge: the dialog offers it, its
    // button queues it.
    downloadWhenOffered();
    runInPortal(m_window, QStringLiteral("downloadSong(%1)").arg(single));
    M_Download_Widget3* page = downloadPage();
    QTRY_VERIFY(queuedSong(page, single));
    QTRY_COMPARE_WITH_TIMEOUT(queuedSong(page, single)->value(PlayListItem::Status),
                              QStringLiteral("downing"), 10000);
    const QString quality = queuedSong(page, single)->value(PlayListItem::MusicKey).section('_', 1);
    const QString singleTemporary = queuedSong(page, single)->value(PlayListItem::LocalFolder);
    const QString singleFinal = queuedSong(page, single)->value(PlayListItem::LocalUrl);
    const QString singlePath = QStringLiteral("/music/%1/%2.mp3").arg(quality).arg(single);
    QVERIFY(singleFinal.startsWith(currentSetting->download_folder));

    // Stopped mid-way, then resumed from where it stopped.
    QTRY_VERIFY_WITH_TIMEOUT(bothRangesMoved(singleTemporary, 1000), 60000);
    int row = -1;
    QVERIFY(queuedSong(page, single, &row));
    page->slot_startStopDownload(row);
    QCOMPARE(queuedSong(page, single)->value(PlayListItem::Status), QStringLiteral("stop"));
    QTRY_COMPARE_WITH_TIMEOUT(page->endingTaskCount(), 0, 10000);
    QList<RangeEntry> stoppedAt;
    QVERIFY(bothRangesMoved(singleTemporary, 1000, &stoppedAt));
    QVERIFY(!QFile::exists(singleFinal));
    m_site->clearRequests();
    serveSong(*m_site, single, 0);
    QVERIFY(queuedSong(page, single, &row));
    page->slot_startStopDownload(row);

    // A batch through the page's bridge.
    runInPortal(m_window, QStringLiteral("downloadSongs([%1, %2])").arg(batch.at(0)).arg(batch.at(1)));
    DownloadBatchDialog* batchDialog = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<DownloadBatchDialog*>(w); d && d->isVisible())
                batchDialog = d;
        }
        return batchDialog != nullptr;
    }());
    QTRY_VERIFY_WITH_TIMEOUT(!batchDialog->isInfoRunning() && batchDialog->downloadButton()->isEnabled(),
                             10000);
    QCOMPARE(batchDialog->songs().size(), batch.size());
    // one row a song, though the offer has a low-quality section too
    QCOMPARE(batchDialog->rowBoxes().size(), batch.size());
    QCOMPARE(batchDialog->countLabel()->text(), QStringLiteral("共选择 %1 首").arg(batch.size()));
    batchDialog->bntDownload_Click();
    QHash<int, QString> finals{{single, singleFinal}};
    QHash<int, QString> qualities{{single, quality}};
    for (int id : batch) {
        QTRY_VERIFY(queuedSong(page, id));
        finals[id] = queuedSong(page, id)->value(PlayListItem::LocalUrl);
        qualities[id] = queuedSong(page, id)->value(PlayListItem::MusicKey).section('_', 1);
    }

    // Everything lands whole in the download folder.
    QTRY_COMPARE_WITH_TIMEOUT(page->queue()->count(), 0, 30000);
    for (auto it = finals.cbegin(); it != finals.cend(); ++it) {
        QVERIFY2(QFile::exists(it.value()), qPrintable(it.value()));
        QCOMPARE(readAll(it.value()), readAll(servedFile(it.key(), qualities.value(it.key()))));
    }
    // the stopped song went on from the positions of its resume file
    QList<qint64> expected{stoppedAt.at(0).position, stoppedAt.at(1).position};
    QCOMPARE(rangeStarts(*m_site, singlePath), expected);
    QVERIFY(!QFile::exists(resumeFilePath(singleTemporary)));
}

void TestEndToEnd::killedMidDownloadResumesAtRestart()
{
    // The member stays signed in with the password kept (the scene before).
    QCOMPARE(readSettingValue(database, QStringLiteral("autologin")).toInt(), 1);
    const int id = 1005;
    serveSong(*m_site, id, 6000);
    stopWindow();
    m_site->clearRequests();

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(
        {QString::fromLatin1(kDownloadChild), QString::number(m_site->port()), QString::number(id)});
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start();
    QVERIFY(child.waitForStarted(5000));
    // Its row gets stored, then both ranges come in.
    QString temporary;
    QString quality;
    const bool started = QTest::qWaitFor(
        [&] {
            for (const QString& q : {QStringLiteral("64k"), QStringLiteral("320k")}) {
                const QString candidate = downloadCacheDir + QStringLiteral("/%1_%2").arg(id).arg(q);
                if (bothRangesMoved(candidate, 2000)) {
                    temporary = candidate;
                    quality = q;
                    return true;
                }
            }
            return false;
        },
        90000);
    if (!started)
        child.kill(); // not left running behind a failed check
    QVERIFY2(started, "the second player did not download the song");
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(5000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QList<RangeEntry> at;
    QVERIFY(readResumeFile(resumeFilePath(temporary), &at));
    QCOMPARE(at.size(), 2);
    // a range is done when its position is one past its last byte (the last
    // range's end is already one past it)
    QList<qint64> resumedFrom;
    for (const RangeEntry& e : at) {
        if (e.position < (e.index == at.size() - 1 ? e.end : e.end + 1))
            resumedFrom << e.position;
    }
    QVERIFY(!resumedFrom.isEmpty());

    // The restart finds the row and resumes it from its resume file.
    m_site->clearRequests();
    serveSong(*m_site, id, 0);
    startWindow();
    M_Download_Widget3* page = downloadPage();
    PlayListItem* row = queuedSong(page, id);
    QVERIFY(row);
    const QString final = row->value(PlayListItem::LocalUrl);
    QTRY_COMPARE_WITH_TIMEOUT(page->queue()->count(), 0, 30000);
    QCOMPARE(readAll(final), readAll(servedFile(id, quality)));
    QCOMPARE(rangeStarts(*m_site, QStringLiteral("/music/%1/%2.mp3").arg(quality).arg(id)), resumedFrom);
}

void TestEndToEnd::siteGetEndsWhenTheServerStops_data()
{
    QTest::addColumn<bool>("reset");
    QTest::newRow("server silent mid-reply") << false;
    QTest::newRow("connection reset mid-reply") << true;
}

void TestEndToEnd::siteGetEndsWhenTheServerStops()
{
    QFETCH(bool, reset);
    // A server that sends the head and part of the body, then goes silent
    // (gone without closing) or resets the connection.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            held << s;
            connect(s, &QTcpSocket::readyRead, s, [s, reset] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                s->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n<CATALOG>");
                s->write(QByteArray(1000, ' '));
                s->flush();
                if (reset)
                    QTimer::singleShot(100, s, [s] { s->abort(); });
            });
        }
    });
    setSiteReplyTimeoutMs(1500);
    const QString url = QStringLiteral("http://127.0.0.1:%1/xml/list.xml").arg(server.serverPort());
    QFuture<bool> get = QtConcurrent::run([url] { return siteGet(url, [](QIODevice*) {}); });
    QTRY_VERIFY_WITH_TIMEOUT(get.isFinished(), 20000);
    QVERIFY(!get.result());
    setSiteReplyTimeoutMs(3000);
    server.close();
    qDeleteAll(held);
}

void TestEndToEnd::exitIsBoundedWithARequestOutstanding()
{
    // A site that takes every connection and never answers; the program's
    // replies wait two minutes for it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection())
            held << s;
    });
    const QString root = MainWindowTest::workDir() + QStringLiteral("/exitchild");
    for (const char* dir : {"public", "home", "config"})
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(dir)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PUBLIC"), root + QStringLiteral("/public"));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("PLUMO_CONFIG_DIR"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("PLUMO_SITE_HOST"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setArguments({QString::fromLatin1(kProgramChild)});
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    QVERIFY(program.waitForStarted(5000));
    // The start-up's site requests are out and waiting.
    QTRY_VERIFY_WITH_TIMEOUT(held.size() >= 2, 30000);
    ::kill(pid_t(program.processId()), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    // The exit's own wait is bounded at 5 s; the bound here leaves room for a
    // loaded machine and is still far less than the replies' two minutes.
    const bool ended = program.waitForFinished(45000);
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    QVERIFY2(ended, "the program did not end while a site request was outstanding");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    qInfo("exit took %lld ms", clock.elapsed());
    qDeleteAll(held);
}

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], kProgramChild) == 0) {
        // The whole program; its site replies wait two minutes.
        setSiteReplyTimeoutMs(120000);
        char* args[] = {argv[0], nullptr};
        int count = 1;
        return runPlumo(count, args);
    }
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kDownloadChild) == 0)
        return runDownloadChild(quint16(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toInt());
    TestEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e.moc"
