#pragma once

#include <QLoggingCategory>

// The updater's diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
