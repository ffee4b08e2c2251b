// The memory and time of File -> Export on a large journal.
//
//   bench_export [records] [--pdf]
//
// Writes a generated journal of `records` dreams (1,000,000 when not given) into a temporary
// folder, loads it into the dream store as the program does, then exports the whole view to
// CSV, HTML and Markdown (and PDF with --pdf, slow on large journals) the way File -> Export
// does: through writeFileWhole, one record at a time from the store. For each format it reports
// the time beside a plain write of as many bytes, and the peak resident memory of the process
// during the export against the memory the loaded journal takes: the goal is within 2x, the
// journal included. Each exported file is deleted after its measurement.

#include "core/convert.h"
#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_export.h"
#include "core/save_file.h"
#include "gui/pdf_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

namespace {

constexpr int defaultRecords = 1000000;
constexpr double memoryGoal = 2.0; // peak during the export / the loaded journal

// --- memory ---

long long procStatusKb(const char* field) {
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
    return procStatusKb("VmRSS:") * 1024;
}

// The kernel's high-water mark of resident memory falls back to the resident memory of now.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw Error(QStringLiteral("Cannot reset the peak in /proc/self/clear_refs"));
}

long long peakResidentBytes() {
    return procStatusKb("VmHWM:") * 1024;
}

// --- timing and figures ---

template <typename Work> double elapsedSeconds(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) * 1e-9;
}

std::string mebibytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (1 << 20));
    return text;
}

// --- the generated journal ---

QByteArray xmlText(QString text) {
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return toCp1251(text);
}

// A journal of `count` dreams as the store writes it (Windows-1251), written out as it is made:
// a dream or two a day, mostly ordinary dreams, texts of a few lines to a page with markup and
// lucid passages, about 1,200 bytes a record.
void writeGeneratedJournal(const QString& path, int count) {
    const char* const subjects[] = {
        "Полёт над городом",   "Старый дом у реки", "Экзамен, к которому я не готов",
        "Flying over the sea", "The blue door",     "Cats & dogs",
        "Разговор с бабушкой"};
    const char* const sentences[] = {
        "Я стоял на крыше и смотрел на огни города.",
        "<lucid>Вдруг я понял, что это сон, и прыгнул вверх.</lucid>",
        "A long corridor with many doors, one of them <b>blue</b>.",
        "Шёл дождь, я искал ключи и не мог их найти.",
        "We walked along the river & talked about the old house for a long time.",
        "<i>Someone called my name from the other room.</i>",
        "Бабушка налила чай и сказала: «Не торопись, всё успеешь». #бабушка",
        "<font color=\"#8000FF\">Цвет неба был фиолетовым.</font>",
        "The staircase went on and on; every landing had a window onto the sea. #flying"};
    std::vector<QByteArray> subjectTexts, sentenceTexts;
    for (const char* subject : subjects)
        subjectTexts.push_back(xmlText(QString::fromUtf8(subject)));
    for (const char* sentence : sentences)
        sentenceTexts.push_back(xmlText(QString::fromUtf8(sentence)));
    const QChar decimalSeparator = Regional::system().decimalSeparator;
    std::mt19937_64 random(20261216);
    const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot write '%1'").arg(path));
    QByteArray out = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<Contents>\n"
                     "<Clocks><clock>time</clock><clock>morning</clock><clock>day</clock>"
                     "<clock>evening</clock><clock>night</clock><clock>?</clock></Clocks>\n"
                     "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>\n"
                     "<Places><place>home</place><place>dacha</place></Places>\n"
                     "<Positions><position>?</position><position>back</position>"
                     "<position>venter</position></Positions>\n<Dreams>\n";
    int day = 35065; // 1 January 1996
    for (int i = 0; i < count; ++i) {
        day += int(pick(3) != 0);
        QByteArray text;
        const std::size_t length = 300 + pick(1800);
        while (std::size_t(text.size()) < length) {
            if (!text.isEmpty())
                text += pick(3) == 0 ? "\r\n" : " ";
            text += sentenceTexts[pick(sentenceTexts.size())];
        }
        out += "<Dream><dt>" +
               formatFloat(day + double(pick(96)) / 96, decimalSeparator).toLatin1() +
               "</dt><clock>" + QByteArray::number(int(pick(6))) + "</clock><subject>" +
               subjectTexts[pick(subjectTexts.size())] + "</subject><type>" +
               QByteArray::number(pick(10) < 8 ? 0 : 1 + int(pick(2))) + "</type><place>" +
               QByteArray::number(int(pick(2))) + "</place><position>" +
               QByteArray::number(int(pick(3))) + "</position><clarity>" +
               QByteArray::number(int(pick(7)) - 1) + "</clarity><duration>" +
               QByteArray::number(int(pick(7)) * 10) + "</duration><text>" + text +
               "</text></Dream>\n";
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size())
                throw Error(QStringLiteral("Cannot write '%1'").arg(path));
            out.clear();
        }
    }
    out += "</Dreams>\n</Contents>\n";
    if (file.write(out) != out.size())
        throw Error(QStringLiteral("Cannot write '%1'").arg(path));
}

// --- the run ---

// The export as File -> Export makes it: the store's view, one record at a time, written
// whole through writeFileWhole.
void exportView(DreamStore& store, const QString& path, ExportFormat format, bool pdf) {
    const ExportOptions options = journalExportOptions(store, format);
    const auto dreamAt = [&store](int i) { return store.dream(i); };
    writeFileWhole(path, [&](QIODevice& device) {
        if (pdf)
            exportPdf(device, store.count(), dreamAt, options);
        else
            exportDreams(device, store.count(), dreamAt, options);
    });
}

// A plain write of as many bytes as the export wrote, for its time.
double plainWriteSeconds(const QString& path, qint64 bytes) {
    const QByteArray block(1 << 16, 'x');
    return elapsedSeconds([&] {
        writeFileWhole(path, [&](QIODevice& device) {
            for (qint64 left = bytes; left > 0; left -= block.size())
                device.write(block.constData(), std::min<qint64>(left, block.size()));
        });
    });
}

bool measure(int records, bool withPdf) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("Cannot make a temporary folder"));
    const QString dataFolder = folder.filePath(QStringLiteral("DB"));
    QDir().mkdir(dataFolder);
    std::printf("%d dreams\n", records);
    writeGeneratedJournal(dataFolder + QStringLiteral("/data.xml"), records);

    const long long beforeLoad = residentBytes();
    DreamStore store(dataFolder);
    const long long journalBytes = residentBytes() - beforeLoad;
    std::printf(
        "  the loaded journal: %s (data.xml %s)\n", mebibytes(double(journalBytes)).c_str(),
        mebibytes(double(QFileInfo(dataFolder + QStringLiteral("/data.xml")).size())).c_str());

    struct Format {
        const char* name;
        ExportFormat format;
        bool pdf;
    };
    std::vector<Format> formats = {{"CSV", ExportFormat::Csv, false},
                                   {"HTML", ExportFormat::Html, false},
                                   {"Markdown", ExportFormat::Markdown, false}};
    if (withPdf)
        formats.push_back({"PDF", ExportFormat::Html, true});
    double worstRatio = 0;
    std::printf("  %-9s %10s %10s %10s %12s %12s\n", "format", "file", "export", "plain write",
                "peak", "peak/journal");
    for (const Format& format : formats) {
        const QString path = folder.filePath(QStringLiteral("export"));
        resetPeakResident();
        const double seconds =
            elapsedSeconds([&] { exportView(store, path, format.format, format.pdf); });
        // The whole process above what it held before the load: the journal and the export.
        const long long peakBytes = peakResidentBytes() - beforeLoad;
        const double ratio = double(peakBytes) / double(journalBytes);
        worstRatio = std::max(worstRatio, ratio);
        const qint64 size = QFileInfo(path).size();
        QFile::remove(path);
        const double plain = plainWriteSeconds(path, size);
        QFile::remove(path);
        std::printf("  %-9s %10s %9.2fs %10.2fs %12s %11.2fx\n", format.name,
                    mebibytes(double(size)).c_str(), seconds, plain,
                    mebibytes(double(peakBytes)).c_str(), ratio);
    }
    const bool met = worstRatio <= memoryGoal;
    std::printf("goal: peak within %.0fx the loaded journal: worst %.2fx, %s\n", memoryGoal,
                worstRatio, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char* argv[]) {
    // PDF lays text out with fonts, which need a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool withPdf = arguments.removeAll(QStringLiteral("--pdf")) > 0;
    int records = defaultRecords;
    bool ok = arguments.size() <= 1;
    if (arguments.size() == 1)
        records = arguments[0].toInt(&ok);
    if (!ok || records < 1) {
        std::fprintf(stderr, "usage: bench_export [records] [--pdf]\n");
        return 2;
    }
    try {
        return measure(records, withPdf) ? 0 : 1;
    } catch (const Error& error) {
        std::fprintf(stderr, "bench_export: %s\n", error.what());
        return 1;
    }
}
