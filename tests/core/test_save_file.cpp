/*
 * Tests writeFileWhole and copyFileWhole as a caller sees them. Each test works in a fresh
 * QTemporaryDir, reads the result back with readFile from the journal fixture, and lists the
 * folder to show that only the expected files are left. writeFileWhole is called in two forms:
 * with a byte array, and with a callback that writes to a QIODevice. A failure of the save itself
 * is caught as SaveError, and an Error thrown by the callback is caught as that Error. Every
 * failing case also checks that the earlier file keeps all its bytes.
 */
#include "core/save_file.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    void replacesTheFileWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.xml"));
        // The first text is longer than the second, so a write that overwrote in place without
        // truncating would leave a tail behind, and the comparison below would fail.
        writeFileWhole(path, QByteArray("a much longer first version\r\n"));
        writeFileWhole(path, QByteArray("second\r\n"));
        QCOMPARE(readFile(path), QByteArray("second\r\n"));
        // In the callback form, two separate device writes must end up as one file, with nothing
        // left over from "second".
        writeFileWhole(path, [](QIODevice& device) {
            device.write("third, ");
            device.write("in two writes");
        });
        QCOMPARE(readFile(path), QByteArray("third, in two writes"));
        // Only data.xml may be listed, so any temporary file used by the three writes must be
        // gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"data.xml"}));
    }

    // A copy of several pieces arrives byte for byte; a source that cannot be read leaves the
    // copy that was there before.
    void copiesAFileWhole() {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("data.xml"));
        const QString to = dir.filePath(QStringLiteral("copy.xml"));
        QByteArray bytes;
        // Numbers are joined with blanks until the size passes 3 MiB (3 * 1048576 + 5 bytes), so
        // the content is long and never repeats, and a lost or doubled piece would change it.
        for (int i = 0; bytes.size() < 3 * (1 << 20) + 5; ++i)
            bytes += QByteArray::number(i) + ' ';
        writeFileWhole(from, bytes);
        copyFileWhole(from, to);
        QCOMPARE(readFile(to), bytes);

        // A missing source must throw Error, and the checks that follow show that copy.xml stays
        // as it was and no extra file appears.
        QVERIFY_THROWS_EXCEPTION(Error, copyFileWhole(dir.filePath(QStringLiteral("none")), to));
        QCOMPARE(readFile(to), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"copy.xml", "data.xml"}));
    }

    // A save that fails says where and why, and leaves what was there before.
    void failureKeepsThePreviousFile_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder missing") << "folder missing";
        QTest::newRow("path is a folder") << "path is a folder";
        QTest::newRow("writer gives up halfway") << "writer gives up halfway";
    }
    void failureKeepsThePreviousFile() {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("ini.txt"));
        const QByteArray before("Language E\r\n");
        writeFileWhole(path, before);
        // This case and the next one move the target only after the earlier file is in place. One
        // target sits under a folder that does not exist, and the other is itself a folder.
        if (failure == u"folder missing")
            path = dir.filePath(QStringLiteral("DB/ini.txt"));
        if (failure == u"path is a folder") {
            path = dir.filePath(QStringLiteral("DB"));
            QVERIFY(QDir().mkdir(path));
        }
        try {
            if (failure == u"writer gives up halfway") {
                // The callback writes part of a new value and then throws, which stops the save
                // partway through the write.
                writeFileWhole(path, [](QIODevice& device) {
                    device.write("Language R\r\n");
                    throw Error(QStringLiteral("out of words"));
                });
            } else {
                writeFileWhole(path, QByteArray("new"));
            }
            QFAIL("no error");
        } catch (const SaveError& error) {
            // A throw from the callback must reach the caller as that same Error, not wrapped in
            // SaveError; the later catch checks its message.
            QVERIFY(failure != u"writer gives up halfway");
            QVERIFY2(error.message().startsWith(QStringLiteral("Cannot save '%1': ").arg(path)),
                     qPrintable(error.message()));
            QVERIFY(!error.reason().isEmpty());
            QVERIFY(error.message().endsWith(error.reason()));
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("out of words"));
        }
        // In every case the original ini.txt is unchanged. QDir::Files leaves out the DB folder
        // made by the folder case, so any other entry would be a file left behind.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("ini.txt"))), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"ini.txt"}));
    }
};

QTEST_APPLESS_MAIN(TestSaveFile)
#include "test_save_file.moc"
