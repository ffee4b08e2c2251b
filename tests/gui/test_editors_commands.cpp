/*
 * Drives the main window through the table's cell editors and its menu commands, then checks what
 * the journal holds once the window closes. Each test writes a generated journal, opens the
 * window, acts by clicks, keys and triggered actions, and compares the saved records with the
 * journal as written or with expected values. The fixture's setUp and tearDown bracket every test
 * through init and cleanup; errors and questions collect what the window reports and asks, and
 * answer sets the reply to a question. Row arguments to the fixture's helpers count from 1, while
 * saved records and model indexes count from 0, so row 3 is saved[2].
 */
#include "core/datetime.h"
#include "core/dream_store.h"
#include "gui/object_names.h"
#include "numbered_journal.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

// A record's value in a table column, as text to compare; the date as yyyy-MM-dd hh:mm.
QString field(const SavedRecord& record, int column) {
    QDate date;
    QTime time;
    // Splits the stored dt into a date and a time so the date column compares as text to the
    // minute; two records that differ only in seconds compare equal here.
    decodeDateTime(record.dt, date, time);
    // Indexed by column number: slots 0 and 2 are placeholders, because the date and subject
    // columns return before the array is read. The other slots are 1 clock, 3 type, 4 place, 5
    // position, 6 clarity and 7 duration, so column 6 of a record with clarity 4 gives "4".
    const int numbers[] = {0,
                           record.clock,
                           0,
                           record.type,
                           record.place,
                           record.position,
                           record.clarity,
                           record.duration};
    if (column == 0)
        return date.toString(u"yyyy-MM-dd") + time.toString(u" hh:mm");
    if (column == 2)
        return record.subject;
    return QString::number(numbers[column]);
}

QString twoDigits(int year) {
    // The two-digit year as it is typed into a date editor: 2024 % 100 is 24, giving "24", while
    // 2005 gives 5, padded with a leading zero to "05".
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

// The question the window asks before a delete; the fixture records each question in questions,
// and answer sets the reply.
const QString deleteQuestion = QStringLiteral("Do you really want to delete the record?");
} // namespace

// Each test writes a numbered journal, whose record n has the subject Dream n and the page Text n,
// and then acts on the opened window.
class TestEditorsCommands : public WindowFixture {
    Q_OBJECT

public:
    // The editors are driven by typing, which needs the window active.
    TestEditorsCommands() : WindowFixture(Wait::Active) {}

private:
    // The user's regional rules with another short date format.
    static Regional regionalWith(const QString& shortDateFormat) {
        // Starts from the system settings, so only the short date format differs from them.
        Regional regional = Regional::system();
        regional.shortDateFormat = shortDateFormat;
        return regional;
    }

    // Opens the lock of a row and makes one of its cells the focus cell.
    void focusUnlocked(int row, Column column) {
        // The click on the Lock column unlocks the row; only an unlocked row opens an editor, as
        // lockedRowsAndTheLockColumnHaveNoEditor shows.
        click(row, Column::Lock);
        click(row, column);
        // Confirms the second click moved the focus cell, so a later F2, Enter or key press acts
        // on that cell.
        QCOMPARE(table->currentIndex(), index(row, column));
    }

    // Picks a list editor's entry with the arrow keys, or in its drop-down with the mouse.
    void choose(const QString& entry, bool mouse) {
        QComboBox* editor = listEditor();
        QVERIFY(editor);
        // findText gives -1 for an absent entry, so a wrong name fails here instead of sending
        // arrow keys with no target.
        const int target = editor->findText(entry);
        QVERIFY(target >= 0);
        if (mouse) {
            editor->showPopup();
            QAbstractItemView* view = editor->view();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            // Waiting past the double-click interval keeps the item click from pairing with the
            // click that opened the popup.
            QTest::qWait(QApplication::doubleClickInterval() +
                         50); // no release of an opening click
            // The middle of the entry's row in the popup's view, in the viewport's coordinates
            // that mouseClick expects.
            const QPoint at = view->visualRect(view->model()->index(target, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            // Each arrow press moves one entry toward the target, Down while below it and Up while
            // above, so going from index 0 to index 2 takes two Down presses.
            while (editor->currentIndex() != target)
                QTest::keyClick(editor,
                                editor->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        // The editor only shows the entry here; the value is stored when the editor commits.
        QCOMPARE(editor->currentText(), entry);
    }

private slots:
    // QtTest runs init before and cleanup after every test function, so each test starts from a
    // fresh journal and window.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each row covers one column with its own way to open the editor, to give the input and to
    // leave; expected is the text field() must return for record 3 in that column afterwards.
    void editCells_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("opener"); // F2, Enter, click (on the focus cell) or type
        QTest::addColumn<QString>("input");  // typed, or "keys:" or "mouse:" and an entry
        QTest::addColumn<QString>("leave");  // click (another row), Enter or close
        QTest::addColumn<QString>("expected");
        // The date editor takes a two-digit year, so the typed year is the current one's last two
        // digits and the expected text holds the full year.
        const QString yy = twoDigits(QDate::currentDate().year());
        const QString year = QString::number(QDate::currentDate().year());
        QTest::newRow("subject: F2, another row") << 2 << "F2"
                                                  << "Flight"
                                                  << "click"
                                                  << "Flight";
        QTest::newRow("clarity: click, Enter") << 6 << "click"
                                               << "-7"
                                               << "Enter"
                                               << "-7";
        QTest::newRow("duration: typed over, closed") << 7 << "type"
                                                      << "45"
                                                      << "close"
                                                      << "45";
        // The digits fill the editor's parts in order: day 01, month 02, the two-digit year, hour
        // 04 and minute 05, so the record holds the current year, 1 February, 04:05.
        QTest::newRow("date: F2, Enter") << 0 << "F2"
                                         << "0102" + yy + "0405"
                                         << "Enter" << year + "-02-01 04:05";
        QTest::newRow("date: click, another row") << 0 << "click"
                                                  << "3112" + yy + "2359"
                                                  << "click" << year + "-12-31 23:59";
        // List entries are stored as numbers: evening is clock 2, OOBE is type 2, home is place 0
        // and side is position 1, as the expected values show.
        QTest::newRow("clock: mouse, another row") << 1 << "click"
                                                   << "mouse:evening"
                                                   << "click"
                                                   << "2";
        QTest::newRow("type: keys, Enter") << 3 << "Enter"
                                           << "keys:OOBE"
                                           << "Enter"
                                           << "2";
        QTest::newRow("place: keys, closed") << 4 << "F2"
                                             << "keys:home"
                                             << "close"
                                             << "0";
        QTest::newRow("position: typed, mouse") << 5 << "type"
                                                << "mouse:side"
                                                << "click"
                                                << "1";
    }
    void editCells() {
        QFETCH(int, column);
        QFETCH(QString, opener);
        QFETCH(QString, input);
        QFETCH(QString, leave);
        QFETCH(QString, expected);
        // before is the journal as written, read back so that every other record and field can be
        // checked after the session.
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        // Row 3 holds the third record, which is saved[2] below.
        focusUnlocked(3, Column(column));
        // Inputs that begin with keys: or mouse: go to a list editor; anything else is typed into
        // the text or date editor.
        const bool list = input.startsWith(u"keys:") || input.startsWith(u"mouse:");
        if (opener == u"F2")
            QTest::keyClick(table, Qt::Key_F2);
        else if (opener == u"Enter")
            QTest::keyClick(table, Qt::Key_Return);
        else if (opener == u"click")
            click(3, Column(column));
        else // the first character typed opens the editor; a text editor takes it too
            QTest::keyClick(table, list || column == 0 ? 'x' : input.front().toLatin1());
        // Each branch first checks that the right editor opened and holds the keyboard focus,
        // because typing goes to the focus widget.
        if (list) {
            QVERIFY(listEditor());
            QVERIFY(listEditor()->hasFocus());
            choose(input.section(u':', 1), input.startsWith(u"mouse:"));
        } else if (column == 0) {
            QVERIFY(dateEditor());
            QVERIFY(dateEditor()->hasFocus());
            type(input);
        } else {
            QVERIFY(cellEditor());
            QVERIFY(cellEditor()->hasFocus());
            // With the type opener the first character went in through the opening key press, so
            // only the rest is typed: for "45" the key 4 opens the editor and "5" follows.
            type(opener == u"type" ? input.mid(1) : input);
        }
        // The date and list editors are not both open.
        QVERIFY(!dateEditor() || !listEditor());
        if (leave == u"click")
            click(5, Column::Clock);
        else if (leave == u"Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // With close the editor stays open here; the saved records below show that the close
        // committed it.
        if (leave != u"close") { // every editor is gone, the value stored
            QVERIFY(!dateEditor() && !listEditor() && !cellEditor());
            // A non-empty cell shows the edit reached the model.
            QCOMPARE(shown(3, Column(column)).isEmpty(), false);
        }
        QCOMPARE(errors, QStringList());
        // Only saved[2], record 3, may differ, and only in the edited column; a change anywhere
        // else fails the comparison.
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved.size(), before.size());
        // The columns before Lock are the record's fields; the Lock column has no stored value.
        for (int i = 0; i < saved.size(); ++i)
            for (int c = 0; c < int(Column::Lock); ++c)
                QCOMPARE(field(saved[i], c),
                         i == 2 && c == column ? expected : field(before[i], c));
    }

    // The years sit at the window's ends and middle: a two-digit year is read as one from fifty
    // years back to forty-nine years on, so in 2024 "74" means 1974 and "73" means 2073.
    void typedYearFallsInTheWindow_data() {
        QTest::addColumn<int>("year");
        const int thisYear = QDate::currentDate().year();
        QTest::newRow("fifty years back") << thisYear - 50;
        QTest::newRow("this year") << thisYear;
        QTest::newRow("forty-nine years on") << thisYear + 49;
    }
    void typedYearFallsInTheWindow() {
        QFETCH(int, year);
        writeJournal(numberedJournal());
        // The editor reads the date in the table's order, here month first.
        open(regionalWith(QStringLiteral("M/d/yyyy")));
        focusUnlocked(3, Column::Date);
        QTest::keyClick(table, Qt::Key_F2);
        // The format is month first, so 02 is February and 01 the day, followed by the two-digit
        // year.
        type("0201" + twoDigits(year));
        QTest::keyClick(dateEditor(), Qt::Key_Return);
        QCOMPARE(errors, QStringList());
        // saved[2] is record 3, the row whose date was typed.
        QCOMPARE(field(savedRecords(window)[2], 0), QStringLiteral("%1-02-01 00:00").arg(year));
    }

    void dateEditorLeftUnchanged_data() {
        QTest::addColumn<QString>("shortDateFormat");
        QTest::addColumn<QString>("dt"); // record 1's, which stays in row 1
        QTest::addColumn<QString>("shown");
        // The editor orders day, month and year as the table does, with the table's separator.
        QTest::newRow("day first") << "dd.MM.yy"
                                   << "38001.25"
                                   << "15.01.04 06:00";
        // The fraction of dt is the time of day: 0.25 of 24 hours is 06:00. The editor puts month,
        // day and year in the format's order, each in two digits.
        QTest::newRow("month first, as in the United States") << "M/d/yy"
                                                              << "38001.25"
                                                              << "01/15/04 06:00";
        // 0.2607638889 of a day is 6 h 15 min 30 s; the editor shows only hours and minutes, and a
        // two-digit year even though the format has four.
        QTest::newRow("month first, seconds") << "M/d/yyyy"
                                              << "38001.2607638889"
                                              << "01/15/04 06:15";
        // Year first puts the two-digit year in front; 1930 lies outside the two-digit window,
        // which the Enter below must not change.
        QTest::newRow("year first, outside the window") << "yyyy-MM-dd"
                                                        << "11000.5"
                                                        << "30-02-11 12:00";
        // A format with the month as a name gives day, month and year with dots, as the expected
        // text shows.
        QTest::newRow("month by name, midnight") << "d MMMM yyyy"
                                                 << "38001"
                                                 << "15.01.04 00:00";
    }
    void dateEditorLeftUnchanged() {
        QFETCH(QString, shortDateFormat);
        QFETCH(QString, dt);
        QFETCH(QString, shown);
        // Record 1 gets this dt; the other records keep what numberedJournal gives them.
        writeJournal(numberedJournal(10, dt));
        const QList<SavedRecord> before = savedJournal();
        open(regionalWith(shortDateFormat));
        focusUnlocked(1, Column::Date);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(dateEditor());
        // The text shown before any typing, so the order and separators are checked and not a
        // parse of typed input.
        QCOMPARE(dateEditor()->displayText(), shown);
        QTest::keyClick(dateEditor(), Qt::Key_Return);
        QVERIFY(!dateEditor());
        click(5, Column::Date); // a focus move, and the close, commit whatever is pending
        QCOMPARE(errors, QStringList());
        // An exact comparison of dt: rounding to minutes, or moving 1930 into the two-digit
        // window, would both fail it.
        QCOMPARE(savedRecords(window)[0].dt, before[0].dt);
    }

    // Changing the time stores the typed time whole, without the stored seconds; changing only the
    // day keeps the stored time, 10 seconds included.
    void dateEditorKeepsWhatItCannotShow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("stored");
        // Record 1 is 11 February 1930, 12:00:10: outside the two-digit window, with seconds.
        QTest::newRow("another time")
            << "11.02.30 13:45" << QDateTime(QDate(1930, 2, 11), QTime(13, 45));
        QTest::newRow("another day")
            << "12.02.30 12:00" << QDateTime(QDate(1930, 2, 12), QTime(12, 0, 10));
    }
    void dateEditorKeepsWhatItCannotShow() {
        QFETCH(QString, typed);
        QFETCH(QDateTime, stored);
        writeJournal(numberedJournal(10, QStringLiteral("11000.5001157407")));
        open(regionalWith(QStringLiteral("dd.MM.yy")));
        focusUnlocked(1, Column::Date);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(dateEditor());
        // setText puts the whole text in at once instead of digit by digit.
        dateEditor()->setText(typed);
        QTest::keyClick(dateEditor(), Qt::Key_Return);
        click(5, Column::Date);
        QCOMPARE(errors, QStringList());
        QDate date;
        QTime time;
        decodeDateTime(savedRecords(window)[0].dt, date, time);
        // Milliseconds are dropped before the comparison, so only whole seconds count.
        QCOMPARE(QDateTime(date, QTime(time.hour(), time.minute(), time.second())), stored);
    }

    // A right click and a mouse move with the left button held, both over row 3, must leave the
    // focus, the current row and the open editor on row 1.
    void onlyALeftClickMovesTheFocus() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(1, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        type(QStringLiteral("Hello"));
        const QPoint row3 = cell(3, Column::Subject).center();
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, row3);
        // A move with the left button held but no press before it, as a drag that began elsewhere
        // arrives.
        QMouseEvent drag(QEvent::MouseMove, row3, table->viewport()->mapToGlobal(row3),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &drag);
        QCOMPARE(table->currentIndex(), index(1, Column::Subject));
        QCOMPARE(currentRow(), 1);
        // The editor still holds the focus, so Enter commits Hello into record 1.
        QTest::keyClick(cellEditor(), Qt::Key_Return);
        window->close();
        QCOMPARE(savedRecords(window)[0].subject, QStringLiteral("Hello"));
        // Record 3 keeps its generated subject.
        QCOMPARE(savedRecords(window)[2].subject, QStringLiteral("Dream 3"));
    }

    // A record whose key cannot be read no longer stops a sort: it comes last, and the sort
    // closes the lock as any sort does.
    void anUnreadableKeySortsLast() {
        // Clarity 1 becomes empty; the report below names record 1 as the unreadable one.
        QByteArray bytes = numberedJournal(3);
        bytes.replace("<clarity>1</clarity>", "<clarity></clarity>");
        writeJournal(bytes);
        open();
        // Reported once at start-up, with its place and reason.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.takeFirst().endsWith(QStringLiteral(
                     "record 1 (line 1): <clarity>: '' is not a valid integer value")),
                 "no report of the unreadable record");
        // An open lock makes the source editor writable, so the sort closing the lock shows as
        // read-only again.
        focusUnlocked(1, Column::Clock);
        QVERIFY(!sourceEditor->isReadOnly());
        trigger(Names::sortByClarityAction);
        QCOMPARE(errors, QStringList());
        // unlockedRow 0 means no row is unlocked.
        QCOMPARE(unlockedRow(), 0);
        QVERIFY(sourceEditor->isReadOnly());
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(table->model()->rowCount(), 3);
        // The model counts rows from 0, so index 2 is the third and last row; its column 2, the
        // subject, holds Dream 1.
        QCOMPARE(table->model()->index(2, 2).data().toString(), QStringLiteral("Dream 1"));
    }

    void lockedRowsAndTheLockColumnHaveNoEditor() {
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        // A locked row: neither a key nor a click on the focus cell opens anything.
        click(3, Column::Subject);
        click(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(table, Qt::Key_Return);
        QTest::keyClick(table, 'D'); // nor does typing jump to a row that starts with it
        QCOMPARE(table->currentIndex(), index(3, Column::Subject));
        click(3, Column::Date);
        click(3, Column::Date);
        QVERIFY(!cellEditor());
        click(3, Column::Lock); // unlocked, the focus in its Lock column
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(table, 'x');
        QVERIFY(!cellEditor());
        QCOMPARE(unlockedRow(), 3);
        QTest::keyClick(table, Qt::Key_Return); // closes the lock, and opens no editor either
        QVERIFY(!cellEditor());
        QCOMPARE(unlockedRow(), 0);
        // Nothing was edited, so closing stores nothing.
        QCOMPARE(errors, QStringList());
        // Both the lock and the focus changed, yet every field of every record matches the journal
        // as written.
        const QList<SavedRecord> saved = savedRecords(window);
        for (int i = 0; i < saved.size(); ++i)
            for (int c = 0; c < int(Column::Lock); ++c)
                QCOMPARE(field(saved[i], c), field(before[i], c));
    }

    void conversionErrorKeepsTheEdit_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mended");
        QTest::addColumn<QString>("expected");
        // The clarity editor keeps the text as typed; the date editor fits the digits into its
        // whole date text, which is what stays pending.
        QTest::newRow("clarity") << 6 << "12a"
                                 << "12a"
                                 << "'12a' is not a valid integer value"
                                 << "12"
                                 << "12";
        QTest::newRow("date") << 0 << "3102"
                              << "31.02.04 00:00"
                              << "'31.02.04 00:00' is not a valid date and time"
                              << "28"
                              << "2004-02-28 00:00";
    }
    void conversionErrorKeepsTheEdit() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, pending);
        QFETCH(QString, message);
        QFETCH(QString, mended);
        QFETCH(QString, expected);
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column(column));
        const QString before = shown(3, Column(column));
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(cellEditor());
        QVERIFY(editor);
        type(typed);

        // A refused commit reports the error once for each attempt, which the counts below rely
        // on.
        click(5, Column::Clock); // refused: the focus, the pending edit and the editor stay
        QCOMPARE(errors, QStringList{message});
        QCOMPARE(currentRow(), 3);
        QCOMPARE(table->currentIndex(), index(3, Column(column)));
        QCOMPARE(shown(3, Column(column)), before); // nothing stored
        QVERIFY(editor->isVisible());
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), pending);

        window->close(); // the same error, and the window stays open
        QCOMPARE(errors, QStringList({message, message}));
        QVERIFY(window->isVisible());
        QVERIFY(editor->isVisible());
        trigger(Names::exitAction); // File -> Exit too
        QCOMPARE(errors, QStringList({message, message, message}));
        QVERIFY(window->isVisible());
        QVERIFY(editor->isVisible());

        // The date text has a fixed layout, so typing 28 at its start replaces the day 31 and
        // gives 28.02.04; the clarity text is selected and replaced whole.
        if (column == 0)
            editor->setCursorPosition(0);
        else
            editor->selectAll();
        type(mended);
        click(5, Column::Clock);
        // The count stays at the three earlier errors, because the mended value converts.
        QCOMPARE(errors.size(), 3);
        QCOMPARE(currentRow(), 5);
        // saved[2] is record 3, the edited row.
        QCOMPARE(field(savedRecords(window)[2], column), expected);
    }

    void enterStoresAtOnceAndAgain() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        type("First");
        // Enter closes the editor and stores the text at once.
        QTest::keyClick(cellEditor(), Qt::Key_Return);
        QVERIFY(!cellEditor());
        QCOMPARE(shown(3, Column::Subject), QStringLiteral("First"));
        // The edit is still pending: the next commit writes it again, into the same record.
        QVERIFY(table->model()->setData(index(3, Column::Subject), "Changed meanwhile"));
        QCOMPARE(shown(3, Column::Subject), QStringLiteral("Changed meanwhile"));
        // Moving to row 5 commits the pending edit, which puts First back.
        click(5, Column::Subject);
        QCOMPARE(shown(3, Column::Subject), QStringLiteral("First"));

        // A text that does not convert stores nothing, and the editor stays open.
        focusUnlocked(4, Column::Clarity);
        QTest::keyClick(table, Qt::Key_F2);
        type("4b");
        QTest::keyClick(cellEditor(), Qt::Key_Return);
        // The conversion failure is the only error, and Enter leaves the editor open.
        QCOMPARE(errors, QStringList{"'4b' is not a valid integer value"});
        QVERIFY(cellEditor());
        QCOMPARE(shown(4, Column::Clarity), QStringLiteral("4"));
    }

    void emptyTextIsNeverStored() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        // F2 opens the editor with its whole text selected, so Delete empties it.
        QTest::keyClick(cellEditor(), Qt::Key_Delete); // the whole text was selected
        QCOMPARE(qobject_cast<QLineEdit*>(cellEditor())->text(), QString());
        click(5, Column::Subject);
        QCOMPARE(errors, QStringList());
        // The empty subject is dropped without an error, and the old subject stays.
        QCOMPARE(savedRecords(window)[2].subject, QStringLiteral("Dream 3"));
    }

    void escapeDropsWhatWasTyped() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        type("Gone");
        // Escape closes the editor and drops what was typed, so the later commit writes nothing.
        QTest::keyClick(cellEditor(), Qt::Key_Escape);
        QVERIFY(!cellEditor());
        click(5, Column::Subject);
        QCOMPARE(savedRecords(window)[2].subject, QStringLiteral("Dream 3"));
    }

    // Each row runs one command while an edit is pending on row 3; deleted tells whether the
    // command removes that record.
    void pendingEditFollowsItsRecord_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("sort") << QString(Names::ascendingAction) << false;
        QTest::newRow("filter") << QString(Names::showLucidAction) << false;
        QTest::newRow("new") << QString(Names::newDreamAction) << false;
        QTest::newRow("delete") << QString(Names::deleteDreamAction) << true;
    }
    void pendingEditFollowsItsRecord() {
        QFETCH(QString, command);
        QFETCH(bool, deleted);
        writeJournal(numberedJournal());
        open();
        // Descending: row 3 holds Dream 8, and a new record goes first.
        trigger(Names::ascendingAction);
        focusUnlocked(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        type("Edited");
        // Whatever the command, the editor closes, and the edit lands on record 8 or on no record.
        trigger(command);
        QVERIFY(!cellEditor());
        // Whatever record row 3 holds now, closing has nothing left to write into it.
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        QStringList subjects;
        for (const SavedRecord& record : saved)
            subjects.append(record.subject);
        // Exactly one Edited subject when the record survives, none when it is deleted; the old
        // subject Dream 8 is gone in every case.
        QCOMPARE(subjects.count(QStringLiteral("Edited")), deleted ? 0 : 1);
        QCOMPARE(subjects.contains(QStringLiteral("Dream 8")), false);
        if (!deleted)
            QCOMPARE(saved[7].subject, QStringLiteral("Edited"));
    }

    void sortClosesTheLockAndKeepsTheFilter() {
        writeJournal(numberedJournal());
        open();
        // Show lucid leaves five of the ten records.
        trigger(Names::showLucidAction);
        focusUnlocked(2, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(cellEditor());
        trigger(Names::sortByClarityAction);
        QCOMPARE(table->model()->rowCount(), 5);
        // The filter's menu check survives the sort.
        QVERIFY(window->findChild<QAction*>(Names::showLucidAction)->isChecked());
        QCOMPARE(unlockedRow(), 0);
        QVERIFY(!cellEditor());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F2); // no cell is editable now
        QVERIFY(!cellEditor());
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(sourceEditor->isReadOnly());
        trigger(Names::ascendingAction); // descending by clarity: Dream 10 first
        QCOMPARE(shown(1, Column::Subject), QStringLiteral("Dream 10"));
        // The current record stays current through the re-sort: it is now at row 2 and its page is
        // Text 8.
        QCOMPARE(currentRow(), 2);
        QVERIFY(page().endsWith("Text 8</body>"));
    }

    void failedCommitKeepsTheMenuChecks() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Clarity);
        QTest::keyClick(table, Qt::Key_F2);
        type("x");
        // Each command first tries to commit the pending x, fails with an error and then does
        // nothing else.
        trigger(Names::sortByClarityAction);
        trigger(Names::showOobeAction);
        trigger(Names::ascendingAction);
        QCOMPARE(errors.size(), 3);
        // The default checks stay: sort by date, ascending and show all.
        for (QLatin1StringView name :
             {Names::sortByDateAction, Names::ascendingAction, Names::showAllAction})
            QVERIFY(window->findChild<QAction*>(name)->isChecked());
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(unlockedRow(), 3);
    }

    void filters() {
        writeJournal(numberedJournal());
        open();
        click(8, Column::Lock); // row 8 current and unlocked, the focus in its Lock column
        trigger(Names::showDreamsAction); // five records are left
        QCOMPARE(table->model()->rowCount(), 5);
        // Row 8 does not exist among five rows, so the last row, 5, becomes current with the focus
        // in its Date column.
        QCOMPARE(currentRow(), 5);
        QCOMPARE(table->currentIndex(), index(5, Column::Date));
        QCOMPARE(unlockedRow(), 0);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(page().endsWith("Text 9</body>"));

        trigger(Names::showOobeAction); // none: only the header, and an empty page
        QCOMPARE(table->model()->rowCount(), 0);
        // currentRow 0 means no row is current.
        QCOMPARE(currentRow(), 0);
        QVERIFY(page().endsWith("<body>\r\n</body>"));

        trigger(Names::showAllAction);
        QCOMPARE(table->model()->rowCount(), 10);
        // Showing all again makes row 1 current, not the earlier row 8.
        QCOMPARE(currentRow(), 1);
        QCOMPARE(table->currentIndex(), index(1, Column::Date));
        QVERIFY(page().endsWith("Text 1</body>"));
        QCOMPARE(errors, QStringList());
    }

    void newRecord_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        // Under the OOBE filter the new record gets type 2 and is the only row shown; under show
        // all it gets type 0 and makes eleven rows.
        QTest::newRow("OOBE, from an empty view") << QString(Names::showOobeAction) << 2 << 1;
        QTest::newRow("all") << QString(Names::showAllAction) << 0 << 11;
    }
    void newRecord() {
        QFETCH(QString, filter);
        QFETCH(int, type);
        QFETCH(int, rows);
        writeJournal(numberedJournal());
        open();
        trigger(filter);
        trigger(Names::newDreamAction);
        QCOMPARE(table->model()->rowCount(), rows);
        // The new record comes first in the view, so row 1 is current.
        QCOMPARE(currentRow(), 1);
        QCOMPARE(table->currentIndex(), index(1, Column::Date));
        // The first record of a view shows its empty page; otherwise row 1 keeps its record.
        QVERIFY(page().endsWith(rows == 1 ? "<body>\r\n</body>" : "Text 1</body>"));
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved.size(), 11);
        // The new record is saved last, after the ten earlier ones.
        QCOMPARE(saved.last().type, type);
        QCOMPARE(saved.last().subject, QStringLiteral("S U B J E C T"));
        QCOMPARE(saved.last().dt, today());
    }

    void deleteRecord() {
        writeJournal(numberedJournal());
        open();
        click(3, Column::Clock);
        // answer false declines the question, so nothing is deleted and row 3 stays current.
        answer = false;
        trigger(Names::deleteDreamAction);
        QCOMPARE(questions, QStringList{deleteQuestion});
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(currentRow(), 3);

        answer = true;
        // The last row becomes current, at the bottom of the table.
        trigger(Names::deleteDreamAction);
        QCOMPARE(table->model()->rowCount(), 9);
        // Deleting record 3 makes the last row current, which is 9 now that nine rows remain.
        QCOMPARE(currentRow(), 9);
        QCOMPARE(table->currentIndex(), index(9, Column::Date));
        QScrollBar* scroll = table->verticalScrollBar();
        // The table is taller than its viewport, so the scroll to the bottom can be seen.
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
        QVERIFY(page().endsWith("Text 10</body>"));
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved.size(), 9);
        // Record 3 is gone, so the third saved record is Dream 4.
        QCOMPARE(saved[2].subject, QStringLiteral("Dream 4"));
    }

    void deleteTheOnlyRecord() {
        // A journal of a single record, so the delete empties the view.
        writeJournal(numberedJournal(1));
        open();
        trigger(Names::deleteDreamAction);
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(currentRow(), 0);
        QVERIFY(page().endsWith("<body>\r\n</body>"));
        trigger(Names::deleteDreamAction); // asked even with no current row, then nothing
        QCOMPARE(questions, QStringList({deleteQuestion, deleteQuestion}));
        QCOMPARE(errors, QStringList());
        QCOMPARE(savedRecords(window).size(), 0);
    }

    void previousAndNext() {
        writeJournal(numberedJournal());
        open();
        // rowAt(0) is the model row at the viewport's top, counted from 0; adding 1 matches the
        // fixture's numbering, so top() is 1 when nothing is scrolled.
        const auto top = [this] { return table->rowAt(0) + 1; };
        // The number of whole rows the viewport shows; the checks below need rows hidden both
        // below and above, hence more than one and fewer than ten.
        const int visible =
            table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY(visible > 1 && visible < 10);
        trigger(Names::previousAction); // at the first row: nothing
        QCOMPARE(currentRow(), 1);
        // Stepping down to the last visible row needs no scroll.
        for (int row = 2; row <= visible; ++row)
            trigger(Names::nextAction);
        QCOMPARE(currentRow(), visible);
        QCOMPARE(top(), 1);
        trigger(Names::nextAction); // below the bottom row: one row down
        QCOMPARE(currentRow(), visible + 1);
        QCOMPARE(top(), 2);
        QVERIFY(page().endsWith(QStringLiteral("Text %1</body>").arg(visible + 1).toLatin1()));
        while (currentRow() < 10)
            trigger(Names::nextAction);
        trigger(Names::nextAction); // at the last row: nothing
        QCOMPARE(currentRow(), 10);
        // firstShown is the top row once the last row is current.
        const int firstShown = top();
        // Walking up to the top visible row does not scroll.
        while (currentRow() > firstShown)
            trigger(Names::previousAction);
        QCOMPARE(top(), firstShown);
        trigger(Names::previousAction); // above the top row: one row up
        QCOMPARE(currentRow(), firstShown - 1);
        QCOMPARE(top(), firstShown - 1);

        trigger(Names::showOobeAction); // an empty view: both do nothing
        trigger(Names::nextAction);
        trigger(Names::previousAction);
        QCOMPARE(currentRow(), 0);
        QCOMPARE(errors, QStringList());
    }

    void listEditorLeavesOutBlankedNames() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Place); // place 2, "work"
        QTest::keyClick(table, Qt::Key_F2);
        QComboBox* list = listEditor();
        QVERIFY(list);
        // Two entries only: the blanked name for place 1 is left out of the list.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("home"));
        QCOMPARE(list->itemText(1), QStringLiteral("work"));
        QCOMPARE(list->currentText(), QStringLiteral("work"));
        choose(QStringLiteral("home"), false);
        // Typing a letter does not jump to a matching entry, and the same editor widget stays
        // open.
        QTest::keyClicks(list, QStringLiteral("w")); // letters pick nothing
        QCOMPARE(list->currentText(), QStringLiteral("home"));
        QCOMPARE(listEditor(), list);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!listEditor());
        // Enter commits and gives the keyboard focus back to the table.
        QVERIFY(table->hasFocus());
        QCOMPARE(shown(3, Column::Place), QStringLiteral("home"));

        focusUnlocked(1, Column::Place); // "work", the entry after the blanked name, is place 2
        QTest::keyClick(table, Qt::Key_F2);
        choose(QStringLiteral("work"), false);
        QTest::keyClick(listEditor(), Qt::Key_Return);
        QCOMPARE(shown(1, Column::Place), QStringLiteral("work"));

        focusUnlocked(2,
                      Column::Place); // place 1, the blanked name: an empty cell, no entry selected
        QCOMPARE(shown(2, Column::Place), QString());
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(listEditor());
        // An empty cell opens the list with no entry selected, and Enter with nothing chosen
        // stores nothing.
        QCOMPARE(listEditor()->currentIndex(), -1);
        QTest::keyClick(listEditor(), Qt::Key_Return);
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        // Row 1 became work (2), row 2 kept its blanked place 1 and row 3 became home (0).
        QCOMPARE(saved[0].place, 2);
        QCOMPARE(saved[1].place, 1);
        QCOMPARE(saved[2].place, 0);
    }

    void scrollingClosesOnlyTheListEditor() {
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Position);
        QTest::keyClick(table, Qt::Key_F2);
        choose(QStringLiteral("side"), false);
        // A scroll commits the chosen entry and closes the list editor.
        table->verticalScrollBar()->setValue(2); // as if Enter was pressed
        QVERIFY(!listEditor());
        QCOMPARE(shown(3, Column::Position), QStringLiteral("side"));

        // Two clicks on the focus cell of the unlocked row open the date editor.
        click(3, Column::Date);
        click(3, Column::Date);
        QVERIFY(dateEditor());
        table->verticalScrollBar()->setValue(1); // the date editor stays, over its cell
        QVERIFY(dateEditor());
        // After the scroll the editor sits 2 pixels inside the top left corner of its cell.
        QCOMPARE(dateEditor()->pos(), cell(3, Column::Date).topLeft() + QPoint(2, 2));
        QCOMPARE(errors, QStringList());
    }

    void exitAndClosingStoreTheEdit_data() {
        QTest::addColumn<bool>("exit");
        QTest::newRow("exit") << true;
        QTest::newRow("close") << false;
    }
    void exitAndClosingStoreTheEdit() {
        QFETCH(bool, exit);
        writeJournal(numberedJournal());
        open();
        focusUnlocked(3, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        type("Flight");
        // Exit is triggered from a zero-delay timer so that it runs inside exec, the real event
        // loop, which returns 0 once the application quits.
        if (exit) {
            QTimer::singleShot(0, window->findChild<QAction*>(Names::exitAction),
                               &QAction::trigger);
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(!window->isVisible()); // Exit closes the window as its close box does
            // The window is destroyed before the journal is read back.
            window.reset();
        }
        // Both ways, the pending Flight was committed to record 3.
        QCOMPARE(savedRecords(window)[2].subject, QStringLiteral("Flight"));
    }
};

// QTEST_MAIN builds main with a QApplication and runs the class's private slots as tests; the moc
// include gives the class its meta-object within this one source file.
QTEST_MAIN(TestEditorsCommands)
#include "test_editors_commands.moc"
