/*
 * Draws a white panel ten pixels in from the window's edges and rings it with ten outlines that
 * fade outwards. Where the window system shows no translucency the ground is filled first, and the
 * constructor hands the shape from paintedShape() to keepWindowShape(). A left press arms dragging
 * and stores the pointer's offset, which later moves subtract to place the window.
 */
#include "dropshadowdialog.h"

#include "windowtranslucency.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{
// Ground under the shadow where the window system shows no translucency.
const QColor kOpaqueGround(236, 238, 240);
} // namespace

DropShadowDialog::DropShadowDialog(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    // Passed as a function because the size and a derived class's paintedShape() are not settled
    // while this constructor runs.
    keepWindowShape(this, [this] { return paintedShape(); });
}

QRegion DropShadowDialog::paintedShape() const
{
    return QRegion(6, 6, width() - 12, height() - 12);
}

DropShadowDialog::~DropShadowDialog() = default;

// Falls with the square root of i: 150 at 0, 100 at 1, 50 at 4 and 0 at 9. At 10 it would be
// negative.
int DropShadowDialog::shadowAlpha(int i)
{
    return int(150 - std::sqrt(double(i)) * 50);
}

void DropShadowDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    m_dragOffset = event->globalPos() - pos();
}

void DropShadowDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_leftPressed = false;
}

void DropShadowDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_leftPressed)
        move(event->globalPos() - m_dragOffset);
}

void DropShadowDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!translucentWindowsShown())
        painter.fillRect(rect(), kOpaqueGround); // transparent pixels would show black

    QPainterPath panel;
    panel.setFillRule(Qt::WindingFill);
    panel.addRect(10, 10, width() - 20, height() - 20);
    painter.fillPath(panel, QBrush(Qt::white));

    QColor color(0, 0, 0, 50);
    // Outline 0 lies on the panel's edge, outline 9 one pixel inside the window's.
    for (int i = 0; i < 10; ++i) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRect(10 - i, 10 - i, width() - (10 - i) * 2, height() - (10 - i) * 2);
        color.setAlpha(shadowAlpha(i));
        painter.setPen(color);
        painter.drawPath(path);
    }
}
