#include "core/cp1251.h"
#include "core/error.h"
#include "core/journal_document.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n";
} // namespace

class TestJournalDocument : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    // Loads a document from the given bytes, written to a fresh data.xml.
    std::unique_ptr<JournalDocument> load(const QByteArray& bytes) {
        writeFile(path, bytes);
        return std::make_unique<JournalDocument>(path, u',');
    }

    void expectError(const std::function<void()>& read, const QString& message) {
        try {
            read();
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), message);
        }
    }

private slots:
    void init() { path = dir.filePath(QStringLiteral("data.xml")); }

    void missingElementsAreCreatedLast() {
        auto doc = load(xmlDeclaration +
                        "<Contents><Dreams><Dream><dt>38334</dt></Dream></Dreams></Contents>");
        JournalRoot contents = doc->root();
        QCOMPARE(contents.nameList(NameListKind::Places).count(), 0);
        DreamNode dream = contents.dreams().at(0);
        dream.setClarity(-1);
        QCOMPARE(dream.clarity(), -1);
        doc->save();
        const QByteArray saved = readFile(path);
        QVERIFY(saved.indexOf("<Places") > saved.indexOf("</Dreams>"));
        QVERIFY(saved.indexOf("<clarity>-1</clarity>") > saved.indexOf("<dt>38334</dt>"));
    }

    void unreadableValues() {
        auto doc = load(xmlDeclaration + "<Contents><Dreams><Dream>"
                                         "<dt>38334,5</dt><clock>1</clock><clarity></clarity>"
                                         "<place><b/>1</place><subject><!--note-->x</subject>"
                                         "<text><![CDATA[a]]></text><type>x</type>"
                                         "</Dream></Dreams></Contents>");
        const DreamNode dream = doc->root().dreams().at(0);
        const QString single = QStringLiteral("Element does not contain a single text node");
        expectError([&] { dream.place(); }, single);
        expectError([&] { dream.subject(); }, single);
        expectError([&] { dream.text(); }, single);
        expectError([&] { dream.clarity(); }, QStringLiteral("'' is not a valid integer value"));
        expectError([&] { dream.type(); }, QStringLiteral("'x' is not a valid integer value"));
        // The other fields still read.
        QCOMPARE(dream.dt(), 38334.5);
        QCOMPARE(dream.clock(), 1);
    }

    void textsRoundTrip() {
        auto doc = load(xmlDeclaration + "<Contents>\n\t<Dreams>\n\t</Dreams>\n</Contents>");
        DreamNode dream = doc->root().dreams().append();
        dream.setSubject(QStringLiteral("a<b & c>\"d\""));
        dream.setText(QStringLiteral("first\r\nsecond\nЛуна ✓ \U0001F319"));
        dream.setClock(2);
        doc->root().nameList(NameListKind::Places).append(QStringLiteral("   "));
        doc->save();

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
        doc->setEncoding(QStringLiteral("Windows-1251"));
        doc->save();
        const QByteArray saved = readFile(path);
        QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        QVERIFY(saved.contains("<place>" + toCp1251(QStringLiteral("Дача")) + " &#10003;</place>"));
        QCOMPARE(JournalDocument(path, u',').root().nameList(NameListKind::Places).at(0),
                 QStringLiteral("Дача ✓"));
    }

    void otherEncodingsLoad() {
        const QString name = QStringLiteral("Сон");
        const QString xml =
            QStringLiteral("<Contents><Places><place>Сон</place></Places></Contents>");
        auto utf16 = load(QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char*>(xml.utf16()), 2 * xml.size()));
        QCOMPARE(utf16->root().nameList(NameListKind::Places).at(0), name);
        auto koi8 =
            load("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Contents><Places><place>\xF3\xCF\xCE"
                 "</place></Places></Contents>");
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
        QTest::newRow("other root")
            << xmlDeclaration + "<Journal/>"
            << "'%1' is not a dream journal: its root element is <Journal>, not <Contents>";
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><Contents/>")
            << "Cannot load '%1': the encoding 'x-none' is not supported";
    }
    void loadErrors() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeFile(path, bytes);
        expectError([&] { JournalDocument(path, u',').root(); }, message.arg(path));
        QCOMPARE(readFile(path), bytes);
    }

    void missingFile() {
        QFile::remove(path);
        QVERIFY_THROWS_EXCEPTION(Error, JournalDocument(path, u','));
    }

    void indexFollowsEveryChange() {
        auto doc = load(xmlDeclaration +
                        "<Contents><Positions><position>a</position><position>b</position>"
                        "</Positions></Contents>");
        NameList positions = doc->root().nameList(NameListKind::Positions);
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
        expectError([&] { positions.at(4); }, QStringLiteral("List index out of bounds (4)"));
        expectError([&] { positions.remove(-1); }, QStringLiteral("List index out of bounds (-1)"));
    }

    void failedSaveIsReported() {
        QTemporaryDir gone;
        const QString file = gone.filePath(QStringLiteral("data.xml"));
        writeFile(file, xmlDeclaration + "<Contents/>");
        JournalDocument doc(file, u',');
        gone.remove();
        try {
            doc.save();
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Cannot save '%1'").arg(file)));
        }
    }
};

QTEST_APPLESS_MAIN(TestJournalDocument)
#include "test_journal_document.moc"
