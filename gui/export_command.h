#pragma once

#include "core/journal_export.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

class DreamStore;
class QWidget;

// Writes the store's view, in its order, into the file at path, whole or not at all: PDF, or
// the text format given. Reports progress and stops as exportDreams() does.
void exportView(const QString& path, DreamStore& store, ExportFormat format, bool pdf,
                const ExportProgress& progress = {});

// File -> Export...: asks for a file with the file dialog, whose name filter (or the name's own
// suffix) gives the format, then writes every record of the table's view into it, in the
// table's order, with the names of the four lists and the page style of the current fonts. A
// progress dialog with Cancel appears when the work takes longer than half a second. The file
// is replaced whole or not at all: a failed or cancelled export leaves what was there before.
// The next export starts in the folder and format of the last one.
class ExportCommand {
    Q_DECLARE_TR_FUNCTIONS(ExportCommand)

public:
    ExportCommand(DreamStore& store, QWidget* parent);

    // Throws Error when the file cannot be written, or is in the journal's own folder; a
    // cancel is no error.
    void run();

private:
    struct Target {
        QString path;
        ExportFormat format; // of the content
        bool pdf;            // the HTML laid out in pages
    };

    std::optional<Target> chooseFile();
    void write(const Target& target);

    DreamStore& store;
    QWidget* parent;
    QString folder;
    QString nameFilter;
};
