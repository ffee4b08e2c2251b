// File -> Export on the real main window: the file dialog answered through its own widgets, the
// file written in each format against an expected file, cancelling at either dialog, and files
// that cannot be written.

#include "window_fixture.h"

#include "core/datetime.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <sys/resource.h>

namespace {
namespace Names = ObjectName::MainWindow;

struct FixtureRecord {
    double dateTime;
    int clock;
    const char* subject; // and text: HTML, escaped for the XML file
    int type;
    int place;
    int position;
    int clarity;
    int duration;
    const char* text;
};

QByteArray journal(const QList<FixtureRecord>& records) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Contents>"
        "<Clocks><clock>night</clock><clock>morning</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place><place>Дача</place></Places>"
        "<Positions><position>back</position><position>left side</position></Positions>"
        "<Dreams>");
    for (const FixtureRecord& r : records)
        xml += QStringLiteral("<Dream><dt>%1</dt><clock>%2</clock><subject>%3</subject>"
                              "<type>%4</type><place>%5</place><position>%6</position>"
                              "<clarity>%7</clarity><duration>%8</duration><text>%9</text>"
                              "</Dream>")
                   .arg(QString::number(r.dateTime, 'f', 4))
                   .arg(r.clock)
                   .arg(QString::fromUtf8(r.subject))
                   .arg(r.type)
                   .arg(r.place)
                   .arg(r.position)
                   .arg(r.clarity)
                   .arg(r.duration)
                   .arg(QString::fromUtf8(r.text));
    return (xml + QStringLiteral("</Dreams></Contents>")).toUtf8();
}

// Two lucid dreams and an ordinary one between them, in no order of date. With the filter on
// lucid dreams the table shows the third record, then the first. Made when asked for: the day
// count's start in encodeDateTime is not yet set while the test's own statics are made.
QList<FixtureRecord> threeRecords() {
    return {
        {encodeDateTime(QDate(2024, 3, 2), QTime(6, 0)), 1, "Flying, again", 1, 1, 0, 4, 20,
         "Над городом &lt;lucid&gt;я понял, что сплю, и &lt;b&gt;полетел&lt;/b&gt;&lt;/lucid&gt;\n"
         "#полёт"},
        {encodeDateTime(QDate(2024, 1, 15), QTime(0, 0)), 0, "Exam", 0, 0, 1, 2, 10,
         "Lost the &lt;b&gt;pen&lt;/b&gt;"},
        {encodeDateTime(QDate(2024, 2, 10), QTime(22, 30)), 0, "&quot;Sea&quot; &amp; sky", 1, 0, 1,
         -1, 0, "Waves, &lt;i&gt;\"high\"&lt;/i&gt; ones\nand &amp;lt;foam&amp;gt;"},
    };
}

// Fonts of the user's own, which the HTML export's style block shows.
const QByteArray settings = "DreamFontName DejaVu Serif\r\nLucidFontColor 0x00008000\r\n";

// Enough records that laying them out in pages takes well over half a second.
QList<FixtureRecord> slowToLayOut() {
    QList<FixtureRecord> many;
    for (int i = 0; i < 3000; ++i)
        many.append({encodeDateTime(QDate(2000, 1, 1).addDays(i), QTime(0, 0)), 0, "Long", 0, 0, 0,
                     3, 30,
                     "A long dream about a long road, told at length. "
                     "A long dream about a long road, told at length. "
                     "A long dream about a long road, told at length. "
                     "A long dream about a long road, told at length.\n"
                     "A long dream about a long road, told at length. "
                     "A long dream about a long road, told at length. "
                     "A long dream about a long road, told at length."});
    return many;
}

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the fixture %s", qPrintable(name));
    return file.readAll();
}

// The files of the test's folder, the journal's folder aside.
QStringList filesInFolder() {
    return QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The name filters of the export's file dialog, in their order.
enum class FileType { Html, Markdown, Csv, Pdf };

// A file size limit for this process, so that writing more fails as on a full disk (even for
// root); the old limit comes back when it goes. The signal a write past the limit raises is
// left to the window: were it not ignored there, the process would end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limited{bytes, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }

private:
    rlimit previous{};
};

} // namespace

class TestExport : public WindowFixture {
    Q_OBJECT

public:
    // The shortcut needs the window active.
    TestExport() : WindowFixture(Wait::Active) {}

private:
    void openJournal(const QList<FixtureRecord>& shown = threeRecords()) {
        writeJournal(journal(shown));
        writeFile(QStringLiteral("DB/ini.txt"), settings);
        open();
    }

    // Answers the export's file dialog once it is open, as a person would: the file type
    // chosen in its list with the keyboard, the name typed, Enter; the question whether to
    // replace a file is answered Yes. An empty name cancels the dialog with Escape.
    void answerFileDialog(FileType type, const QString& name) {
        QTimer::singleShot(0, this, [this, type, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), ObjectName::MainWindow::exportDialog);
            fileDialogSeen = true;
            if (name.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // Typing into the name box drops the list's selection only while the box has the
            // focus, as it has when a person types.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < int(type); ++i)
                QTest::keyClick(types, Qt::Key_Down);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, name);
            QTimer::singleShot(0, this, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    void exportAs(FileType type, const QString& name) {
        fileDialogSeen = false;
        answerFileDialog(type, name);
        trigger(Names::exportAction);
        QVERIFY(fileDialogSeen);
        QVERIFY(!QApplication::activeModalWidget());
    }

    bool fileDialogSeen = false;

private slots:
    void initTestCase() {
        // The dialogs the tests answer are Qt's own, whatever the platform offers.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Every dream of the view, in the table's order, in the format of the chosen type or of
    // the name's own suffix.
    void formats_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("HTML") << int(FileType::Html) << "dreams"
                              << "dreams.html"
                              << "lucid_view.html";
        QTest::newRow("Markdown") << int(FileType::Markdown) << "dreams"
                                  << "dreams.md"
                                  << "lucid_view.md";
        QTest::newRow("CSV") << int(FileType::Csv) << "dreams"
                             << "dreams.csv"
                             << "lucid_view.csv";
        QTest::newRow("PDF") << int(FileType::Pdf) << "dreams"
                             << "dreams.pdf" << QString();
        QTest::newRow("the name's suffix over the type") << int(FileType::Html) << "notes.CSV"
                                                         << "notes.CSV"
                                                         << "lucid_view.csv";
        QTest::newRow("an unknown suffix kept") << int(FileType::Markdown) << "notes.txt"
                                                << "notes.txt"
                                                << "lucid_view.md";
    }
    void formats() {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        openJournal();
        trigger(Names::showLucidAction);
        exportAs(FileType(type), typed);
        QCOMPARE(errors, QStringList());
        QCOMPARE(filesInFolder(), QStringList{written});
        const QByteArray bytes = readFile(written);
        if (!expected.isEmpty()) {
            QCOMPARE(bytes, fixture(expected));
            return;
        }
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QCOMPARE(bytes.count("/Type /Page\n"), 1); // two short dreams
        // The title in the document's information, in UTF-16 as PDF writes it.
        QByteArray title = "/Title (\xFE\xFF";
        for (const char c : QByteArray("Dream journal"))
            title += QByteArray(1, '\0') + c;
        QVERIFY(bytes.contains(title + ')'));
    }

    void shortcutAndTheLastFormat() {
        openJournal();
        trigger(Names::showLucidAction);
        fileDialogSeen = false;
        answerFileDialog(FileType::Csv, QStringLiteral("first"));
        QTest::keyClick(table, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(fileDialogSeen);
        // The dialog opens again on the type chosen last.
        QTimer::singleShot(0, this, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fileDialogSeen = true;
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("CSV files (*.csv)"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QCOMPARE(edit->text(), QStringLiteral("dreams.csv"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        fileDialogSeen = false;
        trigger(Names::exportAction);
        QVERIFY(fileDialogSeen);
        QCOMPARE(errors, QStringList());
        QCOMPARE(filesInFolder(), (QStringList{"dreams.csv", "first.csv"}));
        QCOMPARE(readFile("dreams.csv"), fixture("lucid_view.csv"));
    }

    // What was typed into a cell and not yet stored goes into the export.
    void pendingEditIsExported() {
        openJournal();
        click(2, Column::Lock);
        click(2, Column::Clarity);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), "7");
        exportAs(FileType::Csv, QStringLiteral("dreams.csv"));
        QCOMPARE(errors, QStringList());
        const QByteArray csv = readFile("dreams.csv");
        QVERIFY2(csv.contains("\r\n2024-02-10T22:30:00,night,\"\"\"Sea\"\" & sky\",lucid,"
                              "home,left side,7,0,"),
                 csv.constData());
    }

    // The journal's folder holds the files the program lives on: nothing is exported there.
    void journalFolderIsRefused() {
        openJournal();
        const QByteArray journal = readFile("DB/data.xml");
        exportAs(FileType::Csv, QStringLiteral("DB/data.xml"));
        QCOMPARE(
            errors,
            QStringList{QStringLiteral("Cannot export to '%1': the journal's folder holds only the "
                                       "journal's own files. Choose another folder.")
                            .arg(QDir().absoluteFilePath("DB/data.xml"))});
        errors.clear();
        QCOMPARE(readFile("DB/data.xml"), journal);
        QCOMPARE(filesInFolder(), QStringList());
    }

    // Cancelling the file dialog, or the export while the progress dialog shows, leaves no new
    // file and the old one as it was.
    void cancel_data() {
        QTest::addColumn<bool>("atProgress");
        QTest::newRow("in the file dialog") << false;
        QTest::newRow("in the progress dialog") << true;
    }
    void cancel() {
        QFETCH(bool, atProgress);
        openJournal(slowToLayOut());
        writeFile(QStringLiteral("dreams.pdf"), "the old file");
        bool progressShown = false;
        QTimer canceller;
        connect(&canceller, &QTimer::timeout, this, [&] {
            auto* progress =
                window->findChild<QProgressDialog*>(ObjectName::MainWindow::exportProgress);
            if (!progress || !progress->isVisible())
                return;
            progressShown = true;
            canceller.stop();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        });
        canceller.start(10);
        exportAs(FileType::Pdf, atProgress ? QStringLiteral("dreams.pdf") : QString());
        canceller.stop();
        QCOMPARE(progressShown, atProgress);
        QCOMPARE(errors, QStringList());
        QCOMPARE(filesInFolder(), QStringList{"dreams.pdf"});
        QCOMPARE(readFile("dreams.pdf"), QByteArray("the old file"));
    }

    // A file that cannot be written is reported with its name and the system's reason, and
    // nothing is left half-written: the old file stays whole and no temporary file remains.
    void writeFailure_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason"); // empty: any
        QTest::addColumn<int>("fileSizeLimit");
        QTest::addColumn<bool>("manyRecords");
        QTest::newRow("file size limit, at the end") << int(FileType::Csv) << "dreams.csv"
                                                     << "File too large" << 300 << false;
        QTest::newRow("file size limit, in the middle") << int(FileType::Csv) << "dreams.csv"
                                                        << "File too large" << 10000 << true;
        QTest::newRow("file size limit, in the middle of a PDF")
            << int(FileType::Pdf) << "dreams.pdf"
            << "File too large" << 10000 << true;
        QTest::newRow("folder missing")
            << int(FileType::Csv) << "missing/dreams.csv" << QString() << 0 << false;
    }
    void writeFailure() {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(int, fileSizeLimit);
        QFETCH(bool, manyRecords);
        openJournal(manyRecords ? slowToLayOut() : threeRecords());
        const QString old = QFileInfo(typed).fileName();
        writeFile(old, "the old file");
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (fileSizeLimit > 0)
                limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
            exportAs(FileType(type), typed);
        }
        QCOMPARE(errors.size(), 1);
        const QString prefix =
            QStringLiteral("Cannot save '%1': ").arg(QDir().absoluteFilePath(typed));
        QVERIFY2(errors[0].startsWith(prefix), qPrintable(errors[0]));
        QVERIFY(errors[0].size() > prefix.size());
        if (!reason.isEmpty())
            QCOMPARE(errors[0].mid(prefix.size()), reason);
        errors.clear();
        QCOMPARE(filesInFolder(), QStringList{old});
        QCOMPARE(readFile(old), QByteArray("the old file"));
        QVERIFY(!QFileInfo::exists(QStringLiteral("missing")));
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
