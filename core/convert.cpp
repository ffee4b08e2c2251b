/*
 * Reads and writes the numbers of the data file: 32-bit integers from decimal or hexadecimal
 * input, and doubles written without an exponent and read back with either decimal separator. Each
 * parser is one template over the text type, built for UTF-16 views and for byte views. codeAt and
 * quoted are the only places where the two differ. Every refusal throws an Error whose translated
 * message quotes the whole input.
 */
#include "convert.h"

#include "error.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <string>

namespace {
// The parsers read UTF-16 texts and, without a conversion, the document's plain ASCII values.
char16_t codeAt(QStringView text, qsizetype i) {
    return text[i].unicode();
}
// Bytes are widened unsigned, so a byte above 0x7F becomes a code at or above 0x80 that none of
// the parsers' ASCII tests accept.
char16_t codeAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}
QString quoted(QStringView text) {
    return text.toString();
}
// Used only for the error message, where the bytes are taken as UTF-8.
QString quoted(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <class Text> Error notAnInteger(Text text) {
    return Error(QCoreApplication::translate("Convert", "'%1' is not a valid integer value")
                     .arg(quoted(text)));
}

template <class Text> Error notAFloat(Text text) {
    return Error(QCoreApplication::translate("Convert", "'%1' is not a valid floating point value")
                     .arg(quoted(text)));
}

// Gives -1 for anything but 0-9, a-f and A-F; integerFrom refuses a-f in decimal text by also
// requiring the digit to be 9 or less.
int hexDigit(char16_t u) {
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
// Blanks are skipped only before the sign; a trailing blank reaches the digit loop and throws. A
// sign may precede the hexadecimal prefix, so "-$10" gives -16.
template <class Text> std::int32_t integerFrom(Text text) {
    std::size_t i = 0;
    const std::size_t n = std::size_t(text.size());
    while (i < n && codeAt(text, i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (codeAt(text, i) == u'+' || codeAt(text, i) == u'-'))
        negative = codeAt(text, i++) == u'-';
    bool hex = false;
    if (i < n && (codeAt(text, i) == u'$' || codeAt(text, i) == u'x' || codeAt(text, i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && codeAt(text, i) == u'0' &&
               (codeAt(text, i + 1) == u'x' || codeAt(text, i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, blanks alone, a bare sign, or a bare prefix such as "$" or "0x" all end here
    // with no digit.
    if (i == n)
        throw notAnInteger(text);
    // Decimal values must fit a signed 32-bit number; hexadecimal ones may use all 32 bits
    // (so "$FFFFFFFF" is -1), as colour values are written that way.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = hexDigit(codeAt(text, i));
        if (digit < 0 || (!hex && digit > 9))
            throw notAnInteger(text);
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
        // Checked after every digit, so value never exceeds limit times 16 plus 15 and the 64-bit
        // arithmetic cannot wrap: "2147483648" passes 214748364, then fails at the last digit.
        if (value > limit)
            throw notAnInteger(text);
    }
    const auto bits = std::uint32_t(value);
    // Negation is done on the unsigned bits, so "-2147483648" gives 0x80000000, the smallest
    // int32, without overflowing a signed value.
    return std::int32_t(negative ? 0u - bits : bits);
}

// Unlike integerFrom, blanks are trimmed at both ends; the characters are copied into a narrow
// buffer for std::from_chars, with ',' turned into '.'.
template <class Text> double floatFrom(Text text) {
    std::size_t begin = 0, end = std::size_t(text.size());
    while (begin < end && codeAt(text, begin) == u' ')
        ++begin;
    while (end > begin && codeAt(text, end - 1) == u' ')
        --end;
    if (begin == end)
        throw notAFloat(text);
    // Long enough for any number that formatFloat writes; a longer one still reads.
    char small[64];
    std::string large;
    char* buffer = small;
    if (end - begin > sizeof small) {
        large.resize(end - begin);
        buffer = large.data();
    }
    std::size_t length = 0;
    std::size_t i = begin;
    // A leading '+' is dropped unless a '-' follows, so "+-1" keeps both signs and from_chars then
    // refuses it.
    if (codeAt(text, i) == u'+' && i + 1 < end && codeAt(text, i + 1) != u'-')
        ++i; // from_chars takes "-" but not "+"
    for (; i < end; ++i) {
        const char16_t u = codeAt(text, i);
        // Only digits, one sign, a separator and an exponent: this also refuses "INF" and "NAN".
        if (!((u >= '0' && u <= '9') || u == '-' || u == '+' || u == 'e' || u == 'E' || u == '.' ||
              u == ','))
            throw notAFloat(text);
        buffer[length++] = u == ',' ? '.' : char(u);
    }
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    // ptr must reach the end, so a second separator or a stray sign fails: "1.2.3" stops at the
    // second '.'. Out-of-range input such as "1e999" is refused through ec.
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(value))
        throw notAFloat(text);
    return value;
}
} // namespace

std::int32_t parseInteger(QStringView text) {
    return integerFrom(text);
}
std::int32_t parseInteger(std::string_view utf8) {
    return integerFrom(utf8);
}

QString formatInteger(std::int32_t value) {
    return QString::number(value);
}

// The general form with 15 significant digits has no exponent for decimal exponents from -4
// through 14; outside that range the digits are rebuilt below. 400 bytes hold the fixed form even
// of 5e-324, which takes 338 decimals.
QString formatFloat(double value, QChar decimalSeparator) {
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view digits(buffer, std::size_t(result.ptr - buffer));
    std::string written;
    if (const std::size_t e = digits.find('e'); e != std::string_view::npos) {
        // Very small or very large magnitudes: written out in full instead of an exponent,
        // still with 15 significant digits, so that what is written reads back as the same.
        const int exponent = std::stoi(std::string(digits.substr(e + 1)));
        // For 1e20, general gives "1e+20", and scientific with 14 decimals gives
        // "1.00000000000000e+20". Its first 16 characters, less the '.', are 15 digits, and 20 -
        // 14 = 6 zeros follow, making 21 digits.
        if (exponent > 0) {
            result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, 14);
            const std::string_view scientific(buffer, std::size_t(result.ptr - buffer));
            const bool negative = scientific.front() == '-';
            const std::string_view mantissa = scientific.substr(negative ? 1 : 0, 16);
            written = (negative ? "-" : "") + std::string(1, mantissa[0]) +
                      std::string(mantissa.substr(2));
            written.resize(written.size() + std::size_t(exponent) - 14, '0');
        } else {
            // 14 - exponent decimals end exactly at the 15th significant digit: 1.5e-7 takes 21
            // decimals, "0.000000150000000000000", which is trimmed to "0.00000015".
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   14 - exponent);
            written.assign(buffer, result.ptr);
            while (written.back() == '0')
                written.pop_back();
            if (written.back() == '.')
                written.pop_back();
        }
        digits = written;
    }
    QString text = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    // Only a '.' that the fixed form wrote is replaced; integral values and the zero-padded large
    // forms contain none.
    text.replace(u'.', decimalSeparator);
    return text;
}

double parseFloat(QStringView text) {
    return floatFrom(text);
}
double parseFloat(std::string_view utf8) {
    return floatFrom(utf8);
}
