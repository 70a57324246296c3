/*
 * Wraps a SingleInstance in a QApplication: calls are passed on to it, and its messageReceived
 * signal is relayed as the application's own.
 */
#include "qtsingleapplication.h"

#include "singleinstance.h"

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv), instance(new SingleInstance(id, this))
{
    connect(instance, &SingleInstance::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication()
{
    // Deleted here rather than left to the parent's child clean-up, which would run only after
    // QApplication's destructor.
    delete instance;
}

bool QtSingleApplication::isRunning() const
{
    return instance->isRunning();
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return instance->sendMessage(message, timeout);
}

QString QtSingleApplication::id() const
{
    return instance->id();
}
