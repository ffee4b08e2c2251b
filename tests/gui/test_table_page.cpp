#include "core/cp1251.h"
#include "core/dream_store.h"
#include "window_fixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>

namespace {
// Five records on consecutive days, so that row r holds subject "Dream r" and text "Text r".
QByteArray Journal() {
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
                       "<Clocks><clock>night</clock></Clocks><Types><type>dream</type></Types>"
                       "<Places><place>home</place></Places><Positions><position>back</position>"
                       "</Positions><Dreams>");
    for (int r = 1; r <= 5; ++r)
        xml += QStringLiteral(
                   "<Dream><dt>%1</dt><clock>0</clock><subject>Dream %2</subject><type>0</type>"
                   "<place>0</place><position>0</position><clarity>-1</clarity>"
                   "<duration>%2</duration><text>Text %2</text></Dream>")
                   .arg(38000 + r)
                   .arg(r);
    return toCp1251(xml + QStringLiteral("</Dreams></Contents>"));
}

const QByteArray DEFAULT_STYLE =
    "<STYLE TYPE=\"text/css\">\r\nbody {\r\nfont-family: Lucida Console;\r\n"
    "font-size: 10pt;\r\ncolor: #000000;\r\n}\r\n.lucid {\r\n"
    "font-family: Sylfaen;\r\nfont-size: 12pt;\r\ncolor: #0000ff;\r\n}\r\n"
    "</STYLE>\r\n";
} // namespace

// Stands in for the desktop's opener.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

class TestTablePage : public WindowFixture {
    Q_OBJECT

    // The mode of the text pane: tab, editor writable, which of the two is shown.
    void ExpectPane(int tab, bool writable, bool source) {
        QCOMPARE(tabs->currentIndex(), tab);
        QCOMPARE(memo->isReadOnly(), !writable);
        QCOMPARE(memo->isVisible(), source);
        QCOMPARE(browser->isVisible(), !source);
    }

private slots:
    void init() { SetUp(); }
    void cleanup() { TearDown(); }

    void startShowsTheFirstPage() {
        WriteJournal(Journal());
        Open();
        QCOMPARE(form->currentRow, 1);
        QCOMPARE(Page(), DEFAULT_STYLE + "<body>\r\nText 1</body>");
        ExpectPane(0, false, false);
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Text 1")));
        QCOMPARE(errors, QStringList());
    }

    void lockOpensClosesAndMoves() {
        WriteJournal(Journal());
        Open();
        Click(2, int(Column::Lock));
        QCOMPARE(form->currentRow, 2);
        QCOMPARE(form->unlockedRow, 2);
        ExpectPane(1, true, true);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Text 2"));
        QCOMPARE(table->editTriggers(),
                 QAbstractItemView::NoEditTriggers); // none in the Lock column

        Click(2, 2); // another cell of the unlocked row keeps it unlocked, with cell editing
        QCOMPARE(form->unlockedRow, 2);
        ExpectPane(1, true, true);
        QVERIFY(table->editTriggers() != QAbstractItemView::NoEditTriggers);

        Click(2, int(Column::Lock)); // the same Lock cell again closes it
        QCOMPARE(form->unlockedRow, TForm1::NO_ROW);
        ExpectPane(0, false, false);

        Click(2, int(Column::Lock));
        Click(5, int(Column::Lock)); // opening row 5 closes row 2
        QCOMPARE(form->unlockedRow, 5);
        QCOMPARE(form->currentRow, 5);

        Click(3, 1); // another row shows its page read-only; row 5 stays unlocked
        QCOMPARE(form->currentRow, 3);
        QCOMPARE(form->unlockedRow, 5);
        ExpectPane(0, false, false);
        QVERIFY(Page().endsWith("<body>\r\nText 3</body>"));

        Click(5, 0); // coming back returns to the editor
        ExpectPane(1, true, true);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Text 5"));
        QCOMPARE(errors, QStringList());
    }

    void tabsOfALockedRow() {
        WriteJournal(Journal());
        Open();
        ClickTab(1);
        ExpectPane(1, false, true); // the source, read-only
        QCOMPARE(memo->toPlainText(), QStringLiteral("Text 1"));
        ClickTab(0);
        ExpectPane(0, false, false);
    }

    void keyboardMovesGoThroughTheHandler() {
        WriteJournal(Journal());
        Open();
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(form->currentRow, 2);
        QVERIFY(Page().endsWith("Text 2</body>"));
        // Ctrl+End goes to the last cell, the Lock cell of the last row, and so opens its lock.
        QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(form->currentRow, 5);
        QCOMPARE(form->unlockedRow, 5);
        ExpectPane(1, true, true);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Left);
        QTest::keyClick(table, Qt::Key_PageUp);
        QCOMPARE(form->currentRow, 1);
        QCOMPARE(form->unlockedRow, 5);
        QCOMPARE(table->currentIndex().row() + 1, form->currentRow);
        QVERIFY(Page().endsWith("Text 1</body>"));
    }

    void typingStoresTheTextAtOnce() {
        WriteJournal(Journal());
        Open();
        Click(1, int(Column::Lock));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" and"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("<lucid>"));
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                           QStringLiteral("Луна"));
        QCoreApplication::sendEvent(memo, &cyrillic);
        QTest::keyClicks(memo, QStringLiteral("</lucid>"));
        QCOMPARE(form->pendingCol, int(Column::Text));
        QCOMPARE(form->pendingRow, 1);
        // Undoing back to the text shown first still stores what the editor shows.
        ClickTab(0);
        QCOMPARE(Page(), DEFAULT_STYLE + "<body>\r\nText 1 and<BR><div class=\"lucid\">" +
                             toCp1251(QStringLiteral("Луна")) + "</div></body>");
        form->close();
        form.reset();
        const QByteArray saved = ReadFile(QStringLiteral("DB/data.xml"));
        QVERIFY(
            saved.contains("<text>Text 1 and\n&lt;lucid&gt;" + toCp1251(QStringLiteral("Луна"))));
        QVERIFY(!saved.contains('\r') && !saved.contains("&#13;"));
    }

    void undoKeepsRecordAndEditorAlike() {
        WriteJournal(Journal());
        Open();
        Click(1, int(Column::Lock));
        QTest::keyClicks(memo, QStringLiteral("x"));
        memo->undo();
        ClickTab(0);
        QVERIFY(Page().endsWith("<body>\r\nText 1</body>"));
    }

    void emptyJournal() {
        Open();
        QCOMPARE(form->currentRow, TForm1::NO_ROW);
        QCOMPARE(table->model()->rowCount(), 0);
        ClickTab(1);
        ClickTab(0);
        QCOMPARE(memo->toPlainText(), QStringLiteral("Contents of the dream is shown here"));
        QVERIFY(memo->isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("DB/text.htm")));
        QCOMPARE(errors, QStringList());
    }

    void paintedCells() {
        WriteJournal(Journal());
        Open();
        Click(2, int(Column::Lock));
        Click(3, 2); // row 3 current, row 2 unlocked
        const QImage image = table->grab().toImage();
        const auto pixelIn = [&](int row, int column, QPoint offset) {
            const QRect cell = Cell(row, column);
            return image.pixelColor(table->viewport()->mapTo(table, cell.topLeft() + offset));
        };
        // Backgrounds: the current row, another row.
        QCOMPARE(pixelIn(3, 1, {1, 1}), QColor(241, 216, 76));
        QCOMPARE(pixelIn(1, 1, {1, 1}), QColor(212, 237, 241));
        // The header in the button-face colour.
        const QHeaderView* header = table->horizontalHeader();
        const QPoint headerCell(header->sectionPosition(1) + header->sectionSize(1) - 3,
                                header->height() - 3);
        QCOMPARE(image.pixelColor(header->mapTo(table, headerCell)),
                 table->palette().color(QPalette::Button));
        // The unlocked row's text is blue; the others black.
        const auto hasPixel = [&](int row, int column, const std::function<bool(QColor)>& wanted) {
            const QRect cell = Cell(row, column);
            const QRect area(table->viewport()->mapTo(table, cell.topLeft()), cell.size());
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (wanted(image.pixelColor(x, y)))
                        return true;
            return false;
        };
        const auto hasColor = [&](int row, int column, QColor color) {
            return hasPixel(row, column, [&](QColor pixel) { return pixel == color; });
        };
        const auto isInk = [](QColor pixel) {
            return qMax(pixel.red(), qMax(pixel.green(), pixel.blue())) < 90;
        };
        QVERIFY(hasColor(2, 2, QColor(22, 153, 201)));
        QVERIFY(!hasColor(1, 2, QColor(22, 153, 201)));
        QVERIFY(hasPixel(1, 2, isInk)); // antialiased black
        // Padlocks: both have the yellow body; only the closed one reaches down on its right leg.
        QVERIFY(hasColor(1, int(Column::Lock), QColor(0xF2, 0xC9, 0x4C)));
        QVERIFY(hasColor(2, int(Column::Lock), QColor(0xF2, 0xC9, 0x4C)));
        const QRect lockCell = table->visualRect(table->model()->index(0, int(Column::Lock)));
        const QPoint picture((lockCell.width() - 16) / 2, (lockCell.height() - 16) / 2);
        QCOMPARE(pixelIn(1, int(Column::Lock), picture + QPoint(11, 5)), QColor(0xA0, 0xA0, 0xA0));
        QCOMPARE(pixelIn(2, int(Column::Lock), picture + QPoint(11, 5)), QColor(212, 237, 241));
        // Clarity is right-aligned: its text "-1" lies in the cell's right half.
        const QRect clarity = table->visualRect(table->model()->index(0, 6));
        const QPoint origin = table->viewport()->mapTo(table, clarity.topLeft());
        int leftmostInk = clarity.width();
        for (int x = 0; x < clarity.width(); ++x)
            for (int y = 0; y < clarity.height(); ++y)
                if (image.pixelColor(origin + QPoint(x, y)) != QColor(212, 237, 241))
                    leftmostInk = std::min(leftmostInk, x);
        QVERIFY(leftmostInk > clarity.width() / 2 && leftmostInk < clarity.width());
    }

    void tooltipShowsTheWholeCell() {
        QByteArray journal = Journal();
        journal.replace("Dream 1",
                        "A subject far too long to fit in its narrow column of the table");
        WriteJournal(journal);
        Open();
        const QRect cell = table->visualRect(table->model()->index(0, 2));
        form->TableMouseMove(table->viewport()->mapTo(table, cell.center()));
        QCOMPARE(table->toolTip(),
                 QStringLiteral("A subject far too long to fit in its narrow column of the table"));
        QCOMPARE(form->hintRow, 1);
        form->TableMouseMove(QPoint(table->horizontalHeader()->sectionPosition(6) + 2, 2));
        QCOMPARE(table->toolTip(), QStringLiteral("Clarity"));
        QCOMPARE(form->hintRow, 0);
    }

    void colourSettingThatIsNotANumber() {
        WriteJournal(Journal());
        WriteFile(QStringLiteral("DB/ini.txt"), "DreamFontColor red\r\n");
        Open();
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
        QVERIFY(!QFile::exists(QStringLiteral("DB/text.htm")));
        errors.clear();
        Click(2, 1); // every page fails alike; the table goes on working
        QCOMPARE(form->currentRow, 2);
        QCOMPARE(table->currentIndex().row() + 1, 2);
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
        // Nor does it keep the window open.
        errors.clear();
        QVERIFY(form->close());
        QCOMPARE(errors, QStringList({"'red' is not a valid integer value"}));
    }

    void pageLinksOpenOutside() {
        QByteArray journal = Journal();
        journal.replace("Text 1", "&lt;a href=\"https://example.org/\"&gt;web&lt;/a&gt; "
                                  "&lt;a href=\"file:///bin/sh\"&gt;file&lt;/a&gt;");
        WriteJournal(journal);
        LinkRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
        Open();
        emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
        emit browser->anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(recorder.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/"))}));
        QVERIFY(browser->toPlainText().startsWith(QStringLiteral("web file")));
    }
};

QTEST_MAIN(TestTablePage)
#include "test_table_page.moc"
