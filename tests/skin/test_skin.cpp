// The skin loader: lookup, fall-back to the built-in skin, cutting, the text
// files as outside input, regions and cursors.
#include "hostilepictures.h"
#include "picturereader.h"
#include "plumo.h"
#include "plumoresources.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace
{

// A failing QVERIFY leaves only this helper: the test is marked as failed but goes on. The file is
// closed on return, so a skin loaded afterwards reads the complete data.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The picture format follows from the extension in the path, in upper or lower case. The folder
// must already exist.
void writePicture(const QString& path, const QSize& size, const QColor& color)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QVERIFY(img.save(path));
}

// Samples the middle pixel, for instance (14, 5) of a 29 x 10 slider, well away from neighbouring
// parts of the skin bitmap.
QColor centreColor(const QPixmap& pix)
{
    const QImage img = pix.toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Line i is "i,1,2", so the red value of a colour tells which line it was read from.
QByteArray visColorLines(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray::number(i) + ",1,2\n";
    return out;
}

} // namespace

// Checks the skin loader by writing small skin folders into a temporary directory, loading them
// with setSkin() and reading the cut parts, colours and texts back. One long-lived Skin in m_skin
// serves most tests, and init() puts it back on the built-in skin before each function and data
// row. Two tests build Skins of their own, because a newly constructed Skin takes over as the
// instance. Regions and skin cursors are read by separate calls, which the tests make explicitly.
class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void startsWithBuiltinSkin_data();
    void startsWithBuiltinSkin();
    // Qt Test runs the slots in the order they are declared, so the tests after this one work with
    // the new Skin that it leaves in m_skin.
    void destroyedSkinClearsInstance();
    void builtinSkinHasEveryPart();
    void brokenSkinFallsBack();
    void oversizedBitmapIsUnreadable_data();
    void oversizedBitmapIsUnreadable();
    void bitmapBeyondSkinSizeIsNotDecoded_data();
    void bitmapBeyondSkinSizeIsNotDecoded();
    void skinChangedOnEveryChange();
    void visColorParsing_data();
    void visColorParsing();
    void plEditParsing();
    void digitsPreferNumsEx();
    void narrowNumbersClip();
    void posBarWidth_data();
    void posBarWidth();
    void nonPictureIsTakenAllTheSame();
    void skinTextUsesLetters();
    void regionText_data();
    void regionText();
    void cursorsWithoutSkinCursors();
    void cursorFile_data();
    void cursorFile();

private:
    // Made in initTestCase() and replaced in destroyedSkinClearsInstance(). It must point to a
    // live Skin between tests, since init() uses it without a check.
    Skin* m_skin = nullptr;
    // Removed with its contents when the fixture is destroyed. Each test uses its own subfolder,
    // so no skin picks up another test's files.
    QTemporaryDir m_dir;
};

void TestSkin::initTestCase()
{
    // Must run before the first Skin is made, because the loader takes its fallback parts from the
    // resource path ":/default".
    initPlumoResources();
    QVERIFY(m_dir.isValid());
    m_skin = Skin::instance();
}

void TestSkin::init()
{
    // Also reached before tests that create a QSignalSpy, so this change of skin is not among the
    // signals they count.
    m_skin->setSkin(QLatin1String(Skin::kDefaultSkinPath));
}

void TestSkin::startsWithBuiltinSkin_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing folder") << QStringLiteral("/no/such/skin/folder");
}

void TestSkin::startsWithBuiltinSkin()
{
    QFETCH(QString, stored);
    {
        // The scope ends before the Skin is built, so the stored path is in the file when the
        // constructor reads it.
        QSettings settings(Plumo::configFile(), QSettings::IniFormat);
        settings.setValue(QLatin1String(SkinnedSettings::kSkinPath), stored);
    }
    Skin skin;
    QCOMPARE(Skin::instance(), &skin);
    QCOMPARE(skin.skinDir().path(), QStringLiteral(":/default"));
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    // The constructor also replaces the unusable stored path with the default one. setSkin()
    // behaves differently: a missing folder given to it stays stored, as
    // skinChangedOnEveryChange() shows.
    QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kSkinPath)).toString(),
             QStringLiteral(":/default"));
}

void TestSkin::destroyedSkinClearsInstance()
{
    // The new object takes the instance role from m_skin, which lives on without being the
    // instance.
    auto* skin = new Skin;
    QCOMPARE(Skin::instance(), skin);
    delete skin;
    // The next instance() builds a new skin instead of handing out a dangling one.
    Skin* fresh = Skin::instance();
    QVERIFY(fresh != nullptr);
    QVERIFY(!fresh->getSeekBar().isNull());
    // The skin made at the start stopped being the instance when this test
    // made its own; it is freed here, where the fixture takes the fresh one.
    if (m_skin != fresh)
        delete m_skin;
    m_skin = fresh;
}

void TestSkin::builtinSkinHasEveryPart()
{
    // Sizes of the cut parts.
    const struct {
        uint id;
        QSize size;
    } buttons[] = {
        {0, {23, 18}}, {1, {23, 18}}, {8, {22, 18}},  {10, {22, 16}}, {11, {22, 16}},
        {12, {9, 9}},  {21, {9, 9}},  {24, {29, 16}}, {25, {29, 16}}, {26, {25, 18}},
        {31, {8, 18}}, {32, {8, 18}}, {38, {9, 9}},
    };
    // Sizes are compared exactly, because a rectangle cut partly outside its picture would give a
    // smaller pixmap instead of an error.
    for (const auto& b : buttons)
        QCOMPARE(m_skin->getButton(b.id).size(), b.size);
    QCOMPARE(m_skin->getSeekBar().size(), QSize(307, 16));
    QCOMPARE(m_skin->digitCount(), 11);
    for (int i = 0; i <= 10; ++i)
        QCOMPARE(m_skin->getDigit(i).size(), QSize(19, 19));
    for (uint i = 0; i < 4; ++i)
        QCOMPARE(m_skin->getTitleBar(i).size(), QSize(275, 14));
    QCOMPARE(m_skin->getPlPart(0).size(), QSize(25, 20));
    QCOMPARE(m_skin->getPlPart(4).size(), QSize(100, 20));
    QCOMPARE(m_skin->getPlPart(13).size(), QSize(150, 38));
    // A rectangle running past the picture's edge keeps only the part inside.
    QCOMPARE(m_skin->getPlPart(15).size(), QSize(30, 38));
    QCOMPARE(m_skin->getGlyph(QLatin1Char('a')).size(), QSize(5, 6));
    QCOMPARE(m_skin->getGlyph(QLatin1Char('#')).size(), QSize(5, 6));
    QVERIFY(m_skin->getGlyph(QLatin1Char('<')).isNull());
    // Glyph lookup knows lower-case letters only. Callers such as paintSkinText() have to lower
    // the text first.
    QVERIFY(m_skin->getGlyph(QLatin1Char('A')).isNull());
    QVERIFY(m_skin->getButton(99).isNull());
    // The built-in texts.
    QCOMPARE(m_skin->getPLValue("normal"), QByteArray("#A8AEAE"));
    // Here "mbfg" differs from "normal", so the built-in text supplies its own value; it is copied
    // from "normal" only when a skin leaves it out.
    QCOMPARE(m_skin->getPLValue("mbfg"), QByteArray("#ffffff"));
    QCOMPARE(m_skin->getPLValue("font"), QByteArray("Sans"));
    // Keys are stored in lower case and the lookup compares exactly, so a capital letter finds
    // nothing.
    QVERIFY(m_skin->getPLValue("Normal").isEmpty());
    QCOMPARE(m_skin->getVisColor(0), QColor(152, 152, 152));
    QCOMPARE(m_skin->getVisColor(2), QColor(255, 128, 0));
    QCOMPARE(m_skin->getVisColor(18), QColor(2, 2, 2));
    QCOMPARE(m_skin->getVisColor(23), QColor(208, 208, 208));
}

void TestSkin::brokenSkinFallsBack()
{
    const QString folder = m_dir.filePath(QStringLiteral("broken"));
    QVERIFY(QDir().mkpath(folder));
    // Only the button strip is there; posbar, numbers and text are missing.
    writePicture(folder + QStringLiteral("/CButtons.BMP"), QSize(137, 37), Qt::red);
    // A broken colour file: colours out of range, short lines, garbage.
    writeFile(folder + QStringLiteral("/VisColor.txt"), "300,-5,abc // clamped\n"
                                                        "1,2\n"
                                                        "\n"
                                                        "x,y,z\n"
                                                        "99999999999999999999,7,8\n");
    writeFile(folder + QStringLiteral("/pledit.txt"),
              "[Text]\nNormal=#123456\nbad line\na=b=c\n Current =#00ff00\n");

    // The expected message must be registered before setSkin() triggers it; the test fails if it
    // does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "Skin: cannot parse viscolor.txt");
    m_skin->setSkin(folder);

    QCOMPARE(m_skin->getButton(0).size(), QSize(23, 18));
    QCOMPARE(centreColor(m_skin->getButton(0)), QColor(Qt::red));
    // From the built-in skin.
    QCOMPARE(m_skin->getSeekBar().size(), QSize(307, 16));
    QCOMPARE(m_skin->getButton(Skin::BT_POSBAR_N).size(), QSize(29, 16));
    QCOMPARE(m_skin->getDigit(3).size(), QSize(19, 19));
    QCOMPARE(m_skin->getGlyph(QLatin1Char('z')).size(), QSize(5, 6));
    // Colours clamped to 0..255; unreadable numbers read 0; the rest black.
    QCOMPARE(m_skin->getVisColor(0), QColor(255, 0, 0));
    // The short line "1,2" and the empty line take no colour slot. Slot 1 therefore comes from
    // "x,y,z", whose parts all read 0, and slot 2 from the last line, whose first number overflows
    // and reads 0.
    QCOMPARE(m_skin->getVisColor(1), QColor(0, 0, 0));
    QCOMPARE(m_skin->getVisColor(2), QColor(0, 7, 8));
    QCOMPARE(m_skin->getVisColor(23), QColor(0, 0, 0));
    // Indexes outside 0..23 give black on both sides and do not read past the table.
    QCOMPARE(m_skin->getVisColor(24), QColor(0, 0, 0));
    QCOMPARE(m_skin->getVisColor(-1), QColor(0, 0, 0));
    // "pledit.txt": lines with no or several "=" are skipped; keys lowered, not trimmed.
    QCOMPARE(m_skin->getPLValue("normal"), QByteArray("#123456"));
    QCOMPARE(m_skin->getPLValue(" current "), QByteArray("#00ff00"));
    QVERIFY(m_skin->getPLValue("a").isEmpty());
    // With no "mbfg" in the file, it takes the file's own "normal". The built-in "#ffffff" is not
    // mixed in: a skin's text replaces the built-in one as a whole.
    QCOMPARE(m_skin->getPLValue("mbfg"), QByteArray("#123456"));
    // "mbbg" would be copied from "normalbg", which this file does not have either, so it stays
    // empty.
    QVERIFY(m_skin->getPLValue("mbbg").isEmpty());
}

void TestSkin::oversizedBitmapIsUnreadable_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    // The files are tiny, but decoding would mean 400 million pixels here and 144 million in the
    // BMP row.
    QTest::newRow("a 1 KB PNG declaring 20000 x 20000")
        << "cbuttons.png" << hostile::pngDeclaring(20000, 20000);
    QTest::newRow("a BMP declaring 12000 x 12000") << "CButtons.bmp" << hostile::bmpDeclaring(12000, 12000);
}

// A skin bitmap that declares a size beyond the bounds is not decoded: it is
// unreadable, and the built-in picture stands in as for a missing one.
void TestSkin::oversizedBitmapIsUnreadable()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    // Taken before setSkin(), while the built-in skin from init() is still loaded, to serve as the
    // reference.
    const QImage builtin = m_skin->getButton(0).toImage();
    const QString folder = m_dir.filePath(QStringLiteral("hostile-") + fileName);
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QLatin1Char('/') + fileName, bytes);
    // The counter is a running total that includes earlier skins, so only the difference says what
    // this load decoded.
    const qint64 decodedBefore = picturePixelsDecoded();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large")));
    m_skin->setSkin(folder);
    // The built-in bitmaps that stand in are small; the hostile one is not read.
    QVERIFY2(picturePixelsDecoded() - decodedBefore < 4 * 1000 * 1000, "the bitmap was decoded");
    QCOMPARE(m_skin->getButton(0).size(), QSize(23, 18));
    QCOMPARE(m_skin->getButton(0).toImage(), builtin);
}

void TestSkin::bitmapBeyondSkinSizeIsNotDecoded_data()
{
    // Real pictures, well inside what other pictures of the program may be,
    // but far larger than any skin bitmap: each would cost the start its
    // decoding for nothing.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("a skin's own size") << QSize(136, 36) << true;
    // 550 x 630 is 346500 pixels and still accepted, so skins drawn at double size keep working.
    QTest::newRow("twice a skin's size") << QSize(550, 630) << true;
    // Only 1025 pixels in all, yet refused: the length of one side is enough, whatever the area.
    QTest::newRow("a side of 1025 pixels") << QSize(1025, 1) << false;
    // Both sides are below 1025 and the picture is still refused.
    QTest::newRow("800 x 800") << QSize(800, 800) << false;
    QTest::newRow("3000 x 3000") << QSize(3000, 3000) << false;
}

void TestSkin::bitmapBeyondSkinSizeIsNotDecoded()
{
    QFETCH(QSize, size);
    QFETCH(bool, decoded);
    QVERIFY(pictureSizeAcceptable(size)); // the general bound would read it
    const QString folder = m_dir.filePath(QStringLiteral("large-%1x%2").arg(size.width()).arg(size.height()));
    QVERIFY(QDir().mkpath(folder));
    writePicture(folder + QStringLiteral("/cbuttons.png"), size, QColor(1, 2, 3));
    const QImage builtin = m_skin->getButton(0).toImage();
    // The warning is expected only for refused sizes; registering it for an accepted one would
    // fail the test, as it would never arrive.
    if (!decoded)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large")));
    m_skin->setSkin(folder);
    const QImage button = m_skin->getButton(0).toImage();
    if (decoded) {
        // Button 0 is 18 px high in the built-in skin. Both accepted rows are taller, with 36 and
        // 630 px, so the minimum gives 18.
        QCOMPARE(button.size(), QSize(23, qMin(size.height(), 18)));
        QCOMPARE(button.pixelColor(0, 0), QColor(1, 2, 3));
    } else {
        QCOMPARE(button, builtin);
    }
}

void TestSkin::skinChangedOnEveryChange()
{
    // Created after init() has run, so the count starts at 0 for this test.
    QSignalSpy spy(m_skin, &Skin::skinChanged);
    const QString folder = m_dir.filePath(QStringLiteral("only-colours"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/viscolor.txt"), visColorLines(24));
    m_skin->setSkin(folder);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_skin->getVisColor(5), QColor(5, 1, 2));
    // This folder has no pledit.txt, so the text values come from the built-in skin while the
    // colours come from the folder.
    QCOMPARE(m_skin->getPLValue("normal"), QByteArray("#A8AEAE"));
    // Reloading the same folder signals as well, so listeners redraw even though the path is
    // unchanged.
    m_skin->reloadSkin();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_skin->skinDir().absolutePath(), QDir(folder).absolutePath());
    m_skin->setSkin(QStringLiteral(":/default"));
    QCOMPARE(spy.count(), 3);
    // A folder that does not exist stays the skin folder; every file is built in.
    m_skin->setSkin(m_dir.filePath(QStringLiteral("missing")));
    QCOMPARE(spy.count(), 4);
    QCOMPARE(m_skin->getVisColor(23), QColor(208, 208, 208));
    // setSkin() stores the path at once, and a second QSettings object on the same file sees it.
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kSkinPath)).toString(),
             m_dir.filePath(QStringLiteral("missing")));
}

void TestSkin::visColorParsing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("warns");
    QTest::newRow("ten lines") << visColorLines(10) << 10 << true;
    // Lines after the 24th are ignored, and surplus lines cause no warning.
    QTest::newRow("thirty lines") << visColorLines(30) << 24 << false;
    // The comment gives no colour but uses up one of the 24 lines that are read. Colours 0 to 22
    // fill the first slots without a gap, and the line for colour 23 is not reached.
    QTest::newRow("comment first") << QByteArray("// colours\n") + visColorLines(24) << 23 << true;
    QTest::newRow("windows line ends") << visColorLines(24).replace("\n", "\r\n") << 24 << false;
    QTest::newRow("empty") << QByteArray() << 0 << true;
}

void TestSkin::visColorParsing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, colours);
    QFETCH(bool, warns);
    const QString folder = m_dir.filePath(QStringLiteral("vis-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/viscolor.txt"), text);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Skin: cannot parse viscolor.txt");
    m_skin->setSkin(folder);
    for (int i = 0; i < 24; ++i) {
        // Slots without a line of their own are black; colours from the previously loaded skin
        // must not survive.
        const QColor expected = i < colours ? QColor(i, 1, 2) : QColor(0, 0, 0);
        QCOMPARE(m_skin->getVisColor(i), expected);
    }
}

void TestSkin::plEditParsing()
{
    const QString folder = m_dir.filePath(QStringLiteral("pledit"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/PlEdit.TXT"),
              "[Text]\nNormal=#010203\nNormalBG=#040506\n\nFont=Mono\n");
    m_skin->setSkin(folder);
    QCOMPARE(m_skin->getPLValue("normal"), QByteArray("#010203"));
    QCOMPARE(m_skin->getPLValue("font"), QByteArray("Mono"));
    // The file names neither "mbbg" nor "mbfg"; they are copied from "normalbg" and "normal".
    QCOMPARE(m_skin->getPLValue("mbbg"), QByteArray("#040506"));
    QCOMPARE(m_skin->getPLValue("mbfg"), QByteArray("#010203"));
}

void TestSkin::digitsPreferNumsEx()
{
    const QString folder = m_dir.filePath(QStringLiteral("numsex"));
    QVERIFY(QDir().mkpath(folder));
    // 209 px is 11 digits of 19 px each. The two files differ in colour, so the digit's colour
    // tells which one was used.
    writePicture(folder + QStringLiteral("/NUMS_EX.BMP"), QSize(209, 19), Qt::blue);
    writePicture(folder + QStringLiteral("/numbers.bmp"), QSize(209, 19), Qt::green);
    m_skin->setSkin(folder);
    QCOMPARE(centreColor(m_skin->getDigit(4)), QColor(Qt::blue));
}

void TestSkin::narrowNumbersClip()
{
    const QString folder = m_dir.filePath(QStringLiteral("narrow"));
    QVERIFY(QDir().mkpath(folder));
    writePicture(folder + QStringLiteral("/numbers.png"), QSize(99, 19), Qt::green);
    m_skin->setSkin(folder);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(m_skin->getDigit(i).size(), QSize(19, 19));
    // Digit 5 starts at 5 * 19 = 95 and finds only 99 - 95 = 4 px. Digit 6 would start at 114,
    // past the edge, so it and the later ones are null.
    QCOMPARE(m_skin->getDigit(5).size(), QSize(4, 19));
    for (int i = 6; i <= 10; ++i)
        QVERIFY(m_skin->getDigit(i).isNull());
    // An index past the last digit also gives a null pixmap, as an unknown button id does.
    QVERIFY(m_skin->getDigit(11).isNull());
}

void TestSkin::posBarWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sliderFromPicture");
    QTest::newRow("307 wide: transparent sliders") << 307 << false;
    QTest::newRow("372 wide: sliders at 307 and 337") << 372 << true;
}

void TestSkin::posBarWidth()
{
    QFETCH(int, width);
    QFETCH(bool, sliderFromPicture);
    const QString folder = m_dir.filePath(QStringLiteral("posbar%1").arg(width));
    QVERIFY(QDir().mkpath(folder));
    QImage img(width, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    // In the 307 px picture this lies wholly outside and paints nothing. Each temporary painter
    // ends with its statement, so the image is free to be saved below.
    QPainter(&img).fillRect(QRect(307, 0, 30, 10), Qt::red);
    if (width > 337)
        QPainter(&img).fillRect(QRect(337, 0, 35, 10), Qt::blue);
    QVERIFY(img.save(folder + QStringLiteral("/posbar.png")));
    m_skin->setSkin(folder);
    QCOMPARE(m_skin->getSeekBar().size(), QSize(307, 10));
    const QPixmap released = m_skin->getButton(Skin::BT_POSBAR_N);
    const QPixmap pressed = m_skin->getButton(Skin::BT_POSBAR_P);
    // The sliders are cut 29 px wide although the coloured areas are 30 and 35 px, and they take
    // the height of the picture, here 10 instead of the built-in 16. This holds for the
    // transparent substitutes too.
    QCOMPARE(released.size(), QSize(29, 10));
    QCOMPARE(pressed.size(), QSize(29, 10));
    if (sliderFromPicture) {
        // The sampled pixels lie at x = 307 + 14 = 321 and 337 + 14 = 351, one in each coloured
        // area.
        QCOMPARE(centreColor(released), QColor(Qt::red));
        QCOMPARE(centreColor(pressed), QColor(Qt::blue));
    } else {
        QCOMPARE(released.toImage().pixelColor(14, 5).alpha(), 0);
        QCOMPARE(pressed.toImage().pixelColor(14, 5).alpha(), 0);
    }
}

void TestSkin::nonPictureIsTakenAllTheSame()
{
    const QString folder = m_dir.filePath(QStringLiteral("notapicture"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/cbuttons.dat"), "not a picture"); // sorts first
    writePicture(folder + QStringLiteral("/cbuttons.png"), QSize(137, 37), Qt::red);
    m_skin->setSkin(folder);
    // The file is picked by its base name, whatever its extension, and the first match wins. Its
    // unreadable content leaves the buttons null: neither the valid PNG beside it nor the built-in
    // strip is used, unlike for a bitmap refused for its size.
    QVERIFY(m_skin->getButton(0).isNull());
    QVERIFY(m_skin->getButton(11).isNull());
    // The other parts still come from the built-in skin.
    QCOMPARE(m_skin->getSeekBar().size(), QSize(307, 16));
}

void TestSkin::skinTextUsesLetters()
{
    // Every glyph a different colour, so each drawn character can be told apart.
    const QString folder = m_dir.filePath(QStringLiteral("letters"));
    QVERIFY(QDir().mkpath(folder));
    // Three rows of 31 glyphs, each 5 x 6 px, give 155 x 18.
    QImage text(155, 18, QImage::Format_RGB32);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 31; ++col)
            QPainter(&text).fillRect(QRect(5 * col, 6 * row, 5, 6), QColor(8 * col, 80 * row, 7));
    QVERIFY(text.save(folder + QStringLiteral("/text.bmp")));
    m_skin->setSkin(folder);

    QImage out(40, 20, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels of its target are read.
        QPainter p(&out);
        paintSkinText(2, 10, QStringLiteral("Ab:1<x"), &p, m_skin);
    }
    // Glyph bottoms on the baseline y = 10: rows 4..9.
    QCOMPARE(out.pixelColor(2, 4), QColor(0, 0, 7));       // a: row 0, column 0
    QCOMPARE(out.pixelColor(7, 9), QColor(8, 0, 7));       // b: row 0, column 1
    QCOMPARE(out.pixelColor(12, 6), QColor(96, 80, 7));    // colon: row 1, column 12
    QCOMPARE(out.pixelColor(17, 6), QColor(8, 80, 7));     // 1: row 1, column 1
    QCOMPARE(out.pixelColor(22, 6).alpha(), 0);            // '<' has no glyph but advances
    QCOMPARE(out.pixelColor(27, 6), QColor(8 * 23, 0, 7)); // x: row 0, column 23
    QCOMPARE(out.pixelColor(2, 3).alpha(), 0);
}

void TestSkin::regionText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QRect>("normal");
    QTest::addColumn<QRect>("equalizer");
    // Numbers may be separated by commas or blanks. The counts 3, 4 split the second list into a
    // triangle up to 20 and a square from 30 to 40; together they span 0 to 40.
    QTest::newRow("square and a triangle")
        << QByteArray("[Normal]\nNumPoints=4\nPointList=0 0, 10 0, 10 10, 0 10\n"
                      "[Equalizer]\nNumPoints=3, 4\nPointList=0 0 20 0 0 20, 30 30 40 30 40 40 30 40\n")
        << QRect(0, 0, 10, 10) << QRect(0, 0, 40, 40);
    // The first polygon uses 8 numbers. The second asks for 1000 points with a single number left
    // and is dropped, without harm to the first. A negative count gives no region.
    QTest::newRow("count beyond the list")
        << QByteArray("[Normal]\nNumPoints=4, 1000\nPointList=0 0, 10 0, 10 10, 0 10, 5\n"
                      "[Equalizer]\nNumPoints=-3\nPointList=1 2 3\n")
        << QRect(0, 0, 10, 10) << QRect();
    QTest::newRow("garbage") << QByteArray("\x01\x02[Normal\nNumPoints=abc\n") << QRect() << QRect();
}

void TestSkin::regionText()
{
    QFETCH(QByteArray, text);
    QFETCH(QRect, normal);
    QFETCH(QRect, equalizer);
    const QString folder = m_dir.filePath(QStringLiteral("region-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("/Region.txt"), text);
    m_skin->setSkin(folder);
    // Must follow setSkin(), since it reads the file from the current skin folder.
    m_skin->readRegionText();
    QCOMPARE(m_skin->getRegion(Skin::NORMAL).boundingRect(), normal);
    QCOMPARE(m_skin->getRegion(Skin::EQUALIZER).boundingRect(), equalizer);
    // None of the texts has a section for this region, so it stays empty.
    QVERIFY(m_skin->getRegion(Skin::WINDOW_SHADE).isEmpty());
}

void TestSkin::cursorsWithoutSkinCursors()
{
    // Before readCursors() has run, getCursor() already answers with the plain arrow.
    QCOMPARE(m_skin->getCursor(Skin::CUR_SONGNAME).shape(), Qt::ArrowCursor);
    m_skin->readCursors();
    // Afterwards each id still has a usable shape; only the resize corner differs from the arrow.
    for (uint id = 0; id < Skin::CURSOR_COUNT; ++id)
        QCOMPARE(m_skin->getCursor(id).shape(),
                 id == Skin::CUR_PSIZE ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

namespace
{
// A 32 x 32 monochrome Windows cursor with its hot spot at (3, 5).
QByteArray cursorFileBytes()
{
    QByteArray data;
    // The fields are written byte by byte in little-endian order, so the data is the same on any
    // host.
    auto put16 = [&data](quint16 v) {
        uchar b[2];
        qToLittleEndian(v, b);
        data.append(reinterpret_cast<char*>(b), 2);
    };
    auto put32 = [&data](quint32 v) {
        uchar b[4];
        qToLittleEndian(v, b);
        data.append(reinterpret_cast<char*>(b), 4);
    };
    // Header, two palette entries, picture bits and mask bits: 304 bytes. One bit per pixel makes
    // a row of 32 pixels 4 bytes, so 32 rows take 128 bytes for each of the two bit planes.
    const quint32 imageSize = 40 + 8 + 128 + 128;
    put16(0);
    put16(2);
    put16(1);
    data.append(char(32));
    data.append(char(32));
    data.append(char(2));
    data.append(char(0));
    put16(3);
    put16(5);
    put32(imageSize);
    // The image data starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    put32(22);
    put32(40);
    put32(32);
    // The height is doubled because the format counts the picture rows and the mask rows together.
    put32(64);
    put16(1);
    put16(1);
    put32(0);
    put32(256);
    put32(0);
    put32(0);
    put32(2);
    put32(0);
    put32(0x00000000);
    put32(0x00ffffff);
    data.append(QByteArray(128, char(0x55)));
    data.append(QByteArray(64, char(0x00)));
    data.append(QByteArray(64, char(0xff)));
    return data;
}
} // namespace

void TestSkin::cursorFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("hotSpot");
    const QByteArray good = cursorFileBytes();
    QTest::newRow("valid cursor") << good << QSize(32, 32) << QPoint(3, 5);
    // 100 bytes still hold the headers and palette, which end at 22 + 48 = 70, but only part of
    // the picture bits.
    QTest::newRow("truncated") << good.left(100) << QSize() << QPoint();
    QByteArray pastEnd = good;
    // Byte 18 holds the offset of the image data; the size sits just before it at byte 14. The
    // file itself has only 326 bytes.
    qToLittleEndian<quint32>(100000, reinterpret_cast<uchar*>(pastEnd.data()) + 18);
    QTest::newRow("offset past the end") << pastEnd << QSize() << QPoint();
    QByteArray huge = good;
    // Added to the offset 22 in 32 bits, this size wraps round to 6 and would seem to fit, so the
    // bounds check has to hold without such a sum.
    qToLittleEndian<quint32>(0xfffffff0u, reinterpret_cast<uchar*>(huge.data()) + 14);
    QTest::newRow("image size past the end") << huge << QSize() << QPoint();
    QTest::newRow("empty") << QByteArray() << QSize() << QPoint();
}

void TestSkin::cursorFile()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    QFETCH(QPoint, hotSpot);
    const QString path = m_dir.filePath(QStringLiteral("cursor-%1.cur").arg(QTest::currentDataTag()));
    writeFile(path, data);
    const QCursor cursor = Skin::cursorFromFile(path);
    // An invalid size in the row means that the file must be rejected. The result is then a cursor
    // without a pixmap, not an error.
    if (size.isValid()) {
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.pixmap().size(), size);
        QCOMPARE(cursor.hotSpot(), hotSpot);
    } else {
        QVERIFY(cursor.pixmap().isNull());
    }
}

// Pixmaps and cursors need a running GUI application, which this macro creates before the first
// test.
QTEST_MAIN(TestSkin)
#include "test_skin.moc"
