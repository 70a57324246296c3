// Pictures of the music library page: the row buttons of the song list and
// their hover frame, the high-quality badge, the song card, the sidebar's list
// icons, the title bar's menu button, the pictures of the empty-list hint and
// the sign-in panel, and the loading animation (an animated GIF, written here
// byte by byte because Qt reads GIF but does not write it).
//
// One palette: light grey glyphs on the dark translucent page, the page's
// orange for what is current or active, the site's green for adding.
#include "picgen.h"

#include <QByteArray>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace
{

const QColor kGlyph(210, 210, 210);
const QColor kGlyphDim(150, 150, 150);
const QColor kOrange(255, 180, 0);
const QColor kGreen(110, 190, 10);
const QColor kGreenDark(70, 140, 8);
const QColor kBlue(7, 66, 96);

// ---- row buttons (18 x 18) ---------------------------------------------------

// A heart with a plus: collect into the cloud.
void paintCollect(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    QPainterPath heart;
    heart.moveTo(9, 15);
    heart.cubicTo(2, 10, 2.5, 4, 6, 4);
    heart.cubicTo(7.6, 4, 8.6, 5, 9, 6.2);
    heart.cubicTo(9.4, 5, 10.4, 4, 12, 4);
    heart.cubicTo(15.5, 4, 16, 10, 9, 15);
    p.setPen(QPen(kGlyph, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(heart);
    p.setPen(QPen(kOrange, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 7.5), QPointF(9, 11.5));
    p.drawLine(QPointF(7, 9.5), QPointF(11, 9.5));
}

// Two arrows between folders: move to another cloud folder.
void paintCollectMove(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 6.5), QPointF(13, 6.5));
    p.drawPolyline(QPolygonF({QPointF(10.5, 4), QPointF(13.5, 6.5), QPointF(10.5, 9)}));
    p.setPen(QPen(kOrange, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 11.5), QPointF(5, 11.5));
    p.drawPolyline(QPolygonF({QPointF(7.5, 9), QPointF(4.5, 11.5), QPointF(7.5, 14)}));
}

// An arrow onto a tray: download.
void paintDownload(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(9, 3.5), QPointF(9, 11));
    p.drawPolyline(QPolygonF({QPointF(5.5, 7.8), QPointF(9, 11.3), QPointF(12.5, 7.8)}));
    p.setPen(QPen(kGreen, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({QPointF(3.5, 11.5), QPointF(3.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 11.5)}));
}

// A waste bin: remove.
void paintBin(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 5.5), QPointF(14, 5.5));
    p.drawLine(QPointF(7.5, 5.5), QPointF(7.5, 3.5));
    p.drawLine(QPointF(7.5, 3.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(10.5, 5.5));
    p.drawPolygon(QPolygonF({QPointF(5.2, 5.5), QPointF(6.2, 15), QPointF(11.8, 15), QPointF(12.8, 5.5)}));
    p.setPen(QPen(kGlyphDim, 1.0));
    p.drawLine(QPointF(8, 8), QPointF(8, 12.5));
    p.drawLine(QPointF(10, 8), QPointF(10, 12.5));
}

// An open folder: the folder of a local file.
void paintFolder(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 180, 0, 90));
    p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(7, 5), QPointF(8.5, 6.5), QPointF(15, 6.5),
                             QPointF(15, 14), QPointF(3, 14)}));
    p.setBrush(QColor(255, 180, 0, 170));
    p.drawPolygon(QPolygonF({QPointF(3, 14), QPointF(5, 9), QPointF(16.5, 9), QPointF(15, 14)}));
}

// "HQ" on a small orange badge (17 x 11).
void paintHq(QPainter& p, const QRect& r)
{
    QPainterPath badge;
    badge.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.fillPath(badge, kOrange);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 24, 0));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("HQ"));
}

// The frame around the row button under the pointer (20 x 20).
void paintHoverFrame(QPainter& p, const QRect& r)
{
    p.setPen(QPen(kOrange, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// ---- sidebar icons (16 x 16) ---------------------------------------------------

// A note: the list on show.
void paintListNote(QPainter& p, const QRect&)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(5, 12), 2.6, 2.1);
    p.drawEllipse(QPointF(12, 10.5), 2.6, 2.1);
    p.setPen(QPen(kOrange, 1.4));
    p.drawLine(QPointF(7.3, 12), QPointF(7.3, 3.5));
    p.drawLine(QPointF(14.3, 10.5), QPointF(14.3, 2));
    p.setPen(QPen(kOrange, 2.0));
    p.drawLine(QPointF(7.3, 3.8), QPointF(14.3, 2.3));
}

// A clock: the recently played songs.
void paintRecent(QPainter& p, const QRect& r)
{
    p.setPen(QPen(kGlyph, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(kOrange, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// ---- title bar menu button -----------------------------------------------------

// Three bars and a small arrow; lighter on hover, orange while pressed.
void paintHeaderMenu(QPainter& p, const QRect& r, const QString& state)
{
    QColor c = kGlyphDim;
    if (isState(state, "_hover"))
        c = kGlyph;
    else if (isState(state, "_pressed"))
        c = kOrange;
    if (!state.isEmpty()) {
        QPainterPath back;
        back.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p.fillPath(back, QColor(255, 255, 255, 30));
    }
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(3, 3.5 + 3.5 * i), QPointF(12, 3.5 + 3.5 * i));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(14, 6), QPointF(19, 6), QPointF(16.5, 9)}));
}

// ---- empty-list hint ---------------------------------------------------------

// A flat button face with a glyph and a text, drawn into the picture (the
// hint's buttons show only their background picture).
void paintTextButton(QPainter& p, const QRect& r, const QString& text, bool folder)
{
    QPainterPath face;
    face.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, kGreen);
    g.setColorAt(1, kGreenDark);
    p.fillPath(face, g);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawPath(face);
    const qreal cy = r.height() / 2.0;
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (folder) {
        p.drawPolygon(QPolygonF({QPointF(8, cy - 5), QPointF(12, cy - 5), QPointF(13.5, cy - 3.5),
                                 QPointF(20, cy - 3.5), QPointF(20, cy + 5), QPointF(8, cy + 5)}));
    } else {
        p.drawLine(QPointF(14, cy - 5), QPointF(14, cy + 5));
        p.drawLine(QPointF(9, cy), QPointF(19, cy));
    }
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(26, 0, r.width() - 30, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void paintAddMusic(QPainter& p, const QRect& r)
{
    paintTextButton(p, r, QStringLiteral("添加歌曲"), false);
}

void paintAddFolderMusic(QPainter& p, const QRect& r)
{
    paintTextButton(p, r, QStringLiteral("添加本地文件夹"), true);
}

// The bullet before the hint's lines (5 x 5).
void paintPoint(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---- sign-in panel -------------------------------------------------------------

// A cloud with a note and a small lock: the cloud collection needs a member.
void paintCollectNoLogin(QPainter& p, const QRect& r)
{
    const qreal w = r.width();
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QPointF(w * 0.33, 52), 24, 20);
    cloud.addEllipse(QPointF(w * 0.55, 40), 30, 28);
    cloud.addEllipse(QPointF(w * 0.75, 56), 22, 18);
    cloud.addRoundedRect(QRectF(w * 0.2, 52, w * 0.62, 22), 11, 11);
    cloud = cloud.simplified();
    QLinearGradient g(0, 10, 0, 80);
    g.setColorAt(0, QColor(90, 160, 200));
    g.setColorAt(1, kBlue);
    p.fillPath(cloud, g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
    p.drawPath(cloud);
    // the note
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w * 0.47, 60), 5, 4);
    p.setPen(QPen(Qt::white, 2.2));
    p.drawLine(QPointF(w * 0.47 + 4.2, 60), QPointF(w * 0.47 + 4.2, 36));
    p.drawLine(QPointF(w * 0.47 + 4.2, 37), QPointF(w * 0.47 + 13, 42));
    // the lock
    const QRectF body(w * 0.68, 62, 18, 14);
    p.setPen(QPen(kOrange, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(body.left() + 3.5, 53, 11, 14), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QPointF(body.center().x(), body.center().y() - 1), 1.8, 1.8);
    // a soft shadow line under the cloud
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(w * 0.2, 88.5), QPointF(w * 0.82, 88.5));
}

// ---- loading animation (animated GIF) ------------------------------------------

// Appends a little-endian 16-bit number.
void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// LZW data of one frame in the "uncompressed" form every decoder reads: a clear
// code before each run of 12 pixel codes keeps the code width at 5 bits.
QByteArray lzwData(const QVector<quint8>& indexes)
{
    const int minCodeSize = 4; // 16 colours
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int width = minCodeSize + 1;
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    auto emitCode = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.append(char(buffer & 0xff));
            buffer >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < indexes.size(); ++i) {
        if (i % 12 == 0)
            emitCode(clear);
        emitCode(indexes.at(i));
    }
    emitCode(end);
    if (bits > 0)
        bytes.append(char(buffer & 0xff));

    QByteArray out;
    out.append(char(minCodeSize));
    for (int at = 0; at < bytes.size(); at += 255) {
        const QByteArray block = bytes.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

// Eight dots on a ring, the brightest one walking round, one frame per step.
QImage spinnerFrame(int size, int step)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    for (int i = 0; i < 8; ++i) {
        const qreal angle = qDegreesToRadians(45.0 * i - 90);
        const QPointF at = c + QPointF(std::cos(angle), std::sin(angle)) * (size * 0.36);
        const int age = (step - i + 8) % 8; // 0 the brightest
        const int level = qMax(4, 15 - age * 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(level * 17, level * 17, level * 17));
        p.drawEllipse(at, size * 0.09, size * 0.09);
    }
    return img;
}

QByteArray loaderGif()
{
    const int size = 32;
    const int frames = 8;
    QByteArray gif("GIF89a");
    put16(gif, size);
    put16(gif, size);
    gif.append(char(0xf3)); // global table of 16 colours, 8-bit source
    gif.append(char(0));    // background index
    gif.append(char(0));    // no aspect ratio
    // index 0 transparent (black), 1..15 greys
    for (int i = 0; i < 16; ++i) {
        const char v = char(i * 17);
        gif.append(v);
        gif.append(v);
        gif.append(v);
    }
    // loop for ever
    gif.append("\x21\xff\x0b"
               "NETSCAPE2.0"
               "\x03\x01",
               16);
    put16(gif, 0);
    gif.append(char(0));
    for (int f = 0; f < frames; ++f) {
        const QImage img = spinnerFrame(size, f);
        QVector<quint8> indexes;
        indexes.reserve(size * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb px = img.pixel(x, y);
                if (qAlpha(px) < 110) {
                    indexes << 0;
                } else {
                    const int grey = qGray(qUnpremultiply(px));
                    indexes << quint8(qBound(1, (grey + 8) / 17, 15));
                }
            }
        }
        // graphic control: restore to background, transparent index 0, 90 ms
        gif.append("\x21\xf9\x04", 3);
        gif.append(char(0x09));
        put16(gif, 9);
        gif.append(char(0));
        gif.append(char(0));
        // image descriptor
        gif.append(char(0x2c));
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, size);
        put16(gif, size);
        gif.append(char(0));
        gif.append(lzwData(indexes));
    }
    gif.append(char(0x3b));
    return gif;
}

} // namespace

void drawMusicPagePictures(PictureSink& sink)
{
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;
    t << PictureEntry{QStringLiteral("sysButton/small_collect"), QSize(18, 18), {}, single(paintCollect)};
    t << PictureEntry{QStringLiteral("sysButton/collect_move"), QSize(18, 18), {}, single(paintCollectMove)};
    t << PictureEntry{QStringLiteral("sysButton/small_download"), QSize(18, 18), {}, single(paintDownload)};
    t << PictureEntry{QStringLiteral("sysButton/small_rabishi"), QSize(18, 18), {}, single(paintBin)};
    t << PictureEntry{QStringLiteral("sysButton/small_folder"), QSize(18, 18), {}, single(paintFolder)};
    t << PictureEntry{QStringLiteral("sysButton/hq"), QSize(17, 11), {}, single(paintHq)};
    t << PictureEntry{QStringLiteral("dialogui/sq_frame20"), QSize(20, 20), {}, single(paintHoverFrame)};
    // ":/sysButton/small_block1", the card's background, is drawn with the member panels.
    t << PictureEntry{QStringLiteral("main/m_music"), QSize(16, 16), {}, single(paintListNote)};
    t << PictureEntry{QStringLiteral("main/m_recent"), QSize(16, 16), {}, single(paintRecent)};
    t << PictureEntry{QStringLiteral("sysButton/header_menu"),
                      QSize(20, 14),
                      {QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")},
                      paintHeaderMenu};
    t << PictureEntry{
        QStringLiteral("sysButton/bnt_addLocalMusic"), QSize(100, 27), {}, single(paintAddMusic)};
    t << PictureEntry{
        QStringLiteral("sysButton/bnt_addLocalFolderMusic"), QSize(139, 26), {}, single(paintAddFolderMusic)};
    t << PictureEntry{QStringLiteral("sysButton/point"), QSize(5, 5), {}, single(paintPoint)};
    t << PictureEntry{
        QStringLiteral("sysButton/collect-nologin"), QSize(150, 96), {}, single(paintCollectNoLogin)};
    sink.addTable(t);
    sink.addFile(QStringLiteral("dialogui/loader"), loaderGif());
}
