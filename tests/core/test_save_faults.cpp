#include "core/save_file.h"
#include "journal_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Saving under real faults, made in a child process: a folder the user may not write, a file
// size limit, a full disk, a folder where the file belongs.
namespace {
struct ProbeResult {
    int exitCode = -1;
    QString result;    // "saved", or "error: <message>"
    QStringList files; // "<name> <size> <md5>" of each file left in the folder
    QString output;
};

ProbeResult runProbe(const QStringList& arguments) {
    QProcess probe;
    probe.start(QStringLiteral(SAVE_PROBE), arguments);
    ProbeResult run;
    if (!probe.waitForFinished(60000))
        return run;
    run.exitCode = probe.exitCode();
    run.output = QString::fromUtf8(probe.readAllStandardOutput());
    for (const QString& line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"result: "))
            run.result = line.mid(8);
        else if (line.startsWith(u"file: "))
            run.files << line.mid(6);
    }
    return run;
}

QString fileEntry(const QString& name, const QByteArray& bytes) {
    return QStringLiteral("%1 %2 %3")
        .arg(name)
        .arg(bytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

const QByteArray oldJournal = "<Contents>the journal as it was, 1.3 KB in the report</Contents>";
} // namespace

class TestSaveFaults : public QObject {
    Q_OBJECT

private slots:
    // The message names the file and the system's reason; the old file stays whole and no
    // temporary file is left beside it.
    void writeFails_data() {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason");

        QTest::newRow("folder read-only")
            << QStringList{"--unprivileged"} << 1300 << "Permission denied";
        QTest::newRow("file size limit, at the final flush")
            << QStringList{"--file-size-limit", "1000"} << 1300 << "File too large";
        QTest::newRow("file size limit, in the middle")
            << QStringList{"--file-size-limit", "65536"} << (1 << 20) << "File too large";
        QTest::newRow("disk full, at the final flush")
            << QStringList{"--full-disk"} << 1300 << "No space left on device";
        QTest::newRow("disk full, in the middle")
            << QStringList{"--full-disk"} << (1 << 20) << "No space left on device";
    }
    void writeFails() {
        QFETCH(QStringList, fault);
        QFETCH(int, size);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DB"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/data.xml");
        writeFile(path, oldJournal);
        if (fault.contains(u"--unprivileged")) {
            // Reachable by every user, the file writable by all, its folder by none but its owner.
            QVERIFY(QFile::setPermissions(dir.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
        }

        const ProbeResult run = runProbe(fault + QStringList{"write", path, QString::number(size)});
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        if (run.exitCode == 2)
            QSKIP(qPrintable(run.output.trimmed()));
        QCOMPARE(run.result, QStringLiteral("error: Cannot save '%1': %2").arg(path, reason));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.files, QStringList{fileEntry("data.xml", oldJournal)});
    }

    // The journal's own save, which streams the document out in chunks: a limit or a full disk
    // met in the middle of a chunk is told with the system's reason too.
    void journalSaveFails_data() {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<int>("records"); // of about 220 bytes
        QTest::addColumn<QString>("reason");
        QTest::newRow("file size limit")
            << QStringList{"--file-size-limit", "100000"} << 4000 << "File too large";
        // The small disk holds the journal, but not a second copy of it.
        QTest::newRow("disk full")
            << QStringList{"--full-disk"} << 150 << "No space left on device";
    }
    void journalSaveFails() {
        QFETCH(QStringList, fault);
        QFETCH(int, records);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DB"));
        writeJournal(folder, QList<FixtureDream>(records, {.subject = QString(60, u'ж')}));
        const QByteArray journal = readFile(folder + QStringLiteral("/data.xml"));
        const ProbeResult run = runProbe(fault + QStringList{"save", folder});
        if (run.exitCode == 2)
            QSKIP(qPrintable(run.output.trimmed()));
        QCOMPARE(run.result,
                 QStringLiteral("error: Cannot save '%1/data.xml': %2").arg(folder, reason));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.files.filter(QRegularExpression("^data\\.xml")),
                 QStringList{fileEntry("data.xml", journal)});
    }

    void folderInPlaceOfTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.xml"));
        QVERIFY(QDir().mkdir(path));
        try {
            writeFileWhole(path, oldJournal);
            QFAIL("no error");
        } catch (const SaveError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Cannot save '%1': %2").arg(path, error.reason()));
            QVERIFY(!error.reason().isEmpty());
            QVERIFY(error.reason() != u"Unknown error");
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"data.xml"});
        QVERIFY(QFileInfo(path).isDir());
    }

    // A first start that cannot write the default journal leaves no empty data.xml behind,
    // which the next start would take for a damaged journal.
    void firstStartOnAFullDiskLeavesNoEmptyFile_data() {
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("disk full") << QStringList{"--full-disk"};
        QTest::newRow("file size limit") << QStringList{"--file-size-limit", "100"};
    }
    void firstStartOnAFullDiskLeavesNoEmptyFile() {
        QFETCH(QStringList, fault);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DB"));
        QVERIFY(QDir().mkdir(folder));
        const ProbeResult run = runProbe(fault + QStringList{"store", folder});
        if (run.exitCode == 2)
            QSKIP(qPrintable(run.output.trimmed()));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.result.startsWith(QStringLiteral("error: ")), qPrintable(run.output));
        QCOMPARE(run.files, QStringList());
    }

    void settingsOnAFullDiskKeepTheOldFile() {
        QTemporaryDir dir;
        const QByteArray oldSettings = "DreamFontName Lucida Console\r\nLanguage E\r\n";
        writeFile(dir.filePath(QStringLiteral("ini.txt")), oldSettings);
        const ProbeResult run = runProbe({"--full-disk", "settings", dir.path(), "20000"});
        if (run.exitCode == 2)
            QSKIP(qPrintable(run.output.trimmed()));
        QCOMPARE(run.result,
                 QStringLiteral("error: Cannot write the settings file \"%1\": No space left on "
                                "device")
                     .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("ini.txt")))));
        QCOMPARE(run.files, QStringList{fileEntry("ini.txt", oldSettings)});
    }
};

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "test_save_faults.moc"
