/*
 * Checks JournalStatistics against eleven hand-built records, each made by the dream helper from
 * optional fields so that missing, zero, negative and out-of-range values can be set. The
 * statistics object first receives the place and position name lists and is then fed records
 * through add. Every query reads totals from what was added: record and undated counts, monthly
 * tallies by kind, the longest run of consecutive days, value distributions, and the most frequent
 * places, positions and signs.
 */
#include "core/journal_statistics.h"

#include <QTest>

namespace {

// Index 1 is blank and index 4 repeats index 0, so names are merged by their text and a blank name
// counts for nothing.
const QStringList places = {"home", "", "dacha", "hotel", "home"};
const QStringList positions = {"?", "back", "venter", "left side", "right side"};

Dream dream(std::optional<double> dateTime, std::optional<int> type, std::optional<int> clarity,
            std::optional<int> duration, std::optional<int> place, std::optional<int> position,
            const QString& text) {
    Dream d;
    d.dateTime = dateTime;
    d.type = type;
    d.clarity = clarity;
    d.duration = duration;
    d.place = place;
    d.position = position;
    d.text = text;
    return d;
}

// Eleven records whose figures are worked out by hand in the tests below. Day counts:
// 38319 is 28 November 2004, 38397 is 14 February 2005.
JournalStatistics fixture() {
    JournalStatistics statistics(places, positions);
    // Records 7 and 8 have no usable date. Record 6 has kind 7, no clarity, no position and place
    // 9, which lies past the end of places. Record 9 has no kind.
    const QList<Dream> dreams = {
        dream(38319 + 23 / 24.0, 0, 3, 10, 0, 1, "#flying over #sea"),
        dream(38320 + 7.5 / 24, 1, 5, 30, 0, 2, "<lucid>#Flying</lucid> again"),
        dream(38321 + 6 / 24.0, 0, -1, 0, 2, 1, "plain"),
        dream(38321 + 22 / 24.0, 2, 3, 10, 0, 3, "#полёт"),
        dream(38322, 1, 0, 45, 3, 1, "#sea and #flying #sea"),
        dream(38397 + 3 / 24.0, 0, 4, std::nullopt, 1, 4, "#полет"),
        dream(38398, 7, std::nullopt, 10, 9, std::nullopt, "#a#b &#35;x"),
        dream(std::nullopt, 1, 2, 0, 0, 1, "<font color=\"#ff0000\">red</font>"),
        dream(1e9, 0, 3, 20, 2, 2, ""),
        dream(38399 + 0.5, std::nullopt, 3, 10, 0, 1, "#Sea"),
        dream(38400 + 1 / 24.0, 0, 5, 30, 4, 0, ""),
    };
    for (const Dream& d : dreams)
        statistics.add(d);
    return statistics;
}

} // namespace

class TestJournalStatistics : public QObject {
    Q_OBJECT

private slots:
    void counts() {
        const JournalStatistics statistics = fixture();
        QCOMPARE(statistics.recordCount(), 11);
        // No date, and a day count beyond the year 9999.
        QCOMPARE(statistics.undatedCount(), 2);
    }

    void monthsByKindWithGaps() {
        const QList<MonthTally> months = fixture().months();
        // Fields are year, month, then the counts of kinds 0, 1 and 2 and of any other kind.
        // November 2004 holds records 0 to 3 with kinds 0, 1, 0 and 2. February 2005 holds records
        // 5, 6, 9 and 10 with kinds 0, 7, none and 0.
        const QList<MonthTally> expected = {
            {2004, 11, 2, 1, 1, 0},
            {2004, 12, 0, 1, 0, 0},
            {2005, 1, 0, 0, 0, 0}, // no records: a gap
            {2005, 2, 2, 0, 0, 2}, // kind 7 and an unreadable kind are other kinds
        };
        QCOMPARE(months, expected);
        // The share is the kind 1 count over the month's records: 1 of 4 in November, 1 of 1 in
        // December, no value for the empty January, and 0 of 4 in February.
        QCOMPARE(months[0].lucidShare(), std::optional<double>(0.25));
        QCOMPARE(months[1].lucidShare(), std::optional<double>(1.0));
        QCOMPARE(months[2].lucidShare(), std::nullopt);
        QCOMPARE(months[3].lucidShare(), std::optional<double>(0.0));
    }

    void longestRunOfDays() {
        // 28 November to 1 December 2004 and 14 to 17 February 2005 are four days each; two
        // records on 30 November count once; the earlier run wins.
        QCOMPARE(fixture().longestDayRun(), (DayRun{QDate(2004, 11, 28), 4}));
    }

    void distributions() {
        const JournalStatistics statistics = fixture();
        // Clarity values are 3, 5, -1, 3, 0, 4, none, 2, 3, 3 and 5. Here 0 and -1 count as not
        // given, the missing value counts as unreadable, and only the rest are tallied, in
        // ascending order.
        const Distribution clarity = statistics.clarity();
        QCOMPARE(clarity.counts, (QList<ValueCount>{{2, 1}, {3, 4}, {4, 1}, {5, 2}}));
        QCOMPARE(clarity.notGiven, 2);
        QCOMPARE(clarity.unreadable, 1);
        // The two durations of 0 count as not given, and record 5's missing duration counts as
        // unreadable.
        const Distribution duration = statistics.duration();
        QCOMPARE(duration.counts, (QList<ValueCount>{{10, 4}, {20, 1}, {30, 2}, {45, 1}}));
        QCOMPARE(duration.notGiven, 2);
        QCOMPARE(duration.unreadable, 1);
    }

    void topNames() {
        // In the signs, record 6's #b, written straight after #a, does not count, and the colour
        // inside record 7's font tag is not a sign.
        const JournalStatistics statistics = fixture();
        // Entries 0 and 4 are both "home"; the blanked entry 1 and index 9 have no name.
        QCOMPARE(statistics.topPlaces(),
                 (QList<NameCount>{{"home", 6}, {"dacha", 2}, {"hotel", 1}}));
        // Position 1, back, appears in records 0, 2, 4, 7 and 9. The three single counts follow
        // the order of the names list even though left side is met first, and record 6, which has
        // no position, is skipped.
        QCOMPARE(statistics.topPositions(),
                 (QList<NameCount>{
                     {"back", 5}, {"venter", 2}, {"?", 1}, {"left side", 1}, {"right side", 1}}));
        // Once per record, whatever the case or ё; as first written; equal counts in the order
        // first met.
        QCOMPARE(statistics.topSigns(),
                 (QList<NameCount>{{"flying", 3}, {"sea", 3}, {"полёт", 2}, {"a", 1}, {"x", 1}}));
    }

    void topIsCappedAt15() {
        JournalStatistics statistics({}, {});
        QString text;
        // Twenty signs, s00 to s19, zero-padded to two digits, all in one record.
        for (int i = 0; i < 20; ++i)
            text += QStringLiteral("#s%1 ").arg(i, 2, 10, QLatin1Char('0'));
        // Because this record is added first, s19 and s18 are met first and reach two records
        // each, so they lead. The rest tie at one in the order met, and the cap keeps s00 through
        // s12.
        statistics.add(dream(38000, 0, 1, 1, 0, 0, "#s19 #s18"));
        statistics.add(dream(38000, 0, 1, 1, 0, 0, text));
        const QList<NameCount> signs = statistics.topSigns();
        QCOMPARE(signs.size(), 15);
        QCOMPARE(signs[0], (NameCount{"s19", 2}));
        QCOMPARE(signs[1], (NameCount{"s18", 2}));
        QCOMPARE(signs[2], (NameCount{"s00", 1}));
        QCOMPARE(signs[14], (NameCount{"s12", 1}));
    }

    void emptyJournal() {
        const JournalStatistics statistics(places, positions);
        QCOMPARE(statistics.recordCount(), 0);
        QVERIFY(statistics.months().isEmpty());
        // With no records the run is the default DayRun.
        QCOMPARE(statistics.longestDayRun(), DayRun{});
        QVERIFY(statistics.clarity().counts.isEmpty());
        QVERIFY(statistics.topPlaces().isEmpty());
        QVERIFY(statistics.topSigns().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJournalStatistics)
#include "test_journal_statistics.moc"
