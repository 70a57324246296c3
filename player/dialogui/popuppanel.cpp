#include "popuppanel.h"

#include "windowtranslucency.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

void initPopupPanel(QWidget* panel, const QString& picture)
{
    panel->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->installEventFilter(panel);
    keepPictureWindowShape(panel, picture);
}

void paintPopupPanel(QWidget* panel, const QString& picture)
{
    QPainter painter(panel);
    painter.drawPixmap(QRect(1, 1, panel->width() - 2, panel->height() - 2), QPixmap(picture));
}

bool isPopupDeactivation(const QEvent* event)
{
    return event && event->type() == QEvent::WindowDeactivate;
}
