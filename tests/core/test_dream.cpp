/*
 * Tests DreamEngine against journals in a fresh temporary directory that is made current for each
 * test, with its DB subfolder as the data folder. Cells are addressed by view row: row 0 is the
 * header and row r shows record r-1 of the current view. Failures arrive as thrown Error objects,
 * which MessageOf turns into comparable strings, an empty string meaning success. Several tests
 * read data.xml byte for byte to prove what was or was not written.
 */
#include "core/datetime.h"
#include "core/dream.h"
#include "core/error.h"
#include "journal_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file never equals non-empty
// expected content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only Error is caught, so any other exception type still escapes and fails the test, and an empty
// result means the action threw nothing.
QString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Message();
    }
    return QString();
}

// Expected default file, byte for byte: CRLF line ends, tab indentation except the last clock
// line, which has eight spaces, and no line end after the closing tag; its 579 bytes and 28 lines
// are checked below.
const char* const DEFAULT_FILE = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
                                 "<Contents>\r\n"
                                 "\t<Clocks>\r\n"
                                 "\t\t<clock>time</clock>\r\n"
                                 "\t\t<clock>morning</clock>\r\n"
                                 "\t\t<clock>day</clock>\r\n"
                                 "\t\t<clock>evening</clock>\r\n"
                                 "\t\t<clock>night</clock>\r\n"
                                 "        <clock>?</clock>\r\n"
                                 "\t</Clocks>\r\n"
                                 "\t<Types>\r\n"
                                 "\t\t<type>dream</type>\r\n"
                                 "\t\t<type>lucid</type>\r\n"
                                 "\t\t<type>OOBE</type>\r\n"
                                 "\t</Types>\r\n"
                                 "\t<Places>\r\n"
                                 "\t\t<place>home</place>\r\n"
                                 "\t</Places>\r\n"
                                 "\t<Positions>\r\n"
                                 "\t\t<position>?</position>\r\n"
                                 "\t\t<position>back</position>\r\n"
                                 "\t\t<position>venter</position>\r\n"
                                 "\t\t<position>left side</position>\r\n"
                                 "\t\t<position>right side</position>\r\n"
                                 "\t</Positions>\r\n"
                                 "\t<Dreams>\r\n"
                                 "\t</Dreams>\r\n"
                                 "</Contents>";
} // namespace

class TestDream : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Working directory at start, restored in cleanup before the temporary directory is deleted.
    QString home;
    // Expected data folder: the DB subfolder of the temporary directory that init made current.
    QString db;

    // Passing false makes the engine use the DB subfolder of the current directory, while
    // currentFolderWhenAsked passes true to use the current directory itself.
    std::unique_ptr<DreamEngine> Open() {
        return std::make_unique<DreamEngine>(false, TestRegional());
    }

private slots:
    void initTestCase() { home = QDir::currentPath(); }
    // The engine finds its folder from the current directory, so each test must make its own empty
    // directory current first.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
        db = dir->filePath(QStringLiteral("DB"));
    }
    // The working directory is moved out first so that the temporary directory is not current
    // while it is removed.
    void cleanup() {
        QDir::setCurrent(home);
        dir.reset();
    }

    // Opening with no DB folder creates the folder and writes the default data file.
    void firstStartWritesTheDefaultFile() {
        auto dreams = Open();
        const QByteArray bytes = ReadAll(db + QStringLiteral("/data.xml"));
        QCOMPARE(bytes, QByteArray(DEFAULT_FILE));
        QCOMPARE(bytes.size(), 579);
        QCOMPARE(bytes.count("\r\n") + 1, 28);
        QCOMPARE(dreams->GetCount(), 0);
        QCOMPARE(dreams->GetDataFolder(), db);
        QCOMPARE(dreams->GetClocks(),
                 QStringList({"time", "morning", "day", "evening", "night", "?"}));
        QCOMPARE(dreams->GetTypes(), QStringList({"dream", "lucid", "OOBE"}));
        QCOMPARE(dreams->GetPlaces(), QStringList({"home"}));
        QCOMPARE(dreams->GetPositions(),
                 QStringList({"?", "back", "venter", "left side", "right side"}));
        dreams.reset();
        // ini.txt is checked only after the engine is destroyed by the reset above.
        QVERIFY(QFile::exists(db + QStringLiteral("/ini.txt")));
        QVERIFY(!QFile::exists(db + QStringLiteral("/Tracing.txt")));
    }

    void existingFolderGetsOnlyTheFile() {
        QDir().mkdir(db);
        QFile marker(db + QStringLiteral("/keep"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // The returned engine is destroyed at the end of this statement, before the folder is
        // listed.
        Open();
        QCOMPARE(QDir(db).entryList(QDir::Files, QDir::Name),
                 QStringList({"data.xml", "ini.txt", "keep"}));
    }

    void currentFolderWhenAsked() {
        DreamEngine dreams(true, TestRegional());
        QCOMPARE(dreams.GetDataFolder(), dir->path());
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("data.xml"))));
    }

    // The filter is applied as a uint8_t and the saved type index is expected to be max(0, filter
    // read as int8_t): 255 reads as -1 and saves 0 (dream), 1 saves 1 (lucid), 2 saves 2 (OOBE).
    void newDream_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("type");
        QTest::newRow("all types") << 255 << "dream";
        QTest::newRow("lucid") << 1 << "lucid";
        QTest::newRow("OOBE") << 2 << "OOBE";
    }
    void newDream() {
        QFETCH(int, filter);
        QFETCH(QString, type);
        auto dreams = Open();
        dreams->GetArrange().SetFilter(std::uint8_t(filter));
        dreams->NewDream();
        QCOMPARE(dreams->GetCount(), 1);
        QStringList cells;
        for (int column = 0; column < NUM_COLUMNS; ++column)
            cells << dreams->GetCellText(1, column);
        // The date cell shows two-digit day, month and year separated by dots, formatted here with
        // a fixed German locale so the expected text does not depend on the machine.
        const QString today = QLocale(QLocale::German).toString(QDate::currentDate(), u"dd.MM.yy");
        QCOMPARE(cells,
                 QStringList({today, "?", "S U B J E C T", type, "home", "?", "-1", "0", ""}));

        dreams->Save();
        const QByteArray saved = ReadAll(db + QStringLiteral("/data.xml"));
        // The saved record holds list indices rather than names: clock 5 is "?", place 0 is home
        // and position 0 is "?". The date is Today() as a whole number with no time part.
        const QByteArray expected =
            "<dt>" + QByteArray::number(qint64(Today())) +
            "</dt>\n\t\t\t<clock>5</clock>\n"
            "\t\t\t<subject>S U B J E C T</subject>\n\t\t\t<type>" +
            QByteArray::number(std::max(0, int(std::int8_t(filter)))) +
            "</type>\n\t\t\t<place>0</place>\n\t\t\t<position>0</position>\n"
            "\t\t\t<duration>0</duration>\n\t\t\t<clarity>-1</clarity>\n\t\t</Dream>";
        // The saved record uses LF line ends, unlike the CRLF default file, and an empty text
        // writes no text element.
        QVERIFY2(saved.contains(expected), saved.constData());
        QVERIFY(!saved.contains("<text"));
    }

    // Dates are day numbers with an optional fraction of a day, and a comma is accepted as the
    // decimal separator: 38334,4375 is 0.4375 of a day, which is 10.5 hours, shown as 10:30.
    void headerAndDateCells() {
        WriteJournal(db, {{.dt = "38334,4375"}, {.dt = "38334"}, {.dt = "38334.000347222"}});
        auto dreams = Open();
        QStringList titles;
        for (int column = 0; column < NUM_COLUMNS; ++column)
            titles << dreams->GetCellText(0, column);
        QCOMPARE(titles, QStringList({"Date", "Clock", "Subject", "Type", "Place", "Position",
                                      "Clarity", "Duration", "Lock"}));
        // Sorted by date: midnight, 00:00:30, 10:30.
        QCOMPARE(dreams->GetCellText(1, 0), QStringLiteral("13.12.04"));
        // A fraction of 0.000347222 is 30 seconds, which still adds a time part but shows as 00:00
        // because only hours and minutes are shown.
        QCOMPARE(dreams->GetCellText(2, 0), QStringLiteral("13.12.04 00:00"));
        QCOMPARE(dreams->GetCellText(3, 0), QStringLiteral("13.12.04 10:30"));
    }

    // Each row gives the text typed into a cell of the single fixture record, the cell's text
    // afterwards and the expected message. A rejected value leaves the fixture's value: clarity 1,
    // duration 0 and date 13.12.04. Integers accept a leading blank and a "$" hexadecimal prefix,
    // so "$10" is 16. A clock or place is typed as a list index, so 4 shows night and 1 shows
    // work.
    void setCellText_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        QTest::newRow("clarity with a letter") << 6 << "12a"
                                               << "1"
                                               << "'12a' is not a valid integer value";
        QTest::newRow("clarity after a blank") << 6 << " -3"
                                               << "-3"
                                               << "";
        QTest::newRow("clarity in hexadecimal") << 6 << "$10"
                                                << "16"
                                                << "";
        QTest::newRow("empty duration") << 7 << ""
                                        << "0"
                                        << "'' is not a valid integer value";
        QTest::newRow("date and time") << 0 << "1.2.05 7:15"
                                       << "01.02.05 07:15"
                                       << "";
        QTest::newRow("not a date") << 0 << "32.1.05"
                                    << "13.12.04"
                                    << "'32.1.05' is not a valid date and time";
        QTest::newRow("subject as typed") << 2 << "  <Сон> & ✓"
                                          << "  <Сон> & ✓"
                                          << "";
        QTest::newRow("clock index") << 1 << "4"
                                     << "night"
                                     << "";
        QTest::newRow("place index") << 4 << "1"
                                     << "work"
                                     << "";
    }
    void setCellText() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        // One default-built record, so every field starts at its fixture default.
        WriteJournal(db, {{}});
        auto dreams = Open();
        QCOMPARE(MessageOf([&] { dreams->SetCellText(1, column, text); }), error);
        QCOMPARE(dreams->GetCellText(1, column), shown);
    }

    // The text column keeps line breaks and markup as given; GetDream takes a record index, not a
    // view row.
    void textIsStoredUnchanged() {
        WriteJournal(db, {{}});
        auto dreams = Open();
        dreams->SetCellText(1, TEXT_COLUMN, QStringLiteral("one\ntwo <lucid>Луна</lucid>"));
        QCOMPARE(dreams->GetDream(0).GetText(), QStringLiteral("one\ntwo <lucid>Луна</lucid>"));
    }

    // Filter 0 shows only type 0. Changing a shown record to type 1 keeps it in the view until
    // Arrange runs again, which then drops it.
    void setCellTextDoesNotRearrange() {
        WriteJournal(db, {{.type = "0"}, {.type = "0"}});
        auto dreams = Open();
        dreams->GetArrange().SetFilter(0);
        dreams->GetArrange().Arrange();
        dreams->SetCellText(1, 3, QStringLiteral("1"));
        QCOMPARE(dreams->GetCount(), 2);
        QCOMPARE(dreams->GetCellText(1, 3), QStringLiteral("lucid"));
        dreams->GetArrange().Arrange();
        QCOMPARE(dreams->GetCount(), 1);
    }

    // DeleteDream takes a view row, and in date order row 1 is record A, so A is removed and B and
    // C remain.
    void deleteDreamTakesAViewIndex() {
        WriteJournal(db, {{.dt = "1", .subject = "A"},
                          {.dt = "2", .subject = "B"},
                          {.dt = "3", .subject = "C"}});
        auto dreams = Open();
        dreams->DeleteDream(1);
        QCOMPARE(dreams->GetCount(), 2);
        QCOMPARE(dreams->GetCellText(1, 2), QStringLiteral("A"));
        QCOMPARE(dreams->GetCellText(2, 2), QStringLiteral("C"));
    }

    // Deleting a list entry blanks it instead of removing it, so later indices keep their meaning.
    // Records that point at a blanked entry show an empty cell, and AddPlace appends even empty or
    // duplicate names.
    void blankedListEntries() {
        WriteJournal(db,
                     {{.place = "0", .subject = "at home"}, {.place = "1", .subject = "at work"}});
        auto dreams = Open();
        dreams->DeletePlace(0);
        QCOMPARE(dreams->GetPlaces(), QStringList({"", "work"}));
        QCOMPARE(dreams->GetPlaceCount(), 2);
        QCOMPARE(dreams->GetCellText(1, 4), QString());
        QCOMPARE(dreams->GetCellText(2, 4), QStringLiteral("work"));
        dreams->AddPlace(QString());
        dreams->AddPlace(QStringLiteral("work"));
        QCOMPARE(dreams->GetPlaces(), QStringList({"", "work", "", "work"}));
        dreams->DeletePosition(1);
        QCOMPARE(dreams->GetPositions(), QStringList({"?", ""}));
        QCOMPARE(dreams->GetCellText(1, 5), QString());
    }

    // Row r means record r-1, and that record index is what the message names: row 2 gives record
    // 1 and row 0 gives record -1, both outside a view of 1 record.
    void outsideTheViewIsRefused() {
        WriteJournal(db, {{}});
        auto dreams = Open();
        QCOMPARE(MessageOf([&] { dreams->GetCellText(2, 0); }),
                 QStringLiteral("Record 1 is outside the view of 1 records"));
        QCOMPARE(MessageOf([&] { dreams->SetCellText(0, 2, QStringLiteral("x")); }),
                 QStringLiteral("Record -1 is outside the view of 1 records"));
        QCOMPARE(MessageOf([&] { dreams->DeleteDream(1); }),
                 QStringLiteral("Record 1 is outside the view of 1 records"));
    }

    // Fields are parsed when a cell is read, so a hand-edited record with an empty clarity or
    // place index 7 still opens. Only those cells throw, while its other cells read normally.
    void fieldsOfHandMadeFiles() {
        WriteJournal(db, {{.clarity = "", .place = "7"}});
        auto dreams = Open();
        QCOMPARE(MessageOf([&] { dreams->GetCellText(1, 6); }),
                 QStringLiteral("'' is not a valid integer value"));
        QCOMPARE(MessageOf([&] { dreams->GetCellText(1, 4); }),
                 QStringLiteral("List index out of bounds (7)"));
        QCOMPARE(dreams->GetCellText(1, 2), QStringLiteral("subject"));
    }

    // Characters outside the declared Windows-1251 encoding, including one beyond the BMP, must
    // come back unchanged after Save and reopen, in the subject, the text and a list entry.
    void everyCharacterSurvivesASave() {
        const QString subject = QStringLiteral("Полёт над морем ✓ 夢 \U0001F319");
        WriteJournal(db, {{.subject = subject}});
        {
            auto dreams = Open();
            QCOMPARE(dreams->GetCellText(1, 2), subject);
            dreams->SetCellText(1, TEXT_COLUMN, subject + QStringLiteral("\n€"));
            dreams->AddPosition(QStringLiteral("на спине ✓"));
            dreams->Save();
        }
        auto dreams = Open();
        QCOMPARE(dreams->GetCellText(1, 2), subject);
        QCOMPARE(dreams->GetDream(0).GetText(), subject + QStringLiteral("\n€"));
        QCOMPARE(dreams->GetPositions().last(), QStringLiteral("на спине ✓"));
    }

    // Without Save, destroying the engine must leave data.xml byte-identical, even after a new
    // record and an edited cell.
    void unsavedChangesLeaveTheFile() {
        WriteJournal(db, {{}});
        const QByteArray before = ReadAll(db + QStringLiteral("/data.xml"));
        {
            auto dreams = Open();
            dreams->NewDream();
            dreams->SetCellText(1, 2, QStringLiteral("changed"));
        }
        QCOMPARE(ReadAll(db + QStringLiteral("/data.xml")), before);
    }

    // A data.xml that fails to parse makes construction throw an Error naming the path with its
    // line and column. The file must stay byte-identical, and no other file, not even ini.txt, may
    // be created.
    void damagedFileIsNeverTouched() {
        QDir().mkdir(db);
        const QByteArray damaged = "<?xml version=\"1.0\"?>\n<Contents><Dreams></Contents>";
        QFile file(db + QStringLiteral("/data.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        const QString message = MessageOf([&] { Open(); });
        QVERIFY2(message.contains(db + QStringLiteral("/data.xml")) &&
                     message.contains(u"line 2, column"),
                 qPrintable(message));
        QCOMPARE(ReadAll(db + QStringLiteral("/data.xml")), damaged);
        QCOMPARE(QDir(db).entryList(QDir::Files), QStringList({"data.xml"}));
    }
};

QTEST_GUILESS_MAIN(TestDream)
#include "test_dream.moc"
