/*
 * Checks the Communite relay: its static instance pointer, the signal behind each event, delivery
 * across threads and the rule that only one may exist. The last check needs a process that dies,
 * so the executable has two roles. Started with PLUMO_COMMUNITE_TWICE set, main() creates two
 * relays; otherwise it runs the tests, one of which starts the same executable with that variable.
 * Each test must leave no relay behind, or the next one to create its own would end the run.
 */
#include "communite.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class MediaPlayer;

class TestCommunite : public QObject
{
    Q_OBJECT
private slots:
    void instanceFollowsTheRelaysLife();
    void eventsEmitTheirSignals_data();
    void eventsEmitTheirSignals();
    void eventFromAnotherThreadIsQueuedToTheReceiver();
    void secondRelayEndsTheProgram();
};

void TestCommunite::instanceFollowsTheRelaysLife()
{
    QCOMPARE(Communite::instance(), nullptr);
    // A made-up address: the test only compares the pointer and never follows it.
    auto* player = reinterpret_cast<MediaPlayer*>(quintptr(0x1000));
    QObject window;
    auto* relay = new Communite(&window, player);
    QCOMPARE(Communite::instance(), relay);
    QCOMPARE(Communite::m_player, player);
    QCOMPARE(relay->parent(), &window);

    delete relay;
    QCOMPARE(Communite::instance(), nullptr);
    QCOMPARE(Communite::m_player, player); // the player pointer is kept

    // The parent's destruction ends the relay too.
    {
        QObject owner;
        new Communite(&owner, nullptr);
        QVERIFY(Communite::instance());
    }
    QCOMPARE(Communite::instance(), nullptr);
}

void TestCommunite::eventsEmitTheirSignals_data()
{
    // `expected` holds the SIGNAL() text of the one signal that may fire. For "close" the counts
    // must be 1, 0 and 0.
    QTest::addColumn<QString>("event");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("close toggles the window") << "close" << QByteArray(SIGNAL(clickClose()));
    QTest::newRow("exit ends the player") << "exit" << QByteArray(SIGNAL(clickExitApp()));
    QTest::newRow("hide icon announces the exit") << "hideIcon" << QByteArray(SIGNAL(clickHideIcon()));
}

void TestCommunite::eventsEmitTheirSignals()
{
    QFETCH(QString, event);
    QFETCH(QByteArray, expected);
    Communite relay(nullptr, nullptr);
    // All three signals are watched in every row, so an event that emits a wrong or an extra
    // signal fails too.
    QSignalSpy closeSpy(&relay, SIGNAL(clickClose()));
    QSignalSpy exitSpy(&relay, SIGNAL(clickExitApp()));
    QSignalSpy hideSpy(&relay, SIGNAL(clickHideIcon()));

    if (event == "close")
        relay.Event_ClickClose();
    else if (event == "exit")
        relay.Event_ClickExitApp();
    else
        relay.Event_ClickHideIcon();

    QCOMPARE(closeSpy.count(), expected == QByteArray(SIGNAL(clickClose())) ? 1 : 0);
    QCOMPARE(exitSpy.count(), expected == QByteArray(SIGNAL(clickExitApp())) ? 1 : 0);
    QCOMPARE(hideSpy.count(), expected == QByteArray(SIGNAL(clickHideIcon())) ? 1 : 0);
}

// A caller on another thread reaches a receiver of the GUI thread through a
// queued delivery, as the main window's slots are reached.
class Receiver : public QObject
{
    Q_OBJECT
public:
    Qt::HANDLE thread = nullptr;
    int calls = 0;
public slots:
    void onClose()
    {
        thread = QThread::currentThreadId();
        ++calls;
    }
};

void TestCommunite::eventFromAnotherThreadIsQueuedToTheReceiver()
{
    Communite relay(nullptr, nullptr);
    Receiver receiver;
    // The default connection type picks the delivery when the signal is emitted: the emitting
    // thread is not the receiver's, so the call is queued.
    connect(&relay, &Communite::clickClose, &receiver, &Receiver::onClose);

    QThread* worker = QThread::create([&relay] { relay.Event_ClickClose(); });
    worker->start();
    // Waiting blocks this thread without running its event loop, which is why the count below is
    // still 0. QTRY_COMPARE then processes events until the call arrives.
    QVERIFY(worker->wait(5000));
    delete worker;
    QCOMPARE(receiver.calls, 0); // not yet: it waits in this thread's queue
    QTRY_COMPARE_WITH_TIMEOUT(receiver.calls, 1, 5000);
    QCOMPARE(receiver.thread, QThread::currentThreadId());
}

void TestCommunite::secondRelayEndsTheProgram()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PLUMO_COMMUNITE_TWICE", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(10000));
    // An abort and a nonzero exit code both pass. A child that got past its second relay would
    // return 0 and fail here.
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    QVERIFY2(child.readAllStandardError().contains("Communite: only one instance is allowed"),
             "the fatal message names the rule");
}

int main(int argc, char* argv[])
{
    // Tested before the tests start; otherwise the child would run them as well and start children
    // of its own.
    if (qEnvironmentVariableIsSet("PLUMO_COMMUNITE_TWICE")) {
        QCoreApplication app(argc, argv);
        Communite first(nullptr, nullptr);
        Communite second(nullptr, nullptr); // ends the program
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestCommunite test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_communite.moc"
