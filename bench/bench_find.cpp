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

#include "core/dream.h"
#include "core/dream_finder.h"
#include "core/error.h"
#include "core/journal_export.h"
#include "core/journal_statistics.h"
#include "core/plain_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int thirtyYears = 10950;
constexpr int million = 1000000;
constexpr std::uint64_t seed = 20261215;

// --- timing and figures ---

// CPU time of this thread: the machine is shared with other work, whose turns on the
// processor would otherwise count as this program's time.
class Timer {
public:
    Timer() : start(now()) {}
    double elapsed() const { return now() - start; }

private:
    static double now() {
        timespec time;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
    }

    double start;
};

// The best of `runs` runs of a function that returns its own time.
template <typename Run> double best(int runs, Run run) {
    double fastest = run();
    for (int i = 1; i < runs; ++i)
        fastest = std::min(fastest, run());
    return fastest;
}

template <typename Work> double timed(Work work) {
    const Timer timer;
    work();
    return timer.elapsed();
}

std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 0.01 ? "%.2f ms" : "%.0f ms", seconds * 1e3);
    return text;
}

std::string ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value);
    return text;
}

std::string mebibytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (1 << 20));
    return text;
}

// UTF-8 text padded with blanks to a width in characters.
std::string padded(const char* utf8, int width) {
    const QString text = QString::fromUtf8(utf8);
    return (text + QString(std::max<qsizetype>(0, width - text.size()), u' ')).toStdString();
}

const char* goal(bool met) {
    return met ? "met" : "MISSED";
}

// --- memory ---

long long statusKb(const char* field) {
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
    throw Error(QStringLiteral("No %1 in /proc/self/status").arg(QLatin1StringView(field)));
}

long long residentBytes() {
    return statusKb("VmRSS:") * 1024;
}

// Starts a new peak: the kernel's high-water mark of resident memory falls back to the
// resident memory of now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw Error(QStringLiteral("Cannot reset the peak in /proc/self/clear_refs"));
}

long long peakBytes() {
    return statusKb("VmHWM:") * 1024;
}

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

// --- the generated journal ---

const QStringList clocks = {"time", "morning", "day", "evening", "night", "?"};
const QStringList types = {"dream", "lucid", "OOBE"};
const QStringList places = {"home", "dacha", "hotel", "train", "tent", "parents"};
const QStringList positions = {"?", "back", "venter", "left side", "right side"};

const char* const subjects[] = {"Полёт над городом",
                                "Старый дом у реки",
                                "Экзамен, к которому я не готов",
                                "Лестница без конца",
                                "Разговор с бабушкой",
                                "Поезд ночью",
                                "Сон во сне",
                                "Flying over the sea",
                                "The blue door",
                                "Lost at the station",
                                "Cats & dogs",
                                "Meeting an old friend",
                                "Зеркало в прихожей",
                                "Школа",
                                "Вода поднимается"};

const char* const russianSentences[] = {
    "Я стоял на крыше старого дома и смотрел на огни ночного города.",
    "Внизу шумела река, и по ней медленно плыли бумажные кораблики.",
    "Бабушка звала меня ужинать, но голос её доносился откуда-то издалека.",
    "Лестница поднималась всё выше, а ступени становились прозрачными.",
    "В классе пахло мелом, и учительница раздавала листы с заданиями на незнакомом языке.",
    "Поезд остановился посреди поля, двери открылись, но никто не вышел.",
    "Я заметил, что часы на стене идут в обратную сторону.",
    "Мы долго искали ключи от квартиры и нашли их в холодильнике.",
    "Над лесом поднималась огромная луна, почти касаясь верхушек сосен.",
    "Кто-то стучал в дверь, но за ней оказалась ещё одна дверь.",
    "Я попробовал прочитать надпись на вывеске, но буквы всё время менялись.",
    "Вода в комнате поднималась до колен, и никто этому не удивлялся.",
    "Старый друг рассказывал о путешествии, которого никогда не было.",
    "Я бежал по коридору школы, и коридор не кончался.",
    "На столе лежало письмо, написанное моим почерком.",
    "Кошка сидела на подоконнике и смотрела на меня человеческими глазами.",
    "Я вдруг понял, что умею летать, стоит только оттолкнуться посильнее.",
    "Город внизу был похож на карту, нарисованную цветными карандашами.",
    "Ёлка в углу была украшена стеклянными рыбками.",
    "В зеркале в прихожей отражалась совсем другая комната."};

const char* const englishSentences[] = {
    "I was standing at the end of a long corridor with many doors.",
    "One of the doors was painted a deep shade of blue.",
    "The station clock showed thirteen o'clock and nobody seemed to mind.",
    "My old friend handed me a map of a city that does not exist.",
    "The sea was calm and I could walk on the water for a while.",
    "I realised that the light switch did nothing, so this had to be a dream.",
    "A cat followed me through the market, talking about the weather.",
    "The stairs kept going up, and every floor looked exactly the same.",
    "I tried to read the newspaper, but the letters kept sliding off the page.",
    "We were late for an exam in a subject I had never studied.",
    "The house by the river had a garden full of enormous sunflowers.",
    "Flying over the rooftops felt as natural as walking."};

const char* const signs[] = {"#полёт",  "#вода",    "#школа",   "#flying", "#falling",
                             "#teeth",  "#лифт",    "#экзамен", "#поезд",  "#door",
                             "#mirror", "#бабушка", "#кошка",   "#sea",    "#lost"};

const char* const references[] = {" &mdash; ",      " &laquo;да&raquo; ", " &amp; ",     "&nbsp;",
                                  " &lt;тихо&gt; ", " &#1105;ж ",         " &#x451;лка "};

// A dream text of about 1.4 KB as people write them: Russian and English sentences in
// paragraphs, bold, italic and underlined words, a coloured word, a centred line, a lucid
// passage, character references and dream signs.
QString generatedText(std::mt19937_64& random) {
    const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
    const qsizetype length = 1250 + qsizetype(pick(300));
    const bool english = pick(4) == 0;
    const bool lucid = pick(3) == 0;
    QString text;
    text.reserve(length + 200);
    int paragraph = 0;
    while (text.size() < length) {
        QString sentence = QString::fromUtf8(
            english || pick(6) == 0 ? englishSentences[pick(std::size(englishSentences))]
                                    : russianSentences[pick(std::size(russianSentences))]);
        switch (pick(10)) {
        case 0: {
            const qsizetype blank = sentence.indexOf(u' ');
            sentence = QStringLiteral("<b>") + sentence.left(blank) + QStringLiteral("</b>") +
                       sentence.mid(blank);
            break;
        }
        case 1:
            sentence = QStringLiteral("<i>") + sentence + QStringLiteral("</i>");
            break;
        case 2:
            sentence.replace(sentence.indexOf(u' '), 1, QStringLiteral(" <u>word</u> "));
            break;
        case 3:
            sentence += QStringLiteral(" <font color=\"#ff0000\">Красный</font>");
            break;
        case 4:
            sentence += QString::fromUtf8(references[pick(std::size(references))]);
            break;
        default:
            break;
        }
        if (lucid && paragraph == 2)
            sentence = QStringLiteral("<lucid>") + sentence + QStringLiteral("</lucid>");
        if (pick(25) == 0)
            sentence =
                QStringLiteral("<div align=\"center\">") + sentence + QStringLiteral("</div>");
        if (!text.isEmpty())
            text += pick(3) == 0 ? u'\n' : u' ';
        if (text.endsWith(u'\n'))
            ++paragraph;
        text += sentence;
    }
    for (std::size_t i = 0, count = pick(4); i < count; ++i)
        text += u' ' + QString::fromUtf8(signs[pick(std::size(signs))]);
    return text;
}

// Dreams over consecutive days from 1 January 1996: about one a day, some days none, some
// several; mostly ordinary dreams.
std::vector<Dream> generatedJournal(int count) {
    std::mt19937_64 random(seed + std::uint64_t(count));
    const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
    std::vector<Dream> dreams;
    dreams.reserve(std::size_t(count));
    int day = 35065; // 1 January 1996
    for (int i = 0; i < count; ++i) {
        day += pick(5) == 0 ? 0 : pick(7) == 0 ? 2 : 1;
        Dream dream;
        dream.record = i;
        dream.dateTime = day + double(pick(1440)) / 1440;
        dream.clock = int(pick(std::size_t(clocks.size())));
        dream.subject = QString::fromUtf8(subjects[pick(std::size(subjects))]);
        dream.type = pick(10) < 7 ? 0 : 1 + int(pick(2));
        dream.place = int(pick(std::size_t(places.size())));
        dream.position = int(pick(std::size_t(positions.size())));
        dream.clarity = int(pick(7)) - 1;
        dream.duration = int(pick(8)) * 10;
        dream.text = generatedText(random);
        dreams.push_back(std::move(dream));
    }
    return dreams;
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
    figures.build = timed([&] {
        for (const Dream& dream : dreams)
            finder.appendRecord(dream.subject, dream.text);
    });
    figures.bytesPerRecord = double(finder.memoryUsage()) / count;
    const double residentPerRecord = double(residentBytes() - residentBefore) / count;
    const auto recordAt = [](int row) { return row; };

    std::printf("  %-22s %8s %10s %10s %8s\n", "query", "rows", "find", "baseline", "ratio");
    for (const char* query : queries) {
        const QString text = QString::fromUtf8(query);
        int rows = 0;
        const double find = best(runs, [&] {
            return timed([&] { rows = int(finder.findRows(text, count, recordAt).size()); });
        });
        int baselineRows = 0;
        const double baseline = best(runs, [&] {
            return timed([&] {
                baselineRows = 0;
                for (const Dream& dream : dreams)
                    baselineRows += dream.subject.contains(text, Qt::CaseInsensitive) ||
                                    dream.text.contains(text, Qt::CaseInsensitive);
            });
        });
        std::printf("  %s %8d %10s %10s %8s\n", padded(query, 22).c_str(), rows,
                    milliseconds(find).c_str(), milliseconds(baseline).c_str(),
                    ratio(find / baseline).c_str());
        figures.worstFind = std::max(figures.worstFind, find);
        figures.worstRatio = std::max(figures.worstRatio, find / baseline);
    }
    std::printf("  typing, the whole find, and its median and slowest slice of %d records:\n   ",
                sliceRecords);
    for (const char* query : typing) {
        const QString text = QString::fromUtf8(query);
        const double find =
            best(runs, [&] { return timed([&] { finder.findRows(text, count, recordAt); }); });
        std::vector<double> slices;
        DreamFinder::FindRun run = finder.start(text);
        for (bool more = true; more;)
            slices.push_back(timed([&] { more = run.advance(sliceRecords); }));
        std::sort(slices.begin(), slices.end());
        const double median = slices[slices.size() / 2];
        figures.worstSlice = std::max(figures.worstSlice, slices.back());
        figures.medianSlice = std::max(figures.medianSlice, median);
        std::printf(" \"%s\" %s/%s/%s", query, milliseconds(find).c_str(),
                    milliseconds(median).c_str(), milliseconds(slices.back()).c_str());
    }
    std::printf("\n  building the copies %s; %.0f bytes per record (%.0f resident)\n",
                milliseconds(figures.build).c_str(), figures.bytesPerRecord, residentPerRecord);
    return figures;
}

// --- statistics ---

struct StatisticsFigures {
    double seconds = 0;
    double baseline = 0;
};

StatisticsFigures measureStatistics(const std::vector<Dream>& dreams) {
    const int runs = dreams.size() > 100000 ? 3 : 7;
    StatisticsFigures figures;
    int months = 0;
    figures.seconds = best(runs, [&] {
        return timed([&] {
            JournalStatistics statistics(places, positions);
            for (const Dream& dream : dreams)
                statistics.add(dream);
            months = int(statistics.months().size()) + statistics.longestDayRun().days +
                     int(statistics.clarity().counts.size() + statistics.topPlaces().size() +
                         statistics.topPositions().size() + statistics.topSigns().size());
        });
    });
    long long sum = 0;
    figures.baseline = best(runs, [&] {
        return timed([&] {
            for (const Dream& dream : dreams)
                sum += *dream.dateTime + *dream.type + *dream.clarity + *dream.duration +
                       *dream.place + *dream.position + dream.text.contains(u'#');
        });
    });
    std::printf("  statistics %s, baseline pass %s, ratio %s (%d)\n",
                milliseconds(figures.seconds).c_str(), milliseconds(figures.baseline).c_str(),
                ratio(figures.seconds / figures.baseline).c_str(), months + int(sum % 2));
    return figures;
}

// --- export ---

struct ExportFigures {
    double worstMemoryRatio = 0; // peak over the journal's own memory
};

ExportFigures measureExports(const std::vector<Dream>& dreams, long long journalBytes,
                             long long residentBefore) {
    const int count = int(dreams.size());
    const auto dreamAt = [&dreams](int i) { return dreams[std::size_t(i)]; };
    DiscardingDevice dumpDevice;
    const double dump = timed([&] {
        for (const Dream& dream : dreams) {
            dumpDevice.write(dream.subject.toUtf8());
            dumpDevice.write(dream.text.toUtf8());
        }
    });
    ExportFigures figures;
    const std::pair<const char*, ExportFormat> formats[] = {{"HTML", ExportFormat::Html},
                                                            {"Markdown", ExportFormat::Markdown},
                                                            {"CSV", ExportFormat::Csv}};
    for (const auto& [name, format] : formats) {
        ExportOptions options;
        options.format = format;
        options.clocks = clocks;
        options.types = types;
        options.places = places;
        options.positions = positions;
        options.title = QStringLiteral("Dream journal");
        DiscardingDevice device;
        resetPeak();
        const double seconds = timed([&] { exportDreams(device, count, dreamAt, options); });
        // The peak over the process before the journal was made, against the journal.
        const double memoryRatio = double(peakBytes() - residentBefore) / double(journalBytes);
        figures.worstMemoryRatio = std::max(figures.worstMemoryRatio, memoryRatio);
        std::printf("  %-9s %10s (%s), dump %s, ratio %s; peak memory %s of the journal\n", name,
                    milliseconds(seconds).c_str(), mebibytes(double(device.written)).c_str(),
                    milliseconds(dump).c_str(), ratio(seconds / dump).c_str(),
                    ratio(memoryRatio).c_str());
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
    const std::vector<Dream> dreams = generatedJournal(count);
    const long long journalBytes = residentBytes() - before;
    std::printf("  the journal as Dream values: %s\n", mebibytes(double(journalBytes)).c_str());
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
                        milliseconds(size.find.worstFind).c_str(),
                        goal(size.find.worstFind < 0.020));
            std::printf("  statistics on 30 years under 0.3 s: %s, %s\n",
                        milliseconds(size.statistics.seconds).c_str(),
                        goal(size.statistics.seconds < 0.3));
        } else {
            std::printf("  find on %d within 3x the baseline: worst %s, %s\n", size.records,
                        ratio(size.find.worstRatio).c_str(), goal(size.find.worstRatio <= 3));
            std::printf("  typing on %d: a slice of %d records within 50 ms: median %s, slowest "
                        "%s, %s\n",
                        size.records, sliceRecords, milliseconds(size.find.medianSlice).c_str(),
                        milliseconds(size.find.worstSlice).c_str(),
                        goal(size.find.worstSlice <= 0.050));
            if (small) {
                const double perRecord = size.statistics.seconds / size.records;
                const double smallPerRecord = small->statistics.seconds / small->records;
                std::printf("  statistics linear, per record on %d within 1.5x that on 30 "
                            "years: %s, %s\n",
                            size.records, ratio(perRecord / smallPerRecord).c_str(),
                            goal(perRecord <= 1.5 * smallPerRecord));
            }
        }
        std::printf("  export on %d within 2x the journal's memory: worst %s, %s\n", size.records,
                    ratio(size.exports.worstMemoryRatio).c_str(),
                    goal(size.exports.worstMemoryRatio <= 2));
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
        // Freed memory stays with the process, so that repeated runs reuse it rather than
        // paying for fresh pages each time.
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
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
