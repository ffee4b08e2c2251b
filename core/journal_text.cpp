#include "journal_text.h"

#include "cp1251.h"
#include "error.h"
#include "save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// --- encodings ---

enum class Encoding { Cp1251, Utf8, Other };

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding named in the XML declaration at the start of the bytes, or an empty text. The
// declaration's attributes are read one by one, as the parser reads them, so that only the
// one named exactly "encoding" counts.
QString declaredEncoding(QByteArrayView bytes) {
    if (bytes.size() < 6 || !bytes.startsWith("<?xml") || !isXmlSpace(bytes[5]))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QString();
    const QByteArrayView declaration = bytes.first(end);
    const auto skipSpace = [&](qsizetype i) {
        while (i < end && isXmlSpace(declaration[i]))
            ++i;
        return i;
    };
    for (qsizetype i = skipSpace(5); i < end; i = skipSpace(i)) {
        const qsizetype nameStart = i;
        while (i < end && !isXmlSpace(declaration[i]) && declaration[i] != '=')
            ++i;
        const QByteArrayView name = declaration.sliced(nameStart, i - nameStart);
        i = skipSpace(i);
        if (i == end || declaration[i] != '=')
            break;
        i = skipSpace(i + 1);
        if (i == end || (declaration[i] != '"' && declaration[i] != '\''))
            break;
        const qsizetype close = declaration.indexOf(declaration[i], i + 1);
        if (close < 0)
            break;
        if (name == "encoding")
            return QString::fromLatin1(declaration.sliced(i + 1, close - i - 1));
        i = close + 1;
    }
    return QString();
}

// A name as XML allows an encoding's: a letter, then letters, digits, ".", "_" and "-". The
// platform's converters match names loosely, and would take much else for some encoding.
bool isEncodingName(const QString& name) {
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    return !name.isEmpty() && letter(name[0]) &&
           std::all_of(name.begin(), name.end(), [&](QChar c) {
               return letter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
           });
}

// The encoding of a file from its first bytes: a byte order mark, else the declaration. For
// Encoding::Other, `name` is what QStringDecoder takes.
Encoding encodingOf(QByteArrayView start, QString& name) {
    if (const auto bom = QStringConverter::encodingForData(start); bom) {
        if (*bom == QStringConverter::Utf8)
            return Encoding::Utf8;
        name = QString::fromLatin1(QStringConverter::nameForEncoding(*bom));
        return Encoding::Other;
    }
    name = declaredEncoding(start);
    if (isCp1251Name(name))
        return Encoding::Cp1251;
    if (isUtf8Name(name))
        return Encoding::Utf8;
    return Encoding::Other;
}

// Where a byte offset lies, counting characters as the text's encoding makes them.
TextPlace placeIn(QByteArrayView text, qsizetype offset, bool utf8) {
    const QByteArrayView before = text.first(std::min(offset, text.size()));
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const QByteArrayView line = before.sliced(lineStart);
    qsizetype characters = line.size();
    if (utf8)
        characters -= std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        });
    return {int(before.count('\n')) + 1, int(characters) + 1};
}

QString hexDigits(char32_t value, int width) {
    return QString::number(uint(value), 16).toUpper().rightJustified(width, u'0');
}

// The offset of the first byte that does not start or continue a well-formed UTF-8 sequence
// (overlong forms, surrogates and code points past U+10FFFF included), or the size.
qsizetype invalidUtf8At(QByteArrayView text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // ASCII eight bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i == size)
            break;
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return i;
        if (i + length > size || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return size;
}

// The code point of the well-formed UTF-8 sequence at text[i], and its length.
char32_t utf8At(QByteArrayView text, qsizetype i, int& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    if (p[0] < 0x80) {
        length = 1;
        return p[0];
    }
    length = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
    char32_t codePoint = p[0] & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        codePoint = (codePoint << 6) | (p[k] & 0x3F);
    return codePoint;
}

// The byte of a character in a journal, or -1.
int journalByteOf(char32_t codePoint) {
    if (codePoint < 0x80)
        return int(codePoint);
    const int byte = cp1251ByteOf(codePoint);
    return byte == undefinedCp1251Byte ? -1 : byte;
}

// Thrown inside the conversion below: a character of the markup that has no byte.
struct UnwritableMarkup {
    qsizetype offset;
    char32_t codePoint;
};

// Turns well-formed UTF-8 XML into the document's form. Character data and attribute values
// may hold any character: those that the code page lacks become references. Names, comments,
// processing instructions, CDATA sections and the document type cannot hold a reference, so a
// character there that the code page lacks throws UnwritableMarkup. Markup that is not
// well-formed is passed on as it is, for the parser to report.
//
// `stops`, when given, are ascending offsets of the result; they are replaced by the offsets of
// the UTF-8 text from which those bytes came.
class JournalFormConverter {
public:
    JournalFormConverter(QByteArrayView utf8, std::vector<qsizetype>* stops)
        : in(utf8), stops(stops) {
        out.reserve(in.size());
    }

    QByteArray convert() {
        qsizetype i = 0;
        while (i < in.size() && (!stops || next < stops->size())) {
            if (in[i] != '<') {
                const qsizetype end = indexOrEnd(in.indexOf('<', i));
                content(i, end);
                i = end;
            } else if (startsWith(i, "<!--")) {
                i = markupTo(i, endOf("-->", i + 4));
            } else if (startsWith(i, "<![CDATA[")) {
                i = markupTo(i, endOf("]]>", i + 9));
            } else if (startsWith(i, "<?")) {
                i = markupTo(i, endOf("?>", i + 2));
            } else if (startsWith(i, "<!")) {
                i = markupTo(i, doctypeEnd(i + 2));
            } else {
                i = tag(i);
            }
        }
        if (stops)
            for (; next < stops->size(); ++next)
                (*stops)[next] = in.size();
        return std::move(out);
    }

private:
    qsizetype indexOrEnd(qsizetype index) const { return index < 0 ? in.size() : index; }
    bool startsWith(qsizetype i, const char* prefix) const {
        return in.sliced(i).startsWith(prefix);
    }
    qsizetype endOf(const char* terminator, qsizetype from) const {
        const qsizetype at = in.indexOf(terminator, from);
        return at < 0 ? in.size() : at + qsizetype(std::strlen(terminator));
    }

    // Past the '>' that closes a document type, over its bracketed and quoted parts.
    qsizetype doctypeEnd(qsizetype i) const {
        int depth = 1;
        for (; i < in.size(); ++i) {
            const char c = in[i];
            if (c == '"' || c == '\'') {
                i = in.indexOf(c, i + 1);
                if (i < 0)
                    return in.size();
            } else if (c == '<' || c == '[') {
                ++depth;
            } else if ((c == '>' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return in.size();
    }

    // Names outside quotes, values inside; past the closing '>'.
    qsizetype tag(qsizetype i) {
        while (i < in.size()) {
            qsizetype end = i;
            while (end < in.size() && in[end] != '>' && in[end] != '"' && in[end] != '\'')
                ++end;
            if (end == in.size())
                return markupTo(i, end);
            if (in[end] == '>')
                return markupTo(i, end + 1);
            const char quote = in[end];
            i = markupTo(i, end + 1);
            const qsizetype close = indexOrEnd(in.indexOf(quote, i));
            content(i, close);
            i = close;
            if (i < in.size())
                i = markupTo(i, i + 1);
        }
        return i;
    }

    // Passes [i, end) into the result byte for byte; returns end.
    qsizetype markupTo(qsizetype i, qsizetype end) {
        while (i < end) {
            int length = 0;
            const char32_t codePoint = utf8At(in, i, length);
            const int byte = journalByteOf(codePoint);
            if (byte < 0)
                throw UnwritableMarkup{i, codePoint};
            produce(i, char(byte));
            i += length;
        }
        return end;
    }

    void content(qsizetype i, qsizetype end) {
        while (i < end) {
            const qsizetype run = i;
            while (i < end && static_cast<unsigned char>(in[i]) < 0x80)
                ++i;
            if (i > run) {
                pass(run, i);
                continue;
            }
            int length = 0;
            const char32_t codePoint = utf8At(in, i, length);
            const int byte = journalByteOf(codePoint);
            if (byte >= 0) {
                produce(i, char(byte));
            } else {
                char reference[16];
                const int size =
                    std::snprintf(reference, sizeof reference, "&#%u;", unsigned(codePoint));
                produce(i, QByteArrayView(reference, size));
            }
            i += length;
        }
    }

    // ASCII passes unchanged.
    void pass(qsizetype begin, qsizetype end) {
        if (stops)
            while (next < stops->size() && (*stops)[next] < out.size() + (end - begin)) {
                (*stops)[next] = begin + ((*stops)[next] - out.size());
                ++next;
            }
        out.append(in.sliced(begin, end - begin));
    }

    // The bytes that the character at `from` becomes.
    void produce(qsizetype from, QByteArrayView bytes) {
        if (stops)
            while (next < stops->size() && (*stops)[next] < out.size() + bytes.size())
                (*stops)[next++] = from;
        out.append(bytes);
    }
    void produce(qsizetype from, char byte) { produce(from, QByteArrayView(&byte, 1)); }

    QByteArrayView in;
    QByteArray out;
    std::vector<qsizetype>* stops;
    std::size_t next = 0;
};

// Memory that a process touches for the first time costs a fault per page, and on a virtual
// machine the host's work on top; a journal of a million records is a gigabyte of such pages.
// Asked before the first touch, the kernel backs the bytes with pages of 2 MB instead of 4 KB.
void askForLargePages(QByteArray& bytes) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t largePage = 2 << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(bytes.size())) & ~(largePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(bytes);
#endif
}

// The whole file, and where it came from.
struct FileText {
    QByteArray bytes;
    Encoding encoding = Encoding::Utf8;
    QString encodingName;
};

// Reads the file, and checks a Windows-1251 one as it goes, while each piece is fresh in the
// cache. Throws Error when it cannot read, or at the first undefined byte.
FileText readFile(const QString& fileName,
                  const std::function<void(qint64 read, qint64 size)>& progress) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw fileOpenError(fileName, file);
    FileText text;
    const qint64 size = file.size();
    text.bytes.resize(size);
    askForLargePages(text.bytes);
    // Small enough that the check finds each piece still in the cache.
    constexpr qint64 piece = 256 << 10;
    qint64 done = 0;
    qint64 reported = 0;
    while (done < size) {
        const qint64 read = file.read(text.bytes.data() + done, std::min(piece, size - done));
        if (read < 0)
            throw fileReadError(fileName, file);
        if (read == 0)
            break;
        if (done == 0)
            text.encoding = encodingOf(QByteArrayView(text.bytes.data(), read), text.encodingName);
        if (text.encoding == Encoding::Cp1251) {
            if (const void* undefined =
                    std::memchr(text.bytes.data() + done, undefinedCp1251Byte, std::size_t(read)))
                throw damagedJournalError(
                    fileName,
                    QCoreApplication::translate("JournalText",
                                                "the byte 0x98 is not a character of Windows-1251"),
                    placeIn(text.bytes,
                            static_cast<const char*>(undefined) - text.bytes.constData(), false));
        }
        done += read;
        // Every half percent is enough for a progress bar.
        if (progress && (done - reported >= size / 200 || done == size)) {
            progress(done, size);
            reported = done;
        }
    }
    text.bytes.resize(done);
    // A file that is not a regular one, or that grew meanwhile: the rest, as it comes.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileReadError(fileName, file);
    if (!rest.isEmpty()) {
        text.bytes += rest;
        text.encoding = encodingOf(text.bytes, text.encodingName);
        if (text.encoding == Encoding::Cp1251 && text.bytes.contains(char(undefinedCp1251Byte)))
            throw damagedJournalError(
                fileName,
                QCoreApplication::translate("JournalText",
                                            "the byte 0x98 is not a character of Windows-1251"),
                placeIn(text.bytes, text.bytes.indexOf(char(undefinedCp1251Byte)), false));
    }
    if (text.bytes.isEmpty())
        text.encoding = Encoding::Utf8;
    return text;
}

// The file's text as UTF-8: checked when it is UTF-8, decoded when in another encoding.
QByteArray asUtf8(const QString& fileName, FileText& text) {
    if (text.encoding == Encoding::Utf8) {
        const qsizetype invalid = invalidUtf8At(text.bytes);
        if (invalid < text.bytes.size())
            throw damagedJournalError(
                fileName,
                QCoreApplication::translate("JournalText", "the byte 0x%1 is not valid UTF-8")
                    .arg(hexDigits(static_cast<unsigned char>(text.bytes[invalid]), 2)),
                placeIn(text.bytes, invalid, true));
        // A byte order mark is not part of the text.
        return text.bytes.startsWith("\xEF\xBB\xBF") ? text.bytes.sliced(3) : std::move(text.bytes);
    }
    QStringDecoder decoder(text.encodingName.toLatin1().constData());
    if (!isEncodingName(text.encodingName) || !decoder.isValid())
        throw Error(QCoreApplication::translate(
                        "JournalText", "Cannot load '%1': the encoding '%2' is not supported")
                        .arg(fileName, text.encodingName));
    const QString decoded = decoder.decode(text.bytes);
    // Qt passes a lone surrogate of UTF-16 on as it is, which no other encoding can hold.
    const auto lone = [&decoded](qsizetype i) {
        return decoded[i].isHighSurrogate()
                   ? i + 1 == decoded.size() || !decoded[i + 1].isLowSurrogate()
                   : decoded[i].isLowSurrogate() && (i == 0 || !decoded[i - 1].isHighSurrogate());
    };
    for (qsizetype i = 0; i < decoded.size(); ++i)
        if (decoded[i].isSurrogate() && lone(i)) {
            const QByteArray readable = decoded.first(i).toUtf8();
            throw damagedJournalError(
                fileName,
                QCoreApplication::translate("JournalText", "the bytes are not valid %1")
                    .arg(text.encodingName),
                placeIn(readable, readable.size(), true));
        }
    if (decoder.hasError()) {
        // The shortest start of the file that does not decode ends with the fault.
        qsizetype good = 0, bad = text.bytes.size();
        while (bad - good > 1) {
            const qsizetype middle = good + (bad - good) / 2;
            QStringDecoder prefix(text.encodingName.toLatin1().constData());
            (void)prefix.decode(QByteArrayView(text.bytes).first(middle));
            (prefix.hasError() ? bad : good) = middle;
        }
        QStringDecoder before(text.encodingName.toLatin1().constData());
        const QByteArray readable =
            QString(before.decode(QByteArrayView(text.bytes).first(good))).toUtf8();
        throw damagedJournalError(
            fileName,
            QCoreApplication::translate("JournalText", "the bytes are not valid %1")
                .arg(text.encodingName),
            placeIn(readable, readable.size(), true));
    }
    return decoded.toUtf8();
}

} // namespace

Error damagedJournalError(const QString& fileName, const QString& what, TextPlace place) {
    return Error(
        QCoreApplication::translate("JournalText", "Cannot load '%1': %2 at line %3, column %4")
            .arg(fileName, what)
            .arg(place.line)
            .arg(place.column));
}

bool isCp1251Name(QStringView name) {
    return name.compare(u"windows-1251", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp1251", Qt::CaseInsensitive) == 0;
}

bool isUtf8Name(QStringView name) {
    return name.isEmpty() || name.compare(u"utf-8", Qt::CaseInsensitive) == 0 ||
           name.compare(u"utf8", Qt::CaseInsensitive) == 0;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

QByteArray readJournalText(const QString& fileName,
                           const std::function<void(qint64 read, qint64 size)>& progress) {
    FileText text = readFile(fileName, progress);
    if (text.encoding == Encoding::Cp1251)
        return std::move(text.bytes);
    const QByteArray utf8 = asUtf8(fileName, text);
    // ASCII is the same in both.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return utf8;
    try {
        return JournalFormConverter(utf8, nullptr).convert();
    } catch (const UnwritableMarkup& fault) {
        throw damagedJournalError(
            fileName,
            QCoreApplication::translate("JournalText",
                                        "U+%1 in the markup has no byte in Windows-1251")
                .arg(hexDigits(fault.codePoint, 4)),
            placeIn(utf8, fault.offset, true));
    }
}

std::vector<TextPlace> placesInJournalFile(const QString& fileName,
                                           const std::vector<qsizetype>& offsets) {
    FileText text = readFile(fileName, {});
    std::vector<TextPlace> places;
    places.reserve(offsets.size());
    if (text.encoding == Encoding::Cp1251) {
        for (const qsizetype offset : offsets)
            places.push_back(placeIn(text.bytes, offset, false));
        return places;
    }
    const QByteArray utf8 = asUtf8(fileName, text);
    std::vector<qsizetype> sources = offsets;
    try {
        JournalFormConverter(utf8, &sources).convert();
    } catch (const UnwritableMarkup&) {
        // Changed since it was loaded; what is left is not in the file as it is now.
    }
    for (const qsizetype offset : sources)
        places.push_back(placeIn(utf8, offset, true));
    return places;
}

Reference parseReference(std::string_view text) {
    if (text.size() < 3 || text[0] != '&')
        return {};
    if (text[1] == '#') {
        const bool hex = text[2] == 'x';
        std::size_t i = hex ? 3 : 2;
        const std::size_t first = i;
        std::uint64_t value = 0;
        for (; i < text.size() && text[i] != ';'; ++i) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f')
                digit = (c | ' ') - 'a' + 10;
            if (digit < 0)
                return {};
            value =
                std::min<std::uint64_t>(value * (hex ? 16 : 10) + std::uint64_t(digit), 0x110000);
        }
        if (i == text.size() || i == first)
            return {};
        const bool character =
            value != 0 && value < 0x110000 && !(value >= 0xD800 && value <= 0xDFFF);
        return {character ? char32_t(value) : char32_t(0xFFFD), i + 1};
    }
    static constexpr struct {
        std::string_view name;
        char32_t character;
    } named[] = {{"&amp;", '&'}, {"&apos;", '\''}, {"&gt;", '>'}, {"&lt;", '<'}, {"&quot;", '"'}};
    for (const auto& entity : named)
        if (text.starts_with(entity.name))
            return {entity.character, entity.name.size()};
    return {};
}

QString decodeText(std::string_view value) {
    const std::size_t firstReference = value.find('&');
    if (firstReference == std::string_view::npos)
        return fromCp1251(QByteArrayView(value.data(), qsizetype(value.size())));
    QString text;
    text.reserve(qsizetype(value.size()));
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t ampersand = std::min(value.find('&', i), value.size());
        text += fromCp1251(QByteArrayView(value.data() + i, qsizetype(ampersand - i)));
        i = ampersand;
        if (i == value.size())
            break;
        const Reference reference = parseReference(value.substr(i));
        if (reference.length == 0) {
            text += u'&';
            ++i;
            continue;
        }
        const char32_t codePoint = reference.character;
        text += QStringView(QChar::fromUcs4(codePoint));
        i += reference.length;
    }
    return text;
}

QByteArray encodeText(QStringView text, bool attribute) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i].isSurrogate()) {
            codePoint = 0xFFFD;
        }
        char scratch[16];
        const std::string_view encoded = encodedCharacter(codePoint, attribute, scratch);
        bytes.append(encoded.data(), qsizetype(encoded.size()));
    }
    return bytes;
}

std::string_view encodedCharacter(char32_t codePoint, bool attribute, char (&scratch)[16]) {
    switch (codePoint) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        if (!attribute)
            return "&gt;";
        break;
    case '"':
        if (attribute)
            return "&quot;";
        break;
    default:
        break;
    }
    // Control characters as two digits, as XML writers commonly do; tab and line ends stay as
    // they are in character data, where they carry no other meaning.
    if (codePoint < 32 &&
        (attribute || (codePoint != '\t' && codePoint != '\n' && codePoint != '\r'))) {
        return std::string_view(
            scratch,
            std::size_t(std::snprintf(scratch, sizeof scratch, "&#%02u;", unsigned(codePoint))));
    }
    if (const int byte = journalByteOf(codePoint); byte >= 0) {
        scratch[0] = char(byte);
        return std::string_view(scratch, 1);
    }
    return std::string_view(
        scratch, std::size_t(std::snprintf(scratch, sizeof scratch, "&#%u;", unsigned(codePoint))));
}
