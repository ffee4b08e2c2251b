#include "convert.h"

#include "error.h"

#include <charconv>
#include <cmath>

namespace {
// The parsers read UTF-16 texts and, without a conversion, the UTF-8 values of the document.
char16_t CodeAt(QStringView text, qsizetype i) {
    return text[i].unicode();
}
char16_t CodeAt(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}
QString Quoted(QStringView text) {
    return text.toString();
}
QString Quoted(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

template <class Text> Error NotAnInteger(Text text) {
    return Error(QStringLiteral("'%1' is not a valid integer value").arg(Quoted(text)));
}

template <class Text> Error NotAFloat(Text text) {
    return Error(QStringLiteral("'%1' is not a valid floating point value").arg(Quoted(text)));
}

int HexDigit(char16_t u) {
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
template <class Text> std::int32_t ParseInt(Text text) {
    std::size_t i = 0;
    const std::size_t n = std::size_t(text.size());
    while (i < n && CodeAt(text, i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (CodeAt(text, i) == u'+' || CodeAt(text, i) == u'-'))
        negative = CodeAt(text, i++) == u'-';
    bool hex = false;
    if (i < n && (CodeAt(text, i) == u'$' || CodeAt(text, i) == u'x' || CodeAt(text, i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && CodeAt(text, i) == u'0' &&
               (CodeAt(text, i + 1) == u'x' || CodeAt(text, i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        throw NotAnInteger(text);
    // Decimal values must fit a signed 32-bit number; hexadecimal ones may use all 32 bits
    // (so "$FFFFFFFF" is -1), as colour values are written that way.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(CodeAt(text, i));
        if (digit < 0 || (!hex && digit > 9))
            throw NotAnInteger(text);
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
        if (value > limit)
            throw NotAnInteger(text);
    }
    const auto bits = std::uint32_t(value);
    return std::int32_t(negative ? 0u - bits : bits);
}

template <class Text> double ParseFloat(Text text) {
    std::size_t begin = 0, end = std::size_t(text.size());
    while (begin < end && CodeAt(text, begin) == u' ')
        ++begin;
    while (end > begin && CodeAt(text, end - 1) == u' ')
        --end;
    char buffer[64];
    if (end - begin >= sizeof buffer || begin == end)
        throw NotAFloat(text);
    std::size_t length = 0;
    std::size_t i = begin;
    if (CodeAt(text, i) == u'+' && i + 1 < end && CodeAt(text, i + 1) != u'-')
        ++i; // from_chars takes "-" but not "+"
    for (; i < end; ++i) {
        const char16_t u = CodeAt(text, i);
        // Only digits, one sign, a separator and an exponent: this also refuses "INF" and "NAN".
        if (!((u >= '0' && u <= '9') || u == '-' || u == '+' || u == 'e' || u == 'E' || u == '.' ||
              u == ','))
            throw NotAFloat(text);
        buffer[length++] = u == ',' ? '.' : char(u);
    }
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    if (result.ec != std::errc() || result.ptr != buffer + length || !std::isfinite(value))
        throw NotAFloat(text);
    return value;
}
} // namespace

std::int32_t StrToInt(QStringView text) {
    return ParseInt(text);
}
std::int32_t StrToInt(std::string_view utf8) {
    return ParseInt(utf8);
}

QString IntToStr(std::int32_t value) {
    return QString::number(value);
}

QString FloatToStr(double value, QChar decimalSeparator) {
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view digits(buffer, std::size_t(result.ptr - buffer));
    if (digits.find('e') != std::string_view::npos) {
        // Very small or very large magnitudes: write them out in full instead of an exponent.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::max(0, 14 - exponent);
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                               decimals);
        digits = std::string_view(buffer, std::size_t(result.ptr - buffer));
        if (digits.find('.') != std::string_view::npos) {
            while (digits.back() == '0')
                digits.remove_suffix(1);
            if (digits.back() == '.')
                digits.remove_suffix(1);
        }
    }
    QString text = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    text.replace(u'.', decimalSeparator);
    return text;
}

double StrToFloat(QStringView text) {
    return ParseFloat(text);
}
double StrToFloat(std::string_view utf8) {
    return ParseFloat(utf8);
}
