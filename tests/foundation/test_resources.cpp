/*
 * Checks that the translation and the style sheet built into the program can be loaded and have
 * the intended effect. The resources are set up once, before the other slots open their ":/"
 * paths. The style sheet is then judged by results: the text colour of a polished button and
 * single pixels of sliders rendered into an image. Translator and style sheet act on the whole
 * application, so each slot takes its own away again.
 */
#include "plumoresources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void translationOfTheHeaderTitle();
    void styleSheetApplies();
    void sliderFillKeepsItsSize_data();
    void sliderFillKeepsItsSize();
};

void TestResources::initTestCase()
{
    initPlumoResources();
}

void TestResources::translationOfTheHeaderTitle()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/qm/plumo_zh")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The source text ends with the invisible character U+0092.
    QCOMPARE(QCoreApplication::translate("MainLeftHeaderWidget", "logo_title\u0092"),
             QStringLiteral("高音质Plumo"));
    // Without the invisible character the lookup finds nothing and returns the source text, so the
    // key must match exactly.
    QCOMPARE(QCoreApplication::translate("MainLeftHeaderWidget", "logo_title"), QStringLiteral("logo_title"));
    QCoreApplication::removeTranslator(&translator);
}

void TestResources::styleSheetApplies()
{
    QFile file(QStringLiteral(":/qss/plumo"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The cast matters: where char is signed, a byte from 0x80 up would be negative and pass the
    // comparison. ASCII also keeps the fromLatin1() below exact.
    for (char c : bytes)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the style sheet is ASCII");
    for (const char* rule : {"QPushButton#leftMenuCollectButton", "QLabel#settingText", "QSlider#eqSlider",
                             "QSlider#skinSlider", "QScrollBar:vertical", "QTabBar::tab:selected"})
        QVERIFY2(bytes.contains(rule), rule);

    qApp->setStyleSheet(QString::fromLatin1(bytes));
    QPushButton button;
    // The name selects the rule, so it is set before the button is polished.
    button.setObjectName(QStringLiteral("loginGreenButton2"));
    // A widget that is never shown is not polished by itself; without this call the palette would
    // not have the sheet's colour yet.
    button.ensurePolished();
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    qApp->setStyleSheet(QString());
}

void TestResources::sliderFillKeepsItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("onStrip");
    QTest::addColumn<QPoint>("besideStrip");

    // The fill is a 4-pixel strip 11 pixels in from the groove's edge; the
    // rest of the page stays clear.
    QTest::newRow("equaliser slider") << QStringLiteral("eqSlider") << int(Qt::Vertical) << QSize(26, 186)
                                      << QPoint(13, 120) << QPoint(21, 120);
    // The groove is 26 pixels across: 11 clear, 4 of strip, 11 clear. The strip covers 11 to 14,
    // so 13 hits it and 21 misses.
    QTest::newRow("small slider") << QStringLiteral("smallSlider") << int(Qt::Horizontal) << QSize(112, 26)
                                  << QPoint(50, 13) << QPoint(50, 21);
}

void TestResources::sliderFillKeepsItsSize()
{
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, onStrip);
    QFETCH(QPoint, besideStrip);

    QFile file(QStringLiteral(":/qss/plumo"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(file.readAll()));
    QSlider slider(static_cast<Qt::Orientation>(orientation));
    slider.setObjectName(name);
    slider.setRange(0, 100);
    // Vertical: the filled part lies below the handle, so the handle goes to the top.
    slider.setValue(orientation == Qt::Vertical ? 100 : 90);
    slider.resize(size);
    slider.ensurePolished();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise cover the
    // transparent image.
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Reset before the comparisons, since a failing one returns at once and would leave the sheet
    // set.
    qApp->setStyleSheet(QString());

    const QColor green(110, 190, 10);
    QCOMPARE(image.pixelColor(onStrip), green);
    QVERIFY2(image.pixelColor(besideStrip) != green, "the strip is not stretched over the page");
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"
