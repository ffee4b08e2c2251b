#include "core/change_log.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "journal_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {
// One run of the program on a data folder: the store, with its changes logged.
struct Run {
    explicit Run(const QString& folder)
        : store(std::make_unique<DreamStore>(folder, testRegional())),
          log(std::make_unique<ChangeLog>(folder)) {}
    void record() { store->addObserver(log.get()); }
    std::unique_ptr<DreamStore> store;
    std::unique_ptr<ChangeLog> log;
};

// What data.xml would hold if the store saved now; the file on disk keeps its identity (the
// same inode and time), as if the save had never happened.
QByteArray bytesOfASave(DreamStore& store) {
    const QString data = store.dataFolder() + QStringLiteral("/data.xml");
    const QString kept = data + QStringLiteral(".kept");
    if (::link(QFile::encodeName(data).constData(), QFile::encodeName(kept).constData()) != 0)
        return "<cannot link>";
    store.save();
    const QByteArray bytes = readFile(data);
    if (::rename(QFile::encodeName(kept).constData(), QFile::encodeName(data).constData()) != 0)
        return "<cannot rename>";
    return bytes;
}

// Every kind of change the store records, on a journal of three records.
void changeEverything(DreamStore& store) {
    store.setCellText(1, Column::Subject, QStringLiteral("a subject with <, & and \"quotes\""));
    store.setCellText(2, Column::Date, QStringLiteral("14.12.04 10:31"));
    store.setCellText(3, Column::Clock, QStringLiteral("4"));
    store.setCellText(3, Column::Type, QStringLiteral("2"));
    store.setCellText(3, Column::Place, QStringLiteral("1"));
    store.setCellText(3, Column::Position, QStringLiteral("0"));
    store.setCellText(3, Column::Clarity, QStringLiteral("-7"));
    store.setCellText(3, Column::Duration, QStringLiteral("$1F"));
    // Typing: only the last text of each run of keys into one record is logged.
    store.setText(1, QStringLiteral("first"));
    store.setText(1, QStringLiteral("first line"));
    store.setText(3, QStringLiteral("another record's text"));
    store.setText(1, QStringLiteral("first line\r\nsecond"));
    store.setText(1, QStringLiteral("first line\r\nsecond line, Сон ✓"));
    store.newDream();
    store.setCellText(store.count(), Column::Subject, QStringLiteral("Новый сон 梦"));
    store.deleteDream(1);
    store.addName(NameListKind::Places, QStringLiteral("forest"));
    store.renameName(NameListKind::Places, 0, QStringLiteral("house"));
    store.removeName(NameListKind::Positions, 1);
    store.setText(2, QStringLiteral("rewritten"));
}
} // namespace

class TestChangeLog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString db;
    QString logFile;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        db = dir->filePath(QStringLiteral("DB"));
        logFile = db + QStringLiteral("/data.xml.changes");
        FixtureDream second;
        second.dt = QStringLiteral("38000,5");
        second.subject = QStringLiteral("second");
        FixtureDream third;
        third.type = QStringLiteral("1");
        third.clarity = QStringLiteral("3");
        writeJournal(db, {FixtureDream(), second, third});
    }

    // The run is killed: its store and log are dropped without a save, and the log may end in
    // the middle of an entry. The next run recovers the changes of every whole entry and saves
    // the same bytes as the killed run would have saved at that point.
    void recoveryGivesTheDocumentOfASave_data() {
        QTest::addColumn<int>("cut"); // bytes cut off the end of the log
        QTest::addColumn<bool>("lastKept");
        QTest::newRow("whole log") << 0 << true;
        QTest::newRow("torn in the last entry's text") << 3 << false;
        QTest::newRow("torn in the last entry's frame") << -4 << false;
        QTest::newRow("only the last entry's frame written") << -8 << false;
    }
    void recoveryGivesTheDocumentOfASave() {
        QFETCH(int, cut);
        QFETCH(bool, lastKept);

        QByteArray beforeLast, afterLast;
        qint64 sizeBeforeLast = 0;
        {
            Run killed(db);
            QVERIFY(!killed.log->unsaved());
            killed.record();
            changeEverything(*killed.store);
            killed.log->flush();
            beforeLast = bytesOfASave(*killed.store);
            sizeBeforeLast = QFileInfo(logFile).size();
            killed.store->setCellText(1, Column::Subject, QStringLiteral("the last change"));
            afterLast = bytesOfASave(*killed.store);
            QVERIFY(beforeLast != afterLast);
        }
        const qint64 size = QFileInfo(logFile).size();
        // A negative cut leaves that many bytes of the last entry.
        QVERIFY(QFile::resize(logFile, cut >= 0 ? size - cut : sizeBeforeLast - cut));

        Run next(db);
        const auto unsaved = next.log->unsaved();
        QVERIFY(unsaved);
        QCOMPARE(unsaved->changeCount, lastKept ? 19 : 18);
        QVERIFY(!unsaved->journalReplaced);
        QVERIFY(qAbs(unsaved->lastChange.secsTo(QDateTime::currentDateTime())) < 60);
        next.log->recover(next.store->root());
        next.store->arrangement().arrange();
        QCOMPARE(next.store->count(), 3);
        next.store->save();
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), lastKept ? afterLast : beforeLast);
    }

    // Recovered changes stay in the log until a save, so a second kill loses them neither.
    void recoveredChangesSurviveAnotherKill() {
        QByteArray expected;
        {
            Run killed(db);
            killed.record();
            killed.store->setCellText(1, Column::Subject, QStringLiteral("first run"));
        }
        {
            QFile log(logFile); // a torn entry after the first run's change
            QVERIFY(log.open(QIODevice::Append));
            log.write("\x40\0\0\0\x01", 5);
        }
        {
            Run recovered(db);
            recovered.log->recover(recovered.store->root());
            recovered.store->arrangement().arrange();
            recovered.record();
            recovered.store->newDream();
            expected = bytesOfASave(*recovered.store);
        }
        Run third(db);
        QCOMPARE(third.log->unsaved()->changeCount, 2);
        third.log->recover(third.store->root());
        third.store->save();
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), expected);
    }

    void cleanSaveRemovesTheLog() {
        QByteArray expected;
        {
            Run run(db);
            run.record();
            run.store->setCellText(1, Column::Clarity, QStringLiteral("9"));
            run.log->flush();
            QVERIFY(QFileInfo::exists(logFile));
            run.store->save();
            run.log->journalSaved();
            QVERIFY(!QFileInfo::exists(logFile));
            QVERIFY(!run.log->hasUnflushedChanges());

            run.store->addName(NameListKind::Clocks, QStringLiteral("dawn"));
            QVERIFY(run.log->hasUnflushedChanges());
            run.log->flush();
            QVERIFY(!run.log->hasUnflushedChanges());
            expected = bytesOfASave(*run.store);
        }
        Run next(db);
        QCOMPARE(next.log->unsaved()->changeCount, 1); // only what came after the save
        next.log->recover(next.store->root());
        next.store->save();
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), expected);
    }

    // Killed after data.xml was written but before its log was removed: the changes are in the
    // journal already, so they are not offered again, and the log is kept aside.
    void logOfAReplacedJournalIsNotApplied() {
        {
            Run run(db);
            run.record();
            run.store->newDream();
            run.store->save();
        }
        const QByteArray saved = readFile(db + QStringLiteral("/data.xml"));
        const QByteArray log = readFile(logFile);
        Run next(db);
        QVERIFY(next.log->unsaved()->journalReplaced);
        const QString aside = next.log->setAside();
        QVERIFY(!QFileInfo::exists(logFile));
        QCOMPARE(readFile(aside), log);
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), saved);
    }

    // Declined changes are kept under a dated name, never deleted; the run logs afresh.
    void declinedChangesAreKeptAside() {
        for (int run = 0; run < 2; ++run) {
            Run killed(db);
            if (killed.log->unsaved())
                killed.log->setAside();
            killed.record();
            killed.store->setCellText(1, Column::Subject, QStringLiteral("run %1").arg(run));
        }
        QStringList aside = QDir(db).entryList({QStringLiteral("data.xml.changes-*")});
        QCOMPARE(aside.size(), 1);
        const QDateTime time =
            QDateTime::fromString(aside[0].mid(17, 17), QStringLiteral("yyyy-MM-dd-hhmmss"));
        QVERIFY2(qAbs(time.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(aside[0]));

        // A run that asks nothing before changing the journal does not overwrite the old log.
        {
            Run careless(db);
            careless.record();
            careless.store->setCellText(1, Column::Subject, QStringLiteral("careless"));
        }
        aside = QDir(db).entryList({QStringLiteral("data.xml.changes-*")});
        QCOMPARE(aside.size(), 2); // within the same second, under a second name
        Run last(db);
        QCOMPARE(last.log->unsaved()->changeCount, 1);
        last.log->recover(last.store->root());
        QCOMPARE(last.store->cellText(1, Column::Subject), QStringLiteral("careless"));
    }

    void changesThatDoNotFitChangeNothing() {
        {
            Run killed(db);
            killed.record();
            killed.store->setCellText(1, Column::Subject, QStringLiteral("fits"));
            killed.store->setCellText(3, Column::Subject, QStringLiteral("does not fit"));
        }
        const QString other = dir->filePath(QStringLiteral("other"));
        writeJournal(other, {FixtureDream(), FixtureDream()});
        DreamStore smaller(other, testRegional());
        const QByteArray before = bytesOfASave(smaller);
        ChangeLog log(db);
        try {
            log.recover(smaller.root());
            QFAIL("a change to a third record was applied to a journal of two");
        } catch (const Error& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("The unsaved changes in '%1' do not fit the journal (change 2)")
                         .arg(QDir::toNativeSeparators(logFile)));
        }
        QCOMPARE(bytesOfASave(smaller), before);
    }

    // A log that cannot be written keeps its changes for the next flush and says why.
    void failedWritesAreRetried() {
        QVERIFY(QDir().mkdir(logFile)); // a folder where the log belongs
        QByteArray expected;
        {
            Run run(db);
            run.record();
            run.store->setCellText(2, Column::Duration, QStringLiteral("12"));
            try {
                run.log->flush();
                QFAIL("no error");
            } catch (const Error& error) {
                QVERIFY2(
                    error.message().startsWith(QStringLiteral("Cannot record the changes in '%1': ")
                                                   .arg(QDir::toNativeSeparators(logFile))),
                    qPrintable(error.message()));
            }
            QVERIFY(run.log->hasUnflushedChanges());
            QVERIFY(QDir().rmdir(logFile));
            run.store->setCellText(2, Column::Clarity, QStringLiteral("4"));
            run.log->flush();
            expected = bytesOfASave(*run.store);
        }
        Run next(db);
        QCOMPARE(next.log->unsaved()->changeCount, 2);
        next.log->recover(next.store->root());
        next.store->save();
        QCOMPARE(readFile(db + QStringLiteral("/data.xml")), expected);
    }

    // Typing changes a record's text at every key. The log keeps one copy of the text for a run
    // of keys, written by the next other change or flush, so it grows with what is typed, not
    // with its square; the next run recovers the last text typed after a clean end, from the
    // log that a kill right after a flush leaves, and when a kill tore the change after it.
    void typedTextIsLoggedOnce_data() {
        QTest::addColumn<bool>("flushWhileTyping");
        QTest::addColumn<int>("cut"); // bytes cut off the end of the log
        QTest::addColumn<int>("changeCount");
        QTest::newRow("clean end") << false << 0 << 2;
        QTest::newRow("flushed while typing") << true << 0 << 3;
        QTest::newRow("the change after the typing torn") << false << 3 << 1;
    }
    void typedTextIsLoggedOnce() {
        QFETCH(bool, flushWhileTyping);
        QFETCH(int, cut);
        QFETCH(int, changeCount);
        const QString typed = QStringLiteral("Я летел над морем, ").repeated(20);
        QString flushedText;
        QByteArray flushedLog;
        {
            Run killed(db);
            killed.record();
            for (int keys = 1; keys <= typed.size(); ++keys) {
                killed.store->setText(1, typed.left(keys));
                QVERIFY(killed.log->hasUnflushedChanges());
                if (flushWhileTyping && keys == typed.size() / 2) {
                    killed.log->flush();
                    QVERIFY(!killed.log->hasUnflushedChanges());
                    flushedText = typed.left(keys);
                    flushedLog = readFile(logFile);
                }
            }
            killed.store->setCellText(2, Column::Subject, QStringLiteral("after typing"));
        }
        const qint64 size = QFileInfo(logFile).size();
        // A copy of the text takes two bytes a character; a copy a key would take 300 times
        // as many.
        QVERIFY2(size < 4 * typed.size() + 400, qPrintable(QString::number(size)));
        QVERIFY(QFile::resize(logFile, size - cut));

        Run next(db);
        QCOMPARE(next.log->unsaved()->changeCount, changeCount);
        next.log->recover(next.store->root());
        QCOMPARE(next.store->dream(0).text, typed);
        QCOMPARE(next.store->cellText(2, Column::Subject),
                 cut == 0 ? QStringLiteral("after typing") : QStringLiteral("subject"));

        if (flushWhileTyping) {
            // The log as it was right after the flush, beside the journal it applies to.
            const QString killedAtFlush = dir->filePath(QStringLiteral("killed"));
            QVERIFY(QDir().mkdir(killedAtFlush));
            QVERIFY(QFile::copy(db + QStringLiteral("/data.xml"),
                                killedAtFlush + QStringLiteral("/data.xml")));
            QFile log(killedAtFlush + QStringLiteral("/data.xml.changes"));
            QVERIFY(log.open(QIODevice::WriteOnly));
            log.write(flushedLog);
            log.close();
            Run replayed(killedAtFlush);
            QCOMPARE(replayed.log->unsaved()->changeCount, 1);
            replayed.log->recover(replayed.store->root());
            QCOMPARE(replayed.store->dream(0).text, flushedText);
        }
    }

    // The earlier run's log is read once, as the next run starts: what is offered is what is
    // recovered, whatever becomes of the file after the start.
    void earlierLogIsReadOnce() {
        {
            Run killed(db);
            killed.record();
            killed.store->setCellText(1, Column::Subject, QStringLiteral("first run"));
            killed.store->setCellText(2, Column::Clarity, QStringLiteral("5"));
        }
        Run next(db);
        QVERIFY(QFile::resize(logFile, 0)); // the same file, emptied
        const auto unsaved = next.log->unsaved();
        QVERIFY(unsaved);
        QCOMPARE(unsaved->changeCount, 2);
        next.log->recover(next.store->root());
        QCOMPARE(next.store->cellText(1, Column::Subject), QStringLiteral("first run"));
        QCOMPARE(next.store->cellText(2, Column::Clarity), QStringLiteral("5"));
    }

    void noChangesNoLog() {
        {
            Run run(db);
            run.record();
            QCOMPARE(run.store->cellText(1, Column::Subject), QStringLiteral("second"));
            run.log->flush();
        }
        QVERIFY(!QFileInfo::exists(logFile));
        QFile torn(logFile); // killed while the log's first bytes were written
        QVERIFY(torn.open(QIODevice::WriteOnly));
        torn.write("SOMN");
        torn.close();
        Run next(db);
        QVERIFY(!next.log->unsaved());
    }
};

QTEST_GUILESS_MAIN(TestChangeLog)
#include "test_change_log.moc"
