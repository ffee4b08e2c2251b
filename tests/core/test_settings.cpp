/*
 * Tests Settings, which reads ini.txt from the folder given to its constructor and keeps its table
 * in memory. It writes the whole file on save() or when it is destroyed, unless nothing has
 * changed since an explicit save. Each test prepares a file with writeFile and uses a Settings
 * inside a scope. After the scope ends it reads the file and compares it with defaultSettingsFile,
 * or with defaultSettingsWith, which patches the default text using pairs of before and after
 * pieces. The cases cover line parsing, Windows-1251 versus UTF-8 with a byte order mark, keys
 * that are only asked for, saves that fail, and skipping the write after a save.
 */
#include "core/error.h"
#include "core/settings.h"
#include "journal_fixture.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// A file that starts with these bytes is read as UTF-8. A file written back with them stays UTF-8
// rather than Windows-1251.
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void missingFileGetsDefaults();
    void load_data();
    void load();
    void encoding_data();
    void encoding();
    void askedForKeyIsWritten_data();
    void askedForKeyIsWritten();
    void failedSave_data();
    void failedSave();
    void savedTableIsNotWrittenAgain();
};

void TestSettings::missingFileGetsDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ini.txt");
    {
        Settings settings(dir.path());
        // Not created before it is saved, so that a run killed now leaves no empty file.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(settings.value("LucidFontColor"), QString("0x00ff0000"));
    }
    // Leaving the scope destroys settings, which writes out the full default file.
    QCOMPARE(readFile(path), defaultSettingsFile);
}

// A file on disk: the value one key reads as, and the whole file written back at the end.
void TestSettings::load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("saved");

    // Blank lines, lines of only whitespace, and leading blanks or tabs are skipped. The saved
    // file lists every default key with CR LF endings, and the read values are in place.
    QTest::newRow("blank lines and indentation")
        << QByteArray("\r\n\n  DreamFontSize 14\r\n\r\n \t Language R\n\t\n") << "DreamFontSize"
        << "14"
        << defaultSettingsWith(
               {{"DreamFontSize 10", "DreamFontSize 14"}, {"Language E", "Language R"}});
    QTest::newRow("only whitespace") << QByteArray(" \r\n\t\r\n") << "DreamFontSize"
                                     << "10" << defaultSettingsFile;
    // Only the first blank separates the key from the value, so the second blank belongs to the
    // value " Arial" and is written back as two blanks.
    QTest::newRow("two blanks") << QByteArray("DreamFontName  Arial\r\n") << "DreamFontName"
                                << " Arial"
                                << defaultSettingsWith({{"Name Lucida Console", "Name  Arial"}});
    // A key followed by one blank and nothing else reads as an empty value. It is saved as the key
    // plus one blank.
    QTest::newRow("key and one blank")
        << QByteArray("DreamFontName \r\nLucidFontSize 9\r\n") << "DreamFontName"
        << ""
        << defaultSettingsWith(
               {{"Name Lucida Console", "Name "}, {"LucidFontSize 12", "LucidFontSize 9"}});
    // A key with no separator reads as empty and does not swallow the next line. It is written
    // back with a trailing blank.
    QTest::newRow("key at CR LF keeps next line")
        << QByteArray("DreamFontName\r\nLucidFontSize 9\r\n") << "LucidFontSize"
        << "9"
        << defaultSettingsWith(
               {{"Name Lucida Console", "Name "}, {"LucidFontSize 12", "LucidFontSize 9"}});
    QTest::newRow("key at LF keeps next line")
        << QByteArray("DreamFontName\nLucidFontSize 9") << "LucidFontSize"
        << "9"
        << defaultSettingsWith(
               {{"Name Lucida Console", "Name "}, {"LucidFontSize 12", "LucidFontSize 9"}});
    // A tab also separates the key from the value, but the saved line uses a blank.
    QTest::newRow("tab as separator")
        << QByteArray("DreamFontSize\t14\r\n") << "DreamFontSize"
        << "14" << defaultSettingsWith({{"DreamFontSize 10", "DreamFontSize 14"}});
    QTest::newRow("last line without line end")
        << QByteArray("DreamFontSize 11\r\nLucidFontName Arial") << "LucidFontName"
        << "Arial"
        << defaultSettingsWith(
               {{"DreamFontSize 10", "DreamFontSize 11"}, {"Name Sylfaen", "Name Arial"}});
    // The CR is cut off the value, and the colour is kept as written: 16711680 replaces 0x00ff0000
    // as text, not as a converted number.
    QTest::newRow("CR LF not in value")
        << QByteArray("LucidFontColor 16711680\r\nLucidFontSize 9\r\n") << "LucidFontColor"
        << "16711680"
        << defaultSettingsWith(
               {{"0x00ff0000", "16711680"}, {"LucidFontSize 12", "LucidFontSize 9"}});
    QTest::newRow("LF line ends") << QByteArray("LucidFontColor 16711680\nLucidFontSize 9\n")
                                  << "LucidFontColor"
                                  << "16711680"
                                  << defaultSettingsWith({{"0x00ff0000", "16711680"},
                                                          {"LucidFontSize 12", "LucidFontSize 9"}});
    // When a key appears twice, the later line's value wins and the key is saved only once.
    QTest::newRow("last duplicate wins")
        << QByteArray("DreamFontSize 11\r\nDreamFontSize 13\r\n") << "DreamFontSize"
        << "13" << defaultSettingsWith({{"DreamFontSize 10", "DreamFontSize 13"}});
    // Byte order: "Lucid" before its longer keys, capitals before small letters.
    QTest::newRow("unknown keys in byte order")
        << QByteArray("zoom 3\r\nZoom 2\r\nLucid 5\r\nAlpha 1\r\n") << "Lucid"
        << "5"
        << defaultSettingsWith(
               {{"DreamFontBold 0\r\n", "Alpha 1\r\nDreamFontBold 0\r\n"},
                {"LucidFontBold 0\r\n", "Lucid 5\r\nLucidFontBold 0\r\n"},
                {"LucidFontUnderl 0\r\n", "LucidFontUnderl 0\r\nZoom 2\r\nzoom 3\r\n"}});
    // In Windows-1251 "ё" (B8) comes before "А" (C0), unlike in Unicode.
    QTest::newRow("Cyrillic keys in Windows-1251 order")
        << QByteArray("\xC0\xE8\xF1\xF2 1\r\n\xB8\xE6 2\r\n") << QStringLiteral("ёж") << "2"
        << defaultSettingsFile + "\xB8\xE6 2\r\n\xC0\xE8\xF1\xF2 1\r\n";
    // A value given in Windows-1251 bytes reads as the Unicode text shown. Because that text fits
    // Windows-1251, it is saved back as the same bytes.
    QTest::newRow("Windows-1251 value")
        << QByteArray("DreamFontName \xCF\xF0\xE8\xEC\xE5\xF0\r\n") << "DreamFontName"
        << QStringLiteral("Пример")
        << defaultSettingsWith({{"Name Lucida Console", "Name \xCF\xF0\xE8\xEC\xE5\xF0"}});
    // A long key and a long value are not cut. The 70 'K's sort just before "Language" in byte
    // order, and the missing line end after the entry is added on save.
    const QByteArray longKey(70, 'K');
    const QByteArray longValue(80, 'v');
    QTest::newRow("long entry kept whole")
        << longKey + " " + longValue << QString(longKey) << QString(longValue)
        << defaultSettingsWith({{"Language E", longKey + " " + longValue + "\r\nLanguage E"}});
    // A UTF-8 file whose text all fits Windows-1251 is saved in Windows-1251, without the byte
    // order mark.
    QTest::newRow("UTF-8 file written back in Windows-1251")
        << byteOrderMark + "DreamFontName \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80\r\n"
        << "DreamFontName" << QStringLiteral("Пример")
        << defaultSettingsWith({{"Name Lucida Console", "Name \xCF\xF0\xE8\xEC\xE5\xF0"}});
    // A value that Windows-1251 cannot hold keeps the file in UTF-8, with the byte order mark
    // first.
    QTest::newRow("UTF-8 file kept in UTF-8")
        << byteOrderMark + "DreamFontName \xE2\x9C\x93\r\n"
        << "DreamFontName" << QStringLiteral("✓")
        << byteOrderMark + defaultSettingsWith({{"Name Lucida Console", "Name \xE2\x9C\x93"}});
}

void TestSettings::load() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath("ini.txt");
    writeFile(path, file);
    {
        Settings settings(dir.path());
        QCOMPARE(settings.value(key), value);
        QCOMPARE(readFile(path), file); // untouched until the end of the run
    }
    // Only destruction writes the file. It writes the parsed table in its own layout, which each
    // row's saved column spells out.
    QCOMPARE(readFile(path), saved);
}

// A value set during the run: its bytes in the file, and whether the file is UTF-8.
void TestSettings::encoding_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    // Characters that Windows-1251 holds are stored in it, one byte each, and the file gets no
    // byte order mark. The euro sign is one of them.
    QTest::newRow("Cyrillic") << QStringLiteral("Сон") << QByteArray("\xD1\xEE\xED") << false;
    QTest::newRow("euro sign") << QStringLiteral("€ 5") << QByteArray("\x88 5") << false;
    // A character outside Windows-1251 makes the whole file UTF-8 with the mark.
    QTest::newRow("check mark") << QStringLiteral("✓") << QByteArray("\xE2\x9C\x93") << true;
    QTest::newRow("CJK") << QStringLiteral("梦") << QByteArray("\xE6\xA2\xA6") << true;
    QTest::newRow("outside the BMP")
        << QStringLiteral("𝄞") << QByteArray("\xF0\x9D\x84\x9E") << true;
    // One such character is enough: the Cyrillic in the same value is then written in UTF-8 as
    // well.
    QTest::newRow("Cyrillic beside check mark")
        << QStringLiteral("Сон ✓") << QByteArray("\xD0\xA1\xD0\xBE\xD0\xBD \xE2\x9C\x93") << true;
}

void TestSettings::encoding() {
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);

    QTemporaryDir dir;
    const QString path = dir.filePath("ini.txt");
    {
        Settings settings(dir.path());
        settings.setValue("DreamFontName", value);
        QVERIFY(!QFile::exists(path)); // memory only until the end
    }
    // The set value takes the place of the default font name, and the rest of the file stays
    // default.
    const QByteArray lines = defaultSettingsWith({{"Name Lucida Console", "Name " + bytes}});
    QCOMPARE(readFile(path), utf8 ? byteOrderMark + lines : lines);
    // A new Settings reads the written file back to the same text, so each encoding survives the
    // round trip.
    Settings reread(dir.path());
    QCOMPARE(reread.value("DreamFontName"), value);
}

void TestSettings::askedForKeyIsWritten_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("saved");

    // Just asking for an unknown key adds it with an empty value. It is saved as the key plus a
    // blank, in its byte-order place after the defaults.
    QTest::newRow("ASCII key") << "Zoom" << defaultSettingsFile + "Zoom \r\n";
    // A key that Windows-1251 cannot hold turns the file to UTF-8, just as a value would.
    QTest::newRow("key outside Windows-1251")
        << QStringLiteral("梦") << byteOrderMark + defaultSettingsFile + "\xE6\xA2\xA6 \r\n";
}

void TestSettings::askedForKeyIsWritten() {
    QFETCH(QString, key);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    {
        Settings settings(dir.path());
        QCOMPARE(settings.value(key), QString());
    }
    QCOMPARE(readFile(dir.filePath("ini.txt")), saved);
}

void TestSettings::failedSave_data() {
    QTest::addColumn<bool>("folderBecomesFile");
    QTest::newRow("folder removed") << false;
    QTest::newRow("folder replaced by a file") << true;
}

void TestSettings::failedSave() {
    QFETCH(bool, folderBecomesFile);

    QTemporaryDir dir;
    const QString folder = dir.filePath("DB");
    QVERIFY(QDir().mkdir(folder));
    // Settings is created while the folder exists and is held by pointer, so it can be destroyed
    // at a chosen moment after the explicit save has been checked.
    auto settings = std::make_unique<Settings>(folder);
    // Removing the folder, or putting a file where it was, makes every write of ini.txt fail.
    QVERIFY(QDir(folder).removeRecursively());
    if (folderBecomesFile)
        writeFile(folder, "not a folder");

    try {
        settings->save();
        QFAIL("Save did not report the failure");
    } catch (const Error& error) {
        // The message names the file with native separators.
        QVERIFY2(error.message().contains(QDir::toNativeSeparators(folder + "/ini.txt")),
                 qPrintable(error.message()));
    }
    // The destructor tries to save again and fails again. It logs a warning instead of throwing.
    // ignoreMessage both expects and hides that warning, and the test fails if the warning never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot write the settings file "));
    settings.reset(); // reports, does not throw
}

void TestSettings::savedTableIsNotWrittenAgain() {
    QTemporaryDir dir;
    const QString file = dir.filePath("ini.txt");
    {
        Settings settings(dir.path());
        // After the explicit save the file is deleted. The empty check after the scope shows that
        // the destructor found nothing changed and wrote nothing.
        settings.save();
        QVERIFY(QFile::remove(file));
    }
    QVERIFY(!QFile::exists(file)); // saved by its owner: the end of the run writes nothing more
    {
        Settings settings(dir.path());
        settings.save();
        // Here a change comes after the save, so the destructor must write again.
        settings.setValue("DreamFontSize", "14");
    }
    QVERIFY(readFile(file).contains("DreamFontSize 14\r\n")); // changed since: written
}

QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
