#include "gui/export_command.h"
#include "gui/object_names.h"

#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_export.h"
#include "core/save_file.h"
#include "gui/pdf_export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

struct FileType {
    const char* name;     // in English; shown in the interface's language
    QStringList suffixes; // the first is given to a name without one
    ExportFormat format;
    bool pdf;

    QString nameFilter() const {
        return QStringLiteral("%1 (*.%2)")
            .arg(ExportCommand::tr(name), suffixes.join(QStringLiteral(" *.")));
    }
};

const FileType fileTypes[] = {
    {QT_TRANSLATE_NOOP("ExportCommand", "HTML files"), {"html", "htm"}, ExportFormat::Html, false},
    {QT_TRANSLATE_NOOP("ExportCommand", "Markdown files"),
     {"md", "markdown"},
     ExportFormat::Markdown,
     false},
    {QT_TRANSLATE_NOOP("ExportCommand", "CSV files"), {"csv"}, ExportFormat::Csv, false},
    {QT_TRANSLATE_NOOP("ExportCommand", "PDF files"), {"pdf"}, ExportFormat::Html, true},
};

// Work shorter than this shows no progress dialog.
constexpr int progressDelay = 500; // ms

const FileType& typeOfFilter(const QString& nameFilter) {
    for (const FileType& type : fileTypes)
        if (type.nameFilter() == nameFilter)
            return type;
    return fileTypes[0];
}

const FileType* typeOfSuffix(const QString& suffix) {
    for (const FileType& type : fileTypes)
        if (type.suffixes.contains(suffix, Qt::CaseInsensitive))
            return &type;
    return nullptr;
}

} // namespace

ExportCommand::ExportCommand(DreamStore& store, QWidget* parent)
    : store(store), parent(parent), folder(QDir::currentPath()),
      nameFilter(fileTypes[0].nameFilter()) {}

void ExportCommand::run() {
    const std::optional<Target> target = chooseFile();
    if (!target)
        return;
    try {
        write(*target);
    } catch (const ExportCancelled&) {
        // The file is as it was before, or still absent.
    }
}

std::optional<ExportCommand::Target> ExportCommand::chooseFile() {
    QFileDialog dialog(parent, tr("Export"), folder);
    dialog.setObjectName(ObjectName::MainWindow::exportDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList nameFilters;
    for (const FileType& type : fileTypes)
        nameFilters.append(type.nameFilter());
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilter);
    // The dialog gives a name without a suffix the chosen type's, before it asks whether to
    // replace a file of that name.
    const auto useSuffixOf = [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(typeOfFilter(filter).suffixes.first());
    };
    useSuffixOf(nameFilter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useSuffixOf);
    dialog.selectFile(QStringLiteral("dreams.") + typeOfFilter(nameFilter).suffixes.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;

    QString path = dialog.selectedFiles().first();
    // A suffix of another type names the format the user wants; a platform dialog may leave a
    // name without any.
    const QFileInfo file(path);
    const FileType* type = typeOfSuffix(file.suffix());
    if (!type) {
        type = &typeOfFilter(dialog.selectedNameFilter());
        if (file.suffix().isEmpty())
            path += u'.' + type->suffixes.first();
    }
    // The journal's folder holds its data, settings, change log and backups, which an export
    // must never replace.
    if (QFileInfo(file.absolutePath()).canonicalFilePath() ==
        QFileInfo(store.dataFolder()).canonicalFilePath())
        throw Error(tr("Cannot export to '%1': the journal's folder "
                       "holds only the journal's own files. Choose "
                       "another folder.")
                        .arg(path));
    folder = file.absolutePath();
    nameFilter = type->nameFilter();
    return Target{path, type->format, type->pdf};
}

void ExportCommand::write(const Target& target) {
    const int count = store.count();
    QProgressDialog progress(tr("Exporting to %1...").arg(QFileInfo(target.path).fileName()),
                             tr("Cancel"), 0, count, parent);
    progress.setObjectName(ObjectName::MainWindow::exportProgress);
    progress.setWindowTitle(tr("Export"));
    // Nothing may change the records while they are written.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(progressDelay);
    const auto report = [&progress](int written, int) {
        progress.setValue(written);
        return !progress.wasCanceled();
    };
    exportView(target.path, store, target.format, target.pdf, report);
}

void exportView(const QString& path, DreamStore& store, ExportFormat format, bool pdf,
                const ExportProgress& progress) {
    const int count = store.count();
    const ExportOptions options = journalExportOptions(store, format);
    const auto dreamAt = [&store](int i) { return store.dream(i); };
    writeFileWhole(path, [&](QIODevice& device) {
        if (pdf)
            exportPdf(device, count, dreamAt, options, progress);
        else
            exportDreams(device, count, dreamAt, options, progress);
    });
}
