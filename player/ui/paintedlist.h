#pragma once

// What the painted lists (the song list, the folder sidebar and the station
// list) share: the window of visible rows over their model, its scrolling by
// slider, wheel and current row, the drag of a selected block, and the drops
// and font they take.

#include "selectionrange.h"

#include <QFont>
#include <QString>
#include <QTimer>
#include <QtGlobal>

class QDragEnterEvent;
class QUrl;

namespace PaintedList
{

// The direction of a drag from one mouse position to the next.
enum DragDirection { DragStill = 0, DragUp = 1, DragDown = 2 };

inline int dragDirection(int previousY, int y)
{
    return previousY > y ? DragUp : (previousY < y ? DragDown : DragStill);
}

// The row at height `y` among the `shown` rows of `pitch` pixels that start
// with row `first`, or -1.
inline int rowAt(int y, int first, int shown, int pitch)
{
    if (y < 0)
        return -1;
    for (int k = 0; k < shown; ++k) {
        if (pitch * k <= y && y <= pitch * (k + 1))
            return first + k;
    }
    return -1;
}

// The first row of a window of `rows` rows kept inside a list of `count` rows.
// The slider hears of the range through report(first, last) as the window
// settles (more than once when a window past the end starts over at the top).
template <typename Report> int fitWindow(int count, int rows, int first, Report report)
{
    if (count < rows + first + 1 && rows < count)
        first = count - rows;
    if (count < rows + 1) {
        first = 0;
        report(0, 0);
    } else {
        report(first, count - rows);
    }
    if (count <= first) {
        first = 0;
        report(0, qMax(0, count - rows));
    }
    return first;
}

// The first row after the current row `current` was brought into the window:
// outside it, the current row comes to its middle; inside, nothing moves.
inline int recentred(int first, int rows, int current, int count)
{
    if (first + rows < current + 1)
        return qMin(count - rows, current - rows / 2);
    if (first > current)
        return qMax(current - rows / 2, 0);
    return first;
}

// Turns the window by a wheel's `delta`; false (and `first` unchanged) when the
// list fits or the window already stands at the end the wheel turns to.
inline bool wheel(int& first, int rows, int count, int delta)
{
    if (count <= rows || (first == 0 && delta > 0) || (first == count - rows && delta < 0))
        return false;
    first = qBound(0, first - delta / 40, count - rows);
    return true;
}

// Whether a dragged block of several rows stops: it reached the end of the
// list, or the edge of the window, it moves towards.
inline bool blockStops(const SelectionRange& s, int direction, int first, int rows, int count)
{
    if (s.count() <= 1)
        return false;
    if (direction == DragUp && (s.top == 0 || s.top == first))
        return true;
    return direction == DragDown && (s.bottom == count - 1 || s.bottom == first + rows);
}

// Whether the automatic scrolling of a dragged block of several rows stops:
// the block reached the end of the list it moves towards.
inline bool blockAtEnd(const SelectionRange& s, int direction, int count)
{
    return s.count() > 1 &&
           ((s.top == 0 && direction == DragUp) || (s.bottom == count - 1 && direction == DragDown));
}

// One step of the automatic scrolling while a block is dragged past the
// window's edge: the window turns by a row and the block follows, never past
// the last row.
template <typename Model>
void autoscrollBlock(Model* model, int direction, int rows, int& first, int& pressedRow)
{
    const int count = model->count();
    if (blockAtEnd(model->getSelection(pressedRow), direction, count))
        return;
    if (direction == DragDown) {
        const int target = qMin(first + rows, count - 1);
        if (first + rows < count)
            ++first;
        model->moveItems(pressedRow, target);
        pressedRow = target;
    } else if (direction == DragUp && first > 0) {
        --first;
        model->moveItems(pressedRow, first);
        pressedRow = first;
    }
}

// The selection after a press on `row` with `modifiers`: Shift adds the rows
// from `anchor` to `row`, Ctrl turns the row over, and a plain press leaves the
// row alone selected. True for a plain press.
template <typename Model>
bool selectOnPress(Model* model, int row, int anchor, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier) {
        for (int r = qMin(anchor, row); r <= qMax(anchor, row); ++r)
            model->setSelected(r, true);
        return false;
    }
    if (modifiers & Qt::ControlModifier) {
        model->setSelected(row, !model->isSelected(row));
        return false;
    }
    model->clearSelection();
    model->setSelected(row, true);
    return true;
}

// The release after a plain press on a row that was already selected among
// others (`pending`): the pressed row alone stays selected and is the anchor.
template <typename Model>
void selectPressedOnRelease(Model* model, bool& pending, int pressedRow, int& anchorRow)
{
    if (!pending || !model)
        return;
    model->clearSelection();
    model->setSelected(pressedRow, true);
    anchorRow = pressedRow;
    pending = false;
}

// The end of a press: no row pressed, no drag, no automatic scrolling.
inline void endPress(int& pressedRow, int& direction, QTimer* autoscroll, bool& scrolling)
{
    pressedRow = -1;
    direction = DragStill;
    autoscroll->stop();
    scrolling = false;
}

// The row a selected block dragged to height `y` of a widget `height` tall
// goes to, or -1. Past the top or bottom edge the automatic scrolling starts
// instead; inside, it stops, and there is no target when there is no row at
// `y` (`row` is -1), no row was pressed, or the block has stopped (blockStops()).
template <typename Model>
int dragTarget(Model* model, int y, int height, QTimer* autoscroll, int row, int pressedRow, int direction,
               int first, int rows)
{
    if (y < 0 || y > height) {
        if (!autoscroll->isActive())
            autoscroll->start();
        return -1;
    }
    autoscroll->stop();
    if (row < 0 || pressedRow < 0)
        return -1;
    if (blockStops(model->getSelection(pressedRow), direction, first, rows, model->count()))
        return -1;
    return row;
}

// One step of dragging the selected block to height `y` (see dragTarget()):
// the block moves to the target row, which becomes `pressedRow`. False when
// there is no target.
template <typename Model>
bool dragBlock(Model* model, int y, int height, QTimer* autoscroll, int row, int& pressedRow, int direction,
               int first, int rows)
{
    const int target = dragTarget(model, y, height, autoscroll, row, pressedRow, direction, first, rows);
    if (target < 0)
        return false;
    model->moveItems(pressedRow, target);
    pressedRow = target;
    return true;
}

// The number of decimal digits of `n` (at least one).
inline int digitCount(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Accepts a drag that carries addresses ("text/uri-list").
void acceptUriDrag(QDragEnterEvent* e);

// What a dropped address adds to a list: a local file's absolute path, or the
// address as it is.
QString droppedLocation(const QUrl& url);

// Reads the font of a list into `font`: the one stored at `key` of the
// configuration file (the application's font when unset), at 9 points.
void readListFont(QFont& font, const char* key);

} // namespace PaintedList
