#include "qtsingleapplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace
{

const QString kPlayerId = QStringLiteral("ad94c8c5-c3c2-4def-82ce-3898fab17899");

// One start of a program with the given identifier, as the player's entry does it:
// a second start sends the message and ends with 0; a first one reports every
// message on its output until it is stopped.
int runInstance(const QString& id, int sendTimeout, int argc, char** argv)
{
    QtSingleApplication app(id, argc, argv);
    if (app.isRunning()) {
        const bool delivered = app.sendMessage(QStringLiteral("raise_window_noop"), sendTimeout);
        std::printf("sent:%d\n", delivered ? 1 : 0);
        std::fflush(stdout);
        return 0;
    }
    QObject::connect(&app, &QtSingleApplication::messageReceived, [](const QString& message) {
        std::printf("got:%s\n", qPrintable(message));
        std::fflush(stdout);
    });
    std::printf("first\n");
    std::fflush(stdout);
    return app.exec();
}

class Instance
{
public:
    explicit Instance(const QString& id, int sendTimeout = 5000)
    {
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({QStringLiteral("--instance"), id, QString::number(sendTimeout)});
        process.start();
    }
    ~Instance()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits (bounded) for a line of output.
    bool waitForLine(const QByteArray& line, int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            output += process.readAllStandardOutput();
            if (output.split('\n').contains(line))
                return true;
            process.waitForReadyRead(100);
        }
        output += process.readAllStandardOutput();
        return output.split('\n').contains(line);
    }
    QProcess process;
    QByteArray output;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartDeliversMessage();
    void frozenFirstInstanceMakesSenderGiveUp();
    void killedFirstInstanceBlocksNothing();
    void otherIdentifierIsAnotherApplication();
};

void TestSingleInstance::secondStartDeliversMessage()
{
    Instance first(kPlayerId);
    QVERIFY(first.waitForLine("first"));
    Instance second(kPlayerId);
    QVERIFY(second.process.waitForFinished(60000));
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY(second.waitForLine("sent:1"));
    QVERIFY(first.waitForLine("got:raise_window_noop"));
    QCOMPARE(first.process.state(), QProcess::Running);
}

void TestSingleInstance::frozenFirstInstanceMakesSenderGiveUp()
{
    Instance first(kPlayerId);
    QVERIFY(first.waitForLine("first"));
    QCOMPARE(::kill(static_cast<pid_t>(first.process.processId()), SIGSTOP), 0);

    // The sender gives up after its 800 ms (a frozen instance never acknowledges).
    Instance second(kPlayerId, 800);
    QVERIFY(second.process.waitForFinished(60000));
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY(second.waitForLine("sent:0"));
    ::kill(static_cast<pid_t>(first.process.processId()), SIGCONT);
}

void TestSingleInstance::killedFirstInstanceBlocksNothing()
{
    {
        Instance first(kPlayerId);
        QVERIFY(first.waitForLine("first"));
        first.process.kill();
        QVERIFY(first.process.waitForFinished(5000));
    }
    Instance next(kPlayerId);
    QVERIFY(next.waitForLine("first"));
    Instance second(kPlayerId);
    QVERIFY(second.process.waitForFinished(60000));
    QVERIFY(second.waitForLine("sent:1"));
    QVERIFY(next.waitForLine("got:raise_window_noop"));
}

void TestSingleInstance::otherIdentifierIsAnotherApplication()
{
    Instance player(kPlayerId);
    QVERIFY(player.waitForLine("first"));
    Instance updater(QStringLiteral("5f0c2d1e-updater-test"));
    QVERIFY(updater.waitForLine("first"));
}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--instance") == 0)
        return runInstance(QString::fromUtf8(argv[2]), std::atoi(argv[3]), argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_singleinstance.moc"
