/*
 * Tests JournalDocument, which loads data.xml, serves its records through JournalRoot, DreamNode
 * and NameList views, and writes the tree back on save(). Loading accepts several encodings. It
 * rejects bytes that are invalid in the encoding they are read in, and markup that Windows-1251
 * cannot hold, and it leaves the file untouched when it fails. A malformed field throws Error only
 * when that field is read. A save writes Windows-1251 bytes where it can, XML escapes where needed
 * and numeric references for everything else, in the layout of pugixml's tab-indented writer.
 * Every test writes its input to the same data.xml, whose path init() sets before each test
 * function.
 */
#include "core/cp1251.h"
#include "core/error.h"
#include "core/journal_document.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

namespace {
// Most rows start with this declaration, so their raw bytes are read as Windows-1251.
const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n";
} // namespace

class TestJournalDocument : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The path of data.xml inside dir. dir lives as long as the test object, so each test
    // overwrites the previous test's file.
    QString path;

    // Loads a document from the given bytes, written to a fresh data.xml.
    std::unique_ptr<JournalDocument> load(const QByteArray& bytes) {
        writeFile(path, bytes);
        // The second argument is the ',' that dt values are read with; unreadableValues shows
        // "38334,5" reading as 38334.5.
        return std::make_unique<JournalDocument>(path, u',');
    }

    // Passes only if read throws Error with exactly this message. Returning normally fails the
    // test.
    void expectError(const std::function<void()>& read, const QString& message) {
        try {
            read();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
    }

private slots:
    // Runs before every test function.
    void init() { path = dir.filePath(QStringLiteral("data.xml")); }

    void missingElementsAreCreatedLast() {
        auto doc = load(xmlDeclaration +
                        "<Contents><Dreams><Dream><dt>38334</dt></Dream></Dreams></Contents>");
        JournalRoot contents = doc->root();
        // Asking for a list that the file lacks gives an empty list, not an error.
        QCOMPARE(contents.nameList(NameListKind::Places).count(), 0);
        DreamNode dream = contents.dreams().at(0);
        // The new clarity element goes after the fields already in the record, so it follows dt.
        dream.setClarity(-1);
        QCOMPARE(dream.clarity(), -1);
        doc->save();
        const QByteArray saved = readFile(path);
        // indexOf gives -1 when the text is absent, so these checks also require each element to
        // exist. The saved file gains a Places list placed after the dreams.
        QVERIFY(saved.indexOf("<Places") > saved.indexOf("</Dreams>"));
        QVERIFY(saved.indexOf("<clarity>-1</clarity>") > saved.indexOf("<dt>38334</dt>"));
    }

    void unreadableValues() {
        auto doc = load(xmlDeclaration + "<Contents><Dreams><Dream>"
                                         "<dt>38334,5</dt><clock>1</clock><clarity></clarity>"
                                         "<place><b/>1</place><subject><!--note-->x</subject>"
                                         "<text><![CDATA[a]]></text><type>x</type>"
                                         "</Dream></Dreams></Contents>");
        // Each field is parsed when read, so a malformed field throws only on its own read.
        const DreamNode dream = doc->root().dreams().at(0);
        const QString single = QStringLiteral("Element does not contain a single text node");
        // An element child, a comment or a CDATA section next to the text each count as more than
        // one text node.
        expectError([&] { dream.place(); }, single);
        expectError([&] { dream.subject(); }, single);
        expectError([&] { dream.text(); }, single);
        // An empty element does not read as zero; it is an error like any other non-number.
        expectError([&] { dream.clarity(); }, QStringLiteral("'' is not a valid integer value"));
        expectError([&] { dream.type(); }, QStringLiteral("'x' is not a valid integer value"));
        // The other fields still read.
        QCOMPARE(dream.dt(), 38334.5);
        QCOMPARE(dream.clock(), 1);
    }

    void textsRoundTrip() {
        auto doc = load(xmlDeclaration + "<Contents>\n\t<Dreams>\n\t</Dreams>\n</Contents>");
        // append adds a record even though Dreams holds only layout whitespace.
        DreamNode dream = doc->root().dreams().append();
        dream.setSubject(QStringLiteral("a<b & c>\"d\""));
        // Mixes CR LF, LF, Cyrillic, a character outside Windows-1251, and one outside the Basic
        // Multilingual Plane.
        dream.setText(QStringLiteral("first\r\nsecond\nЛуна ✓ \U0001F319"));
        dream.setClock(2);
        doc->root().nameList(NameListKind::Places).append(QStringLiteral("   "));
        doc->save();

        // A fresh document reads what the save wrote, not the tree that is still in memory.
        auto again = std::make_unique<JournalDocument>(path, u',');
        const DreamNode read = again->root().dreams().at(0);
        QCOMPARE(again->root().dreams().count(), 1);
        QCOMPARE(read.subject(), QStringLiteral("a<b & c>\"d\""));
        // The XML end-of-line rule leaves single line feeds.
        QCOMPARE(read.text(), QStringLiteral("first\nsecond\nЛуна ✓ \U0001F319"));
        QCOMPARE(read.clock(), 2);
        // A name of blanks is a name, not layout.
        QCOMPARE(again->root().nameList(NameListKind::Places).at(0), QStringLiteral("   "));
    }

    void savedInWindows1251WithReferences() {
        // A journal declared in UTF-8 loads, and is written in Windows-1251 once declared so.
        auto doc = load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Contents><Places>"
                        "<place>" +
                        QStringLiteral("Дача ✓").toUtf8() + "</place></Places></Contents>");
        QCOMPARE(doc->root().nameList(NameListKind::Places).at(0), QStringLiteral("Дача ✓"));
        // The declared name is what the next load goes by.
        doc->setEncoding(QStringLiteral("Windows-1251"));
        doc->save();
        const QByteArray saved = readFile(path);
        QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        // The Cyrillic part becomes code-page bytes. ✓ has no byte in Windows-1251, so it is
        // written as the decimal reference &#10003;.
        QVERIFY(saved.contains("<place>" + toCp1251(QStringLiteral("Дача")) + " &#10003;</place>"));
        // Loaded again, the reference turns back into the same character.
        QCOMPARE(JournalDocument(path, u',').root().nameList(NameListKind::Places).at(0),
                 QStringLiteral("Дача ✓"));
    }

    void otherEncodingsLoad() {
        const QString name = QStringLiteral("Сон");
        const QString xml =
            QStringLiteral("<Contents><Places><place>Сон</place></Places></Contents>");
        // FF FE is the UTF-16LE byte-order mark. With no declaration, the mark alone selects the
        // encoding.
        auto utf16 = load(QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char*>(xml.utf16()), 2 * xml.size()));
        QCOMPARE(utf16->root().nameList(NameListKind::Places).at(0), name);
        auto koi8 =
            load("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Contents><Places><place>\xF3\xCF\xCE"
                 "</place></Places></Contents>");
        // The three KOI8-R bytes, named by the declaration, must read as the same name as the
        // UTF-16 file.
        QCOMPARE(koi8->root().nameList(NameListKind::Places).at(0), name);
    }

    void loadErrors_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not well-formed")
            << xmlDeclaration + "<Contents>\n\t<Dreams>\n\t</Dream>\n</Contents>"
            << "Cannot load '%1': Start-end tags mismatch at line 4, column 4";
        QTest::newRow("empty file")
            << QByteArray() << "Cannot load '%1': No document element found at line 1, column 1";
        // The file is well-formed, but the root element must be <Contents>.
        QTest::newRow("other root")
            << xmlDeclaration + "<Journal/>"
            << "'%1' is not a dream journal: its root element is <Journal>, not <Contents>";
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><Contents/>")
            << "Cannot load '%1': the encoding 'x-none' is not supported";
        // Encoding names are matched as written, so a leading blank and a space in place of the
        // hyphen make the name unknown.
        QTest::newRow("a name that the converters would take loosely")
            << QByteArray("<?xml version=\"1.0\" encoding=\" Windows 1251\"?><Contents/>")
            << "Cannot load '%1': the encoding ' Windows 1251' is not supported";
        // Only the attribute named "encoding" names it, so a save that sets that one is read
        // back in the encoding it was written in.
        QTest::newRow("an attribute whose name ends in encoding")
            << QByteArray("<?xml version=\"1.0\" \xC5"
                          "encoding=\"Windows-1251\"?><Contents/>")
            << "Cannot load '%1': the byte 0xC5 is not valid UTF-8 at line 1, column 21";
        // Bytes that are not valid in the encoding they are read in would be saved as what
        // they were taken for; markup that Windows-1251 cannot hold could not be saved at all.
        QTest::newRow("undefined byte of Windows-1251")
            << xmlDeclaration + "<Contents>\n<Places><place>a\x98</place></Places></Contents>"
            << "Cannot load '%1': the byte 0x98 is not a character of Windows-1251 at line 3, "
               "column 17";
        // With no declaration the bytes are read as UTF-8. Windows-1251 text saved without a
        // declaration therefore fails at its first non-ASCII byte instead of loading as different
        // letters.
        QTest::newRow("Windows-1251 without a declaration, read as UTF-8")
            << QByteArray("<Contents><Places><place>\xD1\xEE\xED</place></Places></Contents>")
            << "Cannot load '%1': the byte 0xD1 is not valid UTF-8 at line 1, column 26";
        QTest::newRow("Latin-1 byte in UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Contents><Places>"
                          "<place>\xD0\x9A\xD0\xBE caf\xE9</place></Places></Contents>")
            << "Cannot load '%1': the byte 0xE9 is not valid UTF-8 at line 2, column 32";
        QTest::newRow("UTF-16 with a lone surrogate")
            << QByteArray("\xFF\xFE<\0C\0/\0>\0\n\0\x00\xD8>\0", 16)
            << "Cannot load '%1': the bytes are not valid UTF-16LE at line 2, column 1";
        // Names and comments must fit Windows-1251 because XML allows no character references in
        // them. Text outside the code page is allowed.
        QTest::newRow("element name outside Windows-1251")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Contents><Places>"
                          "<place\xE2\x9C\x93/></Places></Contents>")
            << "Cannot load '%1': U+2713 in the markup has no byte in Windows-1251 at line 2, "
               "column 25";
        QTest::newRow("attribute name outside Windows-1251")
            << QByteArray("<Contents \xCE\xA9=\"1\"/>")
            << "Cannot load '%1': U+03A9 in the markup has no byte in Windows-1251 at line 1, "
               "column 11";
        QTest::newRow("comment outside Windows-1251")
            << QByteArray("<Contents>\n  <!-- \xE2\x9C\x93 --></Contents>")
            << "Cannot load '%1': U+2713 in the markup has no byte in Windows-1251 at line 2, "
               "column 8";
        // The ✓ in the text is replaced by a reference while reading. The later tag mismatch is
        // still reported in the file's own lines and columns.
        QTest::newRow("not well-formed after a reference made on the way")
            << QByteArray("<Contents><Places><place>\xE2\x9C\x93</plac></Places></Contents>")
            << "Cannot load '%1': Start-end tags mismatch at line 1, column 29";
    }
    void loadErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeFile(path, bytes);
        // Whether the error comes from the constructor or from root(), it must carry this message.
        expectError([&] { JournalDocument(path, u',').root(); }, message.arg(path));
        // A failed load leaves the file exactly as it was, byte for byte.
        QCOMPARE(readFile(path), bytes);
    }

    // However a value was written in the file, a save writes it in one form: the code page's
    // byte where it has one, the escapes XML needs, and references for the rest.
    void valuesAreSavedInOneForm_data() {
        QTest::addColumn<QByteArray>("inFile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("plain") << QByteArray("\xC4\xE0\xF7\xE0 2") << QStringLiteral("Дача 2")
                               << QByteArray("\xC4\xE0\xF7\xE0 2");
        // References to characters that the code page has become that page's bytes.
        QTest::newRow("references to the code page")
            << QByteArray("&#1072;&#x416;") << QStringLiteral("аЖ") << QByteArray("\xE0\xC6");
        // In text only <, > and & are escaped; quotes and apostrophes are written back as plain
        // characters.
        QTest::newRow("escapes") << QByteArray("&quot;a&apos; &lt;b&gt; &amp;")
                                 << QStringLiteral("\"a' <b> &")
                                 << QByteArray("\"a' &lt;b&gt; &amp;");
        QTest::newRow("greater-than as it stands")
            << QByteArray("a > b") << QStringLiteral("a > b") << QByteArray("a &gt; b");
        QTest::newRow("outside the code page")
            << QByteArray("&#x2713; &#10003; &#127769;") << QStringLiteral("✓ ✓ \U0001F319")
            << QByteArray("&#10003; &#10003; &#127769;");
        // An & that starts no complete reference is kept as text and written as &amp;.
        QTest::newRow("an ampersand that starts no reference")
            << QByteArray("AT&T &#x; &#12a; &am") << QStringLiteral("AT&T &#x; &#12a; &am")
            << QByteArray("AT&amp;T &amp;#x; &amp;#12a; &amp;am");
        // References to zero, to a surrogate or past U+10FFFF load as U+FFFD, which is saved as
        // &#65533;.
        QTest::newRow("numbers that name no character")
            << QByteArray("&#0;&#xD800;&#1114112;") << QStringLiteral("\uFFFD\uFFFD\uFFFD")
            << QByteArray("&#65533;&#65533;&#65533;");
        // Control characters other than tab are written as references, in the two-digit form
        // shown, whether the file held them as raw bytes or as references.
        QTest::newRow("control characters")
            << QByteArray("a\x01"
                          "b\tc&#2;")
            << QStringLiteral("a\u0001b\tc\u0002") << QByteArray("a&#01;b\tc&#02;");
        // U+0098 has no byte in Windows-1251, so it loads from and saves to the same reference.
        // The raw byte 0x98 is refused at load instead.
        QTest::newRow("the character of the undefined byte")
            << QByteArray("&#152;") << QStringLiteral("\u0098") << QByteArray("&#152;");
    }
    void valuesAreSavedInOneForm() {
        QFETCH(QByteArray, inFile);
        QFETCH(QString, name);
        QFETCH(QByteArray, saved);
        auto doc = load(xmlDeclaration + "<Contents><Places><place>" + inFile +
                        "</place></Places></Contents>");
        NameList places = doc->root().nameList(NameListKind::Places);
        QCOMPARE(places.at(0), name);
        // Stored by the program, the same text takes the same form.
        places.append(name);
        doc->save();
        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes.count("<place>" + saved + "</place>"), 2);
        auto again = std::make_unique<JournalDocument>(path, u',');
        QCOMPARE(again->root().nameList(NameListKind::Places).at(0), name);
        QCOMPARE(again->root().nameList(NameListKind::Places).at(1), name);
    }

    // A journal declared in UTF-8 loads whatever its texts hold: what Windows-1251 lacks
    // becomes a reference in character data and in attribute values alike.
    void utf8TextsBecomeReferences() {
        auto doc = load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Contents note=\"✓ \xC2\x98\">"
                        "<Places><place>a &amp; \xC2\x98 \xF0\x9F\x8C\x99</place></Places>"
                        "<!-- Сон --></Contents>");
        QCOMPARE(doc->root().nameList(NameListKind::Places).at(0),
                 QStringLiteral("a & \u0098 \U0001F319"));
        doc->setEncoding(QStringLiteral("Windows-1251"));
        doc->save();
        // The whole save is fixed: the declaration is rewritten, the indentation uses tabs, the
        // attribute and the text hold references, and the Cyrillic in the comment becomes
        // code-page bytes.
        QCOMPARE(readFile(path), xmlDeclaration.trimmed() +
                                     "\n<Contents note=\"&#10003; &#152;\">\n"
                                     "\t<Places>\n\t\t<place>a &amp; &#152; &#127769;</place>\n"
                                     "\t</Places>\n\t<!-- \xD1\xEE\xED -->\n</Contents>\n");
    }

    // The layout of a save is that of pugixml's indented writer, for every kind of node.
    void layoutIsThatOfAnIndentedWriter_data() {
        QTest::addColumn<QByteArray>("xml");
        // Empty, self-closed and blanks-only places, and a Dreams element holding only layout,
        // each written as pugixml writes them.
        QTest::newRow("records") << QByteArray(
            "<Contents><Places><place>home</place><place/><place></place><place>  </place>"
            "</Places><Dreams>\n  </Dreams></Contents>");
        QTest::newRow("mixed content") << QByteArray(
            "<Contents><a>text<b>bold</b>tail<c/></a><d><!--x--><e>1</e></d></Contents>");
        // Covers a DOCTYPE, processing instructions, a CDATA section, single-quoted attributes and
        // a comment after the root.
        QTest::newRow("other nodes") << QByteArray(
            "<!DOCTYPE Contents [<!ELEMENT Contents ANY>]>\n<?style a?><Contents "
            "a='1' b=\"x&quot;y&apos;z\tw\"><![CDATA[<raw>]]><?pi?><!-- a--b- --></Contents>"
            "<!--after-->");
        QTest::newRow("no declaration, empty root") << QByteArray("<Contents/>");
    }
    void layoutIsThatOfAnIndentedWriter() {
        QFETCH(QByteArray, xml);
        // The expected bytes come from pugixml itself. The same input is parsed keeping every node
        // kind and whitespace-only text, then saved with tab indentation in UTF-8. All inputs are
        // ASCII, where UTF-8 and Windows-1251 agree.
        pugi::xml_document reference;
        QVERIFY(reference.load_buffer(xml.constData(), std::size_t(xml.size()),
                                      pugi::parse_full | pugi::parse_ws_pcdata_single));
        std::ostringstream expected;
        reference.save(expected, "\t", pugi::format_default, pugi::encoding_utf8);
        load(xml)->save();
        QCOMPARE(readFile(path), QByteArray::fromStdString(expected.str()));
    }

    // Past a depth no journal reaches, elements follow one another on a line: a save of deep
    // nesting takes as long as its bytes, and loads back whole.
    void deepNestingSavesAndLoadsBack() {
        constexpr int depth = 100000;
        load(xmlDeclaration + "<Contents>" + QByteArray("<x>").repeated(depth) +
             QByteArray("</x>").repeated(depth) + "</Contents>")
            ->save();
        const QByteArray saved = readFile(path);
        // Indentation stops at 32 tabs; from that depth the remaining <x> tags follow one another
        // on one line.
        QVERIFY(saved.contains("\n" + QByteArray(32, '\t') + "<x><x><x>"));
        QVERIFY(!saved.contains(QByteArray(33, '\t')));
        // Each level adds 7 bytes of "<x></x>", 700000 in all. The bound of 800000 leaves room
        // only for the shallow indented levels, so indentation must not grow with depth.
        QVERIFY(saved.size() < 8 * depth);
        // Loading the save back must not fail at this depth.
        JournalDocument again(path, u',');
        pugi::xml_document check;
        QVERIFY(check.load_buffer(saved.constData(), std::size_t(saved.size())));
        int levels = 0;
        // Follows first children down from the root: Contents plus the 100000 x levels.
        for (pugi::xml_node node = check.document_element(); node; node = node.first_child())
            ++levels;
        QCOMPARE(levels, depth + 1);
    }

    void missingFile() {
        QFile::remove(path);
        // A missing file already fails in the constructor.
        QVERIFY_THROWS_EXCEPTION(Error, JournalDocument(path, u','));
    }

    void indexFollowsEveryChange() {
        auto doc = load(xmlDeclaration +
                        "<Contents><Positions><position>a</position><position>b</position>"
                        "</Positions></Contents>");
        NameList positions = doc->root().nameList(NameListKind::Positions);
        // Starting from [a, b]: appending d gives [a, b, d], inserting c at 2 gives [a, b, c, d],
        // and inserting start at 0 gives [start, a, b, c, d]. Removing index 1 drops a, and
        // replacing index 0 gives [first, b, c, d].
        positions.append(QStringLiteral("d"));
        positions.insert(2, QStringLiteral("c"));
        positions.insert(0, QStringLiteral("start"));
        positions.remove(1);
        positions.replace(0, QStringLiteral("first"));
        const QStringList expected{"first", "b", "c", "d"};
        QStringList names;
        for (int i = 0; i < positions.count(); ++i)
            names << positions.at(i);
        QCOMPARE(names, expected);
        // The document holds the same order as the index.
        doc->save();
        JournalDocument again(path, u',');
        names.clear();
        const NameList reread = again.root().nameList(NameListKind::Positions);
        for (int i = 0; i < reread.count(); ++i)
            names << reread.at(i);
        QCOMPARE(names, expected);
        // Index 4 is one past the end, and the message carries the bad index.
        expectError([&] { positions.at(4); }, QStringLiteral("List index out of bounds (4)"));
        expectError([&] { positions.remove(-1); }, QStringLiteral("List index out of bounds (-1)"));
    }

    void failedSaveIsReported() {
        QTemporaryDir gone;
        const QString file = gone.filePath(QStringLiteral("data.xml"));
        writeFile(file, xmlDeclaration + "<Contents/>");
        JournalDocument doc(file, u',');
        // The folder is removed after the load, so the save has nowhere to write.
        gone.remove();
        try {
            doc.save();
            QFAIL("no error");
        } catch (const Error& e) {
            // The message names the path as given, not in native separators, and the reason
            // follows.
            QVERIFY(e.message().startsWith(QStringLiteral("Cannot save '%1'").arg(file)));
        }
    }
};

QTEST_APPLESS_MAIN(TestJournalDocument)
#include "test_journal_document.moc"
