/*
 * Keeps a window of m_rows rows, starting at m_first, over a list model, and turns mouse, wheel,
 * slider and drop events into changes of that window, of the selection or of the row order.
 * Scrolling, resizing and list changes meet in updateList(), which corrects the window, reports it
 * to the slider, has the subclass read its texts through prepareRows() and asks for a repaint. A
 * press records m_pressedRow and m_lastDragY for the moves and the autoscroll timer that follow,
 * and the release ends that state. While m_scrolling is set, recenterCurrent() leaves the window
 * where the user put it.
 */
#include "paintedlistview.h"

#include "mediaplayer.h"
#include "paintedlistmanager.h"
#include "paintedlistmodel.h"
#include "plumo.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace
{

enum DragDirection { DragStill = 0, DragUp = 1, DragDown = 2 };

const int kAutoscrollMs = 50;

// Whether the block `s` of several rows has reached the end of the list it is
// dragged towards.
bool blockAtEnd(const SelectionRange& s, int direction, int count)
{
    // A single selected row never counts as being at the end here. Rows 0 to 2 dragged up do, and
    // so do rows 7 to 9 of ten dragged down.
    return s.count() > 1 &&
           ((s.top == 0 && direction == DragUp) || (s.bottom == count - 1 && direction == DragDown));
}

// What a dropped address adds to a list: a local file's absolute path, or the
// address as it is.
QString droppedLocation(const QUrl& url)
{
    if (url.scheme() == QLatin1String("file"))
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    return url.toString();
}

} // namespace

// The subclass does not exist yet while this runs, so none of its hooks may be called from here.
// m_rows stays 0 until the first resizeEvent().
PaintedListView::PaintedListView(int rowPitch, QWidget* parent)
    : QWidget(parent), m_skin(Skin::instance()), m_pitch(rowPitch)
{
    m_hoverFrame = new QLabel(this);
    const QPixmap frame(QStringLiteral(":/dialogui/sq_frame20"));
    m_hoverFrame->setPixmap(frame);
    // Without the picture the frame still gets a usable size.
    m_hoverFrame->setFixedSize(frame.isNull() ? QSize(20, 20) : frame.size());
    // The frame appears right under the pointer; if it took mouse events, the list would lose the
    // moves and presses meant for the row's buttons.
    m_hoverFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hoverFrame->hide();

    applySettings();
    if (MediaPlayer* player = MediaPlayer::instance())
        connect(player, &MediaPlayer::repeatableChanged, this, &PaintedListView::updateList);
    if (m_skin)
        connect(m_skin, &Skin::skinChanged, this, &PaintedListView::updateSkin);
    setAcceptDrops(true);
    // Without tracking, Qt reports moves only while a button is held, and the hover handling in
    // event() would see nothing.
    setMouseTracking(true);

    m_autoscrollTimer = new QTimer(this);
    m_autoscrollTimer->setInterval(kAutoscrollMs);
    connect(m_autoscrollTimer, &QTimer::timeout, this, &PaintedListView::autoscroll);
}

PaintedListView::~PaintedListView()
{
    // QFontMetrics is no QObject, so no parent deletes it; the label and the timer go with this
    // widget.
    delete m_metrics;
}

void PaintedListView::applySettings()
{
    // May be called again at run time. The point size is fixed at 9 whatever the configured font
    // says, and the metrics are rebuilt after that so that they measure the font really used. Rows
    // already read are not refreshed here.
    m_font.fromString(SkinnedSettings::listFont());
    m_font.setPointSize(9);
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
    m_showNumbers = SkinnedSettings::showNumbers();
    m_alignNumbers = SkinnedSettings::alignNumbers();
}

// Divides by ten until one digit is left: 120 becomes 12, then 1, which gives 3. Zero gives 1.
int PaintedListView::digitCount(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

int PaintedListView::numberWidth(int count) const
{
    if (!m_showNumbers || !m_alignNumbers || count == 0)
        return 0;
    // All numbers get the room of the longest one, so a list of 120 rows reserves three digits
    // even beside row 1.
    return m_metrics->horizontalAdvance(QLatin1Char('9')) * digitCount(count);
}

// Tries the visible rows from the top and returns the first that holds `y`. With a pitch of 20, y
// = 20 still belongs to m_first and y = 21 to the row after it.
int PaintedListView::rowAt(int y) const
{
    if (!m_model || y < 0)
        return -1;
    // Near the end of a list fewer rows than the window holds may be left; the empty space below
    // them answers -1.
    const int shown = qMin(m_rows, m_model->count() - m_first);
    // A boundary pixel belongs to the upper row.
    for (int k = 0; k < shown; ++k) {
        if (m_pitch * k <= y && y <= m_pitch * (k + 1))
            return m_first + k;
    }
    return -1;
}

bool PaintedListView::isHoverFrameShown() const
{
    // isHidden() tells whether the frame itself was hidden, so the answer does not depend on the
    // list being on screen.
    return !m_hoverFrame->isHidden();
}

QPoint PaintedListView::hoverFramePos() const
{
    return m_hoverFrame->pos();
}

void PaintedListView::hideHoverFrame()
{
    m_hoverFrame->hide();
}

// `at` is in this widget's coordinates, since the frame is its child. The hand cursor stays until
// the next move, press or leave sets the arrow again.
void PaintedListView::showHoverFrame(const QPoint& at)
{
    m_hoverFrame->move(at);
    m_hoverFrame->show();
    setCursor(Qt::PointingHandCursor);
}

void PaintedListView::showModel(PaintedListModel* selected, PaintedListModel* previous)
{
    if (previous)
        disconnect(previous, nullptr, this, nullptr);
    if (m_model && m_model != selected)
        disconnect(m_model, nullptr, this, nullptr);
    hideHoverFrame();
    // A drag begun on the old model must not go on moving rows in the new one; the row numbers
    // kept from it are dropped below for the same reason.
    m_autoscrollTimer->stop();
    m_model = selected;
    m_first = 0;
    m_scrolling = false;
    m_pressedRow = -1;
    m_anchorRow = -1;
    m_hoveredRow = -1;
    m_selectOnRelease = false;
    // Must come after m_scrolling is cleared, or it would do nothing, and before updateList(),
    // which reports the window and reads its rows.
    recenterCurrent();
    updateList();
    if (m_model) {
        // Showing the same model again may leave its connections standing; UniqueConnection keeps
        // each signal from arriving twice.
        connect(m_model, &PaintedListModel::currentChanged, this, &PaintedListView::recenterCurrent,
                Qt::UniqueConnection);
        connect(m_model, &PaintedListModel::listChanged, this, &PaintedListView::updateList,
                Qt::UniqueConnection);
        // Whether the list marks its current row follows its manager (the
        // list that plays changes).
        if (auto* manager = qobject_cast<PaintedListManager*>(m_model->parent()))
            connect(manager, &PaintedListManager::playListsChanged, this, QOverload<>::of(&QWidget::update),
                    Qt::UniqueConnection);
    }
}

// Example with 100 rows and a window of 20: m_first = 95 is pulled back to 80 and reported as (80,
// 80). A list of 15 rows fits, so it starts at 0 and the slider gets (0, 0), no range at all.
void PaintedListView::updateList()
{
    const int count = m_model ? m_model->count() : 0;
    // The last page stays full; the slider hears of the window as it settles.
    if (count < m_rows + m_first + 1 && m_rows < count)
        m_first = count - m_rows;
    if (count < m_rows + 1) {
        m_first = 0;
        emit positionChanged(0, 0);
    } else {
        emit positionChanged(m_first, count - m_rows);
    }
    // Reached with an empty list, and while the window has no rows yet: with 5 rows, m_rows = 0
    // and m_first = 5, the window returns to the top and the slider gets (0, 5).
    if (count <= m_first) {
        m_first = 0;
        emit positionChanged(0, qMax(0, count - m_rows));
    }
    // The subclass reads the rows from m_first on, so the window has to be final by now.
    prepareRows();
    // Lets the next change of the current row recentre the window again.
    m_scrolling = false;
    update();
}

// `first` has to be 0 or more; a value beyond the last full page is brought back by updateList().
void PaintedListView::scroll(int first)
{
    if (!m_model || m_model->count() <= m_rows)
        return;
    m_first = first;
    // Holds recenterCurrent() off while updateList() sends its signals, so that the window stays
    // where the slider put it.
    m_scrolling = true;
    hideHoverFrame();
    updateList();
}

// Sets m_first only. Reading the rows and repainting are left to updateList(), which showModel()
// calls right after.
void PaintedListView::recenterCurrent()
{
    if (m_scrolling || m_rows == 0 || !m_model)
        return;
    // A marked current row outside the window comes to its middle.
    const int current = m_model->markedRow();
    if (current < 0)
        return;
    // With 10 visible rows of 100 and m_first = 0, current row 50 moves the window to 45, while
    // row 98 gives 90, the last full page. Upwards, from m_first = 60, row 3 would give -2 and is
    // held at 0.
    if (m_first + m_rows < current + 1)
        m_first = qMin(m_model->count() - m_rows, current - m_rows / 2);
    else if (m_first > current)
        m_first = qMax(current - m_rows / 2, 0);
}

void PaintedListView::updateSkin()
{
    applyColors();
    update();
}

// Runs on each timer tick while a drag is held past an edge, one row at a time, in the direction
// mouseMoveEvent() found last.
void PaintedListView::autoscroll()
{
    if (!m_model || m_pressedRow < 0)
        return;
    const int count = m_model->count();
    if (blockAtEnd(m_model->getSelection(m_pressedRow), m_dragDirection, count))
        return;
    // The window turns by a row and the block follows, never past the last row.
    if (m_dragDirection == DragDown) {
        // The target is the row just below the window: with m_first = 10 and 20 rows it is 30, and
        // once the window starts at 11 that is its last row. At the end of the list the window
        // stands still and the target is the last row.
        const int target = qMin(m_first + m_rows, count - 1);
        if (!blockMayMove(target - m_pressedRow))
            return;
        if (m_first + m_rows < count)
            ++m_first;
        m_model->moveItems(m_pressedRow, target);
        // The dragged row now stands at the target, and the next tick has to start from there.
        m_pressedRow = target;
    } else if (m_dragDirection == DragUp && m_first > 0) {
        // Upwards the row above the window becomes its first, and the dragged row goes there.
        --m_first;
        m_model->moveItems(m_pressedRow, m_first);
        m_pressedRow = m_first;
    }
}

// The hooks below do nothing by default, so a list without row buttons has none of them to write.
void PaintedListView::pressButtons(int, const QPoint&, bool) {}

void PaintedListView::rowChosen(int) {}

void PaintedListView::showButtonUnder(int, const QPoint&) {}

void PaintedListView::rowEntered(int) {}

// The base refuses no shift; a list that must keep some rows in place overrides this.
bool PaintedListView::blockMayMove(int) const
{
    return true;
}

// Sees mouse moves before QWidget::event() hands them to mouseMoveEvent(), so the hover mark is
// kept up both with and without a held button.
bool PaintedListView::event(QEvent* e)
{
    if (e->type() == QEvent::MouseMove && m_model) {
        auto* me = static_cast<QMouseEvent*>(e);
        // Each move starts from a hidden frame and an arrow; showButtonUnder() brings the frame
        // back if the pointer is over a button.
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        const int row = rowAt(me->pos().y());
        const bool onRow = row >= 0 && row < m_model->count();
        if (onRow)
            showButtonUnder(row, me->pos());
        // The hover mark follows the pointer; the move that brings it to a new
        // row goes no further.
        if (row != m_hoveredRow) {
            m_hoveredRow = row;
            m_model->clearHovered();
            m_model->setHovered(row, true);
            if (onRow)
                rowEntered(row);
            // During a drag this means that the rows move at the next move inside the new row, not
            // at the one that enters it.
            return true;
        }
    } else if (e->type() == QEvent::Leave) {
        hideHoverFrame();
        setCursor(Qt::ArrowCursor);
        // Coming back to the same row then counts as entering it, and its mark is set anew.
        m_hoveredRow = -1;
        if (m_model)
            m_model->clearHovered();
        update();
    }
    return QWidget::event(e);
}

void PaintedListView::mousePressEvent(QMouseEvent* e)
{
    hideHoverFrame();
    setCursor(Qt::ArrowCursor);
    // From the press on, a change of the current row must not shift the rows under the pointer.
    m_scrolling = true;
    // The first drag direction is measured from here.
    m_lastDragY = e->pos().y();
    const int row = rowAt(e->pos().y());
    if (!m_model || row < 0 || row >= m_model->count()) {
        // m_pressedRow is not set in this case, so a drag begun on empty space moves nothing.
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressedRow = row;
    const bool left = e->button() == Qt::LeftButton;

    // A right press on an unselected row selects it at once and returns before the modifiers are
    // looked at. On a row already selected the press goes on to the cases below.
    if (e->button() == Qt::RightButton && !m_model->isSelected(row)) {
        if (!m_keepsSelection)
            m_model->clearSelection();
        m_model->setSelected(row, true);
        m_anchorRow = row;
        rowChosen(row);
        update();
        return;
    }
    // A plain press on a selected row leaves the selection to the release, so
    // that the row's buttons act on it undisturbed.
    if (m_model->isSelected(row) && e->modifiers() == Qt::NoModifier) {
        // Selecting the row alone now would break up a block the user is about to drag.
        m_selectOnRelease = true;
        if (left)
            pressButtons(row, e->pos(), false);
        return;
    }
    // Shift wins when Ctrl is held too. With the anchor at 3, a press on row 6 adds rows 3 to 6 to
    // whatever is selected; with no anchor yet only the pressed row is added.
    if (e->modifiers() & Qt::ShiftModifier) {
        const int anchor = m_anchorRow < 0 ? row : m_anchorRow;
        for (int r = qMin(anchor, row); r <= qMax(anchor, row); ++r) {
            if (!m_model->isSelected(r))
                m_model->setSelected(r, true);
        }
    } else if (e->modifiers() & Qt::ControlModifier) {
        // Ctrl turns the one row over and leaves the others, so it may end up unselected and still
        // become the anchor.
        m_model->setSelected(row, !m_model->isSelected(row));
    } else {
        m_model->clearSelection();
        m_model->setSelected(row, true);
        if (left)
            pressButtons(row, e->pos(), true);
    }
    // The anchor moves with every press that gets here, so a second Shift press extends from row 6
    // in the example above, not from row 3.
    m_anchorRow = row;
    rowChosen(row);
    update();
}

void PaintedListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_selectOnRelease && m_model) {
        if (!m_keepsSelection)
            m_model->clearSelection();
        // m_pressedRow has followed the drag, so the row selected is the one where it ended.
        m_model->setSelected(m_pressedRow, true);
        m_anchorRow = m_pressedRow;
    }
    // The press state is cleared even if no row was pressed; a timer left running would go on
    // calling autoscroll().
    m_selectOnRelease = false;
    m_pressedRow = -1;
    m_dragDirection = DragStill;
    m_autoscrollTimer->stop();
    m_scrolling = false;
    // A press outside the rows went on to the widgets behind: so does its release.
    QWidget::mouseReleaseEvent(e);
}

// Decides whether a drag inside the window is refused before mouseMoveEvent() moves rows. It needs
// a valid m_pressedRow, which the caller checks first.
bool PaintedListView::dragStops(int row) const
{
    if (!m_dragMovesRowsInside)
        return false;
    // A block of several rows stops at the end of the list, or at the edge of
    // the window, it moves towards.
    const SelectionRange& s = m_model->getSelection(m_pressedRow);
    if (s.count() > 1) {
        if (m_dragDirection == DragUp && (s.top == 0 || s.top == m_first))
            return true;
        if (m_dragDirection == DragDown && (s.bottom == m_model->count() - 1 || s.bottom == m_first + m_rows))
            return true;
    }
    // The shift is signed: from row 5 to row 7 it is 2, and back it is -2.
    return !blockMayMove(row - m_pressedRow);
}

void PaintedListView::mouseMoveEvent(QMouseEvent* e)
{
    // The left button has to be the only one held; left and right together are not a drag.
    if (e->buttons() != Qt::LeftButton || !m_model) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    m_scrolling = true;
    const int y = e->pos().y();
    // m_lastDragY is the height of the last accepted move, not of the last event. If that was 390
    // in a list 400 high, going to 430 and back to 410 still counts as down, so autoscrolling
    // keeps its direction while the pointer wavers below the edge.
    m_dragDirection = m_lastDragY > y ? DragUp : (m_lastDragY < y ? DragDown : DragStill);
    // Past the top or bottom edge the window scrolls by itself.
    if (y < 0 || y > height()) {
        // Starting a running timer again would restart its interval, and steady movement could
        // keep it from ever firing.
        if (!m_autoscrollTimer->isActive())
            m_autoscrollTimer->start();
        return;
    }
    m_autoscrollTimer->stop();
    const int row = rowAt(y);
    // A refused move leaves m_pressedRow and m_lastDragY as they were, so the next one is again
    // measured from the last accepted place.
    if (row < 0 || m_pressedRow < 0 || dragStops(row))
        return;
    if (m_dragMovesRowsInside)
        m_model->moveItems(m_pressedRow, row);
    m_lastDragY = y;
    m_scrolling = false;
    // The next move takes its shift from where the row stands now.
    m_pressedRow = row;
    m_anchorRow = row;
}

void PaintedListView::wheelEvent(QWheelEvent* e)
{
    if (!m_model)
        return;
    const int count = m_model->count();
    const int delta = e->angleDelta().y();
    // Nothing when the list fits or the window stands at the end it turns to;
    // a notch of 120 turns three rows.
    if (count <= m_rows || (m_first == 0 && delta > 0) || (m_first == count - m_rows && delta < 0))
        return;
    // A notch up gives 120 / 40 = 3, so m_first goes from 10 to 7; from 2 it would reach -1 and is
    // held at 0. The upper bound is above 0, as lists that fit have returned already.
    m_first = qBound(0, m_first - delta / 40, count - m_rows);
    m_scrolling = false;
    hideHoverFrame();
    updateList();
}

void PaintedListView::resizeEvent(QResizeEvent*)
{
    // Only whole rows count: a height of 430 with a pitch of 20 gives 21. updateList() then pulls
    // the window back if the larger view would run past the last row.
    m_rows = height() / m_pitch;
    m_scrolling = true;
    updateList();
}

void PaintedListView::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt delivers a drop only to a widget that accepted the drag, so other data never reaches
    // dropEvent().
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        e->acceptProposedAction();
}

void PaintedListView::dropEvent(QDropEvent* e)
{
    if (!e->mimeData()->hasUrls() || !m_model)
        return;
    e->acceptProposedAction();
    QApplication::restoreOverrideCursor();
    const QList<QUrl> urls = e->mimeData()->urls();
    for (const QUrl& url : urls) {
        // m_model is a QPointer and turns null if the model is destroyed while entries are added,
        // so it is tested before each one.
        if (!m_model)
            break;
        m_model->add(droppedLocation(url));
    }
}
