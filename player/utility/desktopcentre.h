#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a window of the given size (its frame not counted) opens: in the
// middle of the available area, and wholly inside it, frame included. A window
// larger than the area keeps its top left corner (the title bar) inside. The
// point is the frame's top left corner, as QWidget::move takes it.
QPoint dialogPosition(const QRect& available, const QSize& size, const QMargins& frame);

// The screen that shows the parent's window: the one under its middle, else
// the window's own screen, else the primary screen.
QScreen* screenShowing(const QWidget* parent);

// Moves a dialog, before it is shown, to the middle of the screen that shows
// its parent (the dialog's own parent when none is given), wholly on it.
// Every dialog of the program is placed through here.
void centreOnDesktop(QWidget* dialog, const QWidget* parent = nullptr);
