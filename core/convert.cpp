#include "convert.h"

#include "error.h"

#include <charconv>
#include <cmath>

namespace {
Error NotAnInteger(QStringView text) {
    return Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

Error NotAFloat(QStringView text) {
    return Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}
} // namespace

std::int32_t StrToInt(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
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
        const int digit = HexDigit(text[i]);
        if (digit < 0 || (!hex && digit > 9))
            throw NotAnInteger(text);
        value = value * (hex ? 16 : 10) + std::uint64_t(digit);
        if (value > limit)
            throw NotAnInteger(text);
    }
    const auto bits = std::uint32_t(value);
    return std::int32_t(negative ? 0u - bits : bits);
}

QString IntToStr(std::int32_t value) { return QString::number(value); }

QString FloatToStr(double value, QChar decimalSeparator) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string_view digits(buffer, std::size_t(result.ptr - buffer));
    if (digits.find('e') != std::string_view::npos) {
        // Very small or very large magnitudes: write them out in full instead of an exponent.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::max(0, 14 - exponent);
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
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
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    char buffer[64];
    if (end - begin >= qsizetype(sizeof buffer) || begin == end)
        throw NotAFloat(text);
    qsizetype length = 0;
    qsizetype i = begin;
    if (text[i] == u'+' && i + 1 < end && text[i + 1] != u'-')
        ++i; // from_chars takes "-" but not "+"
    for (; i < end; ++i) {
        const char16_t u = text[i].unicode();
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
