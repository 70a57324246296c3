#include "folderlistview.h"

#include "folderitem.h"
#include "foldersmodel.h"
#include "listwidget.h"
#include "plumo.h"
#include "skin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QWheelEvent>

namespace
{
const int kRowPitch = 26;

int digits(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}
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
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    m_font.fromString(
        settings.value(QLatin1String(ListWidget::kFontKey), QApplication::font().toString()).toString());
    m_font.setPointSize(9);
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
    if (!m_model || y < 0)
        return -1;
    const int shown = qMin(m_rows, m_model->count() - m_first);
    for (int k = 0; k < shown; ++k) {
        if (kRowPitch * k <= y && y <= kRowPitch * (k + 1))
            return m_first + k;
    }
    return -1;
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
    if (count < m_rows + m_first + 1 && m_rows < count)
        m_first = count - m_rows;
    if (count < m_rows + 1) {
        m_first = 0;
        emit positionChanged(0, 0);
    } else {
        emit positionChanged(m_first, count - m_rows);
    }
    if (count <= m_first) {
        m_first = 0;
        emit positionChanged(0, qMax(0, count - m_rows));
    }
    m_titles = m_model->getTitles(m_first, m_rows);
    m_scrolling = false;
    m_numberWidth = (m_showNumbers && m_alignNumbers && count != 0)
                        ? m_metrics->horizontalAdvance(QLatin1Char('9')) * digits(count)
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
    const int c = m_model->currentIndex();
    const int count = m_model->count();
    if (m_first + m_rows < c + 1)
        m_first = qMin(count - m_rows, c - m_rows / 2);
    else if (m_first > c)
        m_first = qMax(c - m_rows / 2, 0);
}

void FolderListView::setModel(FoldersModel* selected, FoldersModel* previous)
{
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    if (m_model && m_model != selected)
        disconnect(m_model, nullptr, this, nullptr);
    QApplication::processEvents();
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
    const int count = m_model->count();
    const SelectionRange& s = m_model->getSelection(m_pressedRow);
    if (s.count() > 1 &&
        ((m_scrollDirection == 1 && s.top == 0) || (m_scrollDirection == 2 && s.bottom == count - 1)))
        return;
    if (m_scrollDirection == 2) {
        const int target = qMin(m_first + m_rows, count - 1);
        if (m_first + m_rows < count)
            ++m_first;
        m_model->moveItems(m_pressedRow, target);
        m_pressedRow = target;
    } else if (m_scrollDirection == 1 && m_first > 0) {
        --m_first;
        m_model->moveItems(m_pressedRow, m_first);
        m_pressedRow = m_first;
    }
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
    if (e->modifiers() & Qt::ShiftModifier) {
        const int anchor = m_anchorRow < 0 ? r : m_anchorRow;
        for (int row = qMin(anchor, r); row <= qMax(anchor, r); ++row)
            m_model->setSelected(row, true);
        m_anchorRow = r;
    } else if (e->modifiers() & Qt::ControlModifier) {
        m_model->setSelected(r, !m_model->isSelected(r));
        m_anchorRow = r;
    } else {
        m_model->clearSelection();
        m_model->setSelected(r, true);
        m_anchorRow = r;
    }
    m_model->setCurrent(r);
    emit selectionChanged();
    update();
    QWidget::mousePressEvent(e);
}

void FolderListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_selectOnRelease && m_model) {
        m_model->clearSelection();
        m_model->setSelected(m_pressedRow, true);
        m_anchorRow = m_pressedRow;
        m_selectOnRelease = false;
    }
    m_pressedRow = -1;
    m_scrollDirection = 0;
    m_timer->stop();
    m_scrolling = false;
    QWidget::mouseReleaseEvent(e);
}

void FolderListView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::LeftButton || !m_model)
        return;
    const int y = e->pos().y();
    m_scrolling = true;
    m_scrollDirection = m_prevY > y ? 1 : (m_prevY < y ? 2 : 0);
    if (y < 0 || y > height()) {
        if (!m_timer->isActive())
            m_timer->start();
        return;
    }
    m_timer->stop();
    const int r = rowAt(y);
    if (r < 0 || m_pressedRow < 0)
        return;
    const int count = m_model->count();
    const SelectionRange& s = m_model->getSelection(m_pressedRow);
    if (s.count() > 1) {
        if (m_scrollDirection == 1 && (s.top == 0 || s.top == m_first))
            return;
        if (m_scrollDirection == 2 && (s.bottom == count - 1 || s.bottom == m_first + m_rows))
            return;
    }
    m_model->moveItems(m_pressedRow, r);
    m_prevY = y;
    m_scrolling = false;
    m_pressedRow = r;
    m_anchorRow = r;
}

void FolderListView::wheelEvent(QWheelEvent* e)
{
    if (!m_model)
        return;
    const int count = m_model->count();
    const int delta = e->angleDelta().y();
    if (count <= m_rows || (m_first == 0 && delta > 0) || (m_first == count - m_rows && delta < 0))
        return;
    m_first = qBound(0, m_first - delta / 40, count - m_rows);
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
        if (current && current->name() == title)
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
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        e->acceptProposedAction();
}

void FolderListView::dropEvent(QDropEvent*) {}
