/*
 * Runs the built program as a separate process and checks its exit code, its standard output and
 * error, and the files it leaves in the test's folder. The withoutDisplay function builds the
 * child's environment, runToEnd starts a run that must end by itself and fills an Ending, and
 * entries lists what is left behind. The journal test adds an offscreen platform and a trace
 * category, waits for a trace line, then terminates the process and checks what was saved. The
 * language test swaps LANG and compares the output with the texts read from the Russian catalogue.
 */
#include "catalogue.h"
#include "tests/core/settings_fixture.h"
#include "window_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <utility>

namespace {

// Each test starts a new process from this path, which comes from the SOMNARA_PROGRAM build
// definition.
const QString program = QStringLiteral(SOMNARA_PROGRAM);

// No display of any kind, and the desktop's folders inside the test's own, so that a run
// that went further than it should fails, and nothing reaches the user's own folders. The
// program speaks English, whatever the language of the user running the tests.
QProcessEnvironment withoutDisplay() {
    // Starting from the runner's own environment keeps variables such as PATH; only the ones that
    // pick a display, platform, logging or language are removed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG when the language is looked up,
    // so they must go for the LANG set below, or the Russian one set later, to take effect.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES",
                             "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Absolute paths inside the test folder; help output and the user-journal row both rely on
    // data/Somnara under XDG_DATA_HOME.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QDir::current().absoluteFilePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QDir::current().absoluteFilePath(QStringLiteral("data")));
    return environment;
}

// What a run that ends by itself left on its outputs.
struct Ending {
    // Stays -1 when runToEnd fails before the process finishes.
    int exitCode = -1;
    QString output;
    QString errorOutput;
};

// Returns nothing and fills the Ending by reference because QVERIFY and QCOMPARE leave the
// function on failure; callers check QTest::currentTestFailed right after the call.
void runToEnd(const QStringList& arguments, Ending& ending,
              const QProcessEnvironment& environment = withoutDisplay()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A run that opened a window would wait here until the 30 s timeout and fail; NormalExit also
    // rules out a crash.
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    ending.exitCode = process.exitCode();
    // Both outputs are read only after the process finished, so they hold everything it wrote.
    ending.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    ending.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
}

// An empty list means the run left nothing at all in the test folder.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// The real program, run as a user runs it.
class TestCommandLine : public FolderFixture {
    Q_OBJECT

private slots:
    // Runs around every data row, so each program run meets a freshly prepared folder.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void helpWithoutDisplay_data();
    void helpWithoutDisplay();
    void versionWithoutDisplay();
    void mistakesAreReported_data();
    void mistakesAreReported();
    void opensJournalAndSavesOnTermination_data();
    void opensJournalAndSavesOnTermination();
    void speaksTheUsersLanguage_data();
    void speaksTheUsersLanguage();
};

void TestCommandLine::helpWithoutDisplay_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--help";
    QTest::newRow("short") << "-h";
}

void TestCommandLine::helpWithoutDisplay() {
    QFETCH(QString, option);
    Ending ending;
    runToEnd({option}, ending);
    // Stops here if runToEnd failed, since its own checks only returned from runToEnd.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(ending.exitCode, 0);
    QCOMPARE(ending.errorOutput, QString());
    // With XDG_DATA_HOME set to ./data, the default user journal shown by the help is
    // data/Somnara/DB under the test folder.
    const QString userJournal = QDir::current().absoluteFilePath(QStringLiteral("data/Somnara/DB"));
    for (const QString& part :
         {QStringLiteral("Usage: "), QStringLiteral("-v, --version"),
          QStringLiteral("--journal <folder>"), QStringLiteral("--user-journal"), userJournal})
        QVERIFY2(ending.output.contains(part), qPrintable(part + " in:\n" + ending.output));
    QCOMPARE(entries(QStringLiteral(".")), QStringList());
}

void TestCommandLine::versionWithoutDisplay() {
    Ending ending;
    runToEnd({QStringLiteral("--version")}, ending);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(ending.exitCode, 0);
    // Exactly one line: the program name and the build's version.
    QCOMPARE(ending.output, QStringLiteral("Somnara " SOMNARA_VERSION "\n"));
    QCOMPARE(ending.errorOutput, QString());
    QCOMPARE(entries(QStringLiteral(".")), QStringList());
}

// A mistake is told on standard error and ends the run before any window or file is made.
void TestCommandLine::mistakesAreReported_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << "somnara: Unknown option 'bogus'." << 2;
    QTest::newRow("journal without its folder")
        << QStringList{"--journal"} << "somnara: Missing value after '--journal'." << 2;
    QTest::newRow("journal with an empty folder")
        << QStringList{"--journal="} << "somnara: --journal needs a folder." << 2;
    QTest::newRow("both journals")
        << QStringList{"--journal", "mine", "--user-journal"}
        << "somnara: --journal and --user-journal cannot be used together." << 2;
    QTest::newRow("stray argument")
        << QStringList{"dreams"} << "somnara: Unexpected argument 'dreams'." << 2;
    // The folder cannot be made under the file "plain", a failure at run time rather than a usage
    // mistake, hence exit code 1 instead of 2; the system's reason follows the colon, so only the
    // start is compared.
    QTest::newRow("folder under a file")
        << QStringList{"--journal", "plain/mine"}
        << "somnara: Cannot make the journal folder '%1/plain/mine': " << 1;
}

void TestCommandLine::mistakesAreReported() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    // Written for every row so the folder-under-a-file row has it; the final listing then expects
    // it alone.
    writeFile(QStringLiteral("plain"), "not a folder");
    Ending ending;
    runToEnd(arguments, ending);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(ending.exitCode, exitCode);
    QCOMPARE(ending.output, QString());
    // Only the last row's message has %1, filled here with the test folder.
    const QString expected = message.arg(QDir::currentPath());
    QVERIFY2(ending.errorOutput.startsWith(expected), qPrintable(ending.errorOutput));
    QCOMPARE(entries(QStringLiteral(".")), QStringList{"plain"});
}

// The journal's folder is made when missing, the journal in its DB; a termination signal ends
// the run as File -> Exit does, saving the journal and what the window remembers, in the
// desktop's settings and not beside the journal.
void TestCommandLine::opensJournalAndSavesOnTermination_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("journalFolder"); // from the current folder
    QTest::newRow("current directory") << QStringList{} << ".";
    QTest::newRow("new folder") << QStringList{"--journal", "new/deeper"} << "new/deeper";
    QTest::newRow("user's data folder") << QStringList{"--user-journal"} << "data/Somnara";
    QTest::newRow("with Qt's own options")
        << QStringList{"-style", "fusion", "--journal", "styled", "-reverse"} << "styled";
}

void TestCommandLine::opensJournalAndSavesOnTermination() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, journalFolder);
    QProcess process;
    QProcessEnvironment environment = withoutDisplay();
    // Lets the window open with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The trace tells when the journal is shown.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("somnara.trace.debug=true"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QString trace;
    // The standard error is consumed as it is read, so it is accumulated; waiting ends when the
    // trace reports the table or the process has already ended.
    QTRY_VERIFY_WITH_TIMEOUT((trace += QString::fromLocal8Bit(process.readAllStandardError()))
                                     .contains(QStringLiteral("table shown")) ||
                                 process.state() == QProcess::NotRunning,
                             30000);
    // A process that ended early fails with the trace gathered so far.
    QVERIFY2(process.state() == QProcess::Running, qPrintable(trace));
    const QDir journal(QDir::current().absoluteFilePath(journalFolder));
    QVERIFY(journal.exists(QStringLiteral("DB/data.xml")));
    // No settings file before termination shows the settings are written only when the run ends.
    QVERIFY(!journal.exists(QStringLiteral("DB/ini.txt")));

    // The program must handle the termination request and exit normally with code 0, saving on the
    // way.
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    trace += QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(trace));
    // Nothing changed the settings, so the saved file equals the fixture's defaults.
    QCOMPARE(readFile(journal.filePath(QStringLiteral("DB/ini.txt"))), defaultSettingsFile);
    QVERIFY(QFile::exists(QStringLiteral("config/Somnara/state.conf")));
    // A DB at the top of the test folder is expected only when the journal is the current
    // directory; other rows must leave none there.
    QCOMPARE(QFileInfo::exists(QStringLiteral("DB")), journalFolder == QStringLiteral("."));
}

// Under a Russian locale the help and the mistakes are told in Russian: the program's texts
// from its catalogue, Qt's own (the version option) from Qt's.
void TestCommandLine::speaksTheUsersLanguage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("output");      // parts of the standard output
    QTest::addColumn<QStringList>("errorOutput"); // parts of the standard error
    QTest::addColumn<QString>("english");         // what no part of either may be
    // Expected texts come from the catalogue, so the test follows the translator's wording rather
    // than fixed strings.
    const Catalogue russian(QStringLiteral("ru"));
    const auto translated = [&russian](const char* source) {
        return russian.translation("CommandLine", QString::fromUtf8(source));
    };
    QTest::newRow("help") << QStringList{"--help"} << 0
                          << QStringList{translated("Displays these options."),
                                         "--journal <" + translated("folder") + ">",
                                         QStringLiteral("Показать сведения о версии.")}
                          << QStringList{} << "Displays";
    QTest::newRow("mistake") << QStringList{"--journal="} << 2 << QStringList{}
                             << QStringList{"somnara: " + translated("--journal needs a folder."),
                                            translated("Try '%1 --help' for the options.")
                                                .arg(QStringLiteral("somnara"))}
                             << "needs a folder";
}

void TestCommandLine::speaksTheUsersLanguage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QStringList, errorOutput);
    QFETCH(QString, english);
    QProcessEnvironment environment = withoutDisplay();
    // Replaces the C.UTF-8 that withoutDisplay set.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    Ending ending;
    runToEnd(arguments, ending, environment);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(ending.exitCode, exitCode);
    for (const auto& [parts, text] :
         {std::pair{output, ending.output}, std::pair{errorOutput, ending.errorOutput}}) {
        for (const QString& part : parts)
            QVERIFY2(part.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))) &&
                         text.contains(part),
                     qPrintable(part + " in:\n" + text));
        // Checks both outputs, so an English fragment in either fails the row.
        QVERIFY2(!text.contains(english), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
