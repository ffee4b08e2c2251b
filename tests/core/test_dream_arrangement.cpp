/*
 * Tests DreamArrangement, the sorted and filtered view that DreamStore keeps over its records.
 * Each test writes a journal into the current temporary directory and opens a store on it. It then
 * sets a sort key, a direction and a kind filter, calls arrange(), and reads the view back as
 * record indices. The setters alone do not change the view. The expected orders are those of a
 * plain exchange sort, including where it leaves equal keys. A key that cannot be read sorts after
 * every readable key.
 */
#include "core/dream_store.h"
#include "core/error.h"
#include "journal_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtNumeric>

namespace {
// The order that the plain exchange sort gives, as the reference.
std::vector<int> exchangeSorted(std::vector<int> view, const std::vector<double>& keyOf,
                                bool ascending) {
    // For each position, any later element with a strictly smaller key (larger when descending) is
    // swapped in. Equal keys are never swapped with each other, but a third element can move them:
    // keys 2,2,1 end with records 2,1,0.
    for (std::size_t i = 0; i + 1 < view.size(); ++i)
        for (std::size_t j = i + 1; j < view.size(); ++j) {
            // The keys are looked up by record index, not by position in the view.
            const double a = keyOf[std::size_t(view[i])], b = keyOf[std::size_t(view[j])];
            if (ascending ? a > b : a < b)
                std::swap(view[i], view[j]);
        }
    return view;
}
} // namespace

class TestDreamArrangement : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString home;

    // init made the temporary directory current, so the store opened on QDir::currentPath() reads
    // the journal just written.
    std::unique_ptr<DreamStore> open(const QList<FixtureDream>& dreams) {
        writeJournal(dir->path(), dreams);
        return std::make_unique<DreamStore>(QDir::currentPath(), testRegional());
    }

    // count() is the number of rows in the view, not the number of records in the journal, so a
    // filtered-out record never appears here.
    static QList<int> arrangedView(DreamStore& dreams) {
        QList<int> view;
        for (int i = 0; i < dreams.count(); ++i)
            view << dreams.arrangement().record(i);
        return view;
    }

private slots:
    void initTestCase() { home = QDir::currentPath(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
    }
    void cleanup() {
        QDir::setCurrent(home);
        dir.reset();
    }

    // The sort key is an index: 0 is date, 1 is clarity and 2 is duration, the same mapping that
    // matchesTheExchangeSort uses. The filter is either allKinds or one type number.
    void arrangements_data() {
        QTest::addColumn<QList<FixtureDream>>("journal");
        QTest::addColumn<int>("sortKey");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<int>>("view");
        QTest::newRow("empty store")
            << QList<FixtureDream>{} << 0 << true << DreamArrangement::allKinds << QList<int>{};
        QTest::newRow("dates 5 3 4")
            << QList<FixtureDream>{{.dt = "5"}, {.dt = "3"}, {.dt = "4"}} << 0 << true
            << DreamArrangement::allKinds << QList<int>{1, 2, 0};
        // Record 2 is swapped to the front past record 0, which moves record 0 behind record 1
        // although their keys are equal.
        QTest::newRow("equal clarity turns over")
            << QList<FixtureDream>{{.clarity = "2"}, {.clarity = "2"}, {.clarity = "1"}} << 1
            << true << DreamArrangement::allKinds << QList<int>{2, 1, 0};
        QTest::newRow("descending clarity")
            << QList<FixtureDream>{{.clarity = "1"}, {.clarity = "1"}, {.clarity = "2"}} << 1
            << false << DreamArrangement::allKinds << QList<int>{2, 1, 0};
        QTest::newRow("days 7 7 6")
            << QList<FixtureDream>{{.dt = "7"}, {.dt = "7"}, {.dt = "6"}} << 0 << true
            << DreamArrangement::allKinds << QList<int>{2, 1, 0};
        QTest::newRow("duration") << QList<FixtureDream>{{.duration = "30"},
                                                         {.duration = "-5"},
                                                         {.duration = "10"}}
                                  << 2 << true << DreamArrangement::allKinds << QList<int>{1, 2, 0};
        QTest::newRow("filter 0 over types 0 2 0 1")
            << QList<FixtureDream>{{.dt = "9", .type = "0"},
                                   {.type = "2"},
                                   {.dt = "1", .type = "0"},
                                   {.type = "1"}}
            << 0 << true << 0 << QList<int>{2, 0};
        QTest::newRow("filter 1 with no lucid dream")
            << QList<FixtureDream>{{.type = "0"}, {.type = "2"}} << 0 << true << 1 << QList<int>{};
        // Type 254 is not shown under filter -2, so the filter is compared as a signed number and
        // does not wrap modulo 256.
        QTest::newRow("negative type is a signed filter")
            << QList<FixtureDream>{{.type = "-2"}, {.type = "254"}} << 0 << true << -2
            << QList<int>{0};
        // A record whose key cannot be read never stops the arrangement: it sorts after the
        // readable ones in either direction (among themselves as the exchange sort leaves equal
        // keys), and a kind filter leaves it out unless every kind is shown.
        const QList<FixtureDream> emptyType{{.dt = "3"}, {.dt = "1", .type = ""}, {.dt = "2"}};
        // Record 1 has an empty type, so filter 0 leaves it out and the rest sort by date, 2
        // before 0.
        QTest::newRow("type left out by a kind filter")
            << emptyType << 0 << true << 0 << QList<int>{2, 0};
        // With every kind shown the type is never read, so record 1 sorts first by its date 1.
        QTest::newRow("type shown with every kind")
            << emptyType << 0 << true << DreamArrangement::allKinds << QList<int>{1, 2, 0};
        // Records 0, 2 and 4 hold clarities 1, 3 and 2, while 1 and 3 cannot be read.
        const QList<FixtureDream> clarities{{.clarity = "1"},
                                            {.clarity = "x"},
                                            {.clarity = "3"},
                                            {.clarity = ""},
                                            {.clarity = "2"}};
        // The unreadable pair ends as 3,1, the reverse of journal order, in both directions, just
        // as the exchange sort moves them when treated as keys beyond all readable ones.
        QTest::newRow("clarity ascending")
            << clarities << 1 << true << DreamArrangement::allKinds << QList<int>{0, 4, 2, 3, 1};
        QTest::newRow("clarity descending")
            << clarities << 1 << false << DreamArrangement::allKinds << QList<int>{2, 4, 0, 3, 1};
        // Both NaN and an empty date are unreadable and end last as 2,0 in either direction.
        const QList<FixtureDream> dates{{.dt = "NaN"}, {.dt = "5"}, {.dt = ""}, {.dt = "4"}};
        QTest::newRow("date ascending")
            << dates << 0 << true << DreamArrangement::allKinds << QList<int>{3, 1, 2, 0};
        QTest::newRow("date descending")
            << dates << 0 << false << DreamArrangement::allKinds << QList<int>{1, 3, 2, 0};
        // Record 2 is type 1 and filtered out, and record 0's unreadable duration sorts after
        // record 1's 7.
        QTest::newRow("duration, filtered")
            << QList<FixtureDream>{{.duration = "-"}, {.duration = "7"}, {.type = "1"}} << 2 << true
            << 0 << QList<int>{1, 0};
    }
    void arrangements() {
        QFETCH(QList<FixtureDream>, journal);
        QFETCH(int, sortKey);
        QFETCH(bool, ascending);
        QFETCH(int, filter);
        QFETCH(QList<int>, view);
        auto dreams = open(journal);
        DreamArrangement& arrange = dreams->arrangement();
        arrange.setSortKey(DreamArrangement::SortKey(sortKey));
        arrange.setAscending(ascending);
        arrange.setKindFilter(filter);
        arrange.arrange();
        QCOMPARE(arrangedView(*dreams), view);
        // count() must equal the number of shown records, so a filtered-out record is never
        // counted.
        QCOMPARE(dreams->count(), view.size());
        // Each shown record is found at its place, and neither a left-out nor a missing one.
        for (int record = 0; record <= journal.size(); ++record)
            QCOMPARE(arrange.viewIndex(record), view.indexOf(record));
    }

    // Opening gives date order, so the view starts as 1,0, and the filter and direction set here
    // take effect only when arrange() runs.
    void settingsWaitForArrange() {
        auto dreams = open({{.dt = "2", .type = "1"}, {.dt = "1", .type = "0"}});
        dreams->arrangement().setKindFilter(1);
        dreams->arrangement().setAscending(false);
        QCOMPARE(arrangedView(*dreams), QList<int>({1, 0}));
        dreams->arrangement().arrange();
        QCOMPARE(arrangedView(*dreams), QList<int>({0}));
    }

    // The keys follow every change of a record, so that the next arrangement sees it.
    void changedKeysRearrange() {
        auto dreams = open({{.dt = "1", .clarity = "x"}, {.dt = "2", .clarity = "1"}});
        DreamArrangement& arrange = dreams->arrangement();
        arrange.setSortKey(DreamArrangement::SortKey::Clarity);
        arrange.arrange();
        QCOMPARE(arrangedView(*dreams), QList<int>({1, 0}));
        // Row 2 is the second view row, record 0, whose clarity becomes 0 and now sorts ahead of
        // record 1's clarity of 1.
        dreams->setCellText(2, Column::Clarity, QStringLiteral("0"));
        arrange.arrange();
        QCOMPARE(arrangedView(*dreams), QList<int>({0, 1}));
        dreams->dreamNode(1).setClarity(-5);
        dreams->newDream(); // clarity -1
        // Even without an arrange() call, the view already shows clarity order: record 1 at -5,
        // the new record 2 at -1 and record 0 at 0.
        QCOMPARE(arrangedView(*dreams), QList<int>({1, 2, 0}));
        // Row 1 is the first view row, record 1, which becomes type 2 and is the only record left
        // under filter 2.
        dreams->setCellText(1, Column::Type, QStringLiteral("2"));
        arrange.setKindFilter(2);
        arrange.arrange();
        QCOMPARE(arrangedView(*dreams), QList<int>({1}));
        // The deletion empties the filtered view.
        dreams->deleteDream(0);
        QCOMPARE(dreams->count(), 0);
        arrange.setKindFilter(DreamArrangement::allKinds);
        arrange.setSortKey(DreamArrangement::SortKey::Date);
        arrange.arrange();
        QCOMPARE(arrangedView(*dreams), QList<int>({0, 1}));
        // A date the file cannot hold as a number cannot be read, and sorts last.
        dreams->dreamNode(0).setDt(qQNaN());
        arrange.arrange();
        // Record 0 now has a NaN date and moves behind record 1.
        QCOMPARE(arrangedView(*dreams), QList<int>({1, 0}));
    }

    // The store's view against the exchange sort over many journals with heavy ties.
    void matchesTheExchangeSort() {
        // A fixed seed makes every round's journal the same on each run.
        QRandomGenerator random(20041213);
        for (int round = 0; round < 40; ++round) {
            const int n = int(random.bounded(1, 120));
            QList<FixtureDream> journal;
            std::vector<double> dt, clarity, duration;
            std::vector<int> type;
            for (int i = 0; i < n; ++i) {
                // Six days times three times of day give few distinct dates, so ties are frequent.
                const int day = 38000 + int(random.bounded(6));
                const int quarter = int(random.bounded(3)) * 24; // midnight, 06:00 or 12:00
                dt.push_back(day + quarter / 96.0);
                // Clarity lies in -1..2, duration is 0, 15 or 30, and the type is 0, 1 or 2, again
                // to force ties.
                clarity.push_back(int(random.bounded(-1, 3)));
                duration.push_back(int(random.bounded(3)) * 15);
                type.push_back(int(random.bounded(3)));
                // These dates are whole days plus 0, 0.25 or 0.5, which 15 significant digits
                // write exactly, so the store reads the same doubles the reference sorts.
                journal.append({.dt = QString::number(dt.back(), 'g', 15),
                                .type = QString::number(type.back()),
                                .clarity = QString::number(clarity.back()),
                                .duration = QString::number(duration.back())});
            }
            auto dreams = open(journal);
            DreamArrangement& arrange = dreams->arrangement();
            // Every round checks 3 keys in 2 directions under 3 filters, 18 arrangements in all.
            for (int key = 0; key < 3; ++key)
                for (bool ascending : {true, false})
                    for (int filter : {DreamArrangement::allKinds, 0, 2}) {
                        arrange.setSortKey(DreamArrangement::SortKey(key));
                        arrange.setAscending(ascending);
                        arrange.setKindFilter(filter);
                        arrange.arrange();
                        std::vector<int> filtered;
                        for (int i = 0; i < n; ++i)
                            if (filter == DreamArrangement::allKinds ||
                                type[std::size_t(i)] == filter)
                                filtered.push_back(i);
                        // The reference sorts the filtered records starting from journal order, so
                        // the store must match it swap for swap on ties.
                        const auto expected = exchangeSorted(filtered,
                                                             key == 0   ? dt
                                                             : key == 1 ? clarity
                                                                        : duration,
                                                             ascending);
                        const QList<int> view = arrangedView(*dreams);
                        QCOMPARE(std::vector<int>(view.begin(), view.end()), expected);
                    }
        }
    }
};

QTEST_GUILESS_MAIN(TestDreamArrangement)
#include "test_dream_arrangement.moc"
