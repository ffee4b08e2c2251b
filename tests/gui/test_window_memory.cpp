#include "gui/object_names.h"
#include "tests/core/settings_fixture.h"
#include "window_fixture.h"

#include <QAction>
#include <QSplitter>

namespace {

namespace Names = ObjectName::MainWindow;

struct Record {
    int type; // 0 dream, 1 lucid, 2 OOBE
    int clarity;
    const char* subject;
};

// Dated one day apart in this order; the lucid ones by clarity, highest first, are c f a d.
const Record records[] = {{1, 2, "a"}, {0, 5, "b"}, {1, 4, "c"},
                          {1, 1, "d"}, {2, 3, "e"}, {1, 3, "f"}};

QByteArray journalOf(int count, int lucidMadeDream = -1) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
                     "<Clocks><clock>time</clock></Clocks>"
                     "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
                     "<Places><place>home</place></Places>"
                     "<Positions><position>?</position></Positions><Dreams>";
    for (int i = 0; i < count; ++i) {
        const Record& record = records[i];
        const int type = i == lucidMadeDream ? 0 : record.type;
        xml += "<Dream><dt>" + QByteArray::number(38000 + i) + "</dt><clock>0</clock><subject>" +
               record.subject + "</subject><type>" + QByteArray::number(type) +
               "</type><place>0</place><position>0</position>" + "<clarity>" +
               QByteArray::number(record.clarity) + "</clarity><duration>0</duration><text>Text " +
               record.subject + "</text></Dream>";
    }
    return xml + "</Dreams></Contents>";
}

const int recordCount = int(std::size(records));

} // namespace

class TestWindowMemory : public WindowFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() {
        tearDown();
        QCOMPARE(errors, QStringList());
    }

    void viewAndWindowComeBack();
    void goneRecordIsNotBroughtBack_data();
    void goneRecordIsNotBroughtBack();
    void eachJournalFolderHasItsOwn();
    void damagedMemoryIsPassedOver_data();
    void damagedMemoryIsPassedOver();

private:
    bool checked(QLatin1StringView action) const {
        return window->findChild<QAction*>(action)->isChecked();
    }

    QStringList subjects() const {
        QStringList shownSubjects;
        for (int row = 1; row <= table->model()->rowCount(); ++row)
            shownSubjects << shown(row, Column::Subject);
        return shownSubjects;
    }

    QSplitter* splitter() const { return window->findChild<QSplitter*>(Names::splitter); }

    // Closes the window as the user does, which saves the journal, and opens it anew.
    void reopen(const QString& journalFolder = QDir::currentPath()) {
        QVERIFY(window->close());
        window.reset();
        open(Regional::system(), journalFolder);
    }
};

void TestWindowMemory::viewAndWindowComeBack() {
    writeJournal(journalOf(recordCount));
    open();
    trigger(Names::sortByClarityAction);
    trigger(Names::ascendingAction);
    trigger(Names::showLucidAction);
    QCOMPARE(subjects(), QStringList({"c", "f", "a", "d"}));
    click(3, Column::Date);
    QCOMPARE(currentRow(), 3);
    window->resize(640, 460);
    QTRY_COMPARE(window->size(), QSize(640, 460));
    dragSplitter(splitter(), 40);
    const int tableHeight = splitter()->sizes().constFirst();

    reopen();
    QVERIFY(checked(Names::sortByClarityAction));
    QVERIFY(!checked(Names::sortByDateAction));
    QVERIFY(!checked(Names::ascendingAction));
    QVERIFY(checked(Names::showLucidAction));
    QVERIFY(!checked(Names::showAllAction));
    QCOMPARE(subjects(), QStringList({"c", "f", "a", "d"}));
    QCOMPARE(currentRow(), 3);
    QCOMPARE(pageView->toPlainText().trimmed(), QStringLiteral("Text a"));
    QCOMPARE(window->size(), QSize(640, 460));
    // The table's share of the height, to the pixel that a share of it rounds to.
    QVERIFY2(qAbs(splitter()->sizes().constFirst() - tableHeight) <= 1,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(splitter()->sizes().constFirst())
                            .arg(tableHeight)));
    // The remembered view is the window's own: nothing of it reached the journal's settings.
    QCOMPARE(readFile(QStringLiteral("DB/ini.txt")), defaultSettingsFile);
}

// The current record is remembered by its place in the document: when that record is gone or
// no longer in the view, the view still comes back with its first row current.
void TestWindowMemory::goneRecordIsNotBroughtBack_data() {
    QTest::addColumn<QByteArray>("changedJournal");
    QTest::newRow("fewer records") << journalOf(3);
    QTest::newRow("record now of another kind") << journalOf(recordCount, 5);
}

void TestWindowMemory::goneRecordIsNotBroughtBack() {
    QFETCH(QByteArray, changedJournal);
    writeJournal(journalOf(recordCount));
    open();
    trigger(Names::showLucidAction);
    click(4, Column::Date);
    QCOMPARE(shown(4, Column::Subject), QStringLiteral("f"));
    QVERIFY(window->close());
    window.reset();

    writeJournal(changedJournal);
    open();
    QVERIFY(checked(Names::showLucidAction));
    QCOMPARE(currentRow(), 1);
    QCOMPARE(pageView->toPlainText().trimmed(), QStringLiteral("Text a"));
}

// A journal in a folder inside another's keeps its own memory, and keeping it changes nothing
// of the outer one's.
void TestWindowMemory::eachJournalFolderHasItsOwn() {
    writeJournal(journalOf(recordCount));
    const QString inner = QDir::current().absoluteFilePath(QStringLiteral("inner"));
    QVERIFY(QDir().mkpath(inner));
    open();
    trigger(Names::sortByDurationAction);
    window->resize(620, 420);
    QTRY_COMPARE(window->size(), QSize(620, 420));

    reopen(inner);
    QVERIFY(checked(Names::sortByDateAction));
    QVERIFY(window->size() != QSize(620, 420));
    trigger(Names::sortByClarityAction);

    reopen();
    QVERIFY(checked(Names::sortByDurationAction));
    QCOMPARE(window->size(), QSize(620, 420));
    reopen(inner);
    QVERIFY(checked(Names::sortByClarityAction));
}

// A value in the state file that the window never writes (edited by hand, or left by another
// version) is passed over: the window opens as on a journal it has not seen, and says nothing.
void TestWindowMemory::damagedMemoryIsPassedOver_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("table share above the whole") << "tableShare" << QVariant(5);
    QTest::newRow("table share not a number") << "tableShare" << QVariant("x");
    QTest::newRow("unknown sort key") << "sortKey" << QVariant("bogus");
    QTest::newRow("descending as a digit") << "ascending" << QVariant("0");
    QTest::newRow("kind beyond the types") << "kindFilter" << QVariant(9);
    QTest::newRow("negative record") << "currentRecord" << QVariant(-3);
}

void TestWindowMemory::damagedMemoryIsPassedOver() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    writeJournal(journalOf(recordCount));
    // The window as it opens with nothing remembered; going without a close, it keeps nothing.
    open();
    const QList<int> untouchedSplit = splitter()->sizes();
    window.reset();

    {
        QSettings state(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Somnara"),
                        QStringLiteral("state"));
        state.beginGroup(QStringLiteral("journals/") + QDir::cleanPath(QDir::currentPath()));
        state.setValue(key, value);
    }
    open();
    QVERIFY(checked(Names::sortByDateAction));
    QVERIFY(checked(Names::ascendingAction));
    QVERIFY(checked(Names::showAllAction));
    QCOMPARE(subjects(), QStringList({"a", "b", "c", "d", "e", "f"}));
    QCOMPARE(currentRow(), 1);
    QCOMPARE(pageView->toPlainText().trimmed(), QStringLiteral("Text a"));
    QCOMPARE(splitter()->sizes(), untouchedSplit);
}

QTEST_MAIN(TestWindowMemory)
#include "test_window_memory.moc"
