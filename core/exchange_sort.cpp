#include "exchange_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>

// Why the order below is the exchange sort's own (ascending; descending is the same on negated
// keys): pass i keeps a running minimum at slot i, swapping only on a strictly smaller key, so
// each displaced holder lands where the next strictly smaller entry stood. Seen from one group
// of equal keys v, and ignoring larger keys, a pass removes the first smaller entry left in the
// tail and, if group entries precede it, moves the first of them into its place: the leading
// run of the group rotates left by one. Once no smaller entry is left, the group is taken in
// its current order, since equal keys never swap. So with F the group's leading run: every
// smaller entry between p_j and p_(j+1) rotates F by one, then p_(j+1) joins F's end; the
// smaller entries after the group's last member rotate F once more.

namespace {

struct Entry {
    double key;
    int position;
};

// A set of the indexes 0 .. size-1: one bit per index, and a Fenwick tree of the bit counts
// per 64-index word. The tree is 64 times smaller than the set, so it stays in cache even for a
// million entries.
class IndexSet {
public:
    explicit IndexSet(int capacity)
        : words(std::size_t(capacity + 63) / 64), tree(words.size() + 1) {}

    void Reset(int size, bool full) {
        wordCount = (size + 63) / 64;
        topStep = int(std::bit_floor(unsigned(wordCount)));
        std::fill_n(words.begin(), wordCount, full ? ~Word(0) : Word(0));
        if (full && size % 64 != 0) words[wordCount - 1] = (Word(1) << (size % 64)) - 1;
        // Linear build: each node passes its sum on to its parent.
        std::fill_n(tree.begin(), wordCount + 1, 0);
        for (int i = 1; i <= wordCount; ++i) {
            tree[i] += std::popcount(words[i - 1]);
            const int parent = i + (i & -i);
            if (parent <= wordCount) tree[parent] += tree[i];
        }
    }

    void Insert(int index) {
        words[index / 64] |= Word(1) << (index % 64);
        for (int i = index / 64 + 1; i <= wordCount; i += i & -i)
            ++tree[i];
    }

    void Erase(int index) {
        words[index / 64] &= ~(Word(1) << (index % 64));
        for (int i = index / 64 + 1; i <= wordCount; i += i & -i)
            --tree[i];
    }

    // Members below `index`.
    int CountBelow(int index) const {
        int count = 0;
        for (int i = index / 64; i > 0; i &= i - 1)
            count += tree[i];
        if (index % 64 != 0)
            count += std::popcount(words[index / 64] & ((Word(1) << (index % 64)) - 1));
        return count;
    }

    // The member with `rank` members below it; rank must be below the number of members.
    int Select(int rank) const {
        int word = 0;
        for (int step = topStep; step > 0; step >>= 1) {
            const int next = word + step;
            if (next <= wordCount && tree[next] <= rank) {
                word = next;
                rank -= tree[next];
            }
        }
        // Halve the word until one bit is left.
        Word bits = words[word];
        int index = word * 64;
        for (int width = 32; width > 0; width >>= 1) {
            const Word low = bits & ((Word(1) << width) - 1);
            const int lowCount = std::popcount(low);
            if (rank >= lowCount) {
                rank -= lowCount;
                bits >>= width;
                index += width;
            } else {
                bits = low;
            }
        }
        return index;
    }

private:
    using Word = std::uint64_t;
    std::vector<Word> words;
    std::vector<int> tree;
    int wordCount = 0;
    int topStep = 0;
};

// A group's list is turned member by member on a ring while that costs at most this many
// moves per member; beyond that, placing by free slots is cheaper.
constexpr long long MAX_TURNS_PER_MEMBER = 16;

// Plays the group's list as a queue on `ring`, the group's own room in the result: turning left
// by one moves the first member to the back, a joining member enters at the back.
void PlaceByTurning(std::span<const Entry> group, std::span<const int> turns, std::span<int> ring) {
    const int m = int(group.size());
    int head = 0;
    int tail = 0;
    auto push = [&](int position) {
        ring[tail] = position;
        if (++tail == m) tail = 0;
    };
    auto turn = [&](int count) {
        for (; count > 0; --count) {
            push(ring[head]);
            if (++head == m) head = 0;
        }
    };
    push(group[0].position);
    for (int j = 1; j < m; ++j) {
        turn(turns[j]);
        push(group[j].position);
    }
    turn(turns[0]);
    std::rotate(ring.begin(), ring.begin() + head, ring.end());
}

// Keeps the list linear with a start offset standing for its circular order, so a member joins
// by an insertion just before the start. Placed backwards, the last member keeps its insertion
// index among all slots; each earlier one, among the slots the later ones left free.
// `turns` is overwritten with the insertion indexes.
void PlaceBySlots(std::span<const Entry> group, std::span<int> turns, IndexSet& freeSlots,
                  std::span<int> out) {
    const int m = int(group.size());
    int start = 0;
    const int finalTurn = turns[0];
    turns[0] = 0; // the first member starts the list
    for (int j = 1; j < m; ++j) {
        start += turns[j];
        if (start >= j) start -= j;
        turns[j] = start;
        ++start;
    }
    start = (start + finalTurn) % m;

    freeSlots.Reset(m, true);
    for (int j = m - 1; j >= 0; --j) {
        const int slot = freeSlots.Select(turns[j]);
        freeSlots.Erase(slot);
        out[slot >= start ? slot - start : slot - start + m] = group[j].position;
    }
}

} // namespace

std::vector<int> ExchangeSortOrder(std::span<const double> keys, bool ascending) {
    const int n = int(keys.size());
    std::vector<int> order(keys.size());
    if (n == 0) return order;

    // Negating keeps -0.0 and 0.0 equal, so they stay one group as the plain sort sees them.
    // The stable sort leaves each group's members in their positions' order.
    std::vector<Entry> entries(keys.size());
    for (int k = 0; k < n; ++k)
        entries[k] = {ascending ? keys[k] : -keys[k], k};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });

    // smallerBefore[p]: the entries before position p whose key sorts strictly before its key.
    // Walking the positions, `passed` holds the sorted indexes of the entries already walked;
    // the smaller keys among them are those below the start of the entry's group. Until the
    // groups are placed, `order` lends its room to the sorted index of each position.
    std::vector<int> smallerBefore(keys.size());
    for (int k = 0, groupBegin = 0; k < n; ++k) {
        if (entries[k].key != entries[groupBegin].key) groupBegin = k;
        smallerBefore[entries[k].position] = groupBegin;
        order[entries[k].position] = k;
    }
    IndexSet passed(n);
    passed.Reset(n, false);
    for (int p = 0; p < n; ++p) {
        smallerBefore[p] = passed.CountBelow(smallerBefore[p]);
        passed.Insert(order[p]);
    }

    IndexSet freeSlots(n);
    std::vector<int> turns(keys.size());

    for (int begin = 0; begin < n;) {
        int end = begin + 1;
        while (end < n && entries[end].key == entries[begin].key)
            ++end;
        const int m = end - begin;
        if (m == 1) {
            order[begin] = entries[begin].position;
            begin = end;
            continue;
        }
        const std::span<const Entry> group(entries.data() + begin, std::size_t(m));
        const std::span<int> out(order.data() + begin, std::size_t(m));

        // turns[j]: how far the group's list turns left before member j joins it, the smaller
        // keys between members j-1 and j modulo the list's length j; turns[0]: how far it turns
        // after the last member joined, the smaller keys after that one. The `begin` entries
        // before the group in the sorted order are all its smaller keys.
        long long turnCount = 0;
        int below = smallerBefore[group[0].position];
        for (int j = 1; j < m; ++j) {
            const int nextBelow = smallerBefore[group[j].position];
            turns[j] = (nextBelow - below) % j;
            turnCount += turns[j];
            below = nextBelow;
        }
        turns[0] = (begin - below) % m;
        turnCount += turns[0];

        const std::span<int> groupTurns(turns.data(), std::size_t(m));
        if (turnCount <= MAX_TURNS_PER_MEMBER * m)
            PlaceByTurning(group, groupTurns, out);
        else
            PlaceBySlots(group, groupTurns, freeSlots, out);
        begin = end;
    }
    return order;
}
