/*
 * Reads pictures in two steps, so that the cost is known before any pixel is decoded. The public
 * overloads wrap a path, byte array or device in a QImageReader and pass it to decode(), which
 * checks an icon's directory, then the declared size, and only then reads. The functions that just
 * report a size share the directory check but stop before decoding. A refusal comes out as a null
 * picture or an invalid size.
 */
#include "picturereader.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcPicture, "plumo.picture")

namespace
{

// Qt's icon handler reads each picture of an icon file as one block of the
// length the file's directory gives, and allocates that length before reading:
// an entry reaching past the end of the data (a few bytes declaring a gigabyte)
// is refused here, before the handler sees it. Other formats pass.
bool iconDirectoryFits(QImageReader& reader)
{
    QIODevice* device = reader.device();
    // Remembered because format() may have to look into the data; the checks below must start
    // where the picture starts.
    const qint64 start = device ? device->pos() : 0;
    const QByteArray format = reader.format().toLower();
    if (format != "ico" && format != "cur")
        return true;
    // The directory check needs a known size and a way back to the start, so an icon on a
    // sequential device is refused.
    if (!device || device->isSequential() || !device->seek(start))
        return false;
    const qint64 length = device->size() - start;
    const QByteArray head = device->peek(6);
    if (head.size() < 6)
        return false;
    const int count = qFromLittleEndian<quint16>(head.constData() + 4);
    // peek() leaves the position at the start for the reader. The count has 16 bits, so the
    // largest directory is 6 + 16 * 65535 = 1048566 bytes, which fits an int.
    const QByteArray directory = device->peek(6 + 16 * count);
    if (directory.size() < 6 + 16 * count)
        return false;
    for (int i = 0; i < count; ++i) {
        const char* entry = directory.constData() + 6 + 16 * i;
        // Both values are widened to 64 bits so that their sum cannot wrap. In a 100-byte file,
        // offset 22 with length 1073741824 gives 1073741846 and is refused.
        const quint64 bytes = qFromLittleEndian<quint32>(entry + 8);
        const quint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset + bytes > quint64(length))
            return false;
    }
    return true;
}

QAtomicInteger<qint64> g_pixelsDecoded(0);

// Decodes what the reader holds when its declared size is acceptable.
QImage decode(QImageReader& reader, const QString& what, const PictureBounds& bounds = PictureBounds())
{
    if (!iconDirectoryFits(reader)) {
        qCWarning(lcPicture) << "picture" << what
                             << "is an icon whose directory reaches past its end; not read";
        return QImage();
    }
    const QSize size = reader.size();
    if (!pictureSizeAcceptable(size, bounds)) {
        // An unreadable size is refused without a warning, as it need not be a picture at all.
        if (size.isValid())
            qCWarning(lcPicture) << "picture" << what << "declares" << size << "; not read";
        return QImage();
    }
    // Counted before reading, so a picture that then fails to decode is still in the total.
    g_pixelsDecoded.fetchAndAddRelaxed(qint64(size.width()) * size.height());
    QImage image;
    if (!reader.read(&image))
        return QImage();
    // A decoder that ignored its header must not hand out more either.
    return pictureSizeAcceptable(image.size(), bounds) ? image : QImage();
}

} // namespace

qint64 picturePixelsDecoded()
{
    return g_pixelsDecoded.loadRelaxed();
}

bool pictureSizeAcceptable(const QSize& size, const PictureBounds& bounds)
{
    if (!size.isValid() || size.isEmpty())
        return false;
    if (size.width() > bounds.maxSide || size.height() > bounds.maxSide)
        return false;
    // Both sides can be within bounds and the area still too large: by default 8000 x 6000 is
    // exactly 48000000 and passes, while 16384 x 16384 does not.
    return qint64(size.width()) * size.height() <= bounds.maxPixels;
}

QSize declaredPictureSize(const QString& path)
{
    QImageReader reader(path);
    return iconDirectoryFits(reader) ? reader.size() : QSize();
}

QSize declaredPictureSize(const QByteArray& data, const char* format)
{
    // QBuffer wants a non-const array; the copy is implicitly shared, so the bytes are not
    // duplicated here.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return iconDirectoryFits(reader) ? reader.size() : QSize();
}

bool pictureFileAcceptable(const QString& path)
{
    return pictureSizeAcceptable(declaredPictureSize(path));
}

bool pictureFileTooLarge(const QString& path)
{
    const QSize size = declaredPictureSize(path);
    // An icon refused by the directory check has an invalid size and so does not count as too
    // large.
    return size.isValid() && !pictureSizeAcceptable(size);
}

QImage readPicture(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    return decode(reader, path);
}

QImage readPicture(const QString& path, const PictureBounds& bounds)
{
    QImageReader reader(path);
    return decode(reader, path, bounds);
}

QPixmap readPixmap(const QString& path, const PictureBounds& bounds)
{
    return QPixmap::fromImage(readPicture(path, bounds));
}

QImage readPicture(const QByteArray& data, const char* format)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(&buffer, format);
}

// Reads from the device's current position; the device stays the caller's.
QImage readPicture(QIODevice* device, const char* format)
{
    if (!device)
        return QImage();
    QImageReader reader(device, format);
    return decode(reader, QStringLiteral("(data)"));
}

QPixmap readPixmap(const QString& path, const char* format)
{
    return QPixmap::fromImage(readPicture(path, format));
}

QPixmap readPixmap(const QByteArray& data, const char* format)
{
    return QPixmap::fromImage(readPicture(data, format));
}
