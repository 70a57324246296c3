#pragma once

class QWidget;

// A top-level window that the window manager minimised and then restored keeps
// "start iconic" in its X window's WM_HINTS: Qt writes that hint only when it is
// told a new window state itself, and the window manager's restore is no such
// change. Hidden and shown again (closed to the tray, or to the mini bar, then
// brought back), the window would come back as a task-bar icon. Called before a
// window that is not to be minimised is mapped, this sets the hint to "normal"
// (on X11; elsewhere, and for a window not yet made, it does nothing).
void clearIconicMapHint(QWidget* window);
