// Pictures of the window kit and of the application style sheet: the title-row
// buttons and logo, the default title band of the message boxes, the member
// placeholder, the toast panel, the notice's close button, the left menu tabs,
// the buttons, sliders, combo-box arrow and scroll-bar ends the style sheet
// names.
//
// One palette: the site's green (the style sheet's green buttons), a deep teal
// for bands, warm red for closing, light greys for tracks and frames.
// ":/notifier_icon.png" is deliberately not drawn: the toast leaves that space
// empty.
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace
{

const QColor kGreen(110, 190, 10); // the style sheet's green button
const QColor kGreenDark(70, 140, 8);
const QColor kTeal(24, 96, 104); // bands
const QColor kTealDeep(14, 58, 70);
const QColor kRed(232, 72, 56); // closing
const QColor kRedDark(178, 42, 30);
const QColor kOrange(255, 180, 0);  // selected tab text colour of the panel
const QColor kTrack(208, 214, 220); // slider tracks
const QColor kGlyphGrey(96, 106, 116);
const QColor kToastBlue(31, 111, 209);
const QColor kToastBlueDark(22, 84, 168);

// ---- title row ----------------------------------------------------------------

// The close button of the title rows: a white cross; red behind it on hover,
// darker red while pressed.
void paintTitleClose(QPainter& p, const QRect& r, const QString& state)
{
    if (isState(state, "_hover") || isState(state, "_pressed")) {
        QPainterPath back;
        back.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.fillPath(back, isState(state, "_hover") ? kRed : kRedDark);
    }
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
    p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
}

// The program's badge: a plum with a green leaf and a white note on it.
void paintLogo(QPainter& p, const QRect& r)
{
    const qreal w = r.width();
    const QRectF fruit(w * 0.08, w * 0.18, w * 0.84, w * 0.80);
    QRadialGradient g(fruit.center() - QPointF(w * 0.15, w * 0.15), w * 0.6);
    g.setColorAt(0, QColor(186, 96, 190));
    g.setColorAt(1, QColor(104, 34, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(fruit);
    QPainterPath leaf;
    leaf.moveTo(w * 0.50, w * 0.22);
    leaf.cubicTo(w * 0.56, w * 0.02, w * 0.86, w * 0.00, w * 0.92, w * 0.06);
    leaf.cubicTo(w * 0.82, w * 0.22, w * 0.64, w * 0.26, w * 0.50, w * 0.22);
    p.setBrush(kGreen);
    p.drawPath(leaf);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w * 0.42, w * 0.72), w * 0.12, w * 0.09);
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, w * 0.08), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(w * 0.52, w * 0.72), QPointF(w * 0.52, w * 0.36));
    p.drawLine(QPointF(w * 0.52, w * 0.38), QPointF(w * 0.68, w * 0.46));
}

// The default title band of the message boxes: deep teal to green with a few
// soft light waves; only the top 34 pixels show, under white text.
void paintDefaultBand(QPainter& p, const QRect& r)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, kTealDeep);
    g.setColorAt(0.55, kTeal);
    g.setColorAt(1, kGreenDark);
    p.fillRect(r, g);
    for (int k = 0; k < 4; ++k) {
        QPainterPath wave;
        const qreal base = 6 + k * 9;
        wave.moveTo(r.left(), base);
        for (int x = r.left(); x <= r.right(); x += 4)
            wave.lineTo(x, base + 5 * std::sin((x + k * 37) / 38.0));
        p.setPen(QPen(QColor(255, 255, 255, 26 - k * 4), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    QLinearGradient shade(0, r.top(), 0, r.bottom());
    shade.setColorAt(0, QColor(255, 255, 255, 30));
    shade.setColorAt(0.2, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(r, shade);
}

// A neutral member: head and shoulders on a light disc.
void paintMember(QPainter& p, const QRect& r)
{
    const qreal w = r.width();
    QLinearGradient back(0, 0, 0, w);
    back.setColorAt(0, QColor(230, 234, 238));
    back.setColorAt(1, QColor(204, 211, 218));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRect(QRectF(r));
    p.save();
    QPainterPath clip;
    clip.addRect(QRectF(r));
    p.setClipPath(clip);
    p.setBrush(QColor(150, 162, 174));
    p.drawEllipse(QPointF(w * 0.5, w * 0.40), w * 0.19, w * 0.21);
    p.drawEllipse(QPointF(w * 0.5, w * 1.02), w * 0.38, w * 0.34);
    p.restore();
}

// ---- toast and notice -----------------------------------------------------------

void paintToast(QPainter& p, const QRect& r)
{
    QPainterPath panel;
    panel.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 10, 10);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, kToastBlue.lighter(112));
    g.setColorAt(1, kToastBlueDark);
    p.setPen(QPen(QColor(120, 175, 240), 1.2));
    p.setBrush(g);
    p.drawPath(panel);
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(r).adjusted(3, 3, -3, -r.height() * 0.55), 8, 8);
    p.fillPath(gloss, QColor(255, 255, 255, 22));
}

// The small close button of the mini bar and the notice.
void paintMiniClose(QPainter& p, const QRect& r, const QString& state)
{
    QColor cross = kGlyphGrey;
    if (isState(state, "_hover") || isState(state, "_pressed")) {
        p.setPen(Qt::NoPen);
        p.setBrush(isState(state, "_hover") ? kRed : kRedDark);
        p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        cross = Qt::white;
    }
    p.setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
    p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
}

// ---- style sheet ------------------------------------------------------------

void paintQuestion(QPainter& p, const QRect& r)
{
    const QRectF disc = QRectF(r).adjusted(1, 1, -1, -1);
    p.setPen(QPen(QColor(0, 120, 230), 1.2));
    p.setBrush(QColor(235, 244, 255));
    p.drawEllipse(disc);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 120, 230));
    p.drawText(disc, Qt::AlignCenter, QStringLiteral("?"));
}

// The light button behind dark text (object name "loginGreenButton").
void paintLightButton(QPainter& p, const QRect& r)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(226, 231, 235));
    p.setPen(QPen(QColor(176, 186, 196), 1));
    p.setBrush(g);
    p.drawPath(body);
}

// The left menu tabs, 83 x 30, under white text indented 10 pixels: a dark
// translucent ground with a thin accent on the left; the selected look (orange
// text) has a lighter ground, an orange accent and an orange underline.
void paintMenuTab(QPainter& p, const QRect& r, const QString& state)
{
    const bool selected = isState(state, "_selected");
    QLinearGradient ground(0, r.top(), 0, r.bottom());
    ground.setColorAt(0, selected ? QColor(255, 255, 255, 58) : QColor(0, 0, 0, 40));
    ground.setColorAt(1, selected ? QColor(255, 255, 255, 34) : QColor(0, 0, 0, 72));
    p.fillRect(r, ground);
    p.fillRect(QRect(r.left(), r.top() + 7, 3, r.height() - 14),
               selected ? kOrange : QColor(255, 255, 255, 90));
    p.fillRect(QRect(r.right(), r.top() + 6, 1, r.height() - 12), QColor(255, 255, 255, 40));
    if (selected)
        p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), kOrange);
}

void paintArrowDown(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyphGrey);
    const QRectF f = QRectF(r).adjusted(1, 1.5, -1, -1.5);
    p.drawPolygon(QPolygonF({f.topLeft(), f.topRight(), QPointF(f.center().x(), f.bottom())}));
}

void paintTrack(QPainter& p, const QRectF& track, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(track, 2, 2);
}

// The round handle of the style sheet's sliders.
void paintSliderBlock(QPainter& p, const QRect& r)
{
    const QPointF c = QRectF(r).center();
    QRadialGradient shadow(c + QPointF(0, 1), 12);
    shadow.setColorAt(0.75, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, 1), 12, 12);
    QLinearGradient face(0, r.top() + 4, 0, r.bottom() - 4);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(232, 236, 240));
    p.setPen(QPen(kGreen, 2));
    p.setBrush(face);
    p.drawEllipse(c, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(c, 3, 3);
}

// The end buttons of the vertical scroll bars: small triangles, green on hover.
void paintScrollEnd(QPainter& p, const QRect& r, bool up, bool hover)
{
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(30, 170, 0) : QColor(150, 160, 170));
    const QRectF f = QRectF(r).adjusted(1, 2, -1, -2);
    if (up)
        p.drawPolygon(QPolygonF({f.bottomLeft(), f.bottomRight(), QPointF(f.center().x(), f.top())}));
    else
        p.drawPolygon(QPolygonF({f.topLeft(), f.topRight(), QPointF(f.center().x(), f.bottom())}));
}

QList<PictureEntry> kitTable()
{
    const QStringList pressable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    const QStringList tab{QString(), QStringLiteral("_selected")};
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;
    // Title rows of the message boxes and dialogs.
    t << PictureEntry{QStringLiteral("sysButton/close"), QSize(28, 22), pressable, paintTitleClose};
    t << PictureEntry{QStringLiteral("sysButton/logo_header"), QSize(16, 16), {}, single(paintLogo)};
    t << PictureEntry{QStringLiteral("skin/-1_big"), QSize(350, 220), {}, single(paintDefaultBand)};
    t << PictureEntry{QStringLiteral("sysButton/user"), QSize(120, 120), {}, single(paintMember)};
    // Toast and notice.
    t << PictureEntry{QStringLiteral("dialogui/toast"), QSize(290, 118), {}, single(paintToast)};
    t << PictureEntry{QStringLiteral("mini/miniclose"), QSize(18, 18), pressable, paintMiniClose};
    // Style sheet.
    t << PictureEntry{QStringLiteral("sysButton/bnt_question"), QSize(16, 16), {}, single(paintQuestion)};
    t << PictureEntry{QStringLiteral("sysButton/down_button"), QSize(82, 25), {}, single(paintLightButton)};
    t << PictureEntry{QStringLiteral("main/m_collect"), QSize(83, 30), tab, paintMenuTab};
    t << PictureEntry{QStringLiteral("main/m_radio"), QSize(83, 30), tab, paintMenuTab};
    t << PictureEntry{QStringLiteral("main/m_download"), QSize(83, 30), tab, paintMenuTab};
    t << PictureEntry{QStringLiteral("dialogui/arrowDown"), QSize(12, 8), {}, single(paintArrowDown)};
    // Equaliser slider: groove (the slider is 186 high, the groove 3 px in at both
    // ends), the filled part below the handle, and the handle.
    t << PictureEntry{
        QStringLiteral("dialogui/slider_bg"), QSize(26, 180), {}, single([](QPainter& p, const QRect& r) {
            paintTrack(p, QRectF(11, r.top() + 3, 4, r.height() - 6), kTrack);
        })};
    t << PictureEntry{QStringLiteral("dialogui/slider_bg2"),
                      QSize(4, 174),
                      {},
                      single([](QPainter& p, const QRect& r) { paintTrack(p, QRectF(r), kGreen); })};
    t << PictureEntry{QStringLiteral("dialogui/slider_block"), QSize(26, 26), {}, single(paintSliderBlock)};
    // Small horizontal slider (112 wide) and its filled part.
    t << PictureEntry{
        QStringLiteral("dialogui/slider_small"), QSize(106, 26), {}, single([](QPainter& p, const QRect& r) {
            paintTrack(p, QRectF(r.left() + 3, 11, r.width() - 6, 4), kTrack);
        })};
    t << PictureEntry{QStringLiteral("dialogui/slider_small2"),
                      QSize(100, 4),
                      {},
                      single([](QPainter& p, const QRect& r) { paintTrack(p, QRectF(r), kGreen); })};
    // The transparency slider (233 wide): a track that fades from solid to clear.
    t << PictureEntry{
        QStringLiteral("dialogui/skin_bar"), QSize(227, 26), {}, single([](QPainter& p, const QRect& r) {
            const QRectF track(r.left() + 3, 11, r.width() - 6, 4);
            paintTrack(p, track, kTrack);
            QLinearGradient g(track.topLeft(), track.topRight());
            g.setColorAt(0, kGreenDark);
            g.setColorAt(1, QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 40));
            paintTrack(p, track, g);
        })};
    // Scroll-bar ends: up normal / hover, down normal / hover.
    t << PictureEntry{QStringLiteral("sysButton/scroll_1"),
                      QSize(8, 9),
                      {},
                      single([](QPainter& p, const QRect& r) { paintScrollEnd(p, r, true, false); })};
    t << PictureEntry{QStringLiteral("sysButton/scroll_2"),
                      QSize(8, 9),
                      {},
                      single([](QPainter& p, const QRect& r) { paintScrollEnd(p, r, true, true); })};
    t << PictureEntry{QStringLiteral("sysButton/scroll_3"),
                      QSize(8, 9),
                      {},
                      single([](QPainter& p, const QRect& r) { paintScrollEnd(p, r, false, false); })};
    t << PictureEntry{QStringLiteral("sysButton/scroll_4"),
                      QSize(8, 9),
                      {},
                      single([](QPainter& p, const QRect& r) { paintScrollEnd(p, r, false, true); })};
    return t;
}

} // namespace

void drawKitPictures(PictureSink& sink)
{
    sink.addTable(kitTable());
}
