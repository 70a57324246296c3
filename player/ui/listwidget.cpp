#include "listwidget.h"

#include "playlistitem.h"
#include "playlistmodel.h"

#include <QPainter>

ListWidget::ListWidget(QWidget* parent) : QWidget(parent) {}

ListWidget::~ListWidget() = default;

void ListWidget::setModel(PlayListModel* selected, PlayListModel* previous)
{
    Q_UNUSED(previous)
    m_model = selected;
    m_first = 0;
    update();
}

void ListWidget::updateList()
{
    update();
}

void ListWidget::scroll(int first)
{
    m_first = first;
    update();
}

void ListWidget::paintEvent(QPaintEvent*)
{
    if (paintSuspended || !m_model)
        return;
    QPainter p(this);
    p.setPen(QColor(0xaa, 0xaa, 0xaa));
    const int rows = height() / 26;
    for (int i = 0; i < rows && m_first + i < m_model->count(); ++i)
        p.drawText(QRect(8, i * 26, width() - 16, 26), Qt::AlignVCenter | Qt::AlignLeft,
                   m_model->item(m_first + i)->title());
}
