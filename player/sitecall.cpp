/*
 * Compares the calling thread with the application object's; false while no application object
 * exists.
 */
#include "sitecall.h"

#include <QCoreApplication>
#include <QThread>

bool isGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread();
}
