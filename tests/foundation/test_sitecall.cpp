#include "sitecall.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>

class TestSiteCall : public QObject
{
    Q_OBJECT
private slots:
    void resultReachesTheHandlerOnTheOwnersThread();
    void newerRunDropsTheOlderAnswer();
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
    QVERIFY(call.busy());
    QTRY_COMPARE(answer, 42);
    QVERIFY(!call.busy());
    QVERIFY(jobThread != QThread::currentThread());
    QCOMPARE(handlerThread, QThread::currentThread());
    QVERIFY(isGuiThread());
}

void TestSiteCall::newerRunDropsTheOlderAnswer()
{
    QObject owner;
    SiteCall call;
    QSemaphore release;
    QStringList answers;
    QStringList discarded;
    call.run(
        &owner,
        [&release] {
            release.acquire(); // the first job finishes after the second
            return QStringLiteral("old");
        },
        [&](const QString& value) { answers << value; }, [&](QString& value) { discarded << value; });
    call.run(
        &owner, [] { return QStringLiteral("new"); }, [&](const QString& value) { answers << value; });
    QTRY_COMPARE(answers, QStringList{QStringLiteral("new")});
    release.release();
    QTRY_VERIFY(!call.busy());
    QCOMPARE(answers, QStringList{QStringLiteral("new")});
    QCOMPARE(discarded, QStringList{QStringLiteral("old")});
}

void TestSiteCall::cancelDropsTheAnswer()
{
    QObject owner;
    SiteCall call;
    bool handled = false;
    call.run(
        &owner, [] { return 1; }, [&](int) { handled = true; });
    call.cancel();
    QTRY_VERIFY(!call.busy());
    QVERIFY(!handled);
}

void TestSiteCall::ownerGoneDropsTheAnswer()
{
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
        delete owner;
    }
    release.release();
    QTRY_VERIFY(ran);
    // The answer that nobody takes any more is still handed over to be freed.
    QTRY_COMPARE(discarded, QList<int>{1});
    QVERIFY(!handled);
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_MAIN(TestSiteCall)
#include "test_sitecall.moc"
