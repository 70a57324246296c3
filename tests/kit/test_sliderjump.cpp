// A press on a slider's groove puts the handle at the point pressed and goes on
// as a drag; a press on the handle drags it from where it is.
#include "plumoresources.h"
#include "sliderjump.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

namespace
{

// The player panel's seek bar: a 310 x 15 groove with a 15-pixel handle.
const char* const kPanelStyle =
    "QSlider::groove:horizontal { border-image: url(:/sysButton/posbar2); height: 5px; margin: 0 2px; }"
    "QSlider::sub-page:horizontal { border-image: url(:/sysButton/posbar2_add); height: 5px; margin: 0 2px; }"
    "QSlider::handle:horizontal { background-image: url(:/sysButton/posbar2_block); background-position: "
    "center;"
    " background-repeat: no-repeat; width: 15px; margin: -5px -2px; }";

void press(QSlider* slider, Qt::MouseButton button, const QPoint& at)
{
    QTest::mousePress(slider, button, Qt::NoModifier, at);
}

} // namespace

class TestSliderJump : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clickOnTheGrooveJumps_data();
    void clickOnTheGrooveJumps();
    void pressOnTheHandleDrags();
    void otherButtonsAndEmptyRange();
};

void TestSliderJump::initTestCase()
{
    initPlumoResources();
}

void TestSliderJump::clickOnTheGrooveJumps_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<double>("at"); // where along the slider, 0..1
    const struct {
        const char* name;
        bool styled;
        Qt::Orientation orientation;
    } sliders[] = {{"seek bar", true, Qt::Horizontal},
                   {"plain horizontal", false, Qt::Horizontal},
                   {"plain vertical", false, Qt::Vertical}};
    for (const auto& s : sliders) {
        for (double at : {0.1, 0.5, 0.75, 0.9})
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(s.name)).arg(at)))
                << s.styled << s.orientation << at;
    }
}

void TestSliderJump::clickOnTheGrooveJumps()
{
    QFETCH(bool, styled);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(double, at);
    QSlider slider(orientation);
    if (orientation == Qt::Horizontal)
        slider.setFixedSize(310, 15);
    else
        slider.setFixedSize(17, 200);
    if (styled)
        slider.setStyleSheet(QLatin1String(kPanelStyle));
    slider.setRange(0, 200000);
    slider.setPageStep(10000);
    jumpToClickedPoint(&slider);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    QSignalSpy changed(&slider, &QSlider::valueChanged);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    const int length = orientation == Qt::Horizontal ? slider.width() : slider.height();
    const int along = int(at * length);
    const QPoint point = orientation == Qt::Horizontal ? QPoint(along, slider.height() / 2)
                                                       : QPoint(slider.width() / 2, along);
    press(&slider, Qt::LeftButton, point);
    // Far more than a page toward the click: the value of the point clicked.
    const int expected = sliderValueAtPoint(&slider, along);
    QCOMPARE(slider.value(), expected);
    QCOMPARE(changed.count(), 1);
    // A vertical slider has its minimum at the bottom.
    const double shown = orientation == Qt::Horizontal ? at : 1.0 - at;
    QVERIFY2(qAbs(double(slider.value()) / slider.maximum() - shown) < 0.06,
             qPrintable(QString::number(slider.value())));
    // The press goes on as a drag of the handle.
    QCOMPARE(pressed.count(), 1);
    QVERIFY(slider.isSliderDown());
    const QPoint further = orientation == Qt::Horizontal ? point + QPoint(20, 0) : point + QPoint(0, 20);
    QMouseEvent move(QEvent::MouseMove, further, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    QVERIFY(slider.value() != expected);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, further);
    QCOMPARE(released.count(), 1);
    QVERIFY(!slider.isSliderDown());
}

void TestSliderJump::pressOnTheHandleDrags()
{
    QSlider slider(Qt::Horizontal);
    slider.setFixedSize(310, 15);
    slider.setStyleSheet(QLatin1String(kPanelStyle));
    slider.setRange(0, 200000);
    jumpToClickedPoint(&slider);
    slider.setValue(100000);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.state |= QStyle::State_Horizontal;
    const QRect handle =
        slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    QVERIFY(handle.isValid());
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    // Off the handle's centre: a press there does not move the handle.
    press(&slider, Qt::LeftButton, QPoint(handle.left() + 1, handle.center().y()));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(slider.value(), 100000);
    QVERIFY(slider.isSliderDown());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(handle.left() + 1, 7));
}

void TestSliderJump::otherButtonsAndEmptyRange()
{
    QSlider slider(Qt::Horizontal);
    slider.setFixedSize(310, 15);
    slider.setRange(0, 200000);
    slider.setPageStep(10000);
    jumpToClickedPoint(&slider);
    jumpToClickedPoint(&slider); // twice is once
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    // A right press on the groove is the slider's own business.
    press(&slider, Qt::RightButton, QPoint(280, 7));
    QVERIFY(slider.value() <= slider.pageStep());
    QTest::mouseRelease(&slider, Qt::RightButton, Qt::NoModifier, QPoint(280, 7));
    // Nothing to seek in (the player's slider between songs): nothing moves.
    slider.setRange(0, 0);
    press(&slider, Qt::LeftButton, QPoint(280, 7));
    QCOMPARE(slider.value(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(280, 7));
}

QTEST_MAIN(TestSliderJump)
#include "test_sliderjump.moc"
