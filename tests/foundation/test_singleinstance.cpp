#include "qtsingleapplication.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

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
    explicit Instance(const QString& id, int sendTimeout = 5000,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(env);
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
    void lockNeverInSharedFolder_data();
    void lockNeverInSharedFolder();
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

void TestSingleInstance::lockNeverInSharedFolder_data()
{
    QTest::addColumn<bool>("cacheUsable");
    // No runtime folder (su, ssh, cron): a private folder of the user's cache.
    QTest::newRow("no runtime folder") << true;
    // Nor a private cache folder: no single instance at all, never a shared folder.
    QTest::newRow("no private folder at all") << false;
}

// Another user's lock planted in the shared temporary folder, under the name
// an instance once fell back to, never stops a start.
void TestSingleInstance::lockNeverInSharedFolder()
{
    QFETCH(bool, cacheUsable);
    const QString root = QDir::current().filePath(QStringLiteral("shared-%1").arg(QTest::currentDataTag()));
    const QString shared = root + QStringLiteral("/tmp");
    const QString cache = root + QStringLiteral("/cache");
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(cache));
    const QString key =
        QStringLiteral("plumo-%1-%2")
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(kPlayerId.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)))
            .arg(::getuid());
    // A live holder under the program's own name: this test.
    QLockFile planted(shared + QLatin1Char('/') + key + QStringLiteral(".lock"));
    QVERIFY(planted.tryLock(0));
    // And the folder Qt would make for the user there without a runtime folder
    // taken by a file, so that Qt offers none.
    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user);
    QFile taken(shared + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    if (!cacheUsable) {
        QVERIFY(QDir().mkdir(cache + QStringLiteral("/plumo-instance")));
        QVERIFY(QFile::setPermissions(cache + QStringLiteral("/plumo-instance"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), shared);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);

    Instance first(kPlayerId, 5000, env);
    QVERIFY(first.waitForLine("first"));
    // Nothing of ours in the shared folder: the planted lock and file alone.
    QStringList plantedOnly{key + QStringLiteral(".lock"), QFileInfo(taken).fileName()};
    plantedOnly.sort();
    QCOMPARE(QDir(shared).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
             plantedOnly);
    Instance second(kPlayerId, 5000, env);
    if (cacheUsable) {
        // The private folder holds the lock: a second start finds the first.
        QFileInfo folder(cache + QStringLiteral("/plumo-instance"));
        QVERIFY(folder.isDir());
        QCOMPARE(folder.permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(second.process.waitForFinished(60000));
        QVERIFY(second.waitForLine("sent:1"));
        QVERIFY(first.waitForLine("got:raise_window_noop"));
    } else {
        QVERIFY(second.waitForLine("first"));
    }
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
