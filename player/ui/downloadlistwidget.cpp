/*
 * Paints the visible rows of the download queue and maps mouse positions to each row's two
 * buttons. prepareRows() copies the texts of those rows from the model, and paintEvent() draws
 * from the copies, asking the model only for the hover mark. Presses and hover frames both go
 * through buttonAt(), so they agree on where a button is.
 */
#include "downloadlistwidget.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

DownloadListWidget::DownloadListWidget(QWidget* parent) : PaintedListView(kRowPitch, parent)
{
    applyColors();
    m_menu = new QMenu(this);
    // Rows move only while the pointer is dragged past the top or bottom edge.
    m_dragMovesRowsInside = false;
}

void DownloadListWidget::applyColors()
{
    m_textColor = QColor(QStringLiteral("#aaaaaa"));
    m_highlightColor = QColor(QStringLiteral("#ffb400"));
    m_backgroundColor = QColor(0, 0, 0, 0);
    m_hoverColor = QColor(0, 0, 0, 104);
}

int DownloadListWidget::buttonAt(int x, int yInRow)
{
    // Both ends of each range count, so the band runs from y = 38 to 57. At y = 40, x = 215 gives
    // 1 and x = 240 gives 2, while x = 230 lies between the buttons and gives 0.
    if (yInRow < kButtonTop || yInRow > kButtonTop + kButtonHeight)
        return 0;
    if (x >= kStartStopLeft && x <= kStartStopRight)
        return 1;
    if (x >= kDeleteLeft && x <= kDeleteRight)
        return 2;
    return 0;
}

int DownloadListWidget::barLength(double ratio, int width)
{
    // The ratio is a fraction of 1, not a percentage. The outline is width - 20 wide, and taking
    // off 2 more keeps a full bar one pixel inside it at both ends: ratio 0.5 in a width of 262
    // gives 120.
    return int(ratio * (width - 22));
}

void DownloadListWidget::setModel(DownloadModel* selected, DownloadModel* previous)
{
    showModel(selected, previous);
}

void DownloadListWidget::prepareRows()
{
    DownloadModel* m = model();
    // Without a model the lists become empty, and as paintEvent() loops over m_titles it then
    // draws no rows.
    m_titles = m ? m->getTitles(m_first, m_rows) : QStringList();
    m_progressTexts = m ? m->getProgressTexts(m_first, m_rows) : QStringList();
    m_statuses = m ? m->getStatuses(m_first, m_rows) : QStringList();
    for (QString& title : m_titles)
        title = m_metrics->elidedText(title, Qt::ElideRight, width() - 20);
}

void DownloadListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.fillRect(rect(), m_backgroundColor);
    const int w = width();
    DownloadModel* m = model();
    for (int i = 0; i < m_titles.size(); ++i) {
        // This is the baseline of the lower text line, and the rest of the row's content is placed
        // relative to it. With a descent of 3, row 0 gets 62 - 3 - 2 = 57, which puts the button
        // pictures at 38, the same as kButtonTop; another descent shifts the pictures but not the
        // hit areas.
        const int y = (i + 1) * kRowPitch - m_metrics->descent() - 2;
        painter.setBrush(m_backgroundColor);
        painter.setPen(m_textColor);
        if (m && m->isHovered(m_first + i)) {
            painter.setBrush(m_hoverColor);
            painter.setPen(m_hoverColor);
            painter.drawRect(1, kRowPitch * i, w, kRowHeight + 1);
        }
        painter.setPen(m_textColor);
        painter.drawText(5, y - 40, m_titles.at(i));

        // The parts are used by position, so empty ones must be kept. "0.5|8M|4M|90K|320k" draws
        // "4M/8M", the speed 90K, the badge and a half-filled bar. A missing part reads as an
        // empty string.
        const QStringList fields = m_progressTexts.value(i).split(QLatin1Char('|'), Qt::KeepEmptyParts);
        painter.drawRect(5, y - 30, w - 20, 5);

        const QString status = m_statuses.value(i);
        QString statusPicture;
        QString buttonPicture;
        if (status == QLatin1String("stop")) {
            statusPicture = QStringLiteral(":/download/downloading_stop");
            buttonPicture = QStringLiteral(":/sysButton/down_start");
        } else if (status == QLatin1String("downing")) {
            statusPicture = QStringLiteral(":/download/downloading");
            buttonPicture = QStringLiteral(":/sysButton/down_stop");
        } else {
            // Any other status, an empty one included, is shown as pending with a start button.
            statusPicture = QStringLiteral(":/download/downloading_pending");
            buttonPicture = QStringLiteral(":/sysButton/down_start");
        }
        painter.drawPixmap(5, y - 19, QPixmap(statusPicture));
        painter.drawPixmap(210, y - 19, QPixmap(buttonPicture));
        painter.drawText(30, y - 6, fields.value(2) + QLatin1Char('/') + fields.value(1));
        if (fields.value(4) == QLatin1String("320k"))
            painter.drawPixmap(130, y - 15, QPixmap(QStringLiteral(":/sysButton/hq")));
        // The speed keeps clear of the start/stop button at 210.
        painter.save();
        painter.setClipRect(155, y - 6 - m_metrics->ascent(), 210 - 155 - 2, m_metrics->height());
        painter.drawText(155, y - 6, fields.value(3));
        painter.restore();
        painter.drawPixmap(230, y - 19, QPixmap(QStringLiteral(":/sysButton/down_delete")));

        const double ratio = fields.value(0).toDouble();
        // Text that is not a number converts to 0, so such a row keeps an empty outline.
        if (ratio > 0) {
            const QColor bar(6, 113, 169);
            painter.setBrush(bar);
            painter.setPen(bar);
            painter.drawRect(6, y - 29, barLength(ratio, w), 3);
        }
    }
}

void DownloadListWidget::pressButtons(int row, const QPoint& pos, bool)
{
    // The y inside the row is needed: with m_first = 5, row 7 starts at 124, so a press at y = 170
    // is tested as 46.
    const int button = buttonAt(pos.x(), pos.y() - kRowPitch * (row - m_first));
    if (button == 1)
        emit signal_startStopDownload(row);
    else if (button == 2)
        emit signal_deleteDownload(row);
}

void DownloadListWidget::showButtonUnder(int row, const QPoint& pos)
{
    // The frame shows from the second move inside a row on: the row is marked
    // hovered by the first.
    if (!model()->isHovered(row))
        return;
    const int top = kRowPitch * (row - m_first);
    const int button = buttonAt(pos.x(), pos.y() - top);
    // The delete frame starts at 230, where its picture is painted, although its hit range begins
    // at 231.
    if (button != 0)
        showHoverFrame(QPoint(button == 1 ? kStartStopLeft : kDeleteLeft - 1, top + kButtonTop + 1));
}

void DownloadListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    Q_UNUSED(e) // a double click does nothing
}

void DownloadListWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_menu->isEmpty())
        m_menu->exec(e->globalPos());
}
