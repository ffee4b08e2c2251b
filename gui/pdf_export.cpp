#include "gui/pdf_export.h"

#include "core/error.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>

namespace {

// Records laid out as one document: a few hundred pages, some megabytes of layout at most.
constexpr int batchRecords = 500;
constexpr int resolution = 300; // dpi
constexpr qreal marginMm = 20;

} // namespace

void exportPdf(QIODevice& device, int count, const std::function<Dream(int)>& dreamAt,
               const ExportOptions& options, const ExportProgress& progress) {
    const auto report = [&progress, count](int written) {
        if (progress && !progress(written, count))
            throw ExportCancelled();
    };
    QPdfWriter writer(&device);
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                     QPageLayout::Millimeter));
    writer.setTitle(options.title);
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QCoreApplication::translate("PdfExport", "Cannot start the PDF: %1")
                        .arg(device.errorString()));
    // The area inside the margins, in the writer's pixels.
    const QSizeF page(writer.width(), writer.height());

    ExportOptions batchOptions = options;
    batchOptions.format = ExportFormat::Html;
    bool firstPage = true;
    // An empty view still makes one page, with the title.
    for (int start = 0; start == 0 || start < count; start += batchRecords) {
        const int records = std::min(batchRecords, count - start);
        QBuffer html;
        html.open(QIODevice::WriteOnly);
        // The bar stays at the batch's start while its HTML is made: the layout takes longer.
        exportDreams(
            html, records, [&dreamAt, start](int i) { return dreamAt(start + i); }, batchOptions,
            [&report, start](int, int) {
                report(start);
                return true;
            });
        batchOptions.title.clear(); // the heading only once, above the first record

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(page);
        document.setHtml(QString::fromUtf8(html.data()));
        html.close();
        html.setData(QByteArray());
        const int pages = document.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (!firstPage && !writer.newPage())
                throw Error(QCoreApplication::translate("PdfExport", "Cannot start a PDF page: %1")
                                .arg(device.errorString()));
            firstPage = false;
            const QRectF area(QPointF(0, i * page.height()), page);
            painter.save();
            painter.translate(0, -area.top());
            document.drawContents(&painter, area);
            painter.restore();
            report(start + int(qint64(records) * (i + 1) / pages));
        }
    }
    if (!painter.end())
        throw Error(QCoreApplication::translate("PdfExport", "Cannot finish the PDF: %1")
                        .arg(device.errorString()));
}
