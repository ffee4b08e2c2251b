#pragma once

#include "regional.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

// A date and time is a day count since 30 December 1899 whose fraction is the time of day
// (0.5 is 12:00). Before that day the fraction still counts forward from midnight.
double encodeDateTime(QDate date, QTime time);
// Throws "'%s' is not a valid date and time" for a day count outside the range of dates.
void decodeDateTime(double dt, QDate& date, QTime& time);
double today();

// The short date, then, unless the time of day is 00:00:00 (milliseconds are not looked at),
// a blank and the time in the long time format.
QString formatDateTime(double dt, const Regional& regional);

// Reads a date in the order of the short date format (day, month and year as numbers, or the
// month by name; a missing year is this year; a two-digit year falls within the 50 years
// before this year and the 49 after it), then an optional time "h:m[:s]" with an optional
// AM or PM. Anything else throws "'%s' is not a valid date and time".
double parseDateTime(QStringView text, const Regional& regional);
