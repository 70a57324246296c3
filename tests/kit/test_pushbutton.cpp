/*
 * Tests a button drawn wholly from pictures that share a base name, with "_hover", "_pressed" and
 * "_selected" appended for its states. initTestCase writes such families as solid colours into a
 * temporary folder, so the centre pixel of a grab tells which state was painted. Most tests send
 * events straight to a button that is never shown; the repaint test needs an exposed window, since
 * it counts paint events.
 */
#include "plumoresources.h"
#include "pushbutton.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestPushButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void statePictures_data();
    void statePictures();
    void sizeFollowsThePicture_data();
    void sizeFollowsThePicture();
    void newPictureShowsAtOnce();
    void missingStatePictureDrawsNothing();
    void kitPictureFamily();

private:
    QString family(const QString& base) const { return m_dir.path() + '/' + base; }
    QTemporaryDir m_dir;
};

namespace
{
// The four colours must stay distinct, as they are the only way to tell the states apart. qRgb
// gives full opacity, so the values compare equal to pixels read from an ARGB32 image.
const QRgb kNormal = qRgb(200, 40, 40);
const QRgb kHover = qRgb(40, 200, 40);
const QRgb kPressed = qRgb(40, 40, 200);
const QRgb kSelected = qRgb(230, 200, 20);

void writePicture(const QString& path, QRgb color, QSize size = QSize(20, 10))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    // The format is named because the path has no extension to take it from. A failing QVERIFY
    // leaves only this helper, but the running test is still marked as failed.
    QVERIFY(img.save(path, "PNG"));
}

QRgb shownColor(PushButton& b)
{
    const QImage img = b.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return img.pixel(img.width() / 2, img.height() / 2);
}
} // namespace

void TestPushButton::initTestCase()
{
    initPlumoResources();
    QVERIFY(m_dir.isValid());
    // A family named like a resource: no file extension.
    writePicture(family("btn"), kNormal);
    writePicture(family("btn_hover"), kHover);
    writePicture(family("btn_pressed"), kPressed);
    writePicture(family("btn_selected"), kSelected);
    // Has no state pictures on purpose; missingStatePictureDrawsNothing relies on that.
    writePicture(family("half"), kNormal, QSize(30, 12));
    writePicture(family("other"), kHover); // the same size as "btn"
}

// Each row replays its steps on a new button, then compares the final picture and the number of
// clicks. The rows describe the order of precedence: selected wins over hover and pressed, and
// normal returns on leaving or unselecting.
void TestPushButton::statePictures_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<int>("clicks");
    QTest::newRow("normal") << QStringList{} << kNormal << 0;
    QTest::newRow("enter shows hover") << QStringList{"enter"} << kHover << 0;
    QTest::newRow("leave shows normal") << QStringList{"enter", "leave"} << kNormal << 0;
    QTest::newRow("left press shows pressed") << QStringList{"enter", "pressL"} << kPressed << 0;
    QTest::newRow("release inside clicks and shows hover")
        << QStringList{"enter", "pressL", "releaseIn"} << kHover << 1;
    // The release changes no picture here; only the leave event in the next row ends the pressed
    // look.
    QTest::newRow("release outside keeps pressed, no click")
        << QStringList{"enter", "pressL", "releaseOut"} << kPressed << 0;
    QTest::newRow("pressed stays until leave")
        << QStringList{"enter", "pressL", "releaseOut", "leave"} << kNormal << 0;
    QTest::newRow("right click changes nothing")
        << QStringList{"enter", "pressR", "releaseRIn"} << kHover << 0;
    QTest::newRow("selected shows selected on hover") << QStringList{"select", "enter"} << kSelected << 0;
    QTest::newRow("selected shows selected on press")
        << QStringList{"select", "enter", "pressL"} << kSelected << 0;
    // Being selected changes only the picture: the button still reports the click.
    QTest::newRow("selected stays selected after a click")
        << QStringList{"select", "enter", "pressL", "releaseIn"} << kSelected << 1;
    QTest::newRow("unselecting brings back normal at once")
        << QStringList{"select", "enter", "unselect"} << kNormal << 0;
}

void TestPushButton::statePictures()
{
    QFETCH(QStringList, steps);
    QFETCH(QRgb, color);
    QFETCH(int, clicks);
    PushButton button;
    button.setPicName(family("btn"));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    const QPoint inside(5, 5);
    // Well beyond the 20 x 10 button, so the release counts as outside.
    const QPoint outside(100, 100);
    for (const QString& step : steps) {
        if (step == "enter") {
            // The button is not on the screen and gets no enter event from the window system, so
            // one is sent. sendEvent delivers it before returning, which keeps the steps in order.
            QEvent e(QEvent::Enter);
            QApplication::sendEvent(&button, &e);
        } else if (step == "leave") {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(&button, &e);
        } else if (step == "pressL") {
            QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, inside);
        } else if (step == "pressR") {
            QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, inside);
        } else if (step == "releaseIn") {
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, inside);
        } else if (step == "releaseRIn") {
            QTest::mouseRelease(&button, Qt::RightButton, Qt::NoModifier, inside);
        } else if (step == "releaseOut") {
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, outside);
        } else if (step == "select") {
            button.setSelected(true);
        } else if (step == "unselect") {
            button.setSelected(false);
        }
    }
    QCOMPARE(shownColor(button), color);
    QCOMPARE(clicked.count(), clicks);
    if (clicks)
        QCOMPARE(clicked.first().first().toBool(), false);
}

namespace
{
// Counts the paint events that reach the watched widget, whatever causes them.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Lets the event through; returning true would swallow it and the button would never
        // paint.
        return false;
    }
};
} // namespace

void TestPushButton::newPictureShowsAtOnce()
{
    // A shown button whose picture changes (play becomes pause) repaints without
    // waiting for the mouse to pass over it.
    PushButton button;
    button.setPicName(family("btn"));
    button.show();
    // The counter is installed only after the window is exposed, to keep the first painting out of
    // the count as far as possible.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    PaintCounter counter;
    button.installEventFilter(&counter);
    // This family has the same size as the first, so a resize cannot cause the repaint; it must
    // come from the change of picture.
    button.setPicName(family("other"));
    QTRY_VERIFY(counter.paints > 0);
    // Read after the count, because grabbing paints the widget as well and would satisfy the check
    // by itself.
    QCOMPARE(shownColor(button), kHover);
}

void TestPushButton::sizeFollowsThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("the family's normal picture") << "btn" << QSize(20, 10);
    QTest::newRow("another family") << "half" << QSize(30, 12);
    // The button shrinks to nothing instead of keeping a default or earlier size.
    QTest::newRow("a missing picture gives 0 by 0") << "nothing" << QSize(0, 0);
}

void TestPushButton::sizeFollowsThePicture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    PushButton button;
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    button.setPicName(family(name));
    QCOMPARE(button.size(), size);
    // Equal minimum and maximum fix the size, so a layout cannot stretch the button away from its
    // picture.
    QCOMPARE(button.minimumSize(), size);
    QCOMPARE(button.maximumSize(), size);
}

void TestPushButton::missingStatePictureDrawsNothing()
{
    PushButton button;
    button.setPicName(family("half")); // no "_hover" picture
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(&button, &e);
    // The state changes even though its picture is missing; only the drawing stays empty.
    QCOMPARE(button.state(), int(PushButton::Hover));
    const QRgb shown = shownColor(button);
    // Includes the normal colour, so falling back to the normal picture would fail too.
    for (QRgb family : {kNormal, kHover, kPressed, kSelected})
        QVERIFY(shown != family);
}

void TestPushButton::kitPictureFamily()
{
    PushButton button;
    button.setPicName(":/sysButton/close");
    QCOMPARE(button.size(), QSize(28, 22));
    // Loads the pictures directly, as the button takes its size from the normal one and would not
    // reveal a state picture of another size.
    for (const char* state : {"", "_hover", "_pressed"})
        QCOMPARE(QPixmap(QString(":/sysButton/close") + state).size(), QSize(28, 22));
}

QTEST_MAIN(TestPushButton)
#include "test_pushbutton.moc"
