/*
 * Keeps one handler for failed assertions, by default a line on stderr; assertionFailed formats
 * the message, passes it on, then aborts.
 */
#include "assertion.h"

#include <cstdio>
#include <cstdlib>

namespace {
void printToStderr(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
AssertionHandler handler = printToStderr;
} // namespace

void setAssertionHandler(AssertionHandler newHandler) {
    // A null handler puts the stderr default back.
    handler = newHandler ? newHandler : printToStderr;
}

void assertionFailed(const char* expression, const char* source, int line) {
    handler(QStringLiteral("Assertion failed: %1, file %2, line %3")
                .arg(QString::fromLatin1(expression), QString::fromLatin1(source))
                .arg(line));
    std::abort();
}
