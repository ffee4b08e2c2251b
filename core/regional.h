#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The user's regional rules that texts are shown and read by. Taken from the system at
// start-up; tests build their own so that they do not depend on the machine.
struct Regional {
    QLocale locale;          // month names and the digits of the date and time texts
    QString shortDateFormat; // in QLocale's format syntax, e.g. "dd.MM.yy"
    QString longTimeFormat;  // the main window sets "hh:mm" at start-up
    QChar decimalSeparator;

    static Regional system();
    static Regional fromLocale(const QLocale& locale);
};
