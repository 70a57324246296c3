// Pictures of the player panel: its background, the colon between the minutes
// and seconds of the time display, the transport, tool and site-action buttons,
// the two quality buttons, the vote buttons, the position and volume sliders and
// the notice icon.
//
// The panel is a dark slate board whose time digits and title are the skin's teal
// (#7fbcbd); the buttons are light glyphs that turn teal under the pointer, a
// darker teal while pressed, and sit on a teal plate when selected.
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace
{

// The panel's whole palette. The constants and painters below sit in an unnamed namespace, so
// names such as kGlyph, paintCollect and paintDownload, which the music library's picture code
// also uses, stay separate and may differ.
const QColor kBoardTop(38, 50, 54);
const QColor kBoardBottom(17, 23, 25);
const QColor kAccent(0x7f, 0xbc, 0xbd);
// Does three jobs: the glyph of a pressed button, the face of a selected label button and the
// shading of the knobs. A change here shows in all of them.
const QColor kAccentDark(58, 110, 112);
const QColor kGlyph(206, 218, 218);
const QColor kTrack(62, 74, 78);
const QColor kAlertRed(214, 58, 48);

// The glyph colour of a button state.
QColor glyphColor(const QString& state)
{
    // The states are exclusive suffixes, so the first match decides. The plain state, and any
    // suffix not tested here, falls through to kGlyph.
    if (isState(state, "_hover"))
        return kAccent.lighter(115);
    if (isState(state, "_pressed"))
        return kAccentDark;
    // White, because a selected label button has a kAccentDark face on which the teal shades would
    // stand out poorly.
    if (isState(state, "_selected"))
        return Qt::white;
    return kGlyph;
}

// ---- background and time display ---------------------------------------------

void paintBoard(QPainter& p, const QRect& r)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, kBoardTop);
    g.setColorAt(1, kBoardBottom);
    p.fillRect(r, g);
    // The display window behind the time, the spectrum and the title.
    QPainterPath display;
    // The half-pixel offsets centre the 1-pixel outline on whole pixels. At a width of 352 the box
    // runs from 8.5 to 343.5, which leaves 8 clear pixels on either side.
    display.addRoundedRect(QRectF(8.5, 6.5, r.width() - 17, 62), 6, 6);
    QLinearGradient d(0, 6, 0, 68);
    // Alpha 210 lets a little of the board's own gradient show through the window, so the board
    // has to be filled first.
    d.setColorAt(0, QColor(8, 14, 16, 210));
    d.setColorAt(1, QColor(14, 24, 26, 210));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(d);
    p.drawPath(display);
    // Faint scan lines on the display.
    p.setPen(QColor(127, 188, 189, 10));
    // Rows 9, 12 and so on up to 66 give 20 lines, all inside the window, which ends at 68.5. The
    // added 0.5 keeps each line on a single pixel row instead of blurring it over two.
    for (int y = 9; y < 67; y += 3)
        p.drawLine(QPointF(11, y + 0.5), QPointF(r.width() - 11, y + 0.5));
    // A soft light along the top edge.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 40));
}

// The colon between minutes and seconds, two squares like the digits' segments.
void paintColon(QPainter& p, const QRect&)
{
    // Smoothing is turned off to keep the squares hard-edged. It is not turned back on here, so
    // anything added below is drawn without smoothing too.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(5, 5, 3, 3), kAccent);
    p.fillRect(QRect(5, 12, 3, 3), kAccent);
}

// ---- transport ----------------------------------------------------------------

// A round button: a ring and a dark face; teal under the pointer.
void paintRound(QPainter& p, const QRect& r, const QString& state)
{
    // The inset leaves room for the pen: half of its 1.5 width lies outside the ellipse, so the
    // ring still ends 0.75 short of the picture's edge.
    const QRectF ring = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient face(0, ring.top(), 0, ring.bottom());
    const bool pressed = isState(state, "_pressed");
    // Pressing swaps the light direction. The plain face is lighter at the top, the pressed one
    // lighter at the bottom, which makes it look pushed in.
    face.setColorAt(0, pressed ? QColor(20, 30, 32) : QColor(58, 72, 76));
    face.setColorAt(1, pressed ? QColor(40, 54, 58) : QColor(22, 30, 32));
    p.setPen(QPen(isState(state, "") ? QColor(120, 136, 140) : kAccent, 1.5));
    p.setBrush(face);
    p.drawEllipse(ring);
}

// Draws a triangle with a vertical back edge, w behind the tip and h high, pointing right or left.
// It uses whatever pen and brush are set, so callers choose the glyph colour first.
void paintTriangle(QPainter& p, const QPointF& tip, qreal w, qreal h, bool right)
{
    const qreal back = right ? tip.x() - w : tip.x() + w;
    p.drawPolygon(QPolygonF({tip, QPointF(back, tip.y() - h / 2), QPointF(back, tip.y() + h / 2)}));
}

void paintSkip(QPainter& p, const QRect& r, const QString& state, bool forward)
{
    // The round face comes first: it would cover the glyph otherwise, and it leaves its own pen
    // and gradient brush on the painter, which the next two lines replace.
    paintRound(p, r, state);
    p.setPen(Qt::NoPen);
    p.setBrush(glyphColor(state));
    // The centre is taken from a QRectF because QRect::center() works in whole pixels: for a
    // 38-pixel picture it gives 18, while this gives the true 19.
    const QPointF c = QRectF(r).center();
    if (forward) {
        // With the centre at 19, the first triangle spans 12 to 20, the second 20 to 27 and the
        // bar 27 to 29, so the parts touch without overlapping.
        paintTriangle(p, c + QPointF(1, 0), 8, 11, true);
        paintTriangle(p, c + QPointF(8, 0), 7, 11, true);
        p.drawRect(QRectF(c.x() + 8, c.y() - 5.5, 2, 11));
    } else {
        // The exact mirror of the forward glyph about the centre: triangles from 26 to 18 and 18
        // to 11, then the bar from 11 to 9. The bar starts at -10 because drawRect takes its left
        // edge.
        paintTriangle(p, c - QPointF(1, 0), 8, 11, false);
        paintTriangle(p, c - QPointF(8, 0), 7, 11, false);
        p.drawRect(QRectF(c.x() - 10, c.y() - 5.5, 2, 11));
    }
}

void paintPlay(QPainter& p, const QRect& r, const QString& state)
{
    paintRound(p, r, state);
    p.setPen(Qt::NoPen);
    p.setBrush(glyphColor(state));
    const QPointF c = QRectF(r).center();
    // In the 52-pixel picture the centre is 26 and the triangle spans 20 to 35. It is shifted
    // right because a triangle's weight lies near its back: its centroid is at 25, close to the
    // centre.
    paintTriangle(p, c + QPointF(9, 0), 15, 18, true);
}

void paintPause(QPainter& p, const QRect& r, const QString& state)
{
    paintRound(p, r, state);
    p.setPen(Qt::NoPen);
    p.setBrush(glyphColor(state));
    const QPointF c = QRectF(r).center();
    // Bars from 19 to 24 and from 28 to 33 around the centre 26, which leaves a gap of 4 and equal
    // space on both sides.
    p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 8, 5, 16), 1, 1);
    p.drawRoundedRect(QRectF(c.x() + 2, c.y() - 8, 5, 16), 1, 1);
}

// ---- tools ------------------------------------------------------------------------

void paintLabelButton(QPainter& p, const QRect& r, const QString& state, const QString& text, int pixelSize)
{
    const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool selected = isState(state, "_selected");
    // When selected, the border is teal while the text below stays white from glyphColor(). In the
    // other states border and text share one colour.
    p.setPen(QPen(selected ? kAccent : glyphColor(state), 1));
    p.setBrush(selected ? kAccentDark : QColor(0, 0, 0, 60));
    p.drawRoundedRect(box, 3, 3);
    // Starts from the painter's current font and changes only size and weight, so the family is
    // whatever the painter brings along.
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(glyphColor(state));
    p.drawText(box, Qt::AlignCenter, text);
}

void paintEq(QPainter& p, const QRect& r, const QString& state)
{
    paintLabelButton(p, r, state, QStringLiteral("EQ"), 10);
}

// Play modes: in order (arrow along a list), random (crossed arrows), single
// (a loop with a 1).
void paintArrowHead(QPainter& p, const QPointF& tip, qreal angle)
{
    // The angle is in degrees, 0 pointing right and 90 pointing down, since y grows downwards. The
    // back corners lie 4.5 from the tip, 0.5 radians to either side of the axis. For tip (15,
    // 14.5) and angle 90 they fall at about (12.8, 10.6) and (17.2, 10.6).
    const qreal a = angle * M_PI / 180.0;
    const QPointF back1 = tip - QPointF(std::cos(a - 0.5) * 4.5, std::sin(a - 0.5) * 4.5);
    const QPointF back2 = tip - QPointF(std::cos(a + 0.5) * 4.5, std::sin(a + 0.5) * 4.5);
    // The fill follows the pen, so the pen must be set before the call. The brush stays changed
    // afterwards, so open paths should be stroked before any arrow head is drawn.
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, back1, back2}));
}

void paintModeInOrder(QPainter& p, const QRect& r, const QString& state)
{
    const QColor c = glyphColor(state);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(3, 4 + i * 4), QPointF(12, 4 + i * 4));
    // The shaft stops at 12, inside the head, which reaches from about 10.6 to 14.5. There is no
    // gap between them, and the shaft's round cap does not blunt the tip.
    p.drawLine(QPointF(15, 3), QPointF(15, 12));
    p.setPen(QPen(c, 1.2));
    paintArrowHead(p, QPointF(15, 14.5), 90);
    Q_UNUSED(r)
}

void paintModeRandom(QPainter& p, const QRect& r, const QString& state)
{
    const QColor c = glyphColor(state);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    // drawPath() also fills with the current brush, and these open curves must only be stroked.
    p.setBrush(Qt::NoBrush);
    QPainterPath a;
    a.moveTo(2, 4);
    // The two curves mirror each other about y = 8 and cross at (10, 8). They end at x = 18, just
    // inside the arrow heads, whose backs lie at about 17.
    a.cubicTo(9, 4, 11, 12, 18, 12);
    QPainterPath b;
    b.moveTo(2, 12);
    b.cubicTo(9, 12, 11, 4, 18, 4);
    p.drawPath(a);
    p.drawPath(b);
    p.setPen(QPen(c, 1.2));
    paintArrowHead(p, QPointF(21, 12), 0);
    paintArrowHead(p, QPointF(21, 4), 0);
    Q_UNUSED(r)
}

void paintModeSingle(QPainter& p, const QRect& r, const QString& state)
{
    const QColor c = glyphColor(state);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 100 degrees and sweeps 300, leaving a gap between 40 and 100 degrees at the upper
    // right. The arrow head below covers the start, near (9.6, 2.6), and points into the gap.
    p.drawArc(QRectF(3, 2.5, 16, 11), 100 * 16, 300 * 16);
    p.setPen(QPen(c, 1.2));
    paintArrowHead(p, QPointF(12.5, 2.5), 0);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(3, 2.5, 16, 11), Qt::AlignCenter, QStringLiteral("1"));
    Q_UNUSED(r)
}

// Shared by both speaker pictures so that the body stays in place when one replaces the other. It
// leaves the painter without a pen, so callers must set one before drawing waves or a cross.
void paintSpeakerBody(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF(
        {QPointF(2, 6), QPointF(5, 6), QPointF(9, 2), QPointF(9, 14), QPointF(5, 10), QPointF(2, 10)}));
}

void paintSpeaker(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    paintSpeakerBody(p, c);
    p.setPen(QPen(c, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Both arcs run from -50 to +50 degrees and are centred on y = 8, the speaker's axis, so the
    // waves open evenly to the right.
    p.drawArc(QRectF(7, 5, 5, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(6, 2.5, 9, 11), -50 * 16, 100 * 16);
}

void paintUnspeaker(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    paintSpeakerBody(p, c);
    // The cross is red only in the plain state. On hover and press it takes the body's colour, so
    // the whole glyph reacts as one.
    p.setPen(QPen(isState(state, "") ? QColor(230, 110, 96) : c, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 5.5), QPointF(16, 10.5));
    p.drawLine(QPointF(11.5, 10.5), QPointF(16, 5.5));
}

// ---- site actions -------------------------------------------------------------------

void paintComment(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3.5, 17, 12), 3, 3);
    bubble.moveTo(6, 15.5);
    bubble.lineTo(5, 19.5);
    bubble.lineTo(10, 15.5);
    p.setPen(QPen(c, 1.4));
    p.setBrush(Qt::NoBrush);
    // simplified() merges the bubble and its tail into one outline. Drawn as they are, the
    // bubble's bottom edge would be stroked across the mouth of the tail, from x = 6 to 10.
    p.drawPath(bubble.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(7 + i * 4, 9.5), 1.2, 1.2);
}

void paintShare(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    const QPointF a(6, 11), b(16, 5), d(16, 17);
    p.setPen(QPen(c, 1.4));
    // The lines go first so that the discs cover their ends.
    p.drawLine(a, b);
    p.drawLine(a, d);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(a, 3, 3);
    p.drawEllipse(b, 3, 3);
    p.drawEllipse(d, 3, 3);
}

void paintCollect(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    QPainterPath heart;
    heart.moveTo(11, 18.5);
    heart.cubicTo(3, 13, 1.5, 8.5, 4, 5.5);
    heart.cubicTo(6.5, 3, 10, 4, 11, 7);
    heart.cubicTo(12, 4, 15.5, 3, 18, 5.5);
    heart.cubicTo(20.5, 8.5, 19, 13, 11, 18.5);
    p.setPen(QPen(c, 1.4));
    // The plain heart is an outline. The other states add a translucent fill of their own colour,
    // and alpha 90 keeps the outline visible against it.
    p.setBrush(isState(state, "") ? Qt::NoBrush : QBrush(QColor(c.red(), c.green(), c.blue(), 90)));
    p.drawPath(heart);
}

void paintDownload(QPainter& p, const QRect&, const QString& state)
{
    const QColor c = glyphColor(state);
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 3), QPointF(11, 13));
    // The pen is dropped for the arrow head so that no outline enlarges it, then set again for the
    // tray. The tip at 15.5 stays clear of the tray's floor at 18.5.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(16, 10), QPointF(11, 15.5)}));
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(3.5, 14.5), QPointF(3.5, 18.5), QPointF(18.5, 18.5), QPointF(18.5, 14.5)}));
}

// A thumb: up for "ding", down for "cai"; a 20 x 20 glyph centred at the top of
// the picture, whose width sets the width of the vote column above it.
void paintThumb(QPainter& p, const QRect& r, const QString& state, bool up)
{
    // The shift and the turn below change the painter's coordinates. The matching restore() undoes
    // them, and any early return added between the two would leave them in force.
    p.save();
    // Integer division keeps the glyph on whole pixels: a width of 34 gives an offset of 7.
    p.translate((r.width() - 20) / 2, 1);
    if (!up) {
        // Together with the half turn this maps (x, y) to (20 - x, 20 - y), so the glyph stays in
        // its 20 x 20 box. It is a rotation and not a flip: the cuff moves from x = 2..6 on the
        // left to 14..18 on the right.
        p.translate(20, 20);
        p.rotate(180);
    }
    const QColor c = glyphColor(state);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2, 9, 4, 9), 1, 1); // cuff
    QPainterPath hand;
    hand.moveTo(7, 9);
    hand.lineTo(10, 3.5);
    hand.cubicTo(11, 1.5, 13.5, 2, 13, 4.5);
    hand.lineTo(12, 8);
    hand.lineTo(16.5, 8);
    hand.cubicTo(18.5, 8, 18.8, 10, 18, 11);
    hand.lineTo(16.2, 17);
    hand.cubicTo(15.8, 18, 15, 18.5, 14, 18.5);
    hand.lineTo(7, 18.5);
    hand.closeSubpath();
    p.drawPath(hand);
    p.restore();
}

// ---- sliders ---------------------------------------------------------------------------

void paintGroove(QPainter& p, const QRect& r, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Half the shorter side gives fully round ends in either direction, so the same code serves
    // the flat 306 x 5 groove and the upright 5 x 71 one.
    const qreal radius = qMin(r.width(), r.height()) / 2.0;
    p.drawRoundedRect(QRectF(r), radius, radius);
}

void paintKnob(QPainter& p, const QRect& r, bool active)
{
    const QRectF outer = QRectF(r).adjusted(1, 1, -1, -1);
    // The gradient's centre sits up and to the left, as if lit from there. The radius scales with
    // the knob: 9.1 for the 15-pixel handle, just beyond its farthest edge point at about 8.6, so
    // the rim nearly reaches the end colour.
    QRadialGradient g(outer.center() - QPointF(1.5, 1.5), outer.width() * 0.7);
    g.setColorAt(0, active ? kAccent.lighter(130) : Qt::white);
    g.setColorAt(1, active ? kAccentDark : QColor(190, 204, 206));
    p.setPen(QPen(active ? Qt::white : kAccent, 1.2));
    p.setBrush(g);
    p.drawEllipse(outer);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? Qt::white : kAccentDark);
    p.drawEllipse(outer.center(), 1.6, 1.6);
}

// ---- notice icon -----------------------------------------------------------------------

void paintAlert(QPainter& p, const QRect& r)
{
    const QRectF disc = QRectF(r).adjusted(2, 2, -2, -2);
    QRadialGradient g(disc.center() - QPointF(6, 6), disc.width() * 0.8);
    g.setColorAt(0, kAlertRed.lighter(135));
    g.setColorAt(1, kAlertRed.darker(125));
    p.setPen(QPen(kAlertRed.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal cx = disc.center().x();
    // In the 45-pixel picture the disc runs from 2 to 43. The bar of the exclamation mark spans 10
    // to 28 and its dot 31.5 to 37.5. The corner radius is half the bar's width, which rounds its
    // ends.
    p.drawRoundedRect(QRectF(cx - 2.5, disc.top() + 8, 5, 18), 2.5, 2.5);
    p.drawEllipse(QPointF(cx, disc.bottom() - 8.5), 3, 3);
}

// Each entry pairs a picture name with its size, its state suffixes and the function that paints
// it. Many painters use fixed coordinates made for the size given here, such as the 24 x 16 play
// modes and the 22 x 22 site actions, so a new size means reworking the painter too.
QList<PictureEntry> panelTable()
{
    // The empty string stands for the plain picture. A suffix added here also needs a branch in
    // glyphColor(), or it is drawn in the plain glyph colour.
    const QStringList pressable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    const QStringList selectable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed"),
                                 QStringLiteral("_selected")};
    // Adapts a painter that takes no state to the three-argument form of the table. The painter is
    // captured by value, so the result stays valid after this function returns.
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;
    t << PictureEntry{QStringLiteral("sysButton/left_widget_top1"), QSize(352, 252), {}, single(paintBoard)};
    t << PictureEntry{QStringLiteral("sysButton/timecomer"), QSize(14, 19), {}, single(paintColon)};
    // Transport.
    t << PictureEntry{QStringLiteral("sysButton/player_previous"), QSize(38, 38), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintSkip(p, r, s, false); }};
    t << PictureEntry{QStringLiteral("sysButton/player_next"), QSize(38, 38), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintSkip(p, r, s, true); }};
    t << PictureEntry{QStringLiteral("sysButton/player_play"), QSize(52, 52), pressable, paintPlay};
    t << PictureEntry{QStringLiteral("sysButton/player_pause"), QSize(52, 52), pressable, paintPause};
    // Tools.
    t << PictureEntry{QStringLiteral("sysButton/player_eq"), QSize(28, 16), pressable, paintEq};
    t << PictureEntry{QStringLiteral("sysButton/player_circle"), QSize(24, 16), pressable, paintModeInOrder};
    // The numbers in these names do not follow the order of the entries: player_circle3 is random
    // play and player_circle2 is the single-song loop.
    t << PictureEntry{QStringLiteral("sysButton/player_circle3"), QSize(24, 16), pressable, paintModeRandom};
    t << PictureEntry{QStringLiteral("sysButton/player_circle2"), QSize(24, 16), pressable, paintModeSingle};
    t << PictureEntry{QStringLiteral("sysButton/player_speaker"), QSize(18, 16), pressable, paintSpeaker};
    t << PictureEntry{QStringLiteral("sysButton/player_unspeaker"), QSize(18, 16), pressable, paintUnspeaker};
    // Qualities.
    t << PictureEntry{QStringLiteral("sysButton/player_low"), QSize(38, 18), selectable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintLabelButton(p, r, s, QStringLiteral("64K"), 10);
                      }};
    t << PictureEntry{QStringLiteral("sysButton/player_hq"), QSize(38, 18), selectable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintLabelButton(p, r, s, QStringLiteral("320K"), 10);
                      }};
    // Site actions and votes.
    t << PictureEntry{QStringLiteral("sysButton/player_comment"), QSize(22, 22), pressable, paintComment};
    t << PictureEntry{QStringLiteral("sysButton/player_share"), QSize(22, 22), pressable, paintShare};
    t << PictureEntry{QStringLiteral("sysButton/player_collect"), QSize(22, 22), pressable, paintCollect};
    t << PictureEntry{QStringLiteral("sysButton/player_download"), QSize(22, 22), pressable, paintDownload};
    t << PictureEntry{QStringLiteral("sysButton/player_ding"), QSize(34, 25), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintThumb(p, r, s, true); }};
    t << PictureEntry{QStringLiteral("sysButton/player_cai"), QSize(34, 25), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintThumb(p, r, s, false); }};
    // Position slider (310 wide) and volume slider (75 high): grooves drawn as
    // border images, the passed part in teal, round handles.
    t << PictureEntry{QStringLiteral("sysButton/posbar2"),
                      QSize(306, 5),
                      {},
                      single([](QPainter& p, const QRect& r) { paintGroove(p, r, kTrack); })};
    t << PictureEntry{QStringLiteral("sysButton/posbar2_add"),
                      QSize(306, 5),
                      {},
                      single([](QPainter& p, const QRect& r) { paintGroove(p, r, kAccent); })};
    t << PictureEntry{QStringLiteral("sysButton/posbar2_block"),
                      QSize(15, 15),
                      {},
                      single([](QPainter& p, const QRect& r) { paintKnob(p, r, false); })};
    // This is an entry of its own whose full name ends in "_pressed", not a state of the one
    // above, so the active look is passed as a fixed argument.
    t << PictureEntry{QStringLiteral("sysButton/posbar2_block_pressed"),
                      QSize(15, 15),
                      {},
                      single([](QPainter& p, const QRect& r) { paintKnob(p, r, true); })};
    t << PictureEntry{QStringLiteral("sysButton/volumnslider"),
                      QSize(5, 71),
                      {},
                      single([](QPainter& p, const QRect& r) { paintGroove(p, r, kTrack.lighter(125)); })};
    t << PictureEntry{QStringLiteral("sysButton/volumnslider_block"),
                      QSize(13, 13),
                      {},
                      single([](QPainter& p, const QRect& r) { paintKnob(p, r, false); })};
    // The icon of the panel's notices.
    t << PictureEntry{QStringLiteral("sysButton/alert_error"), QSize(45, 45), {}, single(paintAlert)};
    return t;
}

} // namespace

// The only function here visible to other code. It builds the table anew on each call and leaves
// the rest to the sink.
void drawPlayerPanelPictures(PictureSink& sink)
{
    sink.addTable(panelTable());
}
