// Which row plays next or before: the normal and the shuffled order, the play
// queue and the row after which playback stops. No audio is involved.

#include "playlistitem.h"
#include "playlistmodel.h"
#include "playstate.h"

#include <QSet>
#include <QtTest>

namespace
{

PlayListModel* makeModel(int rows, QObject* parent)
{
    auto* model = new PlayListModel(QStringLiteral("orders"), parent);
    QList<PlayListItem*> items;
    for (int i = 0; i < rows; ++i) {
        auto* item = new PlayListItem;
        item->insert(0, QStringLiteral("song %1").arg(i));
        item->insert(8, QStringLiteral("/music/song%1.wav").arg(i));
        items << item;
    }
    model->add(items);
    return model;
}

// The normal order of a list that wraps at its ends, or of one that does not.
class NormalOrder : public NormalPlayState
{
public:
    NormalOrder(PlayListModel* model, bool wraps) : NormalPlayState(model), m_wraps(wraps) {}

protected:
    bool repeats() const override { return m_wraps; }

private:
    bool m_wraps;
};

} // namespace

class TestPlayOrders : public QObject
{
    Q_OBJECT
private slots:
    void normalOrder_data();
    void normalOrder();
    void previousAfterTheRowThatPlayedWasTakenOut_data();
    void previousAfterTheRowThatPlayedWasTakenOut();
    void shuffleVisitsEveryRowOnce_data();
    void shuffleVisitsEveryRowOnce();
    void shuffleAfterTheRowThatPlaysIsTakenOut();
    void shuffleLookAheadAtTheEndDrawsANewOrder();
    void shufflePreviousAtTheFirstEntry();
    void emptyShuffledList();
    void nextItemAnswersTheQueueHead();
};

void TestPlayOrders::normalOrder_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("queue");
    QTest::addColumn<int>("stopRow");
    QTest::addColumn<QString>("steps");           // n: next(), p: previous()
    QTest::addColumn<QList<int>>("currentAfter"); // current index after each step
    QTest::addColumn<QString>("answers");         // 1: the step answered true

    QTest::newRow("next moves down") << 3 << 0 << QList<int>() << -1 << "nn" << QList<int>{1, 2} << "11";
    QTest::newRow("next at the last row wraps to the first")
        << 3 << 2 << QList<int>() << -1 << "n" << QList<int>{0} << "1";
    QTest::newRow("previous moves up") << 3 << 2 << QList<int>() << -1 << "pp" << QList<int>{1, 0} << "11";
    QTest::newRow("previous at the first row wraps to the last")
        << 3 << 0 << QList<int>() << -1 << "p" << QList<int>{2} << "1";
    QTest::newRow("one row stays current")
        << 1 << 0 << QList<int>() << -1 << "np" << QList<int>{0, 0} << "11";
    QTest::newRow("empty list answers false")
        << 0 << 0 << QList<int>() << -1 << "np" << QList<int>{0, 0} << "00";
    QTest::newRow("queued rows go first, in queue order")
        << 4 << 0 << QList<int>{3, 1} << -1 << "nnn" << QList<int>{3, 1, 2} << "111";
    QTest::newRow("previous ignores the queue")
        << 4 << 2 << QList<int>{0} << -1 << "p" << QList<int>{1} << "1";
    QTest::newRow("stop row on the current row stops once")
        << 3 << 1 << QList<int>() << 1 << "nn" << QList<int>{1, 2} << "01";
    QTest::newRow("stop row goes before the queue")
        << 3 << 1 << QList<int>{0} << 1 << "nn" << QList<int>{1, 0} << "01";
    QTest::newRow("stop row further down stops when reached")
        << 3 << 0 << QList<int>() << 1 << "nnn" << QList<int>{1, 1, 2} << "101";
}

void TestPlayOrders::normalOrder()
{
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(QList<int>, queue);
    QFETCH(int, stopRow);
    QFETCH(QString, steps);
    QFETCH(QList<int>, currentAfter);
    QFETCH(QString, answers);

    QObject owner;
    PlayListModel* model = makeModel(rows, &owner);
    if (rows > 0)
        QVERIFY(model->setCurrent(current));
    if (stopRow >= 0) {
        model->setSelected(stopRow, true);
        model->stopAfterSelected();
        model->clearSelection();
        QVERIFY(model->isStopItem(model->item(stopRow)));
    }
    for (int row : queue)
        model->setQueued(model->item(row));
    for (int i = 0; i < steps.size(); ++i) {
        const bool moved = steps.at(i) == QLatin1Char('n') ? model->next() : model->previous();
        QCOMPARE(moved, answers.at(i) == QLatin1Char('1'));
        QCOMPARE(model->currentIndex(), currentAfter.at(i));
    }
}

void TestPlayOrders::previousAfterTheRowThatPlayedWasTakenOut_data()
{
    // Four rows, row `taken` plays and is taken out (its song plays on, no
    // row is current); then "上一首": the row that was above it, as from
    // its place. From the top, only a list that wraps goes on from its last
    // row; one that does not has nothing before, as at its top row.
    QTest::addColumn<int>("taken");
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("current"); // the row current afterwards, "" for none
    QTest::newRow("the top row, the list wraps") << 0 << true << true << "song 3";
    QTest::newRow("the top row, the list does not wrap") << 0 << false << false << "";
    QTest::newRow("a row below the top, the list wraps") << 2 << true << true << "song 1";
    QTest::newRow("a row below the top, the list does not wrap") << 2 << false << true << "song 1";
    QTest::newRow("the last row, the list does not wrap") << 3 << false << true << "song 2";
}

void TestPlayOrders::previousAfterTheRowThatPlayedWasTakenOut()
{
    QFETCH(int, taken);
    QFETCH(bool, wraps);
    QFETCH(bool, moved);
    QFETCH(QString, current);
    QObject owner;
    PlayListModel* model = makeModel(4, &owner);
    QVERIFY(model->setCurrent(taken));
    model->removeAt(taken);
    QCOMPARE(model->currentIndex(), -1);
    NormalOrder order(model, wraps);
    QCOMPARE(order.previous(), moved);
    QCOMPARE(model->currentItem() ? model->currentItem()->value(0) : QString(), current);
    // The same order from a row still in its place: the top row of a list
    // that does not wrap has nothing before it either.
    if (taken == 0 && !wraps) {
        QVERIFY(model->setCurrent(0));
        QVERIFY(!order.previous());
        QCOMPARE(model->currentIndex(), 0);
    }
}

void TestPlayOrders::shuffleVisitsEveryRowOnce_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    QTest::newRow("two rows") << 2 << 0;
    QTest::newRow("five rows from the middle") << 5 << 2;
    QTest::newRow("twenty rows from the last") << 20 << 19;
}

void TestPlayOrders::shuffleVisitsEveryRowOnce()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QObject owner;
    PlayListModel* model = makeModel(rows, &owner);
    QVERIFY(model->setCurrent(start));
    model->prepareForShufflePlaying(true);
    QVERIFY(model->isShuffle());

    QSet<int> seen;
    for (int i = 0; i < rows - 1; ++i) {
        QVERIFY(model->next());
        QVERIFY2(model->currentIndex() != start, "the row current when the order was drawn comes last");
        seen.insert(model->currentIndex());
    }
    QCOMPARE(seen.size(), rows - 1);
    // At the end of the order the same row stays current and a new order is drawn.
    const int last = model->currentIndex();
    QVERIFY(model->next());
    QCOMPARE(model->currentIndex(), last);
}

// The row that plays is taken out of a shuffled list: every row left is
// still to come in the order drawn again, the row that was above it too.
void TestPlayOrders::shuffleAfterTheRowThatPlaysIsTakenOut()
{
    const int rows = 10;
    QObject owner;
    PlayListModel* model = makeModel(rows, &owner);
    QVERIFY(model->setCurrent(5));
    model->prepareForShufflePlaying(true);
    model->removeAt(5);
    QCOMPARE(model->currentIndex(), -1);

    QSet<int> seen;
    for (int i = 0; i < rows - 1; ++i) {
        QVERIFY(model->next());
        seen.insert(model->currentIndex());
    }
    QCOMPARE(seen.size(), rows - 1);
}

void TestPlayOrders::shuffleLookAheadAtTheEndDrawsANewOrder()
{
    QObject owner;
    PlayListModel* model = makeModel(6, &owner);
    model->prepareForShufflePlaying(true);
    for (int i = 0; i < 5; ++i)
        QVERIFY(model->next());
    const int current = model->currentIndex();
    PlayListItem* ahead = model->nextItem();
    QVERIFY(ahead);
    QVERIFY(model->indexOf(ahead) != current);
    QCOMPARE(model->currentIndex(), current); // the look-ahead moves nothing
    QVERIFY(model->next());
    QCOMPARE(model->currentItem(), ahead);
}

void TestPlayOrders::shufflePreviousAtTheFirstEntry()
{
    QObject owner;
    PlayListModel* model = makeModel(5, &owner);
    model->prepareForShufflePlaying(true);
    QVERIFY(model->previous());
    QVERIFY(model->currentIndex() >= 0 && model->currentIndex() < 5);
    // Walking forward from the second-to-last entry: one step reaches the end.
    QVERIFY(model->next());
    const int end = model->currentIndex();
    QVERIFY(model->next());
    QCOMPARE(model->currentIndex(), end);
}

void TestPlayOrders::emptyShuffledList()
{
    QObject owner;
    PlayListModel* model = makeModel(0, &owner);
    model->prepareForShufflePlaying(true);
    QVERIFY(!model->next());
    QVERIFY(!model->previous());
    QVERIFY(!model->nextItem());
}

void TestPlayOrders::nextItemAnswersTheQueueHead()
{
    QObject owner;
    PlayListModel* model = makeModel(4, &owner);
    model->setQueued(model->item(2));
    QCOMPARE(model->nextItem(), model->item(2));
    QCOMPARE(model->currentIndex(), 0);
    QCOMPARE(model->queueSize(), 1);
    model->setQueued(model->item(2)); // a second time takes it out again
    QVERIFY(model->isEmptyQueue());
    QCOMPARE(model->nextItem(), model->item(1));
}

QTEST_MAIN(TestPlayOrders)
#include "tst_playorders.moc"
