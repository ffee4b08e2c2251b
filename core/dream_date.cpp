#include "dream_date.h"

#include "datetime.h"

#include <cmath>

namespace {
// The day counts of 1 January 100 and of the day after 31 December 9999.
constexpr double firstDay = -657434;
constexpr double dayAfterLast = 2958466;
} // namespace

std::optional<DreamDate> dreamDate(std::optional<double> dateTime) {
    if (!dateTime || !std::isfinite(*dateTime) || *dateTime <= firstDay - 1 ||
        *dateTime >= dayAfterLast)
        return std::nullopt;
    DreamDate result;
    decodeDateTime(*dateTime, result.date, result.time);
    return result;
}
