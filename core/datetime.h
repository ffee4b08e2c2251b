#pragma once

#include "regional.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

// A date and time is a day count since 30 December 1899 whose fraction is the time of day
// (0.5 is 12:00). Before that day the fraction still counts forward from midnight.
double encodeDateTime(QDate date, QTime time);
// A day count beyond the calendar (or not a number) gives a null date, which shows as nothing.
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

// How the date editor lays out a date and time: day, month and a two-digit year as numbers in
// the order of the short date format, joined by its separator ("." where it has none), then
// hours and minutes; "M/d/yy" gives "MM/dd/yy hh:mm". Its texts read back through
// parseDateTime with rules.
struct DateEntryLayout {
    Regional rules;    // the C locale, the layout's date format and "hh:mm"
    QString inputMask; // one or two digits for day and month, two for the year, as laid out
};
DateEntryLayout dateEntryLayout(const Regional& regional);
