#include "downloadlistwidget.h"

#include "downloadmodel.h"
#include "mediaplayer.h"
#include "paintedlist.h"
#include "plumo.h"
#include "skin.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace
{
const char* const kFontKey = "Skinned/pl_font";
const int kAutoscrollMs = 50;
} // namespace

DownloadListWidget::DownloadListWidget(QWidget* parent) : QWidget(parent)
{
    m_buttonFrame = new QLabel(this);
    const QPixmap frame(QStringLiteral(":/dialogui/sq_frame20"));
    m_buttonFrame->setPixmap(frame);
    m_buttonFrame->setFixedSize(frame.isNull() ? QSize(20, 20) : frame.size());
    m_buttonFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_buttonFrame->hide();
    m_skin = Skin::instance();
    loadColors();
    m_menu = new QMenu(this);
    m_anchorRow = -1;
    if (MediaPlayer* player = MediaPlayer::instance())
        connect(player, &MediaPlayer::repeatableChanged, this, &DownloadListWidget::updateList);
    readSettings();
    if (m_skin)
        connect(m_skin, &Skin::skinChanged, this, &DownloadListWidget::updateSkin);
    setAcceptDrops(true);
    setMouseTracking(true);
    m_autoscrollTimer = new QTimer(this);
    m_autoscrollTimer->setInterval(kAutoscrollMs);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &DownloadListWidget::autoscroll);
}

DownloadListWidget::~DownloadListWidget()
{
    delete m_metrics;
}

void DownloadListWidget::loadColors()
{
    m_textColor = QColor(QStringLiteral("#aaaaaa"));
    m_highlightColor = QColor(QStringLiteral("#ffb400"));
    m_backgroundColor = QColor(0, 0, 0, 0);
    m_hoverColor = QColor(0, 0, 0, 104);
}

void DownloadListWidget::readSettings()
{
    PaintedList::readListFont(m_font, kFontKey);
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
}

int DownloadListWidget::rowCount() const
{
    return m_model ? m_model->count() : 0;
}

bool DownloadListWidget::isButtonFrameShown() const
{
    return m_buttonFrame->isVisible();
}

int DownloadListWidget::buttonAt(int x, int yInRow)
{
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
    return int(ratio * (width - 22));
}

int DownloadListWidget::rowAt(int y) const
{
    return PaintedList::rowAt(y, m_firstRow, qMin(m_rowsPerPage, rowCount() - m_firstRow), m_rowHeight + 2);
}

void DownloadListWidget::updateList()
{
    m_firstRow = PaintedList::fitWindow(rowCount(), m_rowsPerPage, m_firstRow,
                                        [this](int first, int last) { emit positionChanged(first, last); });
    if (m_model) {
        m_titles = m_model->getTitles(m_firstRow, m_rowsPerPage);
        m_progressTexts = m_model->getProgressTexts(m_firstRow, m_rowsPerPage);
        m_statuses = m_model->getStatuses(m_firstRow, m_rowsPerPage);
    } else {
        m_titles.clear();
        m_progressTexts.clear();
        m_statuses.clear();
    }
    m_scrolling = false;
    for (QString& title : m_titles)
        title = m_metrics->elidedText(title, Qt::ElideRight, width() - 20);
    update();
}

void DownloadListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.fillRect(rect(), m_backgroundColor);
    const int w = width();
    for (int i = 0; i < m_titles.size(); ++i) {
        const int y = (i + 1) * (m_rowHeight + 2) - m_metrics->descent() - 2;
        painter.setBrush(m_backgroundColor);
        painter.setPen(m_textColor);
        if (m_model && m_model->isHovered(m_firstRow + i)) {
            painter.setBrush(m_hoverColor);
            painter.setPen(m_hoverColor);
            painter.drawRect(1, (m_rowHeight + 2) * i, w, m_rowHeight + 1);
        }
        painter.setPen(m_textColor);
        painter.drawText(5, y - 40, m_titles.at(i));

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
        if (ratio > 0) {
            const QColor bar(6, 113, 169);
            painter.setBrush(bar);
            painter.setPen(bar);
            painter.drawRect(6, y - 29, barLength(ratio, w), 3);
        }
    }
}

void DownloadListWidget::pressButtons(int row, int x, int y)
{
    const int yInRow = y - (m_rowHeight + 2) * (row - m_firstRow);
    const int button = buttonAt(x, yInRow);
    if (button == 1)
        emit signal_startStopDownload(row);
    else if (button == 2)
        emit signal_deleteDownload(row);
}

void DownloadListWidget::mousePressEvent(QMouseEvent* e)
{
    m_scrolling = true;
    const int row = rowAt(e->y());
    if (m_model && row != -1 && row < rowCount()) {
        m_pressedRow = row;
        if (e->button() == Qt::RightButton && !m_model->isSelected(row)) {
            m_model->clearSelection();
            m_model->setSelected(row, true);
            m_anchorRow = row;
        } else if (m_model->isSelected(row) && e->modifiers() == Qt::NoModifier) {
            if (e->button() == Qt::LeftButton)
                pressButtons(row, e->x(), e->y());
            m_selectOnRelease = true;
        } else {
            const int anchor = m_anchorRow < 0 ? row : m_anchorRow;
            if (PaintedList::selectOnPress(m_model.data(), row, anchor, e->modifiers()) &&
                e->button() == Qt::LeftButton)
                pressButtons(row, e->x(), e->y());
            m_anchorRow = m_pressedRow;
            update();
        }
    }
    QWidget::mousePressEvent(e);
}

void DownloadListWidget::mouseReleaseEvent(QMouseEvent* e)
{
    PaintedList::selectPressedOnRelease(m_model.data(), m_selectOnRelease, m_pressedRow, m_anchorRow);
    PaintedList::endPress(m_pressedRow, m_scrollDirection, m_autoscrollTimer, m_scrolling);
    QWidget::mouseReleaseEvent(e);
}

void DownloadListWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::LeftButton) {
        m_scrolling = true;
        const int y = e->y();
        m_scrollDirection = PaintedList::dragDirection(m_lastDragY, y);
        if (y < 0 || y > height()) {
            if (!m_autoscrollTimer->isActive())
                m_autoscrollTimer->start();
            return;
        }
        m_autoscrollTimer->stop();
        const int row = rowAt(y);
        if (row == -1)
            return;
        m_lastDragY = y;
        m_scrolling = false;
        m_pressedRow = row;
        m_anchorRow = row;
    }
    QWidget::mouseMoveEvent(e);
}

void DownloadListWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    Q_UNUSED(e) // a double click does nothing
}

void DownloadListWidget::autoscroll()
{
    if (!m_model)
        return;
    const int n = rowCount();
    if (m_scrollDirection == 2) {
        const int r = m_firstRow + m_rowsPerPage;
        if (r < n)
            ++m_firstRow;
        m_model->moveItems(m_pressedRow, r);
        m_pressedRow = r;
    } else if (m_scrollDirection == 1 && m_firstRow > 0) {
        --m_firstRow;
        m_model->moveItems(m_pressedRow, m_firstRow);
        m_pressedRow = m_firstRow;
    }
}

bool DownloadListWidget::event(QEvent* e)
{
    if (e->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        const int row = rowAt(me->y());
        m_buttonFrame->hide();
        setCursor(Qt::ArrowCursor);
        if (m_model && row != -1 && m_model->isHovered(row)) {
            const int b = (m_rowHeight + 2) * (row - m_firstRow) + kButtonTop;
            const int button = buttonAt(me->x(), me->y() - (b - kButtonTop));
            if (button == 1) {
                m_buttonFrame->move(210, b + 1);
                m_buttonFrame->show();
                setCursor(Qt::PointingHandCursor);
            } else if (button == 2) {
                m_buttonFrame->move(230, b + 1);
                m_buttonFrame->show();
                setCursor(Qt::PointingHandCursor);
            }
        }
        if (row != m_hoverRow) {
            m_hoverRow = row;
            if (m_model) {
                m_model->clearHovered();
                m_model->setHovered(row, true);
            }
            return true;
        }
    } else if (e->type() == QEvent::Leave) {
        m_hoverRow = -1;
        m_buttonFrame->hide();
        if (m_model)
            m_model->clearHovered();
        update();
    }
    return QWidget::event(e);
}

void DownloadListWidget::wheelEvent(QWheelEvent* e)
{
    if (!PaintedList::wheel(m_firstRow, m_rowsPerPage, rowCount(), e->angleDelta().y()))
        return;
    m_scrolling = false;
    updateList();
}

void DownloadListWidget::scroll(int value)
{
    if (m_rowsPerPage >= rowCount())
        return;
    m_firstRow = value;
    m_scrolling = true;
    updateList();
}

void DownloadListWidget::resizeEvent(QResizeEvent* e)
{
    m_rowsPerPage = height() / kRowPitch;
    m_scrolling = true;
    updateList();
    QWidget::resizeEvent(e);
}

void DownloadListWidget::setModel(DownloadModel* selected, DownloadModel* previous)
{
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = selected;
    m_firstRow = 0;
    m_scrolling = false;
    recenterCurrent();
    updateList();
    if (m_model) {
        connect(m_model, &DownloadModel::currentChanged, this, &DownloadListWidget::recenterCurrent);
        connect(m_model, &DownloadModel::listChanged, this, &DownloadListWidget::updateList);
    }
}

void DownloadListWidget::recenterCurrent()
{
    if (m_scrolling || m_rowsPerPage == 0 || !m_model)
        return;
    m_firstRow = PaintedList::recentred(m_firstRow, m_rowsPerPage, m_model->currentIndex(), rowCount());
}

void DownloadListWidget::updateSkin()
{
    loadColors();
    update();
}

void DownloadListWidget::dragEnterEvent(QDragEnterEvent* e)
{
    PaintedList::acceptUriDrag(e);
}

void DownloadListWidget::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    QApplication::restoreOverrideCursor();
    if (!m_model)
        return;
    for (const QUrl& url : e->mimeData()->urls())
        m_model->add(PaintedList::droppedLocation(url));
}

void DownloadListWidget::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_menu->isEmpty())
        m_menu->exec(e->globalPos());
}
