// Pictures of the radio page: the player buttons of the expanded station row,
// the row buttons (dislike, share, collect the song, delete the station), the
// picture of a station without one, and the two tool bar buttons.
//
// The palette of the painted lists: light grey glyphs on the dark translucent
// page, the page's orange for playing and favourites, the site's green for
// adding, red for removing.
#include "picgen.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace
{

const QColor kGlyph(210, 210, 210);
const QColor kOrange(255, 180, 0);
const QColor kGreen(110, 190, 10);
const QColor kRed(232, 72, 56);

// ---- player buttons of the expanded row (26 x 26) ----------------------------

// A dark disc with an orange ring.
void paintPlayerDisc(QPainter& p, const QRect& r)
{
    const QRectF disc = QRectF(r).adjusted(1, 1, -1, -1);
    QRadialGradient g(disc.center(), disc.width() / 2);
    g.setColorAt(0, QColor(70, 70, 70, 220));
    g.setColorAt(1, QColor(25, 25, 25, 220));
    p.setPen(QPen(kOrange, 1.4));
    p.setBrush(g);
    p.drawEllipse(disc);
}

void paintPlay(QPainter& p, const QRect& r)
{
    paintPlayerDisc(p, r);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawPolygon(QPolygonF({QPointF(10.5, 7.5), QPointF(19, 13), QPointF(10.5, 18.5)}));
}

void paintPause(QPainter& p, const QRect& r)
{
    paintPlayerDisc(p, r);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(9, 8, 3, 10), 1, 1);
    p.drawRoundedRect(QRectF(14, 8, 3, 10), 1, 1);
}

void paintNext(QPainter& p, const QRect& r)
{
    paintPlayerDisc(p, r);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawPolygon(QPolygonF({QPointF(8.5, 8), QPointF(15.5, 13), QPointF(8.5, 18)}));
    p.drawRect(QRectF(15.5, 8, 2, 10));
}

// ---- row buttons (18 x 18) ---------------------------------------------------

QPainterPath heartPath()
{
    QPainterPath heart;
    heart.moveTo(9, 15);
    heart.cubicTo(2, 10, 2.5, 4, 6, 4);
    heart.cubicTo(7.6, 4, 8.6, 5, 9, 6.2);
    heart.cubicTo(9.4, 5, 10.4, 4, 12, 4);
    heart.cubicTo(15.5, 4, 16, 10, 9, 15);
    return heart;
}

// A heart broken in two: never play this song on this station again.
void paintNotLike(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(heartPath());
    p.setPen(QPen(kRed, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 6.2), QPointF(7.6, 9), QPointF(10.2, 10.6), QPointF(8.8, 14.5)}));
}

// Three joined dots: share.
void paintShare(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    const QPointF a(5, 9), b(13, 4.8), c(13, 13.2);
    p.setPen(QPen(kGlyph, 1.2));
    p.drawLine(a, b);
    p.drawLine(a, c);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawEllipse(b, 2.2, 2.2);
    p.drawEllipse(c, 2.2, 2.2);
    p.setBrush(kOrange);
    p.drawEllipse(a, 2.4, 2.4);
}

// A green plus in a ring: add the song to a cloud folder.
void paintAddSong(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 9), 6, 6);
    p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 6), QPointF(9, 12));
    p.drawLine(QPointF(6, 9), QPointF(12, 9));
}

// A cross: remove the station from the list.
void paintDelete(QPainter& p, const QRect& r)
{
    paintRowTile(p, r);
    p.setPen(QPen(kGlyph, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 5.5), QPointF(5.5, 12.5));
}

// ---- a station without a picture (39 x 39) -----------------------------------

// A record on a dark square.
void paintStationPlaceholder(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(40, 40, 40));
    const QPointF c = QRectF(r).center();
    QRadialGradient g(c, 17);
    g.setColorAt(0, QColor(60, 60, 60));
    g.setColorAt(1, QColor(15, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 17, 17);
    p.setPen(QPen(QColor(255, 255, 255, 40), 0.8));
    p.setBrush(Qt::NoBrush);
    for (qreal radius : {14.0, 11.5, 9.0})
        p.drawEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(c, 5.5, 5.5);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(c, 1.4, 1.4);
}

// ---- tool bar buttons (24 high) ----------------------------------------------

// A flat button: a lighter band on hover, a darker one pressed.
void paintBarButton(QPainter& p, const QRect& r, const QString& state)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(r).adjusted(0.5, 2.5, -0.5, -1.5), 3, 3);
    if (isState(state, "_hover"))
        p.fillPath(body, QColor(255, 255, 255, 40));
    else if (isState(state, "_pressed"))
        p.fillPath(body, QColor(0, 0, 0, 70));
}

void paintBarText(QPainter& p, const QRectF& area, const QString& text, const QString& state)
{
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(isState(state, "") ? kGlyph : QColor(255, 255, 255));
    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Two crossing arrows and "随机电台": play a station picked at random.
void paintRandomStation(QPainter& p, const QRect& r, const QString& state)
{
    paintBarButton(p, r, state);
    const QColor arrow = isState(state, "") ? kOrange : QColor(255, 200, 60);
    p.setPen(QPen(arrow, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath down;
    down.moveTo(4, 8);
    down.cubicTo(10, 8, 12, 17, 19, 17);
    QPainterPath up;
    up.moveTo(4, 17);
    up.cubicTo(10, 17, 12, 8, 19, 8);
    p.drawPath(down);
    p.drawPath(up);
    p.drawPolyline(QPolygonF({QPointF(17, 5.5), QPointF(19.5, 8), QPointF(17, 10.5)}));
    p.drawPolyline(QPolygonF({QPointF(17, 14.5), QPointF(19.5, 17), QPointF(17, 19.5)}));
    paintBarText(p, QRectF(26, 0, r.width() - 26, r.height()), QStringLiteral("随机播放电台"), state);
}

// "+" and "添加电台": open the stations of the site.
void paintAddStation(QPainter& p, const QRect& r, const QString& state)
{
    paintBarButton(p, r, state);
    p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 7.5), QPointF(10, 17.5));
    p.drawLine(QPointF(5, 12.5), QPointF(15, 12.5));
    paintBarText(p, QRectF(19, 0, r.width() - 19, r.height()), QStringLiteral("添加电台"), state);
}

} // namespace

void drawRadioPictures(PictureSink& sink)
{
    auto single = [](auto f) { return [f](QPainter& p, const QRect& r, const QString&) { f(p, r); }; };
    const QStringList button{QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    QList<PictureEntry> t;
    t << PictureEntry{QStringLiteral("sysButton/radioplay_button"), QSize(26, 26), {}, single(paintPlay)};
    t << PictureEntry{QStringLiteral("sysButton/radiopause_button"), QSize(26, 26), {}, single(paintPause)};
    t << PictureEntry{QStringLiteral("sysButton/radionext_button"), QSize(26, 26), {}, single(paintNext)};
    t << PictureEntry{
        QStringLiteral("sysButton/radionotlike_button"), QSize(18, 18), {}, single(paintNotLike)};
    t << PictureEntry{QStringLiteral("sysButton/small_share"), QSize(18, 18), {}, single(paintShare)};
    t << PictureEntry{QStringLiteral("sysButton/radioadd_button"), QSize(18, 18), {}, single(paintAddSong)};
    t << PictureEntry{QStringLiteral("sysButton/down_delete"), QSize(18, 18), {}, single(paintDelete)};
    t << PictureEntry{QStringLiteral("sysButton/dj"), QSize(39, 39), {}, single(paintStationPlaceholder)};
    t << PictureEntry{QStringLiteral("sysButton/radiosequance"), QSize(129, 24), button, paintRandomStation};
    t << PictureEntry{QStringLiteral("sysButton/radioadd_buttonbig"), QSize(74, 24), button, paintAddStation};
    sink.addTable(t);
}
