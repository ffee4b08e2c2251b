/*
 * Tests TXMLDocument, which loads a journal file from a path and gives typed access through
 * GetContents to dreams, places and positions. Items can be read, set, added, inserted and
 * deleted, and Save writes the document back. Each test writes raw bytes with WriteAll, loads
 * them, and checks values or the saved bytes, often through a second document read from the same
 * file. Errors come out as Error, and ExpectError compares the exact message, so a change in
 * wording breaks these tests.
 */
#include "core/cp1251.h"
#include "core/error.h"
#include "core/xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// instead of failing here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open makes QVERIFY return from this helper only. The test is marked failed, but the
// caller goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Most tests put this declaration first, so their documents are read as Windows-1251.
const QByteArray HEADER = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n";
} // namespace

class TestXml : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // init sets this again before each test, so every test writes and loads data.xml in the shared
    // dir.
    QString path;

    // Loads a document from the given bytes, written to a fresh data.xml.
    std::unique_ptr<TXMLDocument> Load(const QByteArray& bytes) {
        WriteAll(path, bytes);
        // Each call builds a new document over the bytes just written, and the caller owns it.
        return std::make_unique<TXMLDocument>(path, u',');
    }

    // Passes only if read throws Error with exactly this message. If nothing is thrown, the test
    // fails with "no error".
    void ExpectError(const std::function<void()>& read, const QString& message) {
        try {
            read();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.Message(), message);
        }
    }

private slots:
    void init() { path = dir.filePath(QStringLiteral("data.xml")); }

    void missingElementsAreCreatedLast() {
        auto doc =
            Load(HEADER + "<Contents><Dreams><Dream><dt>38334</dt></Dream></Dreams></Contents>");
        TXMLContentsType contents = doc->GetContents();
        QCOMPARE(contents.GetPlaces().GetCount(), 0);
        TXMLDreamType dream = contents.GetDreams().GetItem(0);
        dream.SetClarity(-1);
        QCOMPARE(dream.GetClarity(), -1);
        doc->Save();
        const QByteArray saved = ReadAll(path);
        QVERIFY(saved.indexOf("<Places") > saved.indexOf("</Dreams>"));
        // Likewise, the new clarity element goes after the dt already in the Dream.
        QVERIFY(saved.indexOf("<clarity>-1</clarity>") > saved.indexOf("<dt>38334</dt>"));
    }

    void unreadableValues() {
        auto doc = Load(HEADER + "<Contents><Dreams><Dream>"
                                 "<dt>38334,5</dt><clock>1</clock><clarity></clarity>"
                                 "<place><b/>1</place><subject><!--note-->x</subject>"
                                 "<text><![CDATA[a]]></text><type>x</type>"
                                 "</Dream></Dreams></Contents>");
        const TXMLDreamType dream = doc->GetContents().GetDreams().GetItem(0);
        const QString single = QStringLiteral("Element does not contain a single text node");
        // Each bad field throws on its own. An element beside text, a comment beside text, or a
        // CDATA section all fail the single-text-node rule. An empty or non-numeric integer is
        // quoted in its message.
        ExpectError([&] { dream.GetPlace(); }, single);
        ExpectError([&] { dream.GetSubject(); }, single);
        ExpectError([&] { dream.GetText(); }, single);
        ExpectError([&] { dream.GetClarity(); }, QStringLiteral("'' is not a valid integer value"));
        ExpectError([&] { dream.GetType(); }, QStringLiteral("'x' is not a valid integer value"));
        // The other fields still read.
        QCOMPARE(dream.GetDt(), 38334.5);
        QCOMPARE(dream.GetClock(), 1);
    }

    void textsRoundTrip() {
        auto doc = Load(HEADER + "<Contents>\n\t<Dreams>\n\t</Dreams>\n</Contents>");
        TXMLDreamType dream = doc->GetContents().GetDreams().Add();
        // Markup characters and quotes in a value must be escaped on save and come back unchanged.
        dream.SetSubject(QStringLiteral("a<b & c>\"d\""));
        dream.SetText(QStringLiteral("first\r\nsecond\nЛуна ✓ \U0001F319"));
        dream.SetClock(2);
        // A place made of three blanks must survive as text and not be dropped as whitespace
        // between elements.
        doc->GetContents().GetPlaces().Add(QStringLiteral("   "));
        doc->Save();

        // A second document reads the saved file, so the checks cover what was written, not what
        // was held in memory.
        auto again = std::make_unique<TXMLDocument>(path, u',');
        const TXMLDreamType read = again->GetContents().GetDreams().GetItem(0);
        QCOMPARE(again->GetContents().GetDreams().GetCount(), 1);
        QCOMPARE(read.GetSubject(), QStringLiteral("a<b & c>\"d\""));
        // The XML end-of-line rule leaves single line feeds.
        QCOMPARE(read.GetText(), QStringLiteral("first\nsecond\nЛуна ✓ \U0001F319"));
        QCOMPARE(read.GetClock(), 2);
        // A name of blanks is a name, not layout.
        QCOMPARE(again->GetContents().GetPlaces().GetItem(0), QStringLiteral("   "));
    }

    void savedInWindows1251WithReferences() {
        // A journal declared in UTF-8 loads, and is written in Windows-1251 once declared so.
        auto doc = Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Contents><Places>"
                        "<place>" +
                        QStringLiteral("Дача ✓").toUtf8() + "</place></Places></Contents>");
        QCOMPARE(doc->GetContents().GetPlaces().GetItem(0), QStringLiteral("Дача ✓"));
        doc->SetEncoding(QStringLiteral("Windows-1251"));
        // Once Windows-1251 is declared, characters it holds are saved as its bytes. The check
        // mark, which it lacks, is saved as a numeric character reference.
        doc->Save();
        const QByteArray saved = ReadAll(path);
        QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        QVERIFY(saved.contains("<place>" + ToCp1251(QStringLiteral("Дача")) + " &#10003;</place>"));
        QCOMPARE(TXMLDocument(path, u',').GetContents().GetPlaces().GetItem(0),
                 QStringLiteral("Дача ✓"));
    }

    void otherEncodingsLoad() {
        const QString name = QStringLiteral("Сон");
        const QString xml =
            QStringLiteral("<Contents><Places><place>Сон</place></Places></Contents>");
        // A UTF-16 file marked by its byte order mark, with no declaration, also loads.
        auto utf16 = Load(QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char*>(xml.utf16()), 2 * xml.size()));
        QCOMPARE(utf16->GetContents().GetPlaces().GetItem(0), name);
        // A file declared as KOI8-R is decoded by that declaration.
        auto koi8 =
            Load("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Contents><Places><place>\xF3\xCF\xCE"
                 "</place></Places></Contents>");
        QCOMPARE(koi8->GetContents().GetPlaces().GetItem(0), name);
    }

    void loadErrors_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // A parser error carries the line and column after "Cannot load" and the path.
        QTest::newRow("not well-formed")
            << HEADER + "<Contents>\n\t<Dreams>\n\t</Dream>\n</Contents>"
            << "Cannot load '%1': Start-end tags mismatch at line 4, column 4";
        QTest::newRow("empty file")
            << QByteArray() << "Cannot load '%1': No document element found at line 1, column 1";
        // A well-formed file with another root is refused with its own message.
        QTest::newRow("other root")
            << HEADER + "<Journal/>"
            << "'%1' is not a dream journal: its root element is <Journal>, not <Contents>";
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><Contents/>")
            << "Cannot load '%1': the encoding 'x-none' is not supported";
    }
    void loadErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        WriteAll(path, bytes);
        // The error may come from the constructor or from GetContents, and the lambda covers both.
        // The path fills the %1 in each message.
        ExpectError([&] { TXMLDocument(path, u',').GetContents(); }, message.arg(path));
        // A failed load leaves the file's bytes as they were.
        QCOMPARE(ReadAll(path), bytes);
    }

    void missingFile() {
        QFile::remove(path);
        // A missing file already fails in the constructor.
        QVERIFY_THROWS_EXCEPTION(Error, TXMLDocument(path, u','));
    }

    void indexFollowsEveryChange() {
        auto doc = Load(HEADER + "<Contents><Positions><position>a</position><position>b</position>"
                                 "</Positions></Contents>");
        TXMLNamesType positions = doc->GetContents().GetPositions();
        // The trace is a,b then a,b,d then a,b,c,d then start,a,b,c,d, then start,b,c,d after
        // Delete(1), and first,b,c,d after SetItem.
        positions.Add(QStringLiteral("d"));
        positions.Insert(2, QStringLiteral("c"));
        positions.Insert(0, QStringLiteral("start"));
        positions.Delete(1);
        positions.SetItem(0, QStringLiteral("first"));
        const QStringList expected{"first", "b", "c", "d"};
        QStringList names;
        for (int i = 0; i < positions.GetCount(); ++i)
            names << positions.GetItem(i);
        QCOMPARE(names, expected);
        // The document holds the same order as the index.
        doc->Save();
        TXMLDocument again(path, u',');
        names.clear();
        const TXMLNamesType reread = again.GetContents().GetPositions();
        for (int i = 0; i < reread.GetCount(); ++i)
            names << reread.GetItem(i);
        QCOMPARE(names, expected);
        // With four items, 4 is one past the end and -1 is below the start, and both throw with
        // the index in the message.
        ExpectError([&] { positions.GetItem(4); }, QStringLiteral("List index out of bounds (4)"));
        ExpectError([&] { positions.Delete(-1); }, QStringLiteral("List index out of bounds (-1)"));
    }

    void failedSaveIsReported() {
        QTemporaryDir gone;
        const QString file = gone.filePath(QStringLiteral("data.xml"));
        WriteAll(file, HEADER + "<Contents/>");
        TXMLDocument doc(file, u',');
        // Removing the folder after the load makes the save fail.
        gone.remove();
        try {
            doc.Save();
            QFAIL("no error");
        } catch (const Error& e) {
            // Only the start of the message is fixed, because the system's reason after it may
            // vary.
            QVERIFY(e.Message().startsWith(QStringLiteral("Cannot save '%1'").arg(file)));
        }
    }
};

QTEST_APPLESS_MAIN(TestXml)
#include "test_xml.moc"
