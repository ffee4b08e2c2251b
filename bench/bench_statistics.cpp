// bench_statistics: how long View -> Statistics... takes to show its window on a generated
// 30-year journal (one dream a day with a text of about 1.4 KB and a dream sign or two), against
// a plain pass that reads every record of the same journal and against gathering the figures
// alone, measured in the same run. Run by
// hand (build/bench/bench_statistics [records]); it needs no display.
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/journal_statistics.h"
#include "gui/main_window.h"
#include "gui/object_names.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {
void WriteJournal(const QString& folder, int records) {
    QDir().mkpath(folder);
    const char* const signs[] = {"flying", "teeth", "water", "falling", "chase", "exam", "mirror"};
    const QByteArray text =
        QByteArray("I walked down a long corridor whose light changed. ").repeated(27);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
                     "<Clocks><clock>night</clock></Clocks>"
                     "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
                     "<Places><place>home</place><place>work</place><place>sea</place></Places>"
                     "<Positions><position>?</position><position>back</position></Positions>"
                     "<Dreams>\n";
    for (int i = 0; i < records; ++i)
        xml += "<Dream><dt>" + QByteArray::number(35000 + i) + ".25</dt><clock>0</clock>" +
               "<subject>" + toCp1251(QStringLiteral("Сон %1").arg(i)) + "</subject><type>" +
               QByteArray::number(i % 9 == 0    ? 1
                                  : i % 31 == 0 ? 2
                                                : 0) +
               "</type><place>" + QByteArray::number(i % 3) + "</place><position>" +
               QByteArray::number(i % 2) + "</position><clarity>" + QByteArray::number(i % 6 - 1) +
               "</clarity><duration>" + QByteArray::number(i % 4 * 15) + "</duration><text>" +
               text + " #" + signs[i % 7] + " #" + signs[i % 5] + "</text></Dream>\n";
    xml += "</Dreams></Contents>";
    QFile file(folder + QStringLiteral("/data.xml"));
    if (file.open(QIODevice::WriteOnly))
        file.write(xml);
}

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 10950;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    WriteJournal(QStringLiteral("DB"), records);

    QElapsedTimer timer;
    qint64 checksum = 0;
    double readAll = 0;
    double gatherAll = 0; // the figures alone, without the charts
    {
        DreamStore store(QStringLiteral("DB"));
        timer.start();
        for (int i = 0; i < store.count(); ++i)
            checksum += store.dream(i).text.size();
        readAll = Milliseconds(timer);
        timer.restart();
        JournalStatistics figures(store.names(NameListKind::Places),
                                  store.names(NameListKind::Positions));
        for (int i = 0; i < store.count(); ++i)
            figures.add(store.dream(i));
        checksum += figures.topSigns().size();
        gatherAll = Milliseconds(timer);
    }

    MainWindow window;
    window.show();
    QApplication::processEvents();
    QAction* statistics = window.findChild<QAction*>(ObjectName::MainWindow::statisticsAction);
    timer.restart();
    statistics->trigger();
    QWidget* shown = window.findChild<QWidget*>(ObjectName::StatisticsWindow::window);
    QApplication::processEvents(); // lays the charts out and paints them once
    const double open = Milliseconds(timer);
    timer.restart();
    statistics->trigger();
    QApplication::processEvents();
    const double reopen = Milliseconds(timer);

    std::printf("records %d (checksum %lld, window %s)\n", records, checksum,
                shown && shown->isVisible() ? "shown" : "missing");
    std::printf("read every record:   %8.1f ms\n", readAll);
    std::printf("gather the figures:  %8.1f ms (%.1f x the read)\n", gatherAll,
                gatherAll / readAll);
    std::printf("open statistics:     %8.1f ms (%.1f x the read)\n", open, open / readAll);
    std::printf("open again:          %8.1f ms (%.1f x the read)\n", reopen, reopen / readAll);
    return 0;
}
