#include "core/dream_store.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString fixturePath(const QString& fileName) {
    return QStringLiteral(FIXTURES_DIR "/") + fileName;
}
} // namespace

// Journals kept in tests/fixtures are loaded by the store and saved again; the bytes written
// must be those of the fixture's .expected.xml, which the store in turn must write unchanged.
class TestRoundTrip : public QObject {
    Q_OBJECT

    // Opens a store on a data file of the given bytes in a fresh folder and saves it.
    void saveThroughStore(const QByteArray& journal, QByteArray& saved) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataFolder = dir.filePath(QStringLiteral("DB"));
        QVERIFY(QDir().mkdir(dataFolder));
        const QString dataFile = dataFolder + QStringLiteral("/data.xml");
        QFile file(dataFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(journal), journal.size());
        file.close();
        {
            DreamStore store(dataFolder, testRegional());
            store.save();
        }
        saved = readFile(dataFile);
    }

    // Compared line by line, so that a failure shows the first line that differs; lines split
    // at LF keep any CR, so this is still a comparison byte for byte.
    static QByteArrayList lines(const QByteArray& bytes) { return bytes.split('\n'); }

private slots:
    void savedAsExpected_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Windows-1251, references for what it cannot hold") << "windows1251";
        QTest::newRow("declared UTF-8, saved in Windows-1251") << "utf8";
        QTest::newRow("comments, CR LF and odd whitespace") << "layout";
        QTest::newRow("the first start's file, no dreams") << "no_dreams";
    }
    void savedAsExpected() {
        QFETCH(QString, name);
        const QByteArray journal = readFile(fixturePath(name + QStringLiteral(".xml")));
        const QByteArray expected = readFile(fixturePath(name + QStringLiteral(".expected.xml")));
        QVERIFY(!journal.isEmpty());
        QVERIFY(!expected.isEmpty());

        QByteArray saved;
        saveThroughStore(journal, saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lines(saved), lines(expected));

        // The expected file is what the store writes: saving it again changes nothing.
        saveThroughStore(expected, saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(lines(saved), lines(expected));
    }
};

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "test_round_trip.moc"
