#include "core/cp1251.h"
#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/journal_document.h"
#include "gui/confirm_box.h"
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

// Ten records on consecutive days: record i (from 1) has subject "Dream i", clarity i,
// duration 10 i and text "Text i"; odd records are dreams, even ones lucid, none is an OOBE.
// Record 2's place is the blanked name, record 3's is "work". dt1 replaces record 1's date.
QByteArray Journal(int records = 10, const QString& dt1 = QString()) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
        "<Clocks><clock>night</clock><clock>morning</clock><clock>evening</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place><place></place><place>work</place></Places>"
        "<Positions><position>back</position><position>side</position></Positions><Dreams>");
    for (int i = 1; i <= records; ++i)
        xml += QStringLiteral("<Dream><dt>%1</dt><clock>0</clock><subject>Dream %2</subject>"
                              "<type>%3</type><place>%4</place><position>0</position>"
                              "<clarity>%2</clarity><duration>%5</duration><text>Text %2</text>"
                              "</Dream>")
                   .arg(i == 1 && !dt1.isEmpty() ? dt1 : QString::number(38000 + i))
                   .arg(i)
                   .arg(i % 2 == 0 ? 1 : 0)
                   .arg(i == 2   ? 1
                        : i == 3 ? 2
                                 : 0)
                   .arg(10 * i);
    return toCp1251(xml + QStringLiteral("</Dreams></Contents>"));
}

struct Record {
    double dt;
    int clock, type, place, position, clarity, duration;
    QString subject;
};

// The records of DB/data.xml in document order.
QList<Record> ReadJournal() {
    JournalDocument document(QStringLiteral("DB/data.xml"), u'.');
    const DreamList dreams = document.root().dreams();
    QList<Record> records;
    for (int i = 0; i < dreams.count(); ++i) {
        const DreamNode d = dreams.at(i);
        records.append({d.dt(), d.clock(), d.type(), d.place(), d.position(), d.clarity(),
                        d.duration(), d.subject()});
    }
    return records;
}

// A record's value in a table column, as text to compare; the date as yyyy-MM-dd hh:mm.
QString Field(const Record& record, int column) {
    QDate date;
    QTime time;
    decodeDateTime(record.dt, date, time);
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

QString TwoDigits(int year) {
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

const QString DELETE_QUESTION = QStringLiteral("Do you really want to delete the record?");
} // namespace

class TestEditorsCommands : public WindowFixture {
    Q_OBJECT

public:
    // The editors are driven by typing, which needs the window active.
    TestEditorsCommands() : WindowFixture(Wait::Active) {}

private:
    QStringList questions;
    bool answer = true;

    // Types into whatever has the keyboard focus, as a person does.
    void Type(const QString& text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    QWidget* CellEditor() { return table->indexWidget(table->currentIndex()); }

    // Opens the lock of a row and makes one of its cells the focus cell.
    void FocusUnlocked(int row, int column) {
        Click(row, int(Column::Lock));
        Click(row, column);
        QCOMPARE(table->currentIndex(), table->model()->index(row - 1, column));
    }

    // Picks a list editor's entry with the arrow keys, or in its drop-down with the mouse.
    void Choose(const QString& entry, bool mouse) {
        const int target = comboBox->findText(entry);
        QVERIFY(target >= 0);
        if (mouse) {
            comboBox->showPopup();
            QAbstractItemView* view = comboBox->view();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            QTest::qWait(QApplication::doubleClickInterval() +
                         50); // no release of an opening click
            const QPoint at = view->visualRect(view->model()->index(target, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            while (comboBox->currentIndex() != target)
                QTest::keyClick(comboBox,
                                comboBox->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        QCOMPARE(comboBox->currentText(), entry);
    }

    // Closes the window, which stores a pending edit, and reads what it saved.
    QList<Record> Saved() {
        if (form)
            form->close();
        form.reset();
        return ReadJournal();
    }

private slots:
    void init() {
        SetUp();
        questions.clear();
        answer = true;
        SetConfirmHandler([this](const QString& text) {
            questions.append(text);
            return answer;
        });
    }
    void cleanup() {
        TearDown();
        SetConfirmHandler(nullptr);
    }

    void editCells_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("opener"); // F2, Enter, click (on the focus cell) or type
        QTest::addColumn<QString>("input");  // typed, or "keys:" or "mouse:" and an entry
        QTest::addColumn<QString>("leave");  // click (another row), Enter or close
        QTest::addColumn<QString>("expected");
        const QString yy = TwoDigits(QDate::currentDate().year());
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
        QTest::newRow("date: F2, Enter") << 0 << "F2"
                                         << "0102" + yy + "0405"
                                         << "Enter" << year + "-02-01 04:05";
        QTest::newRow("date: click, another row") << 0 << "click"
                                                  << "3112" + yy + "2359"
                                                  << "click" << year + "-12-31 23:59";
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
        WriteJournal(Journal());
        const QList<Record> before = ReadJournal();
        Open();
        FocusUnlocked(3, column);
        const bool list = input.startsWith(u"keys:") || input.startsWith(u"mouse:");
        if (opener == u"F2")
            QTest::keyClick(table, Qt::Key_F2);
        else if (opener == u"Enter")
            QTest::keyClick(table, Qt::Key_Return);
        else if (opener == u"click")
            Click(3, column);
        else // the first character typed opens the editor; the grid's own editor takes it too
            QTest::keyClick(table, list || column == 0 ? 'x' : input.front().toLatin1());
        if (list) {
            QVERIFY(comboBox->isVisible());
            QVERIFY(comboBox->hasFocus());
            Choose(input.section(u':', 1), input.startsWith(u"mouse:"));
        } else if (column == 0) {
            QVERIFY(maskEdit->isVisible());
            QVERIFY(maskEdit->hasFocus());
            Type(input);
        } else {
            QVERIFY(CellEditor());
            QVERIFY(CellEditor()->hasFocus());
            Type(opener == u"type" ? input.mid(1) : input);
        }
        QVERIFY(!maskEdit->isVisible() || !comboBox->isVisible());
        if (leave == u"click")
            Click(5, 1);
        else if (leave == u"Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (leave != u"close") { // every editor is gone, the value stored
            QVERIFY(!maskEdit->isVisible() && !comboBox->isVisible() && !CellEditor());
            QCOMPARE(form->Dreams().cellText(3, Column(column)).isEmpty(), false);
        }
        QCOMPARE(errors, QStringList());
        const QList<Record> saved = Saved();
        QCOMPARE(saved.size(), before.size());
        for (int i = 0; i < saved.size(); ++i)
            for (int c = 0; c < int(Column::Lock); ++c)
                QCOMPARE(Field(saved[i], c),
                         i == 2 && c == column ? expected : Field(before[i], c));
    }

    void typedYearFallsInTheWindow_data() {
        QTest::addColumn<int>("year");
        const int thisYear = QDate::currentDate().year();
        QTest::newRow("fifty years back") << thisYear - 50;
        QTest::newRow("this year") << thisYear;
        QTest::newRow("forty-nine years on") << thisYear + 49;
    }
    void typedYearFallsInTheWindow() {
        QFETCH(int, year);
        WriteJournal(Journal());
        Open();
        // The editor reads its own layout, day first, whatever the user's date format.
        form->Dreams().regional().shortDateFormat = QStringLiteral("M/d/yyyy");
        FocusUnlocked(3, 0);
        QTest::keyClick(table, Qt::Key_F2);
        Type("0102" + TwoDigits(year));
        QTest::keyClick(maskEdit, Qt::Key_Return);
        QCOMPARE(errors, QStringList());
        QCOMPARE(Field(Saved()[2], 0), QStringLiteral("%1-02-01 00:00").arg(year));
    }

    void dateEditorLeftUnchanged_data() {
        QTest::addColumn<QString>("shortDateFormat");
        QTest::addColumn<QString>("dt"); // record 1's, which stays in row 1
        QTest::addColumn<QString>("shown");
        QTest::newRow("its own layout") << "dd.MM.yy"
                                        << "38001.25"
                                        << "15.01.04 06:00";
        QTest::newRow("month first, seconds") << "M/d/yyyy"
                                              << "38001.2607638889"
                                              << "15.01.04 06:15";
        QTest::newRow("year first, outside the window") << "yyyy-MM-dd"
                                                        << "11000.5"
                                                        << "11.02.30 12:00";
        QTest::newRow("month by name, midnight") << "d MMMM yyyy"
                                                 << "38001"
                                                 << "15.01.04 00:00";
    }
    void dateEditorLeftUnchanged() {
        QFETCH(QString, shortDateFormat);
        QFETCH(QString, dt);
        QFETCH(QString, shown);
        WriteJournal(Journal(10, dt));
        const QList<Record> before = ReadJournal();
        Open();
        form->Dreams().regional().shortDateFormat = shortDateFormat;
        FocusUnlocked(1, 0);
        QTest::keyClick(table, Qt::Key_F2);
        QCOMPARE(maskEdit->displayText(), shown);
        QTest::keyClick(maskEdit, Qt::Key_Return);
        QVERIFY(!maskEdit->isVisible());
        Click(5, 0); // a focus move, and the close, commit whatever is pending
        QCOMPARE(errors, QStringList());
        QCOMPARE(Saved()[0].dt, before[0].dt);
    }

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
        WriteJournal(Journal(10, QStringLiteral("11000.5001157407")));
        Open();
        FocusUnlocked(1, 0);
        QTest::keyClick(table, Qt::Key_F2);
        maskEdit->setText(typed);
        QTest::keyClick(maskEdit, Qt::Key_Return);
        Click(5, 0);
        QCOMPARE(errors, QStringList());
        QDate date;
        QTime time;
        decodeDateTime(Saved()[0].dt, date, time);
        QCOMPARE(QDateTime(date, QTime(time.hour(), time.minute(), time.second())), stored);
    }

    void onlyALeftClickMovesTheFocus() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(1, 2);
        QTest::keyClick(table, Qt::Key_F2);
        Type(QStringLiteral("Hello"));
        const QPoint row3 = table->visualRect(table->model()->index(2, 2)).center();
        QTest::mouseClick(table->viewport(), Qt::RightButton, {}, row3);
        QMouseEvent drag(QEvent::MouseMove, row3, table->viewport()->mapToGlobal(row3),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &drag);
        QCOMPARE(table->currentIndex(), table->model()->index(0, 2));
        QCOMPARE(form->currentRow, 1);
        QTest::keyClick(CellEditor(), Qt::Key_Return);
        form->close();
        QCOMPARE(Saved()[0].subject, QStringLiteral("Hello"));
        QCOMPARE(Saved()[2].subject, QStringLiteral("Dream 3"));
    }

    // A record whose key cannot be read no longer stops a sort: it comes last, and the sort
    // closes the lock as any sort does.
    void anUnreadableKeySortsLast() {
        QByteArray journal = Journal(3);
        journal.replace("<clarity>1</clarity>", "<clarity></clarity>");
        WriteJournal(journal);
        Open();
        FocusUnlocked(1, 1);
        QVERIFY(!memo->isReadOnly());
        Trigger("Clarity1");
        QCOMPARE(errors, QStringList());
        QCOMPARE(form->unlockedRow, TForm1::NO_ROW);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(table->model()->index(2, 2).data().toString(), QStringLiteral("Dream 1"));
    }

    void lockedRowsAndTheLockColumnHaveNoEditor() {
        WriteJournal(Journal());
        Open();
        Click(3, 2); // a locked row: neither a key nor a click on the focus cell opens anything
        Click(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(table, Qt::Key_Return);
        QTest::keyClick(table, 'D'); // nor does typing jump to a row that starts with it
        QCOMPARE(table->currentIndex(), table->model()->index(2, 2));
        Click(3, 0);
        Click(3, 0);
        QVERIFY(!CellEditor() && !maskEdit->isVisible());
        Click(3, int(Column::Lock)); // unlocked, the focus in its Lock column
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(table, 'x');
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(!CellEditor() && !maskEdit->isVisible() && !comboBox->isVisible());
        QCOMPARE(form->unlockedRow, 3);
        QCOMPARE(form->pendingCol, TForm1::NO_COLUMN);
    }

    void conversionErrorKeepsTheEdit_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mended");
        QTest::addColumn<QString>("expected");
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
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, column);
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = column == 0 ? maskEdit : CellEditor();
        QVERIFY(editor);
        Type(typed);

        Click(5, 1); // refused: the focus, the pending edit and the editor stay
        QCOMPARE(errors, QStringList{message});
        QCOMPARE(form->currentRow, 3);
        QCOMPARE(table->currentIndex(), table->model()->index(2, column));
        QCOMPARE(form->pendingText, pending);
        QCOMPARE(form->pendingRow, 3);
        QVERIFY(editor->isVisible());
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor == maskEdit ? maskEdit->text() : qobject_cast<QLineEdit*>(editor)->text(),
                 pending);

        form->close(); // the same error, and the window stays open
        QCOMPARE(errors, QStringList({message, message}));
        QVERIFY(form->isVisible());
        QVERIFY(editor->isVisible());

        if (column == 0)
            maskEdit->setCursorPosition(0);
        else
            qobject_cast<QLineEdit*>(editor)->selectAll();
        Type(mended);
        Click(5, 1);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(form->currentRow, 5);
        QCOMPARE(Field(Saved()[2], column), expected);
    }

    void enterStoresAtOnceAndAgain() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        Type("First");
        QTest::keyClick(CellEditor(), Qt::Key_Return);
        QVERIFY(!CellEditor());
        QCOMPARE(form->Dreams().cellText(3, Column::Subject), QStringLiteral("First"));
        QCOMPARE(form->pendingText, QStringLiteral("First")); // still pending
        // The next commit writes it again, into the same record.
        form->Dreams().setCellText(3, Column::Subject, QStringLiteral("Changed meanwhile"));
        Click(5, 2);
        QCOMPARE(form->Dreams().cellText(3, Column::Subject), QStringLiteral("First"));

        // A text that does not convert stores nothing, and the editor stays open.
        FocusUnlocked(4, 6);
        QTest::keyClick(table, Qt::Key_F2);
        Type("4b");
        QTest::keyClick(CellEditor(), Qt::Key_Return);
        QCOMPARE(errors, QStringList{"'4b' is not a valid integer value"});
        QVERIFY(CellEditor());
        QCOMPARE(form->Dreams().cellText(4, Column::Clarity), QStringLiteral("4"));
    }

    void emptyTextIsNeverStored() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(CellEditor(), Qt::Key_Delete); // the whole text was selected
        QCOMPARE(qobject_cast<QLineEdit*>(CellEditor())->text(), QString());
        Click(5, 2);
        QCOMPARE(errors, QStringList());
        QCOMPARE(Saved()[2].subject, QStringLiteral("Dream 3"));
    }

    void escapeDropsWhatWasTyped() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        Type("Gone");
        QTest::keyClick(CellEditor(), Qt::Key_Escape);
        QVERIFY(!CellEditor());
        Click(5, 2);
        QCOMPARE(Saved()[2].subject, QStringLiteral("Dream 3"));
    }

    void pendingEditFollowsItsRecord_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("sort") << "Ascending1" << false;
        QTest::newRow("filter") << "Luciddream1" << false;
        QTest::newRow("new") << "new1" << false;
        QTest::newRow("delete") << "Delete1" << true;
    }
    void pendingEditFollowsItsRecord() {
        QFETCH(QString, command);
        QFETCH(bool, deleted);
        WriteJournal(Journal());
        Open();
        Trigger("Ascending1"); // descending: row 3 holds Dream 8, and a new record goes first
        FocusUnlocked(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        Type("Edited");
        Trigger(command.toLatin1());
        QCOMPARE(form->pendingRow, TForm1::NO_ROW);
        QVERIFY(!CellEditor());
        // Whatever record row 3 holds now, closing has nothing left to write into it.
        QCOMPARE(errors, QStringList());
        const QList<Record> saved = Saved();
        QStringList subjects;
        for (const Record& record : saved)
            subjects.append(record.subject);
        QCOMPARE(subjects.count(QStringLiteral("Edited")), deleted ? 0 : 1);
        QCOMPARE(subjects.contains(QStringLiteral("Dream 8")), false);
        if (!deleted)
            QCOMPARE(saved[7].subject, QStringLiteral("Edited"));
    }

    void sortClosesTheLockAndKeepsTheFilter() {
        WriteJournal(Journal());
        Open();
        Trigger("Luciddream1");
        FocusUnlocked(2, 2);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(CellEditor());
        Trigger("Clarity1");
        QCOMPARE(table->model()->rowCount(), 5);
        QVERIFY(form->findChild<QAction*>(QStringLiteral("Luciddream1"))->isChecked());
        QCOMPARE(form->unlockedRow, TForm1::NO_ROW);
        QVERIFY(!CellEditor());
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(memo->isReadOnly());
        Trigger("Ascending1"); // descending by clarity: Dream 10 first
        QCOMPARE(form->Dreams().cellText(1, Column::Subject), QStringLiteral("Dream 10"));
        QCOMPARE(form->currentRow, 2);
        QVERIFY(Page().endsWith("Text 8</body>"));
    }

    void failedCommitKeepsTheMenuChecks() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 6);
        QTest::keyClick(table, Qt::Key_F2);
        Type("x");
        Trigger("Clarity1");
        Trigger("OOBE1");
        Trigger("Ascending1");
        QCOMPARE(errors.size(), 3);
        for (const char* name : {"Date1", "Ascending1", "All1"})
            QVERIFY(form->findChild<QAction*>(QString::fromLatin1(name))->isChecked());
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(form->unlockedRow, 3);
    }

    void filters() {
        WriteJournal(Journal());
        Open();
        Click(8, int(Column::Lock)); // row 8 current and unlocked, the focus in its Lock column
        Trigger("dream2");           // five records are left
        QCOMPARE(table->model()->rowCount(), 5);
        QCOMPARE(form->currentRow, 5);
        QCOMPARE(table->currentIndex(), table->model()->index(4, 0));
        QCOMPARE(form->unlockedRow, TForm1::NO_ROW);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(Page().endsWith("Text 9</body>"));

        Trigger("OOBE1"); // none: only the header, and an empty page
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(form->currentRow, TForm1::NO_ROW);
        QVERIFY(Page().endsWith("<body>\r\n</body>"));

        Trigger("All1");
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(form->currentRow, 1);
        QCOMPARE(table->currentIndex(), table->model()->index(0, 0));
        QVERIFY(Page().endsWith("Text 1</body>"));
        QCOMPARE(errors, QStringList());
    }

    void newRecord_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("OOBE, from an empty view") << "OOBE1" << 2 << 1;
        QTest::newRow("all") << "All1" << 0 << 11;
    }
    void newRecord() {
        QFETCH(QString, filter);
        QFETCH(int, type);
        QFETCH(int, rows);
        WriteJournal(Journal());
        Open();
        Trigger(filter.toLatin1());
        Trigger("new1");
        QCOMPARE(table->model()->rowCount(), rows);
        QCOMPARE(form->currentRow, 1);
        QCOMPARE(table->currentIndex(), table->model()->index(0, 0));
        // The first record of a view shows its empty page; otherwise row 1 keeps its record.
        QVERIFY(Page().endsWith(rows == 1 ? "<body>\r\n</body>" : "Text 1</body>"));
        QCOMPARE(errors, QStringList());
        const QList<Record> saved = Saved();
        QCOMPARE(saved.size(), 11);
        QCOMPARE(saved.last().type, type);
        QCOMPARE(saved.last().subject, QStringLiteral("S U B J E C T"));
        QCOMPARE(saved.last().dt, today());
    }

    void deleteRecord() {
        WriteJournal(Journal());
        Open();
        Click(3, 1);
        answer = false;
        Trigger("Delete1");
        QCOMPARE(questions, QStringList{DELETE_QUESTION});
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(form->currentRow, 3);

        answer = true;
        Trigger("Delete1"); // the last row becomes current, at the bottom of the table
        QCOMPARE(table->model()->rowCount(), 9);
        QCOMPARE(form->currentRow, 9);
        QCOMPARE(table->currentIndex(), table->model()->index(8, 0));
        QScrollBar* scroll = table->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
        QVERIFY(Page().endsWith("Text 10</body>"));
        QCOMPARE(errors, QStringList());
        const QList<Record> saved = Saved();
        QCOMPARE(saved.size(), 9);
        QCOMPARE(saved[2].subject, QStringLiteral("Dream 4"));
    }

    void deleteTheOnlyRecord() {
        WriteJournal(Journal(1));
        Open();
        Trigger("Delete1");
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(form->currentRow, TForm1::NO_ROW);
        QVERIFY(Page().endsWith("<body>\r\n</body>"));
        Trigger("Delete1"); // asked even with no current row, then nothing
        QCOMPARE(questions, QStringList({DELETE_QUESTION, DELETE_QUESTION}));
        QCOMPARE(errors, QStringList());
        QCOMPARE(Saved().size(), 0);
    }

    void previousAndNext() {
        WriteJournal(Journal());
        Open();
        const auto top = [this] { return table->rowAt(0) + 1; };
        const int visible =
            table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY(visible > 1 && visible < 10);
        Trigger("Previous1"); // at the first row: nothing
        QCOMPARE(form->currentRow, 1);
        for (int row = 2; row <= visible; ++row)
            Trigger("Next1");
        QCOMPARE(form->currentRow, visible);
        QCOMPARE(top(), 1);
        Trigger("Next1"); // below the bottom row: one row down
        QCOMPARE(form->currentRow, visible + 1);
        QCOMPARE(top(), 2);
        QVERIFY(Page().endsWith(QStringLiteral("Text %1</body>").arg(visible + 1).toLatin1()));
        while (form->currentRow < 10)
            Trigger("Next1");
        Trigger("Next1"); // at the last row: nothing
        QCOMPARE(form->currentRow, 10);
        const int firstShown = top();
        while (form->currentRow > firstShown)
            Trigger("Previous1");
        QCOMPARE(top(), firstShown);
        Trigger("Previous1"); // above the top row: one row up
        QCOMPARE(form->currentRow, firstShown - 1);
        QCOMPARE(top(), firstShown - 1);

        Trigger("OOBE1"); // an empty view: both do nothing
        Trigger("Next1");
        Trigger("Previous1");
        QCOMPARE(form->currentRow, TForm1::NO_ROW);
        QCOMPARE(errors, QStringList());
    }

    void listEditorLeavesOutBlankedNames() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 4); // place 2, "work"
        QTest::keyClick(table, Qt::Key_F2);
        QCOMPARE(comboBox->count(), 2);
        QCOMPARE(comboBox->itemText(0), QStringLiteral("home"));
        QCOMPARE(comboBox->itemText(1), QStringLiteral("work"));
        QCOMPARE(comboBox->currentText(), QStringLiteral("work"));
        QCOMPARE(form->comboIndexes, (std::vector<int>{0, 2}));
        Choose(QStringLiteral("home"), false);
        QCOMPARE(form->pendingText, QStringLiteral("0"));
        QCOMPARE(form->pendingCol, 4);
        QTest::keyClicks(comboBox, QStringLiteral("w")); // letters pick nothing
        QTest::keyClick(comboBox, Qt::Key_Escape);       // and Escape leaves it open
        QCOMPARE(comboBox->currentText(), QStringLiteral("home"));
        QCOMPARE(form->pendingText, QStringLiteral("0"));
        QVERIFY(comboBox->isVisible());
        QTest::keyClick(comboBox, Qt::Key_Return);
        QVERIFY(!comboBox->isVisible());
        QVERIFY(table->hasFocus());
        QCOMPARE(form->Dreams().cellText(3, Column::Place), QStringLiteral("home"));

        FocusUnlocked(2, 4); // place 1, the blanked name: an empty cell, no entry selected
        QCOMPARE(form->Dreams().cellText(2, Column::Place), QString());
        QTest::keyClick(table, Qt::Key_F2);
        QCOMPARE(comboBox->currentIndex(), -1);
        QTest::keyClick(comboBox, Qt::Key_Return);
        QCOMPARE(errors, QStringList());
        QCOMPARE(Saved()[1].place, 1);
    }

    void scrollingClosesOnlyTheListEditor() {
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 5);
        QTest::keyClick(table, Qt::Key_F2);
        Choose(QStringLiteral("side"), false);
        table->verticalScrollBar()->setValue(2); // as if Enter was pressed
        QVERIFY(!comboBox->isVisible());
        QCOMPARE(form->Dreams().cellText(3, Column::Position), QStringLiteral("side"));

        Click(3, 0);
        Click(3, 0);
        QVERIFY(maskEdit->isVisible());
        table->verticalScrollBar()->setValue(1); // the date editor stays, over its cell
        QVERIFY(maskEdit->isVisible());
        const QRect cell = table->visualRect(table->model()->index(2, 0));
        QCOMPARE(maskEdit->pos(), cell.topLeft() + QPoint(2, 2));
        QCOMPARE(errors, QStringList());
    }

    void exitDropsTheEditClosingStoresIt_data() {
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QString>("subject");
        QTest::newRow("exit") << true << "Dream 3";
        QTest::newRow("close") << false << "Flight";
    }
    void exitDropsTheEditClosingStoresIt() {
        QFETCH(bool, exit);
        QFETCH(QString, subject);
        WriteJournal(Journal());
        Open();
        FocusUnlocked(3, 2);
        QTest::keyClick(table, Qt::Key_F2);
        Type("Flight");
        if (exit) {
            QTimer::singleShot(0, form->findChild<QAction*>(QStringLiteral("Exit1")),
                               &QAction::trigger);
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(form->isVisible()); // no close: the window is destroyed as it stands
            form.reset();
        }
        QCOMPARE(Saved()[2].subject, subject);
    }
};

QTEST_MAIN(TestEditorsCommands)
#include "test_editors_commands.moc"
