/*
 * Checks the toast window in two ways: its placement arithmetic through a table of position codes,
 * and its behaviour on a real window with real waiting times. Showing a toast makes it visible and
 * starts a hide timer of about two seconds; a second toast restarts that time and a mouse press
 * cuts it short. The timing tests measure with their own clock, started before the toast is shown,
 * so the measured time cannot come out shorter than the toast's own.
 */
#include "plumoresources.h"
#include "popupwidget.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

class TestPopupWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void placement_data();
    void placement();
    void showsInTheCentreOfThePrimaryScreen();
    void hidesAfterTwoSeconds();
    void secondToastRestartsTheTime();
    void clickHidesAtOnce();
    void emptyTextStillShows();
    void volumeNotice();
};

void TestPopupWidget::initTestCase()
{
    initPlumoResources();
}

void TestPopupWidget::placement_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");
    // With a 290 x 118 toast and a margin of 5, the right column is 1920 - 290 - 5 = 1625 and the
    // bottom row 1040 - 118 - 5 = 917. Centred x is (1920 - 290) / 2 = 815, and the middle row is
    // (1040 - 118) / 2 + 5 = 466.
    const QRect hd(0, 0, 1920, 1040);
    QTest::newRow("0 top left") << 0 << hd << QPoint(5, 5);
    QTest::newRow("1 top centre") << 1 << hd << QPoint(815, 5);
    QTest::newRow("2 top right") << 2 << hd << QPoint(1625, 5);
    QTest::newRow("3 right middle") << 3 << hd << QPoint(1625, 466);
    QTest::newRow("4 bottom right") << 4 << hd << QPoint(1625, 917);
    QTest::newRow("5 bottom centre") << 5 << hd << QPoint(815, 917);
    QTest::newRow("6 bottom left") << 6 << hd << QPoint(5, 917);
    QTest::newRow("7 left middle") << 7 << hd << QPoint(5, 466);
    QTest::newRow("8 centre, 5 below the middle") << 8 << hd << QPoint(815, 466);
    // The area's origin must be added and halves are dropped: x = 100 + 511 / 2 = 355 and y = 50 +
    // 483 / 2 + 5 = 296.
    QTest::newRow("8 centre of an area not at the origin")
        << 8 << QRect(100, 50, 801, 601) << QPoint(355, 296);
    QTest::newRow("unknown code: top left") << 9 << hd << QPoint(5, 5);
}

void TestPopupWidget::placement()
{
    QFETCH(int, code);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);
    QCOMPARE(PopupWidget::placement(code, area, QSize(290, 118)), expected);
}

void TestPopupWidget::showsInTheCentreOfThePrimaryScreen()
{
    PopupWidget toast;
    QCOMPARE(toast.size(), QSize(290, 118));
    QCOMPARE(toast.positionCode(), 8);
    toast.showToast("Saved");
    QVERIFY(toast.isVisible());
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected point comes from the function already covered by the table, so this checks only
    // that the window uses code 8 and the primary screen's available area.
    QCOMPARE(toast.pos(), PopupWidget::placement(8, a, toast.size()));
    QCOMPARE(toast.text(), QString("Saved"));
    // The icon space stays empty: no picture ":/notifier_icon.png" exists.
    auto labels = toast.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    // The two labels are told apart by size, so the test does not depend on the order in which
    // they were created.
    QLabel* icon = labels.first()->size() == QSize(32, 32) ? labels.first() : labels.last();
    QCOMPARE(icon->size(), QSize(32, 32));
    QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
}

void TestPopupWidget::hidesAfterTwoSeconds()
{
    PopupWidget toast;
    QElapsedTimer clock;
    clock.start();
    toast.showToast("one");
    QTest::qWait(1000); // well before the hide, even on a busy machine
    QVERIFY(toast.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 4000);
    // The bound lies under 2000 ms because Qt's coarse timers may fire up to 5 percent early, here
    // 100 ms.
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
}

void TestPopupWidget::secondToastRestartsTheTime()
{
    PopupWidget toast;
    toast.showToast("first");
    // The first toast's time would run out 500 ms after the second call, so a timer that was not
    // restarted is caught by the visibility check below.
    QTest::qWait(1500);
    QElapsedTimer clock;
    clock.start();
    toast.showToast("second");
    QCOMPARE(toast.text(), QString("second"));
    QTest::qWait(1000); // 2500 ms after the first
    QVERIFY(toast.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 4000);
    QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
}

void TestPopupWidget::clickHidesAtOnce()
{
    PopupWidget toast;
    toast.showToast("click me");
    QTest::mousePress(&toast, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    // Checked without running the event loop, so the press itself must hide the window.
    QVERIFY(!toast.isVisible());
}

void TestPopupWidget::emptyTextStillShows()
{
    PopupWidget toast;
    toast.showToast(QString());
    QVERIFY(toast.isVisible());
    QVERIFY(toast.isHideTimerActive());
    // The blue panel is painted over the whole window.
    const QImage img = toast.grab().toImage();
    const QRgb centre = img.pixel(img.width() / 2, img.height() / 2);
    // White or grey has equal red and blue, so a lead of 60 shows that the panel was really
    // painted. With no text, nothing covers the centre.
    QVERIFY(qBlue(centre) > qRed(centre) + 60);
}

void TestPopupWidget::volumeNotice()
{
    PopupWidget toast;
    toast.showVolume(40);
    QVERIFY(toast.isVisible());
    QCOMPARE(toast.text(), QString("<b>Volume: 40%</b>"));
    QVERIFY(toast.isHideTimerActive());
}

QTEST_MAIN(TestPopupWidget)
#include "test_popupwidget.moc"
