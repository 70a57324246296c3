// Reading the update descriptions and the size texts of the progress labels.
#include "testsigning.h"
#include "updatedescription.h"
#include "updatesignature.h"

#include <QtTest>

// Feeds fixed texts and bytes to the reading and checking functions of UpdateDescription and
// UpdateSignature and compares what comes back. Qt Test runs a slot once for each row that its
// _data partner adds; levelDocument has no partner and runs once. The slots share no state, so
// rows can be added or reordered freely. Documents pass through decodeBody before an element is
// looked up, while a signature is checked against the bytes as served. Unusable input is expected
// to give a plain empty, zero or false result.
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
    void signature_data();
    void signature();
    void publicKeyText_data();
    void publicKeyText();
    void archiveHashText_data();
    void archiveHashText();
};

void TestUpdaterDescription::megabyteText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // A megabyte is 1024 * 1024 bytes here, and a whole result has no decimal point.
    QTest::newRow("one MB is a whole number") << qint64(1048576) << "1";
    QTest::newRow("one and a half MB") << qint64(1572864) << "1.5";
    QTest::newRow("thirty million bytes, two decimals") << qint64(30000000) << "28.61";
    // 15000000 / 1048576 is 14.3051. Cut after two decimals it is 14.30, and the closing zero is
    // dropped; rounding would give 14.31.
    QTest::newRow("half of thirty million, truncated") << qint64(15000000) << "14.3";
    // 1907.3486 tells cutting from rounding too: rounded, the text would end in .35.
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
    // The tags themselves are escaped (%3C is "<", %2F is "/"), so the element can be found only
    // after decoding.
    QTest::newRow("tags sent percent-encoded") << QByteArray("%3CPGversion%3E12%3C%2FPGversion%3E") << 12;
    QTest::newRow("not a number reads as 0") << QByteArray("<PGversion>abc</PGversion>") << 0;
    // Both tags are needed: the 13 is not taken from an element that never closes.
    QTest::newRow("missing closing tag reads as 0") << QByteArray("<PGversion>13") << 0;
    QTest::newRow("missing element reads as 0") << QByteArray("<other>13</other>") << 0;
    QTest::newRow("first pair wins") << QByteArray("<PGversion>9</PGversion><PGversion>10</PGversion>") << 9;
}

void TestUpdaterDescription::versionDocument()
{
    QFETCH(QByteArray, body);
    QFETCH(int, version);
    // Same order as for a served body: decode, cut out the element, read the number. A failure at
    // either of the last two steps ends as version 0.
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
    // The detail mixes raw UTF-8 bytes with escaped ones. %E4%B8%80 is one character, so the three
    // escapes must be joined as bytes before they are read as UTF-8.
    QCOMPARE(doc.detail, QStringLiteral("修复\n一"));
    QCOMPARE(UpdateDescription::levelDocumentPath(12), QStringLiteral("update/update_12.xml"));
}

void TestUpdaterDescription::statements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");
    // Splitting at ";" leaves a lone blank in the middle and nothing after the last one; neither
    // may become a statement.
    QTest::newRow("blank and trailing parts skipped")
        << "insert into a values(1); ;insert into b values(2);"
        << QStringList{"insert into a values(1)", "insert into b values(2)"};
    // Blanks around a real statement stay, although a part made of blanks alone is dropped.
    QTest::newRow("parts kept untrimmed") << " update a set x=1 " << QStringList{" update a set x=1 "};
    QTest::newRow("empty text") << "" << QStringList();
}

void TestUpdaterDescription::statements()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(UpdateDescription::splitStatements(text), statements);
}

void TestUpdaterDescription::signature_data()
{
    // Names the one alteration that signature() makes to an otherwise valid set of key, name,
    // document and signature.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("the signature as published") << "none" << true;
    QTest::newRow("blanks around the base64 text") << "blanks" << true;
    QTest::newRow("one byte of the document changed") << "document" << false;
    // The bytes are the same and only the signed name differs, so this row fails to verify only if
    // the name is part of what is signed.
    QTest::newRow("signed as another level's document") << "name" << false;
    QTest::newRow("signed by another key") << "key" << false;
    QTest::newRow("signature cut short") << "short" << false;
    QTest::newRow("not base64") << "garbage" << false;
    QTest::newRow("empty signature file") << "empty" << false;
    QTest::newRow("key of the wrong length") << "keylength" << false;
}

// The signature of a level's document covers its file name, a line feed and
// its bytes as served.
void TestUpdaterDescription::signature()
{
    QFETCH(QString, change);
    QFETCH(bool, verifies);
    TestSigningKey key;
    TestSigningKey other;
    // Without two working keys the rows that expect false would pass for the wrong reason.
    QVERIFY(key.isValid() && other.isValid());
    const QByteArray document = "<r><ProgramURL>http://127.0.0.1:1/pkg/u.zip</ProgramURL></r>";
    const QString name = QStringLiteral("update_9.xml");
    QByteArray publicKey = UpdateSignature::publicKeyFromText(key.publicKeyText());
    QCOMPARE(publicKey.size(), 32);
    QByteArray signature = key.signatureFile(name, document);
    // The signature is made over the unchanged document; only this copy is altered.
    QByteArray served = document;
    // The "document" change turns the r of the closing "</r>" into x, and "short" leaves 63 of the
    // decoded signature bytes, encoded again as proper base64.
    if (change == QLatin1String("blanks"))
        signature = "  \r\n" + signature.trimmed() + " \r\n";
    else if (change == QLatin1String("document"))
        served[served.size() - 2] = 'x';
    else if (change == QLatin1String("name"))
        signature = key.signatureFile(QStringLiteral("update_8.xml"), document);
    else if (change == QLatin1String("key"))
        signature = other.signatureFile(name, document);
    else if (change == QLatin1String("short"))
        signature = QByteArray::fromBase64(signature).left(63).toBase64();
    else if (change == QLatin1String("garbage"))
        signature = "not*base64!";
    else if (change == QLatin1String("empty"))
        signature.clear();
    else if (change == QLatin1String("keylength"))
        publicKey.chop(1);
    QCOMPARE(UpdateSignature::verifyDocument(publicKey, name, served, signature), verifies);
    QCOMPARE(UpdateSignature::signaturePath(QStringLiteral("http://h/update/update_9.xml")),
             QStringLiteral("http://h/update/update_9.xml.sig"));
}

void TestUpdaterDescription::publicKeyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes"); // 0: not a key
    // Need not be a working key, as only the length of the decoded result is looked at.
    const QString good = QString::fromLatin1(QByteArray(32, '\x11').toBase64());
    QTest::newRow("32 bytes in base64") << good << 32;
    QTest::newRow("blanks around it") << QStringLiteral("  %1 ").arg(good) << 32;
    // Proper base64, but one byte short: the result is empty, not a 31-byte key.
    QTest::newRow("31 bytes") << QString::fromLatin1(QByteArray(31, '\x11').toBase64()) << 0;
    QTest::newRow("PEM text") << "-----BEGIN PUBLIC KEY-----" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestUpdaterDescription::publicKeyText()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(UpdateSignature::publicKeyFromText(text).size(), bytes);
}

void TestUpdaterDescription::archiveHashText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hash");
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    QTest::newRow("lower case") << hex << hex;
    QTest::newRow("capitals and blanks") << QStringLiteral(" %1\n").arg(hex.toUpper()) << hex;
    QTest::newRow("63 digits") << hex.left(63) << "";
    // Works on a copy, because replace() changes the string in place. The length stays 64, so only
    // the letter g can be the reason for refusal.
    QTest::newRow("not hexadecimal") << QString(hex).replace(0, 1, QLatin1Char('g')) << "";
    QTest::newRow("missing") << ""
                             << "";
}

void TestUpdaterDescription::archiveHashText()
{
    QFETCH(QString, text);
    QFETCH(QString, hash);
    QCOMPARE(UpdateSignature::sha256FromText(text), hash);
    const QByteArray doc = "<r><ProgramSHA256>" + text.toUtf8() + "</ProgramSHA256></r>";
    // The document reader hands the hash on as written, with capitals, blanks or a wrong length.
    // Whoever compares hashes has to pass it through sha256FromText first.
    QCOMPARE(UpdateDescription::readLevelDocument(UpdateDescription::decodeBody(doc)).archiveSha256, text);
}

// Needs no display, as no widgets are used.
QTEST_GUILESS_MAIN(TestUpdaterDescription)
#include "test_updater_description.moc"
