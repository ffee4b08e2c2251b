#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>

// Whole numbers: optional leading blanks, an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; nothing may follow. Anything else throws
// "'%s' is not a valid integer value".
std::int32_t parseInteger(QStringView text);
std::int32_t parseInteger(std::string_view utf8);
QString formatInteger(std::int32_t value);

// Floating-point numbers as the data file holds them: the general form with at most 15
// significant digits, no exponent, and the given decimal separator.
QString formatFloat(double value, QChar decimalSeparator);
// Reads a finite number written with "." or "," as the decimal separator (blanks around it,
// a sign and an exponent allowed); anything else throws
// "'%s' is not a valid floating point value".
double parseFloat(QStringView text);
double parseFloat(std::string_view utf8);
