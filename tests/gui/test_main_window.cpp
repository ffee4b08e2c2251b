#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

namespace {

// Three records in document order 3rd, 1st, 2nd by date, so that the table's order shows that
// it follows the arranged view. The second record's clarity is empty and cannot be read.
const QString JOURNAL = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
    "<Contents>\r\n"
    "<Clocks><clock>time</clock><clock>morning</clock></Clocks>\r\n"
    "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>\r\n"
    "<Places><place>home</place><place>дача</place></Places>\r\n"
    "<Positions><position>?</position><position>back</position></Positions>\r\n"
    "<Dreams>\r\n"
    "<Dream><dt>38335</dt><clock>0</clock><subject>Fish &amp; &lt;chips&gt;</subject>"
    "<type>0</type><place>0</place><position>1</position><clarity>3</clarity>"
    "<duration>10</duration></Dream>\r\n"
    "<Dream><dt>38336</dt><clock>1</clock><subject>Check &#10003; mark</subject>"
    "<type>2</type><place>0</place><position>0</position><clarity></clarity>"
    "<duration>5</duration></Dream>\r\n"
    "<Dream><dt>38334</dt><clock>1</clock><subject>Полёт над морем</subject>"
    "<type>1</type><place>1</place><position>1</position><clarity>-1</clarity>"
    "<duration>30</duration><text>Я летел</text></Dream>\r\n"
    "</Dreams>\r\n"
    "</Contents>");

// A journal of plain records, as many as asked.
QByteArray JournalOf(int records) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
                     "<Clocks><clock>time</clock></Clocks><Types><type>dream</type></Types>"
                     "<Places><place>home</place></Places>"
                     "<Positions><position>?</position></Positions><Dreams>";
    for (int i = 0; i < records; ++i)
        xml += "<Dream><dt>" + QByteArray::number(38000 + i) +
               "</dt><clock>0</clock><subject>s</subject><type>0</type><place>0</place>"
               "<position>0</position><clarity>0</clarity><duration>0</duration></Dream>";
    return xml + "</Dreams></Contents>";
}

int SectionsWidth(const QTableView* table) {
    int width = 0;
    for (int column = 0; column < tableColumnCount; ++column)
        width += table->horizontalHeader()->sectionSize(column);
    return width;
}

// Presses the splitter's handle and drags it, as the user does, so that the splitter reports
// the move.
void DragSplitter(QSplitter* splitter, int dy) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(0, dy);
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

} // namespace

class TestMainWindow : public WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnEmptyFolder();
    void showsJournalAndKeepsEveryCharacter();
    void damagedDataFileStopsStartUp();
    void columnWidthsFillClientWidth_data();
    void columnWidthsFillClientWidth();
    void columnsFollowVerticalScrollBar();
    void tableKeepsItsShareOfHeight_data();
    void tableKeepsItsShareOfHeight();
    void menuItems_data();
    void menuItems();
    void menuChecksAndShortcut();
    void fileMenuEndsWithExit();
    void exitClosesAndEndsRun();
    void settingsThatCannotBeWrittenAreReported();
};

void TestMainWindow::init() {
    SetUp();
}

void TestMainWindow::cleanup() {
    TearDown();
    // No test here expects an error box.
    QCOMPARE(errors, QStringList());
}

void TestMainWindow::startsOnEmptyFolder() {
    Create();
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(table->model()->columnCount(), tableColumnCount);
    QVERIFY(!table->currentIndex().isValid()); // no row is current

    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), QStringLiteral("Contents of the dream is shown here"));
    Show();
    // The editor lies over the HTML view in the same place.
    QWidget* pages = memo->parentWidget();
    QWidget* seen = pages->childAt(memo->geometry().center());
    QVERIFY(seen == memo || memo->isAncestorOf(seen));

    window->close();
    window.reset();
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    const QByteArray ini = ReadFile(QStringLiteral("DB/ini.txt"));
    QCOMPARE(ini.count("\r\n"), 13);
    QVERIFY(ini.endsWith("\r\n"));
}

void TestMainWindow::showsJournalAndKeepsEveryCharacter() {
    WriteJournal(toCp1251(JOURNAL));
    Create();
    QVERIFY(table);
    QCOMPARE(CurrentRow(), 1);
    QCOMPARE(UnlockedRow(), 0);
    QCOMPARE(table->currentIndex(), Index(1, Column::Date));
    QAbstractItemModel* model = table->model();

    const QStringList titles = {"Date",     "Clock",   "Subject",  "Type", "Place",
                                "Position", "Clarity", "Duration", "Lock"};
    for (int column = 0; column < tableColumnCount; ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), titles[column]);

    // Rows in date order, with the names looked up in the lists; an unreadable clarity is blank.
    const QList<QStringList> rows = {
        {"morning", "Полёт над морем", "lucid", "дача", "back", "-1", "30", ""},
        {"time", "Fish & <chips>", "dream", "home", "back", "3", "10", ""},
        {"morning", "Check ✓ mark", "OOBE", "home", "?", "", "5", ""}};
    QCOMPARE(model->rowCount(), rows.size());
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 1; column < tableColumnCount; ++column)
            QCOMPARE(model->index(row, column).data().toString(), rows[row][column - 1]);
    QVERIFY(!model->index(0, 0).data().toString().isEmpty());

    Show();
    QCOMPARE(table->rowHeight(0), 17); // a cell of 16 and its grid line
    // Painting every cell, the unreadable one included, raises no error box (cleanup checks).
    window->grab();

    window->close();
    window.reset();
    DreamStore reloaded(QDir::currentPath() + "/DB");
    QCOMPARE(reloaded.count(), rows.size());
    for (int row = 1; row <= rows.size(); ++row)
        QCOMPARE(reloaded.cellText(row, Column::Subject), rows[row - 1][1]);
    QCOMPARE(reloaded.dreamNode(0).text(), QStringLiteral("Я летел"));
}

void TestMainWindow::damagedDataFileStopsStartUp() {
    const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
                               "<Contents>\r\n"
                               "\t<Dreams>\r\n"
                               "</Contents>";
    WriteJournal(damaged);
    QString message;
    try {
        Create();
        QFAIL("the window was created over a damaged file");
    } catch (const Error& error) {
        message = error.message();
    }
    QVERIFY2(message.contains(QStringLiteral("data.xml")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("line")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("column")), qPrintable(message));
    QCOMPARE(ReadFile(QStringLiteral("DB/data.xml")), damaged);
    QCOMPARE(QDir(QStringLiteral("DB")).entryList(QDir::Files), QStringList{"data.xml"});
}

void TestMainWindow::columnWidthsFillClientWidth_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("designed window") << 557 << QList<int>{105, 45, 105, 45, 75, 75, 30, 30, 38};
    QTest::newRow("wider, ratios cut to whole pixels")
        << 800 << QList<int>{152, 65, 152, 65, 108, 108, 43, 43, 55};
}

void TestMainWindow::columnWidthsFillClientWidth() {
    QFETCH(int, clientWidth);
    QFETCH(QList<int>, widths);
    Open();
    QVERIFY(table);
    QWidget* viewport = table->viewport();
    const QSize size(clientWidth + window->width() - viewport->width(), window->height());
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QCOMPARE(viewport->width(), clientWidth);

    for (int column = 0; column < tableColumnCount; ++column)
        QCOMPARE(table->horizontalHeader()->sectionSize(column) - 1, widths[column]);
    QCOMPARE(SectionsWidth(table), clientWidth);
}

void TestMainWindow::columnsFollowVerticalScrollBar() {
    // Ten rows fit the table of a tall window but not that of the designed one, where the
    // scroll bar takes its width from the client area without any resize of the window.
    WriteJournal(JournalOf(10));
    Create();
    window->resize(700, 600);
    Show();
    QVERIFY(table);
    QVERIFY(!table->verticalScrollBar()->isVisible());
    QCOMPARE(SectionsWidth(table), table->viewport()->width());

    window->resize(700, 385);
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    QTRY_COMPARE(SectionsWidth(table), table->viewport()->width());

    window->resize(700, 600);
    QTRY_VERIFY(!table->verticalScrollBar()->isVisible());
    QTRY_COMPARE(SectionsWidth(table), table->viewport()->width());
}

void TestMainWindow::tableKeepsItsShareOfHeight_data() {
    QTest::addColumn<int>("splitterMove");
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("enlarged") << 0 << QSize(700, 600);
    QTest::newRow("enlarged after the splitter moved down") << 60 << QSize(700, 600);
    QTest::newRow("shrunk after the splitter moved up") << -30 << QSize(600, 300);
    QTest::newRow("shrunk below the table's minimum") << 0 << QSize(569, 200);
}

void TestMainWindow::tableKeepsItsShareOfHeight() {
    QFETCH(int, splitterMove);
    QFETCH(QSize, newSize);
    Open();
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    QVERIFY(table && splitter);

    float ratio = 135.0f / 385.0f;
    if (splitterMove != 0) {
        const int before = table->height();
        DragSplitter(splitter, splitterMove);
        QCOMPARE(table->height(), before + splitterMove);
        ratio = float(table->height()) / float(window->height());
    }
    window->resize(newSize);
    QTRY_COMPARE(window->size(), newSize);
    QCOMPARE(table->height(), std::max(80, int(newSize.height() * double(ratio))));
}

void TestMainWindow::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("submenu");
    const auto add = [](const char* name, const char* caption, const char* parent, bool submenu) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QString::fromLatin1(parent) << submenu;
    };
    add("File1", "File", "MainMenu1", true);
    add("Export1", "Export...", "File1", false);
    add("N4", "", "File1", false);
    add("Exit1", "Exit", "File1", false);
    add("Edit1", "Edit", "MainMenu1", true);
    add("Undo1", "Undo", "Edit1", false);
    add("Places1", "Lists...", "Edit1", false);
    add("Options1", "Options...", "Edit1", false);
    add("dream1", "Dream", "MainMenu1", true);
    add("new1", "New", "dream1", false);
    add("Delete1", "Delete", "dream1", false);
    add("View1", "View", "MainMenu1", true);
    add("Sortby1", "Sort by", "View1", true);
    add("Date1", "Date", "Sortby1", false);
    add("Duration1", "Duration", "Sortby1", false);
    add("Clarity1", "Clarity", "Sortby1", false);
    add("N1", "", "Sortby1", false);
    add("Ascending1", "Ascending", "Sortby1", false);
    add("Filter1", "Filter", "View1", true);
    add("All1", "All", "Filter1", false);
    add("dream2", "Dream", "Filter1", false);
    add("Luciddream1", "Lucid dream", "Filter1", false);
    add("OOBE1", "OOBE", "Filter1", false);
    add("Previous1", "Previous", "View1", false);
    add("Next1", "Next", "View1", false);
    add("HTML1", "HTML", "MainMenu1", true);
    add("Bold1", "Bold", "HTML1", false);
    add("Italic1", "Italic", "HTML1", false);
    add("Underlined1", "Underlined", "HTML1", false);
    add("N2", "", "HTML1", false);
    add("Align1", "Align", "HTML1", true);
    add("Left1", "Left", "Align1", false);
    add("Center1", "Center", "Align1", false);
    add("Right1", "Right", "Align1", false);
    add("Color1", "Color...", "HTML1", false);
    add("N3", "", "HTML1", false);
    add("Lucid1", "Lucid", "HTML1", false);
    add("About1", "About", "MainMenu1", false);
}

void TestMainWindow::menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(bool, submenu);
    Create();
    QWidget* container = window->findChild<QWidget*>(parent);
    QVERIFY(qobject_cast<QMenu*>(container) || qobject_cast<QMenuBar*>(container));
    QAction* action = nullptr;
    if (submenu) {
        auto* menu = window->findChild<QMenu*>(name);
        QVERIFY(menu);
        QCOMPARE(menu->title(), caption);
        action = menu->menuAction();
    } else {
        action = window->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->isSeparator(), caption.isEmpty());
    }
    QCOMPARE(action->text(), caption);
    QVERIFY(container->actions().contains(action));
}

void TestMainWindow::menuChecksAndShortcut() {
    Create();
    const auto action = [this](const char* name) {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    };
    QCOMPARE(action("Undo1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    // The initial checks: by date, ascending, all kinds.
    const auto checked = [&action](std::initializer_list<const char*> names) {
        QStringList result;
        for (const char* name : names)
            if (action(name)->isChecked())
                result.append(QString::fromLatin1(name));
        return result;
    };
    const auto group = {"Date1", "Duration1", "Clarity1",    "Ascending1",
                        "All1",  "dream2",    "Luciddream1", "OOBE1"};
    QCOMPARE(checked(group), (QStringList{"Date1", "Ascending1", "All1"}));

    // Each radio group checks its own item only; Ascending toggles alone.
    action("Clarity1")->trigger();
    action("OOBE1")->trigger();
    action("Ascending1")->trigger();
    QCOMPARE(checked(group), (QStringList{"Clarity1", "OOBE1"}));
}

void TestMainWindow::fileMenuEndsWithExit() {
    Create();
    QStringList items;
    for (const QAction* action : window->findChild<QMenu*>(QStringLiteral("File1"))->actions())
        items.append(action->objectName());
    QCOMPARE(items, (QStringList{"Export1", "N4", "Exit1"}));
}

void TestMainWindow::exitClosesAndEndsRun() {
    Open();
    QAction* exit = window->findChild<QAction*>(QStringLiteral("Exit1"));
    QVERIFY(exit);
    QTimer::singleShot(0, exit, &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
    // The loop ended through the close handler, which saved the files.
    QVERIFY(!window->isVisible());
    QVERIFY(QFile::exists(QStringLiteral("DB/ini.txt")));
}

void TestMainWindow::settingsThatCannotBeWrittenAreReported() {
    Open();
    QVERIFY(!QFile::exists(QStringLiteral("DB/ini.txt"))); // first written at the end
    QVERIFY(QDir().mkdir(QStringLiteral("DB/ini.txt")));   // nothing can replace a folder
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write the settings file "));
    QVERIFY(window->close()); // settings keep no window open
    window.reset();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Cannot write the settings file")),
             qPrintable(errors[0]));
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    errors.clear();
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
