/*
 * Checks that exchangeSortOrder returns the same permutation as a plain exchange sort, including
 * how that sort moves equal keys, which is not stable. plainExchangeSort is the reference, and
 * sortsAsPlainSort compares against it and builds a readable failure message. Fixed tables pin
 * down small cases and signed zeros, and random keys drawn from palettes with a fixed seed cover
 * every size up to 300 and two larger sizes.
 */
#include "core/exchange_sort.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <limits>
#include <random>

namespace {
// The plain exchange sort, the reference that the fast order must match, ties included.
std::vector<int> plainExchangeSort(std::vector<double> keys, bool ascending) {
    // order[k] tracks which input index is at position k while the keys are swapped.
    std::vector<int> order(keys.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    // Each position i is swapped with any later key that is out of order. For {2, 2, 1} ascending,
    // i = 0 swaps with j = 2, giving order {2, 1, 0}, and the two equal keys then never swap, so
    // their input order is reversed.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (ascending ? keys[i] > keys[j] : keys[i] < keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
    return order;
}

template <typename T> QByteArray joined(const std::vector<T>& values) {
    QByteArray text;
    for (const T& value : values)
        text += QByteArray::number(value) + ' ';
    return text;
}

// Compares with the reference; on a mismatch, the message names the keys and both orders.
bool sortsAsPlainSort(const std::vector<double>& keys, bool ascending, QByteArray& message) {
    const std::vector<int> expected = plainExchangeSort(keys, ascending);
    const std::vector<int> actual = exchangeSortOrder(keys, ascending);
    if (actual == expected)
        return true;
    message = (ascending ? "ascending, keys: " : "descending, keys: ") + joined(keys) +
              "\nexpected: " + joined(expected) + "\nactual:   " + joined(actual);
    return false;
}
} // namespace

class TestExchangeSort : public QObject {
    Q_OBJECT

private slots:
    void knownOrders_data() {
        QTest::addColumn<QList<double>>("keys");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("no keys") << QList<double>{} << true << QList<int>{};
        QTest::newRow("one key") << QList<double>{3.5} << false << QList<int>{0};
        QTest::newRow("distinct dates") << QList<double>{5, 3, 4} << true << QList<int>{1, 2, 0};
        // The smaller key is swapped with the first 2, which moves that 2 behind the second one.
        QTest::newRow("equal pair before a smaller key, ascending")
            << QList<double>{2, 2, 1} << true << QList<int>{2, 1, 0};
        QTest::newRow("equal pair before a larger key, descending")
            << QList<double>{1, 1, 2} << false << QList<int>{2, 1, 0};
        QTest::newRow("equal days swap their order")
            << QList<double>{7, 7, 6} << true << QList<int>{2, 1, 0};
        // With nothing smaller or larger to swap with, equal keys keep their input order.
        QTest::newRow("equal keys alone stay, descending")
            << QList<double>{1, 1} << false << QList<int>{0, 1};
        // 0.0 and -0.0 compare equal, so they keep their order in both directions.
        QTest::newRow("zero before negative zero")
            << QList<double>{0.0, -0.0} << true << QList<int>{0, 1};
        QTest::newRow("negative zero before zero, descending")
            << QList<double>{-0.0, 0.0} << false << QList<int>{0, 1};
    }
    void knownOrders() {
        QFETCH(QList<double>, keys);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, order);
        const std::vector<int> actual = exchangeSortOrder(keys, ascending);
        QCOMPARE(QList<int>(actual.begin(), actual.end()), order);
    }

    // Random keys drawn from a palette; a key that appears several times in the palette is
    // drawn that much more often. Every size up to 300, then a few larger ones where a rare key
    // has long runs of other keys between its entries.
    void matchesPlainSort_data() {
        QTest::addColumn<QList<double>>("palette");
        QTest::newRow("one key") << QList<double>{4};
        QTest::newRow("two keys") << QList<double>{1, 2};
        QTest::newRow("three keys") << QList<double>{-1, 0.5, 0.25};
        QTest::newRow("signed zeros among others") << QList<double>{-1.5, -0.0, 0.0, 2, 1e9};
        QTest::newRow("one key in forty is larger") << (QList<double>(39, 0) << 1);
        QTest::newRow("one key in forty is smaller") << (QList<double>(39, 1) << 0);
        QTest::newRow("rare keys above and below")
            << (QList<double>(30, 5) << 1 << 2 << 8 << 9 << 9);
        QTest::newRow("dates with times")
            << QList<double>{45000.25, 45000.5, 45001, 45003.75, 45003.75 + 1e-9, 45010, 45011};
        QTest::newRow("unreadable keys as infinities")
            << QList<double>{-std::numeric_limits<double>::infinity(), -1, 0, 3, 3,
                             std::numeric_limits<double>::infinity()};
        // More distinct keys than are sorted by counting, with ties among them.
        QList<double> manyKeys(40, 50.5);
        for (int key = 0; key < 100; ++key)
            manyKeys << key - 30;
        QTest::newRow("many keys, some often") << manyKeys;
    }
    void matchesPlainSort() {
        QFETCH(QList<double>, palette);
        // A fixed seed makes any failing key list repeatable from run to run.
        std::mt19937 random(20240611);
        std::vector<int> sizes;
        for (int size = 0; size <= 300; ++size)
            sizes.push_back(size);
        sizes.insert(sizes.end(), {2000, 3000});
        for (int size : sizes) {
            std::vector<double> keys(std::size_t(size), 0.0);
            for (double& key : keys)
                key = palette[qsizetype(random() % unsigned(palette.size()))];
            for (bool ascending : {true, false}) {
                QByteArray message;
                QVERIFY2(sortsAsPlainSort(keys, ascending, message), message.constData());
            }
        }
    }

    // Every key distinct, as dates with times mostly are.
    void distinctKeys() {
        std::vector<double> keys(2000);
        // The step 0.37 keeps all 2000 keys distinct, and the fixed shuffle seed makes the input
        // order repeatable.
        for (std::size_t k = 0; k < keys.size(); ++k)
            keys[k] = double(k) * 0.37 - 300;
        std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
        for (bool ascending : {true, false}) {
            QByteArray message;
            QVERIFY2(sortsAsPlainSort(keys, ascending, message), message.constData());
        }
    }
};

QTEST_APPLESS_MAIN(TestExchangeSort)
#include "test_exchange_sort.moc"
