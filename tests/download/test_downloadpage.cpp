// The download page and its scheduler: the timed jobs, the queue walk with the
// thread-count limit, start/stop/delete of rows against the stand-in site, the
// end of a download (rename over, a rename that fails), a restart right after a
// stop, the finished list's actions, the layout, the painted queue list, and
// the periodic backup on the pool.
#include "databaselocation.h"
#include "downloadlistwidget.h"
#include "downloadmodel.h"
#include "downloadrules.h"
#include "downloadscheduler.h"
#include "downloadwindowsupport.h"
#include "entity_folder.h"
#include "httptask.h"
#include "httpthread.h"
#include "listwidget.h"
#include "m_download_widget3.h"
#include "news_dialog.h"
#include "playlistmodel.h"
#include "playlistslider.h"
#include "resumefile.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <sys/stat.h>

using namespace dltest;
using namespace DownloadScheduling;

// Registers the pointer type with Qt's meta-type system, so that a PlayListItem* can be held in a
// QVariant.
Q_DECLARE_METATYPE(PlayListItem*)

namespace
{
// Runs on the default database connection and reads the first column of the first row. When the
// statement fails or yields no row the result is an invalid QVariant, which toInt() turns into 0
// and toString() into an empty string.
QVariant scalar(const QString& sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Takes the status texts of the whole queue in row order, so that a test can compare the state of
// all rows in one step.
QStringList statuses(DownloadModel* model)
{
    return model->getStatuses(0, model->count());
}
} // namespace

// Each slot with a _data partner runs once for every row that partner adds; init() and cleanup()
// run around each of those runs. One environment (database, test site, settings, lists) serves the
// whole run, while the page is made anew. The page's timer is stopped, so time passes in ticks: a
// test calls updateTaskInfo() once for each tick it wants. The downloads themselves need the event
// loop, which the QTRY macros, qWait() and QSignalSpy::wait() keep turning.
class TestDownloadPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void timedJobs_data();
    void timedJobs();
    void newsDecision_data();
    void newsDecision();
    void newsWaitsForAnOpenDialog_data();
    void newsWaitsForAnOpenDialog();
    void vipDecision_data();
    void vipDecision();
    void walk_data();
    void walk();
    void speed_data();
    void speed();

    void listRowsAndSlider();
    void listButtons_data();
    void listButtons();
    void listWheelAndBar();

    void layout_data();
    void layout();
    void queueWalkWithLimit();
    void downloadLandsInPlace_data();
    void downloadLandsInPlace();
    void finishedDownloadJoinsTheListOnShow();
    void downloadToAnotherDisk();
    void renameFailureKeepsFiles();
    void errorThenRestart();
    void restartRightAfterStop();
    void deleteRunningRow_data();
    void deleteRunningRow();
    void deleteAllAsks();
    void progressReport();
    void resumesAfterRestart();
    void finishedListActions();
    void copyToLocalList();
    void periodicBackupOnThePoolAndRetriedAfterWrites_data();
    void periodicBackupOnThePoolAndRetriedAfterWrites();

private:
    // Queues song `id` of `size` bytes served at /a/music/song<id>.mp3.
    PlayListItem* queueSong(int id, int size, int trickle = 0);
    QByteArray m_bytes;
    // Lives as long as the test object, so tables, routes and settings carry over from one test to
    // the next unless init() resets them.
    WindowEnvironment m_env;
    // Owned here: init() creates it, cleanup() deletes it, and resumesAfterRestart() swaps it for
    // a second page in between.
    M_Download_Widget3* m_page = nullptr;
    // Folder under the working directory that holds the files the test site serves; queueSong()
    // writes them there.
    QString m_served;
};

void TestDownloadPage::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without an environment.
    QVERIFY(m_env.setUp());
    HttpThread::setIdleTimeoutMs(3000);
    m_served = QDir::currentPath() + QStringLiteral("/served");
    // Replaces the opener for the whole run, so that no test starts a file manager or browser.
    // finishedListActions() puts in a recorder for a while and then restores this one.
    M_Download_Widget3::openUrl = [](const QUrl&) { return true; };
}

void TestDownloadPage::init()
{
    // The tables are emptied before the page is built, because a new page reads its queue from the
    // database; rows left by an earlier test would otherwise show up in it.
    deleteDownloadLog(&m_env.db, QStringLiteral("all"));
    QSqlQuery().exec(QStringLiteral("DELETE FROM musicdowned"));
    m_env.site.clearRequests();
    m_env.downloads->selectedPlayList()->clear();
    // The walk allows one more than this number, so with 2 a tick fills up to three running
    // downloads. queueWalkWithLimit() counts on that.
    m_env.setting.download_thread_count = 2;
    m_page = new M_Download_Widget3(nullptr);
    // From here on a tick happens when a test calls updateTaskInfo() and not in between. Without
    // this, a timer tick during a QTRY wait would start rows and move the job counters behind the
    // test's back.
    m_page->taskTimer()->stop();
    m_page->resize(290, 400);
    m_page->show();
}

void TestDownloadPage::cleanup()
{
    // Qt Test calls cleanup() after a failed test too, so a page whose downloads still run is also
    // torn down here before the next one is made.
    delete m_page;
    m_page = nullptr;
}

// Writes the song's bytes, sets up its route, and queues a record through the same rules the
// player uses. The content depends on size and id alone, so a test can rebuild it with
// songBytes(size, id) and compare. A trickle above 0 limits the site to that many bytes a second;
// 0 serves at full speed. Returns null when the record is not accepted, otherwise a row that stays
// with the queue and must not be deleted by the caller.
PlayListItem* TestDownloadPage::queueSong(int id, int size, int trickle)
{
    const QString file = QStringLiteral("%1/song%2.mp3").arg(m_served).arg(id);
    writeFile(file, songBytes(size, uint(id)));
    StandInSite::Route route;
    route.filePath = file;
    if (trickle > 0) {
        route.fault = StandInSite::Fault::Trickle;
        route.trickleBytesPerSecond = trickle;
    }
    m_env.site.setRoute("*", QByteArray("/a/music/song") + QByteArray::number(id) + ".mp3", route);
    Entity_Music music;
    music.musicid = id;
    music.name = QStringLiteral("song %1").arg(id);
    music.upload_url = QStringLiteral("music/song%1.mp3").arg(id);
    music.filesize = QStringLiteral("1.0");
    // The quality becomes part of the song's key: song 11 queued with 64k is later found in the
    // finished table as 11_64k.
    DownloadRules::prepareRecord(&music, QStringLiteral("64k"));
    if (!DownloadRules::queueRecord(&music))
        return nullptr;
    DownloadModel* queue = m_page->queue();
    // A newly queued record is the last row, so the item just added is found by position and not
    // by a search.
    return queue->item(queue->count() - 1);
}

// ---- decisions ---------------------------------------------------------------

void TestDownloadPage::timedJobs_data()
{
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("affiliate");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("news");
    // The once-per-run jobs come at ticks 81 (news), 181 (affiliate report) and 311 (notice). The
    // rows name the job due at that very tick, so a job that was due earlier shows as false: at
    // 181 the news is long past.
    QTest::newRow("80th: nothing") << 80 << false << false << false << false;
    QTest::newRow("81st: news") << 81 << false << false << false << true;
    QTest::newRow("181st: affiliate report") << 181 << false << true << false << false;
    QTest::newRow("311th: notice") << 311 << false << false << true << false;
    QTest::newRow("3101st: backup") << 3101 << true << false << false << false;
    // The backup counter starts over once the backup was due. 2 * 3101 = 6202 is therefore due
    // again, and 6203 is the first tick of a third period.
    QTest::newRow("6202nd: backup again") << 6202 << true << false << false << false;
    QTest::newRow("6203rd: nothing") << 6203 << false << false << false << false;
}

void TestDownloadPage::timedJobs()
{
    QFETCH(int, tick);
    QFETCH(bool, backup);
    QFETCH(bool, affiliate);
    QFETCH(bool, notice);
    QFETCH(bool, news);
    Ticks ticks;
    Due due;
    int affiliates = 0, notices = 0, newsCount = 0;
    // Replays the run from its first tick, since the outcome depends on the counters built up so
    // far. After the loop due holds the answer of the last tick, while the three sums cover the
    // whole run.
    for (int i = 1; i <= tick; ++i) {
        due = advance(ticks);
        affiliates += due.affiliate;
        notices += due.notice;
        newsCount += due.news;
    }
    QCOMPARE(due.backup, backup);
    QCOMPARE(due.affiliate, affiliate);
    QCOMPARE(due.notice, notice);
    QCOMPARE(due.news, news);
    // Each once-per-run job fires once at most, and is marked done when due.
    QVERIFY(affiliates <= 1 && notices <= 1 && newsCount <= 1);
    // The flag flips at the tick the report is due: still false for the rows at 80 and 81, true
    // from 181 on.
    QCOMPARE(ticks.affiliateSent, tick >= 181);
}

void TestDownloadPage::newsDecision_data()
{
    // Today is fixed at 15 March 2026 in the test below. Mode 1 ignores the stored date, mode 2
    // wants a date other than today, and mode 3 wants more than seven days: 7 March is 8 days back
    // and due, 8 March is 7 days back and not. With no date stored, modes 2 and 3 are due; mode 0
    // is not.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("due");
    QTest::newRow("every start") << 1 << "2026-03-15" << true;
    QTest::newRow("daily, first run of the day") << 2 << "2026-03-14" << true;
    QTest::newRow("daily, second run of the day") << 2 << "2026-03-15" << false;
    QTest::newRow("daily, nothing stored") << 2 << "" << true;
    QTest::newRow("weekly, 8 days") << 3 << "2026-03-07" << true;
    QTest::newRow("weekly, 7 days") << 3 << "2026-03-08" << false;
    QTest::newRow("weekly, nothing stored") << 3 << "" << true;
    QTest::newRow("other value") << 0 << "" << false;
}

void TestDownloadPage::newsDecision()
{
    QFETCH(int, mode);
    QFETCH(QString, last);
    QFETCH(bool, due);
    QCOMPARE(newsDue(mode, last, QDate(2026, 3, 15)), due);
}

void TestDownloadPage::newsWaitsForAnOpenDialog_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("nothing open: at its tick") << QString();
    QTest::newRow("a dialog waits for an answer") << QStringLiteral("dialog");
    QTest::newRow("a menu is open") << QStringLiteral("menu");
}

void TestDownloadPage::newsWaitsForAnOpenDialog()
{
    QFETCH(QString, open);
    m_env.setting.news_showing = 1; // every start
    Ticks& ticks = m_page->ticks();
    ticks = Ticks();
    // The other once-per-run jobs are marked done and the news counter is set to 80, so the next
    // tick is the 81st and can bring up the news window but neither the report nor the notice.
    ticks.affiliateSent = ticks.noticeShown = true;
    ticks.newsTicks = 80;

    // A question the user has not answered yet, or a menu still open.
    QDialog question;
    // Shown with show() and not exec(), the dialog is application-modal without blocking the test,
    // which has to go on calling ticks while the question is open.
    question.setWindowModality(Qt::ApplicationModal);
    QMenu menu;
    menu.addAction(QStringLiteral("entry"));
    if (open == QLatin1String("dialog")) {
        question.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &question);
    } else if (open == QLatin1String("menu")) {
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
    }

    m_page->updateTaskInfo(); // the 81st tick
    if (!open.isEmpty()) {
        // The news window would cover the question and take no input itself.
        QVERIFY(!m_page->newsDialog());
        // A second tick with the dialog still open shows that the news stays pending: it is
        // neither forced through nor counted as shown.
        m_page->updateTaskInfo();
        QVERIFY(!m_page->newsDialog());
        question.hide();
        menu.hide();
        QTRY_VERIFY(!QApplication::activeModalWidget() && !QApplication::activePopupWidget());
        m_page->updateTaskInfo(); // the first tick with nothing open
    }
    QVERIFY(m_page->newsDialog());
    QVERIFY(m_page->newsDialog()->isVisible());
    // Once a run.
    m_page->newsDialog()->close();
    // The accessor gives null once the closed window is gone, which may take a turn of the event
    // loop; hence the retrying check.
    QTRY_VERIFY(!m_page->newsDialog());
    // 100 ticks are more than the 81 the news waits for, so a counter that started over would
    // bring the window up a second time within this loop.
    for (int i = 0; i < 100; ++i)
        m_page->updateTaskInfo();
    QVERIFY(!m_page->newsDialog());
}

void TestDownloadPage::vipDecision_data()
{
    // Counted from 15 March 2026. 14 April is 30 days away and not due, 13 April is 29 days away
    // and due, so the reminder covers ends fewer than 30 days off, as well as past and unreadable
    // dates. With the box ticked, a reminder must also lie more than seven days back: 12 March is
    // 3 days ago and holds it off, 7 March is 8 days ago and does not.
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("alertBox");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("due");
    QTest::newRow("ends in 30 days") << "2026-04-14" << false << "" << false;
    QTest::newRow("ends in 29 days") << "2026-04-13" << false << "" << true;
    QTest::newRow("expired") << "2026-01-01" << false << "" << true;
    QTest::newRow("end does not parse") << "soon" << false << "" << true;
    QTest::newRow("box ticked, reminded 3 days ago") << "2026-03-20" << true << "2026-03-12" << false;
    QTest::newRow("box ticked, reminded 8 days ago") << "2026-03-20" << true << "2026-03-07" << true;
    QTest::newRow("box ticked, never reminded") << "2026-03-20" << true << "" << true;
}

void TestDownloadPage::vipDecision()
{
    QFETCH(QString, end);
    QFETCH(bool, alertBox);
    QFETCH(QString, last);
    QFETCH(bool, due);
    QCOMPARE(vipReminderDue(end, alertBox, last, QDate(2026, 3, 15)), due);
}

void TestDownloadPage::walk_data()
{
    // The limit is passed by one before the walk stops. With limit 2 and nothing running, rows 0,
    // 1 and 2 start; with three already running none does; with limit 1 and one running, one more
    // starts, which makes two. Rows in stop or error are passed over without using up a place.
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QList<int>>("started");
    QTest::newRow("five waiting, limit 2: three start")
        << QStringList{"waiting", "waiting", "waiting", "waiting", "waiting"} << 2 << QList<int>{0, 1, 2};
    QTest::newRow("stopped and failed rows neither start nor count")
        << QStringList{"stop", "error", "waiting", "waiting", "waiting", "waiting"} << 2
        << QList<int>{2, 3, 4};
    QTest::newRow("three running: none starts")
        << QStringList{"downing", "downing", "downing", "waiting"} << 2 << QList<int>{};
    QTest::newRow("one running, limit 1: one more")
        << QStringList{"downing", "waiting", "waiting"} << 1 << QList<int>{1};
}

void TestDownloadPage::walk()
{
    QFETCH(QStringList, queue);
    QFETCH(int, threads);
    QFETCH(QList<int>, started);
    QList<PlayListItem*> items;
    // The walk needs nothing but the items' statuses, so plain items without a model or a page are
    // enough here.
    for (const QString& status : queue) {
        auto* item = new PlayListItem;
        item->insert(PlayListItem::Status, status);
        items << item;
    }
    QList<int> rows;
    for (PlayListItem* item : rowsToStart(items, threads))
        rows << items.indexOf(item);
    // Freed before the comparison, because a failing QCOMPARE returns from the function at once
    // and would leave the items behind. The rows were already turned into plain numbers above.
    qDeleteAll(items);
    QCOMPARE(rows, started);
}

void TestDownloadPage::speed_data()
{
    QTest::addColumn<long>("bytes");
    QTest::addColumn<long>("ms");
    QTest::addColumn<QString>("text");
    // A kilobyte counts 1000 bytes here: 51200 bytes in 1000 ms give 51.2, where 1024 would give
    // 50.0. Zero milliseconds give an empty text instead of a division by zero, and 10 bytes in a
    // second round down to 0.0.
    QTest::newRow("51200 bytes in a second") << 51200L << 1000L << "51.2KB/S";
    QTest::newRow("no time yet") << 5000L << 0L << "";
    QTest::newRow("slow") << 10L << 1000L << "0.0KB/S";
}

void TestDownloadPage::speed()
{
    QFETCH(long, bytes);
    QFETCH(long, ms);
    QFETCH(QString, text);
    QCOMPARE(speedText(bytes, ms), text);
}

// ---- the painted list ----------------------------------------------------------

void TestDownloadPage::listRowsAndSlider()
{
    // The model is declared before the view and so outlives it: locals are destroyed in reverse
    // order, and the view works on the model it was given.
    DownloadModel model(QStringLiteral("value"), nullptr);
    DownloadListWidget view;
    QSignalSpy position(&view, &DownloadListWidget::positionChanged);
    view.resize(300, 300);
    view.show();
    view.setModel(&model);
    // Rows are 62 pixels high, so a view of 300 pixels holds 300 / 62 = 4 whole rows. The signal
    // carries the first visible row and the largest value it may take: 3 rows fit and give 0, and
    // 7 rows give 7 - 4 = 3.
    QCOMPARE(view.rowsPerPage(), 4);
    for (int i = 0; i < 3; ++i)
        model.add(new PlayListItem);
    QCOMPARE(position.last(), (QList<QVariant>{0, 0}));
    for (int i = 0; i < 4; ++i)
        model.add(new PlayListItem);
    QCOMPARE(position.last(), (QList<QVariant>{0, 3}));
    view.scroll(2);
    QCOMPARE(view.firstRow(), 2);
    QCOMPARE(position.last(), (QList<QVariant>{2, 3}));
}

void TestDownloadPage::listButtons_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("startStop");
    QTest::addColumn<int>("remove");
    // The two buttons lie side by side in each row: x 210 and 229 hit start/stop, 231 and 249 hit
    // delete, and 230 belongs to neither. The y values count from the row's top, so 62 + 45 = 107
    // lies at 45 inside the second row.
    QTest::newRow("start/stop at 210") << 210 << 40 << 0 << 1 << 0;
    QTest::newRow("start/stop at 229, y 57") << 229 << 57 << 0 << 1 << 0;
    QTest::newRow("230 is between the buttons") << 230 << 45 << 0 << 0 << 0;
    QTest::newRow("delete at 231") << 231 << 45 << 0 << 0 << 1;
    QTest::newRow("delete at 249") << 249 << 38 << 0 << 0 << 1;
    QTest::newRow("above the buttons") << 215 << 30 << 0 << 0 << 0;
    QTest::newRow("ctrl-click on a button") << 215 << 45 << int(Qt::ControlModifier) << 0 << 0;
    QTest::newRow("second row's delete") << 240 << 62 + 45 << 0 << 0 << 1;
}

void TestDownloadPage::listButtons()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, modifiers);
    QFETCH(int, startStop);
    QFETCH(int, remove);
    DownloadModel model(QStringLiteral("value"), nullptr);
    for (int i = 0; i < 3; ++i)
        model.add(new PlayListItem);
    DownloadListWidget view;
    view.resize(300, 300);
    view.show();
    view.setModel(&model);
    // The spies are connected before the click, since the signals are sent while the click is
    // being handled.
    QSignalSpy startSpy(&view, &DownloadListWidget::signal_startStopDownload);
    QSignalSpy deleteSpy(&view, &DownloadListWidget::signal_deleteDownload);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(x, y));
    QCOMPARE(startSpy.count(), startStop);
    QCOMPARE(deleteSpy.count(), remove);
    // Whole division gives the row from the click's height: 107 / 62 = 1 for the second row, and
    // 40 / 62 = 0 for the first. The signals are expected to carry this number.
    const int row = y / 62;
    if (startStop)
        QCOMPARE(startSpy.first().at(0).toInt(), row);
    if (remove)
        QCOMPARE(deleteSpy.first().at(0).toInt(), row);
    // A right click on an unselected row selects it alone and emits nothing.
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(215, 62 * 2 + 45));
    QCOMPARE(model.selectedIndexes(), QList<int>{2});
    QCOMPARE(startSpy.count(), startStop);
}

void TestDownloadPage::listWheelAndBar()
{
    DownloadModel model(QStringLiteral("value"), nullptr);
    for (int i = 0; i < 10; ++i)
        model.add(new PlayListItem);
    DownloadListWidget view;
    view.resize(300, 300);
    view.show();
    view.setModel(&model);
    // An angle delta of -120 is one notch of a usual wheel towards the user. It moves the list
    // three rows, so with 10 rows and 4 to a page the first row goes from 0 to 3 to 6 and then
    // stays, because 10 - 4 = 6.
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    QCOMPARE(view.firstRow(), 3);
    QApplication::sendEvent(&view, &down);
    QCOMPARE(view.firstRow(), 6); // never beyond the last page (10 - 4)
    QApplication::sendEvent(&view, &down);
    QCOMPARE(view.firstRow(), 6);
    QCOMPARE(DownloadListWidget::barLength(0.5, 300), 139);
}

// ---- the page --------------------------------------------------------------------

void TestDownloadPage::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("queueHeight");
    QTest::addColumn<int>("queueSlider");
    QTest::addColumn<int>("finishedHeight");
    QTest::addColumn<int>("finishedSlider");
    // The queue view is the page height less 70 and the finished list the height less 60. The
    // slider lengths are whole rows of 62 pixels that fit those heights: 230 and 240 hold three
    // (186), 430 holds six (372) and 440 holds seven (434). That is why the two sliders agree at
    // 300 but differ at 500.
    QTest::newRow("300 high") << QSize(290, 300) << 230 << 186 << 240 << 186;
    QTest::newRow("500 high") << QSize(290, 500) << 430 << 372 << 440 << 434;
}

void TestDownloadPage::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, queueHeight);
    QFETCH(int, queueSlider);
    QFETCH(int, finishedHeight);
    QFETCH(int, finishedSlider);
    m_page->resize(size);
    QCOMPARE(m_page->queueView()->geometry(), QRect(0, 51, size.width(), queueHeight));
    QCOMPARE(m_page->queueSlider()->geometry(), QRect(size.width() - 10, 51, 10, queueSlider));
    QCOMPARE(m_page->finishedList()->geometry(), QRect(0, 26, size.width(), finishedHeight));
    QCOMPARE(m_page->finishedSlider()->height(), finishedSlider);
    QCOMPARE(m_page->bottomBar()->pos(), QPoint(0, size.height() - 25));
    // A page 250 wide keeps what it had.
    const QRect before = m_page->queueView()->geometry();
    // The height changes along with the width, so a layout that did run for this size would move
    // the view's bottom edge and fail the comparison.
    m_page->resize(250, size.height() + 50);
    QCOMPARE(m_page->queueView()->geometry(), before);
}

void TestDownloadPage::queueWalkWithLimit()
{
    for (int id = 1; id <= 5; ++id)
        QVERIFY(queueSong(id, 200000, 20000));
    DownloadModel* queue = m_page->queue();
    m_page->updateTaskInfo();
    // With the limit at 2 the tick starts three rows. The next tick finds three running and adds
    // none.
    QCOMPARE(m_page->runningTasks().count(), 3);
    QCOMPARE(statuses(queue), (QStringList{"downing", "downing", "downing", "waiting", "waiting"}));
    // The table keeps "waiting" for rows the tick started.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog WHERE status = 'waiting'")).toInt(), 5);
    m_page->updateTaskInfo();
    QCOMPARE(m_page->runningTasks().count(), 3);

    // A stopped row frees its place; the button starts a row beyond the limit.
    m_page->slot_startStopDownload(0);
    QCOMPARE(queue->item(0)->value(PlayListItem::Status), QStringLiteral("stop"));
    // Two downloads still run after the stop, so this tick has one place to fill. It goes to row
    // 3, the first one waiting; the stopped row 0 is passed over.
    m_page->updateTaskInfo();
    QCOMPARE(statuses(queue), (QStringList{"stop", "downing", "downing", "downing", "waiting"}));
    m_page->slot_startStopDownload(4);
    QCOMPARE(m_page->runningTasks().count(), 4);

    // The statuses, the list of running tasks and the table change within this call. The tasks
    // themselves wind down afterwards and are counted by endingTaskCount() until they are gone.
    m_page->bntStopAll_Click();
    QCOMPARE(statuses(queue), (QStringList{"stop", "stop", "stop", "stop", "stop"}));
    QCOMPARE(m_page->runningTasks().count(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog WHERE status = 'stop'")).toInt(), 5);
    // The stopped tasks end and are released.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->endingTaskCount(), 0, 10000);
}

void TestDownloadPage::downloadLandsInPlace_data()
{
    QTest::addColumn<QString>("there");      // what the final path holds first
    QTest::addColumn<QString>("name");       // the final name asked for; empty: the queued one
    QTest::addColumn<QString>("placedName"); // the name the song has after
    QString long90;
    // Each of these characters takes three bytes in UTF-8, so 90 of them and the extension make
    // 274 bytes, above the 255 that common Linux file systems allow for a name. Cut to 83
    // characters it is 249 + 4 = 253 bytes; one more character would make 256.
    for (int i = 0; i < 90; ++i)
        long90 += QChar(0x4E00 + i);
    QString cut = long90.left(83) + QStringLiteral(".mp3");
    long90 += QStringLiteral(".mp3");
    QTest::newRow("a free name") << ""
                                 << ""
                                 << "song11.mp3";
    QTest::newRow("another file of that name stays; the song takes a free name") << "other"
                                                                                 << ""
                                                                                 << "song11 (1).mp3";
    QTest::newRow("the same song again keeps its name") << "same"
                                                        << ""
                                                        << "song11.mp3";
    QTest::newRow("a name longer than the disk takes is cut, its extension kept") << "" << long90 << cut;
}

void TestDownloadPage::downloadLandsInPlace()
{
    QFETCH(QString, there);
    QFETCH(QString, name);
    QFETCH(QString, placedName);
    PlayListItem* item = queueSong(11, 30000);
    QVERIFY(item);
    const QString folder = QFileInfo(item->value(PlayListItem::LocalUrl)).absolutePath();
    // The folder is removed so that a file left by an earlier row or run cannot take the wanted
    // name, which would change the name the song is given.
    QDir(folder).removeRecursively();
    if (!name.isEmpty())
        item->insert(PlayListItem::LocalUrl, folder + QLatin1Char('/') + name);
    const QString wanted = item->value(PlayListItem::LocalUrl);
    const QString finalPath = folder + QLatin1Char('/') + placedName;
    // In a queued row LocalFolder holds the full path of the temporary file, while LocalUrl holds
    // the path the finished song is meant to get. Both are read now because the row leaves the
    // queue at the end.
    const QString temporary = item->value(PlayListItem::LocalFolder);
    if (there == QLatin1String("other"))
        writeFile(wanted, "old");
    // The same size and seed as the served song give identical bytes, so the file already there
    // counts as this song and no numbered name is made for it.
    if (there == QLatin1String("same"))
        writeFile(wanted, songBytes(30000, 11));
    m_page->updateTaskInfo();
    // The row leaves the queue when its download has been placed and recorded, so an empty queue
    // is the sign that the results below can be checked.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->queue()->count(), 0, 10000);
    QCOMPARE(readFile(finalPath), songBytes(30000, 11));
    if (there == QLatin1String("other"))
        QCOMPARE(readFile(wanted), QByteArray("old"));
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(!QFile::exists(resumeFilePath(temporary)));
    // Finishing moves the record from one table to the other: the download log is empty and the
    // finished table has the song under its key, with the path it really got and not the one it
    // asked for.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT local_url FROM musicdowned WHERE musickey = '11_64k'")).toString(),
             finalPath);
    QCOMPARE(m_page->finishedCountLabel()->text(), QStringLiteral("(1)"));
    QCOMPARE(m_page->queueCountLabel()->text(), QStringLiteral("(0)"));
    bool inDefaultList = false;
    // Folder 1 is the default list, whose entries carry the local path in UploadUrl. The items
    // belong to the caller, so the loop has no early exit and deletes every one of them.
    for (PlayListItem* song : readFolderMusicItems(&m_env.db, 1)) {
        inDefaultList = inDefaultList || song->value(PlayListItem::UploadUrl) == finalPath;
        delete song;
    }
    QVERIFY(inDefaultList);
    QDir(folder).removeRecursively();
}

void TestDownloadPage::finishedDownloadJoinsTheListOnShow()
{
    // The finished tab is open, and empty, while a download ends.
    m_page->bntDownloadedBlock_Click();
    ListWidget* list = m_page->finishedList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->count(), 0);
    PlayListItem* item = queueSong(12, 20000);
    QVERIFY(item);
    const QString folder = QFileInfo(item->value(PlayListItem::LocalUrl)).absolutePath();
    QDir(folder).removeRecursively();
    m_page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->queue()->count(), 0, 10000);
    QCOMPARE(m_page->finishedCountLabel()->text(), QStringLiteral("(1)"));
    QCOMPARE(list->model()->count(), 1);
    // The row as the finished table reads it back after a switch of tabs.
    const QList<PlayListItem*> stored = readDownloadedItems(&m_env.db);
    QCOMPARE(stored.size(), 1);
    // The row added on the spot must match what a fresh read of the table gives, or the list would
    // look different after the user leaves the tab and comes back.
    for (int key :
         {PlayListItem::RowNumber, PlayListItem::MusicId, PlayListItem::Name, PlayListItem::UploadUrl,
          PlayListItem::TagPath, PlayListItem::MusicType, PlayListItem::MusicKey, PlayListItem::Format})
        QCOMPARE(list->model()->item(0)->value(key), stored.first()->value(key));
    qDeleteAll(stored);
    QDir(folder).removeRecursively();
}

void TestDownloadPage::downloadToAnotherDisk()
{
    // A download folder on another file system: run in a child of our own
    // with a tmpfs (a user and mount namespace of its own) as the folder.
    const QByteArray disk = qgetenv("PLUMO_TEST_OTHER_DISK");
    // The test plays two parts, told apart by this environment variable. Without it, this is the
    // parent, which starts the program again inside a new namespace and judges it by its exit
    // code. With it, this is the child, and the value is the folder where the tmpfs is mounted.
    if (disk.isEmpty()) {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        // Running the command true in a new namespace finds out beforehand whether the system
        // allows one, so that a refusal skips the test instead of failing it.
        if (unshare.isEmpty() ||
            QProcess::execute(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                        QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
            QSKIP("no user namespace here: test_finishedfile covers the move through its rename step");
        const QString target = QDir::currentPath() + QStringLiteral("/otherdisk");
        QVERIFY(QDir().mkpath(target));
        QProcess child;
        // The child writes straight to the parent's output, so its failed checks can be read in
        // the same log.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // In sh -c the first argument after the script is $0, here this program, and the next is
        // $1, the mount folder. Exit code 77 stands for a failed mount and leads to a skip. The
        // exec replaces the shell, so any other code is the test program's own, where 0 means no
        // failure. The mount disappears together with the namespace when the child ends.
        child.start(unshare,
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                     QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=4m plumo \"$1\" || exit 77; "
                                    "PLUMO_TEST_OTHER_DISK=\"$1\" exec \"$0\" downloadToAnotherDisk"),
                     QCoreApplication::applicationFilePath(), target});
        QVERIFY(child.waitForFinished(120000));
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
            QSKIP("no tmpfs can be made without root here: test_finishedfile covers the move through its "
                  "rename step");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }
    const QString folder = QString::fromLocal8Bit(disk);
    struct stat onDisk {
    };
    struct stat here {
    };
    QVERIFY(::stat(disk.constData(), &onDisk) == 0 && ::stat(".", &here) == 0);
    // Different device numbers prove that the folder is on another file system. On the same one a
    // plain rename would do, and the checks below would say nothing about a move between disks.
    QVERIFY(onDisk.st_dev != here.st_dev);
    PlayListItem* item = queueSong(21, 40000);
    QVERIFY(item);
    item->insert(PlayListItem::LocalUrl, folder + QStringLiteral("/song21.mp3"));
    const QString temporary = item->value(PlayListItem::LocalFolder);
    m_page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->queue()->count(), 0, 10000);
    QCOMPARE(readFile(folder + QStringLiteral("/song21.mp3")), songBytes(40000, 21));
    // No half or hidden file beside it; nothing left in the cache.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"song21.mp3"});
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(!QFile::exists(resumeFilePath(temporary)));
}

void TestDownloadPage::renameFailureKeepsFiles()
{
    PlayListItem* item = queueSong(12, 20000);
    QVERIFY(item);
    // The final path's folder is a file: the rename cannot succeed.
    const QString blocked = QDir::currentPath() + QStringLiteral("/blocked");
    // With a plain file in the place of the folder, no folder can be made there and no file put
    // into it, whatever rights the user has. The download itself succeeds; its last step fails.
    writeFile(blocked, "x");
    item->insert(PlayListItem::LocalUrl, blocked + QStringLiteral("/song12.mp3"));
    const QString temporary = item->value(PlayListItem::LocalFolder);
    m_page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(item->value(PlayListItem::Status), QStringLiteral("error"), 10000);
    QCOMPARE(item->value(PlayListItem::Speed), QStringLiteral("0KB/S"));
    // The complete bytes and the resume file both stay, the log row remains and nothing enters the
    // finished table, so the row can be tried again without losing what was loaded.
    QCOMPARE(readFile(temporary), songBytes(20000, 12));
    QVERIFY(QFile::exists(resumeFilePath(temporary)));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdowned")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog")).toInt(), 1);
    QCOMPARE(m_page->queue()->count(), 1);
    QFile::remove(blocked);
}

void TestDownloadPage::errorThenRestart()
{
    PlayListItem* item = queueSong(13, 10000);
    QVERIFY(item);
    // Both addresses of the song now answer with the same 1308 bytes of x in place of the file, so
    // turning from one to the other does not help and the row ends in error.
    m_env.site.setReply("/a/music/song13.mp3", QByteArray(1308, 'x'));
    m_env.site.setReply("/b/music/song13.mp3", QByteArray(1308, 'x'));
    m_page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(item->value(PlayListItem::Status), QStringLiteral("error"), 10000);
    QCOMPARE(m_page->runningTasks().count(), 1); // kept until the button replaces it
    m_page->updateTaskInfo();
    QCOMPARE(m_page->runningTasks().count(), 1); // an error row is not started by the tick
    StandInSite::Route route;
    route.filePath = m_served + QStringLiteral("/song13.mp3");
    // Restoring one of the two addresses is enough for the restart. The button replaces the failed
    // task and starts the row at once, without a tick.
    m_env.site.setRoute("*", "/a/music/song13.mp3", route);
    m_page->slot_startStopDownload(0);
    QCOMPARE(item->value(PlayListItem::Status), QStringLiteral("downing"));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->queue()->count(), 0, 10000);
}

void TestDownloadPage::restartRightAfterStop()
{
    PlayListItem* item = queueSong(14, 150000, 60000);
    QVERIFY(item);
    const QString finalPath = item->value(PlayListItem::LocalUrl);
    m_page->slot_startStopDownload(0);
    // The resume file shows that the task has begun to write. The 300 ms after it let some bytes
    // arrive, so the stop falls in the middle of a download and not before its start.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(resumeFilePath(item->value(PlayListItem::LocalFolder))), 5000);
    QTest::qWait(300);
    m_page->slot_startStopDownload(0); // stop
    // No event is handled between the two clicks, so the first task may still be ending when the
    // second begins on the same temporary file. The running list holds the new task alone, and the
    // byte comparison at the end would show any mix-up of their writes.
    m_page->slot_startStopDownload(0); // and start again at once
    QCOMPARE(item->value(PlayListItem::Status), QStringLiteral("downing"));
    QCOMPARE(m_page->runningTasks().count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->queue()->count(), 0, 15000);
    QCOMPARE(readFile(finalPath), songBytes(150000, 14));
}

void TestDownloadPage::deleteRunningRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a running row") << "running";
    QTest::newRow("a row stopped a moment ago, its task still ending") << "stopped";
    QTest::newRow("every row, with delete all") << "all";
}

void TestDownloadPage::deleteRunningRow()
{
    QFETCH(QString, how);
    PlayListItem* item = queueSong(15, 200000, 30000);
    QVERIFY(item);
    // Copied now, because the row is gone by the time the files are checked.
    const QString temporary = item->value(PlayListItem::LocalFolder);
    m_page->updateTaskInfo();
    QCOMPARE(m_page->runningTasks().count(), 1);
    HttpTask* task = m_page->runningTasks().first();
    QSignalSpy progress(task, &HttpTask::signal_progressChanged);
    // Bytes flow and the task keeps its resume file up to date.
    QVERIFY(progress.wait(10000));
    QVERIFY(QFile::exists(resumeFilePath(temporary)));
    // After the stop the task is no longer in the running list but still ending. Deleting the row
    // has to reach it there too, or its files would stay on disk.
    if (how == QLatin1String("stopped"))
        m_page->slot_startStopDownload(0);
    if (how == QLatin1String("all")) {
        // The answer is set up before the click, because the box opens and is answered while the
        // click is still being handled; the line after the click already relies on the outcome.
        answerNextDialog<MsgBox>([](MsgBox* box) { box->okOperate(); });
        m_page->bntDeleteAll_Click();
    } else {
        m_page->slot_deleteDownload(0);
    }
    // The row, the running task and the log entry go within the call. The files can go only once
    // the task has ended, since it may still write to them until then.
    QCOMPARE(m_page->queue()->count(), 0);
    QCOMPARE(m_page->runningTasks().count(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog")).toInt(), 0);
    // The task's last reports arrive and are ignored; the task ends and goes,
    // and with it every file of the row.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->endingTaskCount(), 0, 10000);
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(!QFile::exists(resumeFilePath(temporary)));
    m_page->slot_deleteDownload(0); // no row: nothing
}

void TestDownloadPage::deleteAllAsks()
{
    QVERIFY(queueSong(16, 1000));
    QVERIFY(queueSong(17, 1000));
    // Cancelling must leave both rows in place. No tick is called in this test, so the rows stay
    // waiting and cannot leave the queue by finishing.
    answerNextDialog<MsgBox>([](MsgBox* box) { box->cancelOperate(); });
    m_page->bntDeleteAll_Click();
    QCOMPARE(m_page->queue()->count(), 2);
    answerNextDialog<MsgBox>([](MsgBox* box) {
        QCOMPARE(box->textLabel()->text(), QStringLiteral("你真的要删除所有下载?"));
        box->okOperate();
    });
    m_page->bntDeleteAll_Click();
    QCOMPARE(m_page->queue()->count(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog")).toInt(), 0);
    QCOMPARE(m_page->queueCountLabel()->text(), QStringLiteral("(0)"));
}

void TestDownloadPage::progressReport()
{
    PlayListItem* item = queueSong(18, 200000, 50000);
    QVERIFY(item);
    m_page->updateTaskInfo();
    // A queued row has no speed text; it appears with the first report, which makes it the sign
    // that the byte counts are filled in too.
    QTRY_VERIFY_WITH_TIMEOUT(!item->value(PlayListItem::Speed).isEmpty(), 5000);
    QCOMPARE(item->value(PlayListItem::TotalBytes), QStringLiteral("200000"));
    QVERIFY(item->value(PlayListItem::ReceivedBytes).toLongLong() > 0);
    QVERIFY(item->value(PlayListItem::Speed).endsWith(QLatin1String("KB/S")));
    m_page->bntStopAll_Click();
}

// The player was killed mid-download: its row is still "downing" in the table
// and the resume file records both ranges. The next start resumes it.
void TestDownloadPage::resumesAfterRestart()
{
    PlayListItem* item = queueSong(19, 40000);
    QVERIFY(item);
    const QString temporary = item->value(PlayListItem::LocalFolder);
    const QString finalPath = item->value(PlayListItem::LocalUrl);
    // Puts the log in the state of a run that was cut off. The new page turns the stored downing
    // into waiting, since no task belongs to the row any more and the walk starts waiting rows.
    updateDownloadLogStatus(&m_env.db, item->value(PlayListItem::UploadUrl), QStringLiteral("downing"));
    const QByteArray bytes = songBytes(40000, 19);
    // Builds a file of full length, 5000 + 15000 + 7000 + 13000 = 40000 bytes, with zeros where
    // nothing was received yet. A resume that skipped or misplaced a part would leave zeros behind
    // and fail the final comparison.
    QByteArray partial =
        bytes.left(5000) + QByteArray(15000, '\0') + bytes.mid(20000, 7000) + QByteArray(13000, '\0');
    QVERIFY(writeFile(temporary, partial));
    // Each entry gives a number, the first and last position of a range, and the position reached.
    // Range 0 has 5000 bytes and range 1 has 27000 - 20000 = 7000, hence the 12000 received bytes
    // expected below.
    QVERIFY(writeFile(resumeFilePath(temporary), ";0,0,19999,5000;1,20000,40000,27000"));

    // A new page, as after a restart, reads the queue again.
    delete m_page;
    m_page = new M_Download_Widget3(nullptr);
    m_page->taskTimer()->stop();
    DownloadModel* queue = m_page->queue();
    QCOMPARE(queue->count(), 1);
    QCOMPARE(queue->item(0)->value(PlayListItem::Status), QStringLiteral("waiting"));
    QCOMPARE(queue->item(0)->value(PlayListItem::ReceivedBytes), QStringLiteral("12000"));
    m_env.site.clearRequests();
    m_page->updateTaskInfo();
    QTRY_COMPARE_WITH_TIMEOUT(queue->count(), 0, 10000);
    QCOMPARE(readFile(finalPath), bytes);
    QStringList ranges;
    for (const StandInSite::Request& r : m_env.site.requests("/a/music/song19.mp3"))
        if (r.method == "GET")
            ranges << QString::fromLatin1(r.header("Range"));
    // The two ranges may be asked for in either order, so they are sorted before comparing. The
    // sort is by text, which puts 27000 ahead of 5000. Both requests start where the resume file
    // left off, so no received byte is loaded again.
    ranges.sort();
    QCOMPARE(ranges, (QStringList{"bytes=27000-40000", "bytes=5000-19999"}));
}

void TestDownloadPage::finishedListActions()
{
    // Three finished songs; the second is "playing".
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir::currentPath() + QStringLiteral("/done%1.mp3").arg(i);
        writeFile(path, "mp3");
        paths << path;
        auto* item = new PlayListItem;
        item->insert(PlayListItem::MusicId, QString::number(30 + i));
        item->insert(PlayListItem::Name, QStringLiteral("done %1").arg(i));
        item->insert(PlayListItem::UploadUrl, QStringLiteral("music/done%1.mp3").arg(i));
        item->insert(PlayListItem::LocalUrl, path);
        item->insert(PlayListItem::MusicKey, QStringLiteral("%1_64k").arg(30 + i));
        item->insert(PlayListItem::MusicType, QStringLiteral("1"));
        QVERIFY(insertDownloadedItem(&m_env.db, item));
        // The insert stores the values in the table and leaves the item with the caller, who frees
        // it.
        delete item;
    }
    auto* playing = new PlayListItem;
    // A finished song counts as playing when the current list holds its local path as UploadUrl;
    // that is why the path of song 1 goes in here and not its address on the site.
    playing->insert(PlayListItem::UploadUrl, paths.at(1));
    m_env.lists->readCurrentPlayLists(QList<PlayListItem*>{playing}, QStringLiteral("playing"));

    m_page->bntDownloadedBlock_Click();
    // Opening the tab makes the finished songs the selected playlist, so the page's list and the
    // shared lists object work on the same model, and selections made here are seen by the page's
    // actions.
    PlayListModel* finished = m_env.lists->selectedPlayList();
    QCOMPARE(finished->count(), 3);
    QCOMPARE(m_page->finishedList()->model(), finished);
    QVERIFY(m_page->queueView()->isHidden());

    // The playing song cannot be deleted with its row button.
    m_page->slot_Delete_Clicked(1);
    QCOMPARE(popupNotifier->text(), QStringLiteral("音乐正在播放，不能删除."));
    QCOMPARE(finished->count(), 3);

    // A folder is opened only for a local path.
    QList<QUrl> opened;
    // The recorder refers to a local variable, so it has to be replaced again before this function
    // ends.
    M_Download_Widget3::openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    m_page->slot_Folder_Clicked(0);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QDir::currentPath())});

    // "删除记录" keeps the files, skips the playing song.
    finished->setSelected(0, true);
    // The playing song is selected as well, to show that it is passed over while the other one
    // goes: of three rows, songs 1 and 2 remain.
    finished->setSelected(1, true);
    m_page->slot_Act_DeleteLocalList();
    QCOMPARE(popupNotifier->text(), QStringLiteral("音乐成功从列表中移除."));
    QCOMPARE(finished->count(), 2);
    QVERIFY(QFile::exists(paths.at(0)));

    // "彻底删除文件" removes the file too.
    finished->setSelected(finished->indexOf(finished->items().last()), true);
    m_page->slot_Act_DeleteMusicFile();
    QVERIFY(!QFile::exists(paths.at(2)));
    QVERIFY(QFile::exists(paths.at(1)));
    QCOMPARE(countDownloadedMusic(&m_env.db), 1);

    // The row button on a song that is not playing any more.
    m_env.lists->readCurrentPlayLists(QList<PlayListItem*>(), QStringLiteral("other"));
    m_page->slot_Delete_Clicked(0);
    QVERIFY(!QFile::exists(paths.at(1)));
    QCOMPARE(m_page->finishedCountLabel()->text(), QStringLiteral("(0)"));
    M_Download_Widget3::openUrl = [](const QUrl&) { return true; };
    m_page->slot_Delete_Clicked(7); // no row: nothing
}

void TestDownloadPage::copyToLocalList()
{
    Entity_Folder folder;
    folder.folder_name = QStringLiteral("copies");
    const int id = insertFolder(&m_env.db, &folder);
    QVERIFY(id > 0);
    for (int i = 0; i < 3; ++i) {
        auto* item = new PlayListItem;
        item->insert(PlayListItem::MusicId, QString::number(40 + i));
        item->insert(PlayListItem::Name, QStringLiteral("copy %1").arg(i));
        item->insert(PlayListItem::LocalUrl, QStringLiteral("/music/copy%1.mp3").arg(i));
        item->insert(PlayListItem::MusicKey, QStringLiteral("%1_64k").arg(40 + i));
        item->insert(PlayListItem::MusicType, QStringLiteral("1"));
        QVERIFY(insertDownloadedItem(&m_env.db, item));
        delete item;
    }
    m_page->bntDownloadedBlock_Click();
    PlayListModel* finished = m_env.lists->selectedPlayList();
    QCOMPARE(finished->count(), 3);
    // One of the three songs is in the folder beforehand. Copying all three must therefore add two
    // and end with 3 entries; a copy that did not look for songs already there would give 4.
    QVERIFY(addMusicToFolder(&m_env.db, finished->item(1), id));
    for (int row = 0; row < 3; ++row)
        finished->setSelected(row, true);
    m_page->slot_Act_AddLocalCollect(QString::number(id));
    QCOMPARE(popupNotifier->text(), QStringLiteral("音乐成功拷贝."));
    QList<PlayListItem*> inList = readFolderMusicItems(&m_env.db, id);
    QCOMPARE(inList.count(), 3);
    qDeleteAll(inList);
    m_page->slot_Act_AddLocalCollect(QString::number(id)); // all present: the same toast, nothing stored
    inList = readFolderMusicItems(&m_env.db, id);
    QCOMPARE(inList.count(), 3);
    qDeleteAll(inList);
}

void TestDownloadPage::periodicBackupOnThePoolAndRetriedAfterWrites_data()
{
    // Writes between the first steps of the copy (-1: between all of them).
    QTest::addColumn<int>("writes");
    // The backup falls due while another backup of the page still copies.
    QTest::addColumn<bool>("whileAnotherCopies");
    // The number is the count of writes made during the copy, and the flag decides whether the
    // periodic backup meets one already running. In the third row the hook writes nothing and
    // instead holds the copy at its step.
    QTest::newRow("written throughout: the copy gives up") << -1 << false;
    QTest::newRow("written while it copied: the copy holds an older state") << 3 << false;
    QTest::newRow("due while the start's backup still copies") << 0 << true;
}

// The tick's backup copies on the pool: the GUI thread takes no step of it and
// goes on at once. A backup that the database's writes kept from finishing
// (a folder being loaded writes every few milliseconds), or that they left
// behind the file, is made again a minute later, not a whole period later,
// and then holds the database as it is. So is one that fell due while
// another backup still copied.
void TestDownloadPage::periodicBackupOnThePoolAndRetriedAfterWrites()
{
    QFETCH(int, writes);
    QFETCH(bool, whileAnotherCopies);
    QThread* gui = QThread::currentThread();
    // Atomics, because the hook changes them on a pool thread while the test reads them, and sets
    // some of them, on the GUI thread.
    std::atomic<int> guiSteps{0};
    std::atomic<int> poolSteps{0};
    std::atomic<bool> writing{true};
    std::atomic<int> written{0};
    std::atomic<bool> held{whileAnotherCopies};
    // Between two steps of the copy another connection writes: the copy
    // starts again, as it does under a writer that commits all the time.
    // A held copy waits at its step (at most a minute, should the test fail
    // first).
    setBackupStepHook([&] {
        // Counts on which thread each step runs. The GUI count must stay 0 to the end, which is
        // how the test shows that the interface is not held up by the copy.
        ++(QThread::currentThread() == gui ? guiSteps : poolSteps);
        // Each write stores a new number, so it really changes the database. With writes at -1
        // this goes on at every step until writing is cleared; with 3 it stops after the third and
        // the copy can finish.
        if (writing && (writes < 0 || written < writes))
            updateSettingText(database, QStringLiteral("lasttab_musicid"), QString::number(++written));
        QElapsedTimer waited;
        waited.start();
        while (held && waited.elapsed() < 60000)
            QThread::msleep(1);
    });
    // The hook refers to the locals above, so it must be gone before they are. The guard is
    // declared after them and therefore runs first: it frees a held copy, waits for the pool to
    // finish, and only then removes the hook. Waiting before the release would stall on the held
    // copy.
    const auto unhook = qScopeGuard([&] {
        held = false;
        QThreadPool::globalInstance()->waitForDone();
        setBackupStepHook({});
    });
    // A database of a few hundred pages, copied in several steps.
    QVERIFY(updateSettingText(database, QStringLiteral("lastvipmentiondate"),
                              QString(1 << 20, QLatin1Char('x'))));
    // Clearing the large text leaves its pages in the database file as free pages, so the copy
    // still has many pages to go through although the content is small again.
    QVERIFY(updateSettingText(database, QStringLiteral("lastvipmentiondate"), QString()));
    // The hook counts upwards from 1, so this value differs from those it leaves behind, and a
    // backup file from an earlier row does not already match the database.
    QVERIFY(updateSettingText(database, QStringLiteral("lasttab_musicid"), QStringLiteral("-7")));
    QVERIFY(!backupHoldsDatabase());

    Ticks& ticks = m_page->ticks();
    ticks = Ticks();
    ticks.affiliateSent = ticks.noticeShown = ticks.newsShown = true;
    // One tick short of the period, so the next call of updateTaskInfo() is the one on which the
    // backup falls due. The other jobs are marked done above and stay out of the way.
    ticks.backupTicks = 3100;
    if (whileAnotherCopies) {
        // The start's backup copies (held at its first step) when the
        // periodic one falls due: that one is not started beside it.
        m_page->backUpNow();
        // Waits until the first backup has reached a step and is held there, so the tick that
        // follows surely meets a running copy.
        QTRY_VERIFY(poolSteps.load() > 0);
        m_page->updateTaskInfo(); // the 3101st tick
        QCOMPARE(m_page->backupsStarted(), 1);
        held = false;
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isBackupRunning(), 60000);
        QCOMPARE(guiSteps.load(), 0);
        // The start's backup copied the database as it was then; a write
        // since is for the backup that fell due.
        QVERIFY(backupHoldsDatabase());
        QVERIFY(updateSettingText(database, QStringLiteral("lasttab_musicid"), QStringLiteral("-8")));
        QVERIFY(!backupHoldsDatabase());
    } else {
        m_page->updateTaskInfo(); // the 3101st tick
        QCOMPARE(m_page->backupsStarted(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->isBackupRunning(), 60000);
        QCOMPARE(guiSteps.load(), 0);
        QVERIFY(poolSteps.load() > 1);
        // Several writes during the copy leave the database ahead of whatever was copied, so the
        // file must not count as holding it, whether the copy gave up or finished with an older
        // state.
        QVERIFY(written.load() > 1);
        QVERIFY(!backupHoldsDatabase());
    }
    // Neither outcome leaves the temporary copy beside the backup file.
    QCOMPARE(QFileInfo::exists(databaseBackupPath() + QStringLiteral(".partial")), false);

    // The writes end: the next try comes kBackupRetryTicks ticks on.
    writing = false;
    // One tick short of the retry delay nothing new has started; the next tick starts the second
    // backup. The waits above do not count towards the delay, because the page's timer is stopped.
    for (int i = 1; i < kBackupRetryTicks; ++i)
        m_page->updateTaskInfo();
    QCOMPARE(m_page->backupsStarted(), 1);
    m_page->updateTaskInfo();
    QCOMPARE(m_page->backupsStarted(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isBackupRunning(), 60000);
    QCOMPARE(guiSteps.load(), 0);
    QVERIFY(backupHoldsDatabase());
    // The next one comes a whole period later.
    for (int i = 0; i < 3100; ++i)
        m_page->updateTaskInfo();
    QCOMPARE(m_page->backupsStarted(), 2);
}

// Builds main() with a QApplication, which the widgets need, and takes names of test functions as
// arguments; downloadToAnotherDisk() uses that to run itself alone in the child. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDownloadPage)
#include "test_downloadpage.moc"
