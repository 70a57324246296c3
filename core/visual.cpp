/*
 * Keeps one process-wide list of visuals and passes sample blocks and clears to its members. The
 * core enters through feedVisuals() and clearVisuals(); widgets join with add() and leave with
 * remove(), which closing and destruction also call.
 */
#include "visual.h"

#include "samplefeed.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace
{
QMutex g_visualMutex;
QList<Visual*> g_visuals; // guarded by g_visualMutex
QPointer<QWidget> g_parent;
QPointer<QObject> g_receiver;
QByteArray g_slot;
} // namespace

Visual::Visual(QWidget* parent) : QWidget(parent) {}

Visual::~Visual()
{
    remove(this);
}

void Visual::initialize(QWidget* parent, QObject* receiver, const char* slot)
{
    g_parent = parent;
    g_receiver = receiver;
    // The text is copied, so the caller's string need not outlive the call.
    g_slot = slot ? QByteArray(slot) : QByteArray();
}

void Visual::add(Visual* visual)
{
    if (!visual)
        return;
    QMutexLocker lock(&g_visualMutex);
    // A visual listed twice would get the same samples twice.
    if (!g_visuals.contains(visual))
        g_visuals.append(visual);
}

void Visual::remove(Visual* visual)
{
    // Waits for a running feed or clear to finish.
    QMutexLocker lock(&g_visualMutex);
    g_visuals.removeAll(visual);
}

QMutex* Visual::mutex()
{
    return &g_visualMutex;
}

void Visual::feedAll(short* data, qint64 size, int chan)
{
    // Held for the whole loop, so a slow add() delays remove() too.
    QMutexLocker lock(&g_visualMutex);
    for (Visual* v : qAsConst(g_visuals))
        v->add(data, size, chan);
}

void Visual::clearAll()
{
    QMutexLocker lock(&g_visualMutex);
    for (Visual* v : qAsConst(g_visuals))
        v->clear();
}

int Visual::registeredCount()
{
    QMutexLocker lock(&g_visualMutex);
    return g_visuals.size();
}

void Visual::closeEvent(QCloseEvent* event)
{
    remove(this);
    QWidget::closeEvent(event);
}

namespace PlumoCore
{

void feedVisuals(short* data, qint64 size, int chan)
{
    Visual::feedAll(data, size, chan);
}

void clearVisuals()
{
    Visual::clearAll();
}

} // namespace PlumoCore
