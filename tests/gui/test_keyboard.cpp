#include "gui/object_names.h"
#include "numbered_journal.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

QString describe(const SavedRecord& record) {
    return QStringLiteral("%1 / %2 / clarity %3 / duration %4 / place %5 / clock %6 / dt %7")
        .arg(record.subject, record.text)
        .arg(record.clarity)
        .arg(record.duration)
        .arg(record.place)
        .arg(record.clock)
        .arg(record.dt);
}

// Every record but those at the given document indexes is as it was.
void expectUnchangedBut(const QList<SavedRecord>& before, const QList<SavedRecord>& after,
                        std::initializer_list<int> changed) {
    for (int i = 0; i < before.size(); ++i)
        if (std::find(changed.begin(), changed.end(), i) == changed.end())
            QVERIFY2(before[i] == after[i],
                     qPrintable(QStringLiteral("record %1: %2 became %3")
                                    .arg(i + 1)
                                    .arg(describe(before[i]), describe(after[i]))));
}

// A key as a person presses it, by name ("Left", "Ctrl+End", "F2") or as the one character it
// types.
void press(const QString& key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    if (key.size() == 1) {
        QTest::keyClick(target, key.front().toLatin1());
        return;
    }
    const QKeySequence sequence(key);
    QCOMPARE(sequence.count(), 1);
    QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
}

} // namespace

class TestKeyboard : public WindowFixture {
    Q_OBJECT

public:
    // Keys go where the keyboard focus is, which needs the window active.
    TestKeyboard() : WindowFixture(Wait::Active) {}

private:
    QWidget* focus() const { return QApplication::focusWidget(); }

    void clickInSource() {
        QTest::mouseClick(sourceEditor->viewport(), Qt::LeftButton, {},
                          sourceEditor->viewport()->rect().center());
        QCOMPARE(focus(), sourceEditor);
    }

    QAction* action(QLatin1StringView name) const { return window->findChild<QAction*>(name); }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The widget that has the keyboard focus when the shortcut is pressed: the table, the
    // source editor, or a cell editor, all on unlocked row 2.
    void shortcuts_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("triggers");
        const auto add = [](const char* row, QLatin1StringView action, const char* keys,
                            const char* place, bool triggers) {
            QTest::newRow(row) << QString(action) << QString::fromLatin1(keys)
                               << QString::fromLatin1(place) << triggers;
        };
        add("new", Names::newDreamAction, "Ctrl+N", "table", true);
        add("new from the source", Names::newDreamAction, "Ctrl+N", "source", true);
        add("delete", Names::deleteDreamAction, "Ctrl+Del", "table", true);
        // The editors keep Ctrl+Delete for deleting a word.
        add("delete: a word in a cell", Names::deleteDreamAction, "Ctrl+Del", "subject", false);
        add("delete: a word in the source", Names::deleteDreamAction, "Ctrl+Del", "source", false);
        add("write a dream now", Names::writeDreamNowAction, "Ctrl+Shift+N", "table", true);
        add("exit", Names::exitAction, "Ctrl+Q", "table", true);
        add("find", Names::findAction, "Ctrl+F", "table", true);
        add("options", Names::optionsAction, "Ctrl+,", "table", true);
        add("previous", Names::previousAction, "Ctrl+Up", "table", true);
        add("next", Names::nextAction, "Ctrl+Down", "table", true);
        add("previous from the date editor", Names::previousAction, "Ctrl+Up", "date", true);
        add("next from the list editor", Names::nextAction, "Ctrl+Down", "list", true);
        add("next from a text cell", Names::nextAction, "Ctrl+Down", "subject", true);
        add("bold", Names::boldAction, "Ctrl+B", "source", true);
        add("italic", Names::italicAction, "Ctrl+I", "source", true);
        add("underlined", Names::underlineAction, "Ctrl+U", "source", true);
        // The markup goes where the caret is, which only the source editor shows.
        add("bold: not in the table", Names::boldAction, "Ctrl+B", "table", false);
        add("underlined: not in a cell", Names::underlineAction, "Ctrl+U", "subject", false);
    }
    void shortcuts() {
        QFETCH(QString, action);
        QFETCH(QString, keys);
        QFETCH(QString, place);
        QFETCH(bool, triggers);
        writeJournal(numberedJournal());
        open();
        QAction* command = window->findChild<QAction*>(action);
        QVERIFY(command);
        // The menu item shows its shortcut.
        QCOMPARE(command->shortcut(), QKeySequence(keys));

        click(2, Column::Lock);
        if (place == u"source") {
            clickInSource();
        } else {
            const Column column = place == u"date"   ? Column::Date
                                  : place == u"list" ? Column::Place
                                                     : Column::Subject;
            click(2, column);
            if (place != u"table") {
                QTest::keyClick(table, Qt::Key_F2);
                QVERIFY(cellEditor());
                QCOMPARE(focus(), cellEditor());
            }
        }
        if (action == Names::optionsAction) // the dialog closes as soon as it shows
            QTimer::singleShot(0, this, [] {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    dialog->close();
            });
        QSignalSpy triggered(command, &QAction::triggered);
        press(keys);
        QCOMPARE(triggered.size(), triggers ? 1 : 0);
        QCOMPARE(errors, QStringList());
    }

    void shortcutsDoTheirWork() {
        writeJournal(numberedJournal());
        open();
        click(2, Column::Place);
        QTest::keyClick(table, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(currentRow(), 3);
        QTest::keyClick(table, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(currentRow(), 1);
        QCOMPARE(table->currentIndex(), index(1, Column::Date));

        click(2, Column::Lock);
        clickInSource();
        QTest::keyClick(sourceEditor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(sourceEditor, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(sourceEditor, QStringLiteral("bold"));
        QTest::keyClick(sourceEditor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(sourceEditor, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("<i></i>Text 2<b>bold</b>"));

        table->setFocus();
        QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(table->model()->rowCount(), 11);
        click(4, Column::Subject);
        QTest::keyClick(table, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(questions, QStringList{"Do you really want to delete the record?"});
        QCOMPARE(table->model()->rowCount(), 10);
        QCOMPARE(errors, QStringList());

        QList<SavedRecord> expected = savedJournal();
        expected[1].text = QStringLiteral("<i></i>Text 2<b>bold</b>");
        expected.removeAt(3);
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved.size(), 10);
        QCOMPARE(saved.last().subject, QStringLiteral("S U B J E C T"));
        expectUnchangedBut(expected, saved.mid(0, 9), {});
    }

    // Alt and a menu's letter open it; an item's letter then chooses it.
    void accessKeysChooseAnItem() {
        writeJournal(numberedJournal());
        open();
        click(3, Column::Clock);
        QSignalSpy written(action(Names::writeDreamNowAction), &QAction::triggered);
        QTest::keyClick(table, Qt::Key_D, Qt::AltModifier);
        auto* dreamMenu = window->findChild<QMenu*>(Names::dreamMenu);
        QTRY_VERIFY(dreamMenu->isVisible());
        QTest::keyClick(dreamMenu, Qt::Key_W);
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(table->model()->rowCount(), 11);
        QCOMPARE(errors, QStringList());
    }

    // After a row is unlocked, the keys meant for the table stay in the table: none is typed
    // into the dream's text. Each script starts by clicking the padlock of row 1.
    void keysStayInTheTable_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("editedColumn");
        QTest::addColumn<int>("duration"); // record 1's, as saved
        QTest::addColumn<int>("clarity");
        // Letters open the Duration cell's editor and go into it; Enter refuses what does not
        // convert, and Escape drops it.
        QTest::newRow("letters into the Duration cell")
            << QStringList{"Left", "Z", "Z", "Left", "F2", "7", "Enter"}
            << "'Z7Z' is not a valid integer value" << int(Column::Duration) << 10 << 1;
        QTest::newRow("digits where F2 opened the cell")
            << QStringList{"Left", "Left", "F2", "7", "Enter"} << QString() << int(Column::Clarity)
            << 10 << 7;
        QTest::newRow("typed into the cell")
            << QStringList{"Left", "1", "2", "Left", "F2", "7", "Enter"} << QString()
            << int(Column::Duration) << 172 << 1;
        QTest::newRow("down and back") << QStringList{"Down", "Up", "Left", "4", "Enter"}
                                       << QString() << int(Column::Duration) << 4 << 1;
    }
    void keysStayInTheTable() {
        QFETCH(QStringList, keys);
        QFETCH(QString, error);
        QFETCH(int, editedColumn);
        QFETCH(int, duration);
        QFETCH(int, clarity);
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        click(1, Column::Lock);
        QCOMPARE(unlockedRow(), 1);
        QVERIFY(sourceEditor->isVisible() && !sourceEditor->isReadOnly());
        for (const QString& key : keys) {
            press(key);
            QVERIFY2(focus() != sourceEditor,
                     qPrintable(key + QStringLiteral(" gave the source the focus")));
        }
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("Text 1"));
        QCOMPARE(table->currentIndex(), index(1, Column(editedColumn)));
        QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
        if (!error.isEmpty()) {
            QCOMPARE(focus(), cellEditor());
            press(QStringLiteral("Esc"));
        }
        QCOMPARE(unlockedRow(), 1);
        SavedRecord expected = before[0];
        expected.duration = duration;
        expected.clarity = clarity;
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(describe(saved[0]), describe(expected));
        expectUnchangedBut(before, saved, {0});
    }

    // Tab goes from the table to the pane's editor or page, on to the tabs and back to the
    // table; Shift+Tab goes the other way. The arrow keys never leave the table.
    void tabMovesBetweenTableAndPane_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("a locked record's page") << false;
        QTest::newRow("an unlocked record's source") << true;
    }
    void tabMovesBetweenTableAndPane() {
        QFETCH(bool, unlocked);
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        if (unlocked)
            click(1, Column::Lock);
        click(1, Column::Date);
        QWidget* shownText = unlocked ? static_cast<QWidget*>(sourceEditor) : pageView;
        QVERIFY(shownText->isVisible());
        for (QWidget* expected : QList<QWidget*>{shownText, tabs, table}) {
            press(QStringLiteral("Tab"));
            QCOMPARE(focus(), expected);
        }
        for (QWidget* expected : QList<QWidget*>{tabs, shownText, table}) {
            press(QStringLiteral("Shift+Tab"));
            QCOMPARE(focus(), expected);
        }
        // The table's own keys, at its edges.
        for (const char* key : {"Up", "Left", "Home", "PgUp", "Ctrl+Home"}) {
            press(QString::fromLatin1(key));
            QCOMPARE(focus(), table);
        }
        for (const char* key : {"Down", "Right", "End", "PgDown", "Ctrl+End"}) {
            press(QString::fromLatin1(key));
            QCOMPARE(focus(), table);
        }
        QCOMPARE(table->currentIndex(), index(10, Column::Lock));
        QCOMPARE(unlockedRow(), unlocked ? 1 : 0);
        QCOMPARE(errors, QStringList());
        expectUnchangedBut(before, savedRecords(window), {});
    }

    // Tab from a cell's editor stores the edit, as Enter does, and goes on to the source; an
    // edit that does not convert keeps the editor open, in use.
    void tabFromACellEditor() {
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        click(2, Column::Lock);
        click(2, Column::Clarity);
        press(QStringLiteral("F2"));
        type(QStringLiteral("4b"));
        press(QStringLiteral("Tab"));
        QCOMPARE(errors, QStringList{"'4b' is not a valid integer value"});
        QVERIFY(cellEditor());
        QCOMPARE(focus(), cellEditor());
        errors.clear();

        press(QStringLiteral("Backspace"));
        press(QStringLiteral("Tab"));
        QVERIFY(!cellEditor());
        QCOMPARE(shown(2, Column::Clarity), QStringLiteral("4"));
        QCOMPARE(focus(), sourceEditor);
        press(QStringLiteral("Ctrl+End"));
        type(QStringLiteral(" too"));
        press(QStringLiteral("Shift+Tab"));
        QCOMPARE(focus(), table);
        QCOMPARE(table->currentIndex(), index(2, Column::Clarity));
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved[1].clarity, 4);
        QCOMPARE(saved[1].text, QStringLiteral("Text 2 too"));
        expectUnchangedBut(before, saved, {1});
    }

    // Picking the Edit tab is asking to type into the source; the View tab leaves the focus on
    // the tabs.
    void editTabTakesTheFocusToTheSource() {
        writeJournal(numberedJournal());
        open();
        click(3, Column::Lock);
        click(3, Column::Subject);
        QCOMPARE(focus(), table);
        clickTab(0);
        QVERIFY(pageView->isVisible());
        clickTab(1);
        QCOMPARE(focus(), sourceEditor);
        type(QStringLiteral("x"));
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("xText 3"));
        QCOMPARE(errors, QStringList());
    }

    // Moving onto a Lock cell with the keyboard leaves its lock alone; Space, Enter and a click
    // open or close it.
    void padlockOpensOnlyWhenAsked_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("unlockedBefore");
        QTest::addColumn<int>("row"); // where the key lands
        QTest::newRow("Right onto a closed lock") << "Right" << false << 4;
        QTest::newRow("End onto a closed lock") << "End" << false << 4;
        QTest::newRow("Ctrl+End onto a closed lock") << "Ctrl+End" << false << 10;
        QTest::newRow("Right onto an open lock") << "Right" << true << 4;
        QTest::newRow("End onto an open lock") << "End" << true << 4;
    }
    void padlockOpensOnlyWhenAsked() {
        QFETCH(QString, key);
        QFETCH(bool, unlockedBefore);
        QFETCH(int, row);
        writeJournal(numberedJournal());
        open();
        if (unlockedBefore)
            click(row, Column::Lock);
        click(4, Column::Duration);
        press(key);
        QCOMPARE(table->currentIndex(), index(row, Column::Lock));
        QCOMPARE(currentRow(), row);
        QCOMPARE(unlockedRow(), unlockedBefore ? row : 0);
        QCOMPARE(focus(), table);
        press(QStringLiteral("Space"));
        QCOMPARE(unlockedRow(), unlockedBefore ? 0 : row);
        press(QStringLiteral("Enter"));
        QCOMPARE(unlockedRow(), unlockedBefore ? row : 0);
        QCOMPARE(tabs->currentIndex(), unlockedBefore ? 1 : 0);
        QCOMPARE(sourceEditor->isReadOnly(), !unlockedBefore);
        click(row, Column::Lock);
        QCOMPARE(unlockedRow(), unlockedBefore ? 0 : row);
        QCOMPARE(focus(), table);
        QCOMPARE(errors, QStringList());
    }

    // Escape in the date and the list editor puts the cell back and closes the editor, as in
    // the text cells.
    void escapePutsTheCellBack_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("date") << int(Column::Date) << QStringList{"3", "1", "1", "2"};
        QTest::newRow("date that does not convert")
            << int(Column::Date) << QStringList{"3", "1", "0", "2"};
        QTest::newRow("list") << int(Column::Clock) << QStringList{"Down", "Down"};
        QTest::newRow("text") << int(Column::Subject) << QStringList{"G", "o", "n", "e"};
    }
    void escapePutsTheCellBack() {
        QFETCH(int, column);
        QFETCH(QStringList, keys);
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        click(3, Column::Lock);
        click(3, Column(column));
        const QString shownBefore = shown(3, Column(column));
        press(QStringLiteral("F2"));
        QWidget* editor = cellEditor();
        QVERIFY(editor);
        for (const QString& key : keys)
            press(key);
        press(QStringLiteral("Esc"));
        QVERIFY(!cellEditor());
        QCOMPARE(focus(), table);
        QCOMPARE(shown(3, Column(column)), shownBefore);
        QCOMPARE(unlockedRow(), 3);
        // Leaving the cell stores nothing, and the editor opens on the cell as it is.
        press(QStringLiteral("Down"));
        press(QStringLiteral("Up"));
        press(QStringLiteral("F2"));
        QVERIFY(cellEditor());
        press(QStringLiteral("Esc"));
        QCOMPARE(errors, QStringList());
        expectUnchangedBut(before, savedRecords(window), {});
    }

    // A new record, current and unlocked, in sight, with an editor open on its subject: the
    // dream is written with the keyboard alone.
    void writeADreamNow_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("kind");
        QTest::newRow("last of the view") << false << QString(Names::showAllAction) << 0;
        QTest::newRow("first of the view") << true << QString(Names::showAllAction) << 0;
        QTest::newRow("lucid dreams only") << false << QString(Names::showLucidAction) << 1;
    }
    void writeADreamNow() {
        QFETCH(bool, descending);
        QFETCH(QString, filter);
        QFETCH(int, kind);
        writeJournal(numberedJournal(40));
        const QList<SavedRecord> before = savedJournal();
        open();
        trigger(filter);
        if (descending)
            trigger(Names::ascendingAction);
        const int rows = table->model()->rowCount();
        // Another row unlocked, and the view scrolled away from where the record comes.
        click(2, Column::Lock);
        table->verticalScrollBar()->setValue(descending ? table->verticalScrollBar()->maximum()
                                                        : 0);
        click(table->rowAt(table->viewport()->height() / 2) + 1, Column::Clarity);

        press(QStringLiteral("Ctrl+Shift+N"));
        const int row = descending ? 1 : rows + 1;
        QCOMPARE(table->model()->rowCount(), rows + 1);
        QCOMPARE(currentRow(), row);
        QCOMPARE(unlockedRow(), row);
        QCOMPARE(table->currentIndex(), index(row, Column::Subject));
        QVERIFY(table->viewport()->rect().contains(cell(row, Column::Subject)));
        auto* subject = qobject_cast<QLineEdit*>(cellEditor());
        QVERIFY(subject);
        QCOMPARE(focus(), subject);
        QCOMPARE(subject->selectedText(), QStringLiteral("S U B J E C T"));
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(sourceEditor->isVisible() && !sourceEditor->isReadOnly());

        type(QStringLiteral("Flying"));
        press(QStringLiteral("Tab"));
        QCOMPARE(focus(), sourceEditor);
        type(QStringLiteral("I flew"));
        QCOMPARE(errors, QStringList());
        const QList<SavedRecord> saved = savedRecords(window);
        QCOMPARE(saved.size(), 41);
        QCOMPARE(saved.last().subject, QStringLiteral("Flying"));
        QCOMPARE(saved.last().text, QStringLiteral("I flew"));
        QCOMPARE(saved.last().type, kind);
        expectUnchangedBut(before, saved, {});
    }

    // The lock belongs to its record: New and Delete move the rows, and the lock goes with its
    // record, or closes when the record is deleted. What is typed then goes into that record.
    void lockStaysWithItsRecord_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("unlock");   // the row unlocked first
        QTest::addColumn<int>("deleted");  // the row deleted, 0 for New
        QTest::addColumn<int>("unlocked"); // the row unlocked after, 0 for none
        QTest::addColumn<int>("record");   // the unlocked record, from 1 in the document
        // Descending, a new record of today comes first.
        QTest::newRow("new above it") << true << 1 << 0 << 2 << 10;
        QTest::newRow("new below it") << false << 1 << 0 << 1 << 1;
        QTest::newRow("a row above deleted") << false << 5 << 2 << 4 << 5;
        QTest::newRow("a row below deleted") << true << 5 << 8 << 5 << 6;
        QTest::newRow("its own row deleted") << false << 5 << 5 << 0 << 0;
    }
    void lockStaysWithItsRecord() {
        QFETCH(bool, descending);
        QFETCH(int, unlock);
        QFETCH(int, deleted);
        QFETCH(int, unlocked);
        QFETCH(int, record);
        writeJournal(numberedJournal());
        const QList<SavedRecord> before = savedJournal();
        open();
        if (descending)
            trigger(Names::ascendingAction);
        click(unlock, Column::Lock);
        if (deleted == 0) {
            trigger(Names::newDreamAction);
        } else {
            click(deleted, Column::Subject);
            trigger(Names::deleteDreamAction);
        }
        QCOMPARE(unlockedRow(), unlocked);
        // The pane shows the current record as its lock says.
        const bool currentUnlocked = unlocked != 0 && currentRow() == unlocked;
        QCOMPARE(tabs->currentIndex(), currentUnlocked ? 1 : 0);
        QCOMPARE(sourceEditor->isReadOnly(), !currentUnlocked);
        QCOMPARE(pageView->isVisible(), !currentUnlocked);
        // Only the unlocked row opens an editor.
        for (int row = 1; row <= table->model()->rowCount(); ++row) {
            click(row, Column::Subject);
            press(QStringLiteral("F2"));
            QCOMPARE(cellEditor() != nullptr, row == unlocked);
            if (row != unlocked)
                continue;
            type(QStringLiteral("Mine"));
            press(QStringLiteral("Enter"));
        }
        if (unlocked != 0) {
            click(unlocked, Column::Date);
            clickInSource();
            press(QStringLiteral("Ctrl+End"));
            type(QStringLiteral(" more"));
        }
        QCOMPARE(errors, QStringList());

        const QList<SavedRecord> saved = savedRecords(window);
        QList<SavedRecord> expected = before;
        int deletedRecord = 0;
        if (deleted != 0) {
            deletedRecord = descending ? 11 - deleted : deleted;
            expected.removeAt(deletedRecord - 1);
        }
        if (record != 0) {
            SavedRecord& edited =
                expected[record - (deleted != 0 && record > deletedRecord ? 2 : 1)];
            edited.subject = QStringLiteral("Mine");
            edited.text += QStringLiteral(" more");
        }
        QCOMPARE(saved.size(), deleted == 0 ? 11 : 9);
        expectUnchangedBut(expected, saved.mid(0, expected.size()), {});
        if (deleted == 0) {
            QCOMPARE(saved.last().subject, QStringLiteral("S U B J E C T"));
            QCOMPARE(saved.last().text, QString());
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
