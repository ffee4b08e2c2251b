// Timed driver of the change log: what recording a change costs on a small and on a large
// journal, measured side by side in one run, so that the cost can be seen not to grow with the
// journal. Also the cost of the flush that makes the changes durable, and what typing a text
// key by key costs and adds to the log.
//
//   bench_change_log [largest]   journals of 1,000 and 1,000,000 records, or only those up to
//                                `largest` records
#include "bench_support.h"
#include "core/change_log.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_files.h"
#include "generated_journal.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int changes = 5000;
constexpr int flushes = 50;
constexpr int typedKeys = 2000;

// Seconds per change of the subject of rows spread over the journal.
double timeChanges(DreamStore& store) {
    const int rows = store.count();
    return timed([&] {
               for (int i = 0; i < changes; ++i)
                   store.setCellText(1 + int(std::int64_t(i) * 7919 % rows), Column::Subject,
                                     QStringLiteral("typed %1").arg(i));
           }).wall /
           changes;
}

// Seconds per key of a text typed into the first row, the whole text stored at each key as
// the text pane stores it.
double timeTyping(DreamStore& store) {
    const QString typed =
        QStringLiteral("I was flying over the sea. ").repeated(typedKeys / 27 + 1);
    return timed([&] {
               for (int keys = 1; keys <= typedKeys; ++keys)
                   store.setText(1, typed.left(keys));
           }).wall /
           typedKeys;
}
} // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::printf("%10s %14s %14s %10s %12s %10s %12s %12s\n", "records", "change (us)",
                "logged (us)", "log cost", "flush (ms)", "key (us)", "logged (us)", "text copies");
    try {
        double smallestLogCost = 0;
        for (int records : {1000, 1000000}) {
            if (records > largest)
                continue;
            QTemporaryDir dir;
            writeGeneratedJournal(journalFile(dir.path()), {.records = records});
            DreamStore store(dir.path());
            ChangeLog log(dir.path());

            const double plain = timeChanges(store);
            const double keyPlain = timeTyping(store);
            store.addObserver(&log);
            const double logged = timeChanges(store);

            const double flush = timed([&] {
                                     for (int i = 0; i < flushes; ++i) {
                                         store.setCellText(1, Column::Clarity, QString::number(i));
                                         log.flush();
                                     }
                                 }).wall /
                                 flushes;

            const qint64 logBefore = QFileInfo(changeLogFile(dir.path())).size();
            const double keyLogged = timeTyping(store);
            log.flush();
            // Copies of the whole text that the typing left in the log, two bytes a character.
            const double textCopies =
                double(QFileInfo(changeLogFile(dir.path())).size() - logBefore) / (2.0 * typedKeys);

            const double logCost = logged - plain;
            if (smallestLogCost == 0)
                smallestLogCost = logCost;
            std::printf("%10d %14.2f %14.2f %10.2f %12.2f %10.2f %12.2f %12.2f\n", records,
                        plain * 1e6, logged * 1e6, logCost / smallestLogCost, flush * 1e3,
                        keyPlain * 1e6, keyLogged * 1e6, textCopies);
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_change_log: %s\n", error.what());
        return 1;
    }
    std::printf("log cost: the time a change takes with the log less without it, relative to "
                "the smallest journal\n");
    std::printf("text copies: how many copies of a text typed key by key (%d keys, one flush) "
                "the log holds\n",
                typedKeys);
    return 0;
}
