/*
 * Runs the small text, size, time and INI helpers against tables of inputs and expected results. A
 * _data method fills the rows, and the method of the same name without the suffix runs once per
 * row and compares one call's result. The last two tests have no table: they write INI files in
 * the working directory and read them back, so the order of their steps matters.
 */
#include "utilities.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QtTest>

class TestUtilities : public QObject
{
    Q_OBJECT
private slots:
    void escapeQueryValue_data();
    void escapeQueryValue();
    void percentDecoded_data();
    void percentDecoded();
    void formatFileSize_data();
    void formatFileSize();
    void formatPlayTime_data();
    void formatPlayTime();
    void lastSplitPart_data();
    void lastSplitPart();
    void elideText_data();
    void elideText();
    void skinPaths();
    void iniConfig();
};

// Only the characters + = & # ? / $ @ are replaced in these rows. Blanks, Chinese characters and
// the percent sign pass through unchanged, so this is not a full URL encoding.
void TestUtilities::escapeQueryValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plus equals ampersand") << "a+b=c&d"
                                           << "a%2Bb%3Dc%26d";
    QTest::newRow("percent stays") << "100%"
                                   << "100%";
    QTest::newRow("hash question slash dollar") << "#?/$"
                                                << "%23%3F%2F%24";
    QTest::newRow("at sign") << "me@example"
                             << "me%40example";
    QTest::newRow("blank and chinese stay") << "王 五"
                                            << "王 五";
    // The percent of "%2B" stays while the plus after it becomes "%2B". Both therefore look alike
    // in the result, and escaping cannot be undone without ambiguity.
    QTest::newRow("escaped text is escaped again only where listed") << "%2B+"
                                                                     << "%2B%2B";
}

void TestUtilities::escapeQueryValue()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    // The :: reaches the function under test; the plain name would be this method. The tests below
    // do the same.
    QCOMPARE(::escapeQueryValue(value), escaped);
}

// Escapes are bytes of UTF-8, so three of them, %E5%B0%8F, make one character. A plus stays a plus
// and does not turn into a blank, and a percent sign without two digits after it is kept.
void TestUtilities::percentDecoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("escapes as UTF-8") << "DJ%20%E5%B0%8F%E6%9E%97"
                                      << "DJ 小林";
    QTest::newRow("escaped reserved characters") << "a%2Bb%3Dc%26d"
                                                 << "a+b=c&d";
    QTest::newRow("no escapes") << "DJ 小林+x"
                                << "DJ 小林+x";
    QTest::newRow("a lone percent sign") << "100%"
                                         << "100%";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUtilities::percentDecoded()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(::percentDecoded(text), decoded);
}

// Units step by 1024 and show one decimal: 1536 / 1024 gives "1.5 KB". Zero and negative sizes
// give "0 B" without a decimal.
void TestUtilities::formatFileSize_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0 B";
    QTest::newRow("negative") << -5.0 << "0 B";
    QTest::newRow("bytes") << 999.0 << "999.0 B";
    QTest::newRow("512 bytes") << 512.0 << "512.0 B";
    QTest::newRow("1 KB") << 1024.0 << "1.0 KB";
    QTest::newRow("1.5 KB") << 1536.0 << "1.5 KB";
    QTest::newRow("1 MB") << 1048576.0 << "1.0 MB";
    QTest::newRow("1 GB") << 1073741824.0 << "1.0 GB";
    // The step to TB comes only above 1024 GB, while 1024 bytes already count as 1 KB. Hence 1024
    // GB prints with a grouping comma, and 1025 GB, about 1.001 TB, prints as "1.0 TB".
    QTest::newRow("1024 GB stays GB") << 1024.0 * 1073741824.0 << "1,024.0 GB";
    QTest::newRow("1025 GB is TB") << 1025.0 * 1073741824.0 << "1.0 TB";
}

void TestUtilities::formatFileSize()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(::formatFileSize(bytes), text);
}

// Fractions are cut, not rounded: 59.9 gives "00:59". Minutes do not roll over into hours, so 6000
// seconds are "100:00". Zero and below give an empty text, yet half a second gives "00:00".
void TestUtilities::formatPlayTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero is empty") << 0.0 << "";
    QTest::newRow("negative is empty") << -3.0 << "";
    QTest::newRow("half a second") << 0.5 << "00:00";
    QTest::newRow("59.9") << 59.9 << "00:59";
    QTest::newRow("one minute") << 60.0 << "01:00";
    QTest::newRow("61") << 61.0 << "01:01";
    QTest::newRow("600") << 600.0 << "10:00";
    QTest::newRow("3599") << 3599.0 << "59:59";
    QTest::newRow("no hours") << 6000.0 << "100:00";
}

void TestUtilities::formatPlayTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(::formatPlayTime(seconds), text);
}

// A separator that does not occur gives an empty part, not the whole text. A caller cannot tell
// that from a text that ends with the separator.
void TestUtilities::lastSplitPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("part");
    QTest::newRow("last of three") << "a/b/c"
                                   << "/"
                                   << "c";
    QTest::newRow("separator missing") << "abc"
                                       << "/"
                                       << "";
    QTest::newRow("ends with separator") << "a/b/"
                                         << "/"
                                         << "";
    QTest::newRow("case-sensitive") << "aXbxc"
                                    << "x"
                                    << "c";
    QTest::newRow("longer separator") << "pic.jpg||end"
                                      << "||"
                                      << "end";
}

void TestUtilities::lastSplitPart()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, part);
    QCOMPARE(::lastSplitPart(text, separator), part);
}

// The result column is the return value: false for no width or no text, true both when the text
// fits and when it had to be cut.
void TestUtilities::elideText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("result");
    QTest::newRow("width 0") << "some text" << 0 << false;
    QTest::newRow("empty text") << "" << 100 << false;
    QTest::newRow("fits") << "ab" << 1000 << true;
    QTest::newRow("too long") << QString(200, QLatin1Char('w')) << 50 << true;
}

void TestUtilities::elideText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, result);
    // Starts with a value so that a refused call is seen to clear it.
    QString out = QStringLiteral("old");
    QCOMPARE(::elideText(text, width, out), result);
    if (!result) {
        QVERIFY(out.isEmpty());
        return;
    }
    // The expected text is worked out with the same default font, so the test holds whatever fonts
    // the machine has.
    QCOMPARE(out, QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, width));
    // The width tells the rows apart: at 1000 or more the text must come back whole, below that it
    // must be shortened. A new row has to fit this split.
    if (width >= 1000)
        QCOMPARE(out, text);
    else
        QVERIFY(out.size() < text.size());
}

void TestUtilities::skinPaths()
{
    QCOMPARE(defaultBigSkinPath(), QStringLiteral(":/skin/-1_big"));
    // A file left by a run that failed half way would hide the fallback, which is :/skin/10_big
    // and not the default big skin.
    QFile::remove(QStringLiteral("user.ini"));
    QCOMPARE(userSkinPath(), QStringLiteral(":/skin/10_big"));
    QVERIFY(
        writeIniConfig(QStringLiteral("./user.ini"), QStringLiteral("skin"), QStringLiteral(":/skin/3_big")));
    QCOMPARE(userSkinPath(), QStringLiteral(":/skin/3_big"));
    QFile::remove(QStringLiteral("user.ini"));
}

void TestUtilities::iniConfig()
{
    QString out = QStringLiteral("old");
    // An empty file name or key is refused with false, and a refused read also clears the output.
    QVERIFY(!readIniConfig(QString(), QStringLiteral("k"), out));
    QVERIFY(out.isEmpty());
    QVERIFY(!writeIniConfig(QStringLiteral("a.ini"), QString(), QStringLiteral("v")));
    // A missing file still counts as a successful read with an empty value, so true does not mean
    // that the key was found.
    QVERIFY(readIniConfig(QStringLiteral("missing.ini"), QStringLiteral("k"), out));
    QVERIFY(out.isEmpty());
    QVERIFY(writeIniConfig(QStringLiteral("a.ini"), QStringLiteral("k"), QStringLiteral("值 1")));
    QVERIFY(readIniConfig(QStringLiteral("a.ini"), QStringLiteral("k"), out));
    QCOMPARE(out, QStringLiteral("值 1"));
    QFile file(QStringLiteral("a.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The caller names no group; keys land under [config].
    QVERIFY(file.readAll().contains("[config]"));
}

// QFontMetrics needs a GUI application object, which this macro creates.
QTEST_MAIN(TestUtilities)
#include "test_utilities.moc"
