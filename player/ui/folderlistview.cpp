#include "folderlistview.h"

#include "folderitem.h"
#include "foldersmodel.h"
#include "listwidget.h"
#include "paintedlist.h"
#include "plumo.h"
#include "skin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>

namespace
{
const int kRowPitch = 26;
} // namespace

FolderListView::FolderListView(QWidget* parent) : QWidget(parent), m_skin(Skin::instance())
{
    m_icon = QPixmap(QStringLiteral(":/main/m_music")).copy(0, 0, 16, 16);
    m_menu = new QMenu(this);
    applyColors();
    applySettings();
    connect(m_skin, &Skin::skinChanged, this, &FolderListView::updateSkin);
    setAcceptDrops(true);
    setMouseTracking(true);
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &FolderListView::autoscroll);
}

FolderListView::~FolderListView()
{
    delete m_metrics;
}

QMenu* FolderListView::menu() const
{
    return m_menu;
}

void FolderListView::applySettings()
{
    PaintedList::readListFont(m_font, ListWidget::kFontKey);
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    m_showNumbers = settings.value(QLatin1String(ListWidget::kShowNumbersKey), true).toBool();
    m_alignNumbers = settings.value(QLatin1String(ListWidget::kAlignNumbersKey), false).toBool();
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
}

void FolderListView::applyColors()
{
    m_normal = QColor(QStringLiteral("#e9e5e5"));
    m_current = QColor(QStringLiteral("#ffb400"));
    m_band = QColor(0, 0, 0, 50);
}

int FolderListView::rowAt(int y) const
{
    if (!m_model)
        return -1;
    return PaintedList::rowAt(y, m_first, qMin(m_rows, m_model->count() - m_first), kRowPitch);
}

void FolderListView::updateList()
{
    if (!m_model) {
        m_titles.clear();
        emit positionChanged(0, 0);
        update();
        return;
    }
    const int count = m_model->count();
    m_first = PaintedList::fitWindow(count, m_rows, m_first,
                                     [this](int first, int last) { emit positionChanged(first, last); });
    m_titles = m_model->getTitles(m_first, m_rows);
    m_scrolling = false;
    m_numberWidth = (m_showNumbers && m_alignNumbers && count != 0)
                        ? m_metrics->horizontalAdvance(QLatin1Char('9')) * PaintedList::digitCount(count)
                        : 0;
    int room = width() - 12;
    if (m_numberWidth)
        room -= m_numberWidth + m_metrics->horizontalAdvance(QLatin1Char('9'));
    for (QString& title : m_titles)
        title = m_metrics->elidedText(title, Qt::ElideRight, room);
    update();
}

void FolderListView::scroll(int first)
{
    if (!m_model || m_model->count() <= m_rows)
        return;
    m_first = first;
    m_scrolling = true;
    updateList();
}

void FolderListView::recenterCurrent()
{
    if (m_scrolling || m_rows == 0 || !m_model)
        return;
    m_first = PaintedList::recentred(m_first, m_rows, m_model->currentIndex(), m_model->count());
}

void FolderListView::setModel(FoldersModel* selected, FoldersModel* previous)
{
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    if (m_model && m_model != selected)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = selected;
    m_first = 0;
    m_scrolling = false;
    m_hoveredRow = -1;
    m_pressedRow = -1;
    recenterCurrent();
    updateList();
    if (m_model) {
        connect(m_model, &FoldersModel::currentChanged, this, &FolderListView::recenterCurrent,
                Qt::UniqueConnection);
        connect(m_model, &FoldersModel::listChanged, this, &FolderListView::updateList, Qt::UniqueConnection);
    }
}

void FolderListView::updateSkin()
{
    applyColors();
    update();
}

void FolderListView::autoscroll()
{
    if (!m_model || m_pressedRow < 0)
        return;
    PaintedList::autoscrollBlock(m_model.data(), m_scrollDirection, m_rows, m_first, m_pressedRow);
}

bool FolderListView::event(QEvent* e)
{
    if (e->type() == QEvent::MouseMove && m_model) {
        const int row = rowAt(static_cast<QMouseEvent*>(e)->pos().y());
        if (row != m_hoveredRow) {
            m_hoveredRow = row;
            m_model->clearHovered();
            m_model->setHovered(row, true);
            return true;
        }
    } else if (e->type() == QEvent::Leave) {
        m_hoveredRow = -1;
        if (m_model)
            m_model->clearHovered();
        update();
    }
    return QWidget::event(e);
}

void FolderListView::mousePressEvent(QMouseEvent* e)
{
    m_scrolling = true;
    m_prevY = e->pos().y();
    const int r = rowAt(e->pos().y());
    if (!m_model || r < 0 || r >= m_model->count()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressedRow = r;
    if (e->button() == Qt::RightButton && !m_model->isSelected(r)) {
        m_model->clearSelection();
        m_model->setSelected(r, true);
        m_anchorRow = r;
        m_model->setCurrent(r);
        emit selectionChanged();
        update();
        QWidget::mousePressEvent(e);
        return;
    }
    if (m_model->isSelected(r) && e->modifiers() == Qt::NoModifier) {
        m_selectOnRelease = true;
        QWidget::mousePressEvent(e);
        return;
    }
    PaintedList::selectOnPress(m_model.data(), r, m_anchorRow < 0 ? r : m_anchorRow, e->modifiers());
    m_anchorRow = r;
    m_model->setCurrent(r);
    emit selectionChanged();
    update();
    QWidget::mousePressEvent(e);
}

void FolderListView::mouseReleaseEvent(QMouseEvent* e)
{
    PaintedList::selectPressedOnRelease(m_model.data(), m_selectOnRelease, m_pressedRow, m_anchorRow);
    PaintedList::endPress(m_pressedRow, m_scrollDirection, m_timer, m_scrolling);
    QWidget::mouseReleaseEvent(e);
}

void FolderListView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::LeftButton || !m_model)
        return;
    const int y = e->pos().y();
    m_scrolling = true;
    m_scrollDirection = PaintedList::dragDirection(m_prevY, y);
    if (!PaintedList::dragBlock(m_model.data(), y, height(), m_timer, rowAt(y), m_pressedRow,
                                m_scrollDirection, m_first, m_rows))
        return;
    m_prevY = y;
    m_scrolling = false;
    m_anchorRow = m_pressedRow;
}

void FolderListView::wheelEvent(QWheelEvent* e)
{
    if (!m_model || !PaintedList::wheel(m_first, m_rows, m_model->count(), e->angleDelta().y()))
        return;
    m_scrolling = false;
    updateList();
}

void FolderListView::paintEvent(QPaintEvent*)
{
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    const int descent = m_metrics->descent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const FolderItem* current = m_model->currentIndex() != -1 ? m_model->currentItem() : nullptr;
    for (int k = 0; k < m_titles.size(); ++k) {
        const int r = m_first + k;
        const QString& title = m_titles.at(k);
        painter.setPen(m_band);
        painter.setBrush(m_band);
        if (m_model->isSelected(r))
            painter.drawRect(0, kRowPitch * k, width(), 25);
        QColor text = m_normal;
        if (r == m_model->currentIndex()) {
            painter.setPen(m_band);
            painter.drawRect(1, kRowPitch * k, width(), 25);
            text = m_current;
        }
        const int b = kRowPitch * (k + 1) - 4 - descent;
        const int x = rtl ? width() - m_metrics->horizontalAdvance(title) : 20;
        if (m_model->isHovered(r))
            text = QColor(225, 2, 2);
        painter.setPen(text);
        painter.drawText(x, b - 5, title);
        // The entry itself is compared: an elided name is still the current list.
        if (current && m_model->item(r) == current)
            painter.drawPixmap(0, b - 15, m_icon);
        if (title == QStringLiteral("最近播放"))
            painter.drawPixmap(1, b - 16, QPixmap(QStringLiteral(":/main/m_recent")));
    }
}

void FolderListView::resizeEvent(QResizeEvent*)
{
    m_rows = height() / kRowPitch;
    m_scrolling = true;
    updateList();
}

void FolderListView::contextMenuEvent(QContextMenuEvent* e)
{
    m_menu->exec(e->globalPos());
}

void FolderListView::dragEnterEvent(QDragEnterEvent* e)
{
    PaintedList::acceptUriDrag(e);
}

void FolderListView::dropEvent(QDropEvent*) {}
