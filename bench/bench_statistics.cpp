// bench_statistics: how long View -> Statistics... takes to show its window on a generated
// 30-year journal (one dream a day with a text of about 1.4 KB, most with a dream sign or more),
// against a plain pass that reads every record of the same journal and against gathering the
// figures alone, measured in the same run. Run by hand (build/bench/bench_statistics [records]);
// it needs no display.
#include "bench_support.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_files.h"
#include "core/journal_statistics.h"
#include "generated_journal.h"
#include "gui/main_window.h"
#include "gui/object_names.h"
#include "loaded_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 10950;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    try {
        writeGeneratedJournal(journalFile(QStringLiteral("DB")),
                              {.records = records, .textLength = 1400});

        qint64 checksum = 0;
        double readAll = 0;
        double gatherAll = 0; // the figures alone, without the charts
        {
            DreamStore store(QStringLiteral("DB"));
            readAll = timed([&] {
                          for (int i = 0; i < store.count(); ++i)
                              checksum += store.dream(i).text.size();
                      }).wall;
            gatherAll = timed([&] {
                            JournalStatistics figures(store.names(NameListKind::Places),
                                                      store.names(NameListKind::Positions));
                            for (int i = 0; i < store.count(); ++i)
                                figures.add(store.dream(i));
                            checksum += figures.topSigns().size();
                        }).wall;
        }

        MainWindow window;
        showLoaded(window);
        QAction* statistics = window.findChild<QAction*>(ObjectName::MainWindow::statisticsAction);
        QWidget* shown = nullptr;
        const double open =
            timed([&] {
                statistics->trigger();
                shown = window.findChild<QWidget*>(ObjectName::StatisticsWindow::window);
                QApplication::processEvents(); // lays the charts out and paints them once
            }).wall;
        const double reopen = timed([&] {
                                  statistics->trigger();
                                  QApplication::processEvents();
                              }).wall;

        std::printf("records %d (checksum %lld, window %s)\n", records, checksum,
                    shown && shown->isVisible() ? "shown" : "missing");
        std::printf("read every record:   %11s\n", millisecondsText(readAll, 1).c_str());
        std::printf("gather the figures:  %11s (%.1f x the read)\n",
                    millisecondsText(gatherAll, 1).c_str(), gatherAll / readAll);
        std::printf("open statistics:     %11s (%.1f x the read)\n",
                    millisecondsText(open, 1).c_str(), open / readAll);
        std::printf("open again:          %11s (%.1f x the read)\n",
                    millisecondsText(reopen, 1).c_str(), reopen / readAll);
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_statistics: %s\n", error.what());
        return 1;
    }
    return 0;
}
