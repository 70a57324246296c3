// The pictures the window kit and the style sheet name exist at their sizes,
// every state of a family shares the family's size, and the toast's icon
// picture is absent.
#include "plumoresources.h"

#include <QPixmap>
#include <QtTest>

class TestKitPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void notifierIconIsAbsent();
};

void TestKitPictures::initTestCase()
{
    // The lookups below would all give null pictures if the resources were not registered first.
    initPlumoResources();
}

void TestKitPictures::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("states");
    // Each list holds suffixes to append to the base name; the null string stands for the base
    // picture itself. A new kind of state needs its own list here, or its pictures go unchecked.
    const QStringList one{QString()};
    const QStringList pressable{QString(), "_hover", "_pressed"};
    const QStringList tab{QString(), "_selected"};
    QTest::newRow("title close") << ":/sysButton/close" << QSize(28, 22) << pressable;
    QTest::newRow("title logo") << ":/sysButton/logo_header" << QSize(16, 16) << one;
    QTest::newRow("default band") << ":/skin/-1_big" << QSize(350, 220) << one;
    QTest::newRow("member placeholder") << ":/sysButton/user" << QSize(120, 120) << one;
    QTest::newRow("toast panel") << ":/dialogui/toast" << QSize(290, 118) << one;
    QTest::newRow("notice close") << ":/mini/miniclose" << QSize(18, 18) << pressable;
    QTest::newRow("help button") << ":/sysButton/bnt_question" << QSize(16, 16) << one;
    QTest::newRow("light button") << ":/sysButton/down_button" << QSize(82, 25) << one;
    QTest::newRow("collect tab") << ":/main/m_collect" << QSize(83, 30) << tab;
    QTest::newRow("radio tab") << ":/main/m_radio" << QSize(83, 30) << tab;
    QTest::newRow("download tab") << ":/main/m_download" << QSize(83, 30) << tab;
    QTest::newRow("combo arrow") << ":/dialogui/arrowDown" << QSize(12, 8) << one;
    QTest::newRow("eq groove") << ":/dialogui/slider_bg" << QSize(26, 180) << one;
    QTest::newRow("eq fill") << ":/dialogui/slider_bg2" << QSize(4, 174) << one;
    QTest::newRow("slider handle") << ":/dialogui/slider_block" << QSize(26, 26) << one;
    QTest::newRow("small groove") << ":/dialogui/slider_small" << QSize(106, 26) << one;
    QTest::newRow("small fill") << ":/dialogui/slider_small2" << QSize(100, 4) << one;
    QTest::newRow("opacity groove") << ":/dialogui/skin_bar" << QSize(227, 26) << one;
    // The row names and resource names both run from 1 to 4, so i = 1 checks
    // ":/sysButton/scroll_1" at 8 x 9.
    for (int i = 1; i <= 4; ++i)
        QTest::addRow("scroll end %d", i) << QString(":/sysButton/scroll_%1").arg(i) << QSize(8, 9) << one;
}

void TestKitPictures::pictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QStringList, states);
    for (const QString& state : states) {
        const QPixmap p(name + state);
        // Tested before the size so that a missing picture is reported by its full name, suffix
        // included, and not merely as a size mismatch.
        QVERIFY2(!p.isNull(), qPrintable(name + state));
        // All states are held to one size because a button takes its size from the normal picture;
        // a state of another size would not fit it.
        QCOMPARE(p.size(), size);
    }
}

void TestKitPictures::notifierIconIsAbsent()
{
    QVERIFY(QPixmap(":/notifier_icon.png").isNull());
    // A null pixmap could also come from a file that exists but does not decode, so the absence of
    // the file is checked as well.
    QVERIFY(!QFile::exists(":/notifier_icon.png"));
}

QTEST_MAIN(TestKitPictures)
#include "test_kitpictures.moc"
