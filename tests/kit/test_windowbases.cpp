/*
 * Checks the frameless window bases and the pop-up panel: dragging, maximising by double-click,
 * the painted shadow or ground, and the window mask. The tests force the answer to whether
 * translucent windows are shown, so both cases run on one machine; init and cleanup set that
 * answer around each row. Mouse input is built by hand and sent straight to the window, painting
 * is read from a grabbed image, and masks are probed point by point. The pop-up tests share one
 * picture, drawn once at the start.
 */
#include "dropshadowdialog.h"
#include "dropshadowwidget.h"
#include "plumoresources.h"
#include "popuppanel.h"
#include "windowtranslucency.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Sends one mouse event straight to a top-level window and returns once it has been handled. The
// local position is worked out from where the window is now, so it stays right in the middle of a
// drag: global (110, 120) on a window at (100, 100) is local (10, 20).
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& global,
               Qt::MouseButtons held = Qt::NoButton)
{
    // The caller's held buttons count only for a move. A press or double-click holds its own
    // button, and a release holds none.
    if (type != QEvent::MouseMove)
        held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(global - w->pos()), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Renders the widget into an image through its own painting, not from the screen, so the alpha can
// be read and the window need not be shown.
QImage grabImage(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class TestWindowBases : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void flagsAndTranslucency();
    void dragging_data();
    void dragging();
    void doubleClick_data();
    void doubleClick();
    void eachWindowKeepsItsOwnMaximisedState();
    void dialogShadow();
    void opaqueGroundWithoutCompositor_data();
    void opaqueGroundWithoutCompositor();
    void maskWithoutCompositor_data();
    void maskWithoutCompositor();
    void maskFollowsTheAnswerAtEachShow();

private:
    // Has to last as long as the tests do: the folder and the picture in it are deleted with this
    // object.
    QTemporaryDir m_dir;
    QString m_arrowPicture;
};

void TestWindowBases::initTestCase()
{
    initPlumoResources();
    // A 100 x 60 pop-up picture: the body below row 10 and an arrow up to (30, 0)
    // on a clear ground.
    QImage picture(100, 60, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the ground around the arrow would not
    // be reliably clear.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 10, 100, 50), Qt::white);
    QPainterPath arrow;
    arrow.moveTo(20, 10);
    arrow.lineTo(30, 0);
    arrow.lineTo(40, 10);
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::white);
    painter.end();
    QVERIFY(m_dir.isValid());
    m_arrowPicture = m_dir.filePath(QStringLiteral("arrow.png"));
    QVERIFY(picture.save(m_arrowPicture));
}

// Runs before each data row as well as each plain test. The view mode is a global that doubleClick
// leaves at 2 or 3 in some rows, and only mode 1 lets a double-click maximise.
void TestWindowBases::init()
{
    viewMode = 1;
    setTranslucentWindowsShownForTest(1);
}

// Runs after a failed row too, so the 0 or 1 it forced does not stay in force.
void TestWindowBases::cleanup()
{
    setTranslucentWindowsShownForTest(-1);
}

void TestWindowBases::flagsAndTranslucency()
{
    // The flags and the translucency attribute must be the same for both answers; what differs
    // without a compositor is the ground and the mask, tested further down.
    for (int shown : {1, 0}) {
        setTranslucentWindowsShownForTest(shown);
        DropShadowWidget widget;
        QVERIFY(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(widget.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(widget.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QCOMPARE(widget.windowType(), Qt::Dialog);
        QVERIFY(widget.testAttribute(Qt::WA_TranslucentBackground));
        DropShadowDialog dialog;
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.windowType(), Qt::Dialog);
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    }
}

void TestWindowBases::dragging_data()
{
    QTest::addColumn<bool>("dialog");
    // "press L x y", "press R x y", "release L x y", "move B x y" (B: buttons held, L or R)
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPoint>("expected");
    const QList<QPair<bool, QString>> kinds{{false, "widget"}, {true, "dialog"}};
    for (const auto& kind : kinds) {
        const char* k = kind.second == "widget" ? "widget" : "dialog";
        // The press at (110, 120) on a window at (100, 100) gives an offset of (10, 20); the last
        // move to (250, 330) less that offset is (240, 310).
        QTest::addRow("%s: a left drag moves the window", k)
            << kind.first << QStringList{"press L 110 120", "move L 210 320", "move L 250 330"}
            << QPoint(240, 310);
        QTest::addRow("%s: a right press and move do not move it", k)
            << kind.first << QStringList{"press R 150 150", "move R 300 300"} << QPoint(100, 100);
        // The right press at (150, 160) replaces the offset (10, 20) by (50, 60), so the left move
        // to (250, 260) ends at (200, 200). With the first offset it would end at (240, 240).
        QTest::addRow("%s: a right press still refreshes the drag offset", k)
            << kind.first << QStringList{"press L 110 120", "press R 150 160", "move L 250 260"}
            << QPoint(200, 200);
        // The left move to (120, 130) takes the window to (110, 110); the far move after the
        // release must leave it there.
        QTest::addRow("%s: a move after the release does not move it", k)
            << kind.first
            << QStringList{"press L 110 120", "move L 120 130", "release L 120 130", "move R 400 400"}
            << QPoint(110, 110);
    }
}

void TestWindowBases::dragging()
{
    QFETCH(bool, dialog);
    QFETCH(QStringList, steps);
    QFETCH(QPoint, expected);
    QScopedPointer<QDialog> window(dialog ? static_cast<QDialog*>(new DropShadowDialog)
                                          : static_cast<QDialog*>(new DropShadowWidget));
    window->resize(300, 200);
    window->move(100, 100);
    window->show();
    // The expected positions are absolute, so the window has to start exactly here.
    QCOMPARE(window->pos(), QPoint(100, 100));
    for (const QString& step : steps) {
        const QStringList f = step.split(' ');
        if (f[0] == "move") {
            // In a move step the letter names the button held down; the event itself carries no
            // button, as with real moves.
            sendMouse(window.data(), QEvent::MouseMove, Qt::NoButton, QPoint(f[2].toInt(), f[3].toInt()),
                      f[1] == "L" ? Qt::LeftButton : Qt::RightButton);
        } else {
            const Qt::MouseButton b = f[1] == "L" ? Qt::LeftButton : Qt::RightButton;
            sendMouse(window.data(), f[0] == "press" ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                      b, QPoint(f[2].toInt(), f[3].toInt()));
        }
    }
    QCOMPARE(window->pos(), expected);
}

void TestWindowBases::doubleClick_data()
{
    QTest::addColumn<QList<int>>("modes"); // view mode at each double-click
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("maximised");
    const int left = Qt::LeftButton;
    QTest::newRow("expanded: maximises") << QList<int>{1} << left << true;
    QTest::newRow("expanded: a second double-click restores") << QList<int>{1, 1} << left << false;
    QTest::newRow("shrunk: nothing changes") << QList<int>{2} << left << false;
    QTest::newRow("mini: nothing changes") << QList<int>{3} << left << false;
    // The double-clicks in modes 2 and 3 must leave no trace: if one had switched the state
    // unseen, the last would restore instead of maximise.
    QTest::newRow("after shrunk and mini, expanded maximises") << QList<int>{2, 3, 1} << left << true;
    QTest::newRow("a right double-click does nothing") << QList<int>{1} << int(Qt::RightButton) << false;
}

void TestWindowBases::doubleClick()
{
    QFETCH(QList<int>, modes);
    QFETCH(int, button);
    QFETCH(bool, maximised);
    DropShadowWidget window;
    const QRect start(50, 60, 300, 200);
    window.setGeometry(start);
    window.show();
    for (int mode : modes) {
        // Set just before the event, since the window has to go by the mode at the time of the
        // double-click.
        viewMode = mode;
        sendMouse(&window, QEvent::MouseButtonDblClick, Qt::MouseButton(button), QPoint(60, 70));
    }
    QCOMPARE(window.isWindowMaximized(), maximised);
    QCOMPARE(window.geometry(), maximised ? QGuiApplication::primaryScreen()->availableGeometry() : start);
}

// The box goes through a whole maximise and restore while the main window stays maximised. A flag
// or a saved rectangle shared by the two would send one of them to the wrong geometry.
void TestWindowBases::eachWindowKeepsItsOwnMaximisedState()
{
    DropShadowWidget main;
    DropShadowWidget box;
    const QRect mainStart(10, 20, 400, 300);
    const QRect boxStart(200, 150, 280, 160);
    main.setGeometry(mainStart);
    box.setGeometry(boxStart);
    main.show();
    box.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    main.toggleMaximized();
    QCOMPARE(main.geometry(), screen);
    // The box maximises too; it does not restore to a geometry it never had.
    box.toggleMaximized();
    QCOMPARE(box.geometry(), screen);
    QVERIFY(box.isWindowMaximized());
    box.toggleMaximized();
    QCOMPARE(box.geometry(), boxStart);
    QVERIFY(main.isWindowMaximized());
    main.toggleMaximized();
    QCOMPARE(main.geometry(), mainStart);
}

void TestWindowBases::dialogShadow()
{
    // The expected values fit 150 - 50 * sqrt(i) with the fraction cut off: i = 2 gives 150 -
    // 70.7, so 79; i = 8 gives 150 - 141.4, so 8; and i = 9 gives exactly 0.
    QCOMPARE(DropShadowDialog::shadowAlpha(0), 150);
    QCOMPARE(DropShadowDialog::shadowAlpha(1), 100);
    QCOMPARE(DropShadowDialog::shadowAlpha(2), 79);
    QCOMPARE(DropShadowDialog::shadowAlpha(8), 8);
    QCOMPARE(DropShadowDialog::shadowAlpha(9), 0);

    DropShadowDialog dialog;
    dialog.resize(400, 300);
    const QImage img = grabImage(&dialog);
    QCOMPARE(img.size(), QSize(400, 300));
    QCOMPARE(img.pixel(200, 150), qRgba(255, 255, 255, 255)); // the panel
    QCOMPARE(img.pixel(11, 11), qRgba(255, 255, 255, 255));
    QCOMPARE(qAlpha(img.pixel(0, 150)), 0); // outside the outermost outline
    // The shadow darkens towards the panel.
    const int a3 = qAlpha(img.pixel(3, 150));
    const int a6 = qAlpha(img.pixel(6, 150));
    const int a8 = qAlpha(img.pixel(8, 150));
    QVERIFY2(0 < a3 && a3 < a6 && a6 < a8 && a8 < 255,
             qPrintable(QString("%1 %2 %3").arg(a3).arg(a6).arg(a8)));
    QCOMPARE(qRed(img.pixel(6, 150)), 0);
}

void TestWindowBases::opaqueGroundWithoutCompositor_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("dialog, compositor: the outer band is clear") << true << true << QPoint(0, 150) << false;
    QTest::newRow("dialog, no compositor: the outer band is opaque")
        << true << false << QPoint(0, 150) << true;
    QTest::newRow("widget, compositor: the inside is clear") << false << true << QPoint(200, 150) << false;
    QTest::newRow("widget, no compositor: the inside is opaque")
        << false << false << QPoint(200, 150) << true;
}

void TestWindowBases::opaqueGroundWithoutCompositor()
{
    QFETCH(bool, dialog);
    QFETCH(bool, shown);
    QFETCH(QPoint, probe);
    QFETCH(bool, opaque);
    setTranslucentWindowsShownForTest(shown ? 1 : 0);
    QScopedPointer<QDialog> window(dialog ? static_cast<QDialog*>(new DropShadowDialog)
                                          : static_cast<QDialog*>(new DropShadowWidget));
    window->resize(400, 300);
    const QImage img = grabImage(window.data());
    QCOMPARE(qAlpha(img.pixel(probe)), opaque ? 255 : 0);
    // Checked only on an opaque ground, as the colour of a pixel with alpha 0 says nothing.
    if (opaque) {
        // Never black: a light ground under the shadow or the frame.
        QVERIFY(qGray(img.pixel(probe)) > 200);
    }
    // The frame of the widget is drawn either way.
    if (!dialog)
        QVERIFY(qAlpha(img.pixel(1, 150)) > 0 && qGray(img.pixel(1, 150)) < 160);
}

void TestWindowBases::maskWithoutCompositor_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // The panel is 102 x 62: the picture is drawn unscaled at (1, 1).
    const QList<QPoint> panelBody{{51, 40}, {1, 11}, {100, 60}, {31, 5}, {31, 10}};
    // Picture points are shifted by (1, 1): panel point (31, 5) is picture point (30, 5), on the
    // arrow. At that height the arrow spans about 25 to 35, so (44, 6), picture point (43, 5), is
    // clear ground. The first three points lie on the one-pixel border left, right and below.
    const QList<QPoint> panelMargin{{0, 30}, {101, 30}, {51, 61}, {5, 5}, {80, 5}, {20, 3}, {44, 6}};
    QTest::newRow("pop-up, compositor: no mask") << false << true << QList<QPoint>{} << QList<QPoint>{};
    QTest::newRow("pop-up, no compositor: body and arrow, no margin")
        << false << false << panelBody << panelMargin;
    // The dialog is 400 x 300.
    const QList<QPoint> dialogBody{{200, 150}, {6, 6}, {393, 293}, {6, 150}};
    // The shadow band is 6 pixels wide on each side: across a width of 400 the body runs from 6 to
    // 393, so 5 and 394 are the nearest points outside it.
    const QList<QPoint> dialogShadow{{0, 150}, {5, 150}, {394, 150}, {200, 0}, {200, 299}, {0, 0}};
    QTest::newRow("dialog, compositor: no mask") << true << true << QList<QPoint>{} << QList<QPoint>{};
    QTest::newRow("dialog, no compositor: the body without the shadow band")
        << true << false << dialogBody << dialogShadow;
}

void TestWindowBases::maskWithoutCompositor()
{
    QFETCH(bool, dialog);
    QFETCH(bool, shown);
    QFETCH(QList<QPoint>, inside);
    QFETCH(QList<QPoint>, outside);
    setTranslucentWindowsShownForTest(shown ? 1 : 0);
    QScopedPointer<QWidget> window;
    if (dialog) {
        window.reset(new DropShadowDialog);
        window->resize(400, 300);
    } else {
        window.reset(new QWidget);
        initPopupPanel(window.data(), m_arrowPicture);
        window->resize(102, 62);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    const QRegion mask = window->mask();
    // QWidget::mask() is an empty region when no mask is set. This check has to come first,
    // because an empty region would pass all the outside points below.
    QCOMPARE(mask.isEmpty(), shown);
    for (const QPoint& p : inside)
        QVERIFY2(mask.contains(p), qPrintable(QString("(%1, %2) left out").arg(p.x()).arg(p.y())));
    for (const QPoint& p : outside)
        QVERIFY2(!mask.contains(p), qPrintable(QString("(%1, %2) kept").arg(p.x()).arg(p.y())));

    // A new size gets a new mask.
    if (!shown && dialog) {
        // At 300 x 200 the body ends at (293, 193). The point (295, 100) lies inside the mask of
        // the old 400 x 300 size, so it shows whether that mask was replaced.
        window->resize(300, 200);
        QVERIFY(window->mask().contains(QPoint(293, 193)));
        QVERIFY(!window->mask().contains(QPoint(295, 100)));
    }
}

// The panel is set up while the answer is still 1, from init(), and first shown with 0, so a mask
// decided at set-up would be missing. The answer then changes only while the panel is hidden and
// its size stays the same, which leaves the show itself to put the mask on or take it off.
void TestWindowBases::maskFollowsTheAnswerAtEachShow()
{
    QWidget panel;
    initPopupPanel(&panel, m_arrowPicture);
    panel.resize(102, 62);
    setTranslucentWindowsShownForTest(0);
    panel.show();
    QVERIFY(!panel.mask().isEmpty());
    panel.hide();
    setTranslucentWindowsShownForTest(1);
    panel.show();
    QVERIFY(panel.mask().isEmpty());
    panel.hide();
    setTranslucentWindowsShownForTest(0);
    panel.show();
    QVERIFY(panel.mask().contains(QPoint(31, 5)));
}

QTEST_MAIN(TestWindowBases)
#include "test_windowbases.moc"
