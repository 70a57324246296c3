// The updater's first window: the still-running window while a player runs,
// otherwise the update at once; and the dragging of both frameless windows.
#include "databaselocation.h"
#include "plumoresources.h"
#include "runingplumo.h"
#include "standinsite.h"
#include "updateprogress.h"
#include "updaterentry.h"

#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

namespace
{

// Starts a copy of `sleep` under the given path, so that a process of that name runs.
void startHarmlessCopy(QProcess& process, const QString& copy)
{
    const QString sleepPath = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleepPath.isEmpty());
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(sleepPath, copy));
    // The process ends by itself after 30 seconds, even if the test cannot stop it.
    process.start(copy, {QStringLiteral("30")});
    QVERIFY(process.waitForStarted(5000));
}

} // namespace

// Tests the updater's windows in this process and, in programRunsOnce, the built program as a
// separate one. A running player is played by a copy of sleep with the right file name, and the
// update host by a StandInSite. initTestCase makes the database that the update windows find;
// options() points each of them at the test's own site and folders.
class TestUpdaterEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstWindow_data();
    void firstWindow();
    void retryStartsTheUpdate();
    void dragging_data();
    void dragging();
    void playerNameLookedFor_data();
    void playerNameLookedFor();
    void programRunsOnce();
    void stillRunningWindowEnds_data();
    void stillRunningWindowEnds();

private:
    UpdateProgress::Options options(const StandInSite& site) const
    {
        UpdateProgress::Options o;
        o.primaryRoot = site.baseUrl() + QLatin1Char('/');
        o.backupRoot = o.primaryRoot;
        o.replyTimeoutMs = 300;
        o.installFolder = QDir::currentPath() + QStringLiteral("/install");
        o.archiveFolder = QDir::currentPath() + QStringLiteral("/cache/plumo/update");
        // Only the install folder is made here; the archive folder is just named.
        QDir().mkpath(o.installFolder);
        return o;
    }
};

void TestUpdaterEntry::initTestCase()
{
    initPlumoResources();
    // The player's database, installed version 1.
    QDir().mkpath(databaseFolder());
    {
        // The inner scope ends the connection and the query before removeDatabase, which must not
        // be called while either is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(databaseFilePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table setting (version INTEGER default 1)")));
        // The site's replies in these tests also say 1, so the offered version equals the
        // installed one.
        QVERIFY(q.exec(QStringLiteral("insert into setting (version) values (1)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

void TestUpdaterEntry::firstWindow_data()
{
    QTest::addColumn<QString>("runningCopy"); // name of a running copy of `sleep`; empty: none
    // The name passed to showFirstWindow, which need not be written like the running copy's.
    QTest::addColumn<QString>("lookedFor");
    QTest::addColumn<bool>("stillRunningShown");
    QTest::newRow("player runs") << "Plumo"
                                 << "Plumo" << true;
    QTest::newRow("player runs, name in other case") << "PLUMO"
                                                     << "Plumo" << true;
    // The process id makes a name that hardly any other process has, so a real player on the
    // machine does not disturb this row.
    QTest::newRow("no player: update starts at once")
        << "" << QStringLiteral("PlumoAbsent%1").arg(QCoreApplication::applicationPid()) << false;
}

void TestUpdaterEntry::firstWindow()
{
    QFETCH(QString, runningCopy);
    QFETCH(QString, lookedFor);
    QFETCH(bool, stillRunningShown);

    QProcess player;
    if (!runningCopy.isEmpty()) {
        // Both %1 are filled: PLUMO gives copy-PLUMO/PLUMO, a separate folder for each name.
        startHarmlessCopy(player, QDir::currentPath() + QStringLiteral("/copy-%1/%1").arg(runningCopy));
        // A failed QVERIFY in the helper leaves only the helper, so the test has to look for the
        // failure itself.
        if (QTest::currentTestFailed())
            return;
    }

    StandInSite site;
    site.setReply("/update/update-new.xml", "<PGversion>1</PGversion>");
    runingPlumo stillRunning;
    UpdateProgress update(options(site));
    QVERIFY(!stillRunning.isVisible());
    QVERIFY(!update.isVisible());
    const bool found = showFirstWindow(&stillRunning, &update, lookedFor);

    // Stopped before the comparisons, because a failing QCOMPARE leaves the function at once.
    if (player.state() != QProcess::NotRunning) {
        player.kill();
        player.waitForFinished(5000);
    }
    QCOMPARE(found, stillRunningShown);
    QCOMPARE(stillRunning.isVisible(), stillRunningShown);
    QCOMPARE(update.isVisible(), !stillRunningShown);
    if (stillRunningShown) {
        // Gives a wrongly started update time to reach the site before the requests are counted.
        QTest::qWait(100);
        QCOMPARE(site.requestCount(), 0);
    } else {
        QVERIFY(site.waitForRequests(1, 5000, "/update/update-new.xml"));
    }
    // Lets the update finish before its window and the site go out of scope. A window that was
    // never started is idle already.
    QTRY_VERIFY_WITH_TIMEOUT(!update.isBusy(), 5000);
}

void TestUpdaterEntry::retryStartsTheUpdate()
{
    QProcess player;
    startHarmlessCopy(player, QDir::currentPath() + QStringLiteral("/retry/Plumo"));
    if (QTest::currentTestFailed())
        return;

    StandInSite site;
    site.setReply("/update/update-new.xml", "<PGversion>1</PGversion>");
    runingPlumo stillRunning;
    UpdateProgress update(options(site));
    QVERIFY(showFirstWindow(&stillRunning, &update, QStringLiteral("Plumo")));
    // Watches whether hiding the first window, which happens before the end of the handover, ends
    // the program.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

    // The retry does not look at the process list again: the player still runs.
    auto* retryButton = stillRunning.findChild<QPushButton*>("_retry_button");
    QVERIFY(retryButton);
    QCOMPARE(retryButton->text(), QStringLiteral("重试"));
    QCOMPARE(stillRunning.findChild<QPushButton*>("_closeOK")->text(), QStringLiteral("确定"));
    QTest::mouseClick(retryButton, Qt::LeftButton);
    // A simulated click runs the connected slots before it returns, so no waiting is needed.
    QVERIFY(!stillRunning.isVisible());
    QVERIFY(update.isVisible());
    QVERIFY(site.waitForRequests(1, 5000, "/update/update-new.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(!update.isBusy(), 5000);
    // Once it has handed over, the hidden window must no longer have a say in when the application
    // quits.
    QVERIFY(!stillRunning.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(quitting.count(), 0);

    player.kill();
    player.waitForFinished(5000);
}

void TestUpdaterEntry::dragging_data()
{
    QTest::addColumn<bool>("updateWindow");
    // Held as an int in the table and turned back into a Qt::MouseButton in the test.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::newRow("update window, left button moves it") << true << int(Qt::LeftButton) << true;
    QTest::newRow("update window, right button does not") << true << int(Qt::RightButton) << false;
    QTest::newRow("still-running window, left button moves it") << false << int(Qt::LeftButton) << true;
    QTest::newRow("still-running window, right button does not") << false << int(Qt::RightButton) << false;
}

void TestUpdaterEntry::dragging()
{
    QFETCH(bool, updateWindow);
    QFETCH(int, button);
    QFETCH(bool, moves);
    StandInSite site;
    std::unique_ptr<QWidget> window;
    if (updateWindow)
        window.reset(new UpdateProgress(options(site)));
    else
        window.reset(new runingPlumo);
    QCOMPARE(window->size(), QSize(406, 300));
    window->move(100, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Read after the window is shown, since a window manager may have put it somewhere other than
    // 100, 100.
    const QPoint start = window->pos();
    const QPoint press(150, 270); // a spot of the picture without a child widget
    const QPoint globalPress = window->mapToGlobal(press);
    const auto b = Qt::MouseButton(button);
    QMouseEvent down(QEvent::MouseButtonPress, press, globalPress, b, b, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &down);
    // In a move event button() is NoButton and the held button is found only in buttons(), so a
    // drag handler has to look at the latter.
    QMouseEvent move(QEvent::MouseMove, press + QPoint(30, 20), globalPress + QPoint(30, 20), Qt::NoButton, b,
                     Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    QMouseEvent up(QEvent::MouseButtonRelease, press + QPoint(30, 20), globalPress + QPoint(30, 20), b,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &up);
    // The window follows the pointer by the same distance: from 100, 100 it goes to 130, 120.
    // QTRY_COMPARE allows for a move that takes effect late.
    QTRY_COMPARE(window->pos(), moves ? start + QPoint(30, 20) : start);
}

void TestUpdaterEntry::playerNameLookedFor_data()
{
    QTest::addColumn<QByteArray>("variable"); // PLUMO_PLAYER_PROCESS_NAME; null: unset
    QTest::addColumn<QString>("name");
    // A null QByteArray stands for an unset variable, the next row's "" for one that is set but
    // empty. Both lead to the default name.
    QTest::newRow("by default the player Plumo") << QByteArray() << "Plumo";
    QTest::newRow("empty: the player Plumo") << QByteArray("") << "Plumo";
    QTest::newRow("a test's own name") << QByteArray("PlumoOfTest") << "PlumoOfTest";
}

void TestUpdaterEntry::playerNameLookedFor()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, name);
    if (variable.isNull())
        qunsetenv("PLUMO_PLAYER_PROCESS_NAME");
    else
        qputenv("PLUMO_PLAYER_PROCESS_NAME", variable);
    QCOMPARE(playerProcessName(), name);
    // The variable belongs to the whole process and would otherwise reach the tests that follow.
    qunsetenv("PLUMO_PLAYER_PROCESS_NAME");
}

// The program itself: after its wait for the player the first copy asks the
// configured update host; a second start hands over to it and ends with 0.
// The player looked for is a name of this test's own, so a player running
// elsewhere on the machine does not change the branch taken.
void TestUpdaterEntry::programRunsOnce()
{
    StandInSite site;
    site.setReply("/update/update-new.xml", "<PGversion>1</PGversion>");
    // A copy of the environment for the two child processes; that of the test itself stays as it
    // is.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PLUMO_SITE_HOST"), QStringLiteral("%1:%2").arg(site.host()).arg(site.port()));
    env.insert(QStringLiteral("PLUMO_PLAYER_PROCESS_NAME"),
               QStringLiteral("PlumoAbsent%1").arg(QCoreApplication::applicationPid()));
    // The checks on "start main" below read the program's debug output, which has to be switched
    // on for that.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("plumo.updater.debug=true"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(PLUMO_AUTOUPDATE_PROGRAM), QStringList());
    QVERIFY(first.waitForStarted(30000));
    // The first copy's request shows that it is up and past its wait for the player. Starting the
    // second copy earlier would leave open which of them came first.
    QVERIFY(site.waitForRequests(1, 60000, "/update/update-new.xml"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(PLUMO_AUTOUPDATE_PROGRAM), QStringList());
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // It handed over to the first copy at once: no wait for the player, no windows, no request.
    const QByteArray log = second.readAllStandardError();
    // The log has to show stage 2 but not stage 3, which places the end of the second copy between
    // them.
    QVERIFY2(log.contains("start main 2:"), log.constData());
    QVERIFY2(!log.contains("start main 3:"), log.constData());
    QCOMPARE(first.state(), QProcess::Running);
    // Still the one request of the first copy: the second start must not set off another update
    // check.
    QCOMPARE(site.requestCount("/update/update-new.xml"), 1);

    first.kill();
    QVERIFY(first.waitForFinished(30000));
}

void TestUpdaterEntry::stillRunningWindowEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("closed through the window manager: the updater ends") << "close" << true;
    QTest::newRow("确定 ends the updater") << "ok" << true;
    QTest::newRow("the close button ends the updater") << "button" << true;
    QTest::newRow("重试 hands over to the update window") << "retry" << false;
}

// The still-running window ends the program unless it hands over to the
// update window: a copy without a window would keep the single-instance lock
// and block every later update.
void TestUpdaterEntry::stillRunningWindowEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    runingPlumo window;
    QSignalSpy retried(&window, &runingPlumo::signal_retry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Runs once exec() is turning. A quit requested before the loop has started would have no
    // effect, and exec() would then wait for the guard.
    QTimer::singleShot(0, &window, [&] {
        if (how == QLatin1String("close"))
            window.close();
        else if (how == QLatin1String("ok"))
            QTest::mouseClick(window.findChild<QPushButton*>("_closeOK"), Qt::LeftButton);
        else if (how == QLatin1String("button"))
            QTest::mouseClick(window.findChild<QPushButton*>("_closeButton"), Qt::LeftButton);
        else
            QTest::mouseClick(window.findChild<QPushButton*>("_retry_button"), Qt::LeftButton);
    });
    // Ends the loop with 7 when nothing else ended it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    // Where the program should end, 5000 ms is only an upper limit. For the retry, 500 ms is the
    // time during which nothing may end the loop.
    guard.start(ends ? 5000 : 500);
    const int code = QCoreApplication::exec();
    // 0 means that the window ended the loop, 7 that the guard had to.
    QCOMPARE(code, ends ? 0 : 7);
    if (how == QLatin1String("close") || how == QLatin1String("retry"))
        QVERIFY(!window.isVisible());
    // Only the retry button may send the signal; closing in any of the other ways must not start
    // an update.
    QCOMPARE(retried.count(), how == QLatin1String("retry") ? 1 : 0);
}

// Unlike the other two updater tests this one shows widgets, so it needs a full QApplication.
QTEST_MAIN(TestUpdaterEntry)
#include "test_updater_entry.moc"
