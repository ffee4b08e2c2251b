// Timed driver of the change log: what recording a change costs on a small and on a large
// journal, measured side by side in one run, so that the cost can be seen not to grow with the
// journal. Also the cost of the flush that makes the changes durable.
//
//   bench_change_log [largest]   journals of 1,000 and 1,000,000 records, or only those up to
//                                `largest` records
#include "bench_support.h"
#include "core/change_log.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_files.h"
#include "generated_journal.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int changes = 5000;
constexpr int flushes = 50;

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
} // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
    std::printf("%10s %14s %14s %10s %12s\n", "records", "change (us)", "logged (us)", "log cost",
                "flush (ms)");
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
            store.setChangeLog(&log);
            const double logged = timeChanges(store);

            const double flush = timed([&] {
                                     for (int i = 0; i < flushes; ++i) {
                                         store.setCellText(1, Column::Clarity, QString::number(i));
                                         log.flush();
                                     }
                                 }).wall /
                                 flushes;

            const double logCost = logged - plain;
            if (smallestLogCost == 0)
                smallestLogCost = logCost;
            std::printf("%10d %14.2f %14.2f %10.2f %12.2f\n", records, plain * 1e6, logged * 1e6,
                        logCost / smallestLogCost, flush * 1e3);
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_change_log: %s\n", error.what());
        return 1;
    }
    std::printf("log cost: the time a change takes with the log less without it, relative to "
                "the smallest journal\n");
    return 0;
}
