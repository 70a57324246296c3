#pragma once

#include <QLoggingCategory>

// The downloads' category. Addresses of the real-download service carry the
// member's password and are never written to it.
Q_DECLARE_LOGGING_CATEGORY(lcDownload) // "plumo.download"
