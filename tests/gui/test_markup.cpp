/*
 * GUI tests for the main window's markup commands, Undo and menu dialogs. init writes a two-record
 * journal before each test, and each test then calls open(). Most tests unlock record 1 with a
 * click on its Lock column, select a span in the source editor and trigger an action by its object
 * name. They then check the editor's text and selection, what Undo does, and the bytes saved to
 * DB/data.xml. cleanup tears the window down and fails the test if the fixture collected any
 * errors.
 */
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "gui/color_dialog.h"
#include "gui/object_names.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

// A text as the data file holds it: only "&", "<" and ">" escaped.
QByteArray xmlText(QString text) {
    // "&" is replaced first so that the "&" in "&lt;" and "&gt;" is not escaped again: "a<b"
    // becomes "a&lt;b", not "a&amp;lt;b".
    text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    // The journal declares Windows-1251, so the expected text is encoded the same way before it is
    // searched for in the saved bytes.
    return toCp1251(text);
}

// Two records; record 1's text has two lines.
const QByteArray journalXml =
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
    "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types>"
    "<Places><place>home</place></Places><Positions><position>back</position></Positions>"
    "<Dreams><Dream><dt>38001</dt><clock>0</clock><subject>One</subject><type>0</type>"
    "<place>0</place><position>0</position><clarity>1</clarity><duration>1</duration>"
    "<text>first line\nsecond line</text></Dream>"
    "<Dream><dt>38002</dt><clock>0</clock><subject>Two</subject><type>0</type>"
    "<place>0</place><position>0</position><clarity>2</clarity><duration>2</duration>"
    "<text>Text 2</text></Dream></Dreams></Contents>";
} // namespace

class TestMarkup : public WindowFixture {
    Q_OBJECT

    void select(int start, int length) {
        QTextCursor cursor = sourceEditor->textCursor();
        // The anchor stays at start and the position moves to start + length, so a length of 0
        // leaves a bare caret with no selection.
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        sourceEditor->setTextCursor(cursor);
    }

    // The editor's selection as (start, length).
    QPair<int, int> selection() {
        const QTextCursor cursor = sourceEditor->textCursor();
        // A caret with nothing selected gives (position, 0).
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

private slots:
    void init() {
        setUp();
        writeJournal(journalXml); // every test works on the same two records
    }
    void cleanup() {
        tearDown();
        // colourCodes' chooser captures that test's locals by reference, so it must not outlive
        // the test.
        setColorChooser(nullptr);
        // Checked after tearDown, so errors raised while the window closes also fail the test.
        QCOMPARE(errors, QStringList());
    }

    void tags_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        // Positions count characters of "first line\nsecond line", where the newline is one
        // character at 10. Bold over 0..5 gives "<b>first</b>", so the selection grows to cover
        // tags and word: (0, 12).
        QTest::newRow("bold word")
            << QString(Names::boldAction) << 0 << 5 << "<b>first</b> line\nsecond line" << 0 << 12;
        // With an empty selection the tag pair goes in at the caret, which lands between the tags:
        // 6 + 3 for "<i>" = 9.
        QTest::newRow("italic at the caret")
            << QString(Names::italicAction) << 6 << 0 << "first <i></i>line\nsecond line" << 9 << 0;
        QTest::newRow("underline") << QString(Names::underlineAction) << 6 << 4
                                   << "first <u>line</u>\nsecond line" << 6 << 11;
        QTest::newRow("left") << QString(Names::alignLeftAction) << 0 << 5
                              << "<div align=\"left\">first</div> line\nsecond line" << 0 << 29;
        // Length 22 spans both lines (10 + 1 + 11); the selection becomes 20 for the opening div +
        // 22 + 6 for "</div>" = 48.
        QTest::newRow("centre over two lines")
            << QString(Names::alignCenterAction) << 0 << 22
            << "<div align=\"center\">first line\nsecond line</div>" << 0 << 48;
        // 22 is the end of the text; the caret ends up between the tags at 22 + 19 = 41.
        QTest::newRow("right") << QString(Names::alignRightAction) << 22 << 0
                               << "first line\nsecond line<div align=\"right\"></div>" << 41 << 0;
        // 11 is the start of "second", just after the newline; 7 + 6 + 8 = 21.
        QTest::newRow("lucid") << QString(Names::lucidAction) << 11 << 6
                               << "first line\n<lucid>second</lucid> line" << 11 << 21;
    }
    void tags() {
        QFETCH(QString, command);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        open();
        // nothingWithoutAnUnlockedSource shows these commands change nothing until a record is
        // unlocked.
        click(1, Column::Lock);
        select(start, length);
        trigger(command);
        QCOMPARE(sourceEditor->toPlainText(), text);
        QCOMPARE(selection(), qMakePair(selectionStart, selectionLength));
        // Stored at once, and nothing left to undo.
        trigger(Names::undoAction);
        QCOMPARE(sourceEditor->toPlainText(), text);
        // The window is destroyed before the file is read, and the file must then hold the
        // marked-up text escaped as xmlText escapes it.
        window->close();
        window.reset();
        QVERIFY(readFile(QStringLiteral("DB/data.xml")).contains(xmlText(text)));
    }

    void boldTwiceNests() {
        open();
        click(1, Column::Lock);
        select(0, 5);
        trigger(Names::boldAction);
        // The second Bold wraps the selection left by the first, (0, 12), tags included, so it
        // grows by 7 to 19.
        trigger(Names::boldAction);
        QCOMPARE(sourceEditor->toPlainText(),
                 QStringLiteral("<b><b>first</b></b> line\nsecond line"));
        QCOMPARE(selection(), qMakePair(0, 19));
    }

    void lucidPassageOnThePage() {
        open();
        click(1, Column::Lock);
        select(0, 5);
        trigger(Names::lucidAction);
        // On the View tab the page turns the lucid tag into a div of class "lucid" and the newline
        // into <BR>.
        clickTab(0);
        QVERIFY(page().endsWith(
            "<body>\r\n<div class=\"lucid\">first</div> line<BR>second line</body>"));
    }

    // Three cases in which the markup commands, and Undo where it is triggered, leave the text as
    // it was.
    void nothingWithoutAnUnlockedSource() {
        open();
        // No record unlocked: the source of a locked record in the "Edit" tab.
        clickTab(1);
        select(0, 5);
        for (QLatin1StringView command :
             {Names::boldAction, Names::lucidAction, Names::colorAction, Names::undoAction})
            trigger(command);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("first line\nsecond line"));
        // Another row unlocked: the locked record's source stays as it is.
        click(2, Column::Lock);
        // Row 2 stays unlocked while row 1, still locked, becomes the current row.
        click(1, Column::Clock);
        clickTab(1);
        select(0, 5);
        for (QLatin1StringView command :
             {Names::boldAction, Names::lucidAction, Names::colorAction})
            trigger(command);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("first line\nsecond line"));
        // A second click locks row 2 again, so only row 1 is unlocked below.
        click(2, Column::Lock);
        // Unlocked, but the "View" tab shows the page: the editor is hidden.
        click(1, Column::Lock);
        QTest::keyClicks(sourceEditor, QStringLiteral("x"));
        clickTab(0);
        // If Colour acted, this chooser would return red without a dialog and a code would appear
        // in the text.
        setColorChooser([](QColor, QWidget*) { return std::optional<QColor>(Qt::red); });
        for (QLatin1StringView command :
             {Names::boldAction, Names::lucidAction, Names::colorAction, Names::undoAction})
            trigger(command);
        clickTab(1);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("xfirst line\nsecond line"));
        // Shown again: Undo works on typing.
        QTest::keyClicks(sourceEditor, QStringLiteral("z"));
        // Undo removes the "z" but keeps the "x" typed earlier.
        trigger(Names::undoAction);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("xfirst line\nsecond line"));
    }

    void colourCodes() {
        open();
        click(1, Column::Lock);
        QList<QColor> offered;
        std::optional<QColor> answer;
        // Each call records the colour offered and returns the current answer; an empty optional
        // acts as a cancelled dialog.
        setColorChooser([&](QColor initial, QWidget*) {
            offered.append(initial);
            return answer;
        });
        select(0, 5);
        trigger(Names::colorAction); // cancelled
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("first line\nsecond line"));
        answer = QColor(Qt::red);
        trigger(Names::colorAction);
        // The selection is replaced by the colour's lowercase hex code, and the caret stays after
        // it with nothing selected.
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("ff0000 line\nsecond line"));
        QCOMPARE(selection(), qMakePair(6, 0));
        answer = QColor(212, 225, 236);
        trigger(Names::colorAction);
        // (212, 225, 236) is d4 e1 ec, inserted at caret 6 where nothing is selected.
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("ff0000d4e1ec line\nsecond line"));
        // The dialog opens on black, then on the colour chosen last.
        QCOMPARE(offered, QList<QColor>({Qt::black, Qt::black, Qt::red}));
    }

    void typingKeepsAPendingCellEdit() {
        open();
        click(1, Column::Lock);
        click(1, Column::Subject);
        // F2 opens an editor on the current cell, Subject of row 1.
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(cellEditor());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        sourceEditor->setFocus();
        QTest::keyClicks(sourceEditor, QStringLiteral("y"));
        click(2, Column::Clock); // the focus move writes the subject
        window->close();
        window.reset();
        const QByteArray saved = readFile(QStringLiteral("DB/data.xml"));
        QVERIFY2(saved.contains("<subject>Renamed</subject>"), saved.constData());
        // Both the subject edited in the cell and the text typed afterwards must reach the file.
        QVERIFY(saved.contains("<text>yfirst line"));
    }

    void dialogsOpenFromTheMenu_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Lists...") << QString(Names::listsAction) << "Edit lists";
        QTest::newRow("Options...") << QString(Names::optionsAction) << QStringLiteral("Опции");
        QTest::newRow("About") << QString(Names::aboutAction) << "About";
    }
    void dialogsOpenFromTheMenu() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        open();
        QString shown;
        // trigger blocks while the modal dialog runs, so this zero-delay timer fires inside the
        // dialog's loop. It reads the title and rejects the dialog so trigger can return. With no
        // modal widget, shown stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        trigger(command);
        QCOMPARE(shown, caption);
    }

    // The dialogs act on the window's own store and page.
    void optionsRewriteThePageAndListsTheTable() {
        open();
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>(ObjectName::OptionsDialog::dreamFontSize)
                ->setText(QStringLiteral("14"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(ObjectName::OptionsDialog::okButton),
                              Qt::LeftButton);
        });
        trigger(Names::optionsAction);
        // The font size set in the dialog shows up in the page's body style.
        QVERIFY(page().contains("body {\r\nfont-family: Lucida Console;\r\nfont-size: 14pt;"));

        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* places = dialog->findChild<QListWidget*>(ObjectName::ListsDialog::placeList);
            // Focusing the place list and choosing row 0 picks the first place, "home", which
            // Replace renames to the name typed in.
            places->setFocus();
            places->setCurrentRow(0);
            dialog->findChild<QLineEdit*>(ObjectName::ListsDialog::nameEdit)
                ->setText(QStringLiteral("дача"));
            QTest::mouseClick(
                dialog->findChild<QPushButton*>(ObjectName::ListsDialog::replaceButton),
                Qt::LeftButton);
            static_cast<QDialog*>(dialog)->reject();
        });
        trigger(Names::listsAction);
        // Record 1's place is 0, so its table cell shows the new name.
        QCOMPARE(shown(1, Column::Place), QStringLiteral("дача"));
        window.reset();
        // The setting is found in DB/ini.txt, with CRLF, once the window has been destroyed.
        QVERIFY(readFile(QStringLiteral("DB/ini.txt")).contains("DreamFontSize 14\r\n"));
    }
};

QTEST_MAIN(TestMarkup)
#include "test_markup.moc"
