/*
 * Shows a picture from a local path or a web address in a clickable label, cut to a circle on
 * request. Local pictures are set at once; remote ones are fetched asynchronously, decoded, saved
 * to the cache folder and then shown. m_latestReply ties the label to the newest request, so a
 * late reply to an earlier setImage() may still fill the cache but does not change what is
 * displayed.
 */
#include "imageview.h"

#include "globals.h"
#include "picturereader.h"
#include "qreplytimeout.h"
#include "siterequest.h"

#include <QBitmap>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

Q_LOGGING_CATEGORY(lcImageView, "plumo.kit")

namespace
{
const char* const kPlaceholder = ":sysButton/user";
const int kCircleRadius = 60;
} // namespace

ImageView::ImageView(QWidget* parent) : QLabel(parent)
{
    init();
}

ImageView::ImageView(bool circular, QWidget* parent) : QLabel(parent), m_circular(circular)
{
    init();
}

ImageView::~ImageView() = default;

void ImageView::init()
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

bool ImageView::isRemote(const QString& path)
{
    return path.contains(QLatin1String("http://")) || path.contains(QLatin1String("https://")) ||
           path.contains(QLatin1String("www."));
}

// Takes the last part of the address's path, without the query: "/faces/a.png?v=2" gives "a.png",
// while "/faces/" gives nothing. An empty result tells saveToCache() to skip the picture.
QString ImageView::cacheFileName(const QString& address)
{
    const QString name = QUrl(address).fileName();
    // The name is appended to imageCacheDir, so one that is a dot entry or holds a separator could
    // point outside that folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    return name;
}

QPixmap ImageView::cutToCircle(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    // A cleared bitmap masks everything out; the ellipse drawn in color1 marks the pixels that
    // stay.
    QBitmap mask(picture.size());
    mask.clear();
    {
        // The inner block ends the painter before the mask is used.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        // The radius is fixed, not scaled to the picture: 200 by 200 pixels keep only the middle
        // 120, while 100 by 100 lose just the corners.
        painter.drawEllipse(QPoint(picture.width() / 2, picture.height() / 2), kCircleRadius, kCircleRadius);
    }
    QPixmap cut = picture;
    cut.setMask(mask);
    return cut;
}

void ImageView::setImage(const QString& path, int width, int height)
{
    setFixedSize(width, height);
    m_path = path;
    if (isRemote(path)) {
        // Created on the first remote picture and connected once, so each reply reaches the slot a
        // single time.
        if (!m_manager) {
            m_manager = new QNetworkAccessManager(this);
            connect(m_manager, &QNetworkAccessManager::finished, this, &ImageView::slot_netwManagerFinished);
        }
        // The previous picture stays until the reply arrives.
        m_latestReply = m_manager->get(QNetworkRequest(QUrl(path)));
        // A server that never answers ends in the placeholder, not in a fetch
        // that waits for ever; one that sends too much is cut off.
        new QReplyTimeout(m_latestReply, siteReplyTimeoutMs());
        limitReplySize(m_latestReply, siteReplyLimit(SiteReply::Picture));
        return;
    }
    m_latestReply = nullptr; // a reply still under way is no longer shown
    QPixmap picture = readPixmap(path);
    if (m_circular)
        picture = cutToCircle(picture);
    setPixmap(picture);
    // The picture is stretched to the fixed size set above, without keeping its proportions.
    setScaledContents(true);
}

void ImageView::slot_netwManagerFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Decided before m_latestReply is cleared, since both the error path and the display below
    // depend on it.
    const bool current = reply == m_latestReply;
    if (current)
        m_latestReply = nullptr;
    const QString address = reply->request().url().toString();
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcImageView) << "picture fetch failed:" << reply->errorString();
        // An outdated fetch that fails must not replace the newer picture with the placeholder.
        if (current)
            setPixmap(QPixmap(QLatin1String(kPlaceholder)));
        return;
    }
    const QByteArray data = reply->readAll();
    // A body that does not decode, or declares a size too large to decode,
    // leaves an empty picture and nothing in the cache.
    const QImage image = readPicture(data);
    // Done before the check for a newer request, and with the uncut image, so the cached file does
    // not depend on m_circular.
    saveToCache(image, address);
    if (!current)
        return; // a newer setImage() asked for another picture
    QPixmap picture = QPixmap::fromImage(image);
    if (m_circular)
        picture = cutToCircle(picture);
    setPixmap(picture);
    setScaledContents(true);
}

void ImageView::saveToCache(const QImage& image, const QString& address) const
{
    const QString name = cacheFileName(address);
    if (name.isEmpty() || imageCacheDir.isEmpty() || image.isNull())
        return;
    // The suffix chooses the encoder, so "a.PNG" is written as png. A name without a suffix, or
    // with one Qt cannot write, is not cached.
    const QByteArray format = QFileInfo(name).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        return;
    QSaveFile file(imageCacheDir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // If encoding fails, commit() is not reached and QSaveFile drops its temporary file, leaving
    // an earlier cached picture in place.
    if (!image.save(&file, format.constData()) || !file.commit())
        qCDebug(lcImageView) << "cannot cache picture" << name;
}

void ImageView::mousePressEvent(QMouseEvent*)
{
    // Emitted on the press of whichever mouse button, without waiting for the release.
    emit signal_click();
}
