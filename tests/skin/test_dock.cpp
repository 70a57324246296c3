// Window docking: where a dragged window snaps, which windows are docked, and
// how the main window carries them.
#include "dock.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

#include <memory>

// Checks docking in two layers: the static geometry functions with plain rectangles, then a Dock
// object with real widgets. In the second layer a test registers a main widget and further
// windows, calls updateDock() to work out which of them hang on the main one, and then drags
// windows through move(). The docked state is a snapshot: it changes on updateDock() or when a
// docked window is itself dragged away. Widgets belong to the test, and the Dock is declared
// before them, so they are destroyed first.
class TestDock : public QObject
{
    Q_OBJECT

private slots:
    void snapToDesktop_data();
    void snapToDesktop();
    void snapToWindow_data();
    void snapToWindow();
    void attached_data();
    void attached();
    void dockingChain();
    void mainWindowCarriesDocked();
    void hiddenWindowIsNoTarget();
    void movingOtherWindowUndocks();
    void shiftBelow();
    void sharedActions();
    void instanceIsCleared();
};

void TestDock::snapToDesktop_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("snapped");
    // Screen area (0, 0, 1000, 800); window 100 x 50.
    QTest::newRow("12 px from the left edge snaps") << QPoint(12, 300) << QPoint(0, 300);
    // The snap distance is 12 px inclusive, so 12 and 13 form the boundary pair.
    QTest::newRow("13 px from the left edge stays") << QPoint(13, 300) << QPoint(13, 300);
    QTest::newRow("left of the edge snaps") << QPoint(-12, 300) << QPoint(0, 300);
    QTest::newRow("near the top") << QPoint(400, 5) << QPoint(400, 0);
    // The right edge would be at 890 + 100 = 990, 10 px short of 1000, so x becomes 1000 - 100 =
    // 900.
    QTest::newRow("near the right edge") << QPoint(890, 300) << QPoint(900, 300);
    // Both axes snap independently, and from either side: the right edge at 1005 is 5 px too far,
    // the bottom at 795 is 5 px short, giving (900, 750).
    QTest::newRow("near the bottom right corner") << QPoint(905, 745) << QPoint(900, 750);
    QTest::newRow("in the middle") << QPoint(400, 300) << QPoint(400, 300);
}

void TestDock::snapToDesktop()
{
    QFETCH(QPoint, pos);
    QFETCH(QPoint, snapped);
    QCOMPARE(Dock::snapToDesktop(pos, QSize(100, 50), QRect(0, 0, 1000, 800)), snapped);
}

void TestDock::snapToWindow_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("snapped");
    // Fixed window s at (200, 200), 300 x 100; moving window 100 x 50.
    QTest::newRow("bottom 10 px above the top edge, overlapping") << QPoint(300, 140) << QPoint(300, 150);
    // Two snaps at once: the bottom at 190 moves to the top edge 200, so y = 150, and the left
    // edge at 208 is 8 px from 200, so x = 200.
    QTest::newRow("above, left edges within 12 px align") << QPoint(208, 140) << QPoint(200, 150);
    // The right edges are 495 and 500, so x moves by 5 to 400; the bottom at 193 moves to 200.
    QTest::newRow("above, right edges within 12 px align") << QPoint(395, 143) << QPoint(400, 150);
    QTest::newRow("top 8 px below the bottom edge") << QPoint(300, 308) << QPoint(300, 300);
    QTest::newRow("right edge 5 px left of s") << QPoint(95, 250) << QPoint(100, 250);
    QTest::newRow("left of s, tops within 12 px align") << QPoint(95, 210) << QPoint(100, 200);
    QTest::newRow("left of s, bottoms within 12 px align") << QPoint(95, 245) << QPoint(100, 250);
    // Only x changes: the tops are 30 px apart (230 and 200) and the bottoms 20 px (280 and 300),
    // both beyond the 12 px for aligning.
    QTest::newRow("left edge 3 px right of s") << QPoint(503, 230) << QPoint(500, 230);
    QTest::newRow("right of s, bottoms within 12 px align") << QPoint(503, 260) << QPoint(500, 250);
    // The left edge is 3 px from s, but s ends at y = 300 and this window starts at 400. Without
    // overlap along the shared side there is no snap.
    QTest::newRow("beside, but no vertical overlap") << QPoint(503, 400) << QPoint(503, 400);
    QTest::newRow("far away") << QPoint(700, 600) << QPoint(700, 600);
    QTest::newRow("13 px above stays") << QPoint(300, 137) << QPoint(300, 137);
}

void TestDock::snapToWindow()
{
    QFETCH(QPoint, pos);
    QFETCH(QPoint, snapped);
    QCOMPARE(Dock::snapToWindow(pos, QSize(100, 50), QRect(200, 200, 300, 100)), snapped);
}

void TestDock::attached_data()
{
    QTest::addColumn<QRect>("a");
    QTest::addColumn<bool>("docked");
    // b = (100, 100, 200, 100)
    QTest::newRow("on top, touching") << QRect(150, 50, 50, 50) << true;
    // b ends at y = 200, so a window starting at 200 or 201 counts as attached and one starting at
    // 202 does not.
    QTest::newRow("below, 1 px gap") << QRect(150, 201, 50, 50) << true;
    QTest::newRow("below, 2 px gap") << QRect(150, 202, 50, 50) << false;
    QTest::newRow("left, touching") << QRect(50, 120, 50, 50) << true;
    QTest::newRow("right, touching") << QRect(300, 120, 50, 50) << true;
    // The window starts exactly at b's bottom right corner (300, 200). Touching in a point is not
    // enough; the sides must overlap along their length.
    QTest::newRow("corner only") << QRect(300, 200, 50, 50) << false;
    QTest::newRow("apart") << QRect(500, 500, 50, 50) << false;
}

void TestDock::attached()
{
    QFETCH(QRect, a);
    QFETCH(bool, docked);
    const QRect b(100, 100, 200, 100);
    QCOMPARE(Dock::isAttached(a, b), docked);
    // The relation must be symmetric, so each pair is also tested with its arguments swapped.
    QCOMPARE(Dock::isAttached(b, a), docked);
}

namespace
{
std::unique_ptr<QWidget> window(const QRect& geometry, bool show = false)
{
    // Without a frame, pos() and the top left of the client area are the same point, so the
    // expected positions need no allowance for a title bar.
    auto w = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    w->resize(geometry.size());
    w->move(geometry.topLeft());
    if (show)
        w->show();
    return w;
}
} // namespace

void TestDock::dockingChain()
{
    // The result depends on the order in which windows were added. Added as p, q, r, the whole
    // chain docks. Added as r, q, p, the window q still docks through p, but r, one link further,
    // does not.
    for (bool qAfterP : {true, false}) {
        Dock dock;
        auto main = window(QRect(100, 100, 200, 100));
        auto p = window(QRect(100, 200, 200, 50)); // touches main
        auto q = window(QRect(300, 200, 50, 50));  // touches only p
        auto r = window(QRect(350, 200, 50, 50));  // touches only q
        dock.setMainWidget(main.get());
        if (qAfterP) {
            dock.addWindow(p.get());
            dock.addWindow(q.get());
            dock.addWindow(r.get());
        } else {
            dock.addWindow(r.get());
            dock.addWindow(q.get());
            dock.addWindow(p.get());
        }
        dock.updateDock();
        QVERIFY(dock.isDocked(p.get()));
        QVERIFY2(dock.isDocked(q.get()), qAfterP ? "q after p" : "q before p");
        QCOMPARE(dock.isDocked(r.get()), qAfterP);
    }
}

void TestDock::mainWindowCarriesDocked()
{
    Dock dock;
    // Positions are offsets from the available area, so a panel at a screen edge does not shift
    // the expected results.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto main = window(QRect(area.x() + 300, area.y() + 300, 200, 100), true);
    auto below = window(QRect(area.x() + 300, area.y() + 400, 200, 60), true);
    auto apart = window(QRect(area.x() + 50, area.y() + 50, 40, 40), true);
    dock.setMainWidget(main.get());
    dock.addWindow(below.get());
    dock.addWindow(apart.get());
    dock.updateDock();
    QVERIFY(dock.isDocked(below.get()));
    QVERIFY(!dock.isDocked(apart.get()));

    // The main window moves by (+30, -20), and the docked one must move by the same amount, from
    // (300, 400) to (330, 380).
    dock.move(main.get(), QPoint(area.x() + 330, area.y() + 280));
    QCOMPARE(main->pos(), QPoint(area.x() + 330, area.y() + 280));
    QCOMPARE(below->pos(), QPoint(area.x() + 330, area.y() + 380));
    QCOMPARE(apart->pos(), QPoint(area.x() + 50, area.y() + 50));

    // Dragged near the screen's left edge, the main window snaps flush and
    // its docked window comes along.
    dock.move(main.get(), QPoint(area.x() + 8, area.y() + 200));
    QCOMPARE(main->pos(), QPoint(area.x(), area.y() + 200));
    QCOMPARE(below->pos(), QPoint(area.x(), area.y() + 300));
}

void TestDock::hiddenWindowIsNoTarget()
{
    Dock dock;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto main = window(QRect(area.x() + 300, area.y() + 300, 200, 100), true);
    auto hidden = window(QRect(area.x() + 300, area.y() + 150, 200, 100), false);
    dock.setMainWidget(main.get());
    dock.addWindow(hidden.get());
    // 8 px below the hidden window's bottom: no snap.
    dock.move(main.get(), QPoint(area.x() + 300, area.y() + 258));
    QCOMPARE(main->pos(), QPoint(area.x() + 300, area.y() + 258));
    hidden->show();
    // The same target is used again, so the only difference is visibility: the window's bottom
    // lies at 150 + 100 = 250 and now attracts the main window.
    dock.move(main.get(), QPoint(area.x() + 300, area.y() + 258));
    QCOMPARE(main->pos(), QPoint(area.x() + 300, area.y() + 250));
    // A hidden window touching the main one is still docked.
    hidden->hide();
    dock.updateDock();
    QVERIFY(dock.isDocked(hidden.get()));
}

void TestDock::movingOtherWindowUndocks()
{
    Dock dock;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto main = window(QRect(area.x() + 300, area.y() + 300, 200, 100), true);
    auto below = window(QRect(area.x() + 300, area.y() + 400, 200, 60), true);
    dock.setMainWidget(main.get());
    dock.addWindow(below.get());
    dock.updateDock();
    QVERIFY(dock.isDocked(below.get()));
    // Dragged 6 px away from the main window's bottom: it snaps back to it,
    // but stays undocked until the next update.
    dock.move(below.get(), QPoint(area.x() + 340, area.y() + 406));
    QCOMPARE(below->pos(), QPoint(area.x() + 340, area.y() + 400));
    QVERIFY(!dock.isDocked(below.get()));
    dock.updateDock();
    QVERIFY(dock.isDocked(below.get()));
}

void TestDock::shiftBelow()
{
    Dock dock;
    auto main = window(QRect(100, 100, 200, 120)); // grew by 20 from 100
    auto first = window(QRect(100, 200, 200, 50));
    auto second = window(QRect(120, 250, 50, 50));
    auto aside = window(QRect(400, 200, 50, 50));
    dock.setMainWidget(main.get());
    dock.addWindow(first.get());
    dock.addWindow(second.get());
    dock.addWindow(aside.get());
    // The main window already has its new height when this is called. Its old bottom is 220 - 20 =
    // 200, where first begins; second hangs on first's bottom at 250 and follows. The window aside
    // starts at y = 200 too, but lies 100 px to the right of the main window.
    dock.shiftBelow(main.get(), 20);
    QCOMPARE(first->pos(), QPoint(100, 220));
    QCOMPARE(second->pos(), QPoint(120, 270));
    QCOMPARE(aside->pos(), QPoint(400, 200));
}

void TestDock::sharedActions()
{
    Dock dock;
    auto main = window(QRect(0, 0, 10, 10));
    auto other = window(QRect(0, 0, 10, 10));
    // Declared after the widgets, the action is destroyed before them, and a QAction removes
    // itself from its widgets when destroyed.
    QAction quit(QStringLiteral("quit"));
    main->addAction(&quit);
    dock.setMainWidget(main.get());
    dock.addWindow(other.get());
    // addWindow() hands the main widget's existing actions to the new window; shareActions() then
    // reaches the main widget as well as the added window.
    QVERIFY(other->actions().contains(&quit));
    QAction extra(QStringLiteral("extra"));
    dock.shareActions({&extra});
    QVERIFY(main->actions().contains(&extra));
    QVERIFY(other->actions().contains(&extra));
}

void TestDock::instanceIsCleared()
{
    {
        Dock dock;
        QCOMPARE(Dock::instance(), &dock);
    }
    // instance() makes a new, empty Dock when none exists, so the test has to delete this one
    // itself.
    Dock* fresh = Dock::instance();
    QVERIFY(fresh);
    QVERIFY(fresh->windows().isEmpty());
    delete fresh;
}

QTEST_MAIN(TestDock)
#include "test_dock.moc"
