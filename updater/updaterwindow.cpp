/*
 * Shows a picture as the whole window and lets a left drag move it. setBackground stores the
 * pixmap that paintEvent draws, while the press records an offset that later moves reuse until a
 * button release ends the drag.
 */
#include "updaterwindow.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

UpdaterWindow::UpdaterWindow(QWidget* parent) : QMainWindow(parent) {}

UpdaterWindow::~UpdaterWindow()
{
    delete m_background;
}

void UpdaterWindow::setBackground(const QString& resource)
{
    delete m_background;
    m_background = new QPixmap(resource);
    // A picture that fails to load leaves the previous size and mask in place.
    if (!m_background->isNull()) {
        resize(m_background->size());
        setMask(m_background->mask());
    }
}

void UpdaterWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    // Pressing at (130, 90) with the window at (100, 50) stores (30, 40).
    m_dragOffset = event->globalPos() - pos();
}

void UpdaterWindow::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    m_dragging = false;
}

void UpdaterWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    } else {
        event->ignore();
    }
}

void UpdaterWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (!m_background)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, m_background->width(), m_background->height()), QBrush(*m_background));
}
