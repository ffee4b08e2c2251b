#include "regional.h"

Regional Regional::FromLocale(const QLocale& locale) {
    return Regional{locale, locale.dateFormat(QLocale::ShortFormat),
                    locale.timeFormat(QLocale::LongFormat), locale.decimalPoint().at(0)};
}

Regional Regional::System() {
    return FromLocale(QLocale::system());
}
