#pragma once

// The sample feed of the visuals as the output thread sees it, without any
// widget: implemented beside Visual (visual.cpp), which registers the widgets.

#include <QtGlobal>

namespace PlumoCore
{
// Hands interleaved signed 16-bit samples (size in bytes, whole frames) to
// every registered visual, under Visual::mutex().
void feedVisuals(short* data, qint64 size, int chan);
// Clears every registered visual, under Visual::mutex().
void clearVisuals();
} // namespace PlumoCore
