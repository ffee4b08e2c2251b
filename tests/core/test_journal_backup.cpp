/*
 * Checks the backup rule at two levels. expiredBackups is a pure function: it takes backup times
 * and today's date and returns the times that must go. JournalBackup copies data.xml into the
 * backup folder before the first save of a run, then deletes the copies that the rule expires. The
 * table rows pin the rule down: the newest ten copies stay, the newest copy of each of the twelve
 * months ending with today's stays, and copies dated after today stay. Expired times come back
 * newest first. The file tests build real folders and set modification times, because copies are
 * named by when the data file was last written.
 */
#include "core/journal_backup.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
// Parses each text in the one fixed format that the rows use, keeping the input order.
QList<QDateTime> times(const QStringList& texts) {
    QList<QDateTime> times;
    for (const QString& text : texts)
        times.append(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    return times;
}

// QFile sets file times only on an open file, so the file is opened read-write first. A backup
// copy takes its name from this time.
void setModified(const QString& path, const QDateTime& time) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// For example, "2024-05-10-120000" gives "data-2024-05-10-120000.xml".
QString backupName(const QString& time) {
    return QStringLiteral("data-%1.xml").arg(time);
}
} // namespace

class TestJournalBackup : public QObject {
    Q_OBJECT

private slots:
    void expired_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("backups");
        QTest::addColumn<QStringList>("expired");

        // These are twelve copies on one day, from 00:00 to 11:00. mid(2) drops the two oldest,
        // and the remaining ten are all kept. With all twelve, the two oldest expire, listed
        // newest first.
        QStringList sameDay;
        for (int hour = 0; hour < 12; ++hour)
            sameDay << QStringLiteral("2024-05-10 %1:00:00").arg(hour, 2, 10, QChar(u'0'));
        QTest::newRow("ten or fewer are all kept")
            << "2024-05-10" << sameDay.mid(2) << QStringList();
        QTest::newRow("beyond ten the oldest go")
            << "2024-05-10" << sameDay << QStringList{"2024-05-10 01:00:00", "2024-05-10 00:00:00"};

        // Ten this month, then two in each of the fourteen months before.
        QStringList monthly;
        for (int day = 1; day <= 10; ++day)
            monthly << QStringLiteral("2024-05-%1 12:00:00").arg(day, 2, 10, QChar(u'0'));
        QStringList monthlyExpired;
        // For each month back from 1 to 14 there are two copies: an early one on day 3 and a late
        // one on day 21. The early copy is never its month's newest, so it always goes. The late
        // copy stays for months 1 to 11, which with May 2024 makes twelve months. From month 12
        // (May 2023) on, it goes too.
        for (int back = 1; back <= 14; ++back) {
            const QDate month = QDate(2024, 5, 1).addMonths(-back);
            const QString early = month.addDays(2).toString(u"yyyy-MM-dd 08:00:00");
            const QString late = month.addDays(20).toString(u"yyyy-MM-dd 22:30:00");
            monthly << early << late;
            monthlyExpired << early;
            if (back >= 12) // May 2023 and before: outside the twelve months
                monthlyExpired << late;
        }
        // expiredBackups returns the newest first, so the expected list is sorted the same way.
        std::sort(monthlyExpired.begin(), monthlyExpired.end(), std::greater<>());
        QTest::newRow("the newest of each of twelve months")
            << "2024-05-31" << monthly << monthlyExpired;

        // January 2024 counts back to February 2023: January 2023 is the thirteenth month.
        QStringList january;
        for (int day = 1; day <= 10; ++day)
            january << QStringLiteral("2024-01-%1 09:00:00").arg(day, 2, 10, QChar(u'0'));
        QTest::newRow("across the turn of the year")
            << "2024-01-15"
            << january + QStringList{"2023-12-31 23:59:59", "2023-12-01 00:00:00",
                                     "2023-02-28 10:00:00", "2023-02-01 10:00:00",
                                     "2023-01-31 10:00:00"}
            << QStringList{"2023-12-01 00:00:00", "2023-02-01 10:00:00", "2023-01-31 10:00:00"};
        // There are fewer than ten copies, two of them dated after today, and none expires.
        QTest::newRow("a clock set back keeps the future ones")
            << "2024-05-10"
            << QStringList{"2025-01-01 10:00:00", "2024-12-01 10:00:00", "2024-05-09 10:00:00"}
            << QStringList();
        // Ten copies from May 2024 are shuffled among two older ones. Only the 2021 and 2020
        // copies go, newest first.
        QTest::newRow("order of the input does not matter")
            << "2024-05-10"
            << QStringList{"2021-01-01 10:00:00", "2024-05-01 10:00:00", "2024-05-03 10:00:00",
                           "2024-05-02 10:00:00", "2024-05-05 10:00:00", "2024-05-04 10:00:00",
                           "2024-05-07 10:00:00", "2024-05-06 10:00:00", "2024-05-09 10:00:00",
                           "2024-05-08 10:00:00", "2020-01-01 10:00:00", "2024-05-10 10:00:00"}
            << QStringList{"2021-01-01 10:00:00", "2020-01-01 10:00:00"};
    }
    void expired() {
        QFETCH(QString, today);
        QFETCH(QStringList, backups);
        QFETCH(QStringList, expired);
        // Today is passed in as an ISO date, so the rule never reads the clock.
        QCOMPARE(expiredBackups(times(backups), QDate::fromString(today, Qt::ISODate)),
                 times(expired));
    }

    void copiesOncePerRunAndThinsOut() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data.xml"));
        const QString backups = dir.filePath(QStringLiteral("backup"));
        writeFile(data, "first version");
        // Noon on the first of this month: every copy below falls within one month.
        const QDateTime written(QDate::currentDate().addDays(1 - QDate::currentDate().day()),
                                QTime(12, 0));
        // The copy's name comes from this modification time, not from the moment the copy is made.
        setModified(data, written);

        // Left by earlier runs: eleven older ones (with the new copy the two oldest go), one
        // from years ago (goes), and files this program did not name (stay).
        QVERIFY(QDir().mkdir(backups));
        QStringList kept;
        // Each copy is i minutes before the new copy's time, all on the same day. Together with
        // the new copy that makes twelve, so the newest ten are the new one and i = 1 to 9, and i
        // = 10 and 11 are deleted.
        for (int i = 1; i <= 11; ++i) {
            const QString name =
                backupName(written.addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd-hhmmss")));
            writeFile(backups + u'/' + name, "older");
            if (i < 10)
                kept << name;
        }
        writeFile(backups + u'/' + backupName("2001-02-03-040506"), "ancient");
        // data-2024-13-01-000000.xml has the backup name pattern but names month 13. Like the
        // other two files, it is left alone.
        for (const QString other : {"notes.txt", "data-2024-13-01-000000.xml", "data-latest.xml"}) {
            writeFile(backups + u'/' + other, "not a backup");
            kept << other;
        }

        JournalBackup backup(dir.path());
        QCOMPARE(backup.backupFolder(), backups);
        // An empty string means the copy was made or was not needed. A failure returns a message
        // instead, as failureIsReportedOnce shows.
        QCOMPARE(backup.backUpBeforeSave(), QString());
        const QString copy = backupName(written.toString(QStringLiteral("yyyy-MM-dd-hhmmss")));
        QCOMPARE(readFile(backups + u'/' + copy), QByteArray("first version"));
        kept << copy;
        // Both sides are sorted by name before comparing, so only the set of files matters.
        kept.sort();
        QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name), kept);

        // Later saves of the same run make no copy.
        writeFile(data, "second version");
        // The data changed, yet this run already made its copy, so the folder stays as it was.
        QCOMPARE(backup.backUpBeforeSave(), QString());
        QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name), kept);

        // The next run copies what the last one saved.
        setModified(data, written.addSecs(3600));
        JournalBackup nextRun(dir.path());
        QCOMPARE(nextRun.backUpBeforeSave(), QString());
        QCOMPARE(readFile(backups + u'/' +
                          backupName(
                              written.addSecs(3600).toString(QStringLiteral("yyyy-MM-dd-hhmmss")))),
                 QByteArray("second version"));
    }

    void firstRunHasNothingToCopy() {
        QTemporaryDir dir;
        JournalBackup backup(dir.path());
        // With no data.xml there is nothing to copy, and the backup folder is not even created.
        QCOMPARE(backup.backUpBeforeSave(), QString());
        QVERIFY(!QFileInfo::exists(backup.backupFolder()));
    }

    // The save goes on without a copy; the user hears of it once.
    void failureIsReportedOnce() {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data.xml"));
        writeFile(data, "journal");
        // A plain file named backup stands where the folder should be, so the copy cannot be made.
        writeFile(dir.filePath(QStringLiteral("backup")), "a file where the folder belongs");

        JournalBackup backup(dir.path());
        const QString message = backup.backUpBeforeSave();
        // The message names the data file with the platform's native separators and then gives the
        // reason; the reason is not checked.
        QVERIFY2(
            message.startsWith(QStringLiteral("No backup of '%1' could be made before saving: ")
                                   .arg(QDir::toNativeSeparators(data))),
            qPrintable(message));
        // The second call in the same run returns no message, and the data file keeps its content.
        QCOMPARE(backup.backUpBeforeSave(), QString());
        QCOMPARE(readFile(data), QByteArray("journal"));
    }
};

QTEST_GUILESS_MAIN(TestJournalBackup)
#include "test_journal_backup.moc"
