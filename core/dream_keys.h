#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A record whose sort or filter key could not be read when the journal was loaded.
struct UnreadableRecord {
    int record = -1; // index in the document's <Dreams> order at load
    int line = 0;    // line of its <Dream> in the file
    QString reason;  // each unreadable element with its error, e.g. "<clarity>: '' is not ..."
};

// The report of the unreadable records shown once at start-up: each with its place and reason,
// the first few of a long list and how many more there are.
QString unreadableRecordsReport(const std::vector<UnreadableRecord>& records);

// The keys that the arrangement sorts and filters by, for every record in document order, one
// packed column per key: arranging a million records then reads a few megabytes instead of the
// whole document. The journal document fills it at load and keeps it current through every
// change of a record. A key that cannot be read is held as such.
class DreamKeys {
public:
    enum class Key : std::uint8_t { Date, Clarity, Duration, Type };

    int count() const { return int(dates.size()); }

    std::optional<double> date(int record) const {
        return readable(Key::Date, record) ? std::optional(dates[std::size_t(record)])
                                           : std::nullopt;
    }
    // Clarity, Duration or Type.
    std::optional<std::int32_t> integer(Key key, int record) const {
        return readable(key, record) ? std::optional(column(key)[std::size_t(record)])
                                     : std::nullopt;
    }
    bool readable(Key key, int record) const {
        return (unreadable[std::size_t(record)] & bit(key)) == 0;
    }

    // For the document: a record with no readable key is added at `record`, or removed, and
    // one key at a time is set.
    void insert(int record);
    void remove(int record);
    void setDate(int record, std::optional<double> value);
    void setInteger(Key key, int record, std::optional<std::int32_t> value);
    void reserve(int records);

private:
    static std::uint8_t bit(Key key) { return std::uint8_t(1u << unsigned(key)); }
    const std::vector<std::int32_t>& column(Key key) const;
    std::vector<std::int32_t>& column(Key key);

    std::vector<double> dates;
    std::vector<std::int32_t> clarities;
    std::vector<std::int32_t> durations;
    std::vector<std::int32_t> types;
    std::vector<std::uint8_t> unreadable; // a bit per Key
};
