/*
 * Drives the main window's table and text pane over a journal of five records, checking how clicks
 * and keys on the Lock cells unlock a row for editing, how the pane switches between the page view
 * and the source editor, what typed text is stored, how cells are painted and explained in
 * tooltips, and how a bad colour setting and page links are handled. Each test starts with setUp
 * and ends with tearDown of WindowFixture, whose helpers write the journal, open the window and
 * report the current and unlocked rows counted from 1, with 0 for none. Opening another row's lock
 * closes the one before, and the source editor is writable only while the unlocked row is current.
 */
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "window_fixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QToolTip>

namespace {
// Five records on consecutive days, so that row r holds subject "Dream r" and text "Text r".
QByteArray journal() {
    // Only one clock, type, place and position, so every record refers to index 0 of each list.
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
                       "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types>"
                       "<Places><place>home</place></Places><Positions><position>back</position>"
                       "</Positions><Dreams>");
    // The day numbers 38001 to 38005 follow one another, so the records fall on consecutive days;
    // the duration repeats r, and clarity -1 is the value the statistics count as not given.
    for (int r = 1; r <= 5; ++r)
        xml += QStringLiteral(
                   "<Dream><dt>%1</dt><clock>0</clock><subject>Dream %2</subject><type>0</type>"
                   "<place>0</place><position>0</position><clarity>-1</clarity>"
                   "<duration>%2</duration><text>Text %2</text></Dream>")
                   .arg(38000 + r)
                   .arg(r);
    // Encoded with toCp1251 to match the encoding the header names.
    return toCp1251(xml + QStringLiteral("</Dreams></Contents>"));
}

} // namespace

// Stands in for the desktop's opener.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the recorder, in order of arrival.
    QList<QUrl> opened;
public slots:
    // setUrlHandler looks this slot up by the name open, so renaming it stops the recorder from
    // receiving anything.
    void open(const QUrl& url) { opened.append(url); }
};

class TestTablePage : public WindowFixture {
    Q_OBJECT

    // Whether F2 opens an editor on the focus cell; one that opens is closed again with Escape,
    // which leaves the cell as it was.
    bool opensAnEditor() {
        // F2 reaches the table only while it has focus, so focus is set before the key press.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F2);
        QWidget* editor = cellEditor();
        if (editor)
            QTest::keyClick(editor, Qt::Key_Escape);
        // Only whether an editor appeared counts; the pointer is not used after Escape.
        return editor;
    }

    // The mode of the text pane: tab, editor writable, which of the two is shown.
    void expectPane(int tab, bool writable, bool source) {
        // Tab 0 is the page view and tab 1 the source; source tells which of the two widgets is
        // visible.
        QCOMPARE(tabs->currentIndex(), tab);
        QCOMPARE(sourceEditor->isReadOnly(), !writable);
        QCOMPARE(sourceEditor->isVisible(), source);
        QCOMPARE(pageView->isVisible(), !source);
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void startShowsTheFirstPage() {
        writeJournal(journal());
        open();
        // Opening makes the first row current and writes its page: the default style followed by a
        // body with the record's text.
        QCOMPARE(currentRow(), 1);
        QCOMPARE(page(), defaultStyle + "<body>\r\nText 1</body>");
        expectPane(0, false, false);
        QVERIFY(pageView->toPlainText().contains(QStringLiteral("Text 1")));
        QCOMPARE(errors, QStringList());
    }

    void lockOpensClosesAndMoves() {
        writeJournal(journal());
        open();
        // A click in the Lock cell both moves to the row and unlocks it, switching the pane to the
        // writable source.
        click(2, Column::Lock);
        QCOMPARE(currentRow(), 2);
        QCOMPARE(unlockedRow(), 2);
        expectPane(1, true, true);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("Text 2"));
        QVERIFY(!opensAnEditor()); // none in the Lock column

        click(2, Column::Subject); // another cell of the unlocked row keeps it unlocked, editable
        QCOMPARE(unlockedRow(), 2);
        expectPane(1, true, true);
        QVERIFY(opensAnEditor());

        click(2, Column::Lock); // the same Lock cell again closes it
        QCOMPARE(unlockedRow(), 0);
        expectPane(0, false, false);

        click(2, Column::Lock);
        click(5, Column::Lock); // opening row 5 closes row 2
        QCOMPARE(unlockedRow(), 5);
        QCOMPARE(currentRow(), 5);

        click(3, Column::Clock); // another row shows its page read-only; row 5 stays unlocked
        QCOMPARE(currentRow(), 3);
        QCOMPARE(unlockedRow(), 5);
        expectPane(0, false, false);
        QVERIFY(page().endsWith("<body>\r\nText 3</body>"));
        QVERIFY(!opensAnEditor());

        click(5, Column::Date); // coming back returns to the editor
        expectPane(1, true, true);
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("Text 5"));
        QCOMPARE(errors, QStringList());
    }

    void tabsOfALockedRow() {
        writeJournal(journal());
        open();
        // Without an unlocked row the source tab can still be shown, but only to read.
        clickTab(1);
        expectPane(1, false, true); // the source, read-only
        QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("Text 1"));
        clickTab(0);
        expectPane(0, false, false);
    }

    void keyboardMovesGoThroughTheHandler() {
        writeJournal(journal());
        open();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(currentRow(), 2);
        QVERIFY(page().endsWith("Text 2</body>"));
        // Ctrl+End goes to the last cell, the Lock cell of the last row, and leaves its lock
        // closed; Space opens it.
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(currentRow(), 5);
        QCOMPARE(unlockedRow(), 0);
        expectPane(0, false, false);
        QVERIFY(page().endsWith("Text 5</body>"));
        QTest::keyClick(table, Qt::Key_Space);
        QCOMPARE(unlockedRow(), 5);
        expectPane(1, true, true);
        // Moving away with PageUp leaves row 5 unlocked, and the table's own current index must
        // agree with the row the window reports.
        QTest::keyClick(table, Qt::Key_Left);
        QTest::keyClick(table, Qt::Key_PageUp);
        QCOMPARE(currentRow(), 1);
        QCOMPARE(unlockedRow(), 5);
        QCOMPARE(table->currentIndex().row() + 1, currentRow());
        QVERIFY(page().endsWith("Text 1</body>"));
    }

    void typingStoresTheTextAtOnce() {
        writeJournal(journal());
        open();
        click(1, Column::Lock);
        // Typing starts after the record's text, so the result reads Text 1 followed by what is
        // typed.
        sourceEditor->moveCursor(QTextCursor::End);
        QTest::keyClicks(sourceEditor, QStringLiteral(" and"));
        QTest::keyClick(sourceEditor, Qt::Key_Return);
        QTest::keyClicks(sourceEditor, QStringLiteral("<lucid>"));
        // The word is sent as a key press that carries its text with no key code, so the editor
        // inserts it as typed text.
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                           QStringLiteral("Луна"));
        QCoreApplication::sendEvent(sourceEditor, &cyrillic);
        QTest::keyClicks(sourceEditor, QStringLiteral("</lucid>"));
        // Undoing back to the text shown first still stores what the editor shows.
        clickTab(0);
        // In the page, Return becomes <BR> and the typed lucid tag becomes a div of class lucid,
        // with the Cyrillic word as Windows-1251 bytes.
        QCOMPARE(page(), defaultStyle + "<body>\r\nText 1 and<BR><div class=\"lucid\">" +
                             toCp1251(QStringLiteral("Луна")) + "</div></body>");
        // Closing and dropping the window makes it write the journal, which is then read back from
        // the file.
        window->close();
        window.reset();
        const QByteArray saved = readFile(QStringLiteral("DB/data.xml"));
        QVERIFY(
            saved.contains("<text>Text 1 and\n&lt;lucid&gt;" + toCp1251(QStringLiteral("Луна"))));
        QVERIFY(!saved.contains('\r') && !saved.contains("&#13;"));
    }

    void undoKeepsRecordAndEditorAlike() {
        writeJournal(journal());
        open();
        click(1, Column::Lock);
        // One typed character undone must leave the stored record and the page as they were.
        QTest::keyClicks(sourceEditor, QStringLiteral("x"));
        sourceEditor->undo();
        clickTab(0);
        QVERIFY(page().endsWith("<body>\r\nText 1</body>"));
    }

    void emptyJournal() {
        // No journal is written first, so the table starts empty.
        open();
        QCOMPARE(table->model()->rowCount(), 0);
        QVERIFY(!table->currentIndex().isValid()); // no row is current
        // Switching to the source and back with no record shows the placeholder text in the source
        // editor, and no page file is written.
        clickTab(1);
        clickTab(0);
        QCOMPARE(sourceEditor->toPlainText(),
                 QStringLiteral("Contents of the dream is shown here"));
        QVERIFY(sourceEditor->isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("DB/text.htm")));
        QCOMPARE(errors, QStringList());
    }

    void paintedCells() {
        writeJournal(journal());
        open();
        click(2, Column::Lock);
        click(3, Column::Subject); // row 3 current, row 2 unlocked
        // The table is grabbed whole, header included, so cell rectangles in viewport coordinates
        // are mapped into the table before pixels are read.
        const QImage image = table->grab().toImage();
        const auto pixelIn = [&](int row, Column column, QPoint offset) {
            const QRect rect = cell(row, column);
            return image.pixelColor(table->viewport()->mapTo(table, rect.topLeft() + offset));
        };
        // Backgrounds: the current row, another row.
        QCOMPARE(pixelIn(3, Column::Clock, {1, 1}), QColor(241, 216, 76));
        QCOMPARE(pixelIn(1, Column::Clock, {1, 1}), QColor(212, 237, 241));
        // The header in its light grey, whatever the palette's button face.
        const QHeaderView* header = table->horizontalHeader();
        const QPoint headerCell(header->sectionPosition(1) + header->sectionSize(1) - 3,
                                header->height() - 3);
        QCOMPARE(image.pixelColor(header->mapTo(table, headerCell)), QColor(240, 240, 240));
        // The unlocked row's text is blue; the others black.
        const auto hasPixel = [&](int row, Column column,
                                  const std::function<bool(QColor)>& wanted) {
            const QRect rect = cell(row, column);
            const QRect area(table->viewport()->mapTo(table, rect.topLeft()), rect.size());
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (wanted(image.pixelColor(x, y)))
                        return true;
            return false;
        };
        const auto hasColor = [&](int row, Column column, QColor color) {
            return hasPixel(row, column, [&](QColor pixel) { return pixel == color; });
        };
        const auto isInk = [](QColor pixel) {
            // Any pixel whose channels are all below 90 counts as ink, which lets antialiased text
            // match where an exact black would not.
            return qMax(pixel.red(), qMax(pixel.green(), pixel.blue())) < 90;
        };
        QVERIFY(hasColor(2, Column::Subject, QColor(22, 153, 201)));
        QVERIFY(!hasColor(1, Column::Subject, QColor(22, 153, 201)));
        QVERIFY(hasPixel(1, Column::Subject, isInk)); // antialiased black
        // Padlocks: both have the yellow body; only the closed one reaches down on its right leg.
        QVERIFY(hasColor(1, Column::Lock, QColor(0xF2, 0xC9, 0x4C)));
        QVERIFY(hasColor(2, Column::Lock, QColor(0xF2, 0xC9, 0x4C)));
        const QRect lockCell = cell(1, Column::Lock);
        // The 16 by 16 padlock is centred in its cell, so this is its top left corner within the
        // cell; the pixel 11 across and 5 down tells the two pictures apart.
        const QPoint picture((lockCell.width() - 16) / 2, (lockCell.height() - 16) / 2);
        QCOMPARE(pixelIn(1, Column::Lock, picture + QPoint(11, 5)), QColor(0xA0, 0xA0, 0xA0));
        QCOMPARE(pixelIn(2, Column::Lock, picture + QPoint(11, 5)), QColor(212, 237, 241));
        // Clarity is right-aligned: its text "-1" lies in the cell's right half.
        const QRect clarity = cell(1, Column::Clarity);
        const QPoint origin = table->viewport()->mapTo(table, clarity.topLeft());
        // Starting at the width stands for no ink found, which the check below rejects, since
        // leftmostInk must be less than the width.
        int leftmostInk = clarity.width();
        for (int x = 0; x < clarity.width(); ++x)
            for (int y = 0; y < clarity.height(); ++y)
                if (image.pixelColor(origin + QPoint(x, y)) != QColor(212, 237, 241))
                    leftmostInk = std::min(leftmostInk, x);
        QVERIFY(leftmostInk > clarity.width() / 2 && leftmostInk < clarity.width());
    }

    void tooltipShowsTheWholeCell() {
        const QString subject =
            QStringLiteral("A subject far too long to fit in its narrow column of the table");
        QByteArray bytes = journal();
        // The subject is plain ASCII, so toLatin1 gives the same bytes the Windows-1251 journal
        // holds.
        bytes.replace("Dream 1", subject.toLatin1());
        writeJournal(bytes);
        open();
        // The cell must really cut the subject short, or the tooltip check below would prove
        // nothing.
        QVERIFY(table->fontMetrics().horizontalAdvance(subject) > cell(1, Column::Subject).width());
        // The help event is delivered at once, and the shown tooltip's text is read back, or an
        // empty string when none is shown.
        const auto tooltipAt = [](QWidget* widget, QPoint position) {
            QHelpEvent event(QEvent::ToolTip, position, widget->mapToGlobal(position));
            QCoreApplication::sendEvent(widget, &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // A Lock cell has no text, so no tooltip.
        QCOMPARE(tooltipAt(table->viewport(), cell(1, Column::Lock).center()), QString());
        QCOMPARE(tooltipAt(table->viewport(), cell(1, Column::Subject).center()), subject);
        const QHeaderView* header = table->horizontalHeader();
        // Two pixels into header section 6 the header gives the column's title as its tooltip.
        QCOMPARE(tooltipAt(header->viewport(), QPoint(header->sectionPosition(6) + 2, 2)),
                 QStringLiteral("Clarity"));
    }

    void colourSettingThatIsNotANumber() {
        writeJournal(journal());
        // A colour that is not an integer makes every page fail to render, so no page file is
        // written.
        writeFile(QStringLiteral("DB/ini.txt"), "DreamFontColor red\r\n");
        open();
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
        QVERIFY(!QFile::exists(QStringLiteral("DB/text.htm")));
        errors.clear();
        click(2, Column::Clock); // every page fails alike; the table goes on working
        QCOMPARE(currentRow(), 2);
        QCOMPARE(table->currentIndex().row() + 1, 2);
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
        // Nor does it keep the window open.
        errors.clear();
        // Closing must still succeed while reporting the same message once more.
        QVERIFY(window->close());
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
    }

    void pageLinksOpenOutside() {
        QByteArray bytes = journal();
        // The text holds two escaped links, so the page shows them as anchors while the source
        // keeps them as text.
        bytes.replace("Text 1", "&lt;a href=\"https://example.org/\"&gt;web&lt;/a&gt; "
                                "&lt;a href=\"file:///bin/sh\"&gt;file&lt;/a&gt;");
        writeJournal(bytes);
        LinkRecorder recorder;
        // Both schemes go to the recorder, so any link the page hands on is caught instead of
        // reaching the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
        open();
        emit pageView->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
        emit pageView->anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
        // The handlers are removed before the checks, which can return early and would otherwise
        // leave them pointing at the local recorder.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Only the https link is handed on; the file link is dropped.
        QCOMPARE(recorder.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/"))}));
        // The anchors are rendered, showing only their words, and the clicks did not take the view
        // away from the page.
        QVERIFY(pageView->toPlainText().startsWith(QStringLiteral("web file")));
    }
};

QTEST_MAIN(TestTablePage)
#include "test_table_page.moc"
