/*
 * Tests exporting records. exportDreams fetches three fixed Dream values by index through a
 * callback and writes them to a QIODevice as HTML, Markdown or CSV; each output must equal a
 * fixture file byte for byte. markdownText and balancedMarkup are checked on their own against
 * tables of HTML input and expected output. Other tests cover the progress callback,
 * writeFileWhole and an unwritable device. The callback receives the count written and the total,
 * and cancels the export by returning false. writeFileWhole must keep the old file when its writer
 * throws.
 */
#include "core/error.h"
#include "core/journal_export.h"
#include "core/markdown_text.h"
#include "core/markup.h"
#include "core/page.h"
#include "core/save_file.h"
#include "core/settings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Dream dream(std::optional<double> dateTime, std::optional<int> clock, const QString& subject,
            std::optional<int> type, std::optional<int> place, std::optional<int> position,
            std::optional<int> clarity, std::optional<int> duration, const QString& text) {
    // Fills a Dream in parameter order with -1 as its first member. nullopt leaves a field empty,
    // as in the third record.
    return {-1, dateTime, clock, subject, type, place, position, clarity, duration, text};
}

// Three records: one of every field, one of markup and characters that each format must set
// off, one of fields that cannot be read and of markup left open.
const QList<Dream> dreams = {
    dream(38334.4375, 1, "Полёт над городом", 1, 0, 1, 4, 30,
          "Я стоял на крыше.\n<lucid>Вдруг я понял, что это <b>сон</b>, и прыгнул.</lucid>\n"
          "Дальше <i>не помню</i> &mdash; #полёт"),
    dream(38335, 5, "Cats, \"dogs\" & <mice>", 0, 1, 0, -1, 0,
          "<div align=\"center\">Centred <u>line</u></div><font color=#ff0000>red</font> "
          "text\n\n1. not a list\n- not a bullet\n*stars* and _under_ &lt;tag&gt;"),
    dream(std::nullopt, std::nullopt, "", std::nullopt, 7, std::nullopt, std::nullopt, std::nullopt,
          "Unclosed <b>bold and <i>italic\nnext line</b> after</div>"),
};

// The style block of the default fonts, which the page writer makes.
QString defaultStyle() {
    // An empty temporary folder gives Settings nothing to read, so the style is the default one.
    // The folder is removed on return, after the style string is built.
    const QTemporaryDir folder;
    Settings settings(folder.path());
    return pageStyle(settings);
}

ExportOptions options(ExportFormat format) {
    ExportOptions result;
    result.format = format;
    // Labels for the numbered fields by index. The third record's place 7 lies beyond the two
    // places listed.
    result.clocks = QStringList{"time", "morning", "day", "evening", "night", "?"};
    result.types = QStringList{"dream", "lucid", "OOBE"};
    result.places = QStringList{"home", "dacha"};
    result.positions = QStringList{"?", "back", "venter", "left side", "right side"};
    result.pageStyle = defaultStyle();
    result.title = QStringLiteral("Dream journal");
    return result;
}

// Exports the three records into an in-memory buffer and returns its bytes.
QByteArray exported(const ExportOptions& exportOptions, const ExportProgress& progress = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    exportDreams(
        buffer, int(dreams.size()), [](int i) { return dreams[i]; }, exportOptions, progress);
    return buffer.data();
}

// FIXTURES_DIR comes from the build. A missing fixture stops the whole run through qFatal.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/export/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Lets ExportFormat serve as a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(ExportFormat)

class TestJournalExport : public QObject {
    Q_OBJECT

private slots:
    void formats_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("HTML") << ExportFormat::Html << "dreams.html";
        QTest::newRow("Markdown") << ExportFormat::Markdown << "dreams.md";
        QTest::newRow("CSV") << ExportFormat::Csv << "dreams.csv";
    }
    void formats() {
        QFETCH(ExportFormat, format);
        QFETCH(QString, expected);
        // The whole output is compared, so layout, escaping and line ends all count.
        QCOMPARE(exported(options(format)), fixture(expected));
    }

    void markdown_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("emphasis") << "<b>bold</b> <I>it</I> <strong>s</strong> <em>e</em>"
                                  << "**bold** *it* **s** *e*";
        // Blanks inside emphasis move outside it, because Markdown emphasis cannot start or end
        // with a blank.
        QTest::newRow("blanks move outside emphasis") << "a<b> bold </b>b"
                                                      << "a **bold** b";
        QTest::newRow("empty emphasis") << "a<b></b>b<i> </i>c"
                                        << "ab c";
        QTest::newRow("no counterpart: text kept") << "<u>under</u> <font color=red>red</font>"
                                                   << "under red";
        // Every single break becomes a backslash at the line end, which is Markdown's hard break.
        QTest::newRow("line breaks") << "one\ntwo<BR>three<br/>four"
                                     << "one\\\ntwo\\\nthree\\\nfour";
        QTest::newRow("two breaks make a paragraph") << "one\n\n\ntwo"
                                                     << "one\n\ntwo";
        QTest::newRow("breaks at either end dropped") << "\n\n one \n\n"
                                                      << "one";
        QTest::newRow("aligned block as a paragraph") << "a<div align=\"right\">b</div>c"
                                                      << "a\n\nb\n\nc";
        // A <lucid> block becomes a quote headed by the label passed to markdownText, in bold.
        // Nesting adds one more quote level.
        QTest::newRow("lucid quote") << "a<lucid>b\nc</lucid>d"
                                     << "a\n\n> **Lucid**\n>\n> b\\\n> c\n\nd";
        QTest::newRow("nested lucid") << "<lucid>a<lucid>b</lucid></lucid>"
                                      << "> **Lucid**\n>\n> a\n>\n> > **Lucid**\n> >\n> > b";
        // Only the exact lower-case <lucid> tag without attributes counts. Other spellings are
        // dropped and their text is kept.
        QTest::newRow("only the page's lucid tag") << "<LUCID>a</LUCID><lucid x>b"
                                                   << "ab";
        QTest::newRow("emphasis across a paragraph") << "<b>a\n\nb</b>"
                                                     << "**a**\n\n**b**";
        QTest::newRow("emphasis into a quote") << "<i>a<lucid>b</lucid></i>"
                                               << "*a*\n\n> **Lucid**\n>\n> *b*";
        // </b> first closes the open i, then b, so c is plain and the later </i> closes nothing.
        QTest::newRow("crossed end tags") << "<b>a<i>b</b>c</i>"
                                          << "**a*b***c";
        QTest::newRow("left open, closed at the end") << "<b>a"
                                                      << "**a**";
        // Characters that Markdown would read as syntax get a backslash. A decoded & before a
        // letter is escaped, but not one before a blank.
        QTest::newRow("escapes") << "*a* _b_ `c` [d] &lt;e&gt; #f \\ ~g &amp;h &amp; i"
                                 << "\\*a\\* \\_b\\_ \\`c\\` \\[d\\] \\<e\\> \\#f \\\\ \\~g "
                                    "\\&h & i";
        // A line start that could open a list or heading gets its marker escaped. "f." and "4."
        // stay as they are, since neither is a number marker at a line start.
        QTest::newRow("line starts") << "- a\n+ b\n= c\n12. d\n3) e\nf. 4."
                                     << "\\- a\\\n\\+ b\\\n\\= c\\\n12\\. d\\\n3\\) e\\\nf. 4.";
        QTest::newRow("white space collapses, no-break space kept") << "a  \t b&nbsp;&nbsp;c"
                                                                    << "a b\u00A0\u00A0c";
        QTest::newRow("hidden content") << "a<style>b</style>c<!-- d -->"
                                        << "ac";
    }
    void markdown() {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        // "Lucid" is the label that quotes are headed with.
        QCOMPARE(markdownText(html, QStringLiteral("Lucid")), markdown);
    }

    void balancedMarkup_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("balanced");
        QTest::newRow("balanced stays") << "<b>a</b><BR>b<hr/>"
                                        << "<b>a</b><BR>b<hr/>";
        // Elements left open are closed at the end, innermost first.
        QTest::newRow("left open") << "<b>a<i>b"
                                   << "<b>a<i>b</i></b>";
        QTest::newRow("end tag closing nothing") << "a</div></b>b"
                                                 << "ab";
        // An end tag first closes the elements opened inside it.
        QTest::newRow("end tag closes the inner ones") << "<div><b>a</div>b"
                                                       << "<div><b>a</b></div>b";
        // Names match regardless of case, and the original spelling is kept.
        QTest::newRow("case of names") << "<B>a</b>"
                                       << "<B>a</b>";
    }
    void balancedMarkup() {
        QFETCH(QString, html);
        QFETCH(QString, balanced);
        QCOMPARE(::balancedMarkup(html), balanced);
    }

    void progressAndCancel() {
        QList<int> reports;
        // For three records the callback is called only at 0 and at 3. Returning true lets the
        // export go on.
        exported(options(ExportFormat::Csv), [&reports](int written, int total) {
            reports.append(written);
            return total == 3;
        });
        QCOMPARE(reports, (QList<int>{0, 3}));
        // A callback that returns false makes exportDreams throw ExportCancelled.
        QVERIFY_THROWS_EXCEPTION(
            ExportCancelled, exported(options(ExportFormat::Html), [](int, int) { return false; }));
    }

    void cancelledExportKeepsTheFileAsItWas() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dreams.csv"));
        writeFileWhole(path, QByteArray("before"));
        // The callback goes on only at 0 written, so the export is cancelled partway through, and
        // writeFileWhole lets the exception pass.
        QVERIFY_THROWS_EXCEPTION(ExportCancelled, writeFileWhole(path, [](QIODevice& device) {
                                     exportDreams(
                                         device, 3, [](int i) { return dreams[i]; },
                                         options(ExportFormat::Csv),
                                         [](int written, int) { return written == 0; });
                                 }));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content survives, and no partial or temporary file is left beside it.
        QCOMPARE(file.readAll(), QByteArray("before"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"dreams.csv"});
    }

    void recordsFetchedOneAtATimeInOrder() {
        QList<int> fetched;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        exportDreams(
            buffer, 3,
            [&fetched](int i) {
                fetched.append(i);
                return dreams[i];
            },
            options(ExportFormat::Markdown));
        // Each index is fetched exactly once, in ascending order.
        QCOMPARE(fetched, (QList<int>{0, 1, 2}));
    }

    void deviceThatCannotBeWritten() {
        QBuffer buffer;
        // The buffer is open only for reading, so writing fails and the export throws Error.
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(
            Error, exportDreams(
                       buffer, 3, [](int i) { return dreams[i]; }, options(ExportFormat::Csv)));
    }
};

// Creates a QCoreApplication without GUI support before running the slots.
QTEST_GUILESS_MAIN(TestJournalExport)
#include "test_journal_export.moc"
