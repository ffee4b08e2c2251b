// The readers and writers of whole numbers, floating-point numbers and dates and times, on any
// text; what a writer writes must read back as the same value.
#include "core/convert.h"
#include "core/datetime.h"
#include "core/error.h"
#include "fuzz_folder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {
[[noreturn]] void fault(const char* what, const QString& text) {
    std::fprintf(stderr, "%s: '%s'\n", what, qUtf8Printable(text));
    std::abort();
}

template <class Read> auto readOrNothing(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Error&) {
        return std::nullopt;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));

    const auto integer = readOrNothing([&] { return parseInteger(QStringView(text)); });
    if (integer) {
        const QString written = formatInteger(*integer);
        if (parseInteger(QStringView(written)) != *integer)
            fault("a written whole number reads back otherwise", text);
    }
    // The reader of the document's bytes agrees with the reader of texts on valid UTF-8.
    const auto integerFromBytes = readOrNothing([&] { return parseInteger(utf8); });
    if (text.toUtf8() == QByteArrayView(utf8) && integerFromBytes != integer)
        fault("the two whole-number readers disagree", text);

    const auto number = readOrNothing([&] { return parseFloat(QStringView(text)); });
    if (number) {
        if (!std::isfinite(*number))
            fault("a number read is not finite", text);
        for (QChar separator : {u'.', u','}) {
            const QString written = formatFloat(*number, separator);
            const auto back = readOrNothing([&] { return parseFloat(QStringView(written)); });
            if (!back || formatFloat(*back, separator) != written)
                fault("a written number reads back otherwise", written);
        }
        formatDateTime(*number, fuzzRegional());
    }
    const auto numberFromBytes = readOrNothing([&] { return parseFloat(utf8); });
    if (text.toUtf8() == QByteArrayView(utf8) && numberFromBytes != number)
        fault("the two number readers disagree", text);

    if (const auto dt = readOrNothing([&] { return parseDateTime(text, fuzzRegional()); })) {
        // A date and time typed in the table is shown, and what is shown reads back.
        const QString shown = formatDateTime(*dt, fuzzRegional());
        if (!readOrNothing([&] { return parseDateTime(shown, fuzzRegional()); }))
            fault("a date shown does not read back", shown);
    }

    // Any bit pattern as a day count, as a damaged file may hold it.
    if (size >= sizeof(double)) {
        double dt;
        std::memcpy(&dt, data, sizeof dt);
        if (std::isfinite(dt)) {
            formatDateTime(dt, fuzzRegional());
            formatFloat(dt, u',');
        }
    }
    return 0;
}
