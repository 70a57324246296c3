// Pictures of the main window, its columns, header, bottom bar, music panel,
// mini mode and the picture and colour skins.
//
// The eight picture skins are whole backgrounds of the main window: deep
// gradients with a pattern each (bokeh, stripes, waves, vinyl rings,
// triangles, hexagons, a spotlight, clouds), dark enough for the light text of
// the columns. The 84 colour skins are soft vertical gradients of 14 hues in
// six tones. The buttons are light glyphs on transparent ground that turn the
// site's green on hover and darker when pressed.
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace
{

const QColor kGreen(110, 190, 10);
const QColor kGreenLight(150, 225, 60);
const QColor kGreenDark(70, 140, 8);
const QColor kGlyph(222, 226, 230);
const QColor kGlyphDim(170, 178, 186);
const QColor kRed(232, 72, 56);
const QColor kRedDark(178, 42, 30);

// At this size the factors r.width() / 1000.0 and r.height() / 660.0 in the skin painters come out
// as 1. Another size scales the measures multiplied by them, but fixed pens, such as the 6 pixel
// stripes and the 1.4 pixel hexagon lines, keep their width.
const QSize kSkinBig(1000, 660);
// The tile is a little wider in proportion than the background: 69 / 1000 is 0.069 across and 41 /
// 660 is about 0.062 down, so skinTile flattens the picture by about a tenth.
const QSize kSkinTile(69, 41);

bool isHover(const QString& state)
{
    return isState(state, "_hover");
}

bool isPressed(const QString& state)
{
    return isState(state, "_pressed");
}

// Glyph colour of a light button in its state.
QColor glyphColor(const QString& state)
{
    // A state that is neither hovered nor pressed, such as the empty one in frameTable, falls
    // through to the resting colour.
    if (isHover(state))
        return kGreenLight;
    if (isPressed(state))
        return kGreen;
    return kGlyph;
}

// Glyph colour of the mini bar's buttons, which lie on any skin: light, with a
// dark shadow under them (see withShadow).
QColor darkGlyphColor(const QString& state)
{
    // Hover and pressed match glyphColor; the resting shade is brighter, 245 against 222 in red.
    if (isHover(state))
        return kGreenLight;
    if (isPressed(state))
        return kGreen;
    return QColor(245, 247, 250);
}

// Draws a glyph twice: one pixel lower in a soft dark shade, then in `color`,
// so that it reads on light and dark skins alike.
void withShadow(QPainter& p, const QColor& color, const std::function<void(const QColor&)>& draw)
{
    // The restore undoes both the one pixel shift and any pen or brush set for the shadow. Since
    // `draw` runs twice, it has to set its pen and brush from the colour it is given and must not
    // depend on being called once.
    p.save();
    p.translate(0, 1);
    draw(QColor(0, 0, 0, 110));
    p.restore();
    draw(color);
}

// The faint rounded plate behind a hovered or pressed button.
void paintPlate(QPainter& p, const QRect& r, const QString& state, bool light)
{
    // A resting button gets no plate, so its ground stays transparent.
    if (!isHover(state) && !isPressed(state))
        return;
    QPainterPath plate;
    plate.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Pressed is stronger than hover. A white plate uses alpha 70 or 40, a black one half of that,
    // 35 or 20.
    const int alpha = isPressed(state) ? 70 : 40;
    p.fillPath(plate, light ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha / 2));
}

// ---- header shrink-back button (28 x 22) ----------------------------------------

void paintShrinkBack(QPainter& p, const QRect& r, const QString& state)
{
    paintPlate(p, r, state, true);
    const QColor c = glyphColor(state);
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    // A narrow window growing into a wide one.
    const QRectF wide(r.center().x() - 7, r.center().y() - 5, 14, 10);
    // QRect::center() works in whole pixels and rounds down: for 28 x 22 it is (13, 10), so the
    // frame runs from (6, 5) to (20, 15). The filled strip takes x 6 to 11 and the arrow runs from
    // 13 to 18, which leaves a gap on both sides.
    p.drawRect(wide);
    p.fillRect(QRectF(wide.left(), wide.top(), 5, wide.height()), c);
    p.drawLine(QPointF(wide.left() + 7, wide.center().y()), QPointF(wide.right() - 2, wide.center().y()));
    p.drawLine(QPointF(wide.right() - 4.5, wide.center().y() - 2.5),
               QPointF(wide.right() - 2, wide.center().y()));
    p.drawLine(QPointF(wide.right() - 4.5, wide.center().y() + 2.5),
               QPointF(wide.right() - 2, wide.center().y()));
}

// ---- bottom bar -------------------------------------------------------------------

QLinearGradient bandGradient(const QRect& r)
{
    // The shade depends on the row and not on x, so the middle and corner pieces join without a
    // seam as long as they share one height, 28 in frameTable. Alpha 235 lets a little of the skin
    // show through.
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, QColor(58, 66, 74, 235));
    g.setColorAt(1, QColor(30, 34, 40, 235));
    return g;
}

// All columns of this piece are alike, so it can be repeated or stretched sideways without a
// visible joint. The light line on the top row is drawn in the same way by paintBottomCorner and
// has to stay equal there.
void paintBottomMiddle(QPainter& p, const QRect& r)
{
    p.fillRect(r, bandGradient(r));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 30));
}

// The corner pieces round the band's lower corners.
void paintBottomCorner(QPainter& p, const QRect& r, bool left)
{
    QPainterPath shape;
    const qreal radius = 6;
    // QRect::right() and bottom() name the last pixel inside, so the path adds 1 to reach the true
    // edge: 14 and 28 for a 14 x 28 piece. The left curve then goes from (6, 28) to (0, 22), with
    // the square corner (0, 28) as its control point.
    if (left) {
        shape.moveTo(r.left(), r.top());
        shape.lineTo(r.right() + 1, r.top());
        shape.lineTo(r.right() + 1, r.bottom() + 1);
        shape.lineTo(r.left() + radius, r.bottom() + 1);
        shape.quadTo(r.left(), r.bottom() + 1, r.left(), r.bottom() + 1 - radius);
    } else {
        shape.moveTo(r.left(), r.top());
        shape.lineTo(r.right() + 1, r.top());
        shape.lineTo(r.right() + 1, r.bottom() + 1 - radius);
        shape.quadTo(r.right() + 1, r.bottom() + 1, r.right() + 1 - radius, r.bottom() + 1);
        shape.lineTo(r.left(), r.bottom() + 1);
    }
    shape.closeSubpath();
    p.fillPath(shape, bandGradient(r));
    // The upper corners are square, so the highlight may run the full width and meet the line of
    // the middle piece.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 30));
}

// A small text link with a glyph in front: the bottom bar's buttons.
void paintBottomLink(QPainter& p, const QRect& r, const QString& state, const QString& text,
                     const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph)
{
    // These links turn red on hover and a darker red when pressed, unlike the green of glyphColor,
    // and one colour serves both glyph and text.
    const QColor c =
        isHover(state) ? QColor(243, 82, 82) : (isPressed(state) ? QColor(200, 60, 60) : kGlyphDim);
    // The glyph gets a cell as wide as the picture is high, and the text takes the rest. For 64 x
    // 12 the glyph box is 10 wide from x = 1, and the text starts at x = 13 with 51 pixels left.
    const qreal g = r.height();
    glyph(p, QRectF(r.left() + 1, r.top(), g - 2, g), c);
    QFont font;
    // The size is set in pixels, so it follows the picture's height and not the screen's
    // resolution: 12 gives 9, 13 gives 10 and 16 gives 13. The floor of 9 keeps lower pictures
    // from getting unreadable or invalid sizes.
    font.setPixelSize(qMax(9, r.height() - 3));
    p.setFont(font);
    p.setPen(c);
    p.drawText(QRectF(r.left() + g + 1, r.top(), r.width() - g - 1, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
}

// One of the glyph callbacks of paintBottomLink. The body stops 3 pixels above the box's bottom to
// leave room for the tail: in a box 12 high it ends at 9 and the tail reaches down to 11.5.
void glyphBubble(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(QPen(c, 1.1));
    p.setBrush(Qt::NoBrush);
    const QRectF body = b.adjusted(0.5, 1, -0.5, -3);
    p.drawRoundedRect(body, 2, 2);
    p.drawLine(QPointF(body.left() + 3, body.bottom()), QPointF(body.left() + 2, b.bottom() - 0.5));
}

// A plain outline with a line down its middle as the spine, which reads as an open book at this
// small size.
void glyphBook(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(QPen(c, 1.1));
    p.setBrush(Qt::NoBrush);
    const QRectF body = b.adjusted(0.5, 1, -0.5, -1);
    p.drawRect(body);
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), body.bottom()));
}

// The body takes 60 percent of the box's width, centred, so it stays upright and narrow in a box
// that is nearly square. The point near the lower edge stands for the button.
void glyphPhone(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(QPen(c, 1.1));
    p.setBrush(Qt::NoBrush);
    const QRectF body(b.center().x() - b.width() * 0.3, b.top() + 0.5, b.width() * 0.6, b.height() - 1);
    p.drawRoundedRect(body, 1.5, 1.5);
    p.drawPoint(QPointF(body.center().x(), body.bottom() - 1.5));
}

void glyphRobot(QPainter& p, const QRectF& b, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QRectF head(b.left() + 1, b.top() + 2, b.width() - 2, b.height() * 0.45);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 *
    // 16 is the upper half of the ellipse, a dome. The body below starts 1 pixel under the
    // ellipse's centre, which leaves the gap at the neck.
    p.drawPie(head, 0, 180 * 16);
    p.drawRect(QRectF(head.left(), head.center().y() + 1, head.width(), b.height() * 0.45));
}

// ---- mini bar ------------------------------------------------------------------

void paintMiniLogo(QPainter& p, const QRect& r)
{
    const QRectF f = QRectF(r).adjusted(3, 3, -3, -3);
    // The gradient's centre lies 4 pixels up and left of the disc's, so the light seems to fall
    // from that side.
    QRadialGradient g(f.center() - QPointF(4, 4), f.width() * 0.7);
    g.setColorAt(0, QColor(186, 96, 190));
    g.setColorAt(1, QColor(104, 34, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(f);
    p.setBrush(Qt::white);
    // The note's head, 3.2 wide to each side of a point 2 left of the centre, ends 1.2 right of
    // it. The stem drawn at 1 right of the centre therefore touches the head.
    p.drawEllipse(QPointF(f.center().x() - 2, f.center().y() + 4), 3.2, 2.5);
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(f.center().x() + 1, f.center().y() + 4), QPointF(f.center().x() + 1, f.top() + 5));
    p.drawLine(QPointF(f.center().x() + 1, f.top() + 5), QPointF(f.center().x() + 5, f.top() + 7));
}

// The tip is the fixed point: the base lies w behind it, to the left when `right` is set and to
// the right otherwise, with h split evenly above and below. Pen and brush are the caller's, so
// they must be set first.
void paintTriangle(QPainter& p, const QPointF& tip, qreal w, qreal h, bool right)
{
    QPolygonF t;
    if (right)
        t << QPointF(tip.x() - w, tip.y() - h / 2) << QPointF(tip.x() - w, tip.y() + h / 2) << tip;
    else
        t << QPointF(tip.x() + w, tip.y() - h / 2) << QPointF(tip.x() + w, tip.y() + h / 2) << tip;
    p.drawPolygon(t);
}

// Serves four buttons, and the lambdas in frameTable choose `kind` from 0 to 3. Another number
// would leave a picture with no glyph, just the plate in its hover and pressed states.
void paintMiniTransport(QPainter& p, const QRect& r, const QString& state, int kind)
{
    paintPlate(p, r, state, false);
    withShadow(p, darkGlyphColor(state), [&](const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The centre is taken from a QRectF to keep it exact: 18 x 18 gives (9, 9), where
        // QRect::center() would round down to (8, 8) and push the glyph off the middle.
        const QPointF m = QRectF(r).center();
        switch (kind) {
        case 0: // previous
            // Previous and next mirror each other round the centre. At 18 pixels the bar here
            // covers x 4 to 5.6 and the triangle 6 to 13; in next the triangle covers 5 to 12 and
            // the bar 12.4 to 14. Change both together.
            p.drawRect(QRectF(m.x() - 5, m.y() - 4, 1.6, 8));
            paintTriangle(p, QPointF(m.x() - 3, m.y()), 7, 8, false);
            break;
        case 1: // play
            paintTriangle(p, QPointF(m.x() + 5, m.y()), 9, 10, true);
            break;
        case 2: // pause
            p.drawRect(QRectF(m.x() - 4, m.y() - 5, 3, 10));
            p.drawRect(QRectF(m.x() + 1, m.y() - 5, 3, 10));
            break;
        case 3: // next
            paintTriangle(p, QPointF(m.x() + 3, m.y()), 7, 8, true);
            p.drawRect(QRectF(m.x() + 3.4, m.y() - 4, 1.6, 8));
            break;
        }
    });
}

void paintMiniVolume(QPainter& p, const QRect& r, const QString& state)
{
    paintPlate(p, r, state, false);
    withShadow(p, darkGlyphColor(state), [&](const QColor& c) {
        const QPointF m = QRectF(r).center();
        QPolygonF speaker;
        speaker << QPointF(m.x() - 6, m.y() - 2) << QPointF(m.x() - 3, m.y() - 2)
                << QPointF(m.x() + 1, m.y() - 5.5) << QPointF(m.x() + 1, m.y() + 5.5)
                << QPointF(m.x() - 3, m.y() + 2) << QPointF(m.x() - 6, m.y() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(speaker);
        p.setPen(QPen(c, 1.2));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, so the arc starts 50 degrees below three o'clock
        // and sweeps 100 up, opening to the right. The outer wave uses the same angles with radius
        // 6.5 instead of 4, its centre half a pixel further right.
        p.drawArc(QRectF(m.x() - 2, m.y() - 4, 8, 8), -50 * 16, 100 * 16);
        p.drawArc(QRectF(m.x() - 4, m.y() - 6.5, 13, 13), -50 * 16, 100 * 16);
    });
}

void paintMiniMenu(QPainter& p, const QRect& r, const QString& state)
{
    paintPlate(p, r, state, false);
    withShadow(p, darkGlyphColor(state), [&](const QColor& c) {
        p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF m = QRectF(r).center();
        for (int k = -1; k <= 1; ++k)
            p.drawLine(m + QPointF(-5, k * 3.5), m + QPointF(5, k * 3.5));
    });
}

void paintMiniMax(QPainter& p, const QRect& r, const QString& state)
{
    paintPlate(p, r, state, false);
    withShadow(p, darkGlyphColor(state), [&](const QColor& c) {
        p.setPen(QPen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        const QPointF m = QRectF(r).center();
        p.drawRect(QRectF(m.x() - 5.5, m.y() - 4.5, 11, 9));
        p.drawLine(QPointF(m.x() - 5.5, m.y() - 2.5), QPointF(m.x() + 5.5, m.y() - 2.5));
    });
}

// Two curves meet at the lower point and at the notch, the second being the mirror image of the
// first. Control points lie up to 0.15 of the width outside `f`, but the curve itself stays
// inside, its lobes starting about 0.12 of the width from the sides.
void paintHeart(QPainter& p, const QRectF& f, const QColor& c)
{
    QPainterPath heart;
    const qreal w = f.width();
    const qreal h = f.height();
    heart.moveTo(f.left() + w / 2, f.top() + h * 0.95);
    heart.cubicTo(f.left() - w * 0.15, f.top() + h * 0.45, f.left() + w * 0.15, f.top() - h * 0.05,
                  f.left() + w / 2, f.top() + h * 0.28);
    heart.cubicTo(f.left() + w * 0.85, f.top() - h * 0.05, f.left() + w * 1.15, f.top() + h * 0.45,
                  f.left() + w / 2, f.top() + h * 0.95);
    p.fillPath(heart, c);
}

void paintMiniCollect(QPainter& p, const QRect& r, const QString& state)
{
    // This button has neither plate nor shadow, so the change of colour alone shows its state, and
    // its resting grey is a middle tone.
    const QColor c = isHover(state) ? kRed : (isPressed(state) ? kRedDark : QColor(120, 128, 136));
    paintHeart(p, QRectF(r).adjusted(2, 3, -2, -2), c);
}

void paintMiniDownload(QPainter& p, const QRect& r, const QString& state)
{
    const QColor c = isHover(state) ? kGreenDark : (isPressed(state) ? kGreen : QColor(120, 128, 136));
    const QPointF m = QRectF(r).center();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // At 16 x 16 the shaft covers y 2 to 8 and the arrowhead starts at 7.5, so the two overlap by
    // half a pixel and show no seam. The head ends at 12.5, just above the tray line at 13.
    p.drawRect(QRectF(m.x() - 1.5, r.top() + 2, 3, 6));
    QPolygonF arrow;
    arrow << QPointF(m.x() - 5, r.top() + 7.5) << QPointF(m.x() + 5, r.top() + 7.5)
          << QPointF(m.x(), r.top() + 12.5);
    p.drawPolygon(arrow);
    p.drawRect(QRectF(r.left() + 2, r.bottom() - 2, r.width() - 4, 1.6));
}

void paintMiniVolumeBack(QPainter& p, const QRect& r)
{
    QPainterPath plate;
    // The half pixel inset puts the centre of the 1 pixel outline in the middle of the border
    // pixels, so the line stays sharp and inside the picture. Radius 9 on a plate 19 high makes
    // the ends almost half circles.
    plate.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.fillPath(plate, QColor(255, 255, 255, 215));
    p.setPen(QPen(QColor(160, 168, 176), 1));
    p.drawPath(plate);
}

// Called once in green and once in grey, at the same 40 x 4 size, for the two parts of one track.
// The radius is half the height, 2 here, which rounds the ends to half circles.
void paintMiniTrack(QPainter& p, const QRect& r, const QColor& c)
{
    QPainterPath track;
    track.addRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    p.fillPath(track, c);
}

void paintSliderBlockMini(QPainter& p, const QRect& r)
{
    const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QRadialGradient g(f.center() - QPointF(1.5, 1.5), f.width() * 0.7);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(214, 220, 226));
    p.setPen(QPen(kGreen, 1.2));
    p.setBrush(g);
    p.drawEllipse(f);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(f.center(), 2, 2);
}

// ---- message icon --------------------------------------------------------------

void paintAttention(QPainter& p, const QRect& r)
{
    // The margin of 2 leaves room for the thick outline and its round joins. For 45 x 45 the box
    // is 41 wide, from 2 to 43.
    const QRectF f = QRectF(r).adjusted(2, 2, -2, -2);
    QLinearGradient g(f.topLeft(), f.bottomLeft());
    g.setColorAt(0, QColor(255, 200, 60));
    g.setColorAt(1, QColor(240, 140, 20));
    QPainterPath triangle;
    triangle.moveTo(f.center().x(), f.top() + 1);
    triangle.lineTo(f.right(), f.bottom() - 2);
    triangle.lineTo(f.left(), f.bottom() - 2);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(200, 110, 10), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal x = f.center().x();
    QPolygonF bar;
    // The mark's parts are placed as shares of the box height. At 45 pixels the bar runs from
    // about y 15 to 29, narrowing from 4.8 to 2.8, and the dot from about 31 to 36, so a gap of
    // about 2 pixels remains.
    bar << QPointF(x - 2.4, f.top() + f.height() * 0.32) << QPointF(x + 2.4, f.top() + f.height() * 0.32)
        << QPointF(x + 1.4, f.top() + f.height() * 0.66) << QPointF(x - 1.4, f.top() + f.height() * 0.66);
    p.drawPolygon(bar);
    p.drawEllipse(QPointF(x, f.top() + f.height() * 0.77), 2.4, 2.4);
}

// ---- picture skins ---------------------------------------------------------------

void fillVertical(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom)
{
    // Used as the opaque ground of a skin, so it has to come before the pattern, which is laid
    // over it with low alpha.
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void fillDiagonal(QPainter& p, const QRect& r, const QColor& a, const QColor& b)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(r, g);
}

// Skin 1: night blue with soft out-of-focus lights.
void paintSkinBokeh(QPainter& p, const QRect& r)
{
    fillDiagonal(p, r, QColor(12, 24, 58), QColor(34, 14, 66));
    // The fixed seed gives the same lights each time. This matters because a skin is painted
    // twice, once for the background and once in skinTile, and the small picture has to match. One
    // more draw from `rng` inside the loop would shift the lights that follow.
    QRandomGenerator rng(11);
    const qreal s = r.width() / 1000.0;
    for (int i = 0; i < 38; ++i) {
        const QPointF c(rng.bounded(r.width()), rng.bounded(r.height()));
        // bounded(60) yields 0 to 59, so radii run from 14 to 73 at full size. In the same way the
        // hue stays within 190 to 309 and the alpha within 28 to 67.
        const qreal radius = (14 + rng.bounded(60)) * s;
        const QColor hue = QColor::fromHsv(190 + rng.bounded(120), 120, 255, 28 + rng.bounded(40));
        QRadialGradient g(c, radius);
        g.setColorAt(0, hue);
        // Alpha falls to half at 70 percent of the radius and to 0 at the rim while the colour
        // stays the same, so the light fades out without a dark or hard edge.
        g.setColorAt(0.7, QColor(hue.red(), hue.green(), hue.blue(), hue.alpha() / 2));
        g.setColorAt(1, QColor(hue.red(), hue.green(), hue.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, radius, radius);
    }
}

// Skin 2: dusk, warm to violet, with fine diagonal stripes.
void paintSkinStripes(QPainter& p, const QRect& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(120, 42, 36));
    g.setColorAt(0.5, QColor(92, 30, 72));
    g.setColorAt(1, QColor(36, 20, 70));
    p.fillRect(r, g);
    p.setPen(QPen(QColor(255, 255, 255, 24), 6));
    // 1000 / 45 gives a step of 22. The floor of 8 is needed because the integer division yields 0
    // for widths under 45, and the loop below would then never end.
    const int step = qMax(8, r.width() / 45);
    // Each stripe climbs to the right by the full height, so the start has to lie one height left
    // of the picture to cover the upper left corner. For 1000 x 660 the first goes from x = -660
    // at the bottom to 0 at the top.
    for (int x = -r.height(); x < r.width(); x += step)
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
}

// Skin 3 (the default): deep teal with flowing light waves.
void paintSkinWaves(QPainter& p, const QRect& r)
{
    fillDiagonal(p, r, QColor(8, 48, 60), QColor(20, 70, 46));
    const qreal s = r.height() / 660.0;
    for (int k = 0; k < 14; ++k) {
        QPainterPath wave;
        // Fourteen waves lie 36 apart, from 120 to 588 at full size, while the amplitude cycles
        // through 18, 25, 32 and 39 so that neighbours differ.
        const qreal base = (120 + k * 36) * s;
        const qreal amp = (18 + (k % 4) * 7) * s;
        wave.moveTo(r.left(), base);
        // x is first mapped to 0..1000, so the number of waves does not depend on the width: the
        // long one repeats after about 565 units, the ripple after about 195. Running to right() +
        // 4 in steps of 4 carries the line past the edge, so no gap shows there.
        for (int x = r.left(); x <= r.right() + 4; x += 4)
            wave.lineTo(x, base + amp * std::sin((x * 1000.0 / r.width() + k * 53) / 90.0) +
                               amp * 0.4 * std::sin((x * 1000.0 / r.width()) / 31.0 + k));
        p.setPen(QPen(QColor(150, 240, 210, 16 + (k % 3) * 8), (1.5 + (k % 3)) * s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    QRadialGradient glow(QPointF(r.width() * 0.8, r.height() * 0.15), r.width() * 0.5);
    glow.setColorAt(0, QColor(120, 220, 200, 40));
    glow.setColorAt(1, QColor(120, 220, 200, 0));
    p.fillRect(r, glow);
}

// Skin 4: violet with the grooves of a record.
void paintSkinVinyl(QPainter& p, const QRect& r)
{
    fillVertical(p, r, QColor(44, 20, 70), QColor(18, 8, 36));
    // The centre sits right of the middle, at (720, 363). The grooves have radii from 40 to 571,
    // so the outer ones run off the picture and are cut at its edge.
    const QPointF c(r.width() * 0.72, r.height() * 0.55);
    const qreal s = r.width() / 1000.0;
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 60; ++k) {
        const qreal radius = (40 + k * 9) * s;
        // Every fifth groove, from k = 0 on, is more than twice as strong, which gives the even
        // rings a rhythm.
        p.setPen(QPen(QColor(210, 170, 255, k % 5 == 0 ? 60 : 26), 1.4 * s));
        p.drawEllipse(c, radius, radius);
    }
    // Radius 36 keeps the label inside the innermost groove at 40. Both use the same factor `s`,
    // so this holds at other sizes too.
    QRadialGradient label(c, 36 * s);
    label.setColorAt(0, QColor(230, 120, 180, 120));
    label.setColorAt(1, QColor(230, 120, 180, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(label);
    p.drawEllipse(c, 36 * s, 36 * s);
}

// Skin 5: forest green in a field of triangles.
void paintSkinTriangles(QPainter& p, const QRect& r)
{
    fillVertical(p, r, QColor(26, 64, 34), QColor(10, 34, 22));
    const qreal size = r.width() / 20.0;
    // 0.866 is about half the square root of 3, the height of a triangle with equal sides: 50 wide
    // gives rows 43.3 high.
    const qreal h = size * 0.866;
    QRandomGenerator rng(5);
    p.setPen(Qt::NoPen);
    for (int row = 0; row * h < r.height() + h; ++row) {
        for (int col = -1; col * size < r.width() + size; ++col) {
            // Odd rows are shifted by half a triangle, and columns start at -1 so that the shifted
            // rows still cover the left edge. Only the upward triangles are painted; the ground
            // between them forms the downward ones.
            const qreal x = col * size + ((row % 2) ? size / 2 : 0);
            const qreal y = row * h;
            QPolygonF up;
            up << QPointF(x, y + h) << QPointF(x + size, y + h) << QPointF(x + size / 2, y);
            // The upper bound of bounded(4, 26) is excluded, so alpha runs from 4 to 25.
            p.setBrush(QColor(180, 255, 160, rng.bounded(4, 26)));
            p.drawPolygon(up);
        }
    }
}

// Skin 6: graphite with a hexagon grid.
void paintSkinHexagons(QPainter& p, const QRect& r)
{
    fillDiagonal(p, r, QColor(46, 50, 56), QColor(20, 22, 26));
    const qreal a = r.width() / 40.0; // side
    const qreal w = std::sqrt(3.0) * a;
    p.setBrush(Qt::NoBrush);
    for (int row = -1; row * 1.5 * a < r.height() + a; ++row) {
        for (int col = -1; col * w < r.width() + w; ++col) {
            // Hexagons standing on a point interlock when rows are 1.5 sides apart and odd rows
            // shift by half a width: with side 25, rows lie 37.5 apart and columns 43.3. For row
            // -1 the remainder is -1, which counts as true, so that row is shifted like the other
            // odd ones.
            const QPointF c(col * w + ((row % 2) ? w / 2 : 0), row * 1.5 * a);
            QPolygonF hex;
            for (int i = 0; i < 6; ++i) {
                const double angle = M_PI / 180.0 * (60 * i - 30);
                hex << c + QPointF(a * std::cos(angle), a * std::sin(angle));
            }
            // In C++ the remainder of a negative number is negative or zero, and row and col start
            // at -1. Adding 5 and taking the remainder again keeps the shade in 0..4: row -1, col
            // 0 gives -7, then -2, then 3. Alpha thus stays between 28 and 68.
            const int shade = ((row * 7 + col * 3) % 5 + 5) % 5;
            p.setPen(QPen(QColor(120, 200, 255, 28 + shade * 10), 1.4));
            p.drawPolygon(hex);
        }
    }
}

// Skin 7: a red stage light falling on black.
void paintSkinSpotlight(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(16, 8, 10));
    QRadialGradient spot(QPointF(r.width() * 0.35, r.height() * 0.2), r.width() * 0.7);
    spot.setColorAt(0, QColor(170, 30, 40, 220));
    spot.setColorAt(0.5, QColor(90, 14, 24, 150));
    // The last stop repeats the ground colour with alpha 0, so the light ends without an edge
    // where its radius of 700 stops inside the picture.
    spot.setColorAt(1, QColor(16, 8, 10, 0));
    p.fillRect(r, spot);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 5; ++k) {
        QPolygonF beam;
        const qreal x = r.width() * (0.1 + k * 0.2);
        // The corners go round the beam in order, as crossing them would give a bow tie. At full
        // size a beam is 30 wide at the top and 100 at the bottom and leans right; the last one
        // starts at 900 and is cut by the picture's edge.
        beam << QPointF(x, r.top()) << QPointF(x + r.width() * 0.03, r.top())
             << QPointF(x + r.width() * 0.16, r.bottom()) << QPointF(x + r.width() * 0.06, r.bottom());
        p.setBrush(QColor(255, 120, 120, 10));
        p.drawPolygon(beam);
    }
}

// Skin 8: blue sky with soft clouds, darkened toward the bottom.
void paintSkinClouds(QPainter& p, const QRect& r)
{
    fillVertical(p, r, QColor(38, 110, 160), QColor(14, 46, 80));
    QRandomGenerator rng(8);
    p.setPen(Qt::NoPen);
    const qreal s = r.width() / 1000.0;
    for (int i = 0; i < 16; ++i) {
        // The centres stay in the upper two thirds, y 0 to 439 at full size, which leaves the
        // darker lower part mostly clear.
        const QPointF c(rng.bounded(r.width()), rng.bounded(r.height() * 2 / 3));
        for (int j = 0; j < 5; ++j) {
            // Five puffs make a cloud, at -68, -34, 0, 34 and 68 from its centre, with the second
            // and fourth raised by 14. Their radii of 40 to 69 make them overlap, so the faint
            // white adds up in the middle and thins out at the rim.
            const QPointF puff = c + QPointF((j - 2) * 34 * s, (j % 2) * -14 * s);
            const qreal radius = (40 + rng.bounded(30)) * s;
            QRadialGradient g(puff, radius);
            g.setColorAt(0, QColor(255, 255, 255, 38));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(g);
            p.drawEllipse(puff, radius, radius);
        }
    }
}

using SkinPainter = void (*)(QPainter&, const QRect&);

// The order is the skin's number: index 0 becomes skin_1. Several painters place their shapes from
// width and height without adding r.left() or r.top(), so the rect they are given has to start at
// (0, 0), as both callers see to.
const SkinPainter kSkins[8] = {paintSkinBokeh,     paintSkinStripes,  paintSkinWaves,     paintSkinVinyl,
                               paintSkinTriangles, paintSkinHexagons, paintSkinSpotlight, paintSkinClouds};

// A skin's small picture: the whole background scaled down, in a thin frame.
QImage skinTile(SkinPainter paint, const QSize& size)
{
    // Painting at full size and then shrinking keeps the tile a true miniature. Painted straight
    // at 69 x 41, fixed measures would not shrink: the stripes would keep their 6 pixel pen and a
    // step of at least 8.
    QImage big(kSkinBig, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting. The block below ends
    // the painter before the image is read by scaled().
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing, true);
        paint(p, QRect(QPoint(0, 0), kSkinBig));
    }
    QImage tile = big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&tile);
    p.setPen(QColor(255, 255, 255, 90));
    // A 1 pixel outline covers one pixel more than the rect's width and height, so 68 x 40 puts
    // the right and lower lines on the last pixels of the 69 x 41 tile.
    p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    return tile;
}

// ---- colour skins ----------------------------------------------------------------

// Colour N (1-based): 14 hues in six tones; the last tone runs through greys.
QColor colourSkin(int n)
{
    // n has to lie in 1..84, because a larger one would read past the five entries of the tables
    // below. For example n = 30 gives i = 29, hue index 1 and tone 2, so hue 25, saturation 170
    // and value 185.
    const int i = n - 1;
    const int hueIndex = i % 14;
    const int tone = i / 14;
    // The grey tone has to be handled before the tables, which have no sixth entry. It goes from
    // 235 for colour 71 down to 40 for colour 84, with 6 more blue for a cool tint.
    if (tone == 5) {
        const int v = 235 - hueIndex * 15;
        return QColor(v, v, qMin(255, v + 6));
    }
    static const int saturation[5] = {110, 150, 170, 190, 150};
    static const int value[5] = {235, 215, 185, 150, 110};
    // Multiplying before dividing spreads the rounding round the colour circle: index 13 gives
    // 334, while 13 times a rounded step of 25 would stop at 325.
    return QColor::fromHsv(hueIndex * 360 / 14, saturation[tone], value[tone]);
}

void paintColourSkin(QPainter& p, const QRect& r, const QColor& c)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    // 112 means 12 percent lighter at the top, and darker(112) divides the brightness by 1.12 at
    // the bottom, so the plain colour, the one used for the swatch, lies between the two.
    g.setColorAt(0, c.lighter(112));
    g.setColorAt(1, c.darker(112));
    p.fillRect(r, g);
}

QList<PictureEntry> frameTable()
{
    // These are the suffixes that isHover and isPressed test for; the empty string is the resting
    // picture.
    const QStringList pressable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    // Adapts a painter that has no states to the three-argument form of the table. `f` is captured
    // by value because the entries are returned and used after this function has ended.
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;

    // Header: the shrink-back button (the menu, minimise and close pictures are
    // the user bar's, which shows the same buttons).
    t << PictureEntry{QStringLiteral("sysButton/shink2_button"), QSize(28, 22), pressable, paintShrinkBack};

    // Bottom bar.
    t << PictureEntry{QStringLiteral("sysButton/bottom_middle"), QSize(8, 28), {}, single(paintBottomMiddle)};
    t << PictureEntry{QStringLiteral("sysButton/bottom_left"),
                      QSize(14, 28),
                      {},
                      single([](QPainter& p, const QRect& r) { paintBottomCorner(p, r, true); })};
    t << PictureEntry{QStringLiteral("sysButton/bottom_right"),
                      QSize(14, 28),
                      {},
                      single([](QPainter& p, const QRect& r) { paintBottomCorner(p, r, false); })};
    // The height given here also sets the font size and the glyph cell in paintBottomLink, so a
    // new size changes the lettering too. The words become part of the picture, so the machine
    // that draws them needs a font with Chinese characters.
    t << PictureEntry{QStringLiteral("sysButton/comment_button"), QSize(64, 12), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintBottomLink(p, r, s, QStringLiteral("意见反馈"), glyphBubble);
                      }};
    t << PictureEntry{QStringLiteral("sysButton/newguide_button"), QSize(64, 13), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintBottomLink(p, r, s, QStringLiteral("新手指南"), glyphBook);
                      }};
    t << PictureEntry{QStringLiteral("sysButton/iphone_button"), QSize(62, 16), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintBottomLink(p, r, s, QStringLiteral("iPhone"), glyphPhone);
                      }};
    t << PictureEntry{QStringLiteral("sysButton/android_button"), QSize(53, 16), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintBottomLink(p, r, s, QStringLiteral("安卓"), glyphRobot);
                      }};

    // The question icon of the message boxes.
    t << PictureEntry{QStringLiteral("sysButton/attention"), QSize(45, 45), {}, single(paintAttention)};

    // Mini bar.
    t << PictureEntry{QStringLiteral("mini/mini_logo"), QSize(29, 29), {}, single(paintMiniLogo)};
    // The last argument selects the glyph in paintMiniTransport: 0 previous, 1 play, 2 pause, 3
    // next.
    t << PictureEntry{QStringLiteral("mini/miniprevious"), QSize(18, 18), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintMiniTransport(p, r, s, 0); }};
    t << PictureEntry{QStringLiteral("mini/miniplay"), QSize(18, 18), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintMiniTransport(p, r, s, 1); }};
    t << PictureEntry{QStringLiteral("mini/minipause"), QSize(18, 18), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintMiniTransport(p, r, s, 2); }};
    t << PictureEntry{QStringLiteral("mini/mininext"), QSize(18, 18), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintMiniTransport(p, r, s, 3); }};
    t << PictureEntry{QStringLiteral("mini/minivol"), QSize(18, 18), pressable, paintMiniVolume};
    t << PictureEntry{QStringLiteral("mini/mini_menu"), QSize(18, 18), pressable, paintMiniMenu};
    t << PictureEntry{QStringLiteral("mini/minimax"), QSize(18, 18), pressable, paintMiniMax};
    t << PictureEntry{QStringLiteral("mini/minicollect"), QSize(16, 16), pressable, paintMiniCollect};
    t << PictureEntry{QStringLiteral("mini/minidown"), QSize(16, 16), pressable, paintMiniDownload};
    t << PictureEntry{QStringLiteral("mini/minivolbg"), QSize(74, 20), {}, single(paintMiniVolumeBack)};
    t << PictureEntry{QStringLiteral("mini/mini_sub_page"),
                      QSize(40, 4),
                      {},
                      single([](QPainter& p, const QRect& r) { paintMiniTrack(p, r, kGreen); })};
    t << PictureEntry{
        QStringLiteral("mini/mini_add_page"), QSize(40, 4), {}, single([](QPainter& p, const QRect& r) {
            paintMiniTrack(p, r, QColor(196, 202, 208));
        })};
    t << PictureEntry{
        QStringLiteral("dialogui/slider_blockmini"), QSize(12, 12), {}, single(paintSliderBlockMini)};
    return t;
}

} // namespace

// Hands the sink the table of small pictures first, then two images for each of the 8 picture
// skins and each of the 84 colour skins. The table entries are painted through their callbacks,
// while the skins are painted here and passed on as finished images.
void drawMainWindowPictures(PictureSink& sink)
{
    sink.addTable(frameTable());

    // Picture skins: the background itself ("_big"), and the skin's own name
    // as a small picture of it.
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("skin/skin_%1").arg(i + 1);
        // This background is stored as a jpg, which has no transparency, so the image has no alpha
        // channel either. The black fill gives each pixel a defined value before the skin is
        // painted.
        QImage big(kSkinBig, QImage::Format_RGB32);
        big.fill(Qt::black);
        {
            // The inner block ends the painter before the image goes to the sink.
            QPainter p(&big);
            p.setRenderHint(QPainter::Antialiasing, true);
            kSkins[i](p, QRect(QPoint(0, 0), kSkinBig));
        }
        sink.addImage(name + QStringLiteral("_big"), big, QStringLiteral("jpg"));
        sink.addImage(name, skinTile(kSkins[i], kSkinTile));
    }

    // Colour skins: a swatch under the skin's name, the background under "_big".
    for (int n = 1; n <= 84; ++n) {
        const QString name = QStringLiteral("skin/color%1").arg(n);
        const QColor c = colourSkin(n);
        QImage swatch(QSize(21, 21), QImage::Format_ARGB32_Premultiplied);
        swatch.fill(c);
        sink.addImage(name, swatch);
        // No fill is needed here: paintColourSkin covers the whole rect with opaque colours and so
        // replaces the undefined pixels. The gradient changes only from top to bottom, so
        // stretching this small square sideways does not alter its look.
        QImage big(QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&big);
            paintColourSkin(p, big.rect(), c);
        }
        sink.addImage(name + QStringLiteral("_big"), big);
    }
}
