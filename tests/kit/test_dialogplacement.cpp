/*
 * Checks the placement of dialogs at two levels. The table-driven position test calls
 * dialogPosition with plain rectangles, so it covers second screens, panels and window frames that
 * the test machine need not have. The other test opens real dialogs of several kinds over a parent
 * window, places them with centreOnDesktop before showing them, and measures where the window
 * system has put them.
 */
#include "desktopcentre.h"
#include "msgbox.h"
#include "plumoresources.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// Test columns carry their values by metatype, and this declares one for QMargins.
Q_DECLARE_METATYPE(QMargins)

// Every dialog opens in the middle of the screen that shows its parent, and
// wholly on it: title bar included, whatever its size.
class TestDialogPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void position_data();
    void position();
    void dialogOnTheParentsScreen_data();
    void dialogOnTheParentsScreen();
};

void TestDialogPlacement::initTestCase()
{
    initPlumoResources();
}

// The expected point is the top left corner of the frame, not of the content. With margins of 8,
// 32, 8 and 8 a 400 by 300 dialog takes up 416 by 340, so on 1280 by 800 it goes to (1280 - 416) /
// 2 = 432 and (800 - 340) / 2 = 230. The screen's own origin is added, and a result left of or
// above the available area is moved to its edge: 700 plus 40 on a height of 600 gives -70, which
// becomes 0.
void TestDialogPlacement::position_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("expected");
    const QMargins none;
    const QMargins framed(8, 32, 8, 8);
    QTest::newRow("centred on the screen")
        << QRect(0, 0, 1280, 800) << QSize(400, 300) << none << QPoint(440, 250);
    QTest::newRow("centred on a second screen")
        << QRect(1280, 0, 1920, 1080) << QSize(400, 300) << none << QPoint(2040, 390);
    QTest::newRow("on a screen left of the first")
        << QRect(-1024, 0, 1024, 768) << QSize(400, 300) << none << QPoint(-712, 234);
    QTest::newRow("below a panel at the top")
        << QRect(0, 28, 1280, 772) << QSize(400, 300) << none << QPoint(440, 264);
    QTest::newRow("the frame counts")
        << QRect(0, 0, 1280, 800) << QSize(400, 300) << framed << QPoint(432, 230);
    QTest::newRow("taller than the screen: the title bar stays on it")
        << QRect(0, 0, 1024, 600) << QSize(500, 700) << framed << QPoint(254, 0);
    QTest::newRow("taller than a screen below another: its top")
        << QRect(0, 768, 1024, 600) << QSize(500, 700) << framed << QPoint(254, 768);
    QTest::newRow("larger than the screen both ways")
        << QRect(0, 0, 800, 600) << QSize(900, 700) << none << QPoint(0, 0);
}

void TestDialogPlacement::position()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(dialogPosition(available, size, frame), expected);
}

void TestDialogPlacement::dialogOnTheParentsScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("a frameless dialog") << "frameless" << QSize(400, 300);
    QTest::newRow("a frameless dialog taller than the screen") << "frameless" << QSize(400, 2000);
    QTest::newRow("a framed dialog taller than the screen") << "framed" << QSize(400, 2000);
    // File dialogs and message boxes keep their own size, so the size column is left invalid and
    // is not used for them.
    QTest::newRow("a file dialog") << "files" << QSize();
    QTest::newRow("a message box") << "box" << QSize();
}

void TestDialogPlacement::dialogOnTheParentsScreen()
{
    QFETCH(QString, kind);
    QFETCH(QSize, size);
    QWidget parent;
    parent.setGeometry(20, 10, 300, 200); // near the top: the middle of a tall dialog is above the screen
    parent.show();
    // The parent must really be on screen before a dialog is placed by it.
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Declared after the parent and so destroyed before it. The dialog then takes itself out of
    // the parent's children, and is not deleted twice.
    std::unique_ptr<QWidget> dialog;
    if (kind == QLatin1String("files")) {
        dialog.reset(new QFileDialog(&parent, QStringLiteral("Open Image")));
    } else if (kind == QLatin1String("box")) {
        auto* box = new MsgBox(&parent);
        box->setInfo(QStringLiteral("t"), QStringLiteral("x"), QPixmap(), true);
        dialog.reset(box);
    } else {
        auto* plain = new QDialog(&parent);
        if (kind == QLatin1String("frameless"))
            plain->setWindowFlags(plain->windowFlags() | Qt::FramelessWindowHint);
        plain->resize(size);
        dialog.reset(plain);
    }
    centreOnDesktop(dialog.get());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Includes the title bar and borders, which are known for certain only once the window is
    // exposed.
    const QRect frame = dialog->frameGeometry();
    // Only the top and left edges are required here, because a dialog 2000 pixels high may run off
    // the bottom of the screen.
    QVERIFY2(frame.top() >= available.top() && frame.left() >= available.left(),
             qPrintable(QStringLiteral("%1,%2").arg(frame.left()).arg(frame.top())));
    // A dialog whose height fits must lie wholly inside the available area, with its middle at
    // most 32 pixels above or below the middle of that area.
    if (dialog->height() <= available.height()) {
        QVERIFY(available.contains(frame));
        // In the middle, as far as the screen lets it be.
        QVERIFY(qAbs(frame.center().y() - available.center().y()) <= 32);
    }
    dialog->close();
}

QTEST_MAIN(TestDialogPlacement)
#include "test_dialogplacement.moc"
