#pragma once

// What every benchmark program needs besides its journal: timing, the process's memory, and
// the figures as they are printed.

#include <chrono>
#include <string>
#include <vector>

// --- timing ---

// A time taken both on the clock and as the processor time of the measuring thread. The
// machine this runs on may be shared: then the clock also counts the waits for a processor,
// which the processor time leaves out (page faults and the kernel's work included).
struct Span {
    double wall = 0;
    double cpu = 0;
};

// Each of the two times the longer or the shorter of a and b.
Span slowest(Span a, Span b);
Span fastest(Span a, Span b);

class Timer {
public:
    Timer();
    double elapsed() const; // seconds on the clock since construction
    Span span() const;      // on the clock and in processor time since construction

private:
    std::chrono::steady_clock::time_point start;
    double startCpu;
};

// The time that `work` takes.
template <typename Work> Span timed(Work&& work) {
    const Timer timer;
    work();
    return timer.span();
}

// The best of `runs` runs, on the clock and in processor time apart; `run` times itself and
// returns its Span, so that its set-up and tear-down can stay outside.
template <typename Run> Span best(int runs, Run&& run) {
    Span fastestRun = run();
    for (int i = 1; i < runs; ++i)
        fastestRun = fastest(fastestRun, run());
    return fastestRun;
}

// The best of `runs` runs of `work`, each timed whole.
template <typename Work> Span bestTimed(int runs, Work&& work) {
    return best(runs, [&work] { return timed(work); });
}

// The middle one of several times (the upper middle of an even number); none is an error.
double median(std::vector<double> seconds);

// --- memory ---

long long residentBytes();
// The kernel's high-water mark of resident memory, since the start or the last resetPeak().
long long peakBytes();
// The high-water mark falls back to the resident memory of now.
void resetPeak();
// Freed memory stays with the process: no allocation is mapped apart and the heap is never
// given back, so that repeated runs reuse memory rather than pay for fresh pages each time.
void keepFreedMemory();

// --- figures ---

std::string timeText(double seconds);                       // in us, ms or s, whichever reads best
std::string millisecondsText(double seconds, int decimals); // "1.569 ms"
std::string millisecondsText(double seconds); // two decimals below 10 ms, whole ones above
std::string ratioText(double ratio);          // "2.35x", whole from 100x
std::string countText(long long value);       // digits in groups of three: "1,000,000"
std::string mebibytesText(double bytes);      // "12 MiB"
const char* goalText(bool met);               // "met" or "MISSED"
