/*
 * Builds the table's view as a list of document indexes from the keys that the store has already
 * read for each record. arrange() filters by type and then sorts by one key. record() and
 * viewIndex() translate between view and document positions on that list, which stays as it is
 * until the next arrange().
 */
#include "dream_arrangement.h"

#include "dream_store.h"
#include "error.h"
#include "exchange_sort.h"

#include <algorithm>
#include <limits>
#include <numeric>

int DreamArrangement::record(int viewIndex) const {
    if (viewIndex < 0 || viewIndex >= count())
        throw Error(QStringLiteral("Record %1 is outside the view of %2 records")
                        .arg(viewIndex)
                        .arg(count()));
    return view[std::size_t(viewIndex)];
}

int DreamArrangement::viewIndex(int record) const {
    // A linear search, so its cost grows with the size of the view.
    const auto found = std::find(view.cbegin(), view.cend(), record);
    return found == view.cend() ? -1 : int(found - view.cbegin());
}

void DreamArrangement::arrange() {
    const DreamKeys& keys = store.keys();
    filterRecords(keys);
    sortRecords(keys);
}

void DreamArrangement::filterRecords(const DreamKeys& keys) {
    const int n = keys.count();
    view.resize(std::size_t(n));
    if (filter == allKinds) {
        std::iota(view.begin(), view.end(), 0);
        return;
    }
    // Matching indexes are packed to the front in document order and the rest is cut off; a type
    // that cannot be read gives an empty value, which equals no filter.
    std::size_t kept = 0;
    for (int i = 0; i < n; ++i)
        if (keys.integer(DreamKeys::Key::Type, i) == filter)
            view[kept++] = i;
    view.resize(kept);
}

void DreamArrangement::sortRecords(const DreamKeys& keys) {
    // An unreadable key stands past every readable one in the direction of the sort.
    const double unreadable = ascending ? std::numeric_limits<double>::infinity()
                                        : -std::numeric_limits<double>::infinity();
    // Clarity and duration are turned into doubles so that one sort serves all three keys.
    std::vector<double> values(view.size());
    for (std::size_t k = 0; k < view.size(); ++k) {
        const int record = view[k];
        switch (sortKey) {
        case SortKey::Date:
            values[k] = keys.date(record).value_or(unreadable);
            break;
        case SortKey::Clarity:
            values[k] = keys.readable(DreamKeys::Key::Clarity, record)
                            ? *keys.integer(DreamKeys::Key::Clarity, record)
                            : unreadable;
            break;
        case SortKey::Duration:
            values[k] = keys.readable(DreamKeys::Key::Duration, record)
                            ? *keys.integer(DreamKeys::Key::Duration, record)
                            : unreadable;
            break;
        }
    }
    // order[k] is the position in values, and so in view, of the k-th record after sorting.
    const std::vector<int> order = exchangeSortOrder(values, ascending);
    std::vector<int> sorted(view.size());
    for (std::size_t k = 0; k < view.size(); ++k)
        sorted[k] = view[std::size_t(order[k])];
    view = std::move(sorted);
}
