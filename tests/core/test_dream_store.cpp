/*
 * Drives DreamStore end to end against real files in a fresh temporary folder for each test.
 * writeJournal from the fixture writes data.xml, open() loads it, and readFile compares the saved
 * bytes. The tests fix the store's contract. Table rows are view index plus one, with row 0 as the
 * header. dream() and deleteDream take view indices, and record() takes document indices. Name
 * lists blank removed entries instead of shifting them. Observers hear each change in the order
 * they were added. Records that cannot be read are kept as they were. A file that fails to parse
 * is never written.
 */
#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/dream_store_observer.h"
#include "core/error.h"
#include "journal_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QtNumeric>
#include <algorithm>

namespace {
// Runs the action and returns the message of any Error it throws, or an empty string when nothing
// is thrown, so that tests can compare the message of a refused call with "" for a call that
// succeeds. Other exception types are not caught.
QString messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

// Writes down each change it hears, with the record as the store announced it, and its name in
// a list shared by every listener, to show the order in which they were told.
class Listener : public DreamStoreObserver {
public:
    Listener(QStringList& everyone, const QString& name) : everyone(everyone), name(name) {}

    QStringList heard;

    void recordChanged(const Dream& dream, Column column) override {
        // Indexed by int(column), so the order must follow the values of Column; the tenth name,
        // text, lies past the nine table columns that the store shows.
        static const char* const fields[] = {"date",     "clock",   "subject",  "type", "place",
                                             "position", "clarity", "duration", "lock", "text"};
        // value_or(-1) and value_or(-100) write a visible marker for an absent date or clarity, so
        // a field that failed to convert shows up in the expected strings.
        hear(QStringLiteral("record %1 %2 changed: '%3' at %4, clarity %5, '%6'")
                 .arg(dream.record)
                 .arg(QString::fromLatin1(fields[int(column)]), dream.subject)
                 .arg(dream.dateTime.value_or(-1))
                 .arg(dream.clarity.value_or(-100))
                 .arg(dream.text));
    }
    void recordAdded(const Dream& dream) override {
        hear(QStringLiteral("record %1 added: '%2' of type %3")
                 .arg(dream.record)
                 .arg(dream.subject)
                 .arg(dream.type.value_or(-1)));
    }
    void recordDeleted(int record) override {
        hear(QStringLiteral("record %1 deleted").arg(record));
    }
    void nameAdded(NameListKind kind, const QString& name) override {
        hear(QStringLiteral("list %1 added '%2'").arg(int(kind)).arg(name));
    }
    void nameRenamed(NameListKind kind, int i, const QString& name) override {
        hear(QStringLiteral("list %1 entry %2 renamed '%3'").arg(int(kind)).arg(i).arg(name));
    }
    void nameRemoved(NameListKind kind, int i) override {
        hear(QStringLiteral("list %1 entry %2 removed").arg(int(kind)).arg(i));
    }

private:
    // Each notice adds one entry to this listener and one to the shared list, so with two
    // listeners the shared list grows by two per change.
    void hear(const QString& change) {
        heard << change;
        everyone << name;
    }

    QStringList& everyone;
    QString name;
};

// The exact bytes that a first start must write: CRLF line ends, tab indentation except for the
// sixth clock, which is indented with eight spaces, and no line end after the last tag. The test
// compares the file with this literal, its size and its line count, so any change here must match
// the store byte for byte.
const char* const defaultJournal = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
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

class TestDreamStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The working folder at start, restored after each test.
    QString home;
    // Path of the data folder inside the temporary folder, where open() puts the store.
    QString db;

    // Builds the store on ./DB. init() made the temporary folder current, so this is the same path
    // as db.
    std::unique_ptr<DreamStore> open() {
        return std::make_unique<DreamStore>(QDir::currentPath() + QStringLiteral("/DB"),
                                            testRegional());
    }

private slots:
    void initTestCase() { home = QDir::currentPath(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Each test runs with a fresh, empty temporary folder as the current directory, so the DB
        // folder never carries over between tests.
        QDir::setCurrent(dir->path());
        db = dir->filePath(QStringLiteral("DB"));
    }
    void cleanup() {
        // The original folder is restored before dir is reset, so the temporary folder is no
        // longer current when it is removed.
        QDir::setCurrent(home);
        dir.reset();
    }

    void firstStartWritesTheDefaultFile() {
        auto dreams = open();
        const QByteArray bytes = readFile(db + QStringLiteral("/data.xml"));
        QCOMPARE(bytes, QByteArray(defaultJournal));
        // The size and the line count (27 CRLFs plus one) guard against a change in the literal
        // and in the writer that would still leave the two equal.
        QCOMPARE(bytes.size(), 579);
        QCOMPARE(bytes.count("\r\n") + 1, 28);
        QCOMPARE(dreams->count(), 0);
        QCOMPARE(dreams->dataFolder(), db);
        QCOMPARE(dreams->names(NameListKind::Clocks),
                 QStringList({"time", "morning", "day", "evening", "night", "?"}));
        QCOMPARE(dreams->names(NameListKind::Types), QStringList({"dream", "lucid", "OOBE"}));
        QCOMPARE(dreams->names(NameListKind::Places), QStringList({"home"}));
        QCOMPARE(dreams->names(NameListKind::Positions),
                 QStringList({"?", "back", "venter", "left side", "right side"}));
        // ini.txt is checked only after the store is destroyed, and Tracing.txt must not exist
        // even then.
        dreams.reset();
        QVERIFY(QFile::exists(db + QStringLiteral("/ini.txt")));
        QVERIFY(!QFile::exists(db + QStringLiteral("/Tracing.txt")));
    }

    void existingFolderGetsOnlyTheFile() {
        // A folder that already exists, with an unrelated file in it, must be kept: the store only
        // adds data.xml and ini.txt next to it.
        QDir().mkdir(db);
        QFile marker(db + QStringLiteral("/keep"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        open();
        QCOMPARE(QDir(db).entryList(QDir::Files, QDir::Name),
                 QStringList({"data.xml", "ini.txt", "keep"}));
    }

    void currentFolderWhenAsked() {
        // Given the current folder itself instead of ./DB, the store keeps its files directly
        // there.
        DreamStore dreams(QDir::currentPath(), testRegional());
        QCOMPARE(dreams.dataFolder(), dir->path());
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("data.xml"))));
    }

    void newDream_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("type");
        // For allKinds the new dream gets type 0; a filter on one kind makes the new dream of that
        // kind, so it stays in the view.
        QTest::newRow("all types") << DreamArrangement::allKinds << "dream";
        QTest::newRow("lucid") << 1 << "lucid";
        QTest::newRow("OOBE") << 2 << "OOBE";
    }
    void newDream() {
        QFETCH(int, filter);
        QFETCH(QString, type);
        auto dreams = open();
        dreams->arrangement().setKindFilter(filter);
        dreams->newDream();
        QCOMPARE(dreams->count(), 1);
        QStringList cells;
        // Row 1 is the new dream, because row 0 of the table is the header.
        for (int column = 0; column < tableColumnCount; ++column)
            cells << dreams->cellText(1, Column(column));
        const QString todayText =
            QLocale(QLocale::German).toString(QDate::currentDate(), u"dd.MM.yy");
        // The defaults: today's date with no time, clock "?" (index 5), the placeholder subject,
        // the first place, position "?" (index 0), clarity -1, duration 0 and an empty lock cell.
        QCOMPARE(cells,
                 QStringList({todayText, "?", "S U B J E C T", type, "home", "?", "-1", "0", ""}));

        dreams->save();
        const QByteArray saved = readFile(db + QStringLiteral("/data.xml"));
        // std::max(0, filter) turns the all-kinds filter into type 0, as the first row expects. A
        // new dream is saved with no text element, which the next check confirms.
        const QByteArray expected =
            "<dt>" + QByteArray::number(qint64(today())) +
            "</dt>\n\t\t\t<clock>5</clock>\n"
            "\t\t\t<subject>S U B J E C T</subject>\n\t\t\t<type>" +
            QByteArray::number(std::max(0, filter)) +
            "</type>\n\t\t\t<place>0</place>\n\t\t\t<position>0</position>\n"
            "\t\t\t<duration>0</duration>\n\t\t\t<clarity>-1</clarity>\n\t\t</Dream>";
        QVERIFY2(saved.contains(expected), saved.constData());
        QVERIFY(!saved.contains("<text"));
    }

    void headerAndDateCells() {
        // A comma is accepted as the decimal separator. 0.4375 of a day is 10.5 hours, shown as
        // 10:30, and 0.000347222 of a day is about 30 seconds, shown as 00:00 because only minutes
        // are displayed. A whole day count shows the date alone.
        writeJournal(db, {{.dt = "38334,4375"}, {.dt = "38334"}, {.dt = "38334.000347222"}});
        auto dreams = open();
        QStringList titles;
        for (int column = 0; column < tableColumnCount; ++column)
            titles << dreams->cellText(0, Column(column));
        // Row 0 gives the column titles instead of a record.
        QCOMPARE(titles, QStringList({"Date", "Clock", "Subject", "Type", "Place", "Position",
                                      "Clarity", "Duration", "Lock"}));
        // Sorted by date: midnight, 00:00:30, 10:30.
        QCOMPARE(dreams->cellText(1, Column::Date), QStringLiteral("13.12.04"));
        QCOMPARE(dreams->cellText(2, Column::Date), QStringLiteral("13.12.04 00:00"));
        QCOMPARE(dreams->cellText(3, Column::Date), QStringLiteral("13.12.04 10:30"));
    }

    void setCellText_data() {
        QTest::addColumn<Column>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error");
        // When the text is refused, the cell keeps the fixture's value and the Error carries the
        // message; "shown" is what the cell reads afterwards.
        QTest::newRow("clarity with a letter") << Column::Clarity << "12a"
                                               << "1"
                                               << "'12a' is not a valid integer value";
        QTest::newRow("clarity after a blank") << Column::Clarity << " -3"
                                               << "-3"
                                               << "";
        // A leading $ reads the rest as hexadecimal: $10 is 16.
        QTest::newRow("clarity in hexadecimal") << Column::Clarity << "$10"
                                                << "16"
                                                << "";
        QTest::newRow("empty duration") << Column::Duration << ""
                                        << "0"
                                        << "'' is not a valid integer value";
        QTest::newRow("date and time") << Column::Date << "1.2.05 7:15"
                                       << "01.02.05 07:15"
                                       << "";
        QTest::newRow("not a date") << Column::Date << "32.1.05"
                                    << "13.12.04"
                                    << "'32.1.05' is not a valid date and time";
        QTest::newRow("subject as typed") << Column::Subject << "  <Сон> & ✓"
                                          << "  <Сон> & ✓"
                                          << "";
        // List columns take an index and show the entry: index 4 of the fixture's clocks is
        // "night" and index 1 of its places is "work".
        QTest::newRow("clock index") << Column::Clock << "4"
                                     << "night"
                                     << "";
        QTest::newRow("place index") << Column::Place << "1"
                                     << "work"
                                     << "";
    }
    void setCellText() {
        QFETCH(Column, column);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        writeJournal(db, {{}});
        auto dreams = open();
        // An empty expected error means that the call must not throw.
        QCOMPARE(messageOf([&] { dreams->setCellText(1, column, text); }), error);
        QCOMPARE(dreams->cellText(1, column), shown);
    }

    void textIsStoredUnchanged() {
        writeJournal(db, {{}});
        auto dreams = open();
        dreams->setText(1, QStringLiteral("one\ntwo <lucid>Луна</lucid>"));
        QCOMPARE(dreams->dreamNode(0).text(), QStringLiteral("one\ntwo <lucid>Луна</lucid>"));
    }

    void setCellTextDoesNotRearrange() {
        writeJournal(db, {{.type = "0"}, {.type = "0"}});
        auto dreams = open();
        dreams->arrangement().setKindFilter(0);
        dreams->arrangement().arrange();
        // Changing the type puts the record outside the kind filter, but the view keeps it until
        // arrange() runs again; the count goes from 2 to 1 only after that.
        dreams->setCellText(1, Column::Type, QStringLiteral("1"));
        QCOMPARE(dreams->count(), 2);
        QCOMPARE(dreams->cellText(1, Column::Type), QStringLiteral("lucid"));
        dreams->arrangement().arrange();
        QCOMPARE(dreams->count(), 1);
    }

    void deleteDreamTakesAViewIndex() {
        writeJournal(db, {{.dt = "1", .subject = "A"},
                          {.dt = "2", .subject = "B"},
                          {.dt = "3", .subject = "C"}});
        auto dreams = open();
        // deleteDream takes a view index, not a table row: index 1 is B, the second record by
        // date, so A and C remain at rows 1 and 2.
        dreams->deleteDream(1);
        QCOMPARE(dreams->count(), 2);
        QCOMPARE(dreams->cellText(1, Column::Subject), QStringLiteral("A"));
        QCOMPARE(dreams->cellText(2, Column::Subject), QStringLiteral("C"));
    }

    void blankedListEntries() {
        writeJournal(db,
                     {{.place = "0", .subject = "at home"}, {.place = "1", .subject = "at work"}});
        auto dreams = open();
        // Removing an entry blanks it in place, so later indices and the records that use them
        // stay the same and the count stays 2.
        dreams->removeName(NameListKind::Places, 0);
        QCOMPARE(dreams->names(NameListKind::Places), QStringList({"", "work"}));
        QCOMPARE(dreams->nameCount(NameListKind::Places), 2);
        QCOMPARE(dreams->cellText(1, Column::Place), QString());
        QCOMPARE(dreams->cellText(2, Column::Place), QStringLiteral("work"));
        // The list accepts empty names and duplicates; it does not search for an existing entry.
        dreams->addName(NameListKind::Places, QString());
        dreams->addName(NameListKind::Places, QStringLiteral("work"));
        QCOMPARE(dreams->names(NameListKind::Places), QStringList({"", "work", "", "work"}));
        dreams->removeName(NameListKind::Positions, 1);
        // Removing index 1 blanks the entry that the fixture's records point to, so the position
        // cell becomes empty.
        QCOMPARE(dreams->names(NameListKind::Positions), QStringList({"?", ""}));
        QCOMPARE(dreams->cellText(1, Column::Position), QString());
    }

    void renamedEntryKeepsItsIndex() {
        writeJournal(db, {{.place = "1"}});
        auto dreams = open();
        dreams->renameName(NameListKind::Places, 1, QStringLiteral("office"));
        QCOMPARE(dreams->names(NameListKind::Places), QStringList({"home", "office"}));
        QCOMPARE(dreams->cellText(1, Column::Place), QStringLiteral("office"));
        // The clock list has six entries, 0 to 5, so index 6 is refused with the index in the
        // message.
        QCOMPARE(messageOf([&] { dreams->renameName(NameListKind::Clocks, 6, QString()); }),
                 QStringLiteral("List index out of bounds (6)"));
    }

    // A record read whole: every field that converts, and nothing for one that does not.
    void dreamReadsEveryField_data() {
        QTest::addColumn<FixtureDream>("record");
        // When set, NaN is written into the record's dt after load, to test a date that exists but
        // does not convert.
        QTest::addColumn<bool>("dateStoredAsNan"); // a date the file cannot hold as a number
        QTest::addColumn<QVariant>("dateTime");    // invalid: std::nullopt
        QTest::addColumn<QVariant>("clarity");
        QTest::addColumn<QVariant>("duration");
        const FixtureDream readable{.dt = "38334,4375",
                                    .type = "1",
                                    .clarity = "2",
                                    .duration = "30",
                                    .place = "1",
                                    .subject = "Flight <over> the sea"};
        FixtureDream unrated = readable;
        unrated.clarity = "?";
        QTest::newRow("every field")
            << readable << false << QVariant(38334.4375) << QVariant(2) << QVariant(30);
        QTest::newRow("unreadable clarity")
            << unrated << false << QVariant(38334.4375) << QVariant() << QVariant(30);
        QTest::newRow("unreadable date and clarity")
            << unrated << true << QVariant() << QVariant() << QVariant(30);
    }
    void dreamReadsEveryField() {
        QFETCH(FixtureDream, record);
        QFETCH(bool, dateStoredAsNan);
        QFETCH(QVariant, dateTime);
        QFETCH(QVariant, clarity);
        QFETCH(QVariant, duration);
        // The record sorts after the first one, so view index 1 is document index 1.
        writeJournal(db, {{.dt = "1"}, record});
        auto dreams = open();
        dreams->setText(2, QStringLiteral("I <lucid>flew</lucid>"));
        // setDt on the document node bypasses setCellText, so the NaN reaches the stored record
        // unchecked.
        if (dateStoredAsNan)
            dreams->dreamNode(1).setDt(qQNaN());
        const Dream dream = dreams->dream(1);
        QCOMPARE(dream.record, 1);
        QCOMPARE(dream.dateTime.has_value(), dateTime.isValid());
        if (dateTime.isValid())
            QCOMPARE(*dream.dateTime, dateTime.toDouble());
        QCOMPARE(dream.clock, std::optional<int>(1));
        QCOMPARE(dream.subject, QStringLiteral("Flight <over> the sea"));
        QCOMPARE(dream.type, std::optional<int>(1));
        QCOMPARE(dream.place, std::optional<int>(1));
        QCOMPARE(dream.position, std::optional<int>(1));
        QCOMPARE(dream.clarity.has_value(), clarity.isValid());
        if (clarity.isValid())
            QCOMPARE(*dream.clarity, clarity.toInt());
        QCOMPARE(dream.duration, std::optional<int>(duration.toInt()));
        QCOMPARE(dream.text, QStringLiteral("I <lucid>flew</lucid>"));
        // The view holds two records, 0 and 1, so view index 2 is refused.
        QCOMPARE(messageOf([&] { dreams->dream(2); }),
                 QStringLiteral("Record 2 is outside the view of 2 records"));
    }

    // By its place in the document, a record is read whatever the view filters out or reorders.
    void recordReadsOutsideTheView() {
        writeJournal(db, {{.dt = "2", .type = "1", .subject = "later"},
                          {.dt = "1", .type = "0", .subject = "earlier"}});
        auto dreams = open();
        // With only kind 0 shown, the view holds just "earlier", document index 1, while the
        // document still has both records.
        dreams->arrangement().setKindFilter(0);
        dreams->arrangement().arrange();
        QCOMPARE(dreams->count(), 1);
        QCOMPARE(dreams->recordCount(), 2);
        QCOMPARE(dreams->dream(0).record, 1);
        // record() takes a document index and ignores the filter, so the hidden record 0 can still
        // be read.
        const Dream hidden = dreams->record(0);
        QCOMPARE(hidden.record, 0);
        QCOMPARE(hidden.subject, QStringLiteral("later"));
        QCOMPARE(hidden.type, std::optional<int>(1));
        QCOMPARE(messageOf([&] { dreams->record(2); }),
                 QStringLiteral("List index out of bounds (2)"));
    }

    // Every observer hears every change, with the record's place in the document at the time
    // of the change (not its row in a filtered view) and the record as the change left it.
    void observersHearEveryChange() {
        writeJournal(db, {{.dt = "3", .type = "1", .subject = "lucid"},
                          {.dt = "1", .type = "0", .subject = "first"},
                          {.dt = "2", .type = "0", .clarity = "4", .subject = "second"}});
        auto dreams = open();
        QStringList told;
        Listener first(told, QStringLiteral("first")), second(told, QStringLiteral("second"));
        dreams->addObserver(&first);
        dreams->addObserver(&second);
        // Ordinary dreams only: view index 0 is record 1, view index 1 is record 2.
        dreams->arrangement().setKindFilter(0);
        dreams->arrangement().arrange();

        // View index 0 is "first", document index 1; after it is deleted, "second" moves from
        // document index 2 to 1, which is why every later notice names record 1.
        dreams->deleteDream(0);
        // Now record 1 ("second") is view index 0, table row 1.
        dreams->setDateTime(1, 38000.5);
        dreams->setCellText(1, Column::Subject, QStringLiteral("flying"));
        dreams->setText(1, QStringLiteral("over <b>the sea</b>"));
        // The new dream takes document index 2 and, under the kind filter, type 0.
        dreams->newDream();
        dreams->addName(NameListKind::Places, QStringLiteral("forest"));
        dreams->renameName(NameListKind::Places, 1, QStringLiteral("office"));
        dreams->removeName(NameListKind::Positions, 0);

        // Lists are numbered by int(NameListKind): 2 for the places, 3 for the positions. Each
        // notice carries the record as the change left it, so the date change already shows
        // 38000.5 and the text change shows the new subject.
        QCOMPARE(first.heard, QStringList({
                                  "record 1 deleted",
                                  "record 1 date changed: 'second' at 38000.5, clarity 4, ''",
                                  "record 1 subject changed: 'flying' at 38000.5, clarity 4, ''",
                                  "record 1 text changed: 'flying' at 38000.5, clarity 4, "
                                  "'over <b>the sea</b>'",
                                  "record 2 added: 'S U B J E C T' of type 0",
                                  "list 2 added 'forest'",
                                  "list 2 entry 1 renamed 'office'",
                                  "list 3 entry 0 removed",
                              }));
        QCOMPARE(second.heard, first.heard);
        // Each change is told to the observers in the order they were added.
        QStringList inTurn;
        // Eight changes, each heard by "first" and then by "second", give sixteen entries.
        for (int change = 0; change < 8; ++change)
            inTurn << QStringLiteral("first") << QStringLiteral("second");
        QCOMPARE(told, inTurn);

        // A removed observer hears nothing more; the others go on.
        dreams->removeObserver(&first);
        // Row 2 is the new dream, whose date is today, as the expected text shows.
        dreams->setCellText(2, Column::Clarity, QStringLiteral("7"));
        QCOMPARE(first.heard.size(), 8);
        QCOMPARE(second.heard.last(), QStringLiteral("record 2 clarity changed: 'S U B J E C T' "
                                                     "at %1, clarity 7, ''")
                                          .arg(today()));
        // Added again, it is told after the one that stayed.
        dreams->addObserver(&first);
        dreams->deleteDream(1);
        // The entries from index 16 on are "second" for the clarity change, then "second" and
        // "first" for the deletion, because the re-added observer now comes last.
        QCOMPARE(told.mid(16), QStringList({"second", "second", "first"}));
        QCOMPARE(first.heard.last(), QStringLiteral("record 2 deleted"));
    }

    // Telling the observers reads the changed record whole, and reading a record, as the find
    // and the statistics do, only looks: a record without a text or with a field that does not
    // convert is saved as it was, with no element added.
    void readingARecordLeavesTheDocument() {
        // The first record's clarity "x" cannot convert, and the second record has no text
        // element.
        writeJournal(db, {{.clarity = "x"}, {.subject = "second"}});
        auto dreams = open();
        QStringList told;
        Listener listener(told, QStringLiteral("listener"));
        dreams->addObserver(&listener);
        dreams->setCellText(1, Column::Subject, QStringLiteral("first"));
        dreams->save();
        const QByteArray saved = readFile(db + QStringLiteral("/data.xml"));
        QVERIFY(!saved.contains("<text"));
        // Reading both records must not add elements or normalise fields, so a second save writes
        // the same bytes.
        QVERIFY(!dreams->record(0).clarity);
        QCOMPARE(dreams->record(1).text, QString());
        dreams->save();
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), saved);
        // Only the subject change is told; save() and record() notify no one.
        QCOMPARE(told.size(), 1);
    }

    void outsideTheViewIsRefused() {
        writeJournal(db, {{}});
        auto dreams = open();
        // Table row 2 is view index 1, and row 0 is view index -1, both outside a view of one
        // record. deleteDream takes the view index directly, so 1 is refused as is.
        QCOMPARE(messageOf([&] { dreams->cellText(2, Column::Date); }),
                 QStringLiteral("Record 1 is outside the view of 1 records"));
        QCOMPARE(messageOf([&] { dreams->setCellText(0, Column::Subject, QStringLiteral("x")); }),
                 QStringLiteral("Record -1 is outside the view of 1 records"));
        QCOMPARE(messageOf([&] { dreams->deleteDream(1); }),
                 QStringLiteral("Record 1 is outside the view of 1 records"));
    }

    void fieldsOfHandMadeFiles() {
        writeJournal(db, {{.clarity = "", .place = "7"}});
        auto dreams = open();
        // A field that does not convert is refused only when its cell is read; the other cells of
        // the record still read normally.
        QCOMPARE(messageOf([&] { dreams->cellText(1, Column::Clarity); }),
                 QStringLiteral("'' is not a valid integer value"));
        QCOMPARE(messageOf([&] { dreams->cellText(1, Column::Place); }),
                 QStringLiteral("List index out of bounds (7)"));
        QCOMPARE(dreams->cellText(1, Column::Subject), QStringLiteral("subject"));
    }

    // Records whose keys cannot be read are listed once at load, with their place and why; the
    // rest of the journal works, and those records are saved as they were.
    void unreadableRecordsAreListedAtLoad() {
        // Records 1 and 3 by document index are unreadable: one has a NaN date and an empty
        // clarity, the other a non-integer type and a fractional duration.
        writeJournal(db, {{.dt = "2"},
                          {.dt = "NaN", .clarity = ""},
                          {.dt = "1"},
                          {.type = "x", .duration = "9.5"}});
        // The same checks run before and after a save, which shows that the unreadable records are
        // written back as they were and load again the same way.
        const auto check = [](DreamStore& dreams) {
            const std::vector<UnreadableRecord>& unreadable = dreams.unreadableRecords();
            QCOMPARE(unreadable.size(), std::size_t(2));
            QCOMPARE(unreadable[0].record, 1);
            QCOMPARE(unreadable[0].reason,
                     QStringLiteral("<dt>: 'NaN' is not a valid floating point value; "
                                    "<clarity>: '' is not a valid integer value"));
            QCOMPARE(unreadable[1].record, 3);
            QCOMPARE(unreadable[1].reason,
                     QStringLiteral("<duration>: '9.5' is not a valid integer value; "
                                    "<type>: 'x' is not a valid integer value"));
            QCOMPARE(dreams.count(), 4);
            // The readable dt 1 (record 2) sorts first; the record with the NaN date (record 1)
            // sorts last of the four.
            QCOMPARE(dreams.arrangement().record(0), 2);
            QCOMPARE(dreams.arrangement().record(3), 1);
            // Row 4 is that last record, so its date cell throws while its subject still reads.
            QCOMPARE(messageOf([&] { dreams.cellText(4, Column::Date); }),
                     QStringLiteral("'NaN' is not a valid floating point value"));
            QCOMPARE(dreams.cellText(4, Column::Subject), QStringLiteral("subject"));
        };
        {
            auto dreams = open();
            // Line numbers come from the fixture's layout of the file; the report numbers records
            // from 1, so document index 1 is shown as record 2.
            QCOMPARE(dreams->unreadableRecords()[0].line, 9);
            QCOMPARE(dreams->unreadableRecords()[1].line, 11);
            QCOMPARE(unreadableRecordsReport(dreams->unreadableRecords()),
                     QStringLiteral("2 records cannot be read whole. They are shown with the "
                                    "unreadable cells empty, sort after the others, and are saved "
                                    "as they are:\n"
                                    "record 2 (line 9): <dt>: 'NaN' is not a valid floating point "
                                    "value; <clarity>: '' is not a valid integer value\n"
                                    "record 4 (line 11): <duration>: '9.5' is not a valid integer "
                                    "value; <type>: 'x' is not a valid integer value"));
            check(*dreams);
            dreams->save();
        }
        auto dreams = open();
        check(*dreams);
    }

    // A day count that is a number but no date sorts as a number and shows no date.
    void dayCountPastTheDates() {
        // A day count this large parses, so the record is not unreadable, but it sorts after 38334
        // and its date cell is empty.
        writeJournal(db, {{.dt = "9200000000000000000"}, {.dt = "38334"}});
        auto dreams = open();
        QVERIFY(dreams->unreadableRecords().empty());
        QCOMPARE(dreams->arrangement().record(0), 1);
        QCOMPARE(dreams->cellText(2, Column::Date), QString());
    }

    // Loading and saving tell how far they have come, ending at the whole.
    void progressIsReported() {
        // Ten thousand records give loading and saving enough work to report progress more than
        // once.
        writeJournal(db, QList<FixtureDream>(10000, FixtureDream{}));
        std::vector<double> loaded;
        DreamStore dreams(db, testRegional(), [&](double share) { loaded.push_back(share); });
        QVERIFY(loaded.size() >= 3);
        QVERIFY(std::is_sorted(loaded.begin(), loaded.end()));
        QVERIFY(loaded.front() >= 0);
        QCOMPARE(loaded.back(), 1.0);
        std::vector<double> saved;
        dreams.save([&](double share) { saved.push_back(share); });
        QVERIFY(saved.size() >= 2);
        QVERIFY(std::is_sorted(saved.begin(), saved.end()));
        QCOMPARE(saved.back(), 1.0);
    }

    void everyCharacterSurvivesASave() {
        // Cyrillic, symbols, Han and a character outside the Basic Multilingual Plane must all
        // read back unchanged after a save and a reload.
        const QString subject = QStringLiteral("Полёт над морем ✓ 夢 \U0001F319");
        writeJournal(db, {{.subject = subject}});
        {
            auto dreams = open();
            QCOMPARE(dreams->cellText(1, Column::Subject), subject);
            dreams->setText(1, subject + QStringLiteral("\n€"));
            dreams->addName(NameListKind::Positions, QStringLiteral("на спине ✓"));
            dreams->save();
        }
        auto dreams = open();
        QCOMPARE(dreams->cellText(1, Column::Subject), subject);
        QCOMPARE(dreams->dreamNode(0).text(), subject + QStringLiteral("\n€"));
        QCOMPARE(dreams->names(NameListKind::Positions).last(), QStringLiteral("на спине ✓"));
    }

    void unsavedChangesLeaveTheFile() {
        writeJournal(db, {{}});
        const QByteArray before = readFile(db + QStringLiteral("/data.xml"));
        {
            auto dreams = open();
            // Changes are made in memory only; destroying the store without save() must leave
            // data.xml byte for byte as it was.
            dreams->newDream();
            dreams->setCellText(1, Column::Subject, QStringLiteral("changed"));
        }
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), before);
    }

    void damagedFileIsNeverTouched() {
        QDir().mkdir(db);
        const QByteArray damaged = "<?xml version=\"1.0\"?>\n<Contents><Dreams></Contents>";
        QFile file(db + QStringLiteral("/data.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        const QString message = messageOf([&] { open(); });
        // The error must name the file and the line and column of the fault.
        QVERIFY2(message.contains(db + QStringLiteral("/data.xml")) &&
                     message.contains(u"line 2, column"),
                 qPrintable(message));
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), damaged);
        // A failed load writes nothing: neither a default file nor ini.txt appears.
        QCOMPARE(QDir(db).entryList(QDir::Files), QStringList({"data.xml"}));
    }
};

QTEST_GUILESS_MAIN(TestDreamStore)
#include "test_dream_store.moc"
