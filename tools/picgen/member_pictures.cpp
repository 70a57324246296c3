// Pictures of the user bar, sign-in and the site dialogs: the bar's browser and
// window buttons (light glyphs for the skin behind the bar), the VIP badge, the
// sign-in and registration buttons, the partner buttons, the account row's
// delete mark, the sign-in animation, the member placeholders, the pop-up panel
// frames with their pointer notches, the news window's ground and logo, and the
// about box's logo and contact icons.
//
// Palette: the site's green for actions, a warm gold for VIP, the kit's teal.
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace
{

const QColor kGreen(110, 190, 10);
const QColor kGreenDark(70, 140, 8);
const QColor kGreenLight(140, 220, 35);
const QColor kTeal(24, 96, 104);
const QColor kGold(236, 170, 20);
const QColor kGoldDark(190, 120, 0);
const QColor kRed(232, 72, 56);
const QColor kRedDark(178, 42, 30);
const QColor kGlyph(236, 240, 242);
const QColor kEdge(150, 160, 170);
const QColor kBlue(0, 120, 230);

// ---- the bar's buttons ------------------------------------------------------------

// The ground of the bar's picture buttons: nothing at rest, a light disc under
// the pointer, a darker one while pressed; `closing` turns it red.
void paintBarGround(QPainter& p, const QRect& r, const QString& state, bool closing = false)
{
    if (state.isEmpty())
        return;
    p.setPen(Qt::NoPen);
    const bool pressed = isState(state, "_pressed");
    if (closing)
        p.setBrush(pressed ? kRedDark : kRed);
    else
        p.setBrush(pressed ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 55));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
}

QPen glyphPen(qreal width = 1.6)
{
    return QPen(kGlyph, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Back and forward: a chevron in a thin ring.
void paintArrowButton(QPainter& p, const QRect& r, const QString& state, bool left)
{
    paintBarGround(p, r, state);
    const QPointF c = QRectF(r).center();
    p.setPen(glyphPen(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    p.setPen(glyphPen(2));
    const qreal d = left ? 1.5 : -1.5;
    p.drawPolyline(QPolygonF({c + QPointF(d + (left ? 2 : -2), -4.5), c + QPointF(d + (left ? -2.5 : 2.5), 0),
                              c + QPointF(d + (left ? 2 : -2), 4.5)}));
}

void paintRefreshButton(QPainter& p, const QRect& r, const QString& state)
{
    paintBarGround(p, r, state);
    const QPointF c = QRectF(r).center();
    p.setPen(glyphPen(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    p.setPen(glyphPen(1.8));
    const QRectF arc(c.x() - 5, c.y() - 5, 10, 10);
    p.drawArc(arc, 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    const QPointF tip = c + QPointF(2.5, -4.3);
    p.drawPolygon(QPolygonF({tip + QPointF(-1, -3), tip + QPointF(3.5, 0.5), tip + QPointF(-1.5, 2.5)}));
}

void paintHomeButton(QPainter& p, const QRect& r, const QString& state)
{
    paintBarGround(p, r, state);
    const QPointF c = QRectF(r).center();
    p.setPen(glyphPen(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    p.setPen(glyphPen(1.6));
    p.drawPolyline(QPolygonF({c + QPointF(-5, 0), c + QPointF(0, -4.5), c + QPointF(5, 0)}));
    p.drawPolyline(QPolygonF(
        {c + QPointF(-3.2, -1), c + QPointF(-3.2, 4.2), c + QPointF(3.2, 4.2), c + QPointF(3.2, -1)}));
}

// The window buttons at the bar's top right, 28 x 22.
void paintWindowButton(QPainter& p, const QRect& r, const QString& state, const QString& kind)
{
    const bool closing = kind == QLatin1String("close");
    paintBarGround(p, r, state, closing);
    const QPointF c = QRectF(r).center();
    p.setPen(glyphPen(1.5));
    p.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("shink")) { // list mode: three lines
        for (int k = -1; k <= 1; ++k)
            p.drawLine(c + QPointF(-5, k * 3.5), c + QPointF(5, k * 3.5));
    } else if (kind == QLatin1String("expend")) { // mini mode: a small window in a frame
        p.drawRect(QRectF(c.x() - 6, c.y() - 5, 12, 10));
        p.fillRect(QRectF(c.x() - 6, c.y() + 1, 12, 4), kGlyph);
    } else if (kind == QLatin1String("changeskin")) { // skins: a T-shirt
        QPainterPath shirt;
        shirt.moveTo(c + QPointF(-2.5, -5));
        shirt.lineTo(c + QPointF(-7, -2.5));
        shirt.lineTo(c + QPointF(-5.2, 0.8));
        shirt.lineTo(c + QPointF(-3.6, 0));
        shirt.lineTo(c + QPointF(-3.6, 5.5));
        shirt.lineTo(c + QPointF(3.6, 5.5));
        shirt.lineTo(c + QPointF(3.6, 0));
        shirt.lineTo(c + QPointF(5.2, 0.8));
        shirt.lineTo(c + QPointF(7, -2.5));
        shirt.lineTo(c + QPointF(2.5, -5));
        shirt.quadTo(c + QPointF(0, -2.5), c + QPointF(-2.5, -5));
        p.drawPath(shirt);
    } else if (kind == QLatin1String("menu")) { // menu: a chevron under a line
        p.drawLine(c + QPointF(-5.5, -4), c + QPointF(5.5, -4));
        p.drawPolyline(QPolygonF({c + QPointF(-5, -0.5), c + QPointF(0, 4), c + QPointF(5, -0.5)}));
    } else if (kind == QLatin1String("minimun")) {
        p.drawLine(c + QPointF(-5.5, 3), c + QPointF(5.5, 3));
    } else if (kind == QLatin1String("close")) {
        p.setPen(glyphPen(1.8));
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(-4.5, 4.5), c + QPointF(4.5, -4.5));
    }
}

// The VIP badge, 23 x 12: gold with white letters.
void paintVipBadge(QPainter& p, const QRect& r)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, kGold.lighter(120));
    g.setColorAt(1, kGoldDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r).adjusted(0, 0, 0, 0.5), Qt::AlignCenter, QStringLiteral("VIP"));
}

// ---- dialogs ------------------------------------------------------------------------

// The big green action buttons of the sign-in and registration forms.
void paintActionButton(QPainter& p, const QRect& r, const QString& state, const QString& text)
{
    QColor top = kGreenLight;
    QColor bottom = kGreen;
    if (isState(state, "_hover")) {
        top = kGreenLight.lighter(110);
        bottom = kGreenLight;
    } else if (isState(state, "_pressed")) {
        top = kGreen;
        bottom = kGreenDark;
    }
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(kGreenDark, 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r), Qt::AlignCenter, text);
}

// A blue disc with a white "Q": the QQ partner's badge.
void paintQBadge(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 150, 219));
    p.drawEllipse(c, radius, radius);
    QFont f = p.font();
    f.setPixelSize(int(radius * 1.5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - radius, c.y() - radius, radius * 2, radius * 2), Qt::AlignCenter,
               QStringLiteral("Q"));
}

// The QQ partner button, 120 x 27: a white pill with the badge and its text.
void paintQqLogin(QPainter& p, const QRect& r)
{
    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    paintQBadge(p, QPointF(r.left() + 15, r.center().y() + 0.5), 9);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 60, 80));
    p.drawText(QRectF(r.left() + 28, r.top(), r.width() - 32, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("QQ帐号登录"));
}

// The account row's delete mark: a grey cross in a light disc.
void paintDeleteMark(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 229, 233));
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(QColor(110, 120, 130), 1.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
    p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

// One frame of the sign-in animation: eight dots on a ring, the one of this
// frame brightest and the ones before it fading.
void paintLoadingFrame(QPainter& p, const QRect& r, int frame)
{
    const QPointF c = QRectF(r).center();
    const qreal radius = r.width() * 0.34;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 8; ++k) {
        const int age = (frame - 1 - k + 8) % 8; // 0: this frame's dot
        const qreal angle = (k * 45.0 - 90.0) * M_PI / 180.0;
        const QPointF at = c + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        QColor color = kGreen;
        color.setAlpha(255 - age * 28);
        p.setBrush(color);
        p.drawEllipse(at, 4.5 - age * 0.35, 4.5 - age * 0.35);
    }
}

// The microblog partner's mark: an orange speech bubble with three dots.
void paintPartnerMark(QPainter& p, const QRect& r)
{
    const QRectF f = QRectF(r).adjusted(2, 4, -2, -6);
    QPainterPath bubble;
    bubble.addRoundedRect(f, 8, 8);
    bubble.moveTo(f.left() + f.width() * 0.25, f.bottom() - 1);
    bubble.lineTo(f.left() + f.width() * 0.18, r.bottom() - 1);
    bubble.lineTo(f.left() + f.width() * 0.45, f.bottom() - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 130, 32));
    p.drawPath(bubble);
    p.setBrush(Qt::white);
    for (int k = -1; k <= 1; ++k)
        p.drawEllipse(f.center() + QPointF(k * f.width() * 0.24, 0), 2.6, 2.6);
}

// The big member placeholder of the info panel.
void paintBigMember(QPainter& p, const QRect& r)
{
    const qreal w = r.width();
    QLinearGradient back(0, 0, 0, w);
    back.setColorAt(0, QColor(236, 240, 243));
    back.setColorAt(1, QColor(210, 217, 223));
    p.setPen(QPen(QColor(200, 206, 212), 1));
    p.setBrush(back);
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.save();
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 171, 182));
    p.drawEllipse(QPointF(w * 0.5, w * 0.40), w * 0.18, w * 0.20);
    p.drawEllipse(QPointF(w * 0.5, w * 1.02), w * 0.37, w * 0.33);
    p.restore();
}

// A pop-up panel's frame: a white panel with a dark edge and a pointer notch in
// its top edge, centred at `notchX`; the panel starts 7 pixels down.
void paintPopupFrame(QPainter& p, const QRect& r, qreal notchX)
{
    const qreal top = 7.5;
    const QRectF body = QRectF(r).adjusted(0.5, top, -0.5, -0.5);
    QPainterPath frame;
    frame.moveTo(body.left() + 4, body.top());
    frame.lineTo(notchX - 7, body.top());
    frame.lineTo(notchX, 0.5);
    frame.lineTo(notchX + 7, body.top());
    frame.lineTo(body.right() - 4, body.top());
    frame.quadTo(body.topRight(), QPointF(body.right(), body.top() + 4));
    frame.lineTo(body.right(), body.bottom() - 4);
    frame.quadTo(body.bottomRight(), QPointF(body.right() - 4, body.bottom()));
    frame.lineTo(body.left() + 4, body.bottom());
    frame.quadTo(body.bottomLeft(), QPointF(body.left(), body.bottom() - 4));
    frame.lineTo(body.left(), body.top() + 4);
    frame.quadTo(body.topLeft(), QPointF(body.left() + 4, body.top()));
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(244, 246, 248));
    p.setPen(QPen(QColor(96, 106, 116), 1));
    p.setBrush(g);
    p.drawPath(frame);
}

// The news window's ground: white with a light teal band under the title row.
void paintNewsGround(QPainter& p, const QRect& r)
{
    p.fillRect(r, Qt::white);
    QLinearGradient band(0, 0, 0, 40);
    band.setColorAt(0, QColor(222, 238, 240));
    band.setColorAt(1, QColor(245, 250, 250));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 36), band);
    p.fillRect(QRect(r.left(), 36, r.width(), 1), QColor(200, 220, 222));
}

// The program's plum badge at any size.
void paintPlum(QPainter& p, const QRectF& box)
{
    const qreal w = box.width();
    const QPointF o = box.topLeft();
    const QRectF fruit(o.x() + w * 0.08, o.y() + w * 0.18, w * 0.84, w * 0.80);
    QRadialGradient g(fruit.center() - QPointF(w * 0.15, w * 0.15), w * 0.6);
    g.setColorAt(0, QColor(186, 96, 190));
    g.setColorAt(1, QColor(104, 34, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(fruit);
    QPainterPath leaf;
    leaf.moveTo(o + QPointF(w * 0.50, w * 0.22));
    leaf.cubicTo(o + QPointF(w * 0.56, w * 0.02), o + QPointF(w * 0.86, 0), o + QPointF(w * 0.92, w * 0.06));
    leaf.cubicTo(o + QPointF(w * 0.82, w * 0.22), o + QPointF(w * 0.64, w * 0.26),
                 o + QPointF(w * 0.50, w * 0.22));
    p.setBrush(kGreen);
    p.drawPath(leaf);
    p.setBrush(Qt::white);
    p.drawEllipse(o + QPointF(w * 0.42, w * 0.72), w * 0.12, w * 0.09);
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, w * 0.08), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(o + QPointF(w * 0.52, w * 0.72), o + QPointF(w * 0.52, w * 0.36));
    p.drawLine(o + QPointF(w * 0.52, w * 0.38), o + QPointF(w * 0.68, w * 0.46));
}

// The news window's logo, 105 x 24: the badge and "Plumo 资讯".
void paintNewsLogo(QPainter& p, const QRect& r)
{
    paintPlum(p, QRectF(r.left() + 1, r.top() + 1, 22, 22));
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kTeal);
    p.drawText(QRectF(r.left() + 27, r.top(), r.width() - 27, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Plumo 资讯"));
}

// The minimise button of the news window, beside the mini close button.
void paintMiniMinimise(QPainter& p, const QRect& r, const QString& state)
{
    QColor glyph(96, 106, 116);
    if (isState(state, "_hover") || isState(state, "_pressed")) {
        p.setPen(Qt::NoPen);
        p.setBrush(isState(state, "_hover") ? QColor(120, 130, 140) : QColor(80, 90, 100));
        p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        glyph = Qt::white;
    }
    p.setPen(QPen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-4, 1.5), c + QPointF(4, 1.5));
}

// The about box's logo: a large badge.
void paintAboutLogo(QPainter& p, const QRect& r)
{
    paintPlum(p, QRectF(r).adjusted(4, 4, -4, -4));
}

// Small contact icons, 16 x 16.
void paintContactIcon(QPainter& p, const QRect& r, const QString& kind)
{
    const QRectF f = QRectF(r).adjusted(1, 1, -1, -1);
    const QPointF c = f.center();
    p.setPen(Qt::NoPen);
    if (kind == QLatin1String("qq")) {
        paintQBadge(p, c, 7);
    } else if (kind == QLatin1String("tel")) {
        p.setBrush(kGreen);
        p.drawEllipse(f);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(c.x() - 4, c.y() - 4, 8, 8), 120 * 16, 200 * 16);
    } else if (kind == QLatin1String("email")) {
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(f.left(), f.top() + 2.5, f.width(), f.height() - 5), 1.5, 1.5);
        p.setPen(QPen(Qt::white, 1.3));
        p.drawPolyline(QPolygonF(
            {QPointF(f.left() + 1, f.top() + 4), c + QPointF(0, 1), QPointF(f.right() - 1, f.top() + 4)}));
    } else if (kind == QLatin1String("vip")) {
        p.setBrush(kGold);
        QPolygonF crown({QPointF(f.left(), f.bottom() - 3), QPointF(f.left(), f.top() + 4),
                         QPointF(f.left() + f.width() * 0.3, f.top() + 7), QPointF(c.x(), f.top()),
                         QPointF(f.right() - f.width() * 0.3, f.top() + 7), QPointF(f.right(), f.top() + 4),
                         QPointF(f.right(), f.bottom() - 3)});
        p.drawPolygon(crown);
        p.setBrush(kGoldDark);
        p.drawRect(QRectF(f.left(), f.bottom() - 2.5, f.width(), 2.5));
    }
}

QList<PictureEntry> memberTable()
{
    const QStringList pressable{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    QList<PictureEntry> t;

    // The user bar.
    t << PictureEntry{QStringLiteral("sysButton/left_button"), QSize(24, 24), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) { paintArrowButton(p, r, s, true); }};
    t << PictureEntry{
        QStringLiteral("sysButton/right_button"), QSize(24, 24), pressable,
        [](QPainter& p, const QRect& r, const QString& s) { paintArrowButton(p, r, s, false); }};
    t << PictureEntry{QStringLiteral("sysButton/refresh_button"), QSize(24, 24), pressable,
                      paintRefreshButton};
    t << PictureEntry{QStringLiteral("mini/home_button"), QSize(24, 24), pressable, paintHomeButton};
    for (const char* kind : {"shink", "expend", "changeskin", "menu", "minimun", "close"}) {
        const QString k = QString::fromLatin1(kind);
        t << PictureEntry{
            QStringLiteral("sysButton/%1_button").arg(k), QSize(28, 22), pressable,
            [k](QPainter& p, const QRect& r, const QString& s) { paintWindowButton(p, r, s, k); }};
    }
    t << PictureEntry{QStringLiteral("sysButton/vip_button"), QSize(23, 12), {}, single(paintVipBadge)};

    // Sign-in and registration.
    t << PictureEntry{QStringLiteral("sysButton/bnt_login"), QSize(110, 27), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintActionButton(p, r, s, QStringLiteral("登  录"));
                      }};
    t << PictureEntry{QStringLiteral("sysButton/bnt_register"), QSize(110, 27), pressable,
                      [](QPainter& p, const QRect& r, const QString& s) {
                          paintActionButton(p, r, s, QStringLiteral("注  册"));
                      }};
    t << PictureEntry{QStringLiteral("dialogui/qqlogin"), QSize(120, 27), {}, single(paintQqLogin)};
    t << PictureEntry{QStringLiteral("sysButton/delete"), QSize(14, 14), {}, single(paintDeleteMark)};
    t << PictureEntry{QStringLiteral("sysButton/sina"), QSize(40, 40), {}, single(paintPartnerMark)};
    for (int frame = 1; frame <= 8; ++frame)
        t << PictureEntry{
            QStringLiteral("dialogui/%1").arg(frame),
            QSize(48, 48),
            {},
            [frame](QPainter& p, const QRect& r, const QString&) { paintLoadingFrame(p, r, frame); }};

    // The pop-up panels.
    t << PictureEntry{QStringLiteral("dialogui/big_user"), QSize(121, 121), {}, single(paintBigMember)};
    // ":/dialogui/changeskin_bg", the panels' background, is the skin chooser's picture.
    t << PictureEntry{QStringLiteral("sysButton/dingcai_block"),
                      QSize(185, 73),
                      {},
                      [](QPainter& p, const QRect& r, const QString&) { paintPopupFrame(p, r, 16); }};
    t << PictureEntry{QStringLiteral("sysButton/small_block1"),
                      QSize(294, 125),
                      {},
                      [](QPainter& p, const QRect& r, const QString&) { paintPopupFrame(p, r, 30); }};

    // The news window, the about box and the main menu.
    t << PictureEntry{QStringLiteral("dialogui/mimi_bg"), QSize(700, 450), {}, single(paintNewsGround)};
    t << PictureEntry{QStringLiteral("dialogui/mimi_logo"), QSize(105, 24), {}, single(paintNewsLogo)};
    t << PictureEntry{QStringLiteral("mini/minimin"), QSize(18, 18), pressable, paintMiniMinimise};
    t << PictureEntry{QStringLiteral("dialogui/about_logo"), QSize(100, 100), {}, single(paintAboutLogo)};
    for (const char* kind : {"qq", "tel", "email"}) {
        const QString k = QString::fromLatin1(kind);
        t << PictureEntry{QStringLiteral("dialogui/about_%1").arg(k),
                          QSize(16, 16),
                          {},
                          [k](QPainter& p, const QRect& r, const QString&) { paintContactIcon(p, r, k); }};
    }
    t << PictureEntry{
        QStringLiteral("dialogui/menu_vip"),
        QSize(16, 16),
        {},
        [](QPainter& p, const QRect& r, const QString&) { paintContactIcon(p, r, QStringLiteral("vip")); }};
    return t;
}

} // namespace

void drawMemberPictures(PictureSink& sink)
{
    sink.addTable(memberTable());
}
