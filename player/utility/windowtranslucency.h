#pragma once

#include <QRegion>
#include <QString>

#include <functional>

class QPixmap;
class QRect;
class QWidget;

// Whether the windowing system shows the alpha channel of a translucent
// top-level window. On X11 that needs a running compositing manager; without
// one, the transparent parts of a frameless translucent window come out black,
// so the window bases paint their shadow band and frame over an opaque ground
// instead. Other platforms (offscreen, Wayland) compose translucent windows.
bool translucentWindowsShown();

// Tests: 1 forces "shown", 0 forces "not shown", -1 returns to detection.
void setTranslucentWindowsShownForTest(int state);

// Without a compositing manager a translucent window's clear pixels show
// black, so such a window gets a mask of what it paints: keepWindowShape()
// asks `shape` for that region whenever the window is shown or resized and
// sets it as the window's mask when translucent windows are not shown (asking
// the window system afresh at each show), or clears the mask when they are.
void keepWindowShape(QWidget* window, std::function<QRegion()> shape);
// The same for a window that paints `picture` scaled into
// (1, 1, width - 2, height - 2): the mask is the picture's opaque part there.
void keepPictureWindowShape(QWidget* window, const QString& picture);
// The pixels of `picture`, scaled into `target`, that are not transparent; the
// whole of `target` when the picture cannot be read.
QRegion opaqueRegion(const QPixmap& picture, const QRect& target);
