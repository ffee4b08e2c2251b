/*
 * Builds the start-up report of unreadable records and keeps the packed key columns of DreamKeys.
 * These are five parallel vectors indexed by document record. insert, remove and reserve change
 * all five together, so their sizes stay equal. setDate and setInteger write one value and its bit
 * in the unreadable mask.
 */
#include "dream_keys.h"

#include <QCoreApplication>

namespace {
// Sets the bit of each of the four keys, since bit gives 1 << 0 for Date up to 1 << 3 for Type. A
// newly inserted record therefore reads as having no readable key.
constexpr std::uint8_t allUnreadable = 0x0F;
constexpr std::size_t recordsListed = 10;
} // namespace

// The count picks the singular sentence or the %n plural one. At most recordsListed records
// follow, numbered from 1, and a last line counts the rest, so 13 records list ten and end in "and
// 3 more".
QString unreadableRecordsReport(const std::vector<UnreadableRecord>& records) {
    const int count = int(records.size());
    QString report =
        count == 1
            ? QCoreApplication::translate(
                  "DreamKeys", "A record cannot be read whole. It is shown with the unreadable "
                               "cells empty, sorts after the others, and is saved as it is:")
            : QCoreApplication::translate(
                  "DreamKeys",
                  "%n records cannot be read whole. They are shown with the unreadable cells "
                  "empty, sort after the others, and are saved as they are:",
                  nullptr, count);
    for (std::size_t i = 0; i < records.size() && i < recordsListed; ++i)
        report += u'\n' + QCoreApplication::translate("DreamKeys", "record %1 (line %2): %3")
                              .arg(records[i].record + 1)
                              .arg(records[i].line)
                              .arg(records[i].reason);
    if (records.size() > recordsListed)
        report += u'\n' + QCoreApplication::translate("DreamKeys", "and %1 more")
                              .arg(records.size() - recordsListed);
    return report;
}

const std::vector<std::int32_t>& DreamKeys::column(Key key) const {
    // Any key but Clarity or Duration, Date included, selects types, so only the three integer
    // keys are passed here.
    return key == Key::Clarity ? clarities : key == Key::Duration ? durations : types;
}

std::vector<std::int32_t>& DreamKeys::column(Key key) {
    return key == Key::Clarity ? clarities : key == Key::Duration ? durations : types;
}

void DreamKeys::reserve(int records) {
    dates.reserve(std::size_t(records));
    clarities.reserve(std::size_t(records));
    durations.reserve(std::size_t(records));
    types.reserve(std::size_t(records));
    unreadable.reserve(std::size_t(records));
}

void DreamKeys::insert(int record) {
    const auto at = std::ptrdiff_t(record);
    dates.insert(dates.begin() + at, 0.0);
    clarities.insert(clarities.begin() + at, 0);
    durations.insert(durations.begin() + at, 0);
    types.insert(types.begin() + at, 0);
    unreadable.insert(unreadable.begin() + at, allUnreadable);
}

void DreamKeys::remove(int record) {
    const auto at = std::ptrdiff_t(record);
    dates.erase(dates.begin() + at);
    clarities.erase(clarities.begin() + at);
    durations.erase(durations.begin() + at);
    types.erase(types.begin() + at);
    unreadable.erase(unreadable.begin() + at);
}

void DreamKeys::setDate(int record, std::optional<double> value) {
    const auto at = std::size_t(record);
    dates[at] = value.value_or(0.0);
    // With a value the key's bit is cleared; without one the bit is set and 0.0 is stored. A
    // record at 0x0F that is given a date reads 0x0E.
    unreadable[at] =
        std::uint8_t(value ? unreadable[at] & ~bit(Key::Date) : unreadable[at] | bit(Key::Date));
}

void DreamKeys::setInteger(Key key, int record, std::optional<std::int32_t> value) {
    const auto at = std::size_t(record);
    column(key)[at] = value.value_or(0);
    unreadable[at] = std::uint8_t(value ? unreadable[at] & ~bit(key) : unreadable[at] | bit(key));
}
