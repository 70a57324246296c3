/*
 * Connects the page bridge to Qt's parent ownership and debug log.
 */
#include "duridapi.h"

#include <QDebug>

DuridApi::DuridApi(QObject* parent) : QObject(parent) {}

void DuridApi::os_foo(QString msg)
{
    qDebug().noquote() << "foo called, it want's it's bar back--" + msg;
}
