#pragma once

// The core's logging category "plumo.core", and the decoder library's own
// messages routed into it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(plumoCore)

namespace PlumoCore
{
// Sends FFmpeg's messages to plumo.core (debug). Safe to call more than once.
void installFfmpegLog();
} // namespace PlumoCore
