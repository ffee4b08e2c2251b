#pragma once

#include "dream.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

enum class ExportFormat {
    // One page with every dream: date, kind, subject and the text as the page shows it, under
    // the page's style block.
    Html,
    // One section per dream, the markup turned into Markdown where Markdown has a counterpart,
    // lucid passages as block quotes.
    Markdown,
    // One row per record with every field, the text as its source; UTF-8 with a byte order
    // mark, quoted as RFC 4180 says, CR LF row ends.
    Csv
};

struct ExportOptions {
    ExportFormat format = ExportFormat::Html;
    // The names the records' list indexes stand for.
    QStringList clocks;
    QStringList types;
    QStringList places;
    QStringList positions;
    // The page's style block, as core/page.h's pageStyle() makes it (HTML only).
    QString pageStyle;
    // The heading of the whole document (HTML and Markdown); none when empty.
    QString title;
    // The word that marks a lucid passage in Markdown.
    QString lucidMark = QStringLiteral("Lucid");
};

class DreamStore;

// The options of an export of the store's journal in a format: its four name lists, the page
// style of its settings and the journal's title. A colour setting that is not a whole number
// throws its conversion error.
ExportOptions journalExportOptions(DreamStore& store, ExportFormat format);

// Thrown by exportDreams when the progress callback asks to stop.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "export cancelled"; }
};

// Told how many of the total records are written; returns false to stop the export.
using ExportProgress = std::function<bool(int written, int total)>;

// Writes the records dreamAt(0) .. dreamAt(count - 1), in that order, to the device, fetching
// one record at a time, so that memory stays small whatever the count. Texts are UTF-8.
// Dates are ISO 8601 (in HTML and Markdown without seconds, and without the time at 00:00).
// A field that cannot be read is left empty; so is a list index without a name.
//
// Reports progress now and then and at the end; throws ExportCancelled when progress returns
// false, and Error when the device cannot be written. Either way the device holds a part of
// the export, which a caller writing through writeFileWhole() never commits.
void exportDreams(QIODevice& device, int count, const std::function<Dream(int)>& dreamAt,
                  const ExportOptions& options, const ExportProgress& progress = {});
