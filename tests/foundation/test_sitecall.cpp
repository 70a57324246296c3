/*
 * Checks how a site call runs a job on another thread and brings its answer back to the owner's
 * thread, or drops it. An answer ends in one of two places: the handler, or the discard callback
 * that may free it. It is dropped when a newer run replaces it, when the call is cancelled or when
 * the owner is gone. Semaphores hold jobs back where the order of events matters, so the outcome
 * does not depend on timing.
 */
#include "sitecall.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

// Lets the enum be stored in a QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(SiteCall::Answers)

class TestSiteCall : public QObject
{
    Q_OBJECT
private slots:
    void resultReachesTheHandlerOnTheOwnersThread();
    void newerRunAndTheOlderAnswer_data();
    void newerRunAndTheOlderAnswer();
    void cancelDropsTheAnswer_data();
    void cancelDropsTheAnswer();
    void ownerGoneDropsTheAnswer();
};

void TestSiteCall::resultReachesTheHandlerOnTheOwnersThread()
{
    QObject owner;
    SiteCall call;
    QThread* jobThread = nullptr;
    QThread* handlerThread = nullptr;
    int answer = 0;
    call.run(
        &owner,
        [&jobThread] {
            jobThread = QThread::currentThread();
            return 42;
        },
        [&](int value) {
            handlerThread = QThread::currentThread();
            answer = value;
        });
    // The handler belongs to this thread, so it cannot run before QTRY_COMPARE starts processing
    // events.
    QVERIFY(call.busy());
    QTRY_COMPARE(answer, 42);
    QVERIFY(!call.busy());
    QVERIFY(jobThread != QThread::currentThread());
    QCOMPARE(handlerThread, QThread::currentThread());
    QVERIFY(isGuiThread());
}

void TestSiteCall::newerRunAndTheOlderAnswer_data()
{
    QTest::addColumn<SiteCall::Answers>("mode");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("read: the newest answer wins")
        << SiteCall::Answers::NewestOnly << QStringList{QStringLiteral("new")}
        << QStringList{QStringLiteral("old")};
    // Answers are heard in the order they finish, not the order they were asked for: "new" comes
    // first.
    QTest::newRow("edit: each answer is heard")
        << SiteCall::Answers::Each << QStringList({QStringLiteral("new"), QStringLiteral("old")})
        << QStringList();
}

void TestSiteCall::newerRunAndTheOlderAnswer()
{
    QFETCH(SiteCall::Answers, mode);
    QFETCH(QStringList, heard);
    QFETCH(QStringList, dropped);
    QObject owner;
    SiteCall call(mode);
    QSemaphore release;
    QStringList answers;
    QStringList discarded;
    call.run(
        &owner,
        [&release] {
            // The semaphore starts at 0, so this job keeps its thread blocked and the second needs
            // another one.
            release.acquire(); // the first job finishes after the second
            return QStringLiteral("old");
        },
        [&](const QString& value) { answers << value; }, [&](QString& value) { discarded << value; });
    call.run(
        &owner, [] { return QStringLiteral("new"); }, [&](const QString& value) { answers << value; });
    QTRY_COMPARE(answers, QStringList{QStringLiteral("new")});
    release.release();
    // The call stays busy while the older job is out; comparing earlier could miss its answer.
    QTRY_VERIFY(!call.busy());
    QCOMPARE(answers, heard);
    QCOMPARE(discarded, dropped);
}

void TestSiteCall::cancelDropsTheAnswer_data()
{
    QTest::addColumn<SiteCall::Answers>("mode");
    QTest::newRow("read") << SiteCall::Answers::NewestOnly;
    QTest::newRow("edits") << SiteCall::Answers::Each;
}

void TestSiteCall::cancelDropsTheAnswer()
{
    QFETCH(SiteCall::Answers, mode);
    QObject owner;
    SiteCall call(mode);
    int handled = 0;
    int discarded = 0;
    for (int i = 0; i < 3; ++i) {
        call.run(
            &owner, [] { return 1; }, [&](int) { ++handled; }, [&](int&) { ++discarded; });
    }
    // No events were processed since the runs, so no handler can have been called yet.
    call.cancel();
    QTRY_VERIFY(!call.busy());
    QCOMPARE(handled, 0);
    // Each of the three answers is discarded exactly once, in both modes.
    QCOMPARE(discarded, 3);
}

void TestSiteCall::ownerGoneDropsTheAnswer()
{
    // Atomic because the job writes it on its own thread while this one polls it.
    std::atomic<bool> ran{false};
    bool handled = false;
    QList<int> discarded;
    QSemaphore release;
    {
        SiteCall call;
        auto* owner = new QObject;
        call.run(
            owner,
            [&] {
                release.acquire();
                ran = true;
                return 1;
            },
            [&](int) { handled = true; }, [&](int& value) { discarded << value; });
        // Owner and call are both gone before the job may finish, as it still waits for the
        // semaphore.
        delete owner;
    }
    release.release();
    QTRY_VERIFY(ran);
    // The answer that nobody takes any more is still handed over to be freed.
    QTRY_COMPARE(discarded, QList<int>{1});
    QVERIFY(!handled);
    // The job refers to locals of this function, so its thread must be done before they go.
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_MAIN(TestSiteCall)
#include "test_sitecall.moc"
