#pragma once

// Whether the windowing system shows the alpha channel of a translucent
// top-level window. On X11 that needs a running compositing manager; without
// one, the transparent parts of a frameless translucent window come out black,
// so the window bases paint their shadow band and frame over an opaque ground
// instead. Other platforms (offscreen, Wayland) compose translucent windows.
bool translucentWindowsShown();

// Tests: 1 forces "shown", 0 forces "not shown", -1 returns to detection.
void setTranslucentWindowsShownForTest(int state);
