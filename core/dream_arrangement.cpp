#include "dream_arrangement.h"

#include "dream_store.h"
#include "error.h"
#include "exchange_sort.h"

#include <numeric>

namespace {
// A key the load could not read is read once more from its record, which throws the
// conversion error that names the value.
[[noreturn]] void throwUnreadable(const DreamStore& store, int record, DreamKeys::Key key) {
    const DreamNode dream = store.root().dreams().at(record);
    switch (key) {
    case DreamKeys::Key::Date:
        dream.dt();
        break;
    case DreamKeys::Key::Clarity:
        dream.clarity();
        break;
    case DreamKeys::Key::Duration:
        dream.duration();
        break;
    case DreamKeys::Key::Type:
        dream.type();
        break;
    }
    throw Error(QStringLiteral("A key of record %1 cannot be read").arg(record));
}
} // namespace

int DreamArrangement::record(int viewIndex) const {
    if (viewIndex < 0 || viewIndex >= count())
        throw Error(QStringLiteral("Record %1 is outside the view of %2 records")
                        .arg(viewIndex)
                        .arg(count()));
    return view[std::size_t(viewIndex)];
}

void DreamArrangement::arrange() {
    const DreamKeys& keys = store.keys();
    filterRecords(keys);
    sortRecords(keys);
}

// When a type cannot be read, the view holds every record in document order.
void DreamArrangement::filterRecords(const DreamKeys& keys) {
    const int n = keys.count();
    view.resize(std::size_t(n));
    std::iota(view.begin(), view.end(), 0);
    if (filter == allKinds)
        return;
    std::vector<int> kept;
    kept.reserve(view.size());
    for (int i = 0; i < n; ++i) {
        const std::optional<std::int32_t> type = keys.integer(DreamKeys::Key::Type, i);
        if (!type)
            throwUnreadable(store, i, DreamKeys::Key::Type);
        if (*type == filter)
            kept.push_back(i);
    }
    view = std::move(kept);
}

void DreamArrangement::sortRecords(const DreamKeys& keys) {
    const DreamKeys::Key key = sortKey == SortKey::Date      ? DreamKeys::Key::Date
                               : sortKey == SortKey::Clarity ? DreamKeys::Key::Clarity
                                                             : DreamKeys::Key::Duration;
    std::vector<double> values(view.size());
    for (std::size_t k = 0; k < view.size(); ++k) {
        const int record = view[k];
        if (!keys.readable(key, record))
            throwUnreadable(store, record, key);
        values[k] = key == DreamKeys::Key::Date ? *keys.date(record) : *keys.integer(key, record);
    }
    const std::vector<int> order = exchangeSortOrder(values, ascending);
    std::vector<int> sorted(view.size());
    for (std::size_t k = 0; k < view.size(); ++k)
        sorted[k] = view[std::size_t(order[k])];
    view = std::move(sorted);
}
