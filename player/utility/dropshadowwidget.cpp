/*
 * Paints a thin black frame and turns left-button input into window moves and a maximise toggle. A
 * press stores the pointer's offset, moves apply it while the button is held, and a double-click
 * switches between the screen's available area and the geometry saved before. The toggle also
 * depends on viewMode, one global shared by the windows of this class.
 */
#include "dropshadowwidget.h"

#include "windowtranslucency.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

int viewMode = 1;

DropShadowWidget::DropShadowWidget(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
}

DropShadowWidget::~DropShadowWidget() = default;

void DropShadowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    m_dragOffset = event->globalPos() - pos();
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_leftPressed = false;
}

void DropShadowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggleMaximized();
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_leftPressed)
        move(event->globalPos() - m_dragOffset);
}

void DropShadowWidget::toggleMaximized()
{
    // In the other view modes both the geometry and m_maximized stay as they are, so the flag
    // keeps matching the last toggle.
    if (viewMode != 1)
        return;
    if (m_maximized) {
        setGeometry(m_restoreGeometry);
    } else {
        // Must be read before setGeometry() replaces it, since the way back uses this copy.
        m_restoreGeometry = geometry();
        setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    }
    m_maximized = !m_maximized;
}

void DropShadowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!translucentWindowsShown())
        painter.fillRect(rect(), Qt::white); // transparent pixels would show black
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Inset by one pixel so that the outline's pen stays inside the widget.
    path.addRect(QRectF(1, 1, width() - 2, height() - 2));
    QColor color(QStringLiteral("black"));
    color.setAlpha(255);
    painter.setPen(color);
    painter.drawPath(path);
}
