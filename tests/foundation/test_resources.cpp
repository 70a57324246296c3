#include "plumoresources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

class TestResources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void translationOfTheHeaderTitle();
    void styleSheetApplies();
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
    QCOMPARE(QCoreApplication::translate("MainLeftHeaderWidget", "logo_title"), QStringLiteral("logo_title"));
    QCoreApplication::removeTranslator(&translator);
}

void TestResources::styleSheetApplies()
{
    QFile file(QStringLiteral(":/qss/plumo"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (char c : bytes)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the style sheet is ASCII");
    for (const char* rule : {"QPushButton#leftMenuCollectButton", "QLabel#settingText", "QSlider#eqSlider",
                             "QSlider#skinSlider", "QScrollBar:vertical", "QTabBar::tab:selected"})
        QVERIFY2(bytes.contains(rule), rule);

    qApp->setStyleSheet(QString::fromLatin1(bytes));
    QPushButton button;
    button.setObjectName(QStringLiteral("loginGreenButton2"));
    button.ensurePolished();
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestResources)
#include "test_resources.moc"
