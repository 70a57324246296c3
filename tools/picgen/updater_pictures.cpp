/*
 * Paints the updater's window backgrounds, icon, close button and action button, and hands them to
 * the sink as one table. Each entry pairs a name and size with an optional list of states and a
 * small lambda that calls the matching painter. The two backgrounds share one painter and differ
 * by a flag, while the buttons pick their colours by comparing the state's text, so the names in
 * the table and in the painters must stay the same.
 */
#include "picgen.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace
{

const QColor kTitleGreen(86, 170, 28);
const QColor kTitleGreenDark(58, 130, 12);

// The frameless window: rounded corners (left transparent, so the window's mask
// cuts them off), a green title band and a light body.
void paintWindow(QPainter& p, const QRect& r, bool warning)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(outline);

    p.save();
    // The band and footer are plain rectangles; the clip keeps them out of the rounded corners,
    // which must stay transparent.
    p.setClipPath(outline);
    // The gradient uses absolute coordinates from 0 to 30, so it fits the band only when the
    // picture starts at y = 0.
    QLinearGradient band(0, 0, 0, 30);
    band.setColorAt(0, kTitleGreen.lighter(115));
    band.setColorAt(1, kTitleGreenDark);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 30), band);
    // bottom() is the last row, so in a picture 300 high the footer covers rows 255 to 299 and the
    // line above it is row 254.
    p.fillRect(QRect(r.left(), r.bottom() - 44, r.width(), 45), QColor(236, 240, 232));
    p.setPen(QColor(214, 220, 208));
    p.drawLine(r.left(), r.bottom() - 45, r.right(), r.bottom() - 45);
    if (warning) {
        // A soft exclamation sign behind the message.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 196, 40, 60));
        // This draws a plain disc of radius 58. Its centre at y = 122 puts it between 64 and 180,
        // clear of band and footer, and alpha 60 lets the body show through.
        p.drawEllipse(QPoint(r.center().x(), 122), 58, 58);
    }
    // Lifts the clip again, along with the pen and brush set since save().
    p.restore();
}

// A small white note on a green disc: the program's icon.
void paintIcon(QPainter& p, const QRect& r)
{
    const QRectF disc = QRectF(r).adjusted(2, 2, -2, -2);
    QLinearGradient g(disc.topLeft(), disc.bottomRight());
    g.setColorAt(0, kTitleGreen.lighter(130));
    g.setColorAt(1, kTitleGreenDark);
    p.setPen(QPen(Qt::white, r.width() / 24.0));
    p.setBrush(g);
    p.drawEllipse(disc);

    // The note is laid out in fractions of the width, measured from the origin. At 48 pixels the
    // left head is centred at (18.24, 32.64), and its stem at 22.56 runs along the head's right
    // edge.
    const qreal w = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(w * 0.38, w * 0.68), w * 0.11, w * 0.085);
    p.drawEllipse(QPointF(w * 0.66, w * 0.62), w * 0.11, w * 0.085);
    p.setPen(QPen(Qt::white, w * 0.05, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(w * 0.47, w * 0.68), QPointF(w * 0.47, w * 0.26));
    p.drawLine(QPointF(w * 0.75, w * 0.62), QPointF(w * 0.75, w * 0.20));
    p.setPen(QPen(Qt::white, w * 0.09, Qt::SolidLine, Qt::FlatCap));
    // The slanted beam is thick enough to cover the upper ends of both stems.
    p.drawLine(QPointF(w * 0.47, w * 0.28), QPointF(w * 0.75, w * 0.22));
}

void paintClose(QPainter& p, const QRect& r, const QString& state)
{
    // The normal state matches neither test and gets only the white cross, leaving the background
    // transparent.
    if (state == QLatin1String("-hover"))
        p.fillRect(r, QColor(232, 72, 56));
    else if (state == QLatin1String("-pressed"))
        p.fillRect(r, QColor(178, 42, 30));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = QRectF(r).center();
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

void paintActionButton(QPainter& p, const QRect& r, const QString& state)
{
    QColor top = QColor(132, 204, 44);
    QColor bottom = QColor(96, 170, 18);
    if (state == QLatin1String("_hover")) {
        top = top.lighter(112);
        bottom = bottom.lighter(112);
    } else if (state == QLatin1String("_pressed")) {
        // The pressed face is one flat colour: top is taken from the old bottom first, then bottom
        // is set equal to it. The border is derived from bottom afterwards and so follows the
        // state.
        top = bottom.darker(110);
        bottom = top;
    }
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(125), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

} // namespace

void drawUpdaterPictures(PictureSink& sink)
{
    // The close button's states begin with '-' and the other button's with '_', exactly as their
    // painters test them.
    const QList<PictureEntry> table = {
        {QStringLiteral("images/autoUpdate_bg"),
         QSize(406, 300),
         {},
         [](QPainter& p, const QRect& r, const QString&) { paintWindow(p, r, false); }},
        {QStringLiteral("images/autoUpdate_bg2"),
         QSize(406, 300),
         {},
         [](QPainter& p, const QRect& r, const QString&) { paintWindow(p, r, true); }},
        {QStringLiteral("images/im"),
         QSize(48, 48),
         {},
         [](QPainter& p, const QRect& r, const QString&) { paintIcon(p, r); }},
        {QStringLiteral("images/close"),
         QSize(32, 20),
         {QStringLiteral("-normal"), QStringLiteral("-hover"), QStringLiteral("-pressed")},
         [](QPainter& p, const QRect& r, const QString& s) { paintClose(p, r, s); }},
        {QStringLiteral("images/update_cancel"),
         QSize(71, 23),
         {QStringLiteral("_normal"), QStringLiteral("_hover"), QStringLiteral("_pressed")},
         [](QPainter& p, const QRect& r, const QString& s) { paintActionButton(p, r, s); }},
    };
    sink.addTable(table);
}
