/*
 * Measures benchmark times on the steady clock and as the calling thread's processor time, reads
 * the process's resident and peak memory from /proc/self, and turns figures into short text. A
 * Timer takes both starting points when it is built, and span() subtracts each from its current
 * value. The memory figures come from one text lookup in /proc/self/status, scaled from kB to
 * bytes. The text functions format into fixed 32-byte buffers with snprintf.
 */
#include "bench_support.h"

#include "core/error.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QLatin1StringView>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <time.h>

namespace {

// Only the time this thread spent on a processor counts; whole seconds and nanoseconds are joined
// into one double.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Takes the first line that starts with field, drops the field, trims, and reads the first word:
// "VmRSS:   12345 kB" gives 12345. Throws when the file cannot be opened or no line matches.
long long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    throw Error(QStringLiteral("No %1 in /proc/self/status").arg(QLatin1StringView(field)));
}

} // namespace

Span slowest(Span a, Span b) {
    return {std::max(a.wall, b.wall), std::max(a.cpu, b.cpu)};
}

Span fastest(Span a, Span b) {
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

Timer::Timer() : start(std::chrono::steady_clock::now()), startCpu(threadSeconds()) {}

double Timer::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Span Timer::span() const {
    return {elapsed(), threadSeconds() - startCpu};
}

double median(std::vector<double> seconds) {
    if (seconds.empty())
        throw Error(QStringLiteral("No times to take the median of"));
    // Index size/2 is the true middle of an odd count (5 gives 2) and the upper middle of an even
    // one (4 gives 2). The vector is a by-value copy, so the reordering by nth_element does not
    // reach the caller.
    const auto middle = seconds.begin() + std::ptrdiff_t(seconds.size() / 2);
    std::nth_element(seconds.begin(), middle, seconds.end());
    return *middle;
}

long long residentBytes() {
    return statusKb("VmRSS:") * 1024;
}

long long peakBytes() {
    return statusKb("VmHWM:") * 1024;
}

void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Only a write of exactly the one byte counts as success.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw Error(QStringLiteral("Cannot reset the peak memory in /proc/self/clear_refs"));
}

void keepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
}

std::string timeText(double seconds) {
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

std::string millisecondsText(double seconds, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f ms", decimals, seconds * 1e3);
    return text;
}

std::string millisecondsText(double seconds) {
    // 0.005 s gives "5.00 ms"; 0.25 s gives "250 ms".
    return millisecondsText(seconds, seconds < 0.01 ? 2 : 0);
}

std::string ratioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, ratio >= 100 ? "%.0fx" : "%.2fx", ratio);
    return text;
}

std::string countText(long long value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit with a multiple of three digits after it, except right
        // after the sign: "-123456" gives "-123,456" rather than "-,123,456".
        if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string mebibytesText(double bytes) {
    char text[32];
    // 1 << 20 bytes make one MiB, rounded to a whole number.
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (1 << 20));
    return text;
}

const char* goalText(bool met) {
    return met ? "met" : "MISSED";
}
