#pragma once

#include <QLoggingCategory>

// The store's diagnostics ("plumo.store").
Q_DECLARE_LOGGING_CATEGORY(lcStore)
