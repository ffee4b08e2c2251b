#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <span>
#include <string_view>

// Writes a journal document to a device in pieces, so that a save never holds the file's whole
// text. The layout is that of an indented XML writer: a tab per level, an element per line,
// an element's text on its own line. Past a depth that no journal reaches, elements follow one
// another without line breaks, so that the work grows with the file and not with its depth
// squared. Every value is written in the form encodeText gives, whatever form it was read in,
// so a save writes the same bytes however the values came into the document.
class JournalWriter {
public:
    // `path` names the file in error messages. `utf8`: the document's declaration names UTF-8
    // (the values, in Windows-1251 with references, are turned into UTF-8 on the way out).
    JournalWriter(QIODevice& device, const QString& path, bool utf8);
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Elements whose only text, all blanks, was layout: it went when they got child elements.
    void setDroppedTexts(std::span<const pugi::xml_node> elements) { droppedTexts = elements; }
    // Called now and then with the share of the children of `records` written so far.
    void setProgress(pugi::xml_node records, int count, std::function<void(double)> progress);

    // Throws SaveError when the device fails.
    void write(const pugi::xml_document& document);

private:
    enum class Content { Closed, Children, TextAndChildren };

    void writeNode(pugi::xml_node node);
    // Writes the start tag and the element's own text, if any; says what is left to write.
    Content writeStart(pugi::xml_node element);
    void writeAttributes(pugi::xml_node node);
    void writeValue(std::string_view value, bool attribute);
    void writeSplit(std::string_view value, std::string_view forbidden, std::size_t keep,
                    std::string_view between);
    void writeIndent(int depth);
    bool hasText(pugi::xml_node element, const char* value) const;

    void append(std::string_view bytes);
    void append(char byte) {
        if (used == capacity)
            flush();
        buffer[used++] = byte;
    }
    void flush();

    QIODevice& device;
    QString path;
    bool utf8;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    static constexpr std::size_t capacity = 256 * 1024;

    std::span<const pugi::xml_node> droppedTexts;
    pugi::xml_node records;
    int recordCount = 0;
    int recordsWritten = 0;
    std::function<void(double)> progress;
};
