#include "core/cp1251.h"
#include "core/dream_store.h"
#include "gui/color_dialog.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
// A text as the data file holds it: only "&", "<" and ">" escaped.
QByteArray XmlText(QString text) {
    text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    return toCp1251(text);
}

// Two records; record 1's text has two lines.
const QByteArray JOURNAL =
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

    void Select(int start, int length) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }

    // The editor's selection as (start, length).
    QPair<int, int> Selection() {
        const QTextCursor cursor = memo->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

private slots:
    void init() {
        SetUp();
        WriteJournal(JOURNAL); // every test works on the same two records
    }
    void cleanup() {
        TearDown();
        SetColorChooser(nullptr);
        QCOMPARE(errors, QStringList());
    }

    void tags_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::newRow("bold word")
            << "Bold1" << 0 << 5 << "<b>first</b> line\nsecond line" << 0 << 12;
        QTest::newRow("italic at the caret")
            << "Italic1" << 6 << 0 << "first <i></i>line\nsecond line" << 9 << 0;
        QTest::newRow("underline")
            << "Underlined1" << 6 << 4 << "first <u>line</u>\nsecond line" << 6 << 11;
        QTest::newRow("left") << "Left1" << 0 << 5
                              << "<div align=\"left\">first</div> line\nsecond line" << 0 << 29;
        QTest::newRow("centre over two lines")
            << "Center1" << 0 << 22 << "<div align=\"center\">first line\nsecond line</div>" << 0
            << 48;
        QTest::newRow("right") << "Right1" << 22 << 0
                               << "first line\nsecond line<div align=\"right\"></div>" << 41 << 0;
        QTest::newRow("lucid") << "Lucid1" << 11 << 6 << "first line\n<lucid>second</lucid> line"
                               << 11 << 21;
    }
    void tags() {
        QFETCH(QString, command);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        Open();
        Click(1, int(Column::Lock));
        Select(start, length);
        Trigger(qPrintable(command));
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(Selection(), qMakePair(selectionStart, selectionLength));
        // Stored at once, and nothing left to undo.
        Trigger("Undo1");
        QCOMPARE(memo->toPlainText(), text);
        form->close();
        form.reset();
        QVERIFY(ReadFile(QStringLiteral("DB/data.xml")).contains(XmlText(text)));
    }

    void boldTwiceNests() {
        Open();
        Click(1, int(Column::Lock));
        Select(0, 5);
        Trigger("Bold1");
        Trigger("Bold1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("<b><b>first</b></b> line\nsecond line"));
        QCOMPARE(Selection(), qMakePair(0, 19));
    }

    void lucidPassageOnThePage() {
        Open();
        Click(1, int(Column::Lock));
        Select(0, 5);
        Trigger("Lucid1");
        ClickTab(0);
        QVERIFY(Page().endsWith(
            "<body>\r\n<div class=\"lucid\">first</div> line<BR>second line</body>"));
    }

    void nothingWithoutAnUnlockedSource() {
        Open();
        // No record unlocked: the source of a locked record in the "Edit" tab.
        ClickTab(1);
        Select(0, 5);
        for (const char* command : {"Bold1", "Lucid1", "Color1", "Undo1"})
            Trigger(command);
        QCOMPARE(memo->toPlainText(), QStringLiteral("first line\nsecond line"));
        // Another row unlocked: the locked record's source stays as it is.
        Click(2, int(Column::Lock));
        Click(1, 1);
        ClickTab(1);
        Select(0, 5);
        for (const char* command : {"Bold1", "Lucid1", "Color1"})
            Trigger(command);
        QCOMPARE(memo->toPlainText(), QStringLiteral("first line\nsecond line"));
        Click(2, int(Column::Lock));
        // Unlocked, but the "View" tab shows the page: the editor is hidden.
        Click(1, int(Column::Lock));
        QTest::keyClicks(memo, QStringLiteral("x"));
        ClickTab(0);
        SetColorChooser([](QColor, QWidget*) { return std::optional<QColor>(Qt::red); });
        for (const char* command : {"Bold1", "Lucid1", "Color1", "Undo1"})
            Trigger(command);
        ClickTab(1);
        QCOMPARE(memo->toPlainText(), QStringLiteral("xfirst line\nsecond line"));
        // Shown again: Undo works on typing.
        QTest::keyClicks(memo, QStringLiteral("z"));
        Trigger("Undo1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("xfirst line\nsecond line"));
    }

    void colourCodes() {
        Open();
        Click(1, int(Column::Lock));
        QList<QColor> offered;
        std::optional<QColor> answer;
        SetColorChooser([&](QColor initial, QWidget*) {
            offered.append(initial);
            return answer;
        });
        Select(0, 5);
        Trigger("Color1"); // cancelled
        QCOMPARE(memo->toPlainText(), QStringLiteral("first line\nsecond line"));
        answer = QColor(Qt::red);
        Trigger("Color1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("ff0000 line\nsecond line"));
        QCOMPARE(Selection(), qMakePair(6, 0));
        answer = QColor(212, 225, 236);
        Trigger("Color1");
        QCOMPARE(memo->toPlainText(), QStringLiteral("ff0000d4e1ec line\nsecond line"));
        // The dialog opens on black, then on the colour chosen last.
        QCOMPARE(offered, QList<QColor>({Qt::black, Qt::black, Qt::red}));
    }

    void typingKeepsAPendingCellEdit() {
        Open();
        Click(1, int(Column::Lock));
        Click(1, 2);
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("y"));
        Click(2, 1); // the focus move writes the subject
        form->close();
        form.reset();
        const QByteArray saved = ReadFile(QStringLiteral("DB/data.xml"));
        QVERIFY2(saved.contains("<subject>Renamed</subject>"), saved.constData());
        QVERIFY(saved.contains("<text>yfirst line"));
    }

    void dialogsOpenFromTheMenu_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Lists...") << "Places1"
                                  << "Edit lists";
        QTest::newRow("Options...") << "Options1" << QStringLiteral("Опции");
        QTest::newRow("About") << "About1"
                               << "About";
    }
    void dialogsOpenFromTheMenu() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        Open();
        QString shown;
        QTimer::singleShot(0, this, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        Trigger(qPrintable(command));
        QCOMPARE(shown, caption);
    }

    // The dialogs act on the window's own store and page.
    void optionsRewriteThePageAndListsTheTable() {
        Open();
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            dialog->findChild<QLineEdit*>(QStringLiteral("Size1"))->setText(QStringLiteral("14"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")),
                              Qt::LeftButton);
        });
        Trigger("Options1");
        QVERIFY(Page().contains("body {\r\nfont-family: Lucida Console;\r\nfont-size: 14pt;"));

        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* places = dialog->findChild<QListWidget*>(QStringLiteral("PlaceList"));
            places->setFocus();
            places->setCurrentRow(0);
            dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("дача"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Button2")),
                              Qt::LeftButton);
            static_cast<QDialog*>(dialog)->reject();
        });
        Trigger("Places1");
        QCOMPARE(table->model()->index(0, 4).data().toString(), QStringLiteral("дача"));
        form.reset();
        QVERIFY(ReadFile(QStringLiteral("DB/ini.txt")).contains("DreamFontSize 14\r\n"));
    }
};

QTEST_MAIN(TestMarkup)
#include "test_markup.moc"
