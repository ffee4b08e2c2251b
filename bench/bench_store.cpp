// Timed driver of the dream store: loading, saving, arranging and the memory a journal takes,
// each as a ratio against a plain baseline measured side by side in the same run, on generated
// journals. It says which of the store's goals each size meets.
//
//   bench_store [largest] [--depth N]
//       journals of 1,000, 20,000, 100,000 and 1,000,000 records, or only those up to
//       `largest` records; N is the nesting of the deep journal of the save (100,000)
//
//   bench_store --write-journal N FILE
//       writes the generated journal of N records to FILE, for profiling or for starting the
//       program on it
//
// The program also runs itself in a fresh process for what only a fresh process shows:
//   bench_store --fresh-load store|pugixml FOLDER   one load: time, peak and resident memory
//   bench_store --fresh-save FOLDER                 one load, then one save: time, and the peak
//                                                   during the save against the memory before
//
// Memory that a process touches for the first time costs a page fault, which on some virtual
// machines is a hundred times dearer than on bare metal and swamps the work itself. So the
// in-process runs tell the allocator to keep freed memory, and take the best of three runs that
// reuse it; the loads in a fresh process, page faults included, are reported beside them.

#include "bench_support.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/exchange_sort.h"
#include "core/journal_files.h"
#include "core/save_file.h"
#include "generated_journal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::vector<int> sizes = {1000, 20000, 100000, 1000000};
// Views up to this size are also checked against the plain quadratic exchange sort.
constexpr int exchangeSortLimit = 20000;
const char* const keyNames[3] = {"date", "clarity", "duration"};
// In-process figures are the best of this many runs, which reuse the process's memory.
constexpr int warmRuns = 3;

// The goals, as ratios against their baselines.
constexpr double loadGoal = 1.3;       // load / bare in-place parse
constexpr double saveGoal = 1.2;       // save / save_file + fsync
constexpr double saveMemoryGoal = 1.2; // peak during the save / memory before it
constexpr double deepSaveGoal = 2.0;   // deep journal's save / flat journal's save
constexpr double arrangeGoal = 3.0;    // arrange / std::stable_sort of prepared keys
constexpr double arrangeSeconds = 0.1; // any sort or filter of the largest journal
constexpr double memoryGoal = 1.5;     // resident memory per record / file bytes per record

// --- the generated journals ---

// The journal of `records` records: several dreams a day, some at midnight, sort keys from a
// handful of values, mostly ordinary dreams, dreams written down days after they happened, and
// texts on most records, from a few lines to a page, about 1,200 bytes a record in all, as in a
// journal kept for thirty years (10,950 dreams, 13 MB).
JournalShape journalShape(int records) {
    return {.records = records,
            .dreamsPerDay = 3,
            .textLength = 1000,
            .textSpread = 85,
            .textPercent = 90};
}

// Elements nested `depth` deep, or as many side by side: the same bytes, the same elements.
QByteArray generateNesting(int depth, bool deep) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<Contents>";
    if (deep)
        out += QByteArray("<x>").repeated(depth) + QByteArray("</x>").repeated(depth);
    else
        out += QByteArray("<x></x>").repeated(depth);
    out += "</Contents>";
    return out;
}

// --- baselines ---

// The quadratic sort that arrange() must match: every pair (i, j > i) once, swapped when the
// key at i is greater; equal keys are never swapped.
void plainExchangeSort(std::vector<double>& keys, std::vector<int>& indexes) {
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(indexes[i], indexes[j]);
            }
}

// pugixml on its own: the file read into a buffer and parsed there with the default options.
// The buffer must outlive the document.
void bareLoad(pugi::xml_document& document, QByteArray& buffer, const QString& path) {
    buffer = readFileWhole(path);
    if (!document.load_buffer_inplace(buffer.data(), std::size_t(buffer.size())))
        throw Error(QStringLiteral("pugixml cannot parse '%1'").arg(path));
}

// pugixml's own save, made as durable as the store's.
void bareSave(const pugi::xml_document& document, const std::string& path) {
    if (!document.save_file(path.c_str()))
        throw Error(QStringLiteral("pugixml cannot save the journal"));
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0 || fdatasync(file) != 0)
        throw Error(QStringLiteral("Cannot sync the saved journal"));
    close(file);
}

// Keys in document order, read from the store outside any timing.
std::vector<double> documentKeys(DreamStore& store, int sortKey) {
    const DreamList dreams = store.root().dreams();
    std::vector<double> keys(std::size_t(dreams.count()));
    for (int i = 0; i < dreams.count(); ++i) {
        const DreamNode dream = dreams.at(i);
        keys[std::size_t(i)] = sortKey == 0   ? dream.dt()
                               : sortKey == 1 ? dream.clarity()
                                              : dream.duration();
    }
    return keys;
}

// The cost of the first touch of one page of fresh memory.
double pageFaultCost() {
    constexpr std::size_t size = 64 << 20;
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw Error(QStringLiteral("Cannot map memory"));
    const Timer timer;
    for (std::size_t offset = 0; offset < size; offset += page)
        static_cast<volatile char*>(memory)[offset] = 1;
    const double cost = timer.elapsed() / double(size / page);
    munmap(memory, size);
    return cost;
}

// --- runs in a fresh process ---

// Child side: load the journal in FOLDER once, with the allocator's default settings, and print
// the time and the processor time in seconds, then VmHWM before, VmHWM after and VmRSS after in
// bytes, while the loaded journal is still alive.
int freshLoad(const QString& what, const QString& folder) {
    QDir::setCurrent(folder);
    const long long before = peakBytes();
    const auto report = [before](Span time) {
        std::printf("%.9f %.9f %lld %lld %lld\n", time.wall, time.cpu, before, peakBytes(),
                    residentBytes());
    };
    if (what == u"store") {
        const Timer timer;
        const DreamStore store(QDir::currentPath());
        report(timer.span());
    } else {
        pugi::xml_document document;
        QByteArray buffer;
        const Timer timer;
        bareLoad(document, buffer, journalFile(QDir::currentPath()));
        report(timer.span());
    }
    return 0;
}

// Child side: load the journal in FOLDER, then save it, and print VmRSS before the save and
// VmHWM during it in bytes.
int freshSave(const QString& folder) {
    QDir::setCurrent(folder);
    DreamStore store(QDir::currentPath());
    const long long before = residentBytes();
    resetPeak();
    store.save();
    std::printf("%lld %lld\n", before, peakBytes());
    return 0;
}

QList<QByteArray> runChild(const QStringList& arguments, qsizetype fields) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw Error(QStringLiteral("The child run %1 failed").arg(arguments.join(u' ')));
    const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split(' ');
    if (printed.size() != fields)
        throw Error(QStringLiteral("The child run %1 printed nothing").arg(arguments.join(u' ')));
    return printed;
}

struct FreshLoadResult {
    Span time;
    long long peakBytes = 0; // rise of VmHWM over the process before loading
    long long residentBytes = 0;
};

FreshLoadResult runFreshLoad(const char* what, const QString& folder) {
    const QList<QByteArray> fields =
        runChild({QStringLiteral("--fresh-load"), QString::fromLatin1(what), folder}, 5);
    return {{fields[0].toDouble(), fields[1].toDouble()},
            fields[3].toLongLong() - fields[2].toLongLong(),
            fields[4].toLongLong() - fields[2].toLongLong()};
}

struct FreshSaveResult {
    long long beforeBytes = 0;
    long long peakBytes = 0;
};

FreshSaveResult runFreshSave(const QString& folder) {
    const QList<QByteArray> fields = runChild({QStringLiteral("--fresh-save"), folder}, 2);
    return {fields[0].toLongLong(), fields[1].toLongLong()};
}

// --- measurements ---

struct SortRow {
    int records = 0;
    int sortKey = 0;
    Span ascending;
    Span descending;
    Span stableSort; // std::stable_sort of (key, index) pairs
    Span orderOnly;  // exchangeSortOrder alone on keys already in a vector
    std::optional<bool> sameOrder;
};

struct SizeResult {
    int records = 0;
    qint64 fileBytes = 0;
    Span load, bareLoad;
    FreshLoadResult storeFresh, bareFresh;
    std::vector<SortRow> sorts;
    Span slowestFilter;
    Span save, bareSave;
    FreshSaveResult freshSave;
    double allCells = 0;
    long long cells = 0;
    double firstRowCell = 0, lastRowCell = 0;
};

Span timeArrange(DreamArrangement& arrangement) {
    return best(warmRuns, [&] {
        const Timer timer;
        arrangement.arrange();
        return timer.span();
    });
}

void measureArrange(DreamStore& store, SizeResult& result) {
    DreamArrangement& arrangement = store.arrangement();
    for (int sortKey = 0; sortKey < 3; ++sortKey) {
        SortRow row;
        row.records = result.records;
        row.sortKey = sortKey;
        arrangement.setSortKey(DreamArrangement::SortKey(sortKey));
        arrangement.setAscending(false);
        row.descending = timeArrange(arrangement);
        arrangement.setAscending(true);
        row.ascending = timeArrange(arrangement);
        const std::vector<double> keys = documentKeys(store, sortKey);
        row.orderOnly = best(warmRuns, [&] {
            const Timer timer;
            const std::vector<int> order = exchangeSortOrder(keys, true);
            return timer.span();
        });
        row.stableSort = best(warmRuns, [&] {
            std::vector<std::pair<double, int>> pairs(keys.size());
            for (std::size_t k = 0; k < keys.size(); ++k)
                pairs[k] = {keys[k], int(k)};
            const Timer timer;
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            return timer.span();
        });
        if (result.records <= exchangeSortLimit) {
            std::vector<double> work = keys;
            std::vector<int> sorted(keys.size());
            for (std::size_t k = 0; k < keys.size(); ++k)
                sorted[k] = int(k);
            plainExchangeSort(work, sorted);
            bool same = arrangement.count() == int(sorted.size());
            for (int k = 0; same && k < arrangement.count(); ++k)
                same = arrangement.record(k) == sorted[std::size_t(k)];
            row.sameOrder = same;
        }
        result.sorts.push_back(row);
    }
    // The filter commands, sorted by date as the window starts.
    arrangement.setSortKey(DreamArrangement::SortKey::Date);
    for (const int kind : {0, 1, 2, DreamArrangement::allKinds}) {
        arrangement.setKindFilter(kind);
        result.slowestFilter = slowest(result.slowestFilter, timeArrange(arrangement));
    }
}

void measureCells(DreamStore& store, SizeResult& result) {
    // The main window's time format, so that the date cells read as the table shows them.
    store.regional().longTimeFormat = QStringLiteral("hh:mm");
    const int rows = store.count();
    qsizetype sink = 0;
    result.cells = 9LL * rows;
    result.allCells = best(warmRuns, [&] {
                          const Timer timer;
                          for (int row = 1; row <= rows; ++row)
                              for (int column = 0; column < tableColumnCount; ++column)
                                  sink += store.cellText(row, Column(column)).size();
                          return timer.span();
                      }).wall;
    const auto perCell = [&](int row) {
        constexpr int repeats = 20000;
        return best(warmRuns,
                    [&] {
                        const Timer timer;
                        for (int r = 0; r < repeats; ++r)
                            for (int column = 0; column < tableColumnCount; ++column)
                                sink += store.cellText(row, Column(column)).size();
                        return timer.span();
                    })
                   .wall /
               (repeats * tableColumnCount);
    };
    result.firstRowCell = perCell(1);
    result.lastRowCell = perCell(rows);
    if (sink == 0)
        throw Error(QStringLiteral("The cells read empty"));
}

SizeResult measureSize(int records) {
    SizeResult result;
    result.records = records;
    std::fprintf(stderr, "journal of %s records...\n", countText(records).c_str());
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("Cannot create a temporary folder"));
    QDir::setCurrent(folder.path());
    const QString path = journalFile(folder.path());
    result.fileBytes = writeGeneratedJournal(path, journalShape(records));

    // Loading: both sides read the file themselves.
    result.storeFresh = runFreshLoad("store", folder.path());
    result.bareFresh = runFreshLoad("pugixml", folder.path());
    result.load = best(warmRuns, [] {
        const Timer timer;
        const auto store = std::make_unique<DreamStore>(QDir::currentPath());
        return timer.span();
    });
    result.bareLoad = best(warmRuns, [&] {
        pugi::xml_document document;
        QByteArray buffer;
        const Timer timer;
        bareLoad(document, buffer, path);
        return timer.span();
    });

    {
        DreamStore store(QDir::currentPath());
        if (store.count() != records)
            throw Error(
                QStringLiteral("The store shows %1 of %2 records").arg(store.count()).arg(records));
        measureArrange(store, result);
        measureCells(store, result);
        // Saving last, since it rewrites the journal.
        result.save = best(warmRuns, [&] {
            const Timer timer;
            store.save();
            return timer.span();
        });
    }
    {
        pugi::xml_document document;
        QByteArray buffer;
        bareLoad(document, buffer, path);
        const std::string barePath = folder.filePath(QStringLiteral("bare.xml")).toStdString();
        result.bareSave = best(warmRuns, [&] {
            const Timer timer;
            bareSave(document, barePath);
            return timer.span();
        });
        QFile::remove(QString::fromStdString(barePath));
    }
    result.freshSave = runFreshSave(folder.path());
    QDir::setCurrent(QDir::tempPath()); // let the folder go
    return result;
}

struct NestingResult {
    int depth = 0;
    qint64 fileBytes = 0;
    Span deep, flat;
};

NestingResult measureNesting(int depth) {
    std::fprintf(stderr, "nesting %s deep...\n", countText(depth).c_str());
    NestingResult result;
    result.depth = depth;
    const auto timeSave = [&](bool deep) {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw Error(QStringLiteral("Cannot create a temporary folder"));
        const QByteArray journal = generateNesting(depth, deep);
        result.fileBytes = journal.size();
        writeFileWhole(journalFile(folder.path()), journal);
        DreamStore store(folder.path());
        // Saves of a few milliseconds, mostly the sync: more runs for a steady best.
        return best(9, [&] {
            const Timer timer;
            store.save();
            return timer.span();
        });
    };
    result.deep = timeSave(true);
    result.flat = timeSave(false);
    return result;
}

// --- report ---

// "met" or "MISSED" on the clock and in processor time.
std::string verdicts(bool wall, bool cpu) {
    return std::string("wall ") + goalText(wall) + ", cpu " + goalText(cpu);
}

void printReport(const std::vector<SizeResult>& results, const NestingResult& nesting,
                 double pageFault) {
    std::printf("\nSomnara store benchmark: in-process figures are the best of %d runs reusing the "
                "process's memory; journals from seed %llu\n",
                warmRuns, static_cast<unsigned long long>(journalSeed));
    std::printf("Times are on the clock (wall) and in processor time of the measuring thread "
                "(cpu), which leaves out the waits for a processor on a shared machine.\n");
    std::printf("first touch of a fresh memory page on this machine: %s\n",
                timeText(pageFault).c_str());
    std::printf("%10s  %16s  %10s\n", "records", "data.xml bytes", "per record");
    for (const SizeResult& r : results)
        std::printf("%10s  %16s  %10s\n", countText(r.records).c_str(),
                    countText(r.fileBytes).c_str(), countText(r.fileBytes / r.records).c_str());

    std::vector<std::pair<std::string, std::string>> goals;
    const int largest = results.back().records;

    std::printf("\nGoal 2. Load (read, decode, parse, index, first arrangement) vs a bare in-place "
                "pugixml parse of the same file (read + parse)\n");
    std::printf("   goal: within %.1fx in a fresh process; the warm figures (memory reused, no "
                "page faults) show the work alone\n",
                loadGoal);
    std::printf("%10s  %10s  %10s  %7s  %10s  %10s  %7s  |  %9s  %9s  %7s  %7s\n", "records",
                "fresh wall", "bare", "ratio", "fresh cpu", "bare", "ratio", "warm wall", "bare",
                "ratio", "cpu");
    bool loadWall = true, loadCpu = true;
    for (const SizeResult& r : results) {
        const double wall = r.storeFresh.time.wall / r.bareFresh.time.wall;
        const double cpu = r.storeFresh.time.cpu / r.bareFresh.time.cpu;
        loadWall = loadWall && wall <= loadGoal;
        loadCpu = loadCpu && cpu <= loadGoal;
        std::printf("%10s  %10s  %10s  %7s  %10s  %10s  %7s  |  %9s  %9s  %7s  %7s\n",
                    countText(r.records).c_str(), timeText(r.storeFresh.time.wall).c_str(),
                    timeText(r.bareFresh.time.wall).c_str(), ratioText(wall).c_str(),
                    timeText(r.storeFresh.time.cpu).c_str(), timeText(r.bareFresh.time.cpu).c_str(),
                    ratioText(cpu).c_str(), timeText(r.load.wall).c_str(),
                    timeText(r.bareLoad.wall).c_str(),
                    ratioText(r.load.wall / r.bareLoad.wall).c_str(),
                    ratioText(r.load.cpu / r.bareLoad.cpu).c_str());
    }
    std::printf("   -> %s\n", verdicts(loadWall, loadCpu).c_str());
    goals.emplace_back("2. load within 1.3x a bare parse", verdicts(loadWall, loadCpu));

    std::printf("\nGoal 3. Save vs pugixml's save_file of the same journal plus an fdatasync "
                "(both best of 3 in-process; the sync is a wait, outside processor time)\n");
    std::printf("   goal: within %.1fx; the peak memory during the save within %.1fx the memory "
                "before it (a fresh process)\n",
                saveGoal, saveMemoryGoal);
    std::printf("%10s  %10s  %14s  %7s  %9s  %9s  %7s  %14s  %14s  %7s\n", "records", "save",
                "save_file+sync", "ratio", "save cpu", "bare cpu", "ratio", "RSS before",
                "peak during", "ratio");
    bool saveWall = true, saveCpu = true, saveMemory = true;
    for (const SizeResult& r : results) {
        const double wall = r.save.wall / r.bareSave.wall;
        const double cpu = r.save.cpu / r.bareSave.cpu;
        const double memory = double(r.freshSave.peakBytes) / double(r.freshSave.beforeBytes);
        saveWall = saveWall && wall <= saveGoal;
        saveCpu = saveCpu && cpu <= saveGoal;
        saveMemory = saveMemory && memory <= saveMemoryGoal;
        std::printf("%10s  %10s  %14s  %7s  %9s  %9s  %7s  %12s B  %12s B  %7s\n",
                    countText(r.records).c_str(), timeText(r.save.wall).c_str(),
                    timeText(r.bareSave.wall).c_str(), ratioText(wall).c_str(),
                    timeText(r.save.cpu).c_str(), timeText(r.bareSave.cpu).c_str(),
                    ratioText(cpu).c_str(), countText(r.freshSave.beforeBytes).c_str(),
                    countText(r.freshSave.peakBytes).c_str(), ratioText(memory).c_str());
    }
    std::printf("   -> time: %s; memory: %s\n", verdicts(saveWall, saveCpu).c_str(),
                goalText(saveMemory));
    const double nestingWall = nesting.deep.wall / nesting.flat.wall;
    const double nestingCpu = nesting.deep.cpu / nesting.flat.cpu;
    const bool deepEnough = nesting.depth >= 100000;
    std::printf("   nesting (best of 9): %s elements in %s bytes, nested vs side by side: save %s "
                "vs %s (%s), cpu %s vs %s (%s); goal within %.0fx at 100,000 deep -> %s\n",
                countText(nesting.depth).c_str(), countText(nesting.fileBytes).c_str(),
                timeText(nesting.deep.wall).c_str(), timeText(nesting.flat.wall).c_str(),
                ratioText(nestingWall).c_str(), timeText(nesting.deep.cpu).c_str(),
                timeText(nesting.flat.cpu).c_str(), ratioText(nestingCpu).c_str(), deepSaveGoal,
                verdicts(deepEnough && nestingWall <= deepSaveGoal,
                         deepEnough && nestingCpu <= deepSaveGoal)
                    .c_str());
    goals.emplace_back("3. save within 1.2x save_file + fsync", verdicts(saveWall, saveCpu));
    goals.emplace_back("3. save's peak memory within 1.2x", goalText(saveMemory));
    goals.emplace_back("3. 100,000 deep within 2x flat",
                       verdicts(deepEnough && nestingWall <= deepSaveGoal,
                                deepEnough && nestingCpu <= deepSaveGoal));

    std::printf("\nGoal 5. arrange() (ascending and descending, keys from the store) vs "
                "std::stable_sort of (key, index) pairs; ratio of the slower direction\n");
    std::printf("   goal: within %.0fx, and every sort and filter of the largest journal within "
                "%s\n",
                arrangeGoal, timeText(arrangeSeconds).c_str());
    std::printf("%10s  %-8s  %10s  %10s  %10s  %7s  |  %9s  %9s  %9s  %7s  %10s  %4s\n", "records",
                "key", "ascending", "descending", "stable", "ratio", "asc cpu", "desc cpu",
                "stable", "ratio", "order only", "same");
    bool arrangeWall = true, arrangeCpu = true, timeWall = true, timeCpu = true;
    for (const SizeResult& r : results)
        for (const SortRow& row : r.sorts) {
            const Span slower = slowest(row.ascending, row.descending);
            const double wall = slower.wall / row.stableSort.wall;
            const double cpu = slower.cpu / row.stableSort.cpu;
            arrangeWall = arrangeWall && wall <= arrangeGoal;
            arrangeCpu = arrangeCpu && cpu <= arrangeGoal;
            if (r.records == largest) {
                timeWall = timeWall && slower.wall <= arrangeSeconds;
                timeCpu = timeCpu && slower.cpu <= arrangeSeconds;
            }
            std::printf("%10s  %-8s  %10s  %10s  %10s  %7s  |  %9s  %9s  %9s  %7s  %10s  %4s\n",
                        countText(row.records).c_str(), keyNames[row.sortKey],
                        timeText(row.ascending.wall).c_str(), timeText(row.descending.wall).c_str(),
                        timeText(row.stableSort.wall).c_str(), ratioText(wall).c_str(),
                        timeText(row.ascending.cpu).c_str(), timeText(row.descending.cpu).c_str(),
                        timeText(row.stableSort.cpu).c_str(), ratioText(cpu).c_str(),
                        timeText(row.orderOnly.wall).c_str(),
                        row.sameOrder ? (*row.sameOrder ? "yes" : "NO") : "-");
        }
    std::printf("   the slowest filter (each kind, then all, sorted by date), wall / cpu:");
    for (const SizeResult& r : results) {
        std::printf(" %s: %s / %s", countText(r.records).c_str(),
                    timeText(r.slowestFilter.wall).c_str(), timeText(r.slowestFilter.cpu).c_str());
        if (r.records == largest) {
            timeWall = timeWall && r.slowestFilter.wall <= arrangeSeconds;
            timeCpu = timeCpu && r.slowestFilter.cpu <= arrangeSeconds;
        }
    }
    std::printf("\n   -> ratio: %s; within 0.1 s: %s\n", verdicts(arrangeWall, arrangeCpu).c_str(),
                verdicts(timeWall, timeCpu).c_str());
    goals.emplace_back("5. arrange within 3x stable_sort", verdicts(arrangeWall, arrangeCpu));
    goals.emplace_back("5. sort and filter of " + countText(largest) + " within 0.1 s",
                       verdicts(timeWall, timeCpu));

    std::printf("\nGoal 6. Memory per record once loaded (rise of VmRSS in a fresh process) vs the "
                "record's bytes in the file\n");
    std::printf("   goal: within %.1fx, read at the largest size (small journals are mostly the "
                "libraries' own memory)\n",
                memoryGoal);
    std::printf("%10s  %12s  %12s  %8s  %6s  %12s  %12s\n", "records", "file/record", "RSS/record",
                "ratio", "goal", "peak/record", "bare peak");
    bool memoryMet = true;
    for (const SizeResult& r : results) {
        const double perFile = double(r.fileBytes) / r.records;
        const double ratio = double(r.storeFresh.residentBytes) / r.records / perFile;
        if (r.records == largest)
            memoryMet = ratio <= memoryGoal;
        std::printf("%10s  %10s B  %10s B  %8s  %6s  %10s B  %10s B\n",
                    countText(r.records).c_str(), countText((long long)perFile).c_str(),
                    countText(r.storeFresh.residentBytes / r.records).c_str(),
                    ratioText(ratio).c_str(),
                    r.records == largest ? goalText(ratio <= memoryGoal) : "",
                    countText(r.storeFresh.peakBytes / r.records).c_str(),
                    countText(r.bareFresh.peakBytes / r.records).c_str());
    }
    goals.emplace_back("6. memory per record within 1.5x its file bytes", goalText(memoryMet));

    std::printf("\ncellText over every row and columns 0..8\n");
    std::printf("%10s  %10s  %12s  %12s  %12s  %12s\n", "records", "all cells", "cells/s",
                "row 1 /cell", "last /cell", "last / row 1");
    for (const SizeResult& r : results)
        std::printf("%10s  %10s  %12s  %12s  %12s  %12s\n", countText(r.records).c_str(),
                    timeText(r.allCells).c_str(),
                    countText((long long)(double(r.cells) / r.allCells)).c_str(),
                    timeText(r.firstRowCell).c_str(), timeText(r.lastRowCell).c_str(),
                    ratioText(r.lastRowCell / r.firstRowCell).c_str());

    std::printf("\nGoals, up to %s records%s:\n", countText(largest).c_str(),
                largest < sizes.back() ? " (a smaller run)" : "");
    for (const auto& [goal, met] : goals)
        std::printf("   %-50s %s\n", goal.c_str(), met.c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    try {
        if (arguments.size() == 4 && arguments[1] == u"--fresh-load")
            return freshLoad(arguments[2], arguments[3]);
        if (arguments.size() == 3 && arguments[1] == u"--fresh-save")
            return freshSave(arguments[2]);
        if (arguments.size() == 4 && arguments[1] == u"--write-journal") {
            writeGeneratedJournal(arguments[3], journalShape(arguments[2].toInt()));
            return 0;
        }
        int largest = sizes.back();
        int depth = 100000;
        bool ok = true;
        const qsizetype depthAt = arguments.indexOf(QStringLiteral("--depth"));
        if (depthAt > 0 && depthAt + 1 < arguments.size()) {
            depth = arguments[depthAt + 1].toInt(&ok);
            arguments.remove(depthAt, 2);
        }
        if (ok && arguments.size() == 2)
            largest = arguments[1].toInt(&ok);
        if (!ok || arguments.size() > 2 || largest < sizes.front() || depth < 1) {
            std::fprintf(stderr,
                         "usage: bench_store [largest journal size, at least %d] [--depth N]\n",
                         sizes.front());
            return 2;
        }

        const double pageFault = pageFaultCost();
        // Freed memory stays with the process, so that repeated runs reuse it (see above).
        keepFreedMemory();
        const Timer total;
        std::vector<SizeResult> results;
        for (const int records : sizes)
            if (records <= largest)
                results.push_back(measureSize(records));
        const NestingResult nesting = measureNesting(depth);
        printReport(results, nesting, pageFault);
        std::printf("\ntotal run time %s\n", timeText(total.elapsed()).c_str());
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_store: %s\n", error.what());
        return 1;
    }
    return 0;
}
