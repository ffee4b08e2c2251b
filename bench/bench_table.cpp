// bench_table: how long one screen of the dream table takes to paint at the top, the middle and
// the end of a large journal, against the same screen of a small one. Run by hand
// (build/bench/bench_table [records]); it needs no display.
#include "bench_support.h"
#include "core/error.h"
#include "core/journal_files.h"
#include "generated_journal.h"
#include "gui/main_window.h"
#include "gui/object_names.h"
#include "loaded_window.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
// Best of several synchronous repaints of the table's visible rows, in seconds.
double paintTime(QTableView* table) {
    return bestTimed(20, [table] { table->viewport()->repaint(); }).wall;
}

struct Screens {
    double top, middle, end;
    int rowsOnScreen;
};

Screens measure(int records) {
    QTemporaryDir dir;
    // Three dreams a night, no texts: the table shows none.
    writeGeneratedJournal(journalFile(dir.filePath(QStringLiteral("DB"))),
                          {.records = records, .dreamsPerDay = 3});
    const QString home = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Screens screens{};
    {
        MainWindow window;
        window.resize(800, 900);
        showLoaded(window);
        auto* table = window.findChild<QTableView*>(ObjectName::MainWindow::dreamTable);
        QScrollBar* bar = table->verticalScrollBar();
        screens.rowsOnScreen = table->viewport()->height() / table->rowHeight(0);
        bar->setValue(0);
        screens.top = paintTime(table);
        bar->setValue(bar->maximum() / 2);
        screens.middle = paintTime(table);
        bar->setValue(bar->maximum());
        screens.end = paintTime(table);
    }
    QDir::setCurrent(home);
    return screens;
}
} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int large = argc > 1 ? std::atoi(argv[1]) : 1000000;
    try {
        const Screens small = measure(1000);
        const Screens big = measure(large);
        std::printf("Painting one screen of the table (%d rows), best of 20 repaints\n",
                    big.rowsOnScreen);
        std::printf("%-8s %14s %14s %8s\n", "where", "1,000 records", "large", "ratio");
        const auto row = [](const char* where, double a, double b) {
            std::printf("%-8s %14s %14s %8s\n", where, millisecondsText(a, 3).c_str(),
                        millisecondsText(b, 3).c_str(), ratioText(b / a).c_str());
        };
        row("top", small.top, big.top);
        row("middle", small.middle, big.middle);
        row("end", small.end, big.end);
        std::printf("large journal: %d records\n", large);
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_table: %s\n", error.what());
        return 1;
    }
    return 0;
}
