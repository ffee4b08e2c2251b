// Timed driver of the dream store: how arranging, loading, saving and reading cells compare
// with plain baselines measured side by side in the same run, on generated journals.
//
//   bench_store [largest]   journals of 1,000, 20,000, 100,000 and 1,000,000 records, or only
//                           those up to `largest` records, for a quick run
//
// The program also runs itself as `bench_store --fresh-load engine|pugixml FOLDER` to measure
// the time and the peak memory of one load in a fresh process.
//
// Memory that a process touches for the first time costs a page fault, which on some virtual
// machines is a hundred times dearer than on bare metal and would swamp what is measured. So
// the allocator is told to keep freed memory, and the best of three runs reuses it; the load in
// a fresh process, page faults included, is reported beside it.

#include "core/convert.h"
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/exchange_sort.h"
#include "core/strings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::vector<int> SIZES = {1000, 20000, 100000, 1000000};
// Views up to this size are compared with the plain quadratic exchange sort.
constexpr int EXCHANGE_SORT_LIMIT = 20000;
constexpr std::uint64_t SEED = 20240607;
const char* const KEY_NAMES[3] = {"date", "clarity", "duration"};

// --- timing and figures ---

class Timer {
public:
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The best of three runs; `run` times itself, so that its set-up and tear-down stay outside.
template <typename Run> double Best(Run run) {
    double best = run();
    for (int i = 1; i < 3; ++i)
        best = std::min(best, run());
    return best;
}

std::string Time(double seconds) {
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    return text;
}

std::string Count(long long value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Ratio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, ratio >= 100 ? "%.0fx" : "%.2fx", ratio);
    return text;
}

const char* Goal(bool met) {
    return met ? "met" : "MISSED";
}

// --- the generated journal ---

// A text as the file holds it: XML-escaped, in Windows-1251.
QByteArray FileText(QString text) {
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return toCp1251(text);
}

void AppendList(QByteArray& out, const char* list, const char* item, int firstId, int lastId) {
    out += QByteArray("\t<") + list + ">\n";
    for (int id = firstId; id <= lastId; ++id)
        out += QByteArray("\t\t<") + item + '>' + FileText(loadString(id)) + "</" + item + ">\n";
    out += QByteArray("\t</") + list + ">\n";
}

// A journal as the store writes it (tab indentation, Windows-1251) with the default lists, and
// with the ties of a real one: several dreams a day, some at midnight, sort keys from a handful
// of values, mostly ordinary dreams, and dreams written down days after they happened.
QByteArray GenerateJournal(int count) {
    const char* const subjects[] = {
        "Полёт над городом",   "Старый дом у реки",   "Экзамен, к которому я не готов",
        "Лестница без конца",  "Разговор с бабушкой", "Поезд ночью",
        "Сон во сне",          "Flying over the sea", "The blue door",
        "Lost at the station", "Cats & dogs",         "Meeting an old friend"};
    const char* const texts[] = {
        "Я стоял на крыше и смотрел на огни.\r\n<lucid>Вдруг я понял, что это сон, и прыгнул "
        "вверх.</lucid>\r\nДальше не помню.",
        "A long corridor with many doors.\r\nOne of them was <b>blue</b>.\r\n<lucid>I knew I was "
        "dreaming and opened it.</lucid>",
        "Шёл дождь. Я искал ключи\r\nи не мог их найти.",
        "<lucid>Короткое осознание</lucid> — и сразу проснулся.\r\nUtro."};
    // Minutes after midnight: bedtime hours repeat, so equal times on one day are common.
    const int minutes[] = {0, 0, 0, 180, 270, 300, 375, 420, 450, 525};
    const int clarities[] = {-1, -1, 0, 1, 2, 3, 3, 4, 5};
    const int durations[] = {0, 0, 5, 10, 15, 30, 60};

    std::vector<QByteArray> subjectTexts, dreamTexts;
    for (const char* subject : subjects)
        subjectTexts.push_back(FileText(QString::fromUtf8(subject)));
    for (const char* text : texts)
        dreamTexts.push_back(FileText(QString::fromUtf8(text)));
    const QChar decimalSeparator = Regional::system().decimalSeparator;

    std::mt19937_64 random(SEED + std::uint64_t(count));
    const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };

    QByteArray out;
    out.reserve(qsizetype(count) * 300 + 1024);
    out += "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<Contents>\n";
    AppendList(out, "Clocks", "clock", 2, 7);
    AppendList(out, "Types", "type", 8, 10);
    AppendList(out, "Places", "place", 11, 11);
    AppendList(out, "Positions", "position", 12, 16);
    out += "\t<Dreams>\n";
    const auto field = [&out](const char* tag, const QByteArray& value) {
        out += "\t\t\t<";
        out += tag;
        out += '>';
        out += value;
        out += "</";
        out += tag;
        out += ">\n";
    };
    int day = 38000; // 15 January 2004
    int leftToday = 0;
    for (int i = 0; i < count; ++i) {
        if (leftToday == 0) {
            day += 1 + int(pick(3) == 0);
            leftToday = 1 + int(pick(6));
        }
        --leftToday;
        int recordDay = day;
        if (pick(10) == 0)
            recordDay -= 1 + int(pick(90));
        const int minute = pick(8) == 0 ? int(pick(1440)) : minutes[pick(std::size(minutes))];
        const int type = pick(10) < 8 ? 0 : 1 + int(pick(2));

        // The children in the order in which the store creates them.
        out += "\t\t<Dream>\n";
        field("dt", formatFloat(recordDay + minute / 1440.0, decimalSeparator).toLatin1());
        field("clock", QByteArray::number(int(pick(6))));
        field("subject", subjectTexts[pick(subjectTexts.size())]);
        field("type", QByteArray::number(type));
        field("place", "0");
        field("position", QByteArray::number(int(pick(5))));
        field("duration", QByteArray::number(durations[pick(std::size(durations))]));
        field("clarity", QByteArray::number(clarities[pick(std::size(clarities))]));
        if (pick(5) < 2)
            field("text", dreamTexts[pick(dreamTexts.size())]);
        out += "\t\t</Dream>\n";
    }
    out += "\t</Dreams>\n</Contents>\n";
    return out;
}

// --- baselines ---

// The quadratic sort that Arrange must match: every pair (i, j > i) once, swapped when the key
// at i is greater; equal keys are never swapped.
void PlainExchangeSort(std::vector<double>& keys, std::vector<int>& indexes) {
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(indexes[i], indexes[j]);
            }
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open '%1'").arg(path));
    return file.readAll();
}

void BareLoad(pugi::xml_document& document, const QByteArray& bytes) {
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        throw Error(QStringLiteral("pugixml cannot parse the journal"));
}

// Keys in document order, read from the store outside any timing.
std::vector<double> DocumentKeys(DreamStore& engine, int sortKey) {
    const DreamList dreams = engine.root().dreams();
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
double PageFaultCost() {
    constexpr std::size_t SIZE = 64 << 20;
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw Error(QStringLiteral("Cannot map memory"));
    const Timer timer;
    for (std::size_t offset = 0; offset < SIZE; offset += page)
        static_cast<volatile char*>(memory)[offset] = 1;
    const double cost = timer.Elapsed() / double(SIZE / page);
    munmap(memory, SIZE);
    return cost;
}

// --- one load in a fresh process ---

long long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    throw Error(QStringLiteral("No %1 in /proc/self/status").arg(QString::fromLatin1(field)));
}

// Child side: load the journal in FOLDER once, with the allocator's default settings, and print
// the time in seconds, then VmHWM before, VmHWM after and VmRSS after in kB, while the loaded
// document is still alive.
int FreshLoad(const QString& what, const QString& folder) {
    QDir::setCurrent(folder);
    const long long before = StatusKb("VmHWM:");
    const auto report = [before](double seconds) {
        std::printf("%.9f %lld %lld %lld\n", seconds, before, StatusKb("VmHWM:"),
                    StatusKb("VmRSS:"));
    };
    if (what == u"engine") {
        const Timer timer;
        const DreamStore engine(QDir::currentPath());
        report(timer.Elapsed());
    } else {
        pugi::xml_document document;
        const Timer timer;
        BareLoad(document, ReadFile(QStringLiteral("data.xml")));
        report(timer.Elapsed());
    }
    return 0;
}

struct FreshLoadResult {
    double seconds = 0;
    long long peakBytes = 0; // rise of VmHWM over the process before loading
    long long residentBytes = 0;
};

FreshLoadResult RunFreshLoad(const char* what, const QString& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fresh-load"), QString::fromLatin1(what), folder});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw Error(QStringLiteral("The fresh load of %1 failed").arg(what));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        throw Error(QStringLiteral("The fresh load of %1 printed nothing").arg(what));
    return {fields[0].toDouble(), (fields[2].toLongLong() - fields[1].toLongLong()) * 1024,
            (fields[3].toLongLong() - fields[1].toLongLong()) * 1024};
}

// --- measurements ---

struct SortRow {
    int records;
    int sortKey;
    double arrange;
    double baseline;  // the exchange sort (small views) or std::stable_sort (large ones)
    double orderOnly; // exchangeSortOrder alone on keys already in a vector
    std::optional<bool> sameOrder;
};

struct SizeResult {
    int records;
    qint64 fileBytes;
    double construct, bareParse;
    FreshLoadResult engineFresh, bareFresh;
    double save, bareSave, bareSaveSynced;
    double allCells;
    long long cells;
    double firstRowCell, lastRowCell;
};

std::vector<SortRow> MeasureArrange(DreamStore& engine, int records) {
    std::vector<SortRow> rows;
    DreamArrangement& arrange = engine.arrangement();
    for (int sortKey = 0; sortKey < 3; ++sortKey) {
        SortRow row{records, sortKey, 0, 0, 0, std::nullopt};
        arrange.setSortKey(DreamArrangement::SortKey(sortKey));
        arrange.setAscending(true);
        row.arrange = Best([&] {
            const Timer timer;
            arrange.arrange();
            return timer.Elapsed();
        });
        const std::vector<double> keys = DocumentKeys(engine, sortKey);
        row.orderOnly = Best([&] {
            const Timer timer;
            const std::vector<int> order = exchangeSortOrder(keys, true);
            return timer.Elapsed();
        });
        if (records <= EXCHANGE_SORT_LIMIT) {
            std::vector<int> sorted;
            row.baseline = Best([&] {
                std::vector<double> work = keys;
                sorted.resize(keys.size());
                for (std::size_t k = 0; k < keys.size(); ++k)
                    sorted[k] = int(k);
                const Timer timer;
                PlainExchangeSort(work, sorted);
                return timer.Elapsed();
            });
            bool same = arrange.count() == int(sorted.size());
            for (int k = 0; same && k < arrange.count(); ++k)
                same = arrange.record(k) == sorted[std::size_t(k)];
            row.sameOrder = same;
        } else {
            row.baseline = Best([&] {
                std::vector<std::pair<double, int>> pairs(keys.size());
                for (std::size_t k = 0; k < keys.size(); ++k)
                    pairs[k] = {keys[k], int(k)};
                const Timer timer;
                std::stable_sort(pairs.begin(), pairs.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                return timer.Elapsed();
            });
        }
        rows.push_back(row);
    }
    arrange.setSortKey(DreamArrangement::SortKey::Date);
    arrange.arrange();
    return rows;
}

void MeasureCells(DreamStore& engine, SizeResult& result) {
    // The main window's time format, so that the date cells read as the table shows them.
    engine.regional().longTimeFormat = QStringLiteral("hh:mm");
    const int rows = engine.count();
    qsizetype sink = 0;
    result.cells = 9LL * rows;
    result.allCells = Best([&] {
        const Timer timer;
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column < tableColumnCount; ++column)
                sink += engine.cellText(row, Column(column)).size();
        return timer.Elapsed();
    });
    const auto perCell = [&](int row) {
        constexpr int REPEATS = 20000;
        return Best([&] {
                   const Timer timer;
                   for (int r = 0; r < REPEATS; ++r)
                       for (int column = 0; column < tableColumnCount; ++column)
                           sink += engine.cellText(row, Column(column)).size();
                   return timer.Elapsed();
               }) /
               (REPEATS * tableColumnCount);
    };
    result.firstRowCell = perCell(1);
    result.lastRowCell = perCell(rows);
    if (sink == 0)
        throw Error(QStringLiteral("The cells read empty"));
}

SizeResult MeasureSize(int records, std::vector<SortRow>& sortRows) {
    SizeResult result{};
    result.records = records;
    std::fprintf(stderr, "journal of %s records...\n", Count(records).c_str());
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("Cannot create a temporary folder"));
    QDir::setCurrent(folder.path());
    const QString path = folder.filePath(QStringLiteral("data.xml"));
    {
        const QByteArray journal = GenerateJournal(records);
        result.fileBytes = journal.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(journal) != journal.size())
            throw Error(QStringLiteral("Cannot write '%1'").arg(path));
    }

    // Loading: both sides read the file themselves.
    result.construct = Best([] {
        const Timer timer;
        const auto engine = std::make_unique<DreamStore>(QDir::currentPath());
        return timer.Elapsed();
    });
    result.bareParse = Best([&] {
        pugi::xml_document document;
        const Timer timer;
        BareLoad(document, ReadFile(path));
        return timer.Elapsed();
    });
    result.engineFresh = RunFreshLoad("engine", folder.path());
    result.bareFresh = RunFreshLoad("pugixml", folder.path());

    DreamStore engine(QDir::currentPath());
    if (engine.count() != records)
        throw Error(
            QStringLiteral("The store shows %1 of %2 records").arg(engine.count()).arg(records));
    for (const SortRow& row : MeasureArrange(engine, records))
        sortRows.push_back(row);
    MeasureCells(engine, result);

    // Saving last, since it rewrites the journal.
    result.save = Best([&] {
        const Timer timer;
        engine.save();
        return timer.Elapsed();
    });
    pugi::xml_document document;
    BareLoad(document, ReadFile(path));
    const std::string barePath = folder.filePath(QStringLiteral("bare.xml")).toStdString();
    result.bareSave = Best([&] {
        const Timer timer;
        if (!document.save_file(barePath.c_str()))
            throw Error(QStringLiteral("pugixml cannot save the journal"));
        return timer.Elapsed();
    });
    // Save() replaces the file through a synced temporary file, so that a crash cannot leave a
    // half-written journal; the same durability for the baseline costs one fdatasync.
    result.bareSaveSynced = Best([&] {
        const Timer timer;
        if (!document.save_file(barePath.c_str()))
            throw Error(QStringLiteral("pugixml cannot save the journal"));
        const int file = open(barePath.c_str(), O_RDONLY);
        if (file < 0 || fdatasync(file) != 0)
            throw Error(QStringLiteral("Cannot sync the saved journal"));
        close(file);
        return timer.Elapsed();
    });
    QDir::setCurrent(QDir::tempPath()); // let the folder go
    return result;
}

// --- report ---

void PrintSortTable(const std::vector<SortRow>& rows, bool small) {
    std::printf("%10s  %-8s  %11s  %12s  %8s  %11s%s\n", "records", "key", "Arrange",
                small ? "exchange" : "stable_sort", "ratio", "order only",
                small ? "  same order" : "");
    for (const SortRow& row : rows) {
        if ((row.records <= EXCHANGE_SORT_LIMIT) != small)
            continue;
        const double ratio = small ? row.baseline / row.arrange : row.arrange / row.baseline;
        std::printf("%10s  %-8s  %11s  %12s  %8s  %11s%s\n", Count(row.records).c_str(),
                    KEY_NAMES[row.sortKey], Time(row.arrange).c_str(), Time(row.baseline).c_str(),
                    Ratio(ratio).c_str(), Time(row.orderOnly).c_str(),
                    row.sameOrder ? (*row.sameOrder ? "  yes" : "  NO") : "");
    }
}

void PrintReport(const std::vector<SizeResult>& results, const std::vector<SortRow>& sortRows,
                 double pageFault) {
    const int largest = results.back().records;
    std::printf("\nSomnara store benchmark: steady_clock, best of 3 runs reusing the process's "
                "memory; journals from seed %llu\n",
                static_cast<unsigned long long>(SEED));
    std::printf("first touch of a fresh memory page on this machine: %s\n",
                Time(pageFault).c_str());
    std::printf("%10s  %14s  %10s\n", "records", "data.xml bytes", "per record");
    for (const SizeResult& r : results)
        std::printf("%10s  %14s  %10s\n", Count(r.records).c_str(), Count(r.fileBytes).c_str(),
                    Count(r.fileBytes / r.records).c_str());

    std::printf("\n1. Arrange vs the plain exchange sort on keys in a vector (ascending; ratio = "
                "exchange / Arrange)\n");
    std::printf("   goal: at 20,000 records at least 100x faster\n");
    PrintSortTable(sortRows, true);
    std::optional<double> worst;
    for (const SortRow& row : sortRows)
        if (row.records == EXCHANGE_SORT_LIMIT)
            worst =
                std::min(worst.value_or(row.baseline / row.arrange), row.baseline / row.arrange);
    if (worst)
        std::printf("   at 20,000: worst %s -> %s\n", Ratio(*worst).c_str(), Goal(*worst >= 100));

    std::printf("\n2. Arrange (keys read from the document) vs std::stable_sort of (key, index) "
                "pairs (ratio = Arrange / stable_sort)\n");
    std::printf("   goal: at 1,000,000 records within 3x\n");
    PrintSortTable(sortRows, false);
    worst.reset();
    for (const SortRow& row : sortRows)
        if (row.records == largest && row.records > EXCHANGE_SORT_LIMIT)
            worst = std::max(worst.value_or(0), row.arrange / row.baseline);
    if (worst)
        std::printf("   at %s: worst %s -> %s%s\n", Count(largest).c_str(), Ratio(*worst).c_str(),
                    Goal(*worst <= 3), largest < 1000000 ? " (a smaller run)" : "");

    std::printf("\n3. Engine construction (read, load, first Arrange, ini.txt) vs pugixml "
                "load_buffer (read + parse)\n");
    std::printf("   goal: within 2x\n");
    std::printf("%10s  %10s  %10s  %8s  %6s\n", "records", "engine", "pugixml", "ratio", "goal");
    for (const SizeResult& r : results)
        std::printf("%10s  %10s  %10s  %8s  %6s\n", Count(r.records).c_str(),
                    Time(r.construct).c_str(), Time(r.bareParse).c_str(),
                    Ratio(r.construct / r.bareParse).c_str(), Goal(r.construct <= 2 * r.bareParse));
    std::printf("   one load in a fresh process, page faults included; memory per record: rise "
                "of VmHWM (peak) and of VmRSS once loaded\n");
    std::printf("%10s  %10s  %10s  %8s  %12s  %12s  %12s  %8s\n", "records", "engine", "pugixml",
                "ratio", "engine peak", "engine RSS", "pugixml peak", "ratio");
    for (const SizeResult& r : results)
        std::printf("%10s  %10s  %10s  %8s  %10s B  %10s B  %10s B  %8s\n",
                    Count(r.records).c_str(), Time(r.engineFresh.seconds).c_str(),
                    Time(r.bareFresh.seconds).c_str(),
                    Ratio(r.engineFresh.seconds / r.bareFresh.seconds).c_str(),
                    Count(r.engineFresh.peakBytes / r.records).c_str(),
                    Count(r.engineFresh.residentBytes / r.records).c_str(),
                    Count(r.bareFresh.peakBytes / r.records).c_str(),
                    Ratio(double(r.engineFresh.peakBytes) / double(r.bareFresh.peakBytes)).c_str());

    std::printf(
        "\n4. Save() vs pugixml save_file of the same journal (ratio = Save / save_file)\n");
    std::printf("   goal: within 2x; Save() syncs the file, so the baseline with a sync follows\n");
    std::printf("%10s  %10s  %10s  %8s  %6s  %14s  %8s\n", "records", "Save()", "save_file",
                "ratio", "goal", "save_file+sync", "ratio");
    for (const SizeResult& r : results)
        std::printf("%10s  %10s  %10s  %8s  %6s  %14s  %8s\n", Count(r.records).c_str(),
                    Time(r.save).c_str(), Time(r.bareSave).c_str(),
                    Ratio(r.save / r.bareSave).c_str(), Goal(r.save <= 2 * r.bareSave),
                    Time(r.bareSaveSynced).c_str(), Ratio(r.save / r.bareSaveSynced).c_str());

    std::printf("\n5. cellText over every row and columns 0..8\n");
    std::printf("%10s  %10s  %12s  %12s  %12s  %12s\n", "records", "all cells", "cells/s",
                "row 1 /cell", "last /cell", "last / row 1");
    for (const SizeResult& r : results)
        std::printf("%10s  %10s  %12s  %12s  %12s  %12s\n", Count(r.records).c_str(),
                    Time(r.allCells).c_str(),
                    Count((long long)(double(r.cells) / r.allCells)).c_str(),
                    Time(r.firstRowCell).c_str(), Time(r.lastRowCell).c_str(),
                    Ratio(r.lastRowCell / r.firstRowCell).c_str());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    try {
        if (arguments.size() == 4 && arguments[1] == u"--fresh-load")
            return FreshLoad(arguments[2], arguments[3]);
        int largest = SIZES.back();
        bool ok = arguments.size() <= 2;
        if (arguments.size() == 2)
            largest = arguments[1].toInt(&ok);
        if (!ok || largest < SIZES.front()) {
            std::fprintf(stderr, "usage: bench_store [largest journal size, at least %d]\n",
                         SIZES.front());
            return 2;
        }

        const double pageFault = PageFaultCost();
        // Freed memory stays with the process, so that repeated runs reuse it (see above).
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        const Timer total;
        std::vector<SizeResult> results;
        std::vector<SortRow> sortRows;
        for (const int records : SIZES)
            if (records <= largest)
                results.push_back(MeasureSize(records, sortRows));
        PrintReport(results, sortRows, pageFault);
        std::printf("\ntotal run time %s\n", Time(total.Elapsed()).c_str());
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_store: %s\n", error.what());
        return 1;
    }
    return 0;
}
