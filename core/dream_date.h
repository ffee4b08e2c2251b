#pragma once

#include <QDate>
#include <QTime>
#include <optional>

struct DreamDate {
    QDate date;
    QTime time;
};

// The date and time that a record's day count names, as the table shows it; nothing when the
// count cannot be read or lies outside the years 100 to 9999, which no calendar form can show.
std::optional<DreamDate> dreamDate(std::optional<double> dateTime);
