#include "exchange_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>

// Why the order below is the exchange sort's own (ascending; descending is the same on negated
// keys): pass i keeps a running minimum in slot i and swaps only on a strictly smaller key, so
// each displaced holder lands where the next strictly smaller entry stood. Seen from one group
// of equal keys, and ignoring larger keys, a pass removes the first smaller entry left behind
// slot i and, if members of the group stand before it, moves the first of them into its place:
// the leading run of the group turns left by one. Once no smaller entry is left, the group is
// taken in its current order, since equal keys never swap. So, with the group's leading run as
// a list: every smaller entry between two consecutive members turns the list left by one, then
// the later member joins the list's end; the smaller entries after the last member turn it
// once more. The entries before the first member only leave.

namespace {

struct Entry {
    double key;
    int position;
    int smallerBefore; // entries before `position` whose key sorts strictly before `key`
};

// The set bits of each byte of a word, in that byte. Written out because the baseline x86-64
// target has no population count instruction, and the library's fallback is a function call
// on the hot paths.
std::uint64_t byteCounts(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    return (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
}

constexpr std::uint64_t byteOnes = 0x0101010101010101u;
constexpr std::uint64_t byteHighs = 0x8080808080808080u;

int popCount(std::uint64_t bits) {
    return int((byteCounts(bits) * byteOnes) >> 56);
}

// The index of the set bit of `bits` that has `rank` set bits below it.
int selectBit(std::uint64_t bits, int rank) {
    // Byte b of `upTo` holds the set bits of bytes 0 .. b; the bytes whose count does not
    // exceed the rank lie below the wanted bit.
    const std::uint64_t upTo = byteCounts(bits) * byteOnes;
    const std::uint64_t notAbove =
        ((std::uint64_t(rank) * byteOnes | byteHighs) - upTo) & byteHighs;
    const int byte = int(((notAbove >> 7) * byteOnes) >> 56);
    if (byte > 0)
        rank -= int((upTo >> (8 * byte - 8)) & 0xff);
    std::uint64_t rest = (bits >> (8 * byte)) & 0xff;
    for (; rank > 0; --rank)
        rest &= rest - 1;
    return 8 * byte + std::countr_zero(rest);
}

// A set of the indexes 0 .. size-1: one bit per index, and a Fenwick tree of the bit counts per
// 64-index word. The tree is 64 times smaller than the set, so it stays in cache even for a
// million entries.
class IndexSet {
public:
    // Room for twice the words: the tree's descent may look at nodes past the last one.
    explicit IndexSet(int capacity)
        : words(std::size_t(capacity + 63) / 64), tree(2 * words.size() + 1) {}

    void reset(int size, bool full) {
        wordCount = (size + 63) / 64;
        topStep = int(std::bit_floor(unsigned(wordCount)));
        std::fill_n(words.begin(), wordCount, full ? ~Word(0) : Word(0));
        if (full && size % 64 != 0)
            words[wordCount - 1] = (Word(1) << (size % 64)) - 1;
        // Linear build: each node passes its sum on to its parent.
        std::fill_n(tree.begin(), wordCount + 1, 0);
        for (int i = 1; i <= wordCount; ++i) {
            tree[i] += full ? popCount(words[i - 1]) : 0;
            const int parent = i + (i & -i);
            if (parent <= wordCount)
                tree[parent] += tree[i];
        }
        // Nodes past the last hold more than any rank, so the descent never enters them.
        std::fill(tree.begin() + wordCount + 1, tree.begin() + 2 * topStep, INT_MAX);
    }

    void insert(int index) {
        words[index / 64] |= Word(1) << (index % 64);
        for (int i = index / 64 + 1; i <= wordCount; i += i & -i)
            ++tree[i];
    }

    void erase(int index) {
        words[index / 64] &= ~(Word(1) << (index % 64));
        for (int i = index / 64 + 1; i <= wordCount; i += i & -i)
            --tree[i];
    }

    // Members below `index`.
    int countBelow(int index) const {
        int count = 0;
        for (int i = index / 64; i > 0; i &= i - 1)
            count += tree[i];
        if (index % 64 != 0)
            count += popCount(words[index / 64] & ((Word(1) << (index % 64)) - 1));
        return count;
    }

    // The member with `rank` members below it; rank must be below the number of members.
    // Written without branches on the data, which would be mispredicted half the time.
    int select(int rank) const {
        int word = 0;
        for (int step = topStep; step > 0; step >>= 1) {
            const int below = tree[word + step];
            const bool past = below <= rank;
            word = past ? word + step : word;
            rank = past ? rank - below : rank;
        }
        return 64 * word + selectBit(words[word], rank);
    }

private:
    using Word = std::uint64_t;
    std::vector<Word> words;
    std::vector<int> tree;
    int wordCount = 0;
    int topStep = 0;
};

// A group's list is played on a ring, one move per turn, while that costs at most this many
// moves per member, which keeps the ring's work linear; otherwise the members are placed by
// free slots, a few tree steps each. Measured, the two cost about the same at this bound.
constexpr long long maxTurnsPerMember = 4;

// Plays the group's list as a queue on `ring`, the group's own room in the result: turning left
// by one moves the first member to the back, a joining member enters at the back.
void placeByTurning(std::span<const Entry> group, std::span<const int> turns, std::span<int> ring) {
    const int m = int(group.size());
    int head = 0;
    int tail = 0;
    auto push = [&](int position) {
        ring[tail] = position;
        if (++tail == m)
            tail = 0;
    };
    auto turn = [&](int count) {
        for (; count > 0; --count) {
            push(ring[head]);
            if (++head == m)
                head = 0;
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

// Keeps the list linear with a start offset standing for its circular order, so turning moves
// the start and a member joins by an insertion just before the start. Placed backwards, the
// last member keeps its insertion index among all slots; each earlier one, among the slots the
// later ones left free. `turns` is overwritten with the insertion indexes.
void placeBySlots(std::span<const Entry> group, std::span<int> turns, IndexSet& freeSlots,
                  std::span<int> out) {
    const int m = int(group.size());
    const int finalTurn = turns[0];
    turns[0] = 0; // the first member starts the list
    int start = 0;
    for (int j = 1; j < m; ++j) {
        start += turns[j];
        if (start >= j)
            start -= j;
        turns[j] = start;
        ++start;
    }
    start = (start + finalTurn) % m;

    freeSlots.reset(m, true);
    for (int j = m - 1; j >= 0; --j) {
        const int slot = freeSlots.select(turns[j]);
        freeSlots.erase(slot);
        out[slot >= start ? slot - start : slot - start + m] = group[j].position;
    }
}

// The turns of a group's list: turns[j] (j >= 1), how far it turns left before member j joins,
// which is the smaller keys between members j-1 and j modulo the list's length j; turns[0], how
// far it turns after the last member joined. `smallerCount` is all the smaller keys. Returns the
// sum of the turns.
long long countTurns(std::span<const Entry> group, int smallerCount, std::span<int> turns) {
    const int m = int(group.size());
    long long sum = 0;
    auto reduce = [](int count, int length) { return count < length ? count : count % length; };
    for (int j = 1; j < m; ++j) {
        turns[j] = reduce(group[j].smallerBefore - group[j - 1].smallerBefore, j);
        sum += turns[j];
    }
    turns[0] = reduce(smallerCount - group[m - 1].smallerBefore, m);
    return sum + turns[0];
}

// Keys with a few distinct values, as ratings and durations have, are sorted by counting:
// a rank per key from a small table, then one pass that places each entry in its rank's run
// and counts the smaller entries passed so far per rank.
constexpr int maxCountedKeys = 64;

// The rank of every key among the distinct keys, or false when there are more than
// maxCountedKeys of them.
bool rankFewKeys(std::span<const double> keys, std::vector<std::uint8_t>& ranks,
                 std::vector<int>& rankCounts) {
    // Open addressing on the key's bits; 0.0 and -0.0 are one key.
    constexpr int slots = 4 * maxCountedKeys;
    std::array<double, slots> slotKey{};
    std::array<int, slots> slotRank;
    slotRank.fill(-1);
    const auto slotOf = [&](double key) {
        const std::uint64_t bits = key == 0.0 ? 0 : std::bit_cast<std::uint64_t>(key);
        int slot = int((bits * 0x9E3779B97F4A7C15u) >> 56) % slots;
        while (slotRank[slot] >= 0 && slotKey[slot] != key)
            slot = (slot + 1) % slots;
        return slot;
    };
    std::vector<double> distinct;
    for (const double key : keys) {
        const int slot = slotOf(key);
        if (slotRank[slot] >= 0)
            continue;
        if (int(distinct.size()) == maxCountedKeys)
            return false;
        slotKey[slot] = key;
        slotRank[slot] = 0;
        distinct.push_back(key);
    }
    std::sort(distinct.begin(), distinct.end());
    for (int rank = 0; rank < int(distinct.size()); ++rank)
        slotRank[slotOf(distinct[rank])] = rank;
    ranks.resize(keys.size());
    rankCounts.assign(distinct.size(), 0);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        ranks[k] = std::uint8_t(slotRank[slotOf(keys[k])]);
        ++rankCounts[ranks[k]];
    }
    return true;
}

// The entries sorted by rank, keeping the positions' order within a rank, each with its count
// of smaller keys before it.
void sortByRank(std::span<const double> keys, bool ascending, std::span<const std::uint8_t> ranks,
                std::span<const int> rankCounts, std::vector<Entry>& entries) {
    const int rankCount = int(rankCounts.size());
    std::vector<int> next(rankCounts.size());
    for (int rank = 1; rank < rankCount; ++rank)
        next[rank] = next[rank - 1] + rankCounts[rank - 1];
    std::vector<int> smaller(rankCounts.size(), 0); // entries passed with a smaller rank
    for (int k = 0; k < int(keys.size()); ++k) {
        const int rank = ranks[std::size_t(k)];
        entries[std::size_t(next[rank]++)] = {ascending ? keys[k] : -keys[k], k, smaller[rank]};
        for (int larger = rank + 1; larger < rankCount; ++larger)
            ++smaller[larger];
    }
}

// An integer image of a key in the keys' order: the sign bit set for positive keys, every bit
// flipped for negative ones. 0.0 and -0.0 are one key.
std::uint64_t orderedBits(double key) {
    const auto bits = key == 0.0 ? std::uint64_t(0) : std::bit_cast<std::uint64_t>(key);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// Sorts the entries, given in position order, by key, keeping the positions' order among equal
// keys: a counting pass on the first bits in which the keys differ, about one bucket per entry,
// then a stable sort of each bucket, which holds a few entries when the keys spread as dates
// do.
void sortByKey(std::vector<Entry>& entries) {
    const std::size_t n = entries.size();
    std::vector<std::uint64_t> bits(n);
    std::uint64_t differing = 0;
    for (std::size_t k = 0; k < n; ++k) {
        bits[k] = orderedBits(entries[k].key);
        differing |= bits[k] ^ bits[0];
    }
    if (differing == 0)
        return;
    const int bucketBits = std::clamp(int(std::bit_width(n)), 8, 22);
    const std::size_t bucketCount = std::size_t(1) << bucketBits;
    const int shift = std::max(0, 64 - std::countl_zero(differing) - bucketBits);
    const auto bucketOf = [&](std::size_t k) {
        return std::size_t(bits[k] >> shift) & (bucketCount - 1);
    };
    std::vector<int> next(bucketCount + 1, 0);
    for (std::size_t k = 0; k < n; ++k)
        ++next[bucketOf(k) + 1];
    for (std::size_t bucket = 1; bucket <= bucketCount; ++bucket)
        next[bucket] += next[bucket - 1];
    std::vector<Entry> sorted(n);
    for (std::size_t k = 0; k < n; ++k)
        sorted[std::size_t(next[bucketOf(k)]++)] = entries[k];
    // next[b] is now the end of bucket b, and so the start of bucket b + 1. A small bucket is
    // sorted by insertion, which keeps equal keys in order without a buffer.
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    constexpr std::size_t smallBucket = 32;
    for (std::size_t bucket = 0, begin = 0; bucket < bucketCount; ++bucket) {
        const auto end = std::size_t(next[bucket]);
        if (end - begin > smallBucket) {
            std::stable_sort(sorted.begin() + std::ptrdiff_t(begin),
                             sorted.begin() + std::ptrdiff_t(end), byKey);
        } else {
            for (std::size_t k = begin + 1; k < end; ++k) {
                const Entry entry = sorted[k];
                std::size_t at = k;
                for (; at > begin && entry.key < sorted[at - 1].key; --at)
                    sorted[at] = sorted[at - 1];
                sorted[at] = entry;
            }
        }
        begin = end;
    }
    entries = std::move(sorted);
}

} // namespace

std::vector<int> exchangeSortOrder(std::span<const double> keys, bool ascending) {
    const int n = int(keys.size());
    std::vector<int> order(keys.size());
    if (n == 0)
        return order;

    // Negating keeps -0.0 and 0.0 equal, so they stay one group as the plain sort sees them.
    // Sorted, each group's members stay in their positions' order.
    std::vector<Entry> entries(keys.size());
    std::vector<std::uint8_t> ranks;
    std::vector<int> rankCounts;
    // A descending order is the ascending one of the negated keys, whose ranks are the
    // reverse.
    if (rankFewKeys(keys, ranks, rankCounts)) {
        if (!ascending) {
            for (std::uint8_t& rank : ranks)
                rank = std::uint8_t(rankCounts.size() - 1 - rank);
            std::reverse(rankCounts.begin(), rankCounts.end());
        }
        sortByRank(keys, ascending, ranks, rankCounts, entries);
    } else {
        for (int k = 0; k < n; ++k)
            entries[k] = {ascending ? keys[k] : -keys[k], k, 0};
        sortByKey(entries);

        // Walking the positions, `passed` holds the sorted indexes of the entries already
        // walked; the smaller keys among them are those below the start of the entry's group.
        // Until the groups are placed, `order` lends its room to the sorted index of each
        // position.
        std::vector<int> groupBegin(keys.size());
        for (int k = 0, begin = 0; k < n; ++k) {
            if (entries[k].key != entries[begin].key)
                begin = k;
            groupBegin[entries[k].position] = begin;
            order[entries[k].position] = k;
        }
        IndexSet passed(n);
        passed.reset(n, false);
        for (int p = 0; p < n; ++p) {
            entries[order[p]].smallerBefore = passed.countBelow(groupBegin[p]);
            passed.insert(order[p]);
        }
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
        const std::span<int> groupTurns(turns.data(), std::size_t(m));
        const std::span<int> out(order.data() + begin, std::size_t(m));
        // The `begin` entries before the group in the sorted order are its smaller keys.
        if (countTurns(group, begin, groupTurns) <= maxTurnsPerMember * m)
            placeByTurning(group, groupTurns, out);
        else
            placeBySlots(group, groupTurns, freeSlots, out);
        begin = end;
    }
    return order;
}
