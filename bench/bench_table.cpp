// bench_table: how long one screen of the dream table takes to paint at the top, the middle and
// the end of a large journal, against the same screen of a small one. Run by hand
// (build/bench/bench_table [records]); it needs no display.
#include "core/cp1251.h"
#include "gui/main_window.h"
#include "gui/object_names.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

namespace {
void WriteJournal(const QString& folder, int records) {
    QDir().mkpath(folder);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
                     "<Clocks><clock>morning</clock><clock>night</clock></Clocks>"
                     "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
                     "<Places><place>home</place></Places><Positions><position>back</position>"
                     "</Positions><Dreams>\n";
    xml.reserve(qsizetype(records) * 260);
    for (int i = 0; i < records; ++i)
        xml += "<Dream><dt>" + QByteArray::number(30000 + i / 3) + "." +
               QByteArray::number(i % 3 * 25) + "</dt><clock>" + QByteArray::number(i % 2) +
               "</clock><subject>" +
               toCp1251(QStringLiteral("Сон номер %1, долгий и ясный").arg(i)) +
               "</subject><type>" + QByteArray::number(i % 7 == 0 ? 1 : 0) +
               "</type><place>0</place><position>0</position>"
               "<clarity>" +
               QByteArray::number(i % 5) + "</clarity><duration>" + QByteArray::number(i % 4 * 15) +
               "</duration></Dream>\n";
    xml += "</Dreams></Contents>";
    QFile file(folder + QStringLiteral("/data.xml"));
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
}

// Best of several synchronous repaints of the table's visible rows, in seconds.
double PaintTime(QTableView* table) {
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        const auto start = std::chrono::steady_clock::now();
        table->viewport()->repaint();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

struct Screens {
    double top, middle, end;
    int rowsOnScreen;
};

Screens Measure(int records) {
    QTemporaryDir dir;
    WriteJournal(dir.filePath(QStringLiteral("DB")), records);
    const QString home = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Screens screens{};
    {
        MainWindow window;
        window.resize(800, 900);
        window.show();
        QApplication::processEvents();
        auto* table = window.findChild<QTableView*>(ObjectName::MainWindow::dreamTable);
        QScrollBar* bar = table->verticalScrollBar();
        screens.rowsOnScreen = table->viewport()->height() / table->rowHeight(0);
        bar->setValue(0);
        screens.top = PaintTime(table);
        bar->setValue(bar->maximum() / 2);
        screens.middle = PaintTime(table);
        bar->setValue(bar->maximum());
        screens.end = PaintTime(table);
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
    const Screens small = Measure(1000);
    const Screens big = Measure(large);
    std::printf("Painting one screen of the table (%d rows), best of 20 repaints\n",
                big.rowsOnScreen);
    std::printf("%-8s %14s %14s %8s\n", "where", "1,000 records", "large", "ratio");
    const auto row = [&](const char* where, double a, double b) {
        std::printf("%-8s %11.3f ms %11.3f ms %7.2fx\n", where, a * 1e3, b * 1e3, b / a);
    };
    row("top", small.top, big.top);
    row("middle", small.middle, big.middle);
    row("end", small.end, big.end);
    std::printf("large journal: %d records\n", large);
    return 0;
}
