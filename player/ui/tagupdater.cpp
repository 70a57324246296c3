/*
 * Everything hangs on the observed object's destroyed signal: the row is settled at once, the
 * parentless updater goes later through the event loop.
 */
#include "tagupdater.h"

#include "playlistitem.h"

TagUpdater::TagUpdater(QObject* observable, PlayListItem* item)
    : QObject(nullptr), m_observable(observable), m_item(item)
{
    m_item->setFlag(1);
    connect(m_observable, &QObject::destroyed, this, &TagUpdater::updateTag);
    connect(m_observable, &QObject::destroyed, this, &QObject::deleteLater);
}

void TagUpdater::updateTag()
{
    if (!m_item)
        return;
    // Flag 2 leaves the row for this object to delete.
    if (m_item->flag() == 2) {
        delete m_item;
        m_item = nullptr;
        return;
    }
    m_item->updateTags();
    m_item->setFlag(0);
}
