#include "desktopcentre.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QWidget>

void centreOnDesktop(QWidget* window)
{
    const QRect desktop = QApplication::desktop()->geometry();
    window->move((desktop.width() - window->width()) / 2, (desktop.height() - window->height()) / 2);
}
