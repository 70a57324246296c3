#pragma once

class QSlider;

// Makes a left press on the slider's groove put the handle at the point pressed
// (the value follows at once, as for a drag) instead of moving it one page step
// toward the press; the press then goes on as a drag of the handle, with the
// slider's sliderPressed() and sliderReleased(). A press on the handle itself
// starts a drag as before.
void jumpToClickedPoint(QSlider* slider);

// The value of `slider` for a press at `x` (or `y` when vertical) in its own
// coordinates: the handle's centre goes there, as far as the groove allows.
int sliderValueAtPoint(const QSlider* slider, int position);
