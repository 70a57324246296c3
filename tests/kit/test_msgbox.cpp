/*
 * Runs the modal message boxes for real: execWith queues a simulated user action, enters exec()
 * and returns the dialog's result code. MsgBox reports Accepted only for its OK button, while
 * Alert_Dialog ends as Rejected and announces its two offers through signals. A MsgBox that is
 * asked a second question while open must put it in a separate box, which otherOpenBox finds among
 * the application's top-level widgets. Button texts, visibility and painted pixels are checked
 * directly on the widgets.
 */
#include "alert_dialog.h"
#include "msgbox.h"
#include "plumoresources.h"
#include "pushbutton.h"
#include "windowtranslucency.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace
{
// Runs `action` inside the dialog's own event loop; a guard ends the loop
// should the action fail to.
int execWith(QDialog& dialog, const std::function<void()>& action)
{
    // A zero timer fires only once an event loop runs, so the action starts inside exec() even
    // though it is queued before it.
    QTimer::singleShot(0, &dialog, action);
    QTimer guard;
    guard.setSingleShot(true);
    // The code -100 is neither Accepted (1) nor Rejected (0), so a dialog closed by the guard
    // fails the caller's comparison instead of hanging the test run. The guard is a local object
    // and stops when exec() returns.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(-100); });
    guard.start(5000);
    return dialog.exec();
}

QPixmap icon()
{
    QPixmap p(45, 45);
    p.fill(Qt::darkYellow);
    return p;
}

// The other visible message box, not `except`.
MsgBox* otherOpenBox(MsgBox* except)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MsgBox*>(w);
        // Boxes that are closed but not yet destroyed are still in the list, hence the visibility
        // check.
        if (box && box != except && box->isVisible())
            return box;
    }
    return nullptr;
}
} // namespace

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void onlyOkAccepts_data();
    void onlyOkAccepts();
    void singleButton();
    void buttonsComeBackAfterSetInfo();
    void questionWhileOpenGetsItsOwnBox();
    void paintsTheBandAndAWhiteBody();
    void alertOffersEmitAfterClosing_data();
    void alertOffersEmitAfterClosing();
    void alertOkOnly();
};

void TestMsgBox::initTestCase()
{
    initPlumoResources();
    setTranslucentWindowsShownForTest(1);
}

void TestMsgBox::onlyOkAccepts_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK button") << "ok" << int(QDialog::Accepted);
    QTest::newRow("cancel button") << "cancel" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
    QTest::newRow("Escape key") << "escape" << int(QDialog::Rejected);
}

void TestMsgBox::onlyOkAccepts()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    MsgBox box;
    QCOMPARE(box.size(), QSize(280, 160));
    box.setInfo(QString::fromUtf8("提示"), QString::fromUtf8("确定要清空列表吗？"), icon(), false);
    QCOMPARE(box.okButton()->text(), QString::fromUtf8("确认"));
    QCOMPARE(box.cancelButton()->text(), QString::fromUtf8("取消"));
    const int got = execWith(box, [&] {
        if (how == "ok")
            box.okButton()->click();
        else if (how == "cancel")
            box.cancelButton()->click();
        else if (how == "close")
            emit box.closeButton()->clicked(false);
        else
            QTest::keyClick(&box, Qt::Key_Escape);
    });
    QCOMPARE(got, result);
    QVERIFY(!box.isVisible());
}

void TestMsgBox::singleButton()
{
    MsgBox box;
    box.setInfo("t", "x", icon(), true);
    // isHidden is used because the box has not been shown yet: isVisible would be false for every
    // child, whether or not it was hidden on purpose.
    QVERIFY(box.okButton()->isHidden());
    QVERIFY(!box.cancelButton()->isHidden());
    QCOMPARE(box.cancelButton()->text(), QString::fromUtf8("确认"));
    // In this mode the remaining button carries the confirming text but is still the cancel
    // button, so the result is Rejected. Callers must not read that as a refusal.
    QCOMPARE(execWith(box, [&] { box.cancelButton()->click(); }), int(QDialog::Rejected));
}

void TestMsgBox::buttonsComeBackAfterSetInfo()
{
    MsgBox box;
    box.setInfoWithButtons(QString::fromUtf8("更新"), "new version", icon(), false, true);
    QVERIFY(!box.okButton()->isHidden());
    QVERIFY(box.cancelButton()->isHidden());
    // A box can be reused, so setInfo has to bring back a button that an earlier call has hidden.
    box.setInfo("t", "x", icon(), false);
    QVERIFY(!box.okButton()->isHidden());
    QVERIFY(!box.cancelButton()->isHidden());
    QCOMPARE(box.titleLabel()->text(), QString("t"));
    QCOMPARE(box.textLabel()->text(), QString("x"));
}

void TestMsgBox::questionWhileOpenGetsItsOwnBox()
{
    MsgBox box; // stands for the program-wide one
    box.setInfo("first", "Delete the list?", icon(), false);
    int second = -1;
    QString firstTextWhileSecondOpen;
    const int first = execWith(box, [&] {
        // A background job asks its own question while the first is open.
        box.setInfo("second", "Update now?", icon(), false);
        // Has to be queued before the nested exec() below, which blocks; the timer then fires
        // inside that inner loop, when the second box is open.
        QTimer::singleShot(0, [&] {
            MsgBox* other = otherOpenBox(&box);
            QVERIFY(other);
            QCOMPARE(other->textLabel()->text(), QString("Update now?"));
            firstTextWhileSecondOpen = box.textLabel()->text();
            other->okButton()->click();
        });
        // Called on the first box, yet it returns the answer given in the second one. The outer
        // exec() keeps running until the cancel click that follows.
        second = box.exec();
        // The user now answers the first question with cancel.
        box.cancelButton()->click();
    });
    QCOMPARE(second, int(QDialog::Accepted));
    QCOMPARE(first, int(QDialog::Rejected)); // the OK went to the second question only
    QCOMPARE(firstTextWhileSecondOpen, QString("Delete the list?"));
    QCOMPARE(otherOpenBox(&box), nullptr);
}

void TestMsgBox::paintsTheBandAndAWhiteBody()
{
    MsgBox box;
    box.setInfo("t", "x", icon(), false);
    // grab() paints the box without showing it.
    const QImage img = box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgba(255, 255, 255, 255);
    // The title band (y 1..34) shows the default band picture, not white.
    QVERIFY(img.pixel(100, 34) != white);
    // A fully transparent pixel would also differ from white, so opacity is checked separately.
    // Row 34 is the last of the band and row 35 the first of the body, which pins the border to
    // the exact pixel.
    QCOMPARE(qAlpha(img.pixel(100, 34)), 255);
    QVERIFY(img.pixel(3, 3) != white);
    // The body from y = 35 is white.
    QCOMPARE(img.pixel(100, 35), white);
    QCOMPARE(img.pixel(5, 150), white);
}

void TestMsgBox::alertOffersEmitAfterClosing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("recharge");
    QTest::addColumn<int>("gold");
    QTest::newRow("recharge offer") << "recharge" << 1 << 0;
    QTest::newRow("buy gold coins") << "gold" << 0 << 1;
    QTest::newRow("cancel") << "cancel" << 0 << 0;
    QTest::newRow("close button") << "close" << 0 << 0;
}

void TestMsgBox::alertOffersEmitAfterClosing()
{
    QFETCH(QString, button);
    QFETCH(int, recharge);
    QFETCH(int, gold);
    QWidget opener;
    // Owned by the opener, which deletes it when the test ends.
    auto* alert = new Alert_Dialog(&opener);
    QCOMPARE(alert->size(), QSize(347, 215));
    alert->setInfo(QString::fromUtf8("温馨提示"), "VIP only", icon(), false);
    QCOMPARE(alert->rechargeButton->text(), QString::fromUtf8("充DJ币升VIP会员"));
    QCOMPARE(alert->goldButton->text(), QString::fromUtf8("购买金币"));
    QCOMPARE(alert->cancelButton->text(), QString::fromUtf8("取消"));
    int rechargeCount = 0;
    int goldCount = 0;
    // Starts as true, so the later check passes only if a signal handler has run and found the
    // dialog already hidden.
    bool visibleWhenSignalled = true;
    connect(alert, &Alert_Dialog::chongDJBi, [&] {
        ++rechargeCount;
        visibleWhenSignalled = alert->isVisible();
    });
    connect(alert, &Alert_Dialog::chongJinBi, [&] {
        ++goldCount;
        visibleWhenSignalled = alert->isVisible();
    });
    const int result = execWith(*alert, [&] {
        if (button == "recharge")
            alert->rechargeButton->click();
        else if (button == "gold")
            alert->goldButton->click();
        else if (button == "cancel")
            alert->cancelButton->click();
        else
            emit alert->closeButton->clicked(false);
    });
    // An accepted offer ends as Rejected too; the opener learns of it through the signals alone.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(rechargeCount, recharge);
    QCOMPARE(goldCount, gold);
    // On cancel and close no handler runs and the flag keeps its starting value, so it says
    // nothing there.
    if (recharge + gold)
        QVERIFY(!visibleWhenSignalled);
    QVERIFY(!alert->isVisible());
}

void TestMsgBox::alertOkOnly()
{
    Alert_Dialog alert;
    alert.setInfo("t", "x", icon(), true);
    QVERIFY(alert.rechargeButton->isHidden());
    QVERIFY(alert.goldButton->isHidden());
    QCOMPARE(alert.cancelButton->text(), QString::fromUtf8("确认"));
    // The same dialog switches back to three choices, so the offers hidden by the first call must
    // reappear.
    alert.setInfo("t", "x", icon(), false);
    QVERIFY(!alert.rechargeButton->isHidden());
    QVERIFY(!alert.goldButton->isHidden());
}

QTEST_MAIN(TestMsgBox)
#include "test_msgbox.moc"
