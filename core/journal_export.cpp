/*
 * Writes records to a device as an HTML page, a Markdown document or CSV rows. exportDreams picks
 * a DreamWriter for the format through writerFor, then calls begin, write once per record fetched
 * from dreamAt, and end, in that order. All writers put their text into one ChunkedOutput, which
 * gathers UTF-8 bytes and throws Error when the device refuses them. journalExportOptions fills
 * the options from the store: the name lists, the page style, and the title and lucid mark in the
 * interface's language.
 */
#include "journal_export.h"

#include "dream_date.h"
#include "dream_store.h"
#include "error.h"
#include "markdown_text.h"
#include "markup.h"
#include "page.h"
#include "save_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <memory>

namespace {

// Records written between two progress reports: often enough for a progress dialog to move
// and to cancel at once, seldom enough to cost nothing.
constexpr int progressInterval = 500;
// Bytes gathered before they go to the device.
constexpr qsizetype chunkSize = 1 << 16;

// Gathers UTF-8 text into chunks written to the device, so that a large export makes few
// writes and never holds more than one chunk.
class ChunkedOutput {
public:
    // Reserving a full chunk up front means the buffer seldom has to grow before its first flush.
    explicit ChunkedOutput(QIODevice& device) : device(device) { chunk.reserve(chunkSize); }

    ChunkedOutput& operator<<(QStringView text) {
        // The size is checked after appending, so a chunk can pass chunkSize by one piece. For
        // example, 65,530 bytes plus a 100-byte text are written together as 65,630.
        chunk += text.toUtf8();
        if (chunk.size() >= chunkSize)
            flush();
        return *this;
    }
    // These bytes are appended unconverted, which is valid UTF-8 only for ASCII text, as every
    // literal passed here is.
    ChunkedOutput& operator<<(const char* ascii) { return *this << QLatin1StringView(ascii); }
    ChunkedOutput& operator<<(QLatin1StringView ascii) {
        chunk += QByteArrayView(ascii.data(), ascii.size());
        if (chunk.size() >= chunkSize)
            flush();
        return *this;
    }

    // The chunk is cleared only after writeAll succeeds. A failed write throws, and the export
    // stops there.
    void flush() {
        if (!writeAll(device, chunk))
            throw Error(QCoreApplication::translate("JournalExport", "Cannot write the export: %1")
                            .arg(device.errorString()));
        chunk.clear();
    }

private:
    QIODevice& device;
    QByteArray chunk;
};

QString nameAt(const QStringList& names, std::optional<int> index) {
    // A missing, negative or too large index gives an empty name. For example, index 5 with three
    // names gives "".
    return index && *index >= 0 && *index < names.size() ? names[*index] : QString();
}

QString number(std::optional<int> value) {
    return value ? QString::number(*value) : QString();
}

// The date, and the time unless it is 00:00, as a reader sees it: 2004-12-13 10:30.
QString readableDate(std::optional<double> dateTime) {
    const std::optional<DreamDate> date = dreamDate(dateTime);
    if (!date)
        return {};
    QString text = date->date.toString(Qt::ISODate);
    // Seconds are dropped, so 10:30:45 is shown as "2004-12-13 10:30". A time of 00:00:30 shows no
    // time at all.
    if (date->time.hour() != 0 || date->time.minute() != 0)
        text += date->time.toString(u" HH:mm");
    return text;
}

// The date, the kind and nothing for what is missing, for the line under a dream's heading.
QString dreamInfo(const Dream& dream, const ExportOptions& options) {
    QStringList parts = {readableDate(dream.dateTime), nameAt(options.types, dream.type)};
    // Empty parts are removed before joining so that no separator is left dangling. With no date
    // and the type "Nightmare", the line is just "Nightmare".
    parts.removeAll(QString());
    return parts.join(u" · ");
}

// The protocol is begin once, write once per record, then end once. The writer keeps references to
// out and options, which must outlive it; in exportDreams both live on its stack.
class DreamWriter {
public:
    DreamWriter(ChunkedOutput& out, const ExportOptions& options) : out(out), options(options) {}
    virtual ~DreamWriter() = default;

    virtual void begin() = 0;
    virtual void write(const Dream& dream) = 0;
    virtual void end() = 0;

protected:
    ChunkedOutput& out;
    const ExportOptions& options;
};

class HtmlWriter : public DreamWriter {
public:
    using DreamWriter::DreamWriter;

    void begin() override {
        out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
        if (!options.title.isEmpty())
            out << "<title>" << options.title.toHtmlEscaped() << "</title>\n";
        // The style block is written as it is, unescaped, because it is markup. The title is
        // escaped both times it appears.
        out << options.pageStyle << "</head>\n<body>\n";
        if (!options.title.isEmpty())
            out << "<h1>" << options.title.toHtmlEscaped() << "</h1>\n";
    }

    void write(const Dream& dream) override {
        out << "<div class=\"dream\">\n<h2>" << dream.subject.toHtmlEscaped() << "</h2>\n";
        if (const QString info = dreamInfo(dream, options); !info.isEmpty())
            out << "<p>" << info.toHtmlEscaped() << "</p>\n";
        // The text as the page shows it, kept from styling the dreams after it.
        out << "<div class=\"dream-text\">" << balancedMarkup(dreamTextToHtml(dream.text))
            << "</div>\n</div>\n";
    }

    void end() override { out << "</body>\n</html>\n"; }
};

class MarkdownWriter : public DreamWriter {
public:
    using DreamWriter::DreamWriter;

    void begin() override {
        if (!options.title.isEmpty()) {
            out << "# " << markdownEscaped(options.title) << "\n";
            // Clearing first here makes the first dream start with a blank line, which keeps its
            // heading apart from the title.
            first = false;
        }
    }

    void write(const Dream& dream) override {
        if (!first)
            out << "\n";
        first = false;
        const QString subject = markdownEscaped(dream.subject);
        // An empty subject still gives a bare "##" line, so every dream opens a section of its
        // own.
        out << (subject.isEmpty() ? QStringLiteral("##\n")
                                  : QStringLiteral("## ") + subject + u'\n');
        if (const QString info = dreamInfo(dream, options); !info.isEmpty())
            out << "\n*" << markdownEscaped(info) << "*\n";
        // Lucid passages are marked with options.lucidMark. An empty result writes nothing, not
        // even the blank line.
        if (const QString text = markdownText(dream.text, options.lucidMark); !text.isEmpty())
            out << "\n" << text << "\n";
    }

    void end() override {}

private:
    bool first = true;
};

class CsvWriter : public DreamWriter {
public:
    using DreamWriter::DreamWriter;

    void begin() override {
        // U+FEFF becomes the UTF-8 byte order mark. The header's column order must match the
        // fields array in write().
        out << QStringView(u"\uFEFF")
            << "Date,Clock,Subject,Type,Place,Position,Clarity,Duration,Text\r\n";
    }

    void write(const Dream& dream) override {
        QString date;
        if (const std::optional<DreamDate> when = dreamDate(dream.dateTime))
            date = when->date.toString(Qt::ISODate) + when->time.toString(u"'T'HH:mm:ss");
        // Unlike HTML and Markdown, the text goes out as its source, with its markup untouched.
        const QString fields[] = {date,
                                  nameAt(options.clocks, dream.clock),
                                  dream.subject,
                                  nameAt(options.types, dream.type),
                                  nameAt(options.places, dream.place),
                                  nameAt(options.positions, dream.position),
                                  number(dream.clarity),
                                  number(dream.duration),
                                  dream.text};
        bool firstField = true;
        for (const QString& field : fields) {
            if (!firstField)
                out << ",";
            firstField = false;
            writeField(field);
        }
        out << "\r\n";
    }

    void end() override {}

private:
    // Quoted when it holds a comma, a quote or a line break, its quotes doubled.
    void writeField(const QString& field) {
        // A field such as a"b, which holds a quote, is written as "a""b". A field with none of
        // these characters goes out bare.
        const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                            field.contains(u'\r');
        if (!quoted) {
            out << field;
            return;
        }
        QString doubled = field;
        doubled.replace(u'"', QStringLiteral("\"\""));
        out << "\"" << doubled << "\"";
    }
};

std::unique_ptr<DreamWriter> writerFor(ChunkedOutput& out, const ExportOptions& options) {
    switch (options.format) {
    case ExportFormat::Html:
        return std::make_unique<HtmlWriter>(out, options);
    case ExportFormat::Markdown:
        return std::make_unique<MarkdownWriter>(out, options);
    case ExportFormat::Csv:
        return std::make_unique<CsvWriter>(out, options);
    }
    return nullptr;
}

} // namespace

ExportOptions journalExportOptions(DreamStore& store, ExportFormat format) {
    ExportOptions options;
    options.format = format;
    options.clocks = store.names(NameListKind::Clocks);
    options.types = store.names(NameListKind::Types);
    options.places = store.names(NameListKind::Places);
    options.positions = store.names(NameListKind::Positions);
    options.pageStyle = pageStyle(store.settings());
    // The document is read by people: its heading and marks are in the interface's language.
    options.title = QCoreApplication::translate("JournalExport", "Dream journal");
    options.lucidMark = QCoreApplication::translate("JournalExport", "Lucid");
    return options;
}

void exportDreams(QIODevice& device, int count, const std::function<Dream(int)>& dreamAt,
                  const ExportOptions& options, const ExportProgress& progress) {
    // With no callback, the export is never cancelled. Otherwise a false answer throws
    // ExportCancelled from inside the loop.
    const auto report = [&progress, count](int written) {
        if (progress && !progress(written, count))
            throw ExportCancelled();
    };
    ChunkedOutput out(device);
    const std::unique_ptr<DreamWriter> writer = writerFor(out, options);
    writer->begin();
    for (int i = 0; i < count; ++i) {
        // Progress is reported before records 0, 500, 1000 and so on. With count 1200, the reports
        // are 0, 500, 1000 and finally 1200; with count 0, only the final report(0) is made.
        if (i % progressInterval == 0)
            report(i);
        writer->write(dreamAt(i));
    }
    writer->end();
    // Flushing before the last report means that report comes only once every byte has reached the
    // device.
    out.flush();
    report(count);
}
