/*
 * Gathers figures over records one at a time. add sends each record's date to per-month counts and
 * a set of days, its clarity and duration to number tallies, its place and position indexes to
 * counters, and its dream signs, keyed by folded text, to sign tallies. The reading methods then
 * build months, the longest day run, distributions and top lists from these, with keepTop trimming
 * each list to its most frequent entries.
 */
#include "journal_statistics.h"

#include "dream_date.h"
#include "dream_signs.h"
#include "text_folding.h"

#include <algorithm>
#include <vector>

namespace {

// The first topCount entries by count, descending, then by rank, ascending.
template <typename Entry, typename Rank>
void keepTop(std::vector<Entry>& entries, int topCount, Rank rank) {
    // top is clamped to the size, so with fewer entries than topCount all are kept; partial_sort
    // orders only the kept prefix.
    const auto top = entries.begin() + std::min<std::ptrdiff_t>(topCount, entries.size());
    std::partial_sort(entries.begin(), top, entries.end(), [&](const Entry& a, const Entry& b) {
        // Ties on count fall back to rank, so equal counts come out in a fixed order whatever the
        // hash's iteration order.
        return a.count != b.count ? a.count > b.count : rank(a) < rank(b);
    });
    entries.erase(top, entries.end());
}

} // namespace

std::optional<double> MonthTally::lucidShare() const {
    if (total() == 0)
        return std::nullopt;
    return double(lucid) / double(total());
}

void JournalStatistics::NumberTally::add(std::optional<int> value) {
    if (!value)
        ++unreadable;
    else if (*value == -1 || *value == 0)
        ++notGiven;
    else
        ++counts[*value];
}

Distribution JournalStatistics::NumberTally::distribution() const {
    Distribution result{{}, notGiven, unreadable};
    result.counts.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        result.counts.append({it.key(), it.value()});
    std::sort(result.counts.begin(), result.counts.end(),
              [](const ValueCount& a, const ValueCount& b) { return a.value < b.value; });
    return result;
}

JournalStatistics::JournalStatistics(const QStringList& places, const QStringList& positions)
    : placeNames(places), positionNames(positions) {}

void JournalStatistics::add(const Dream& dream) {
    ++records;
    if (const std::optional<DreamDate> date = dreamDate(dream.dateTime))
        tallyDate(date->date, dream.type);
    else
        ++undated;
    clarityTally.add(dream.clarity);
    durationTally.add(dream.duration);
    if (dream.place)
        ++placeCounts[*dream.place];
    if (dream.position)
        ++positionCounts[*dream.position];
    for (const QString& sign : dreamSigns(dream.text)) {
        SignTally& tally = signTallies[foldedText(sign)];
        // The post-increment tests the count before this record, so the first spelling met is
        // kept; firstSeen is the size after insertion, 1 for the first sign, 2 for the next.
        if (tally.count++ == 0) {
            tally.spelling = sign;
            tally.firstSeen = int(signTallies.size());
        }
    }
}

void JournalStatistics::tallyDate(QDate date, std::optional<int> type) {
    days.insert(date.toJulianDay());
    // March 2024 is keyed 2024*12+3-1 = 24290; months() decodes it as 24290/12 = 2024 and
    // 24290%12+1 = 3.
    MonthTally& tally = monthTallies[date.year() * 12 + date.month() - 1];
    tally.year = date.year();
    tally.month = date.month();
    // A missing type becomes -1 and lands in otherKinds along with unknown values.
    switch (type.value_or(-1)) {
    case 0:
        ++tally.dreams;
        break;
    case 1:
        ++tally.lucid;
        break;
    case 2:
        ++tally.outOfBody;
        break;
    default:
        ++tally.otherKinds;
    }
}

QList<MonthTally> JournalStatistics::months() const {
    QList<MonthTally> result;
    if (monthTallies.isEmpty())
        return result;
    // QHash keys are unordered, so the span comes from minmax; gaps get zero tallies carrying only
    // year and month.
    const auto [first, last] = std::minmax_element(monthTallies.keyBegin(), monthTallies.keyEnd());
    result.reserve(*last - *first + 1);
    for (int key = *first; key <= *last; ++key) {
        const auto found = monthTallies.constFind(key);
        result.append(found != monthTallies.cend() ? *found : MonthTally{key / 12, key % 12 + 1});
    }
    return result;
}

DayRun JournalStatistics::longestDayRun() const {
    DayRun longest;
    qint64 longestFirst = 0;
    for (const qint64 day : days) {
        // Counting starts only at a run's first day, so each run is walked once and the pass stays
        // linear in the number of days.
        if (days.contains(day - 1))
            continue; // not the first day of its run
        int length = 1;
        while (days.contains(day + length))
            ++length;
        // On equal lengths the earlier first day wins, since the set's iteration order is
        // arbitrary.
        if (length > longest.days || (length == longest.days && day < longestFirst)) {
            longest.days = length;
            longestFirst = day;
        }
    }
    if (longest.days > 0)
        longest.first = QDate::fromJulianDay(longestFirst);
    return longest;
}

QList<NameCount> JournalStatistics::topNames(const QHash<int, int>& countByIndex,
                                             const QStringList& names) {
    struct Entry {
        QString name;
        int count;
        int firstIndex;
    };
    QHash<QString, int> entryOfName;
    std::vector<Entry> entries;
    for (auto it = countByIndex.cbegin(); it != countByIndex.cend(); ++it) {
        const int index = it.key();
        if (index < 0 || index >= names.size() || names[index].isEmpty())
            continue;
        // Indexes 2 and 5 both named "Home" with counts 3 and 4 give one entry of 7, ranked at
        // index 2.
        const auto found = entryOfName.constFind(names[index]);
        if (found == entryOfName.cend()) {
            entryOfName.insert(names[index], int(entries.size()));
            entries.push_back({names[index], it.value(), index});
        } else {
            Entry& entry = entries[std::size_t(*found)];
            entry.count += it.value();
            entry.firstIndex = std::min(entry.firstIndex, index);
        }
    }
    keepTop(entries, topCount, [](const Entry& entry) { return entry.firstIndex; });
    QList<NameCount> result;
    for (const Entry& entry : entries)
        result.append({entry.name, entry.count});
    return result;
}

QList<NameCount> JournalStatistics::topPlaces() const {
    return topNames(placeCounts, placeNames);
}

QList<NameCount> JournalStatistics::topPositions() const {
    return topNames(positionCounts, positionNames);
}

QList<NameCount> JournalStatistics::topSigns() const {
    // The tallies are copied into a vector because partial_sort needs random-access, writable
    // entries.
    std::vector<SignTally> entries(signTallies.cbegin(), signTallies.cend());
    keepTop(entries, topCount, [](const SignTally& entry) { return entry.firstSeen; });
    QList<NameCount> result;
    for (const SignTally& entry : entries)
        result.append({entry.spelling, entry.count});
    return result;
}
