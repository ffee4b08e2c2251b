#pragma once

#include <span>
#include <vector>

// The order of the plain exchange sort: for i = 0 .. n-2 and j = i+1 .. n-1, entries i and j
// are swapped when the key at i comes after the key at j (ascending: greater; descending:
// less). Equal keys are never swapped, so the sort is not stable, and the records' order
// depends on it. Computed in O(n log n).
//
// keys[k] is the key of the entry at position k before sorting. The result lists positions:
// result[k] is the position before sorting of the entry that ends at position k.
std::vector<int> exchangeSortOrder(std::span<const double> keys, bool ascending);
