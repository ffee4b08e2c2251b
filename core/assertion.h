#pragma once

#include <QString>

// Impossible cases. A failed check reports "Assertion failed: EXPR, file SOURCE, line N"
// through the installed handler (the GUI shows it in a message box) and ends the program.
using AssertionHandler = void (*)(const QString& message);

void setAssertionHandler(AssertionHandler handler);
[[noreturn]] void assertionFailed(const char* expression, const char* source, int line);

#define SOMNARA_ASSERT(expression, source)                                                         \
    ((expression) ? void(0) : assertionFailed(#expression, source, __LINE__))
