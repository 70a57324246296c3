#include "picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPicture, "plumo.picture")

namespace
{

// Decodes what the reader holds when its declared size is acceptable.
QImage decode(QImageReader& reader, const QString& what, const PictureBounds& bounds = PictureBounds())
{
    const QSize size = reader.size();
    if (!pictureSizeAcceptable(size, bounds)) {
        if (size.isValid())
            qCWarning(lcPicture) << "picture" << what << "declares" << size << "; not read";
        return QImage();
    }
    QImage image;
    if (!reader.read(&image))
        return QImage();
    // A decoder that ignored its header must not hand out more either.
    return pictureSizeAcceptable(image.size(), bounds) ? image : QImage();
}

} // namespace

bool pictureSizeAcceptable(const QSize& size, const PictureBounds& bounds)
{
    if (!size.isValid() || size.isEmpty())
        return false;
    if (size.width() > bounds.maxSide || size.height() > bounds.maxSide)
        return false;
    return qint64(size.width()) * size.height() <= bounds.maxPixels;
}

QSize declaredPictureSize(const QString& path)
{
    QImageReader reader(path);
    return reader.size();
}

QSize declaredPictureSize(const QByteArray& data, const char* format)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.size();
}

bool pictureFileAcceptable(const QString& path)
{
    return pictureSizeAcceptable(declaredPictureSize(path));
}

bool pictureFileTooLarge(const QString& path)
{
    const QSize size = declaredPictureSize(path);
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
