// The built-in classic skin ":/default" and the two fixed pictures the skin
// cuts its title bar and list-window parts from (":/main/titlebar",
// ":/main/pledit"). Every size and region follows the skin's cutting tables.
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

namespace
{

// These shades are shared by the pictures below. Many others are derived from them with lighter()
// and darker(), so changing one constant also shifts the gradients and borders built on it.
const QColor kPanel(24, 30, 32);
const QColor kPanelLight(44, 54, 57);
const QColor kAccent(0x7f, 0xbc, 0xbd);
const QColor kAccentDark(58, 110, 112);
const QColor kGlyph(200, 214, 214);

// ---- button strip ("cbuttons", 137 x 37) ------------------------------------

enum class Symbol { Previous, Play, Pause, Stop, Next, Eject };

// Draws the symbol in offsets from the centre of r, so it keeps its size whatever the cell
// measures. The rectangle is a QRectF on purpose: a 23 x 18 cell at the origin has its centre at
// (11.5, 9), where QRect::center() would round to (11, 8). Previous and Next both span cx - 6 to
// cx + 6 and cy - 4 to cy + 4, so a smaller cell would let them spill over its edge. Pen and brush
// are set here, so nothing left by the button face matters.
void paintSymbol(QPainter& p, const QRectF& r, Symbol s, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const qreal cx = r.center().x();
    const qreal cy = r.center().y();
    switch (s) {
    case Symbol::Previous:
        p.drawRect(QRectF(cx - 6, cy - 4, 2, 8));
        p.drawPolygon(QPolygonF({QPointF(cx - 4, cy), QPointF(cx + 1, cy - 4), QPointF(cx + 1, cy + 4)}));
        p.drawPolygon(QPolygonF({QPointF(cx + 1, cy), QPointF(cx + 6, cy - 4), QPointF(cx + 6, cy + 4)}));
        break;
    case Symbol::Play:
        p.drawPolygon(QPolygonF({QPointF(cx - 3, cy - 5), QPointF(cx + 5, cy), QPointF(cx - 3, cy + 5)}));
        break;
    case Symbol::Pause:
        p.drawRect(QRectF(cx - 4, cy - 4, 3, 8));
        p.drawRect(QRectF(cx + 1, cy - 4, 3, 8));
        break;
    case Symbol::Stop:
        p.drawRect(QRectF(cx - 4, cy - 4, 8, 8));
        break;
    case Symbol::Next:
        p.drawPolygon(QPolygonF({QPointF(cx - 6, cy - 4), QPointF(cx - 1, cy), QPointF(cx - 6, cy + 4)}));
        p.drawPolygon(QPolygonF({QPointF(cx - 1, cy - 4), QPointF(cx + 4, cy), QPointF(cx - 1, cy + 4)}));
        p.drawRect(QRectF(cx + 4, cy - 4, 2, 8));
        break;
    case Symbol::Eject:
        p.drawPolygon(QPolygonF({QPointF(cx - 5, cy + 1), QPointF(cx, cy - 5), QPointF(cx + 5, cy + 1)}));
        p.drawRect(QRectF(cx - 5, cy + 3, 10, 2));
        break;
    }
}

void paintButtonFace(QPainter& p, const QRect& r, bool pressed)
{
    // The half-pixel inset puts the 1-pixel outline on the middle of the border pixels: a 23-wide
    // cell at 0 gets its edges at 0.5 and 22.5, and the stroke stays inside the cell instead of
    // running into its neighbour.
    const QRectF face = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    // A released face runs from light at the top to dark at the bottom. Swapping the two ends
    // makes the pressed one look sunken.
    g.setColorAt(0, pressed ? kPanel : kPanelLight.lighter(130));
    g.setColorAt(1, pressed ? kPanelLight : kPanel);
    p.setPen(QPen(pressed ? kAccent : kPanelLight.lighter(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
}

// The rectangle is ignored because the cells sit at fixed places. Four columns of 23 and one of 22
// end at x = 114, where the eject button starts. Row 0 holds the released faces and row 1, 18
// pixels lower, the pressed ones.
void paintButtons(QPainter& p, const QRect&, const QString&)
{
    static const struct {
        int x, w;
        Symbol s;
    } columns[] = {
        {0, 23, Symbol::Previous}, {23, 23, Symbol::Play}, {46, 23, Symbol::Pause},
        {69, 23, Symbol::Stop},    {92, 22, Symbol::Next},
    };
    for (const auto& c : columns) {
        for (int row = 0; row < 2; ++row) {
            const QRect cell(c.x, 18 * row, c.w, 18);
            // The face must come first, since it fills the whole cell and would cover the symbol.
            paintButtonFace(p, cell, row == 1);
            paintSymbol(p, cell, c.s, row == 1 ? kAccent : kGlyph);
        }
    }
    // Eject has its own 22 x 16 cells, so its pressed picture starts at y = 16 and not at 18. It
    // ends at x = 135, and what lies to the right of it or below its second cell is left
    // unpainted.
    for (int row = 0; row < 2; ++row) {
        const QRect cell(114, 16 * row, 22, 16);
        paintButtonFace(p, cell, row == 1);
        paintSymbol(p, cell, Symbol::Eject, row == 1 ? kAccent : kGlyph);
    }
}

// ---- digits ("numbers", 209 x 19: eleven 19 x 19 glyphs) --------------------

// Seven segments a..g of each digit, as bits 0..6.
const int kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Bit i of mask lights segs[i]: 0x06 sets bits 1 and 2, the two right-hand bars, which makes a 1.
// The figure is 11 x 18 pixels, starting 4 pixels in and 1 down, so in a 19 x 19 cell its bottom
// bar ends on the last row.
void paintSegments(QPainter& p, const QRect& cell, int mask)
{
    const int x = cell.x() + 4;
    const int y = cell.y() + 1;
    const int w = 11; // segment length
    const int t = 2;  // thickness
    // The rectangles must not overlap, because unlit segments are translucent and a pixel covered
    // twice would show darker or lighter than the rest. The horizontal bars are therefore
    // shortened by the thickness at both ends, to 11 - 2 * 2 = 7 pixels.
    const QRect segs[7] = {
        QRect(x + t, y, w - 2 * t, t),      // a: top
        QRect(x + w - t, y + t, t, 7),      // b: upper right
        QRect(x + w - t, y + t + 8, t, 7),  // c: lower right
        QRect(x + t, y + 16, w - 2 * t, t), // d: bottom
        QRect(x, y + t + 8, t, 7),          // e: lower left
        QRect(x, y + t, t, 7),              // f: upper left
        QRect(x + t, y + 8, w - 2 * t, t),  // g: middle
    };
    // Unlit segments are still drawn, in the accent colour with alpha 28 of 255, so the whole
    // figure eight shows faintly behind each digit.
    for (int i = 0; i < 7; ++i)
        p.fillRect(segs[i],
                   (mask >> i) & 1 ? kAccent : QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 28));
}

void paintDigits(QPainter& p, const QRect&, const QString&)
{
    // Digit i fills the cell from 19 * i, so 9 starts at 171 and the extra glyph at 190 ends the
    // strip at 209. That glyph uses bit 6 alone, the middle bar.
    for (int i = 0; i < 10; ++i)
        paintSegments(p, QRect(19 * i, 0, 19, 19), kSegments[i]);
    // Glyph 10: a minus sign.
    paintSegments(p, QRect(190, 0, 19, 19), 0x40);
}

// ---- seek bar ("posbar", 372 x 16) -------------------------------------------

void paintSlider(QPainter& p, const QRect& r, bool pressed)
{
    // The knob is smaller than its cell, and the margin around it is not painted here, so it keeps
    // whatever the picture held before.
    const QRectF knob = QRectF(r).adjusted(1.5, 3.5, -1.5, -3.5);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, pressed ? kAccent.lighter(130) : kAccent);
    g.setColorAt(1, pressed ? kAccent : kAccentDark);
    p.setPen(QPen(kAccentDark.darker(130), 1));
    p.setBrush(g);
    p.drawRoundedRect(knob, 4, 4);
    p.setPen(QPen(pressed ? Qt::white : kPanel, 1));
    // Three grip lines, 3 pixels apart. For the cell at x = 307, 29 wide, the integer centre is
    // 321 and the lines stand at 318.5, 321.5 and 324.5; the added half places each on one pixel
    // column. As bottom() is the last row, 15, they run from y = 6 to 10.
    const int cx = r.center().x();
    for (int dx = -3; dx <= 3; dx += 3)
        p.drawLine(QPointF(cx + dx + 0.5, r.top() + 6), QPointF(cx + dx + 0.5, r.bottom() - 5));
}

void paintPosBar(QPainter& p, const QRect&, const QString&)
{
    // The groove takes columns 0 to 306 and the released knob 307 to 335. Column 336 stays empty
    // as a gap before the pressed knob at 337.
    const QRect groove(0, 0, 307, 16);
    p.fillRect(groove, kPanel);
    // Insets of 6.5 leave a track 3 pixels high, from y = 6.5 to 9.5, in the middle of the groove.
    const QRectF track = QRectF(groove).adjusted(2.5, 6.5, -2.5, -6.5);
    p.setPen(QPen(kPanelLight.lighter(150), 1));
    p.setBrush(kPanelLight);
    p.drawRoundedRect(track, 1.5, 1.5);
    paintSlider(p, QRect(307, 0, 29, 16), false);
    paintSlider(p, QRect(337, 0, 29, 16), true);
}

// ---- letters ("text", 155 x 18: 3 rows of 31 glyphs of 5 x 6) ---------------

struct Glyph {
    // The cell in the letter grid, not pixels: paintLetters multiplies column by 5 and row by 6.
    // Cells that have no entry in kGlyphs stay unpainted.
    int row, column;
    const char* rows[5]; // 4 pixels wide, 5 high; '#' is ink
};

const Glyph kGlyphs[] = {
    {0, 0, {".##.", "#..#", "####", "#..#", "#..#"}},  // a
    {0, 1, {"###.", "#..#", "###.", "#..#", "###."}},  // b
    {0, 2, {".###", "#...", "#...", "#...", ".###"}},  // c
    {0, 3, {"###.", "#..#", "#..#", "#..#", "###."}},  // d
    {0, 4, {"####", "#...", "###.", "#...", "####"}},  // e
    {0, 5, {"####", "#...", "###.", "#...", "#..."}},  // f
    {0, 6, {".###", "#...", "#.##", "#..#", ".###"}},  // g
    {0, 7, {"#..#", "#..#", "####", "#..#", "#..#"}},  // h
    {0, 8, {"###.", ".#..", ".#..", ".#..", "###."}},  // i
    {0, 9, {"..##", "...#", "...#", "#..#", ".##."}},  // j
    {0, 10, {"#..#", "#.#.", "##..", "#.#.", "#..#"}}, // k
    {0, 11, {"#...", "#...", "#...", "#...", "####"}}, // l
    {0, 12, {"#..#", "####", "####", "#..#", "#..#"}}, // m
    {0, 13, {"#..#", "##.#", "#.##", "#..#", "#..#"}}, // n
    {0, 14, {".##.", "#..#", "#..#", "#..#", ".##."}}, // o
    {0, 15, {"###.", "#..#", "###.", "#...", "#..."}}, // p
    {0, 16, {".##.", "#..#", "#..#", "#.#.", ".#.#"}}, // q
    {0, 17, {"###.", "#..#", "###.", "#.#.", "#..#"}}, // r
    {0, 18, {".###", "#...", ".##.", "...#", "###."}}, // s
    {0, 19, {"###.", ".#..", ".#..", ".#..", ".#.."}}, // t
    {0, 20, {"#..#", "#..#", "#..#", "#..#", ".##."}}, // u
    {0, 21, {"#..#", "#..#", "#..#", ".##.", ".##."}}, // v
    {0, 22, {"#..#", "#..#", "####", "####", "#..#"}}, // w
    {0, 23, {"#..#", "#..#", ".##.", "#..#", "#..#"}}, // x
    {0, 24, {"#..#", "#..#", ".###", "...#", ".##."}}, // y
    {0, 25, {"####", "...#", ".##.", "#...", "####"}}, // z
    {0, 27, {"#.#.", "#.#.", "....", "....", "...."}}, // double quote
    {0, 28, {".##.", "#.##", "#.##", "#...", ".##."}}, // at sign
    {1, 0, {".##.", "#.##", "#..#", "##.#", ".##."}},  // 0
    {1, 1, {".#..", "##..", ".#..", ".#..", "###."}},  // 1
    {1, 2, {"###.", "...#", ".##.", "#...", "####"}},  // 2
    {1, 3, {"###.", "...#", ".##.", "...#", "###."}},  // 3
    {1, 4, {"#..#", "#..#", "####", "...#", "...#"}},  // 4
    {1, 5, {"####", "#...", "###.", "...#", "###."}},  // 5
    {1, 6, {".##.", "#...", "###.", "#..#", ".##."}},  // 6
    {1, 7, {"####", "...#", "..#.", ".#..", ".#.."}},  // 7
    {1, 8, {".##.", "#..#", ".##.", "#..#", ".##."}},  // 8
    {1, 9, {".##.", "#..#", ".###", "...#", ".##."}},  // 9
    {1, 12, {"....", ".#..", "....", ".#..", "...."}}, // colon
    {1, 13, {".#..", "#...", "#...", "#...", ".#.."}}, // (
    {1, 14, {".#..", "..#.", "..#.", "..#.", ".#.."}}, // )
    {1, 15, {"....", "....", "###.", "....", "...."}}, // -
    {1, 16, {".#..", ".#..", "....", "....", "...."}}, // apostrophe
    {1, 17, {".#..", ".#..", ".#..", "....", ".#.."}}, // !
    {1, 18, {"....", "....", "....", "....", "####"}}, // _
    {1, 19, {"....", ".#..", "###.", ".#..", "...."}}, // +
    {1, 20, {"#...", "#...", ".#..", "..#.", "..#."}}, // backslash
    {1, 21, {"..#.", "..#.", ".#..", "#...", "#..."}}, // /
    {1, 22, {"##..", "#...", "#...", "#...", "##.."}}, // [
    {1, 23, {".##.", "..#.", "..#.", "..#.", ".##."}}, // ]
    {1, 24, {".#..", "#.#.", "....", "....", "...."}}, // ^
    {1, 25, {".#..", "#.#.", ".#..", "#.#.", ".#.#"}}, // &
    {1, 26, {"#..#", "...#", ".##.", "#...", "#..#"}}, // %
    {1, 27, {"....", "....", "....", ".#..", "#..."}}, // . and ,
    {1, 28, {"....", "###.", "....", "###.", "...."}}, // =
    {1, 29, {".###", "##..", ".##.", "..##", "###."}}, // $
    {1, 30, {"#.#.", "####", "#.#.", "####", "#.#."}}, // #
    {2, 0, {".##.", "....", ".##.", "#..#", ".###"}},  // a with ring
    {2, 1, {"#..#", "....", ".##.", "#..#", ".##."}},  // o with diaeresis
    {2, 2, {"#..#", "....", ".###", "#..#", ".###"}},  // a with diaeresis
    {2, 3, {"###.", "...#", ".##.", "....", ".#.."}},  // ?
    {2, 4, {"....", "#.#.", ".#..", "#.#.", "...."}},  // *
};

// Copies each pattern pixel by pixel. The 7, at row 1 and column 7, starts at (35, 6), and its top
// line "####" fills x = 35 to 38. Patterns are 4 x 5 in cells of 5 x 6, which leaves an empty
// column and row between neighbouring letters.
void paintLetters(QPainter& p, const QRect&, const QString&)
{
    for (const Glyph& g : kGlyphs) {
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Anything but '#' counts as empty. Each string needs its four characters, since x
                // runs to 3 without a check of the length.
                if (g.rows[y][x] == '#')
                    p.fillRect(QRect(5 * g.column + x, 6 * g.row + y, 1, 1), kGlyph);
            }
        }
    }
}

// ---- the program's icon ("logo", 48 x 48) ------------------------------------

void paintLogo(QPainter& p, const QRect& r, const QString&)
{
    // The outline is 2 wide, so half of it falls outside the disc; the inset of 2 still leaves a
    // 1-pixel margin to the picture's edge.
    const QRectF disc = QRectF(r).adjusted(2, 2, -2, -2);
    QLinearGradient g(disc.topLeft(), disc.bottomRight());
    g.setColorAt(0, kAccent.lighter(120));
    g.setColorAt(1, kAccentDark);
    p.setPen(QPen(kPanel, 2));
    p.setBrush(g);
    p.drawEllipse(disc);
    // Three spectrum bars.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bars use fixed coordinates made for a 48 x 48 picture at the origin and do not follow r.
    // Each one's top and height add up to 36, their common base line, and together they span x =
    // 13 to 35, centred on 24.
    p.drawRoundedRect(QRectF(13, 22, 5, 14), 1.5, 1.5);
    p.drawRoundedRect(QRectF(21.5, 13, 5, 23), 1.5, 1.5);
    p.drawRoundedRect(QRectF(30, 18, 5, 18), 1.5, 1.5);
}

// ---- fixed title bar (302 x 58) ------------------------------------------------

void paintSmallButton(QPainter& p, const QRect& r, int kind, bool pressed)
{
    p.fillRect(r, pressed ? kAccentDark : kPanelLight);
    p.setPen(QPen(pressed ? kAccent : kPanelLight.lighter(170), 1));
    // Without this the outline below, and the shade symbol's rectangle, would be filled with
    // whatever brush was set last and hide the background.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(pressed ? Qt::white : kGlyph, 1));
    // Limits of the symbol inside the border. For a 9 x 9 button at the origin right() is 8, so
    // both axes run from 2.5 to 6.5, a 4 x 4 area centred in the button.
    const qreal l = r.left() + 2.5, t = r.top() + 2.5, rr = r.right() - 1.5, b = r.bottom() - 1.5;
    switch (kind) {
    case 0: // menu
        p.drawLine(QPointF(l, t + 1), QPointF(rr, t + 1));
        p.drawLine(QPointF(l, b - 1), QPointF(rr, b - 1));
        break;
    case 1: // minimise
        p.drawLine(QPointF(l, b), QPointF(rr, b));
        break;
    case 2: // close
        p.drawLine(QPointF(l, t), QPointF(rr, b));
        p.drawLine(QPointF(rr, t), QPointF(l, b));
        break;
    case 3: // shade
        p.drawRect(QRectF(l, t, rr - l, b - t));
        break;
    default: // restore
        p.drawLine(QPointF(l, t), QPointF(rr, t));
        p.drawLine(QPointF(l, (t + b) / 2), QPointF(rr, (t + b) / 2));
        break;
    }
}

void paintTitleStrip(QPainter& p, const QRect& r, bool active)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, active ? kAccent : kPanelLight.lighter(120));
    g.setColorAt(1, active ? kAccentDark : kPanelLight);
    p.fillRect(r, g);
    p.setPen(active ? kAccent.lighter(140) : kPanelLight.lighter(160));
    // A dotted grip line along the middle, one dot every 4 pixels, kept 20 pixels away from both
    // ends. For a strip from x = 27 to 301 the dots run from 47 to 279.
    for (int x = r.left() + 20; x < r.right() - 20; x += 4)
        p.drawPoint(x, r.center().y());
}

void paintTitleBar(QPainter& p, const QRect& r, const QString&)
{
    p.fillRect(r, kPanel);
    // Kinds 0 to 2 have the pressed picture below the released one, 9 pixels down; kinds 3 and 4
    // have it to the right. The numbers are those of the switch in paintSmallButton, where 4 falls
    // to the default case.
    static const struct {
        int x, y, kind;
        bool pressed;
    } buttons[] = {
        {0, 0, 0, false}, {0, 9, 0, true},   {9, 0, 1, false}, {9, 9, 1, true},   {18, 0, 2, false},
        {18, 9, 2, true}, {0, 18, 3, false}, {9, 18, 3, true}, {0, 27, 4, false}, {9, 27, 4, true},
    };
    for (const auto& b : buttons)
        paintSmallButton(p, QRect(b.x, b.y, 9, 9), b.kind, b.pressed);
    // Top edges of the strips, each 14 high and starting right of the 27 columns of buttons. The
    // spacing is uneven, so the rows cannot be computed from i. Row 42 belongs to both the third
    // and the fourth strip, and the one painted later shows there.
    static const int rows[4] = {0, 15, 29, 42};
    for (int i = 0; i < 4; ++i)
        paintTitleStrip(p, QRect(27, rows[i], 275, 14), i % 2 == 0);
}

// ---- fixed list-window picture (280 x 112) ----------------------------------------

void paintBevel(QPainter& p, const QRect& r, const QColor& fill)
{
    // Light top and left edges and dark bottom and right ones make the area look raised. The dark
    // lines come last and so take the two corners they share with the light ones. The lines lie
    // inside r, as QRect's corners are its own outermost pixels.
    p.fillRect(r, fill);
    p.setPen(fill.lighter(140));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(fill.darker(140));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void paintListWindow(QPainter& p, const QRect& r, const QString&)
{
    // paintBevel draws at whole coordinates; with antialiasing a 1-pixel line there would be
    // smeared over two pixel rows.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, kPanel);
    // Frame pieces: corners, title fill, sides and the bottom bar.
    static const QRect frame[] = {
        QRect(0, 0, 25, 20),   QRect(0, 21, 25, 20),   QRect(153, 0, 25, 20), QRect(153, 21, 25, 20),
        QRect(26, 0, 100, 20), QRect(26, 21, 100, 20), QRect(127, 0, 25, 20), QRect(127, 21, 25, 20),
        QRect(0, 42, 12, 29),  QRect(31, 42, 20, 29),  QRect(0, 72, 125, 38), QRect(126, 72, 150, 38),
        QRect(179, 0, 25, 38), QRect(250, 21, 30, 38), QRect(129, 94, 60, 8), QRect(99, 42, 50, 14),
        QRect(99, 57, 50, 14), QRect(72, 42, 25, 14),  QRect(72, 57, 25, 14),
    };
    // Shades alternate by position in the list, so inserting or moving an entry changes the shade
    // of those after it. In the first eight the pieces at y = 0 come out lighter than their
    // partners at y = 21. Order also matters where pieces overlap: the 60 x 8 strip at (129, 94)
    // lies within the bottom bar's right half and has to follow it.
    for (int i = 0; i < int(sizeof(frame) / sizeof(frame[0])); ++i)
        paintBevel(p, frame[i], i % 2 == 0 ? kPanelLight : kPanelLight.darker(115));
    // Bottom-bar buttons.
    static const QRect buttons[] = {QRect(11, 80, 25, 18), QRect(40, 80, 25, 18), QRect(70, 80, 25, 18),
                                    QRect(99, 80, 25, 18), QRect(229, 80, 25, 18)};
    for (const QRect& b : buttons) {
        paintBevel(p, b, kPanelLight.lighter(120));
        // The mark is centred: 8 + 9 + 8 makes the button's width of 25, and 8 + 2 + 8 its height
        // of 18.
        p.fillRect(QRect(b.x() + 8, b.y() + 8, 9, 2), kGlyph);
    }
    // The list slider, released and pressed.
    paintBevel(p, QRect(52, 53, 8, 18), kAccentDark);
    paintBevel(p, QRect(61, 53, 8, 18), kAccent);
    // Small 9 x 9 buttons.
    static const QRect small[] = {QRect(167, 3, 9, 9), QRect(52, 42, 9, 9),  QRect(158, 3, 9, 9),
                                  QRect(62, 42, 9, 9), QRect(129, 45, 9, 9), QRect(150, 42, 9, 9)};
    // The first two are close buttons and the rest shade buttons, with odd positions pressed.
    // Several lie on frame pieces, such as the one at (167, 3), so they must be painted after the
    // frame.
    for (int i = 0; i < int(sizeof(small) / sizeof(small[0])); ++i)
        paintSmallButton(p, small[i], i < 2 ? 2 : 3, i % 2 == 1);
}

// Adjacent literals join into one text, so each key needs its own line break at the end.
QByteArray plEditText()
{
    return QByteArrayLiteral("[Text]\n"
                             "Normal=#A8AEAE\n"
                             "Current=#ffffff\n"
                             "NormalBG=#000000\n"
                             "SelectedBG=#525555\n"
                             "Font=Sans\n"
                             "mbBG=#000000\n"
                             "mbFG=#ffffff\n");
}

QByteArray visColorText()
{
    // The names repeat, so a line's meaning rests on its place and the order has to be kept. The
    // array has a fixed size of 24: a surplus row would not compile, while a missing one would
    // leave a zeroed row at the end.
    static const struct {
        int r, g, b;
        const char* name;
    } rows[24] = {
        {152, 152, 152, "Bg"},
        {152, 152, 152, "Dots"},
        {255, 128, 0, "Analyzer"},
        {240, 128, 16, "Analyzer"},
        {225, 128, 32, "Analyzer"},
        {210, 128, 48, "Analyzer"},
        {195, 128, 64, "Analyzer"},
        {180, 128, 80, "Analyzer"},
        {165, 128, 96, "Analyzer"},
        {150, 128, 112, "Analyzer"},
        {128, 128, 128, "Analyzer"},
        {110, 110, 110, "Analyzer"},
        {92, 92, 92, "Analyzer"},
        {74, 74, 74, "Analyzer"},
        {56, 56, 56, "Analyzer"},
        {38, 38, 38, "Analyzer"},
        {20, 20, 20, "Analyzer"},
        {2, 2, 2, "Analyzer"},
        {2, 2, 2, "Osc"},
        {20, 20, 20, "Osc"},
        {20, 20, 20, "Osc"},
        {38, 38, 38, "Osc"},
        {38, 38, 38, "Osc"},
        {208, 208, 208, "Peak"},
    };
    QByteArray out;
    // Each row becomes one line; the first reads "152,152,152 // Bg".
    for (const auto& row : rows)
        out += QByteArray::number(row.r) + ',' + QByteArray::number(row.g) + ',' + QByteArray::number(row.b) +
               " // " + row.name + '\n';
    return out;
}

} // namespace

void drawDefaultSkin(PictureSink& sink)
{
    // Each size has to agree with the fixed coordinates in its painter, as several painters ignore
    // the rectangle they are given. None of these pictures comes in states, so the third field is
    // empty.
    const QList<PictureEntry> table = {
        {QStringLiteral("default/cbuttons"), QSize(137, 37), {}, paintButtons},
        {QStringLiteral("default/numbers"), QSize(209, 19), {}, paintDigits},
        {QStringLiteral("default/posbar"), QSize(372, 16), {}, paintPosBar},
        {QStringLiteral("default/text"), QSize(155, 18), {}, paintLetters},
        {QStringLiteral("default/logo"), QSize(48, 48), {}, paintLogo},
        {QStringLiteral("main/titlebar"), QSize(302, 58), {}, paintTitleBar},
        {QStringLiteral("main/pledit"), QSize(280, 112), {}, paintListWindow},
    };
    sink.addTable(table);
    sink.addFile(QStringLiteral("default/pledit.txt"), plEditText());
    sink.addFile(QStringLiteral("default/viscolor.txt"), visColorText());
}
