#include "datetime.h"

#include "error.h"

#include <QCoreApplication>
#include <QList>
#include <cmath>

namespace {
constexpr qint64 msPerDay = 86400000;
// 30 December 1899, fixed at compile time so that code run before main() may convert too.
constexpr QDate dayZero = QDate::fromJulianDay(2415019);
constexpr double maxDays = 1e15; // QDate ends some 3e14 days from now

Error notADateTime(QStringView text) {
    return Error(
        QCoreApplication::translate("DateTime", "'%1' is not a valid date and time").arg(text));
}

enum class Field { Day, Month, Year };

// What a date format says of its numeric fields.
struct DateFields {
    QList<Field> order; // of day, month and year
    // The character written between the first two fields (a quoted literal's first character
    // counts); none when only blanks or nothing separate them.
    QChar separator;
};

DateFields dateFields(const QString& format) {
    DateFields fields;
    bool separatorRead = false;
    // Between the first field and the next, the first character other than a blank separates;
    // a letter or digit only when quoted.
    const auto readSeparator = [&](QChar c, bool quoted) {
        if (fields.order.size() != 1 || separatorRead || c.isSpace())
            return;
        separatorRead = true;
        if (c != u'\'' && (quoted || !c.isLetterOrNumber()))
            fields.separator = c;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') { // quoted literal text
            if (i + 1 < format.size())
                readSeparator(format[i + 1], true);
            i = format.indexOf(u'\'', i + 1);
            i = i < 0 ? format.size() : i + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == u'd' && run <= 2)
            fields.order.append(Field::Day);
        else if (c == u'M')
            fields.order.append(Field::Month);
        else if (c == u'y')
            fields.order.append(Field::Year);
        else
            readSeparator(c, false);
        i += run;
    }
    if (fields.order.size() != 3) // not a usable numeric format: fall back to day, month, year
        fields.order = {Field::Day, Field::Month, Field::Year};
    return fields;
}

int monthNumber(QStringView word, const QLocale& locale) {
    for (int m = 1; m <= 12; ++m) {
        for (auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            if (word.compare(locale.monthName(m, format), Qt::CaseInsensitive) == 0 ||
                word.compare(locale.standaloneMonthName(m, format), Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return 0;
}

bool isDayName(QStringView word, const QLocale& locale) {
    for (int d = 1; d <= 7; ++d) {
        for (auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            if (word.compare(locale.dayName(d, format), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

int windowedYear(int twoDigits) {
    const int base = QDate::currentDate().year() - 50;
    int year = base / 100 * 100 + twoDigits;
    if (year < base)
        year += 100;
    return year;
}

struct Token {
    QStringView text;
    bool number;
    QChar next; // the first character after the token, or 0
};

struct DateNumber {
    int value;
    bool twoDigits; // a year of two digits or fewer falls in the century window
};
} // namespace

double encodeDateTime(QDate date, QTime time) {
    const double days = double(dayZero.daysTo(date));
    const double fraction = double(time.msecsSinceStartOfDay()) / double(msPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

void decodeDateTime(double dt, QDate& date, QTime& time) {
    // Far beyond the calendar (and beyond a 64-bit day count) there is no date to show.
    if (!(std::fabs(dt) < maxDays)) {
        date = QDate();
        time = QTime(0, 0);
        return;
    }
    double days = std::trunc(dt);
    qint64 ms = std::llround(std::fabs(dt - days) * double(msPerDay));
    if (ms >= msPerDay) {
        ms = 0;
        days += dt < 0 ? -1 : 1;
    }
    date = dayZero.addDays(qint64(days));
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
}

double today() {
    return encodeDateTime(QDate::currentDate(), QTime(0, 0));
}

QString formatDateTime(double dt, const Regional& regional) {
    QDate date;
    QTime time;
    decodeDateTime(dt, date, time);
    QString text = regional.locale.toString(date, regional.shortDateFormat);
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u' ' + regional.locale.toString(time, regional.longTimeFormat);
    return text;
}

double parseDateTime(QStringView text, const Regional& regional) {
    QList<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const bool digit = text[i].isDigit();
        if (!digit && !text[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && (digit ? text[end].isDigit() : text[end].isLetter()))
            ++end;
        tokens.append({text.mid(i, end - i), digit, end < text.size() ? text[end] : QChar()});
        i = end;
    }

    const QList<Field> order = dateFields(regional.shortDateFormat).order;
    QList<DateNumber> numbers;
    int month = 0;
    int time[3] = {0, 0, 0};
    int timeFields = 0;
    int halfDay = 0; // 1 AM, 2 PM
    for (const Token& token : tokens) {
        if (!token.number) {
            if (int m = monthNumber(token.text, regional.locale); m && !month && timeFields == 0)
                month = m;
            else if (token.text.compare(regional.locale.amText(), Qt::CaseInsensitive) == 0 ||
                     token.text.compare(u"AM", Qt::CaseInsensitive) == 0)
                halfDay = 1;
            else if (token.text.compare(regional.locale.pmText(), Qt::CaseInsensitive) == 0 ||
                     token.text.compare(u"PM", Qt::CaseInsensitive) == 0)
                halfDay = 2;
            else if (!isDayName(token.text, regional.locale))
                throw notADateTime(text);
            continue;
        }
        if (token.text.size() > 4)
            throw notADateTime(text);
        const int value = token.text.toInt();
        // The time begins with the first number that a time separator follows.
        if (timeFields > 0 || token.next == u':') {
            if (timeFields == 3)
                throw notADateTime(text);
            time[timeFields++] = value;
        } else {
            numbers.append({value, token.text.size() <= 2});
        }
    }

    const qsizetype needed = month ? 2 : 3;
    if (numbers.size() != needed && numbers.size() != needed - 1)
        throw notADateTime(text);
    int day = 0, year = 0;
    const bool yearGiven = numbers.size() == needed;
    qsizetype next = 0;
    for (Field field : order) {
        if (field == Field::Month && month)
            continue;
        if (field == Field::Year && !yearGiven)
            continue;
        const DateNumber number = numbers[next++];
        if (field == Field::Day)
            day = number.value;
        else if (field == Field::Month)
            month = number.value;
        else
            year = number.twoDigits ? windowedYear(number.value) : number.value;
    }
    if (!yearGiven)
        year = QDate::currentDate().year();

    int hour = time[0];
    if (halfDay) {
        if (hour < 1 || hour > 12)
            throw notADateTime(text);
        hour = hour % 12 + (halfDay == 2 ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime clock(hour, time[1], time[2]);
    if (!date.isValid() || !clock.isValid())
        throw notADateTime(text);
    return encodeDateTime(date, clock);
}

DateEntryLayout dateEntryLayout(const Regional& regional) {
    const DateFields fields = dateFields(regional.shortDateFormat);
    const QList<Field>& order = fields.order;
    const QChar separator = fields.separator.isNull() ? QChar(u'.') : fields.separator;
    QString format;
    QString mask;
    for (Field field : order) {
        if (!format.isEmpty()) {
            format += separator;
            // A character with a meaning of its own in a mask is escaped.
            if (QStringView(u"AaNnXx90Dd#HhBb><!;[]{}\\").contains(separator))
                mask += u'\\';
            mask += separator;
        }
        format += field == Field::Day     ? QStringLiteral("dd")
                  : field == Field::Month ? QStringLiteral("MM")
                                          : QStringLiteral("yy");
        mask += field == Field::Year ? QStringLiteral("00") : QStringLiteral("90");
    }
    return {Regional{QLocale::c(), format, QStringLiteral("hh:mm"), u'.'},
            mask + QStringLiteral(" 99:99;*")};
}
