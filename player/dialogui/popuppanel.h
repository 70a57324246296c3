#pragma once

// What the anchored pop-up panels (member info, VIP reminder, vote counts, track
// info) share: a frameless translucent window painted from one background
// picture, which closes or hides itself when its window loses activation.
//
//     Panel::Panel(QWidget* parent) : QWidget(parent) { initPopupPanel(this, kPicture); ... }
//     bool Panel::eventFilter(QObject* o, QEvent* e)
//     {
//         if (isPopupDeactivation(e)) close();
//         return QWidget::eventFilter(o, e);
//     }
//     void Panel::paintEvent(QPaintEvent*) { paintPopupPanel(this); }

#include <QString>

class QEvent;
class QWidget;

// Frameless dialog window, translucent background, its own event filter, the
// panel's background `picture`, and where translucency is not shown a mask of
// the opaque part of that picture.
void initPopupPanel(QWidget* panel, const QString& picture);
// The panel's picture scaled into (1, 1, width - 2, height - 2); nothing else.
void paintPopupPanel(QWidget* panel);
// True for the event that tells a window it lost activation.
bool isPopupDeactivation(const QEvent* event);
