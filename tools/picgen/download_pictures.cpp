// Pictures of the download page and the download dialogs: the tool-bar
// buttons, the row status pictures and row buttons of the queue, the button
// frame, the quality and VIP badges, the category icons of the dialogs, the
// download button, the alert icons and the loading animation (an animated GIF,
// written here by a small encoder because Qt reads GIF but does not write it).
//
// One palette: the page's amber (#ffb400) for what runs, the progress blue
// rgb(6, 113, 169), soft greys for what waits, red for deleting.
#include "picgen.h"

#include <QBuffer>
#include <QPainterPath>
#include <QtMath>

namespace
{

const QColor kAmber(255, 180, 0);
const QColor kBlue(6, 113, 169);
const QColor kBlueLight(40, 150, 210);
const QColor kGreen(110, 190, 10);
const QColor kGreenDark(70, 140, 8);
const QColor kGrey(170, 170, 170);
const QColor kRed(225, 70, 60);

// The glyph colour of a tool-bar or row button in a state.
QColor glyphColour(const QString& state, const QColor& normal)
{
    // QColor::lighter scales brightness by percent and stops at full. The tool bar's grey of 220
    // would become 297, so it is cut to 255 and the hovered glyph is white.
    if (isState(state, "_hover"))
        return normal.lighter(135);
    // The factor divides here: 220 / 1.3 gives about 169, clearly darker than the normal glyph.
    if (isState(state, "_pressed"))
        return normal.darker(130);
    return normal;
}

// A rounded back for hovered and pressed tool-bar buttons.
void toolBack(QPainter& p, const QRect& r, const QString& state)
{
    // The normal state has an empty suffix and gets no back, so its picture stays clear around the
    // glyph.
    if (state.isEmpty())
        return;
    QPainterPath back;
    back.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Opacity out of 255: the pressed back is fainter than the one for hover, which is also used
    // for any other suffix that is not empty.
    p.fillPath(back, QColor(255, 255, 255, isState(state, "_pressed") ? 30 : 50));
}

// ---- tool bar: stop all, delete all, options --------------------------------

void paintStopAll(QPainter& p, const QRect& r, const QString& state)
{
    // The back has to be painted before the glyph, or its translucent white would lie over it.
    toolBack(p, r, state);
    const QColor c = glyphColour(state, QColor(220, 220, 220));
    // QRectF gives the true middle, (12, 10) for a 24 x 20 button. QRect::center() rounds to whole
    // pixels and would give (11, 9), pushing the glyph off centre.
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(m.x() - 5, m.y() - 6, 3.5, 12), 1, 1);
    p.drawRoundedRect(QRectF(m.x() + 1.5, m.y() - 6, 3.5, 12), 1, 1);
}

// Draws the can around m. Offsets and pen width are all multiplied by s, so the glyph keeps its
// proportions at another scale; at 1.0 its lines span 12 x 12 pixels. The pen and brush stay
// changed for the caller.
void paintTrash(QPainter& p, const QPointF& m, const QColor& c, qreal s)
{
    p.setPen(QPen(c, 1.4 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(m.x() - 6 * s, m.y() - 4 * s), QPointF(m.x() + 6 * s, m.y() - 4 * s));
    p.drawLine(QPointF(m.x() - 2 * s, m.y() - 6 * s), QPointF(m.x() + 2 * s, m.y() - 6 * s));
    // The can's outline is left open at the top, where the lid line one unit above closes it to
    // the eye.
    QPainterPath can;
    can.moveTo(m.x() - 4.5 * s, m.y() - 3 * s);
    can.lineTo(m.x() - 3.5 * s, m.y() + 6 * s);
    can.lineTo(m.x() + 3.5 * s, m.y() + 6 * s);
    can.lineTo(m.x() + 4.5 * s, m.y() - 3 * s);
    p.drawPath(can);
    p.drawLine(QPointF(m.x() - 1.2 * s, m.y() - 1 * s), QPointF(m.x() - 1.2 * s, m.y() + 4 * s));
    p.drawLine(QPointF(m.x() + 1.2 * s, m.y() - 1 * s), QPointF(m.x() + 1.2 * s, m.y() + 4 * s));
}

void paintDeleteAll(QPainter& p, const QRect& r, const QString& state)
{
    toolBack(p, r, state);
    paintTrash(p, QRectF(r).center(), glyphColour(state, QColor(220, 220, 220)), 1.0);
}

void paintSettings(QPainter& p, const QRect& r, const QString& state)
{
    toolBack(p, r, state);
    const QColor c = glyphColour(state, QColor(220, 220, 220));
    const QPointF m = QRectF(r).center();
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, switch between the outer and the inner radius: point 0
    // lies 7.0 right of the centre, point 1 lies 5.2 out at 22.5 degrees, and so on for eight
    // teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = M_PI * i / teeth;
        const qreal radius = (i % 2 == 0) ? 7.0 : 5.2;
        const QPointF pt(m.x() + radius * qCos(a), m.y() + radius * qSin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(m, 2.4, 2.4);
    // With the odd-even rule the circle inside the gear counts as outside, which leaves a real
    // hole where the back shows through.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

// ---- queue rows -----------------------------------------------------------------

// Status pictures (16 x 16) at the left of a row's lower line.
void paintRunning(QPainter& p, const QRect& r, const QString&)
{
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(m, 7.5, 7.5);
    p.setBrush(Qt::white);
    QPolygonF arrow;
    // Seven corners, clockwise from the top left: a shaft 3.2 wide over the upper half, then a
    // head 8 wide whose tip ends 4.5 below the centre.
    arrow << QPointF(m.x() - 1.6, m.y() - 4.5) << QPointF(m.x() + 1.6, m.y() - 4.5)
          << QPointF(m.x() + 1.6, m.y()) << QPointF(m.x() + 4, m.y()) << QPointF(m.x(), m.y() + 4.5)
          << QPointF(m.x() - 4, m.y()) << QPointF(m.x() - 1.6, m.y());
    p.drawPolygon(arrow);
}

void paintPaused(QPainter& p, const QRect& r, const QString&)
{
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 150, 160));
    p.drawEllipse(m, 7.5, 7.5);
    p.setBrush(Qt::white);
    // The two bars run from -3 to -0.8 and from 0.8 to 3 about the centre, so the gap of 1.6 is
    // centred.
    p.drawRect(QRectF(m.x() - 3, m.y() - 3.5, 2.2, 7));
    p.drawRect(QRectF(m.x() + 0.8, m.y() - 3.5, 2.2, 7));
}

void paintPending(QPainter& p, const QRect& r, const QString&)
{
    const QPointF m = QRectF(r).center();
    // The stroke is centred on the circle, so it reaches 6.5 + 0.75 = 7.25 from the centre and
    // stays inside the 16 x 16 picture.
    p.setPen(QPen(kGrey, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m, 6.5, 6.5);
    p.setPen(QPen(kGrey, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m, QPointF(m.x(), m.y() - 4));
    p.drawLine(m, QPointF(m.x() + 3, m.y() + 1.5));
}

// Row buttons (20 x 20): start, stop (pause) and delete.
void rowButtonBack(QPainter& p, const QRect& r)
{
    // Shared by the start and stop buttons, which call it first and then set their own pen and
    // brush. The inset of 2.5 makes a circle 15 wide in a 20 x 20 picture.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5));
}

void paintRowStart(QPainter& p, const QRect& r, const QString&)
{
    rowButtonBack(p, r);
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPolygonF play;
    // The triangle reaches further right than left on purpose of balance: its centre of mass is
    // (-2.5 + 4.5 - 2.5) / 3, about 0.17 left of the middle, so it looks centred in the circle.
    play << QPointF(m.x() - 2.5, m.y() - 4.5) << QPointF(m.x() + 4.5, m.y())
         << QPointF(m.x() - 2.5, m.y() + 4.5);
    p.drawPolygon(play);
}

void paintRowStop(QPainter& p, const QRect& r, const QString&)
{
    rowButtonBack(p, r);
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRect(QRectF(m.x() - 3.5, m.y() - 4, 2.4, 8));
    p.drawRect(QRectF(m.x() + 1.1, m.y() - 4, 2.4, 8));
}

// The frame shown over the row button under the mouse.
void paintButtonFrame(QPainter& p, const QRect& r, const QString&)
{
    // The inset below is half of this pen width, so the outer edge of the stroke falls on the
    // picture's edge and nothing is cut off. Without a brush the middle stays clear and the button
    // under the frame can be seen.
    p.setPen(QPen(kAmber, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.6, 0.6, -0.6, -0.6), 4, 4);
}

// ---- badges ---------------------------------------------------------------------

void paintBadge(QPainter& p, const QRect& r, const QColor& from, const QColor& to, const QString& text)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    QPainterPath back;
    back.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    p.fillPath(back, g);
    QFont f = p.font();
    // The text size follows the badge height, 12 - 3 = 9 pixels for both badges here. QFont takes
    // only pixel sizes above zero, so a badge must be more than 3 pixels high.
    f.setPixelSize(r.height() - 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

void paintHq(QPainter& p, const QRect& r, const QString&)
{
    paintBadge(p, r, kBlueLight, kBlue, QStringLiteral("HQ"));
}

void paintVip(QPainter& p, const QRect& r, const QString&)
{
    paintBadge(p, r, QColor(255, 196, 40), QColor(226, 128, 0), QStringLiteral("VIP"));
}

// ---- categories ---------------------------------------------------------------------

// A colour per category code 0..13.
QColor categoryColour(int code)
{
    static const QColor colours[] = {QColor(120, 130, 140), QColor(60, 140, 220), QColor(230, 120, 40),
                                     QColor(200, 60, 90),   QColor(150, 80, 200), QColor(40, 170, 150),
                                     QColor(220, 170, 30),  QColor(90, 160, 60),  QColor(230, 90, 160),
                                     QColor(70, 100, 200),  QColor(214, 160, 20), QColor(0, 150, 200),
                                     QColor(180, 60, 40),   QColor(110, 80, 160)};
    // Codes outside the table are clamped, so 20 gets the colour of 13 and -1 that of 0. A new
    // category needs a colour above, a higher bound here and a longer loop in
    // drawDownloadsPictures.
    return colours[qBound(0, code, 13)];
}

// A record with the category's colour on its label and the code on it.
void paintCategory(QPainter& p, const QRect& r, int code)
{
    // All sizes below come from the radius, taken from the width, so r should be square. A 60
    // pixel picture gives a radius of 29, a 16 pixel one gives 7.
    const QRectF disc = QRectF(r).adjusted(1, 1, -1, -1);
    const QPointF m = disc.center();
    const qreal radius = disc.width() / 2;
    QRadialGradient vinyl(m, radius);
    vinyl.setColorAt(0, QColor(60, 60, 64));
    vinyl.setColorAt(1, QColor(18, 18, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(vinyl);
    p.drawEllipse(m, radius, radius);
    // The groove width is 29 / 24, about 1.2, on the large record; on the small one 7 / 24 would
    // be too thin to show, so 0.6 is the least.
    p.setPen(QPen(QColor(255, 255, 255, 28), qMax<qreal>(0.6, radius / 24)));
    p.setBrush(Qt::NoBrush);
    // Gives four grooves, at 0.55, 0.67, 0.79 and 0.91 of the radius, all between the label (0.42)
    // and the rim.
    for (qreal f = 0.55; f < 0.95; f += 0.12)
        p.drawEllipse(m, radius * f, radius * f);
    p.setPen(Qt::NoPen);
    p.setBrush(categoryColour(code));
    p.drawEllipse(m, radius * 0.42, radius * 0.42);
    // The large record has room for the number, at int(29 * 0.42) = 12 pixels. With a radius of 7
    // the text would be 2 pixels high, so the small icon gets a spindle hole instead and is told
    // apart by colour only.
    if (radius >= 12) {
        QFont f = p.font();
        f.setPixelSize(int(radius * 0.42));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(m.x() - radius * 0.42, m.y() - radius * 0.42, radius * 0.84, radius * 0.84),
                   Qt::AlignCenter, QString::number(code));
    } else {
        p.setBrush(QColor(18, 18, 22));
        p.drawEllipse(m, radius * 0.1, radius * 0.1);
    }
}

// ---- the download button ------------------------------------------------------------

void paintDownloadButton(QPainter& p, const QRect& r, const QString& state)
{
    // The state picks only the two gradient colours here; further down the pressed state also
    // moves the arrow and the words by one pixel, so both must use the same shift.
    QColor top = kGreen.lighter(110);
    QColor bottom = kGreenDark;
    if (isState(state, "_hover")) {
        top = top.lighter(110);
        bottom = bottom.lighter(115);
    } else if (isState(state, "_pressed")) {
        top = kGreenDark;
        bottom = kGreenDark.darker(115);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath back;
    back.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.fillPath(back, g);
    // The outline is derived from the bottom colour and so follows the state. drawPath also fills
    // with the painter's current brush, so the painter must come without one or the gradient would
    // be covered.
    p.setPen(QPen(bottom.darker(120), 1));
    p.drawPath(back);
    // An arrow into a tray, then the words.
    const QPointF a(r.left() + 26, r.center().y() + (isState(state, "_pressed") ? 1 : 0));
    // All strokes are relative to a point 26 from the left edge. For a height of 37 its y is 18:
    // the arrow runs from 9 down to 21 and the tray's floor lies at 26.
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a + QPointF(0, -9), a + QPointF(0, 3));
    p.drawLine(a + QPointF(-5, -2), a + QPointF(0, 3));
    p.drawLine(a + QPointF(5, -2), a + QPointF(0, 3));
    p.drawLine(a + QPointF(-8, 4), a + QPointF(-8, 8));
    p.drawLine(a + QPointF(-8, 8), a + QPointF(8, 8));
    p.drawLine(a + QPointF(8, 8), a + QPointF(8, 4));
    // Qt substitutes another font when this family is not installed, so the look of the words
    // depends on the machine that draws the pictures.
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The words start 42 from the left, clear of the tray that ends near 34, and the width of
    // r.width() - 48 leaves 6 pixels free at the right.
    p.drawText(
        QRect(r.left() + 42, r.top() + (isState(state, "_pressed") ? 1 : 0), r.width() - 48, r.height()),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("立即下载"));
}

// ---- alert icons ----------------------------------------------------------------------

void paintAlertError(QPainter& p, const QRect& r, const QString&)
{
    const QPointF m = QRectF(r).center();
    // For a 40 pixel icon the radius is 19, the cross is drawn 3.8 thick and its arms reach 7.6
    // from the centre in x and y, well inside the disc.
    const qreal radius = r.width() / 2.0 - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(m, radius, radius);
    p.setPen(QPen(Qt::white, radius / 5, Qt::SolidLine, Qt::RoundCap));
    const qreal d = radius * 0.4;
    p.drawLine(m + QPointF(-d, -d), m + QPointF(d, d));
    p.drawLine(m + QPointF(-d, d), m + QPointF(d, -d));
}

void paintAttention(QPainter& p, const QRect& r, const QString&)
{
    // Points are counted from the painter's origin and use the width alone, so r must be square
    // and start at 0, 0. At 40 pixels the corners are (20, 2), (38, 36) and (2, 36).
    const qreal w = r.width();
    QPainterPath triangle;
    triangle.moveTo(w / 2, 2);
    triangle.lineTo(w - 2, w - 4);
    triangle.lineTo(2, w - 4);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(214, 140, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kAmber);
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, w / 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w / 2, w * 0.32), QPointF(w / 2, w * 0.62));
    // A single point drawn with a round-capped pen becomes a dot as wide as the pen, here the dot
    // of the exclamation mark.
    p.drawPoint(QPointF(w / 2, w * 0.76));
}

// ---- the loading animation --------------------------------------------------------------

// Twelve spokes, the bright one a step further in each frame.
QImage loaderFrame(int size, int frame)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; they must be cleared before painting, since the encoder
    // turns alpha into transparency.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF m(size / 2.0, size / 2.0);
    for (int i = 0; i < 12; ++i) {
        // Tells how many frames ago spoke i was the bright one. Adding 12 keeps the value from
        // going negative, as % would keep the sign: frame 2, spoke 11 gives (2 - 11 + 12) % 12 =
        // 3.
        const int age = (frame - i + 12) % 12;
        // Each step of age takes off 22, from 255 down to 79 at age 8; ages 9 to 11 stay at 70 so
        // that the whole ring remains visible.
        const int level = qMax(70, 255 - age * 22);
        p.setPen(QPen(QColor(level, level, level), size / 11.0, Qt::SolidLine, Qt::RoundCap));
        const qreal a = 2 * M_PI * i / 12;
        p.drawLine(m + QPointF(qCos(a), qSin(a)) * size * 0.22, m + QPointF(qCos(a), qSin(a)) * size * 0.42);
    }
    return img;
}

void putWord(QByteArray& out, int v)
{
    // GIF stores numbers low byte first: 300 (0x012C) becomes 2C 01. Only the low 16 bits are
    // kept.
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// A GIF of grey frames with one transparent index. The image data use 9-bit
// codes with a clear code before each run of 254 pixels, so every code is a
// literal and no compression table is needed.
QByteArray encodeGreyGif(const QList<QImage>& frames, int delayCs)
{
    // The list must not be empty, and every frame must have the size of the first, because the
    // loops below read w x h pixels from each.
    const int w = frames.first().width();
    const int h = frames.first().height();
    QByteArray gif("GIF89a");
    putWord(gif, w);
    putWord(gif, h);
    gif.append(char(0xF7)); // global table, 8 bits, 256 entries
    gif.append(char(0));
    gif.append(char(0));
    // Colour n is grey level n, so a pixel's grey value can serve directly as its index.
    for (int i = 0; i < 256; ++i) { // index 0 transparent; 1..255 greys
        gif.append(char(i));
        gif.append(char(i));
        gif.append(char(i));
    }
    // The length is given because the text holds zero bytes, where a plain append would stop: 3 +
    // 11 + 5 = 19 bytes. The loop count in it is 0, which means repeat for ever.
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        gif.append("\x21\xF9\x04", 3);
        // Clearing after each frame matters: otherwise the spokes of earlier frames would remain
        // under the transparent pixels of the next one.
        gif.append(char(0x09)); // restore to background, transparent index present
        putWord(gif, delayCs);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C));
        putWord(gif, 0);
        putWord(gif, 0);
        putWord(gif, w);
        putWord(gif, h);
        gif.append(char(0));
        gif.append(char(8)); // minimum code size
        // Pack 9-bit codes.
        QByteArray data;
        quint32 bits = 0;
        int nbits = 0;
        // Codes are packed from the lowest bit up, and at most 7 bits wait between calls. The
        // first clear code, 256, emits 00 and leaves one set bit; an index of 5 then makes 5 * 2 +
        // 1 = 0x0B for the next byte.
        auto put = [&](int code) {
            bits |= quint32(code) << nbits;
            nbits += 9;
            while (nbits >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                nbits -= 8;
            }
        };
        const int clear = 256;
        const int end = 257;
        int run = 0;
        put(clear);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // For a premultiplied image pixel() returns the stored values, so they are divided
                // by alpha before use. A half covered white edge is stored as about 128 and would
                // otherwise turn mid grey. The frames must therefore be premultiplied.
                const QRgb px = frame.pixel(x, y);
                int index = 0;
                // GIF pixels are either opaque or clear, so alpha is cut at 128. Opaque black is
                // raised to 1 because index 0 is the transparent one.
                if (qAlpha(px) >= 128)
                    index = qMax(1, qGray(qUnpremultiply(px)));
                // A decoder adds a table entry for each code after the first one, so 254 literals
                // fill 258 to 510. Clearing here stops the table before it is full for 9 bits and
                // the decoder starts to read 10-bit codes.
                if (run == 254) {
                    put(clear);
                    run = 0;
                }
                put(index);
                ++run;
            }
        }
        put(end);
        // Flushes the last bits, padded with zeros. A 32 x 32 frame has 1024 pixels, 5 clears and
        // an end code: 1030 * 9 = 9270 bits, which is 1158 bytes and 6 bits over.
        if (nbits > 0)
            data.append(char(bits & 0xff));
        // Image data go out in blocks with a one-byte length, so none may exceed 255: 1159 bytes
        // make four full blocks and one of 139. The empty block after them ends the frame.
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

} // namespace

// Collects entries of name, size, states and paint function and hands them to the sink in one
// table; the loader goes in as finished bytes. Whatever else draws the shared names has to run
// before this, since has() is asked only once, here.
void drawDownloadsPictures(PictureSink& sink)
{
    const QStringList buttonStates{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    QList<PictureEntry> table{
        {QStringLiteral("download/downloadstop"), QSize(24, 20), buttonStates, paintStopAll},
        {QStringLiteral("download/downloaddelete"), QSize(24, 20), buttonStates, paintDeleteAll},
        {QStringLiteral("download/downloadsetting"), QSize(24, 20), buttonStates, paintSettings},
        {QStringLiteral("download/downloading"), QSize(16, 16), {}, paintRunning},
        {QStringLiteral("download/downloading_stop"), QSize(16, 16), {}, paintPaused},
        {QStringLiteral("download/downloading_pending"), QSize(16, 16), {}, paintPending},
        {QStringLiteral("sysButton/down_start"), QSize(20, 20), {}, paintRowStart},
        {QStringLiteral("sysButton/down_stop"), QSize(20, 20), {}, paintRowStop},
        {QStringLiteral("sysButton/bnt_download"), QSize(135, 37), buttonStates, paintDownloadButton},
    };
    // The code is captured by value because the paint functions are handed over after the loop,
    // when the variable is gone. Code 0 gets a large record but no small icon.
    for (int code = 0; code <= 13; ++code) {
        table.append({QStringLiteral("download/down%1").arg(code),
                      QSize(60, 60),
                      {},
                      [code](QPainter& p, const QRect& r, const QString&) { paintCategory(p, r, code); }});
        if (code >= 1)
            table.append(
                {QStringLiteral("download/ico%1").arg(code),
                 QSize(16, 16),
                 {},
                 [code](QPainter& p, const QRect& r, const QString&) { paintCategory(p, r, code); }});
    }
    // Pictures other windows name too: drawn here only when no other table did.
    const QList<PictureEntry> shared{
        {QStringLiteral("sysButton/hq"), QSize(22, 12), {}, paintHq},
        {QStringLiteral("sysButton/vip_button"), QSize(23, 12), {}, paintVip},
        {QStringLiteral("dialogui/sq_frame20"), QSize(20, 20), {}, paintButtonFrame},
        {QStringLiteral("sysButton/alert_error"), QSize(40, 40), {}, paintAlertError},
        {QStringLiteral("sysButton/attention"), QSize(40, 40), {}, paintAttention},
    };
    for (const PictureEntry& entry : shared) {
        if (!sink.has(entry.name))
            table.append(entry);
    }
    sink.addTable(table);

    if (!sink.has(QStringLiteral("dialogui/loader"))) {
        QList<QImage> frames;
        // As many frames as spokes, so frame 11 leads back to frame 0 without a jump. At 8
        // hundredths of a second each, one turn takes 0.96 seconds.
        for (int i = 0; i < 12; ++i)
            frames << loaderFrame(32, i);
        sink.addFile(QStringLiteral("dialogui/loader"), encodeGreyGif(frames, 8));
    }
}
