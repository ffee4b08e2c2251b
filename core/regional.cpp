/*
 * Takes a locale's short date format, long time format and decimal separator's first character.
 */
#include "regional.h"

Regional Regional::fromLocale(const QLocale& locale) {
    return Regional{locale, locale.dateFormat(QLocale::ShortFormat),
                    locale.timeFormat(QLocale::LongFormat), locale.decimalPoint().at(0)};
}

Regional Regional::system() {
    return fromLocale(QLocale::system());
}
