#pragma once

#include <QLoggingCategory>

// The log of play lists and playback.
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
