// Timed driver of the find, the statistics and the exports, on generated journals of 30 years
// (10,950 dreams) and of 1,000,000 dreams, each figure beside a plain baseline measured in the
// same run:
//
//   find        all rows holding a query, over DreamFinder's folded copies, against
//               QString::contains(query, Qt::CaseInsensitive) over the subjects and texts;
//               goals: under 20 ms on 30 years, within 3x the baseline on a million, and
//               while typing on a million, slices of 20,000 records of at most 50 ms each
//   statistics  JournalStatistics over every record, against one pass that reads every field
//               and looks for "#" in every text; goals: under 0.3 s on 30 years, and linear:
//               the time per record on a million within 1.5x that on 30 years
//   export      each format to a device that keeps nothing, against writing the subjects and
//               texts as UTF-8; goal: the peak memory while exporting within 2x the memory
//               the journal itself takes
//
// Times are the CPU time of the measuring thread, not the time on the wall clock.
//
//   bench_find [largest]   journals of 10,950 and 1,000,000 dreams, or only those up to
//                          `largest` dreams, for a quick run

#include "bench_support.h"
#include "core/dream.h"
#include "core/dream_finder.h"
#include "core/error.h"
#include "core/journal_export.h"
#include "core/journal_statistics.h"
#include "generated_journal.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int thirtyYears = 10950;
constexpr int million = 1000000;

// Every time here is the processor time of this thread (Span::cpu): the machine is shared with
// other work, whose turns on the processor would otherwise count as this program's time.

// --- figures ---

// UTF-8 text padded with blanks to a width in characters.
std::string padded(const char* utf8, int width) {
    const QString text = QString::fromUtf8(utf8);
    return (text + QString(std::max<qsizetype>(0, width - text.size()), u' ')).toStdString();
}

// --- find ---

const char* const queries[] = {"полет",     "Flying", "#вода", "дверь", "зеркало в прихожей",
                               "qwertyuiop"};
// What the box holds after each key while a word is typed.
const char* const typing[] = {"з", "зе", "зер", "зерк", "зеркало"};

// Records a window searches between two events while the user types.
constexpr int sliceRecords = 20000;

struct FindFigures {
    double build = 0;
    double bytesPerRecord = 0;
    double worstFind = 0; // the slowest query
    double worstRatio = 0;
    double worstSlice = 0;  // the slowest slice of sliceRecords records while typing
    double medianSlice = 0; // the median slice of the query whose median is highest
};

FindFigures measureFind(const std::vector<Dream>& dreams) {
    const int count = int(dreams.size());
    const int runs = count > 100000 ? 3 : 7;
    DreamFinder finder;
    FindFigures figures;
    const long long residentBefore = residentBytes();
    const auto build = [&] {
        for (const Dream& dream : dreams)
            finder.appendRecord(dream.subject, dream.text);
    };
    figures.build = timed(build).cpu;
    figures.bytesPerRecord = double(finder.memoryUsage()) / count;
    const double residentPerRecord = double(residentBytes() - residentBefore) / count;
    const auto recordAt = [](int row) { return row; };

    std::printf("  %-22s %8s %10s %10s %8s\n", "query", "rows", "find", "baseline", "ratio");
    for (const char* query : queries) {
        const QString text = QString::fromUtf8(query);
        int rows = 0;
        const auto findRows = [&] { rows = int(finder.findRows(text, count, recordAt).size()); };
        int baselineRows = 0;
        const auto containRows = [&] {
            baselineRows = 0;
            for (const Dream& dream : dreams)
                baselineRows += dream.subject.contains(text, Qt::CaseInsensitive) ||
                                dream.text.contains(text, Qt::CaseInsensitive);
        };
        const double find = bestTimed(runs, findRows).cpu;
        const double baseline = bestTimed(runs, containRows).cpu;
        std::printf("  %s %8d %10s %10s %8s\n", padded(query, 22).c_str(), rows,
                    millisecondsText(find).c_str(), millisecondsText(baseline).c_str(),
                    ratioText(find / baseline).c_str());
        figures.worstFind = std::max(figures.worstFind, find);
        figures.worstRatio = std::max(figures.worstRatio, find / baseline);
    }
    std::printf("  typing, the whole find, and its median and slowest slice of %d records:\n   ",
                sliceRecords);
    for (const char* query : typing) {
        const QString text = QString::fromUtf8(query);
        const double find = bestTimed(runs, [&] { finder.findRows(text, count, recordAt); }).cpu;
        std::vector<double> slices;
        DreamFinder::FindRun run = finder.start(text);
        for (bool more = true; more;)
            slices.push_back(timed([&] { more = run.advance(sliceRecords); }).cpu);
        const double middle = median(slices);
        const double slowestSlice = *std::max_element(slices.begin(), slices.end());
        figures.worstSlice = std::max(figures.worstSlice, slowestSlice);
        figures.medianSlice = std::max(figures.medianSlice, middle);
        std::printf(" \"%s\" %s/%s/%s", query, millisecondsText(find).c_str(),
                    millisecondsText(middle).c_str(), millisecondsText(slowestSlice).c_str());
    }
    std::printf("\n  building the copies %s; %.0f bytes per record (%.0f resident)\n",
                millisecondsText(figures.build).c_str(), figures.bytesPerRecord, residentPerRecord);
    return figures;
}

// --- statistics ---

struct StatisticsFigures {
    double seconds = 0;
    double baseline = 0;
};

StatisticsFigures measureStatistics(const std::vector<Dream>& dreams) {
    const int runs = dreams.size() > 100000 ? 3 : 7;
    const JournalLists& lists = generatedLists();
    StatisticsFigures figures;
    int months = 0;
    const auto gather = [&] {
        JournalStatistics statistics(lists.places, lists.positions);
        for (const Dream& dream : dreams)
            statistics.add(dream);
        months = int(statistics.months().size()) + statistics.longestDayRun().days +
                 int(statistics.clarity().counts.size() + statistics.topPlaces().size() +
                     statistics.topPositions().size() + statistics.topSigns().size());
    };
    long long sum = 0;
    const auto readFields = [&] {
        for (const Dream& dream : dreams)
            sum += *dream.dateTime + *dream.type + *dream.clarity + *dream.duration + *dream.place +
                   *dream.position + dream.text.contains(u'#');
    };
    figures.seconds = bestTimed(runs, gather).cpu;
    figures.baseline = bestTimed(runs, readFields).cpu;
    std::printf("  statistics %s, baseline pass %s, ratio %s (%d)\n",
                millisecondsText(figures.seconds).c_str(),
                millisecondsText(figures.baseline).c_str(),
                ratioText(figures.seconds / figures.baseline).c_str(), months + int(sum % 2));
    return figures;
}

// --- export ---

// A device that counts what it is given and keeps nothing, so that an export's time and
// memory are its own, not the disk's or the page cache's.
class DiscardingDevice : public QIODevice {
public:
    DiscardingDevice() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        written += length;
        return length;
    }
};

struct ExportFigures {
    double worstMemoryRatio = 0; // peak over the journal's own memory
};

ExportFigures measureExports(const std::vector<Dream>& dreams, long long journalBytes,
                             long long residentBefore) {
    const int count = int(dreams.size());
    const auto dreamAt = [&dreams](int i) { return dreams[std::size_t(i)]; };
    DiscardingDevice dumpDevice;
    const auto writeTexts = [&] {
        for (const Dream& dream : dreams) {
            dumpDevice.write(dream.subject.toUtf8());
            dumpDevice.write(dream.text.toUtf8());
        }
    };
    const double dump = timed(writeTexts).cpu;
    const JournalLists& lists = generatedLists();
    ExportFigures figures;
    const std::pair<const char*, ExportFormat> formats[] = {{"HTML", ExportFormat::Html},
                                                            {"Markdown", ExportFormat::Markdown},
                                                            {"CSV", ExportFormat::Csv}};
    for (const auto& [name, format] : formats) {
        ExportOptions options;
        options.format = format;
        options.clocks = lists.clocks;
        options.types = lists.types;
        options.places = lists.places;
        options.positions = lists.positions;
        options.title = QStringLiteral("Dream journal");
        DiscardingDevice device;
        resetPeak();
        const double seconds = timed([&] { exportDreams(device, count, dreamAt, options); }).cpu;
        // The peak over the process before the journal was made, against the journal.
        const double memoryRatio = double(peakBytes() - residentBefore) / double(journalBytes);
        figures.worstMemoryRatio = std::max(figures.worstMemoryRatio, memoryRatio);
        std::printf("  %-9s %10s (%s), dump %s, ratio %s; peak memory %s of the journal\n", name,
                    millisecondsText(seconds).c_str(),
                    mebibytesText(double(device.written)).c_str(), millisecondsText(dump).c_str(),
                    ratioText(seconds / dump).c_str(), ratioText(memoryRatio).c_str());
    }
    return figures;
}

// --- the run ---

struct SizeFigures {
    int records = 0;
    FindFigures find;
    StatisticsFigures statistics;
    ExportFigures exports;
};

SizeFigures measureSize(int count) {
    std::printf("\n%d dreams\n", count);
    SizeFigures figures;
    figures.records = count;
    const long long before = residentBytes();
    // About one dream a day, each with a text of about 1.4 KB.
    const std::vector<Dream> dreams = generatedDreams({.records = count, .textLength = 1400});
    const long long journalBytes = residentBytes() - before;
    std::printf("  the journal as Dream values: %s\n", mebibytesText(double(journalBytes)).c_str());
    // The exports first: their peak must not include memory that the other work holds.
    figures.exports = measureExports(dreams, journalBytes, before);
    figures.statistics = measureStatistics(dreams);
    figures.find = measureFind(dreams);
    return figures;
}

void printGoals(const std::vector<SizeFigures>& sizes) {
    std::printf("\ngoals\n");
    const SizeFigures* small = nullptr;
    for (const SizeFigures& size : sizes) {
        if (size.records == thirtyYears) {
            small = &size;
            std::printf("  find on 30 years under 20 ms: slowest %s, %s\n",
                        millisecondsText(size.find.worstFind).c_str(),
                        goalText(size.find.worstFind < 0.020));
            std::printf("  statistics on 30 years under 0.3 s: %s, %s\n",
                        millisecondsText(size.statistics.seconds).c_str(),
                        goalText(size.statistics.seconds < 0.3));
        } else {
            std::printf("  find on %d within 3x the baseline: worst %s, %s\n", size.records,
                        ratioText(size.find.worstRatio).c_str(),
                        goalText(size.find.worstRatio <= 3));
            std::printf("  typing on %d: a slice of %d records within 50 ms: median %s, slowest "
                        "%s, %s\n",
                        size.records, sliceRecords, millisecondsText(size.find.medianSlice).c_str(),
                        millisecondsText(size.find.worstSlice).c_str(),
                        goalText(size.find.worstSlice <= 0.050));
            if (small) {
                const double perRecord = size.statistics.seconds / size.records;
                const double smallPerRecord = small->statistics.seconds / small->records;
                std::printf("  statistics linear, per record on %d within 1.5x that on 30 "
                            "years: %s, %s\n",
                            size.records, ratioText(perRecord / smallPerRecord).c_str(),
                            goalText(perRecord <= 1.5 * smallPerRecord));
            }
        }
        std::printf("  export on %d within 2x the journal's memory: worst %s, %s\n", size.records,
                    ratioText(size.exports.worstMemoryRatio).c_str(),
                    goalText(size.exports.worstMemoryRatio <= 2));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    int largest = million;
    bool ok = arguments.size() <= 2;
    if (arguments.size() == 2)
        largest = arguments[1].toInt(&ok);
    if (!ok || largest < thirtyYears) {
        std::fprintf(stderr, "usage: bench_find [largest journal size, at least %d]\n",
                     thirtyYears);
        return 2;
    }
    try {
        keepFreedMemory();
        std::vector<SizeFigures> sizes;
        for (const int count : {thirtyYears, million})
            if (count <= largest)
                sizes.push_back(measureSize(count));
        printGoals(sizes);
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_find: %s\n", error.what());
        return 1;
    }
    return 0;
}
