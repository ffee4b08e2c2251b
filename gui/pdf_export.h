#pragma once

#include "core/journal_export.h"

// Writes the records dreamAt(0) .. dreamAt(count - 1) to the device as PDF: the HTML export of
// the same options, laid out on A4 pages. The records are laid out some hundreds at a time, so
// that memory stays bounded whatever the count; each such batch starts on a new page.
//
// Reports progress and stops as exportDreams() does (ExportCancelled when progress returns
// false), and leaves the device holding a part of the PDF on any failure.
void exportPdf(QIODevice& device, int count, const std::function<Dream(int)>& dreamAt,
               const ExportOptions& options, const ExportProgress& progress = {});
