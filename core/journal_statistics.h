#pragma once

#include "dream.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_set>

// One calendar month's records by kind.
struct MonthTally {
    int year = 0;
    int month = 0; // 1 to 12
    int dreams = 0;
    int lucid = 0;
    int outOfBody = 0;
    int otherKinds = 0; // a type that is none of the three, or cannot be read

    int total() const { return dreams + lucid + outOfBody + otherKinds; }
    // Lucid dreams among all of the month's records; nothing for a month without records.
    std::optional<double> lucidShare() const;
    friend bool operator==(const MonthTally&, const MonthTally&) = default;
};

struct ValueCount {
    int value = 0;
    int count = 0;
    friend bool operator==(const ValueCount&, const ValueCount&) = default;
};

// How the values of a number field are spread over the records.
struct Distribution {
    QList<ValueCount> counts; // by value, ascending; -1 and 0 are not among them
    int notGiven = 0;         // records whose value is -1 or 0
    int unreadable = 0;       // records whose value cannot be read
};

struct NameCount {
    QString name;
    int count = 0;
    friend bool operator==(const NameCount&, const NameCount&) = default;
};

struct DayRun {
    QDate first; // invalid when no record has a date
    int days = 0;
    friend bool operator==(const DayRun&, const DayRun&) = default;
};

// Figures over a set of records (the journal, or the table's current view), gathered one record
// at a time so that no list of the records need be held: add every record, then read the
// figures. Each record costs constant time; the figures cost time in the number of distinct
// months, days and values, never a product of two of them.
class JournalStatistics {
public:
    static constexpr int topCount = 15;

    // The names that the records' place and position indexes stand for.
    JournalStatistics(const QStringList& places, const QStringList& positions);

    void add(const Dream& dream);

    int recordCount() const { return records; }
    // Records whose date cannot be read or lies outside the years 100 to 9999.
    int undatedCount() const { return undated; }

    // Every month from the first with a record to the last, those without records included,
    // with zero counts; empty when no record has a date.
    QList<MonthTally> months() const;
    // The longest run of consecutive days with at least one record; the earliest of equal runs.
    DayRun longestDayRun() const;
    Distribution clarity() const { return clarityTally.distribution(); }
    Distribution duration() const { return durationTally.distribution(); }
    // The most frequent names, most frequent first, equal counts in list order (signs: in the
    // order first met), at most topCount. Indexes whose name is empty (a blanked entry, or no
    // entry at all) are left out; entries of the same name count together.
    QList<NameCount> topPlaces() const;
    QList<NameCount> topPositions() const;
    // Dream signs by the number of records that show them, as first written.
    QList<NameCount> topSigns() const;

private:
    class NumberTally {
    public:
        void add(std::optional<int> value);
        Distribution distribution() const;

    private:
        QHash<int, int> counts;
        int notGiven = 0;
        int unreadable = 0;
    };
    struct SignTally {
        QString spelling;
        int count = 0;
        int firstSeen = 0;
    };

    static QList<NameCount> topNames(const QHash<int, int>& countByIndex, const QStringList& names);
    void tallyDate(QDate date, std::optional<int> type);

    QStringList placeNames;
    QStringList positionNames;
    int records = 0;
    int undated = 0;
    QHash<int, MonthTally> monthTallies; // by year * 12 + month - 1
    std::unordered_set<qint64> days;     // Julian day numbers
    NumberTally clarityTally;
    NumberTally durationTally;
    QHash<int, int> placeCounts;
    QHash<int, int> positionCounts;
    QHash<QString, SignTally> signTallies; // by folded sign
};
