#include "core/cp1251.h"
#include "core/error.h"
#include "core/journal_document.h"
#include "core/journal_lock.h"
#include "gui/object_names.h"
#include "window_fixture.h"

#include <QMap>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

namespace Names = ObjectName::MainWindow;

const QByteArray journalXml = toCp1251(QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<Contents>"
    "<Clocks><clock>night</clock><clock>morning</clock></Clocks>"
    "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
    "<Places><place>home</place></Places><Positions><position>back</position></Positions>"
    "<Dreams>"
    "<Dream><dt>38001</dt><clock>0</clock><subject>Sea</subject><type>0</type><place>0</place>"
    "<position>0</position><clarity>1</clarity><duration>10</duration><text>Text 1</text></Dream>"
    "<Dream><dt>38002</dt><clock>1</clock><subject>Moon</subject><type>1</type><place>0</place>"
    "<position>0</position><clarity>2</clarity><duration>20</duration><text>Text 2</text></Dream>"
    "</Dreams></Contents>"));

QStringList savedSubjects() {
    JournalDocument document(QStringLiteral("DB/data.xml"), u'.');
    const DreamList dreams = document.root().dreams();
    QStringList subjects;
    for (int i = 0; i < dreams.count(); ++i)
        subjects.append(dreams.at(i).subject());
    return subjects;
}

// Every file under DB with its bytes, to show that nothing was touched.
QMap<QString, QByteArray> filesOfDb() {
    QMap<QString, QByteArray> files;
    const QDir db(QStringLiteral("DB"));
    for (const QString& name : db.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name, readFile(db.filePath(name)));
    return files;
}

const QString changeLogPath = QStringLiteral("DB/data.xml.changes");

} // namespace

// The run of the main window as a whole: what reaches the disk when it ends in each way, when
// it cannot save, and when an earlier run did not end at all.
class TestDurableWindow : public WindowFixture {
    Q_OBJECT

public:
    // Typing into the cell editors needs the window active.
    TestDurableWindow() : WindowFixture(Wait::Active) {}

private:
    // Leaves the subject of a row typed into its open editor, not yet stored.
    void typeSubject(int row, const QString& subject) {
        click(row, Column::Lock);
        click(row, Column::Subject);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type(subject);
    }

    QStringList dates() const {
        QStringList dates;
        for (int row = 1; row <= table->model()->rowCount(); ++row)
            dates.append(shown(row, Column::Date));
        dates.sort();
        return dates;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // A second window on the same journal refuses to open and writes nothing; the first one
    // saves as usual, and after it the journal opens again.
    void secondWindowIsRefused() {
        writeJournal(journalXml);
        open();
        trigger(Names::newDreamAction);
        const QMap<QString, QByteArray> before = filesOfDb();
        QVERIFY(before.contains(QStringLiteral("data.xml.lock")));
        try {
            MainWindow second;
            QFAIL("a second window opened the journal");
        } catch (const Error& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("This journal is already open in another Somnara window"));
        }
        QCOMPARE(filesOfDb(), before);
        QVERIFY(window->close());
        window.reset();
        QCOMPARE(savedSubjects().size(), 3);
        QVERIFY(!QFileInfo::exists(QStringLiteral("DB/data.xml.lock")));
        open();
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(errors, QStringList());
    }

    // File -> Exit, the close box and each termination signal store the edit still being
    // typed, save the journal and the settings, and end the run.
    void everyEndStoresThePendingEdit_data() {
        QTest::addColumn<int>("signalNumber"); // 0: File -> Exit, -1: the close box
        QTest::newRow("exit") << 0;
        QTest::newRow("close box") << -1;
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void everyEndStoresThePendingEdit() {
        QFETCH(int, signalNumber);
        writeJournal(journalXml);
        open();
        typeSubject(2, QStringLiteral("Flight"));
        QTimer::singleShot(0, this, [&] {
            if (signalNumber > 0)
                std::raise(signalNumber);
            else if (signalNumber == 0)
                trigger(Names::exitAction);
            else
                window->close();
        });
        // Should the run not end, the loop is left with another code.
        QTimer::singleShot(10000, window.get(), [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!window->isVisible());
        QCOMPARE(savedSubjects(), (QStringList{"Sea", "Flight"}));
        QVERIFY(readFile(QStringLiteral("DB/ini.txt")).contains("DreamFontSize "));
        QVERIFY(!QFileInfo::exists(changeLogPath));
        QCOMPARE(errors, QStringList());
    }

    // A run that ended without saving left its changes (the date typed in a cell, a new
    // record) in the log. The next start asks; Yes brings them back for the next save, No
    // keeps the log aside under a dated name and shows the journal as it was saved.
    void unsavedChangesAreOffered_data() {
        QTest::addColumn<bool>("recover");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void unsavedChangesAreOffered() {
        QFETCH(bool, recover);
        writeJournal(journalXml);
        open();
        const QStringList savedDates = dates();
        const QString editedFrom = shown(1, Column::Date);
        click(1, Column::Lock);
        click(1, Column::Date);
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(dateEditor());
        type(QStringLiteral("1502")); // day and month typed over, the rest kept
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        trigger(Names::newDreamAction);
        const QStringList changedDates = dates();
        QCOMPARE(changedDates.size(), 3);
        QVERIFY(!changedDates.contains(editedFrom));
        window.reset(); // as a crash ends it: nothing saved
        QCOMPARE(readFile(QStringLiteral("DB/data.xml")), journalXml);
        QVERIFY(QFileInfo(changeLogPath).size() > 0);
        QCOMPARE(questions, QStringList());

        answer = recover;
        open();
        QCOMPARE(questions.size(), 1);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Unsaved changes from .+ \\d\\d:\\d\\d were found\\. "
                                    "Recover them\\?$"))
                     .match(questions[0])
                     .hasMatch(),
                 qPrintable(questions[0]));
        QCOMPARE(dates(), recover ? changedDates : savedDates);
        const QStringList aside =
            QDir(QStringLiteral("DB")).entryList({QStringLiteral("data.xml.changes-*")});
        QCOMPARE(aside.size(), recover ? 0 : 1);
        QVERIFY(window->close());
        window.reset();
        QCOMPARE(savedSubjects().size(), recover ? 3 : 2);
        QVERIFY(!QFileInfo::exists(changeLogPath));
        QCOMPARE(QDir(QStringLiteral("DB")).entryList({QStringLiteral("data.xml.changes-*")}),
                 aside); // declined changes are never deleted

        open(); // a clean end leaves nothing to offer
        QCOMPARE(questions.size(), 1);
        QCOMPARE(errors, QStringList());
    }

    // The first save of a run keeps the file it replaces as a dated backup; a backup that
    // cannot be made is reported once and the journal is saved all the same.
    void firstSaveIsBackedUp_data() {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("backup made") << false;
        QTest::newRow("backup folder blocked by a file") << true;
    }
    void firstSaveIsBackedUp() {
        QFETCH(bool, blocked);
        writeJournal(journalXml);
        if (blocked)
            writeFile(QStringLiteral("DB/backup"), "not a folder");
        open();
        trigger(Names::newDreamAction);
        QVERIFY(window->close());
        QCOMPARE(savedSubjects().size(), 3);
        if (blocked) {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].startsWith(QStringLiteral("No backup of '")), qPrintable(errors[0]));
            QCOMPARE(readFile(QStringLiteral("DB/backup")), QByteArray("not a folder"));
            errors.clear();
            return;
        }
        const QDir backups(QStringLiteral("DB/backup"));
        const QStringList copies = backups.entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^data-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.xml$"))
                    .match(copies[0])
                    .hasMatch());
        QCOMPARE(readFile(backups.filePath(copies[0])), journalXml);
        QCOMPARE(errors, QStringList());
    }

    // When data.xml cannot be written as the window closes, the error names the file and the
    // reason, the window stays open with the previous file and the logged changes as they
    // were, and closing again once the cause is gone saves everything.
    void failedSaveKeepsTheWindow_data() {
        QTest::addColumn<bool>("readOnlyFolder"); // else: a folder in the file's place
        QTest::newRow("folder in place of data.xml") << false;
        QTest::newRow("read-only folder") << true;
    }
    void failedSaveKeepsTheWindow() {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("a read-only folder does not stop root");
        writeJournal(journalXml);
        open();
        trigger(Names::newDreamAction);
        typeSubject(1, QStringLiteral("Flight"));
        const QByteArray log = readFile(changeLogPath);
        QVERIFY(!log.isEmpty());
        QFile db(QStringLiteral("DB"));
        const QFileDevice::Permissions permissions = db.permissions();
        if (readOnlyFolder) {
            QVERIFY(db.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            QVERIFY(QFile::remove(QStringLiteral("DB/data.xml")));
            QVERIFY(QDir().mkdir(QStringLiteral("DB/data.xml")));
        }

        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        const QRegularExpression saveError(QStringLiteral("^Cannot save '.*data\\.xml': .+$"));
        QVERIFY2(!errors.isEmpty() && saveError.match(errors.last()).hasMatch(),
                 qPrintable(errors.join(u'\n')));
        QVERIFY(readFile(changeLogPath).startsWith(log)); // the typed subject is stored and logged
        QVERIFY(readFile(changeLogPath).size() > log.size());
        if (readOnlyFolder)
            QCOMPARE(readFile(QStringLiteral("DB/data.xml")), journalXml);
        const int reported = errors.size();

        if (readOnlyFolder)
            QVERIFY(db.setPermissions(permissions));
        else
            QVERIFY(QDir().rmdir(QStringLiteral("DB/data.xml")));
        QVERIFY(window->close());
        QCOMPARE(errors.size(), reported);
        QCOMPARE(savedSubjects().size(), 3);
        QVERIFY(savedSubjects().contains(QStringLiteral("Flight")));
        QVERIFY(!QFileInfo::exists(changeLogPath));
        errors.clear();
    }
};

QTEST_MAIN(TestDurableWindow)
#include "test_durable_window.moc"
