/*
 * Defines lcTrace, which shows warnings and above by default; debug messages need a logging rule.
 */
#include "trace.h"

Q_LOGGING_CATEGORY(lcTrace, "somnara.trace", QtWarningMsg)
