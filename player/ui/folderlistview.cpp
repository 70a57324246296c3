/*
 * Draws the sidebar of the local lists and turns a press into a change of the current list.
 * prepareRows() fetches the titles from m_first on and shortens them to the width; paintEvent()
 * draws from that cache but asks the model afresh for the marks of each row. Both match titles to
 * model rows by position, so the cache has to be rebuilt when rows move.
 */
#include "folderlistview.h"

#include "folderitem.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

namespace
{
const int kRowPitch = 26;
} // namespace

FolderListView::FolderListView(QWidget* parent) : PaintedListView(kRowPitch, parent)
{
    m_icon = QPixmap(QStringLiteral(":/main/m_music")).copy(0, 0, 16, 16);
    m_menu = new QMenu(this);
    applyColors();
}

QMenu* FolderListView::menu() const
{
    return m_menu;
}

void FolderListView::applyColors()
{
    m_normal = QColor(QStringLiteral("#e9e5e5"));
    m_current = QColor(QStringLiteral("#ffb400"));
    m_band = QColor(0, 0, 0, 50);
}

void FolderListView::setModel(FoldersModel* selected, FoldersModel* previous)
{
    showModel(selected, previous);
}

void FolderListView::prepareRows()
{
    FoldersModel* m = model();
    m_titles = m ? m->getTitles(m_first, m_rows) : QStringList();
    const int numbers = numberWidth(m ? m->count() : 0);
    // With a width of 200, numbers 18 wide and a digit of 6, a title gets 200 - 12 - 24 = 164
    // pixels.
    int room = width() - 12;
    if (numbers)
        room -= numbers + m_metrics->horizontalAdvance(QLatin1Char('9'));
    for (QString& title : m_titles)
        title = m_metrics->elidedText(title, Qt::ElideRight, room);
}

void FolderListView::rowChosen(int row)
{
    // The pressed entry is the list on show.
    model()->setCurrent(row);
    // Sent after setCurrent(), so receivers already find the new entry in the model.
    emit selectionChanged();
}

void FolderListView::paintEvent(QPaintEvent*)
{
    FoldersModel* m = model();
    if (!m)
        return;
    QPainter painter(this);
    painter.setFont(m_font);
    const int descent = m_metrics->descent();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // -1 leaves current null, and then no row gets m_icon.
    const int marked = m->markedRow();
    const FolderItem* current = marked != -1 ? m->currentItem() : nullptr;
    for (int k = 0; k < m_titles.size(); ++k) {
        const int r = m_first + k;
        const QString& title = m_titles.at(k);
        // The one-pixel pen adds to the height of 25, so a band fills the whole pitch of 26. A row
        // both selected and marked gets the translucent band twice and looks darker.
        painter.setPen(m_band);
        painter.setBrush(m_band);
        if (m->isSelected(r))
            painter.drawRect(0, kRowPitch * k, width(), 25);
        QColor text = m_normal;
        if (r == marked) {
            painter.setPen(m_band);
            painter.drawRect(1, kRowPitch * k, width(), 25);
            text = m_current;
        }
        // The first row with a descent of 4 gives b = 18: text baseline at 13, icon top at 3.
        const int b = kRowPitch * (k + 1) - 4 - descent;
        const int x = rtl ? width() - m_metrics->horizontalAdvance(title) : 20;
        // Tested last, so the hover colour wins over that of the marked row.
        if (m->isHovered(r))
            text = QColor(225, 2, 2);
        painter.setPen(text);
        painter.drawText(x, b - 5, title);
        // The entries themselves are compared, not the shown text: an elided
        // name is still the current list, and a list of the user's named
        // "最近播放" is not the recently played entry.
        const FolderItem* entry = m->item(r);
        if (current && entry == current)
            painter.drawPixmap(0, b - 15, m_icon);
        if (entry && entry->isRecentEntry())
            painter.drawPixmap(1, b - 16, QPixmap(QStringLiteral(":/main/m_recent")));
    }
}

void FolderListView::contextMenuEvent(QContextMenuEvent* e)
{
    m_menu->exec(e->globalPos());
}
