#pragma once

// Pictures that come from outside the program (skin bitmaps, the user's own
// skin pictures, the site's pictures, station pictures) are read through these
// functions. The size a picture declares is read with QImageReader before
// anything is decoded; a picture whose size cannot be read, or that would be
// larger than a sane bound, is unreadable: the result is null, as for a
// missing or broken picture. A hostile file declaring 20000 x 20000 pixels
// costs a header read, not 1.6 GB and many seconds.
//
//     const QPixmap avatar = readPixmap(cachedFile);      // null when unusable
//     const QImage art = readPicture(reply->readAll());

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QIODevice;

// The bounds: neither side above kMaxPictureSide, and no more than
// kMaxPicturePixels pixels in all (a large photograph fits).
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 48LL * 1000 * 1000;

// Bounds of a kind of picture that is drawn small (station pictures, avatars)
// may be tighter than the defaults.
struct PictureBounds {
    int maxSide = kMaxPictureSide;
    qint64 maxPixels = kMaxPicturePixels;
};

// The pixels of every picture the functions below have decoded (as each
// declared them before decoding), in this process: what a picture cost.
qint64 picturePixelsDecoded();

// Whether a declared size is within the bounds (an invalid size is not).
bool pictureSizeAcceptable(const QSize& size, const PictureBounds& bounds = PictureBounds());

// The declared size of the picture (invalid when it cannot be read), without
// decoding it.
QSize declaredPictureSize(const QString& path);
QSize declaredPictureSize(const QByteArray& data, const char* format = nullptr);

// Whether the picture in the file declares a size within the bounds.
bool pictureFileAcceptable(const QString& path);
// Whether the file is a picture whose declared size is beyond the bounds (a
// file that is no picture at all is not).
bool pictureFileTooLarge(const QString& path);

// The decoded picture, or a null one when it is unreadable or too large.
QImage readPicture(const QString& path, const char* format = nullptr);
QImage readPicture(const QByteArray& data, const char* format = nullptr);
QImage readPicture(QIODevice* device, const char* format = nullptr);
// The same within other bounds.
QImage readPicture(const QString& path, const PictureBounds& bounds);
// The same as a pixmap (GUI thread only).
QPixmap readPixmap(const QString& path, const char* format = nullptr);
QPixmap readPixmap(const QString& path, const PictureBounds& bounds);
QPixmap readPixmap(const QByteArray& data, const char* format = nullptr);
