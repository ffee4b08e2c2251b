/*
 * Checks the main window from start-up to exit against journals written into the test's folder.
 * Each test runs between init and cleanup, which call the fixture's setUp and tearDown. Tests
 * start the window with the fixture's create() or open(), or build a MainWindow directly when they
 * must look at it before the journal has loaded. Error boxes are caught in the fixture's errors
 * list, and a test that expects one must take it off that list before cleanup runs. The journals
 * come from journalXml, which holds mixed characters and one unreadable record, and from
 * journalOf, which makes any number of plain records.
 */
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "gui/object_names.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

namespace {

namespace Names = ObjectName::MainWindow;

// Three records in document order 3rd, 1st, 2nd by date, so that the table's order shows that
// it follows the arranged view. The second record's clarity is empty and cannot be read.
const QString journalXml = QStringLiteral(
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
QByteArray journalOf(int records) {
    // Each list has a single entry, so the index 0 that every record uses for clock, type, place
    // and position can always be looked up.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
                     "<Clocks><clock>time</clock></Clocks><Types><type>dream</type></Types>"
                     "<Places><place>home</place></Places>"
                     "<Positions><position>?</position></Positions><Dreams>";
    // Each record's dt is 38000 plus its index, so dt values are distinct and rise in document
    // order; journalOf(3) gives 38000, 38001 and 38002. All the bytes are ASCII, so no
    // Windows-1251 conversion is needed.
    for (int i = 0; i < records; ++i)
        xml += "<Dream><dt>" + QByteArray::number(38000 + i) +
               "</dt><clock>0</clock><subject>s</subject><type>0</type><place>0</place>"
               "<position>0</position><clarity>0</clarity><duration>0</duration></Dream>";
    return xml + "</Dreams></Contents>";
}

// A caption as the menu shows it: the '&' before its access key is no part of the text, and
// no caption holds a literal ampersand.
QString withoutAccessKey(QString caption) {
    // Every '&' is removed, which is correct only because of the rule above: a caption such as
    // "&File" compares equal to "File".
    return caption.remove(u'&');
}

// Adds up the sizes of the header sections of every column, so tests can compare the total with
// the viewport's width to check that the columns fill the client area exactly.
int sectionsWidth(const QTableView* table) {
    int width = 0;
    for (int column = 0; column < tableColumnCount; ++column)
        width += table->horizontalHeader()->sectionSize(column);
    return width;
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
    void windowIsUpBeforeTheJournalLoads();
    void closingWhileLoadingSavesNothing();
    void titleNamesJournalElsewhere_data();
    void titleNamesJournalElsewhere();
    void columnWidthsFillClientWidth_data();
    void columnWidthsFillClientWidth();
    void columnsFollowVerticalScrollBar();
    void tableKeepsItsShareOfHeight_data();
    void tableKeepsItsShareOfHeight();
    void menuItems_data();
    void menuItems();
    void menuChecksAndShortcut();
    void itemOrder_data();
    void itemOrder();
    void exitClosesAndEndsRun();
    void settingsThatCannotBeWrittenAreReported();
};

void TestMainWindow::init() {
    setUp();
}

// The check runs after tearDown, so an error box raised while the window closes also fails the
// test unless the test clears it itself.
void TestMainWindow::cleanup() {
    tearDown();
    // No test here expects an error box.
    QCOMPARE(errors, QStringList());
}

// With no journal present, create() makes DB/data.xml and an empty table whose columns are already
// all there.
void TestMainWindow::startsOnEmptyFolder() {
    create();
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(table->model()->columnCount(), tableColumnCount);
    QVERIFY(!table->currentIndex().isValid()); // no row is current

    QVERIFY(sourceEditor);
    QVERIFY(sourceEditor->isReadOnly());
    QCOMPARE(sourceEditor->toPlainText(), QStringLiteral("Contents of the dream is shown here"));
    show();
    // The editor lies over the HTML view in the same place.
    QWidget* pages = sourceEditor->parentWidget();
    // The widget found at the editor's centre is the editor or one of its children only if nothing
    // else is stacked on top of it there.
    QWidget* seen = pages->childAt(sourceEditor->geometry().center());
    QVERIFY(seen == sourceEditor || sourceEditor->isAncestorOf(seen));

    // Destroying the window writes the settings: ini.txt must hold 13 lines, each ended by CRLF,
    // including the last.
    window->close();
    window.reset();
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    const QByteArray ini = readFile(QStringLiteral("DB/ini.txt"));
    QCOMPARE(ini.count("\r\n"), 13);
    QVERIFY(ini.endsWith("\r\n"));
}

void TestMainWindow::showsJournalAndKeepsEveryCharacter() {
    // The XML declares Windows-1251, so the text is converted to it before writing. The check mark
    // is given as a numeric character reference, and the table must show it as the character
    // itself.
    writeJournal(toCp1251(journalXml));
    create();
    QVERIFY(table);
    // The record with an unreadable clarity is reported once, and opens with the rest.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(
        errors.takeFirst().contains(QStringLiteral("<clarity>: '' is not a valid integer value")),
        "no report of the unreadable record");
    // The fixture's row numbers start at 1, as in index(1, Column::Date), while model->index below
    // starts at 0. The first row by date is current and no row is unlocked.
    QCOMPARE(currentRow(), 1);
    QCOMPARE(unlockedRow(), 0);
    QCOMPARE(table->currentIndex(), index(1, Column::Date));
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
    // Column 0, Date, is skipped because its text is formatted by the window; it is only required
    // to be non-empty.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 1; column < tableColumnCount; ++column)
            QCOMPARE(model->index(row, column).data().toString(), rows[row][column - 1]);
    QVERIFY(!model->index(0, 0).data().toString().isEmpty());

    show();
    // Needs show() first, because the row height is checked once the table is laid out.
    QCOMPARE(table->rowHeight(0), 17); // a cell of 16 and its grid line
    // Painting every cell, the unreadable one included, raises no error box (cleanup checks).
    window->grab();

    window->close();
    window.reset();
    // Reading the saved folder back with DreamStore checks that closing wrote every record with
    // its characters intact. The subjects come back in the same date order as the rows above.
    DreamStore reloaded(QDir::currentPath() + "/DB");
    QCOMPARE(reloaded.count(), rows.size());
    for (int row = 1; row <= rows.size(); ++row)
        QCOMPARE(reloaded.cellText(row, Column::Subject), rows[row - 1][1]);
    QCOMPARE(reloaded.dreamNode(0).text(), QStringLiteral("Я летел"));
}

// The Dreams element is never closed, so the XML cannot be parsed. The window must report the file
// with a line and a column, and build no table.
void TestMainWindow::damagedDataFileStopsStartUp() {
    const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
                               "<Contents>\r\n"
                               "\t<Dreams>\r\n"
                               "</Contents>";
    writeJournal(damaged);
    create();
    QCOMPARE(errors.size(), 1);
    QVERIFY(!table);
    const QString message = errors.takeFirst();
    QVERIFY2(message.contains(QStringLiteral("data.xml")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("line")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("column")), qPrintable(message));
    // Closing the window that never held the journal saves nothing.
    QVERIFY(window->close());
    window.reset();
    // The damaged file must be left byte for byte as it was, and no other file, such as ini.txt,
    // may appear beside it.
    QCOMPARE(readFile(QStringLiteral("DB/data.xml")), damaged);
    QCOMPARE(QDir(QStringLiteral("DB")).entryList(QDir::Files), QStringList{"data.xml"});
}

// The window and its menus come first; the records follow from the loading thread, which can
// deliver nothing before the event loop runs.
void TestMainWindow::windowIsUpBeforeTheJournalLoads() {
    writeJournal(journalOf(3));
    // MainWindow is built directly instead of through create(), so nothing has yet run the event
    // loop that the loading thread needs in order to deliver the records.
    window = std::make_unique<MainWindow>();
    // The spy is connected before show() so that it cannot miss journalOpened, which is emitted
    // only once the loop runs.
    QSignalSpy opened(window.get(), &MainWindow::journalOpened);
    const auto command = [this](QLatin1StringView name) {
        return window->findChild<QAction*>(name);
    };
    const QLatin1StringView journalCommands[] = {Names::newDreamAction,   Names::findAction,
                                                 Names::optionsAction,    Names::boldAction,
                                                 Names::sortByDateAction, Names::statisticsAction};
    QVERIFY(window->findChild<QProgressBar*>(Names::loadProgress));
    QVERIFY(!window->findChild<QTableView*>(Names::dreamTable));
    // Commands that act on a journal stay disabled until it has loaded, while Exit and About work
    // from the start.
    for (const QLatin1StringView name : journalCommands)
        QVERIFY2(!command(name)->isEnabled(), name.data());
    QVERIFY(command(Names::exitAction)->isEnabled());
    QVERIFY(command(Names::aboutAction)->isEnabled());

    show();
    // QTRY_COMPARE spins the event loop, which lets the loaded records arrive.
    QTRY_COMPARE(opened.count(), 1);
    QTRY_VERIFY(!window->findChild<QProgressBar*>(Names::loadProgress));
    // Looked up here because the fixture's table pointer is set only by its own create() or
    // open().
    table = window->findChild<QTableView*>(Names::dreamTable);
    QVERIFY(table);
    QTRY_VERIFY(table->isVisible());
    QCOMPARE(table->model()->rowCount(), 3);
    for (const QLatin1StringView name : journalCommands)
        QVERIFY2(command(name)->isEnabled(), name.data());
}

void TestMainWindow::closingWhileLoadingSavesNothing() {
    const QByteArray journal = journalOf(3);
    writeJournal(journal);
    window = std::make_unique<MainWindow>();
    // Closing before the loop has ever run must not save: the journal stays as written, and no
    // data.xml.changes file is left behind.
    QVERIFY(window->close());
    window.reset();
    QCOMPARE(readFile(QStringLiteral("DB/data.xml")), journal);
    QVERIFY(!QFile::exists(QStringLiteral("DB/data.xml.changes")));
}

void TestMainWindow::titleNamesJournalElsewhere_data() {
    QTest::addColumn<QString>("journalFolder"); // from the test's folder
    QTest::addColumn<bool>("named");
    QTest::newRow("current directory") << "." << false;
    QTest::newRow("current directory by another path") << "sub/.." << false;
    QTest::newRow("another folder") << "journals/mine" << true;
}

void TestMainWindow::titleNamesJournalElsewhere() {
    QFETCH(QString, journalFolder);
    QFETCH(bool, named);
    QVERIFY(QDir().mkpath(QStringLiteral("sub")));
    QVERIFY(QDir().mkpath(QStringLiteral("journals/mine")));
    // absoluteFilePath keeps "sub/..", and cleanPath below turns it back into the current
    // directory, which is why that row expects no folder in the title.
    const QString path = QDir::current().absoluteFilePath(journalFolder);
    create(Regional::system(), path);
    QVERIFY(table);
    const QString folder = QDir::cleanPath(path);
    QCOMPARE(window->windowTitle(),
             named ? QStringLiteral("Somnara — ") + folder : QStringLiteral("Somnara"));
    // The journal is that folder's, and nothing is made in the current one.
    QVERIFY(QFile::exists(folder + QStringLiteral("/DB/data.xml")));
    // A DB folder in the current directory exists only when the journal lives there.
    QCOMPARE(QFileInfo::exists(QStringLiteral("DB")), !named);
}

void TestMainWindow::columnWidthsFillClientWidth_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QList<int>>("widths");
    // Each width is the section size minus one. The first row sums to 548, and adding one pixel
    // for each of the nine sections gives 557. The second sums to 791, plus 9, which gives 800.
    QTest::newRow("designed window") << 557 << QList<int>{105, 45, 105, 45, 75, 75, 30, 30, 38};
    QTest::newRow("wider, ratios cut to whole pixels")
        << 800 << QList<int>{152, 65, 152, 65, 108, 108, 43, 43, 55};
}

void TestMainWindow::columnWidthsFillClientWidth() {
    QFETCH(int, clientWidth);
    QFETCH(QList<int>, widths);
    open();
    QVERIFY(table);
    QWidget* viewport = table->viewport();
    // The window's width minus the viewport's width is what surrounds the viewport, so adding it
    // to clientWidth sizes the window so that the viewport gets exactly clientWidth.
    const QSize size(clientWidth + window->width() - viewport->width(), window->height());
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    QCOMPARE(viewport->width(), clientWidth);

    for (int column = 0; column < tableColumnCount; ++column)
        QCOMPARE(table->horizontalHeader()->sectionSize(column) - 1, widths[column]);
    QCOMPARE(sectionsWidth(table), clientWidth);
}

void TestMainWindow::columnsFollowVerticalScrollBar() {
    // Ten rows fit the table of a tall window but not that of the designed one, where the
    // scroll bar takes its width from the client area without any resize of the window.
    writeJournal(journalOf(10));
    // Ten rows from journalOf(10): at 700 by 600 they fit with no scroll bar, and at a height of
    // 385 they need one.
    create();
    window->resize(700, 600);
    show();
    QVERIFY(table);
    QVERIFY(!table->verticalScrollBar()->isVisible());
    QCOMPARE(sectionsWidth(table), table->viewport()->width());

    window->resize(700, 385);
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    // QTRY is needed because the columns are fitted after the scroll bar appears, without any
    // resize event on the window.
    QTRY_COMPARE(sectionsWidth(table), table->viewport()->width());

    window->resize(700, 600);
    QTRY_VERIFY(!table->verticalScrollBar()->isVisible());
    QTRY_COMPARE(sectionsWidth(table), table->viewport()->width());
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
    open();
    auto* splitter = window->findChild<QSplitter*>(Names::splitter);
    QVERIFY(table && splitter);

    // The default share is a 135-pixel table in a 385-pixel window. Enlarged to 600, that gives
    // int(600 × 0.3506) = 210. Shrunk to 200, it gives 70, which the lower limit of 80 raises to
    // 80.
    float ratio = 135.0f / 385.0f;
    if (splitterMove != 0) {
        const int before = table->height();
        dragSplitter(splitter, splitterMove);
        QCOMPARE(table->height(), before + splitterMove);
        // Once the splitter has been dragged, the share is taken from the table's new height in
        // the same window height.
        ratio = float(table->height()) / float(window->height());
    }
    window->resize(newSize);
    QTRY_COMPARE(window->size(), newSize);
    QCOMPARE(table->height(), std::max(80, int(newSize.height() * double(ratio))));
}

// Each row names an item, its caption without the access key, the object name of its container,
// and whether it is a submenu. An empty caption stands for a separator.
void TestMainWindow::menuItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("submenu");
    const auto add = [](QLatin1StringView name, const char* caption, QLatin1StringView parent,
                        bool submenu) {
        QTest::newRow(name.data())
            << QString(name) << QString::fromLatin1(caption) << QString(parent) << submenu;
    };
    add(Names::fileMenu, "File", Names::menuBar, true);
    add(Names::exportAction, "Export...", Names::fileMenu, false);
    add(Names::beforeExitSeparator, "", Names::fileMenu, false);
    add(Names::exitAction, "Exit", Names::fileMenu, false);
    add(Names::editMenu, "Edit", Names::menuBar, true);
    add(Names::undoAction, "Undo", Names::editMenu, false);
    add(Names::listsAction, "Lists...", Names::editMenu, false);
    add(Names::optionsAction, "Options...", Names::editMenu, false);
    add(Names::dreamMenu, "Dream", Names::menuBar, true);
    add(Names::newDreamAction, "New", Names::dreamMenu, false);
    add(Names::deleteDreamAction, "Delete", Names::dreamMenu, false);
    add(Names::writeDreamNowAction, "Write a dream now", Names::dreamMenu, false);
    add(Names::viewMenu, "View", Names::menuBar, true);
    add(Names::sortMenu, "Sort by", Names::viewMenu, true);
    add(Names::sortByDateAction, "Date", Names::sortMenu, false);
    add(Names::sortByDurationAction, "Duration", Names::sortMenu, false);
    add(Names::sortByClarityAction, "Clarity", Names::sortMenu, false);
    add(Names::beforeAscendingSeparator, "", Names::sortMenu, false);
    add(Names::ascendingAction, "Ascending", Names::sortMenu, false);
    add(Names::filterMenu, "Filter", Names::viewMenu, true);
    add(Names::showAllAction, "All", Names::filterMenu, false);
    add(Names::showDreamsAction, "Dream", Names::filterMenu, false);
    add(Names::showLucidAction, "Lucid dream", Names::filterMenu, false);
    add(Names::showOobeAction, "OOBE", Names::filterMenu, false);
    add(Names::previousAction, "Previous", Names::viewMenu, false);
    add(Names::nextAction, "Next", Names::viewMenu, false);
    add(Names::htmlMenu, "HTML", Names::menuBar, true);
    add(Names::boldAction, "Bold", Names::htmlMenu, false);
    add(Names::italicAction, "Italic", Names::htmlMenu, false);
    add(Names::underlineAction, "Underlined", Names::htmlMenu, false);
    add(Names::beforeAlignSeparator, "", Names::htmlMenu, false);
    add(Names::alignMenu, "Align", Names::htmlMenu, true);
    add(Names::alignLeftAction, "Left", Names::alignMenu, false);
    add(Names::alignCenterAction, "Center", Names::alignMenu, false);
    add(Names::alignRightAction, "Right", Names::alignMenu, false);
    add(Names::colorAction, "Color...", Names::htmlMenu, false);
    add(Names::beforeLucidSeparator, "", Names::htmlMenu, false);
    add(Names::lucidAction, "Lucid", Names::htmlMenu, false);
    add(Names::aboutAction, "About", Names::menuBar, false);
}

void TestMainWindow::menuItems() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(bool, submenu);
    create();
    QWidget* container = window->findChild<QWidget*>(parent);
    // The parent must be a menu or the menu bar, and findChild finds either by the object name
    // alone.
    QVERIFY(qobject_cast<QMenu*>(container) || qobject_cast<QMenuBar*>(container));
    QAction* action = nullptr;
    if (submenu) {
        auto* menu = window->findChild<QMenu*>(name);
        QVERIFY(menu);
        QCOMPARE(withoutAccessKey(menu->title()), caption);
        // A submenu is checked through its menuAction, which is the action its parent lists. Its
        // text is expected to match the menu's title.
        action = menu->menuAction();
    } else {
        action = window->findChild<QAction*>(name);
        QVERIFY(action);
        // An empty caption in the data stands for a separator, and only those rows may give one.
        QCOMPARE(action->isSeparator(), caption.isEmpty());
    }
    QCOMPARE(withoutAccessKey(action->text()), caption);
    // Tests that the item sits directly in the named parent, not somewhere else in the menus.
    QVERIFY(container->actions().contains(action));
}

void TestMainWindow::menuChecksAndShortcut() {
    create();
    const auto action = [this](QLatin1StringView name) {
        return window->findChild<QAction*>(name);
    };
    QCOMPARE(action(Names::undoAction)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

    // The initial checks: by date, ascending, all kinds.
    const auto checked = [&action](std::initializer_list<QLatin1StringView> names) {
        QStringList result;
        for (QLatin1StringView name : names)
            if (action(name)->isChecked())
                result.append(name);
        return result;
    };
    // Both radio groups and the Ascending toggle are checked together, so a check that leaks
    // between groups shows up in the result.
    const auto group = {Names::sortByDateAction,    Names::sortByDurationAction,
                        Names::sortByClarityAction, Names::ascendingAction,
                        Names::showAllAction,       Names::showDreamsAction,
                        Names::showLucidAction,     Names::showOobeAction};
    QCOMPARE(checked(group),
             (QStringList{Names::sortByDateAction, Names::ascendingAction, Names::showAllAction}));

    // Each radio group checks its own item only; Ascending toggles alone.
    action(Names::sortByClarityAction)->trigger();
    action(Names::showOobeAction)->trigger();
    action(Names::ascendingAction)->trigger();
    QCOMPARE(checked(group), (QStringList{Names::sortByClarityAction, Names::showOobeAction}));
}

// New commands follow the items their menu always had, except that Exit stays last in File.
void TestMainWindow::itemOrder_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File ends with Exit")
        << QString(Names::fileMenu)
        << QStringList{Names::exportAction, Names::beforeExitSeparator, Names::exitAction};
    QTest::newRow("Dream") << QString(Names::dreamMenu)
                           << QStringList{Names::newDreamAction, Names::deleteDreamAction,
                                          Names::writeDreamNowAction};
}

// Every action is compared by objectName, so separators need names too, and any extra item in the
// menu fails the comparison.
void TestMainWindow::itemOrder() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    create();
    QStringList shown;
    for (const QAction* action : window->findChild<QMenu*>(menu)->actions())
        shown.append(action->objectName());
    QCOMPARE(shown, items);
}

void TestMainWindow::exitClosesAndEndsRun() {
    open();
    QAction* exit = window->findChild<QAction*>(Names::exitAction);
    QVERIFY(exit);
    // Queued to run once exec() has started the loop. exec() returns 0 only after Exit has closed
    // the window and ended the loop.
    QTimer::singleShot(0, exit, &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
    // The loop ended through the close handler, which saved the files.
    QVERIFY(!window->isVisible());
    QVERIFY(QFile::exists(QStringLiteral("DB/ini.txt")));
}

void TestMainWindow::settingsThatCannotBeWrittenAreReported() {
    open();
    // open() writes no settings, so the folder made next is not in the way of an existing file.
    QVERIFY(!QFile::exists(QStringLiteral("DB/ini.txt"))); // first written at the end
    // A folder at the settings file's path makes the write at close fail.
    QVERIFY(QDir().mkdir(QStringLiteral("DB/ini.txt")));   // nothing can replace a folder
    // The warning is expected, so it must not fail the test; the error box is checked below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write the settings file "));
    QVERIFY(window->close()); // settings keep no window open
    window.reset();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(QStringLiteral("Cannot write the settings file")),
             qPrintable(errors[0]));
    QVERIFY(QFile::exists(QStringLiteral("DB/data.xml")));
    // The expected error box is cleared so that cleanup's check for no errors passes.
    errors.clear();
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
