#pragma once

#include <QLoggingCategory>

// Trace points of the store, the settings and the main window. Off by default; switched on
// with QT_LOGGING_RULES="somnara.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTrace)
