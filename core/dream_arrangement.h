#pragma once

#include <vector>

class DreamKeys;
class DreamStore;

// Which records the table shows and in which order: a list of document indexes, rebuilt only
// by arrange(), never by a change of a record's fields.
class DreamArrangement {
public:
    enum class SortKey { Date, Clarity, Duration };
    static constexpr int allKinds = -1;

    explicit DreamArrangement(DreamStore& store) : store(store) {}

    // The settings take effect at the next arrange().
    void setSortKey(SortKey key) { sortKey = key; }
    void setAscending(bool flag) { ascending = flag; }
    // allKinds, or the type index of the records to show.
    void setKindFilter(int kind) { filter = kind; }
    int kindFilter() const { return filter; }

    int count() const { return int(view.size()); }
    // The document index of the record at a view index; throws Error outside the view.
    int record(int viewIndex) const;
    // The view index of the record at a document index; -1 when the view leaves it out.
    int viewIndex(int record) const;

    // Filters, then sorts, by the store's record keys. A record whose key cannot be read sorts
    // after the readable ones, ascending or descending; a kind filter leaves out a record whose
    // type cannot be read.
    void arrange();

private:
    void filterRecords(const DreamKeys& keys);
    void sortRecords(const DreamKeys& keys);

    DreamStore& store;
    std::vector<int> view;
    bool ascending = true;
    int filter = allKinds;
    SortKey sortKey = SortKey::Date;
};
