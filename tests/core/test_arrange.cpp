/*
 * Tests the ordering and filtering of a journal's view. Each test writes a journal to a fresh
 * temporary folder and opens an engine on it. It then sets the sort key (0 date, 1 clarity, 2
 * duration), the direction and the kind filter (255 for all kinds), calls Arrange, and reads the
 * view back as document indices. Fixed cases cover ties, negative values, empty results and
 * unreadable fields. A randomized run compares every combination with a plain exchange sort, whose
 * handling of ties the view must reproduce.
 */
#include "core/dream.h"
#include "core/error.h"
#include "journal_fixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The order that the plain exchange sort gives, as the reference.
std::vector<int> ExchangeSorted(std::vector<int> view, const std::vector<double>& keyOf,
                                bool ascending) {
    // Swaps the record at i with any later one whose key belongs before it, so ties do not stay in
    // document order. Keys 2, 2, 1 ascending turn [0,1,2] into [2,1,0] at i=0, j=2, and records 0
    // and 1, both keyed 2, stay reversed.
    for (std::size_t i = 0; i + 1 < view.size(); ++i)
        for (std::size_t j = i + 1; j < view.size(); ++j) {
            const double a = keyOf[std::size_t(view[i])], b = keyOf[std::size_t(view[j])];
            if (ascending ? a > b : a < b)
                std::swap(view[i], view[j]);
        }
    return view;
}
} // namespace

class TestArrange : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString home;

    // The engine is given no folder; it finds the journal because init made the temporary folder
    // the current one.
    std::unique_ptr<DreamEngine> Open(const QList<FixtureDream>& dreams) {
        WriteJournal(dir->path(), dreams);
        return std::make_unique<DreamEngine>(true, TestRegional());
    }

    static QList<int> View(DreamEngine& dreams) {
        QList<int> view;
        for (int i = 0; i < dreams.GetCount(); ++i)
            view << dreams.GetArrange().GetRecord(i);
        return view;
    }

private slots:
    void initTestCase() { home = QDir::currentPath(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
    }
    void cleanup() {
        // Goes back to the starting folder before the temporary one is removed.
        QDir::setCurrent(home);
        dir.reset();
    }

    void arrangements_data() {
        QTest::addColumn<QList<FixtureDream>>("journal");
        QTest::addColumn<int>("sortKey");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QList<int>>("view");
        QTest::newRow("empty store") << QList<FixtureDream>{} << 0 << true << 255 << QList<int>{};
        QTest::newRow("dates 5 3 4") << QList<FixtureDream>{{.dt = "5"}, {.dt = "3"}, {.dt = "4"}}
                                     << 0 << true << 255 << QList<int>{1, 2, 0};
        // Exchange-sort ties: keys 2, 2, 1 give the view 2, 1, 0 rather than the stable 2, 0, 1.
        QTest::newRow("equal clarity turns over")
            << QList<FixtureDream>{{.clarity = "2"}, {.clarity = "2"}, {.clarity = "1"}} << 1
            << true << 255 << QList<int>{2, 1, 0};
        QTest::newRow("descending clarity")
            << QList<FixtureDream>{{.clarity = "1"}, {.clarity = "1"}, {.clarity = "2"}} << 1
            << false << 255 << QList<int>{2, 1, 0};
        QTest::newRow("days 7 7 6") << QList<FixtureDream>{{.dt = "7"}, {.dt = "7"}, {.dt = "6"}}
                                    << 0 << true << 255 << QList<int>{2, 1, 0};
        // Durations 30, -5 and 10, sorted ascending, put the negative one first: 1, 2, 0.
        QTest::newRow("duration") << QList<FixtureDream>{{.duration = "30"},
                                                         {.duration = "-5"},
                                                         {.duration = "10"}}
                                  << 2 << true << 255 << QList<int>{1, 2, 0};
        // Only records 0 (day 9) and 2 (day 1) have type 0; sorted by date they give 2, 0.
        QTest::newRow("filter 0 over types 0 2 0 1")
            << QList<FixtureDream>{{.dt = "9", .type = "0"},
                                   {.type = "2"},
                                   {.dt = "1", .type = "0"},
                                   {.type = "1"}}
            << 0 << true << 0 << QList<int>{2, 0};
        QTest::newRow("filter 1 with no lucid dream")
            << QList<FixtureDream>{{.type = "0"}, {.type = "2"}} << 0 << true << 1 << QList<int>{};
        // The filter is the byte 254. The test expects it to pick the record typed -2 and not the
        // one typed 254, because 254 read as a signed byte is -2.
        QTest::newRow("negative type is a signed filter")
            << QList<FixtureDream>{{.type = "-2"}, {.type = "254"}} << 0 << true << 254
            << QList<int>{0};
    }
    void arrangements() {
        QFETCH(QList<FixtureDream>, journal);
        QFETCH(int, sortKey);
        QFETCH(bool, ascending);
        QFETCH(int, filter);
        QFETCH(QList<int>, view);
        auto dreams = Open(journal);
        DreamArrange& arrange = dreams->GetArrange();
        arrange.SetSortKey(std::uint8_t(sortKey));
        arrange.SetAscending(ascending);
        arrange.SetFilter(std::uint8_t(filter));
        arrange.Arrange();
        QCOMPARE(View(*dreams), view);
        // The count must follow the filter too, not only the listed records.
        QCOMPARE(dreams->GetCount(), view.size());
    }

    // The setters alone leave the view as it was opened, day 1 then day 2 ({1,0}); only Arrange
    // applies the type 1 filter, which leaves record 0.
    void settingsWaitForArrange() {
        auto dreams = Open({{.dt = "2", .type = "1"}, {.dt = "1", .type = "0"}});
        dreams->GetArrange().SetFilter(1);
        dreams->GetArrange().SetAscending(false);
        QCOMPARE(View(*dreams), QList<int>({1, 0}));
        dreams->GetArrange().Arrange();
        QCOMPARE(View(*dreams), QList<int>({0}));
    }

    void unreadableTypeLeavesEveryRecord() {
        auto dreams = Open({{.dt = "3"}, {.dt = "1", .type = ""}, {.dt = "2"}});
        dreams->GetArrange().SetFilter(0);
        // The type "" does not read, so Arrange throws. The view is then expected to hold every
        // record in document order, neither filtered nor sorted by date.
        QVERIFY_THROWS_EXCEPTION(Error, dreams->GetArrange().Arrange());
        QCOMPARE(View(*dreams), QList<int>({0, 1, 2}));
    }

    void unreadableKeyIsReported() {
        auto dreams = Open({{.clarity = "1"}, {.clarity = "x"}});
        dreams->GetArrange().SetSortKey(1);
        try {
            dreams->GetArrange().Arrange();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.Message(), QStringLiteral("'x' is not a valid integer value"));
        }
    }

    // The store's view against the exchange sort over many journals with heavy ties.
    void matchesTheExchangeSort() {
        // A fixed seed makes every round repeat exactly.
        QRandomGenerator random(20041213);
        for (int round = 0; round < 40; ++round) {
            const int n = int(random.bounded(1, 120));
            QList<FixtureDream> journal;
            std::vector<double> dt, clarity, duration;
            std::vector<int> type;
            for (int i = 0; i < n; ++i) {
                // Six days, four clarity values, three durations and three types make ties common.
                // Times of 0, 6 and 12 hours are 0, 0.25 and 0.5 of a day, which are exact in
                // binary, so the 15-digit text reads back as the same double.
                const int day = 38000 + int(random.bounded(6));
                const int quarter = int(random.bounded(3)) * 24; // midnight, 06:00 or 12:00
                dt.push_back(day + quarter / 96.0);
                clarity.push_back(int(random.bounded(-1, 3)));
                duration.push_back(int(random.bounded(3)) * 15);
                type.push_back(int(random.bounded(3)));
                journal.append({.dt = QString::number(dt.back(), 'g', 15),
                                .type = QString::number(type.back()),
                                .clarity = QString::number(clarity.back()),
                                .duration = QString::number(duration.back())});
            }
            auto dreams = Open(journal);
            DreamArrange& arrange = dreams->GetArrange();
            // The same engine runs all 18 arrangements; each one sets all three settings first, so
            // none depends on the one before.
            for (int key = 0; key < 3; ++key)
                for (bool ascending : {true, false})
                    for (int filter : {255, 0, 2}) {
                        arrange.SetSortKey(std::uint8_t(key));
                        arrange.SetAscending(ascending);
                        arrange.SetFilter(std::uint8_t(filter));
                        arrange.Arrange();
                        std::vector<int> filtered;
                        for (int i = 0; i < n; ++i)
                            if (filter == 255 || type[std::size_t(i)] == filter)
                                filtered.push_back(i);
                        const auto expected = ExchangeSorted(filtered,
                                                             key == 0   ? dt
                                                             : key == 1 ? clarity
                                                                        : duration,
                                                             ascending);
                        const QList<int> view = View(*dreams);
                        QCOMPARE(std::vector<int>(view.begin(), view.end()), expected);
                    }
        }
    }
};

QTEST_GUILESS_MAIN(TestArrange)
#include "test_arrange.moc"
