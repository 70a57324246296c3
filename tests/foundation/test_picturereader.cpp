// Pictures from outside the program: the declared size is checked before
// anything is decoded.
#include "hostilepictures.h"
#include "picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

class TestPictureReader : public QObject
{
    Q_OBJECT
private slots:
    void sizeBounds_data();
    void sizeBounds();
    void reading_data();
    void reading();
};

void TestPictureReader::sizeBounds_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("an avatar") << QSize(48, 48) << true;
    QTest::newRow("a large photograph") << QSize(6000, 4000) << true;
    // The bound is inclusive: this side still passes, and the next row, one pixel longer, is
    // refused.
    QTest::newRow("the widest side allowed") << QSize(kMaxPictureSide, 100) << true;
    QTest::newRow("a side beyond the bound") << QSize(kMaxPictureSide + 1, 1) << false;
    // 100 million pixels are refused where the 24 million of the photograph pass.
    QTest::newRow("too many pixels in all") << QSize(10000, 10000) << false;
    QTest::newRow("20000 x 20000") << QSize(20000, 20000) << false;
    // QSize() is -1 x -1 and invalid, while QSize(0, 10) counts as valid but empty; both must be
    // refused.
    QTest::newRow("no size") << QSize() << false;
    QTest::newRow("empty") << QSize(0, 10) << false;
}

void TestPictureReader::sizeBounds()
{
    QFETCH(QSize, size);
    QFETCH(bool, acceptable);
    QCOMPARE(pictureSizeAcceptable(size), acceptable);
}

void TestPictureReader::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("read"); // invalid: unreadable
    QTest::addColumn<bool>("tooLarge");

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
    }
    QTest::newRow("a small PNG") << png << QSize(40, 30) << false;
    // At 4 bytes a pixel this would take 1.6 GB, so the refusal has to come from the header.
    QTest::newRow("a 1 KB PNG declaring 20000 x 20000")
        << hostile::pngDeclaring(20000, 20000) << QSize() << true;
    QTest::newRow("a BMP declaring 12000 x 12000") << hostile::bmpDeclaring(12000, 12000) << QSize() << true;
    // Just 60000 pixels in all: the long side alone makes this one too large.
    QTest::newRow("a BMP declaring 30000 x 2") << hostile::bmpDeclaring(30000, 2) << QSize() << true;
    // Unreadable, yet not too large: the two answers are independent.
    QTest::newRow("not a picture") << QByteArray("just some text") << QSize() << false;

    // An icon file: directory of one entry, then the picture (a PNG of 8 x 8).
    QImage tiny(8, 8, QImage::Format_ARGB32);
    tiny.fill(Qt::red);
    QByteArray tinyPng;
    {
        QBuffer buffer(&tinyPng);
        buffer.open(QIODevice::WriteOnly);
        tiny.save(&buffer, "PNG");
    }
    const auto icon = [&tinyPng](quint32 declaredBytes) {
        // The length is given because the literal contains zero bytes. These 14 bytes are the
        // 6-byte header and the first 8 of the 16-byte entry; the size and offset fields follow.
        QByteArray bytes("\0\0\1\0\1\0\x08\x08\0\0\1\0\x20\0", 14);
        char field[4];
        qToLittleEndian<quint32>(declaredBytes, field);
        bytes.append(field, 4);
        // The picture starts at byte 22, after 6 bytes of header and 16 of entry.
        qToLittleEndian<quint32>(22, field);
        bytes.append(field, 4);
        return bytes + tinyPng;
    };
    QTest::newRow("an icon") << icon(quint32(tinyPng.size())) << QSize(8, 8) << false;
    // The claim far exceeds the bytes that follow. The icon must be unreadable, but its 8 x 8
    // pixels do not make it too large.
    QTest::newRow("an icon whose entry claims 1 GiB") << icon(0x40000000) << QSize() << false;
}

void TestPictureReader::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, read);
    QFETCH(bool, tooLarge);
    const QString path = QDir::current().filePath(QStringLiteral("picture"));
    {
        // Every row reuses this file, hence Truncate; the end of the block closes it, so the bytes
        // are on disk before they are read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The counter keeps running from row to row, so only its growth is compared.
    const qint64 decodedBefore = picturePixelsDecoded();
    // A null image reports 0 x 0, not the invalid QSize() of the data row.
    QCOMPARE(readPicture(path).size(), read.isValid() ? read : QSize(0, 0));
    QCOMPARE(readPicture(bytes).size(), read.isValid() ? read : QSize(0, 0));
    QCOMPARE(readPixmap(path).size(), read.isValid() ? read : QSize(0, 0));
    QCOMPARE(pictureFileTooLarge(path), tooLarge);
    QCOMPARE(pictureFileAcceptable(path), read.isValid());
    // Only what was read is decoded, three times; a refused picture not at all.
    const qint64 pixels = read.isValid() ? qint64(read.width()) * read.height() : 0;
    // For the 40 x 30 PNG the growth is 3 * 1200 = 3600, so the two file checks must not decode
    // anything.
    QCOMPARE(picturePixelsDecoded() - decodedBefore, 3 * pixels);
}

QTEST_MAIN(TestPictureReader)
#include "test_picturereader.moc"
