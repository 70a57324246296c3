/*
 * Gives a widget the frame, translucency and painted background of a pop-up panel, keeping the
 * picture's path in a dynamic property of the widget so that setup and painting share it without a
 * common base class.
 */
#include "popuppanel.h"

#include "windowtranslucency.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace
{
// The panel's picture, named once by initPopupPanel().
const char* const kPictureProperty = "popupPanelPicture";
} // namespace

void initPopupPanel(QWidget* panel, const QString& picture)
{
    panel->setProperty(kPictureProperty, picture);
    panel->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->installEventFilter(panel);
    keepPictureWindowShape(panel, picture);
}

void paintPopupPanel(QWidget* panel)
{
    QPainter painter(panel);
    // A 100 by 60 panel gets the picture scaled to 98 by 58, one pixel in from each edge.
    painter.drawPixmap(QRect(1, 1, panel->width() - 2, panel->height() - 2),
                       QPixmap(panel->property(kPictureProperty).toString()));
}

bool isPopupDeactivation(const QEvent* event)
{
    return event && event->type() == QEvent::WindowDeactivate;
}
