#include "dream_arrangement.h"

#include "dream_store.h"
#include "error.h"
#include "exchange_sort.h"

namespace {
// While the records are walked in the order given by item(k), fetches those that come a few
// steps later, so that reading a key does not wait on memory.
template <class Item> void prefetchAhead(const DreamList& dreams, int k, int count, Item item) {
    constexpr int elementAhead = 16;
    constexpr int textAhead = 8;
    if (k + elementAhead < count)
        dreams.prefetchElement(item(k + elementAhead));
    if (k + textAhead < count)
        dreams.prefetchText(item(k + textAhead));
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
    filterRecords();
    sortRecords();
}

void DreamArrangement::filterRecords() {
    const DreamList dreams = store.root().dreams();
    const int n = dreams.count();
    view.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        view[std::size_t(i)] = i;
    if (filter == allKinds)
        return;
    std::vector<int> kept;
    for (int i = 0; i < n; ++i) {
        prefetchAhead(dreams, i, n, [](int k) { return k; });
        if (dreams.at(i).type() == filter)
            kept.push_back(i);
    }
    view = std::move(kept);
}

void DreamArrangement::sortRecords() {
    const DreamList dreams = store.root().dreams();
    std::vector<double> keys(view.size());
    for (std::size_t k = 0; k < view.size(); ++k) {
        prefetchAhead(dreams, int(k), int(view.size()),
                      [this](int j) { return view[std::size_t(j)]; });
        const DreamNode dream = dreams.at(view[k]);
        switch (sortKey) {
        case SortKey::Date:
            keys[k] = dream.dt();
            break;
        case SortKey::Clarity:
            keys[k] = dream.clarity();
            break;
        case SortKey::Duration:
            keys[k] = dream.duration();
            break;
        }
    }
    const std::vector<int> order = exchangeSortOrder(keys, ascending);
    std::vector<int> sorted(view.size());
    for (std::size_t k = 0; k < view.size(); ++k)
        sorted[k] = view[std::size_t(order[k])];
    view = std::move(sorted);
}
