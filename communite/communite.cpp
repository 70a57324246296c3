/*
 * Turns plain method calls into Qt signals, one per Event_ method, on a single object kept in a
 * static pointer.
 */
#include "communite.h"

#include <QtGlobal>

Communite* Communite::m_instance = nullptr;
MediaPlayer* Communite::m_player = nullptr;

Communite::Communite(QObject* parent, MediaPlayer* player) : QObject(parent)
{
    if (m_instance)
        qFatal("Communite: only one instance is allowed");
    m_player = player;
    m_instance = this;
}

Communite::~Communite()
{
    // Without this, instance() would answer a dangling pointer and no new relay could be created.
    m_instance = nullptr;
}

Communite* Communite::instance()
{
    return m_instance;
}

void Communite::Event_ClickClose()
{
    emit clickClose();
}

void Communite::Event_ClickExitApp()
{
    emit clickExitApp();
}

void Communite::Event_ClickHideIcon()
{
    emit clickHideIcon();
}
