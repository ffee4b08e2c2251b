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

#include "bench_support.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/save_file.h"
#include "generated_journal.h"
#include "gui/export_command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int defaultRecords = 1000000;
constexpr double memoryGoal = 2.0; // peak during the export / the loaded journal

// A dream or two a night, every one with a text of a few lines to a page: about 1,400 bytes a
// record in data.xml.
JournalShape journalShape(int records) {
    return {.records = records, .dreamsPerDay = 1, .textLength = 1000, .textSpread = 75};
}

// --- the run ---

// A plain write of as many bytes as the export wrote, for its time.
double plainWriteSeconds(const QString& path, qint64 bytes) {
    const QByteArray block(1 << 16, 'x');
    return timed([&] {
               writeFileWhole(path, [&](QIODevice& device) {
                   for (qint64 left = bytes; left > 0; left -= block.size())
                       device.write(block.constData(), std::min<qint64>(left, block.size()));
               });
           })
        .wall;
}

bool measure(int records, bool withPdf) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("Cannot make a temporary folder"));
    const QString dataFolder = folder.filePath(QStringLiteral("DB"));
    QDir().mkdir(dataFolder);
    std::printf("%d dreams\n", records);
    const qint64 fileBytes =
        writeGeneratedJournal(dataFolder + QStringLiteral("/data.xml"), journalShape(records));

    const long long beforeLoad = residentBytes();
    DreamStore store(dataFolder);
    const long long journalBytes = residentBytes() - beforeLoad;
    std::printf("  the loaded journal: %s (data.xml %s)\n",
                mebibytesText(double(journalBytes)).c_str(),
                mebibytesText(double(fileBytes)).c_str());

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
        resetPeak();
        const double seconds =
            timed([&] { exportView(path, store, format.format, format.pdf); }).wall;
        // The whole process above what it held before the load: the journal and the export.
        const long long exportPeak = peakBytes() - beforeLoad;
        const double ratio = double(exportPeak) / double(journalBytes);
        worstRatio = std::max(worstRatio, ratio);
        const qint64 size = QFileInfo(path).size();
        QFile::remove(path);
        const double plain = plainWriteSeconds(path, size);
        QFile::remove(path);
        std::printf("  %-9s %10s %9.2fs %10.2fs %12s %11.2fx\n", format.name,
                    mebibytesText(double(size)).c_str(), seconds, plain,
                    mebibytesText(double(exportPeak)).c_str(), ratio);
    }
    const bool met = worstRatio <= memoryGoal;
    std::printf("goal: peak within %.0fx the loaded journal: worst %.2fx, %s\n", memoryGoal,
                worstRatio, goalText(met));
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
