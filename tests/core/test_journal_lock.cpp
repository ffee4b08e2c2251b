/*
 * Checks that a journal folder can be locked by only one holder at a time, whether the other
 * holder is a second JournalLock in this process or a separate lock-holder program started through
 * QProcess. The holder program prints one line, either "taken" or "held elsewhere: " followed by
 * the message, and startHolder reads that line before the test goes on. A holder that took the
 * lock keeps it until its input is closed and then exits with 0, while a refused holder exits by
 * itself with 2. snapshot records every entry of the folder so a test can show that a refused
 * holder changed nothing.
 */
#include "core/journal_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Starts the lock holder on a folder and waits until it has said whether it holds the lock.
QByteArray startHolder(QProcess& holder, const QString& folder) {
    // LOCK_HOLDER is a macro naming the program to run. Up to ten seconds are allowed for its
    // first line, and an empty array on a failed start or a timeout makes the caller's comparison
    // fail instead of hanging.
    holder.start(QStringLiteral(LOCK_HOLDER), {folder});
    if (!holder.waitForStarted() || !holder.waitForReadyRead(10000))
        return QByteArray();
    return holder.readLine().trimmed();
}

// Names, sizes, times and bytes of every entry of a folder.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(info.filePath());
        // An entry that cannot be opened for reading, such as a folder, adds empty bytes instead
        // of stopping the snapshot.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.fileName())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch())
                       .arg(QString::fromLatin1(bytes.toHex()));
    }
    return entries;
}
} // namespace

class TestJournalLock : public QObject {
    Q_OBJECT

private slots:
    void secondLockInTheSameProcessIsRefused() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("DB"));
        auto first = std::make_unique<JournalLock>(folder);
        QCOMPARE(first->tryLock(), JournalLock::Result::Taken); // the missing folder is made
        QVERIFY(first->isLocked());
        QVERIFY(QFileInfo(folder).isDir());

        // A second lock object on the same folder must be refused even inside the same process,
        // not only from another program.
        JournalLock second(folder);
        QCOMPARE(second.tryLock(), JournalLock::Result::HeldElsewhere);
        QVERIFY(!second.isLocked());
        QCOMPARE(second.errorMessage(),
                 QStringLiteral("This journal is already open in another Somnara window"));

        // Destroying the first lock releases it, so the second object can now take it.
        first.reset();
        QCOMPARE(second.tryLock(), JournalLock::Result::Taken);
    }

    void lockHeldByAnotherProcess() {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QByteArray("taken"));

        JournalLock lock(dir.path());
        QCOMPARE(lock.tryLock(), JournalLock::Result::HeldElsewhere);

        holder.closeWriteChannel(); // the other program ends and lets go
        QVERIFY(holder.waitForFinished());
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(lock.tryLock(), JournalLock::Result::Taken);
    }

    // The second program is refused and leaves every file of the folder as it was.
    void secondProcessTouchesNothing() {
        QTemporaryDir dir;
        JournalLock lock(dir.path());
        QCOMPARE(lock.tryLock(), JournalLock::Result::Taken);
        QFile data(dir.filePath(QStringLiteral("data.xml")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("<Contents/>");
        data.close();
        const QStringList before = snapshot(dir.path());

        QProcess second;
        QCOMPARE(startHolder(second, dir.path()),
                 QByteArray("held elsewhere: This journal is already open in another Somnara "
                            "window"));
        QVERIFY(second.waitForFinished());
        QCOMPARE(second.exitCode(), 2);
        QCOMPARE(snapshot(dir.path()), before);
    }

    void staleLockOfAKilledProcessIsTakenOver() {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QByteArray("taken"));
        holder.kill();
        QVERIFY(holder.waitForFinished());
        // Killing gives the holder no chance to remove its lock file, so tryLock below must
        // succeed even though the file is still there.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("data.xml.lock")))); // left behind

        JournalLock lock(dir.path());
        QCOMPARE(lock.tryLock(), JournalLock::Result::Taken);

        QProcess later; // and the lock now held is respected again
        // Only the prefix is compared. The refused holder exits on its own, so waitForFinished
        // returns without its input being closed.
        QCOMPARE(startHolder(later, dir.path()).left(14), QByteArray("held elsewhere"));
        QVERIFY(later.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestJournalLock)
#include "test_journal_lock.moc"
