/*
 * Tests the conversions between text and numbers and between text and day-count date-times: whole
 * numbers in decimal or hex, floats written with a chosen decimal separator, date-times shown and
 * read under regional formats, the date entry layout derived from a short date format, the
 * two-digit year window, and the error messages for bad input. Each data-driven check pairs a
 * _data slot that lists rows with a slot that fetches one row and calls the conversion. The two
 * helpers fix the short date and long time formats, so the expected texts do not follow the
 * formats a locale brings with it.
 */
#include "core/convert.h"
#include "core/datetime.h"
#include "core/error.h"

#include <QTest>
#include <QtNumeric>

namespace {
// Day first with a two-digit year and hours and minutes, so 38334.4375 shows as "13.12.04 10:30".
Regional germanRegional() {
    Regional r = Regional::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    r.shortDateFormat = QStringLiteral("dd.MM.yy");
    r.longTimeFormat = QStringLiteral("hh:mm");
    return r;
}

// Month first with a four-digit year, and the same minute-precision time as the German settings.
Regional americanRegional() {
    Regional r = Regional::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    r.shortDateFormat = QStringLiteral("M/d/yyyy");
    r.longTimeFormat = QStringLiteral("hh:mm");
    return r;
}
} // namespace

class TestConvert : public QObject {
    Q_OBJECT

private slots:
    // Hex may start with $, 0x or x in either case. Blanks are allowed before the number but not
    // after it.
    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("leading blanks and sign") << "  -3" << true << -3;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("dollar hex") << "$10" << true << 16;
        QTest::newRow("0x hex") << "0x00ff0000" << true << 16711680;
        QTest::newRow("x hex") << "XfF" << true << 255;
        // Eight hex digits fill all 32 bits and the pattern is read as a signed int, so FFFFFFFF
        // gives -1 rather than failing as above INT_MAX. Decimal text has no such reading, so
        // "2147483648" fails.
        QTest::newRow("hex uses all 32 bits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("lowest") << "-2147483648" << true << INT_MIN;
        QTest::newRow("highest") << "2147483647" << true << INT_MAX;
        QTest::newRow("too high") << "2147483648" << false << 0;
        // Nine hex digits need more than 32 bits, so the text is rejected.
        QTest::newRow("hex too long") << "$100000000" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("prefix without digits") << "0x" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        // The document's numbers are read straight from their UTF-8 form: the same rule.
        const std::string utf8 = text.toStdString();
        if (valid) {
            QCOMPARE(parseInteger(text), value);
            QCOMPARE(parseInteger(std::string_view(utf8)), value);
        } else {
            // Only the QString overload has its message checked; the UTF-8 overload must merely
            // throw.
            QVERIFY_THROWS_EXCEPTION(Error, parseInteger(std::string_view(utf8)));
            try {
                parseInteger(text);
                QFAIL("no error");
            } catch (const Error& e) {
                QCOMPARE(e.message(),
                         QStringLiteral("'%1' is not a valid integer value").arg(text));
            }
        }
    }

    void floatText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Fifteen significant digits at most and never an exponent. For example, 10:31 on day
        // 38334 is 38334 + 631/1440 = 38334.438194444…, and fifteen digits give 38334,4381944444.
        QTest::newRow("whole day") << 38334.0 << "38334";
        QTest::newRow("half past ten") << 38334.4375 << "38334,4375";
        QTest::newRow("fifteen digits") << 38334.0 + (10 * 60 + 31) / 1440.0 << "38334,4381944444";
        QTest::newRow("negative") << -1.25 << "-1,25";
        QTest::newRow("tiny, no exponent") << 0.00001 << "0,00001";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large, fifteen digits, no exponent")
            << 1.2345678901234567e20 << "123456789012346000000";
        // The double nearest to 1e23 is not exactly 1e23, but keeping fifteen digits rounds it
        // back to the power of ten.
        QTest::newRow("a power of ten, not its binary value") << 1e23 << "100000000000000000000000";
        QTest::newRow("huge") << -5e119 << "-5" + QString(119, u'0');
        QTest::newRow("tiny") << 2.5e-300 << "0," + QString(299, u'0') + "25";
    }
    void floatText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatFloat(value, u','), text);
        // What is written reads back as the same number.
        QCOMPARE(formatFloat(parseFloat(text), u','), text);
    }

    void floatReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // The decimal separator may be a point or a comma. NaN, infinity, overflow to infinity,
        // mixed separators and doubled signs all throw.
        QTest::newRow("point") << "38334.4375" << true << 38334.4375;
        QTest::newRow("comma") << "38334,4375" << true << 38334.4375;
        QTest::newRow("blanks and plus") << " +2.5 " << true << 2.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("NAN") << "NAN" << false << 0.0;
        QTest::newRow("INF") << "INF" << false << 0.0;
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two separators") << "1.234,5" << false << 0.0;
        QTest::newRow("two signs") << "+-1" << false << 0.0;
        QTest::newRow("cyrillic") << QStringLiteral("три") << false << 0.0;
    }
    void floatReading() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::string utf8 = text.toStdString();
        if (valid) {
            QCOMPARE(parseFloat(text), value);
            QCOMPARE(parseFloat(std::string_view(utf8)), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(Error, parseFloat(text));
            QVERIFY_THROWS_EXCEPTION(Error, parseFloat(std::string_view(utf8)));
        }
    }

    void dateTimeText_data() {
        QTest::addColumn<double>("dt");
        QTest::addColumn<QString>("text");
        // dt counts days from 1899-12-30, with the fraction as the time of day: 0.4375 of a day is
        // 10.5 hours, shown as 10:30. Per these rows, a time is shown once at least a whole second
        // has passed midnight; 30 seconds shows 00:00, while 0.4 seconds leaves the date alone.
        QTest::newRow("midnight shows the date alone") << 38334.0 << "13.12.04";
        QTest::newRow("half past ten") << 38334.4375 << "13.12.04 10:30";
        QTest::newRow("half a minute past midnight") << 38334.0 + 30.0 / 86400 << "13.12.04 00:00";
        QTest::newRow("milliseconds are not a time") << 38334.0 + 0.4 / 86400 << "13.12.04";
        // For a negative count, the whole part picks the day and the fraction's size is still the
        // time after that day's midnight. So -1.25 is day -1, which is 1899-12-29, plus a quarter
        // day, which is 06:00.
        QTest::newRow("before 1899-12-30, six in the morning") << -1.25 << "29.12.99 06:00";
        // Counts outside the calendar, NaN and infinity give an empty text, not an error.
        QTest::newRow("a day count beyond the calendar shows nothing") << 9.2e18 << "";
        QTest::newRow("and so in the past") << -1e300 << "";
        QTest::newRow("past the last date") << 1e15 << "";
        QTest::newRow("not a number") << qQNaN() << "";
        QTest::newRow("infinite") << qInf() << "";
    }
    void dateTimeText() {
        QFETCH(double, dt);
        QFETCH(QString, text);
        QCOMPARE(formatDateTime(dt, germanRegional()), text);
    }

    void dateTimeReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("american");
        QTest::addColumn<double>("dt");
        // The order of the fields comes from the regional short date format. Hours may have one
        // digit, seconds may follow, and PM moves 10:30 to 22:30, which is 22.5/24 of a day.
        QTest::newRow("day first, two-digit year") << "13.12.04 10:30" << false << 38334.4375;
        QTest::newRow("date alone") << "13.12.04" << false << 38334.0;
        QTest::newRow("single digits")
            << "1.2.04 9:05" << false << encodeDateTime(QDate(2004, 2, 1), QTime(9, 5));
        QTest::newRow("four-digit year")
            << "13.12.1980" << false << encodeDateTime(QDate(1980, 12, 13), QTime());
        QTest::newRow("month first") << "12/13/2004 10:30" << true << 38334.4375;
        QTest::newRow("PM") << "12/13/2004 10:30 PM" << true << 38334.0 + 22.5 / 24;
        QTest::newRow("seconds") << "13.12.04 10:30:15" << false
                                 << 38334.0 + (10 * 3600 + 30 * 60 + 15) / 86400.0;
    }
    void dateTimeReading() {
        QFETCH(QString, text);
        QFETCH(bool, american);
        QFETCH(double, dt);
        QCOMPARE(parseDateTime(text, american ? americanRegional() : germanRegional()), dt);
    }

    void dateTimeRoundTrip() {
        // Whatever the short date format, a shown date reads back as the same day and minute.
        const double dt = 38334.4375;
        for (const Regional& r :
             {germanRegional(), americanRegional(), Regional::fromLocale(QLocale::c())}) {
            Regional regional = r;
            // Every regional is forced to hours and minutes, so the shown text keeps the full
            // 10:30 and no less.
            regional.longTimeFormat = QStringLiteral("hh:mm");
            QCOMPARE(parseDateTime(formatDateTime(dt, regional), regional), dt);
        }
    }

    // The layout keeps the short date format's field order and separator but always uses two-digit
    // fields. In a Qt input mask, 9 is an optional digit, 0 is a required digit and ";*" makes '*'
    // the blank character, so "90" takes a day of one or two digits. Blanks around or instead of a
    // separator give '.', quoted text before the fields is dropped, and a format without a day and
    // a month falls back to day.month.year.
    void dateEntryFollowsTheShortDateOrder_data() {
        QTest::addColumn<QString>("shortDateFormat");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("inputMask");
        QTest::newRow("German") << "dd.MM.yy"
                                << "dd.MM.yy"
                                << "90.90.00 99:99;*";
        QTest::newRow("United States") << "M/d/yy"
                                       << "MM/dd/yy"
                                       << "90/90/00 99:99;*";
        QTest::newRow("ISO, year first") << "yyyy-MM-dd"
                                         << "yy-MM-dd"
                                         << "00-90-90 99:99;*";
        QTest::newRow("blanks around the separator") << "d. M. yyyy"
                                                     << "dd.MM.yy"
                                                     << "90.90.00 99:99;*";
        QTest::newRow("month by name, blanks only") << "d MMMM yyyy"
                                                    << "dd.MM.yy"
                                                    << "90.90.00 99:99;*";
        QTest::newRow("quoted separator") << "yyyy'/'MM'/'dd"
                                          << "yy/MM/dd"
                                          << "00/90/90 99:99;*";
        QTest::newRow("a quoted literal before the fields") << "'Day' dd/MM/yy"
                                                            << "dd/MM/yy"
                                                            << "90/90/00 99:99;*";
        // '#' is itself a mask character in Qt input masks, so it is escaped with a backslash to
        // stand as a literal separator.
        QTest::newRow("a mask character is escaped") << "dd#MM#yy"
                                                     << "dd#MM#yy"
                                                     << "90\\#90\\#00 99:99;*";
        QTest::newRow("no usable order: day, month, year") << "yyyy"
                                                           << "dd.MM.yy"
                                                           << "90.90.00 99:99;*";
    }
    void dateEntryFollowsTheShortDateOrder() {
        QFETCH(QString, shortDateFormat);
        QFETCH(QString, dateFormat);
        QFETCH(QString, inputMask);
        Regional regional = germanRegional();
        regional.shortDateFormat = shortDateFormat;
        const DateEntryLayout entry = dateEntryLayout(regional);
        QCOMPARE(entry.rules.shortDateFormat, dateFormat);
        QCOMPARE(entry.inputMask, inputMask);
        // A date laid out so reads back as the same minute.
        const double dt = encodeDateTime(QDate(2004, 12, 13), QTime(10, 30));
        QDate date;
        QTime time;
        decodeDateTime(dt, date, time);
        // The text is built with the layout's own locale and formats, as an entry typed to its
        // mask would look, and it is then read back with those same rules.
        const QString text = entry.rules.locale.toString(date, entry.rules.shortDateFormat) + u' ' +
                             entry.rules.locale.toString(time, entry.rules.longTimeFormat);
        QCOMPARE(parseDateTime(text, entry.rules), dt);
    }

    // A two-digit year reads as the year within a window from 50 years before the current year to
    // 49 years after it. For a current year of 2030, "80" would read as 1980 and "79" as 2079.
    void twoDigitYearsFallInTheCenturyWindow() {
        const int year = QDate::currentDate().year();
        const auto read = [](int twoDigits) {
            QDate date;
            QTime time;
            decodeDateTime(
                parseDateTime(QStringLiteral("1.1.%1").arg(twoDigits, 2, 10, QChar(u'0')),
                              germanRegional()),
                date, time);
            return date.year();
        };
        QCOMPARE(read(year % 100), year);
        QCOMPARE(read((year - 50) % 100), year - 50);
        QCOMPARE(read((year + 49) % 100), year + 49);
    }

    // Each of these throws, and the message quotes the input. A time with no date is rejected, and
    // so is a fourth number.
    void invalidDateTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no such day") << "31.02.04";
        QTest::newRow("no such hour") << "13.12.04 25:00";
        QTest::newRow("letters") << "13.12.04 abc";
        QTest::newRow("a time alone") << "10:30";
        QTest::newRow("too many numbers") << "1.2.3.4";
    }
    void invalidDateTimes() {
        QFETCH(QString, text);
        try {
            parseDateTime(text, germanRegional());
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date and time").arg(text));
        }
    }
};

// The slots run without a QCoreApplication, since these conversions need no event loop.
QTEST_APPLESS_MAIN(TestConvert)
#include "test_convert.moc"
