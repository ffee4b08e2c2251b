/*
 * Tests DreamFinder. Records are appended in journal order, and a search reports the table rows
 * whose record matches, in row order. A row is turned into a record index by a function the caller
 * supplies. Matching ignores case and tags and reads character references as characters, and a
 * match may not span the subject and the text. FindRun performs the same search a few records at a
 * time.
 */
#include "core/dream_finder.h"

#include <QTest>

namespace {

struct Record {
    QString subject;
    QString text;
};

const QList<Record> records = {
    {"Полёт над городом", "Я <b>ЛЕТАЛ</b> над крышами. Free!"},
    {"The blue door", "A <font color=\"#0000ff\">blue</font> door.\n<lucid>I knew</lucid>"},
    {"Cats & dogs", "&lt;b&gt; is not bold here &amp;&nbsp;more"},
    {"Sea", "Wave<BR>after wave #flying, ΘΑΛΑΣΣΑ \U0001F600"},
};
// The table shows the records in this order.
const QList<int> view = {3, 1, 0, 2};

DreamFinder finderOf(const QList<Record>& list) {
    DreamFinder finder;
    for (const Record& record : list)
        finder.appendRecord(record.subject, record.text);
    return finder;
}

// The lambda turns each row number into the record index it shows.
QList<int> find(const DreamFinder& finder, const QString& query, const QList<int>& order) {
    return finder.findRows(query, int(order.size()), [&order](int row) { return order[row]; });
}

} // namespace

class TestDreamFinder : public QObject {
    Q_OBJECT

private slots:
    void findRows_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("rows");
        // Matching folds case and equates ё with е, so "ПОЛЕТ" finds record 0, shown in row 2.
        QTest::newRow("subject, Cyrillic, ё") << "ПОЛЕТ" << QList<int>{2};
        QTest::newRow("text through markup, case") << "летал" << QList<int>{2};
        QTest::newRow("tag names never match") << "font" << QList<int>{};
        QTest::newRow("attribute values never match") << "0000ff" << QList<int>{};
        QTest::newRow("in subject and text, one row") << "blue door" << QList<int>{1};
        QTest::newRow("inside a lucid passage") << "knew" << QList<int>{1};
        // The references in record 2 are read as "<b>", so the query matches the decoded
        // characters.
        QTest::newRow("references as their characters") << "<b> is" << QList<int>{3};
        QTest::newRow("escaped source is not matched") << "&lt;" << QList<int>{};
        // The query has two blanks where the text has one no-break space, and it still matches.
        QTest::newRow("no-break space as a blank") << "&  more" << QList<int>{3};
        QTest::newRow("a block tag breaks words") << "waveafter" << QList<int>{};
        QTest::newRow("words either side of a block tag") << "wave after" << QList<int>{0};
        QTest::newRow("no match across subject and text") << "sea wave" << QList<int>{};
        QTest::newRow("dream sign") << "#Flying" << QList<int>{0};
        QTest::newRow("Greek, escaped bytes") << "θαλασσα" << QList<int>{0};
        QTest::newRow("beyond 16 bits") << "\U0001F600" << QList<int>{0};
        QTest::newRow("a neighbouring character beyond 16 bits") << "\U0001F601" << QList<int>{};
        // Every record contains an "e", and the rows come back in ascending order.
        QTest::newRow("rows in the table's order") << "e" << QList<int>{0, 1, 2, 3};
        QTest::newRow("blank query") << " \t" << QList<int>{};
        // The soft hyphen in the query is ignored, so it still matches "ЛЕТАЛ".
        QTest::newRow("soft hyphen in the query") << "ЛЕ\u00ADТАЛ" << QList<int>{2};
    }
    void findRows() {
        QFETCH(QString, query);
        QFETCH(QList<int>, rows);
        QCOMPARE(find(finderOf(records), query, view), rows);
    }

    // Row 0 shows record 2 and row 1 record 0, so both rows match.
    void filteredView() {
        // A view of two records: rows are counted in it.
        QCOMPARE(find(finderOf(records), "e", {2, 0}), (QList<int>{0, 1}));
    }

    void findInSlices() {
        const DreamFinder finder = finderOf(records);
        DreamFinder::FindRun run = finder.start(u"E");
        QVERIFY(!run.finished());
        // Records 0 and 1 searched: of the rows, those of the records searched so far.
        QVERIFY(run.advance(2));
        // Records 0 and 1 are shown in rows 2 and 1, and both contain an "e".
        QCOMPARE(run.rows(int(view.size()), [](int row) { return view[row]; }), (QList<int>{1, 2}));
        // A count larger than the remaining records searches all of them and returns false.
        QVERIFY(!run.advance(5));
        QVERIFY(run.finished());
        QCOMPARE(run.rows(int(view.size()), [](int row) { return view[row]; }),
                 (QList<int>{0, 1, 2, 3}));

        // A blank query starts finished with no rows.
        DreamFinder::FindRun blank = finder.start(u" ");
        QVERIFY(blank.finished());
        QVERIFY(!blank.advance(10));
        QCOMPARE(blank.rows(int(view.size()), [](int row) { return view[row]; }), QList<int>{});
    }

    void keptCurrentByChanges() {
        DreamFinder finder = finderOf(records);
        const QList<int> documentOrder = {0, 1, 2};

        finder.updateRecord(1, u"The red door", u"plain");
        QCOMPARE(find(finder, "blue", documentOrder), QList<int>{});
        QCOMPARE(find(finder, "red door", documentOrder), QList<int>{1});

        // Removing record 0 moves each later record down one index, so the red door is now record
        // 0.
        finder.removeRecord(0);
        QCOMPARE(finder.count(), 3);
        QCOMPARE(find(finder, "red door", documentOrder), QList<int>{0});
        QCOMPARE(find(finder, "полет", documentOrder), QList<int>{});

        finder.appendRecord(u"Новый сон", u"<b>new</b>");
        QCOMPARE(find(finder, "НОВЫЙ", {0, 1, 2, 3}), QList<int>{3});

        finder.clear();
        QCOMPARE(finder.count(), 0);
        QCOMPARE(find(finder, "e", {}), QList<int>{});
    }

    void memoryUsageGrowsWithTheText() {
        DreamFinder finder;
        const std::int64_t empty = finder.memoryUsage();
        finder.appendRecord(u"subject", QString(1000, u'ж'));
        // One byte for each Cyrillic letter, the subject and some bookkeeping.
        QVERIFY(finder.memoryUsage() - empty >= 1000);
        // The upper bound leaves about 200 bytes for the subject and bookkeeping.
        QVERIFY(finder.memoryUsage() - empty < 1200);
    }
};

QTEST_GUILESS_MAIN(TestDreamFinder)
#include "test_dream_finder.moc"
