// Reading the update descriptions and the size texts of the progress labels.
#include "updatedescription.h"

#include <QtTest>

class TestUpdaterDescription : public QObject
{
    Q_OBJECT
private slots:
    void megabyteText_data();
    void megabyteText();
    void versionDocument_data();
    void versionDocument();
    void levelDocument();
    void statements_data();
    void statements();
};

void TestUpdaterDescription::megabyteText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("one MB is a whole number") << qint64(1048576) << "1";
    QTest::newRow("one and a half MB") << qint64(1572864) << "1.5";
    QTest::newRow("thirty million bytes, two decimals") << qint64(30000000) << "28.61";
    QTest::newRow("half of thirty million, truncated") << qint64(15000000) << "14.3";
    QTest::newRow("two thousand million bytes") << qint64(2000000000) << "1907.34";
    QTest::newRow("nothing yet") << qint64(0) << "0";
}

void TestUpdaterDescription::megabyteText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(UpdateDescription::megabyteText(bytes), text);
}

void TestUpdaterDescription::versionDocument_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("version");
    QTest::newRow("plain element in a record")
        << QByteArray("<?xml version=\"1.0\"?><root><PGversion>11</PGversion></root>") << 11;
    QTest::newRow("tags sent percent-encoded") << QByteArray("%3CPGversion%3E12%3C%2FPGversion%3E") << 12;
    QTest::newRow("not a number reads as 0") << QByteArray("<PGversion>abc</PGversion>") << 0;
    QTest::newRow("missing closing tag reads as 0") << QByteArray("<PGversion>13") << 0;
    QTest::newRow("missing element reads as 0") << QByteArray("<other>13</other>") << 0;
    QTest::newRow("first pair wins") << QByteArray("<PGversion>9</PGversion><PGversion>10</PGversion>") << 9;
}

void TestUpdaterDescription::versionDocument()
{
    QFETCH(QByteArray, body);
    QFETCH(int, version);
    const QString doc = UpdateDescription::decodeBody(body);
    QCOMPARE(UpdateDescription::readVersionNumber(
                 UpdateDescription::elementValue(doc, QStringLiteral("PGversion"))),
             version);
}

void TestUpdaterDescription::levelDocument()
{
    // "+" stays, "%25" is a literal per cent sign, values are not trimmed, and
    // the detail is UTF-8 with its line breaks.
    const QByteArray body = "<r><DatabaseURL> update t set a='50%25'+1;</DatabaseURL>"
                            "<ProgramURL>http://127.0.0.1:1/pkg/update_12.zip</ProgramURL>"
                            "<UpdateDetail>\xe4\xbf\xae\xe5\xa4\x8d\n%E4%B8%80</UpdateDetail></r>";
    const UpdateDescription::LevelDocument doc =
        UpdateDescription::readLevelDocument(UpdateDescription::decodeBody(body));
    QCOMPARE(doc.statements, QStringLiteral(" update t set a='50%'+1;"));
    QCOMPARE(doc.archiveUrl, QStringLiteral("http://127.0.0.1:1/pkg/update_12.zip"));
    QCOMPARE(doc.detail, QStringLiteral("修复\n一"));
    QCOMPARE(UpdateDescription::levelDocumentPath(12), QStringLiteral("update/update_12.xml"));
}

void TestUpdaterDescription::statements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("blank and trailing parts skipped")
        << "insert into a values(1); ;insert into b values(2);"
        << QStringList{"insert into a values(1)", "insert into b values(2)"};
    QTest::newRow("parts kept untrimmed") << " update a set x=1 " << QStringList{" update a set x=1 "};
    QTest::newRow("empty text") << "" << QStringList();
}

void TestUpdaterDescription::statements()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(UpdateDescription::splitStatements(text), statements);
}

QTEST_GUILESS_MAIN(TestUpdaterDescription)
#include "test_updater_description.moc"
