#include "assertion.h"

#include <cstdio>
#include <cstdlib>

namespace {
void PrintToStderr(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}
AssertionHandler handler = PrintToStderr;
} // namespace

void SetAssertionHandler(AssertionHandler newHandler) {
    handler = newHandler ? newHandler : PrintToStderr;
}

void AssertionFailed(const char* expression, const char* source, int line) {
    handler(QStringLiteral("Assertion failed: %1, file %2, line %3")
                .arg(QString::fromLatin1(expression), QString::fromLatin1(source))
                .arg(line));
    std::abort();
}
