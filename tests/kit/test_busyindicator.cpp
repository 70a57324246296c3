/*
 * Tests the spinner and the dark cover that are shown while something loads. The spinner is judged
 * by its computed spoke sizes, by the timers registered for it and by the pixels it paints. The
 * cover is placed on a page that is then resized or given a new child, and its size, visibility
 * and stacking are checked after each step. The covers are children of a page on the stack, which
 * deletes them when the test ends.
 */
#include "qlightboxwidget.h"
#include "qprogressindicator.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QtTest>

namespace
{
// Asks the current thread's event dispatcher, so a test can count an object's timers and read
// their intervals in milliseconds without waiting for them.
QList<QAbstractEventDispatcher::TimerInfo> timersOf(QObject* o)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(o);
}

// Whether any pixel of the spinner's grab shows its orange.
bool showsSpokes(QProgressIndicator& spinner)
{
    const QImage img = spinner.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Red must exceed blue by more than 80 and green by more than 40. A grey background
            // has equal channels and does not count, nor does a blue spoke.
            if (qRed(p) > qBlue(p) + 80 && qGreen(p) > qBlue(p) + 40)
                return true;
        }
    return false;
}
} // namespace

class TestBusyIndicator : public QObject
{
    Q_OBJECT
private slots:
    void spokeGeometry_data();
    void spokeGeometry();
    void startTwiceKeepsOneTimer();
    void delayWhileStopped();
    void drawnOnlyWhileRunningUnlessAsked();
    void lightBoxCoversItsPage();
    void lightBoxFollowsResize();
    void lightBoxReturnsOnTopOfANewChild();
};

// The columns are outer radius, inner radius, spoke length, width and corner. In these rows, in
// whole numbers, R is (smaller side - 1) / 2, L is R - r and c is w / 2. The width is L / 3 up to
// a side of 32 and L / 5 above it: with L at 10, side 32 gives 3 and side 33 gives 2.
void TestBusyIndicator::spokeGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("expected"); // R, r, L, w, c
    QTest::newRow("size hint 20 by 20") << QSize(20, 20) << QList<int>{9, 3, 6, 2, 1};
    QTest::newRow("40 by 30 uses the smaller side") << QSize(40, 30) << QList<int>{14, 5, 9, 3, 1};
    QTest::newRow("64 by 64 has thinner spokes") << QSize(64, 64) << QList<int>{31, 11, 20, 4, 2};
    QTest::newRow("33 by 33, just above the limit") << QSize(33, 33) << QList<int>{16, 6, 10, 2, 1};
    QTest::newRow("32 by 32, at the limit") << QSize(32, 32) << QList<int>{15, 5, 10, 3, 1};
}

void TestBusyIndicator::spokeGeometry()
{
    QFETCH(QSize, size);
    QFETCH(QList<int>, expected);
    const QProgressIndicator::SpokeGeometry g = QProgressIndicator::spokeGeometry(size);
    // The outer parentheses keep the commas of the list from splitting the macro's arguments.
    QCOMPARE((QList<int>{g.outerRadius, g.innerRadius, g.length, g.width, g.corner}), expected);
}

void TestBusyIndicator::startTwiceKeepsOneTimer()
{
    QProgressIndicator spinner;
    QCOMPARE(spinner.sizeHint(), QSize(20, 20));
    QCOMPARE(spinner.heightForWidth(33), 33);
    QVERIFY(!spinner.isAnimated());
    spinner.startAnimation();
    // Runs the event loop until the timer has turned the spinner, for two seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(spinner.angle() != 0, 2000);
    QCOMPARE(spinner.angle() % 30, 0);
    // Starting again sets the angle back to 0 and must replace the running timer; a second one
    // would double the speed.
    spinner.startAnimation();
    QCOMPARE(spinner.angle(), 0);
    QCOMPARE(timersOf(&spinner).size(), 1);
    QCOMPARE(timersOf(&spinner).first().interval, 40);
    spinner.stopAnimation();
    QVERIFY(timersOf(&spinner).isEmpty());
}

// A delay set while stopped is only stored. It takes effect at the next start and must not create
// a timer by itself.
void TestBusyIndicator::delayWhileStopped()
{
    QProgressIndicator spinner;
    spinner.setAnimationDelay(100);
    QCOMPARE(spinner.animationDelay(), 100);
    QVERIFY(timersOf(&spinner).isEmpty());
    spinner.startAnimation();
    QCOMPARE(timersOf(&spinner).size(), 1);
    QCOMPARE(timersOf(&spinner).first().interval, 100);
    spinner.setAnimationDelay(60); // while running: restarted with the new delay
    QCOMPARE(timersOf(&spinner).size(), 1);
    QCOMPARE(timersOf(&spinner).first().interval, 60);
}

void TestBusyIndicator::drawnOnlyWhileRunningUnlessAsked()
{
    QProgressIndicator spinner;
    spinner.resize(40, 40);
    QVERIFY(!showsSpokes(spinner));
    spinner.startAnimation();
    // The spinner is not shown on screen at any time; grab() paints a hidden widget too.
    QVERIFY(showsSpokes(spinner));
    spinner.stopAnimation();
    QVERIFY(!showsSpokes(spinner));
    spinner.setDisplayedWhenStopped(true);
    QVERIFY(showsSpokes(spinner));
    // The stored colour does not change the spokes' orange.
    spinner.setColor(Qt::blue);
    QCOMPARE(spinner.color(), QColor(Qt::blue));
    QVERIFY(showsSpokes(spinner));
}

void TestBusyIndicator::lightBoxCoversItsPage()
{
    QWidget page;
    page.resize(300, 200);
    // The page has to be visible first, since a child of a hidden parent does not report itself as
    // visible.
    page.show();
    auto* cover = new QLightBoxWidget(&page);
    QVERIFY(!cover->isVisible());
    cover->show();
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->size(), QSize(300, 200));
    const QImage img = cover->grab().toImage();
    QVERIFY(qGray(img.pixel(150, 100)) < 60); // dark, almost opaque
    QCOMPARE(cover->snapshotParent().size(), QSize(300, 200));
}

void TestBusyIndicator::lightBoxFollowsResize()
{
    QWidget page;
    page.resize(300, 200);
    page.show();
    auto* cover = new QLightBoxWidget(&page);
    page.resize(400, 250); // hidden cover: not refitted
    QCOMPARE(cover->size() == QSize(400, 250), false);
    // Showing the cover fits it to the page's current size; from then on it follows the page's
    // resizes.
    cover->show();
    QCOMPARE(cover->size(), QSize(400, 250));
    page.resize(500, 320);
    QCOMPARE(cover->size(), QSize(500, 320));
}

void TestBusyIndicator::lightBoxReturnsOnTopOfANewChild()
{
    QWidget page;
    page.resize(300, 200);
    page.show();
    auto* cover = new QLightBoxWidget(&page);
    cover->show();
    // Creating the label notifies the page at once, so the cover's reaction can be checked without
    // running the event loop.
    auto* label = new QLabel("loading", &page);
    QVERIFY(!cover->isVisible()); // put back on top, hidden
    QCOMPARE(cover->parentWidget(), &page);
    // The order of the children is also their stacking order, so the last one lies on top.
    QCOMPARE(page.children().last(), static_cast<QObject*>(cover));
    label->show();
    cover->show();
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->size(), page.size());
    // childAt() returns the topmost visible child at the point. The label also starts in that
    // corner, so this shows that the cover lies above it.
    QCOMPARE(page.childAt(10, 10), static_cast<QWidget*>(cover));
}

QTEST_MAIN(TestBusyIndicator)
#include "test_busyindicator.moc"
