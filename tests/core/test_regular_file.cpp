/*
 * Checks readRegularFile, which returns a file's bytes only when the path leads to a regular file
 * no larger than the limit, and returns no value otherwise. initTestCase builds the shared folder
 * once: a ten-byte file, a FIFO, and a symbolic link to each. The data rows then pair these paths,
 * and two system devices, with limits.
 */
#include "core/regular_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Names in a page point anywhere; only regular files within the limit are read, and nothing
// waits.
class TestRegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QFile file(path("ten"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("0123456789"), 10);
        file.close();
        // mkfifo returns 0 on success, and no writer is ever attached to this FIFO.
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(path("fifo"), path("link to fifo")));
        QVERIFY(QFile::link(path("ten"), path("link to ten")));
    }

    void reads_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        QTest::newRow("a regular file") << path("ten") << qint64(100) << true;
        // The limit is inclusive: ten bytes are read at limit 10, while at limit 9 no value is
        // returned rather than a cut-off prefix.
        QTest::newRow("exactly the limit") << path("ten") << qint64(10) << true;
        QTest::newRow("one byte over the limit") << path("ten") << qint64(9) << false;
        QTest::newRow("missing") << path("missing") << qint64(100) << false;
        QTest::newRow("a folder") << dir.path() << qint64(100) << false;
        // Devices are refused whatever they would yield, whether an endless stream or nothing.
        QTest::newRow("an endless device") << "/dev/zero" << qint64(100) << false;
        QTest::newRow("a device that reads empty") << "/dev/null" << qint64(100) << false;
        QTest::newRow("a FIFO without a writer") << path("fifo") << qint64(100) << false;
        // Links are followed and judged by their target, so this one is refused and the link to
        // ten is read.
        QTest::newRow("a link to a FIFO") << path("link to fifo") << qint64(100) << false;
        QTest::newRow("a link to a file") << path("link to ten") << qint64(100) << true;
    }
    void reads() {
        QFETCH(QString, path);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        const std::optional<QByteArray> bytes = readRegularFile(path, limit);
        QCOMPARE(bytes.has_value(), read);
        if (read)
            QCOMPARE(*bytes, QByteArray("0123456789"));
    }
};

QTEST_APPLESS_MAIN(TestRegularFile)
#include "test_regular_file.moc"
