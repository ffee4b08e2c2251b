#include "journal_writer.h"

#include "cp1251.h"
#include "journal_text.h"
#include "save_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Deeper nodes are written without line breaks or indentation: a journal's records lie at
// depth 2 and their fields at 3, and the indentation of a line costs as much as its depth.
constexpr int maxLayoutDepth = 32;

// Line breaks and indentation owed before the next node, as an indented XML writer keeps them.
enum LayoutFlags : unsigned { noLayout = 0, lineBreak = 1, indentation = 2 };

// The bytes a value cannot hold as they are: the start of a reference, markup, and the control
// characters; an attribute's value also the quote and the line ends.
struct SpecialBytes {
    std::array<bool, 256> text{};
    std::array<bool, 256> attribute{};
    SpecialBytes() {
        for (int c = 0; c < 32; ++c) {
            attribute[std::size_t(c)] = true;
            text[std::size_t(c)] = c != '\t' && c != '\n' && c != '\r';
        }
        for (const unsigned char c : {'&', '<', '>'})
            text[c] = true;
        for (const unsigned char c : {'&', '<', '"'})
            attribute[c] = true;
    }
};
const SpecialBytes specialBytes;

// The length of "&amp;", "&lt;" or, in character data, "&gt;" at p: escapes that encodeText
// writes as they stand. Zero for anything else.
std::size_t writtenEscapeAt(const char* p, const char* end, bool attribute) {
    const std::size_t left = std::size_t(end - p);
    if (left >= 4 && p[0] == '&' && p[3] == ';' && p[2] == 't' &&
        (p[1] == 'l' || (p[1] == 'g' && !attribute)))
        return 4;
    if (left >= 5 && p[0] == '&' && p[1] == 'a' && p[2] == 'm' && p[3] == 'p' && p[4] == ';')
        return 5;
    return 0;
}

bool hasDeclaration(const pugi::xml_document& document) {
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration)
            return true;
        if (child.type() == pugi::node_element)
            return false;
    }
    return false;
}
} // namespace

JournalWriter::JournalWriter(QIODevice& device, const QString& path, bool utf8)
    : device(device), path(path), utf8(utf8), buffer(new char[capacity]) {}

JournalWriter::~JournalWriter() = default;

void JournalWriter::setProgress(pugi::xml_node recordList, int count,
                                std::function<void(double)> report) {
    records = recordList;
    recordCount = count;
    progress = std::move(report);
}

void JournalWriter::write(const pugi::xml_document& document) {
    if (!hasDeclaration(document))
        append("<?xml version=\"1.0\"?>\n");
    writeNode(document);
    flush();
    if (progress)
        progress(1);
}

void JournalWriter::append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used == capacity)
            flush();
        const std::size_t part = std::min(bytes.size(), capacity - used);
        std::memcpy(buffer.get() + used, bytes.data(), part);
        used += part;
        bytes.remove_prefix(part);
    }
}

void JournalWriter::flush() {
    if (used == 0)
        return;
    const QByteArray utf8Bytes =
        utf8 ? cp1251ToUtf8(QByteArrayView(buffer.get(), qsizetype(used))) : QByteArray();
    const QByteArrayView bytes =
        utf8 ? QByteArrayView(utf8Bytes) : QByteArrayView(buffer.get(), qsizetype(used));
    if (!writeAll(device, bytes))
        throw SaveError(path, device.errorString());
    used = 0;
}

void JournalWriter::writeIndent(int depth) {
    static constexpr char tabs[maxLayoutDepth + 1] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                                                     "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    append(std::string_view(tabs, std::size_t(depth)));
}

// The value as encodeText writes its text: runs that need nothing are copied as they are.
void JournalWriter::writeValue(std::string_view value, bool attribute) {
    const std::array<bool, 256>& special = attribute ? specialBytes.attribute : specialBytes.text;
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p < end) {
        const char* run = p;
        while (p < end && !special[static_cast<unsigned char>(*p)])
            ++p;
        append(std::string_view(run, std::size_t(p - run)));
        if (p == end)
            break;
        // The escapes that a text's markup is mostly made of are already in their written form.
        if (const std::size_t escape = writtenEscapeAt(p, end, attribute)) {
            append(std::string_view(p, escape));
            p += escape;
            continue;
        }
        char32_t character = static_cast<unsigned char>(*p);
        std::size_t length = 1;
        if (*p == '&') {
            if (const Reference reference =
                    parseReference(std::string_view(p, std::size_t(end - p)));
                reference.length > 0) {
                character = reference.character;
                length = reference.length;
            }
        }
        char scratch[16];
        append(encodedCharacter(character, attribute, scratch));
        p += length;
    }
}

// The text with every `forbidden` sequence broken by `between` after its first `keep` bytes.
void JournalWriter::writeSplit(std::string_view value, std::string_view forbidden, std::size_t keep,
                               std::string_view between) {
    for (std::size_t at; (at = value.find(forbidden)) != std::string_view::npos;) {
        append(value.substr(0, at + keep));
        append(between);
        value.remove_prefix(at + keep);
    }
    append(value);
}

void JournalWriter::writeAttributes(pugi::xml_node node) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        append(' ');
        append(attribute.name());
        append("=\"");
        writeValue(attribute.value(), true);
        append('"');
    }
}

// An element holds its own text when the parser found the text as its first content.
bool JournalWriter::hasText(pugi::xml_node element, const char* value) const {
    if (*value == 0)
        return element.text().data() == element; // an empty text, not none
    if (!element.first_child() || !isBlank(value))
        return true;
    return std::find(droppedTexts.begin(), droppedTexts.end(), element) == droppedTexts.end();
}

JournalWriter::Content JournalWriter::writeStart(pugi::xml_node element) {
    append('<');
    append(element.name());
    if (element.first_attribute())
        writeAttributes(element);
    const char* value = element.value();
    const bool children = bool(element.first_child());
    if (!hasText(element, value)) {
        append(children ? ">" : " />");
        return children ? Content::Children : Content::Closed;
    }
    append('>');
    writeValue(value, false);
    if (children)
        return Content::TextAndChildren;
    append("</");
    append(element.name());
    append('>');
    return Content::Closed;
}

void JournalWriter::writeNode(pugi::xml_node root) {
    unsigned layout = indentation;
    int depth = 0;
    const auto lay = [&](unsigned owed, int atDepth) {
        if (atDepth > maxLayoutDepth)
            return;
        if (owed & lineBreak)
            append('\n');
        if (owed & indentation)
            writeIndent(atDepth);
    };
    pugi::xml_node node = root;
    do {
        switch (node.type()) {
        case pugi::node_pcdata:
            writeValue(node.value(), false);
            layout = noLayout;
            break;
        case pugi::node_cdata:
            append("<![CDATA[");
            writeSplit(node.value(), "]]>", 2, "]]><![CDATA[");
            append("]]>");
            layout = noLayout;
            break;
        case pugi::node_element:
            lay(layout, depth);
            layout = lineBreak | indentation;
            if (const Content content = writeStart(node); content != Content::Closed) {
                if (content == Content::TextAndChildren)
                    layout = noLayout; // the children follow the text on its line
                node = node.first_child();
                ++depth;
                continue;
            }
            break;
        case pugi::node_document:
            layout = indentation;
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            break;
        default:
            lay(layout, depth);
            switch (node.type()) {
            case pugi::node_comment: {
                append("<!--");
                // "--" cannot stand in a comment, nor "-" at its end.
                std::string_view text = node.value();
                writeSplit(text, "--", 1, " ");
                if (text.ends_with('-'))
                    append(' ');
                append("-->");
                break;
            }
            case pugi::node_pi:
                append("<?");
                append(node.name());
                if (*node.value()) {
                    append(' ');
                    writeSplit(node.value(), "?>", 1, " ");
                }
                append("?>");
                break;
            case pugi::node_declaration:
                append("<?");
                append(node.name());
                writeAttributes(node);
                append("?>");
                break;
            case pugi::node_doctype:
                append("<!DOCTYPE");
                if (*node.value()) {
                    append(' ');
                    append(node.value());
                }
                append('>');
                break;
            default:
                break;
            }
            layout = lineBreak | indentation;
            break;
        }

        // On to the next node, closing the elements left behind.
        while (node != root) {
            if (node.next_sibling()) {
                node = node.next_sibling();
                break;
            }
            node = node.parent();
            if (node.type() == pugi::node_element) {
                --depth;
                lay(layout, depth);
                append("</");
                append(node.name());
                append('>');
                layout = lineBreak | indentation;
                if (progress && node.parent() == records && ++recordsWritten % 4096 == 0)
                    progress(double(recordsWritten) / recordCount);
            }
        }
    } while (node != root);
    lay(layout & lineBreak, 0);
}
