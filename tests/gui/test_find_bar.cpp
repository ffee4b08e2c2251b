/*
 * Tests of the main window's find bar against a six-record journal. openJournal writes the
 * journal, opens the window and looks up the bar, query box and count label. find presses Ctrl+F,
 * types the query and waits for the count label to settle. The tests check that hits follow the
 * table's order and are stepped by F3, Shift+F3 and the bar's buttons, that case and е/ё are
 * ignored, and that markup is not matched. They also cover a pending cell edit being committed or
 * refused when a search moves the row, Escape closing the bar, and the finder tracking edits, new
 * records and deletions.
 */
#include "core/column.h"
#include "gui/object_names.h"
#include "window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

namespace Names = ObjectName::MainWindow;

// Six records on consecutive days, so that the table shows them in this order. The texts are
// HTML, escaped for the XML file: record 1 holds "Toast and <b>tea</b>", record 3 "3 &lt; 5".
QByteArray journal() {
    // Each entry is a subject and a text. The XML escaping is undone on load, so record 3's HTML
    // holds the reference itself; that is why "3 < 5" is found and "&lt;" as written is not.
    const QStringList records[] = {
        {"Breakfast", "Toast and &lt;b&gt;tea&lt;/b&gt;"},
        {"Полёт над морем", "Я летал над водой"},
        {"Market", "Prices: 3 &amp;lt; 5, ЛЕТАЛ again"},
        {"Garden", "&lt;lucid&gt;Flowers&lt;/lucid&gt; and Ёлка"},
        {"Sea", "Ничего"},
        {"Летучая мышь", "bats at night"},
    };
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Contents>"
        "<Clocks><clock>night</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place></Places><Positions><position>back</position></Positions>"
        "<Dreams>");
    // Record 1 gets 45000 and record 6 gets 45005, so table row n holds the n-th entry.
    int day = 45000;
    for (const QStringList& record : records)
        xml += QStringLiteral("<Dream><dt>%1</dt><clock>0</clock><subject>%2</subject>"
                              "<type>0</type><place>0</place><position>0</position>"
                              "<clarity>1</clarity><duration>10</duration><text>%3</text>"
                              "</Dream>")
                   .arg(day++)
                   .arg(record[0], record[1]);
    return (xml + QStringLiteral("</Dreams></Contents>")).toUtf8();
}

} // namespace

class TestFindBar : public WindowFixture {
    Q_OBJECT

public:
    // Shortcuts and typing need the window active.
    TestFindBar() : WindowFixture(Wait::Active) {}

private:
    void openJournal() {
        writeJournal(journal());
        open();
        bar = window->findChild<QWidget*>(ObjectName::FindBar::bar);
        query = window->findChild<QLineEdit*>(ObjectName::FindBar::queryEdit);
        count = window->findChild<QLabel*>(ObjectName::FindBar::countLabel);
        // The bar must start hidden, because find checks that Ctrl+F is what makes it visible.
        QVERIFY(bar && query && count);
        QVERIFY(!bar->isVisible());
    }

    // Any script, as an input method delivers it: the text in one key event.
    static void typeText(QWidget* widget, const QString& text) {
        // A line edit inserts the event's text whatever the key code, so one event carries a whole
        // Cyrillic word.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &key);
    }

    // Ctrl+F, then the query typed over the old one; waits for the search after the pause.
    void find(const QString& text, const QString& expectedCount) {
        // The shortcut is sent to whichever widget has the focus, so find works both from the
        // table and with the bar already open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), query);
        typeText(query, text);
        QCOMPARE(query->text(), text);
        // The count is polled because the search runs only after a pause in typing.
        QTRY_COMPARE(count->text(), expectedCount);
    }

    // The texts marked in the page.
    QStringList markedTexts() const {
        QStringList texts;
        // Each hit is marked as an extra selection whose cursor spans the matched text.
        for (const QTextEdit::ExtraSelection& selection : pageView->extraSelections())
            texts.append(selection.cursor.selectedText());
        return texts;
    }

    QWidget* bar = nullptr;
    QLineEdit* query = nullptr;
    QLabel* count = nullptr;

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void hitsInTableOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("marked"); // in the first hit's page
        QTest::newRow("Cyrillic in any case, subject or text")
            << "лет" << QList<int>{2, 3, 6} << "лет";
        QTest::newRow("upper case finds lower") << "ЛЕТАЛ" << QList<int>{2, 3} << "летал";
        QTest::newRow("е finds ё in the subject") << "полет" << QList<int>{2} << QString();
        QTest::newRow("е finds Ё in the text") << "елка" << QList<int>{4} << "Ёлка";
        QTest::newRow("ё finds Ё") << "ёлка" << QList<int>{4} << "Ёлка";
        QTest::newRow("a reference as its character") << "3 < 5" << QList<int>{3} << "3 < 5";
        QTest::newRow("across an inline tag") << "AND TEA" << QList<int>{1} << "and tea";
    }

    void hitsInTableOrder() {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        QFETCH(QString, marked);
        openJournal();
        // After opening, the first record is current.
        QCOMPARE(currentRow(), 1);
        find(text, QStringLiteral("1 of %1").arg(rows.size()));
        // Typing moved the table to the first hit at or after the current row.
        QCOMPARE(currentRow(), rows.first());
        // The model index is zero-based while currentRow counts from 1.
        QCOMPARE(table->currentIndex().row() + 1, rows.first());
        QCOMPARE(markedTexts(), marked.isEmpty() ? QStringList() : QStringList{marked});
        QCOMPARE(errors, QStringList());

        // F3 goes through the hits and round to the first; Shift+F3 back.
        for (int i = 1; i <= rows.size(); ++i) {
            QTest::keyClick(query, Qt::Key_F3);
            // Worked through for rows {2, 3, 6}: i = 1 gives at = 1, so row 3 and "2 of 3"; i = 3
            // gives at = 0, so row 2 and "1 of 3", wrapping round.
            const int at = i % int(rows.size());
            QCOMPARE(currentRow(), rows[at]);
            QCOMPARE(count->text(), QStringLiteral("%1 of %2").arg(at + 1).arg(rows.size()));
        }
        // The loop ended on the first hit, so one step back wraps to the last.
        QTest::keyClick(query, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(currentRow(), rows.last());
        QCOMPARE(query->text(), text);
    }

    void markupIsNotFound_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a tag name") << "lucid";
        QTest::newRow("a tag") << "<lucid>";
        QTest::newRow("an inline tag") << "<b>tea";
        QTest::newRow("a reference as written") << "&lt;";
        QTest::newRow("nothing like it") << "flying";
    }

    // Nothing found: the bar says so and the table stays where it was.
    void markupIsNotFound() {
        QFETCH(QString, text);
        openJournal();
        // Row 5 is not a hit in any row, so a search that wrongly moved the table would be caught.
        click(5, Column::Subject);
        find(text, QStringLiteral("No dream holds this text"));
        QCOMPARE(currentRow(), 5);
        QTest::keyClick(query, Qt::Key_F3);
        QCOMPARE(currentRow(), 5);
        QCOMPARE(errors, QStringList());
    }

    void pendingEditThatDoesNotConvertRefusesTheMove() {
        openJournal();
        click(1, Column::Lock);
        click(1, Column::Clarity);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(cellEditor());
        // "4b" cannot be converted, so the move the search attempts is refused. The row stays 1
        // and stays unlocked, and the count reads "0 of 1" because the current row is not the hit
        // in row 5.
        QTest::keyClicks(QApplication::focusWidget(), "4b");
        find(QStringLiteral("Ничего"), QStringLiteral("0 of 1"));
        QCOMPARE(errors, QStringList{"'4b' is not a valid integer value"});
        QCOMPARE(currentRow(), 1);
        QCOMPARE(unlockedRow(), 1);
    }

    void pendingEditIsCommittedByTheMove() {
        openJournal();
        click(1, Column::Lock);
        click(1, Column::Clarity);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), "7");
        // The valid value is stored before the table moves to row 5, where "Ничего" is.
        find(QStringLiteral("Ничего"), QStringLiteral("1 of 1"));
        QCOMPARE(errors, QStringList());
        QCOMPARE(currentRow(), 5);
        QCOMPARE(shown(1, Column::Clarity), QStringLiteral("7"));
    }

    void escapeClosesAndFocusesTheTable() {
        openJournal();
        trigger(Names::findAction);
        QVERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), query);
        QTest::keyClick(query, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), table);
    }

    void buttonsStepThroughHits() {
        openJournal();
        // "ЛЕТ" hits rows 2, 3 and 6. Next goes to 3, and previous twice goes to 2 and then wraps
        // to 6.
        find(QStringLiteral("ЛЕТ"), QStringLiteral("1 of 3"));
        auto* next = bar->findChild<QToolButton*>(ObjectName::FindBar::nextButton);
        auto* previous = bar->findChild<QToolButton*>(ObjectName::FindBar::previousButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(currentRow(), 3);
        QTest::mouseClick(previous, Qt::LeftButton);
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(currentRow(), 6);
        QCOMPARE(count->text(), QStringLiteral("3 of 3"));
        // A click in the table moves the current row off the hits.
        click(1, Column::Subject);
        QCOMPARE(count->text(), QStringLiteral("0 of 3"));
    }

    // The finder follows the records as they are edited, added and deleted.
    void followsRecordChanges() {
        openJournal();
        // No record holds "лечу" until it is typed into record 4's unlocked source. The count then
        // changes without a new query, so the finder reads unsaved source text.
        find(QStringLiteral("лечу"), QStringLiteral("No dream holds this text"));
        click(4, Column::Lock);
        QVERIFY(sourceEditor->isVisible());
        sourceEditor->moveCursor(QTextCursor::End);
        typeText(sourceEditor, QStringLiteral(" и лечу"));
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 1"));

        trigger(Names::newDreamAction);
        // The added record becomes row 7 and is the only hit.
        find(QStringLiteral("s u b j"), QStringLiteral("1 of 1"));
        QCOMPARE(currentRow(), 7);

        click(2, Column::Subject);
        find(QStringLiteral("летал"), QStringLiteral("1 of 2"));
        // Of the two "летал" hits, rows 2 and 3, row 2 is deleted. "Market" moves up and is left
        // as the one hit.
        trigger(Names::deleteDreamAction);
        QTest::keyClick(query, Qt::Key_F3);
        QCOMPARE(count->text(), QStringLiteral("1 of 1"));
        QCOMPARE(shown(currentRow(), Column::Subject), QStringLiteral("Market"));
    }
};

QTEST_MAIN(TestFindBar)
#include "test_find_bar.moc"
