/*
 * Fills a station model and puts it in place: a load drops the selected model if there are any
 * models, makes a new one and selects it. The constructor starts with an empty load, while the
 * list overload turns records into items and hands them to the model in one batch. Both set the
 * current model only when there is none.
 */
#include "radiomanager.h"

#include "entity_radio.h"
#include "radioitem.h"

#include <QTimer>

namespace
{
const QString kModelName = QStringLiteral("value");
} // namespace

RadioManager::RadioManager(QObject* parent) : PaintedListManagerOf(parent)
{
    makeAutosaveTimer();
    connect(m_timer, &QTimer::timeout, this, &RadioManager::writePlayLists);
    readPlayLists();
    readPlayOrder();
    readSettings();
}

void RadioManager::readPlayLists()
{
    if (!m_models.isEmpty())
        removePlayList(selectedPlayList());
    selectPlayList(appendModel(kModelName));
    if (!m_current && m_selected)
        m_current = m_selected;
}

void RadioManager::readPlayLists(QList<Entity_Radio*>* list)
{
    if (!m_models.isEmpty())
        removePlayList(selectedPlayList());
    RadioModel* model = appendModel(kModelName);

    QList<RadioItem*> items;
    if (list) {
        for (const Entity_Radio* radio : qAsConst(*list)) {
            if (!radio)
                continue;
            auto* item = new RadioItem;
            item->insert(RadioItem::Id, QString::number(radio->RID));
            item->insert(RadioItem::ImageUrl, radio->imgURL);
            item->insert(RadioItem::LikeCount, QString::number(radio->SCcount));
            item->insert(RadioItem::Name, radio->ZZname);
            items << item;
        }
    }
    // Added outside the null check, so a null or empty list still gives a model with this one row.
    items << RadioItem::makeAddStationItem();
    model->add(items);

    selectPlayList(model);
    if (!m_current && m_selected)
        m_current = m_selected;
}

void RadioManager::writePlayLists() {}
void RadioManager::sortSelection(int) {}
void RadioManager::sort(int) {}
