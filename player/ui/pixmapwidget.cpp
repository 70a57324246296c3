/*
 * Draws the stored picture through the widget's style; setPixmap() resizes before repainting, so a
 * null picture asks for size 0 by 0.
 */
#include "pixmapwidget.h"

#include <QPainter>
#include <QStyle>

PixmapWidget::PixmapWidget(QWidget* parent) : QWidget(parent) {}

void PixmapWidget::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    resize(m_pixmap.size());
    update();
}

void PixmapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemPixmap(&painter, rect(), Qt::AlignCenter, m_pixmap);
}
