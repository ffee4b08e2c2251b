#include "dream_finder.h"

#include "plain_text.h"
#include "text_folding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The byte code of the folded copies. ASCII is itself; the characters below take one byte each
// from 0x80 on; any other character is an escape: 0xEF, then its UTF-16 units as four bytes
// 0xF0 + one hexadecimal digit each. No byte of an escape is ASCII or a one-byte character, so
// a byte match of a coded query is always a match of whole characters. White space folds to a
// blank, which leaves "\n" free to end each field, so that no match spans two fields.
constexpr unsigned char escapeLead = 0xEF;
constexpr unsigned char escapeDigit = 0xF0;
constexpr char fieldEnd = '\n';
constexpr unsigned char notOneByte = 0xFF;
constexpr unsigned char invisible = 0xFE; // a format character, left out

// Folded characters, so capitals and "ё" are not among them.
constexpr char16_t oneByteCharacters[] = {
    // Russian, then the other Cyrillic letters of Ukrainian, Belarusian, Serbian, Macedonian.
    u'а', u'б', u'в', u'г', u'д', u'е', u'ж', u'з', u'и', u'й', u'к', u'л', u'м', u'н', u'о', u'п',
    u'р', u'с', u'т', u'у', u'ф', u'х', u'ц', u'ч', u'ш', u'щ', u'ъ', u'ы', u'ь', u'э', u'ю', u'я',
    u'ѐ', u'ђ', u'ѓ', u'є', u'ѕ', u'і', u'ї', u'ј', u'љ', u'њ', u'ћ', u'ќ', u'ѝ', u'ў', u'џ', u'ґ',
    // Western European letters.
    u'ß', u'à', u'á', u'â', u'ã', u'ä', u'å', u'æ', u'ç', u'è', u'é', u'ê', u'ë', u'ì', u'í', u'î',
    u'ï', u'ð', u'ñ', u'ò', u'ó', u'ô', u'õ', u'ö', u'ø', u'ù', u'ú', u'û', u'ü', u'ý', u'þ', u'ÿ',
    u'œ', u'š', u'ž', u'č', u'ł',
    // Punctuation and signs of typeset text.
    u'«', u'»', u'–', u'—', u'‘', u'’', u'‚', u'“', u'”', u'„', u'…', u'№', u'•', u'°', u'©', u'§',
    u'€', u'·', u'¿', u'¡', u'′', u'×'};
static_assert(0x80 + std::size(oneByteCharacters) <= escapeLead);

// For each UTF-16 unit, the byte of its folded character, notOneByte, or invisible.
const std::array<unsigned char, 0x10000>& byteOfUnit() {
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> bytes{};
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            bytes[unit] = notOneByte;
            if (QChar::isSurrogate(unit))
                continue;
            if (QChar::category(unit) == QChar::Other_Format) {
                bytes[unit] = invisible;
                continue;
            }
            const char32_t folded = foldedCharacter(unit);
            if (folded < 0x80) {
                bytes[unit] = (unsigned char)folded;
                continue;
            }
            const auto* found =
                std::find(std::begin(oneByteCharacters), std::end(oneByteCharacters), folded);
            if (found != std::end(oneByteCharacters))
                bytes[unit] = (unsigned char)(0x80 + (found - std::begin(oneByteCharacters)));
        }
        return bytes;
    }();
    return table;
}

// Writes folded text in the byte code, one blank for each run of white space and none at
// either end of a field.
class FoldedWriter {
public:
    explicit FoldedWriter(std::string& out) : out(out), fieldStart(out.size()) {}

    void append(QStringView text) {
        // Room for the worst case, an escape for every unit and a blank; cut back at the end.
        const std::size_t start = out.size();
        out.resize(start + 5 * std::size_t(text.size()) + 1);
        char* const first = out.data();
        char* next = first + start;
        const auto& byteOf = byteOfUnit();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            const unsigned char byte = byteOf[unit];
            if (byte == ' ') {
                pendingBlank = std::size_t(next - first) > fieldStart;
                continue;
            }
            if (byte == invisible)
                continue;
            if (pendingBlank)
                *next++ = ' ';
            pendingBlank = false;
            if (byte != notOneByte) {
                *next++ = char(byte);
            } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                       text[i + 1].isLowSurrogate()) {
                const char32_t folded =
                    foldedCharacter(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
                ++i;
                next = writeEscaped(folded, next);
            } else {
                next = writeEscaped(foldedCharacter(unit), next);
            }
        }
        out.resize(std::size_t(next - first));
    }

    void endField() {
        pendingBlank = false;
        out += fieldEnd;
        fieldStart = out.size();
    }

private:
    static char* writeEscaped(char32_t character, char* next) {
        const auto writeUnit = [&next](char16_t unit) {
            *next++ = char(escapeLead);
            for (int shift = 12; shift >= 0; shift -= 4)
                *next++ = char(escapeDigit | ((unit >> shift) & 0xF));
        };
        if (QChar::requiresSurrogates(character)) {
            writeUnit(QChar::highSurrogate(character));
            writeUnit(QChar::lowSurrogate(character));
        } else {
            writeUnit(char16_t(character));
        }
        return next;
    }

    std::string& out;
    std::size_t fieldStart;
    bool pendingBlank = false;
};

} // namespace

std::string DreamFinder::foldedCopy(QStringView subject, QStringView text) {
    // Written into a buffer kept from one record to the next, then copied at its exact size.
    thread_local std::string buffer;
    buffer.clear();
    FoldedWriter writer(buffer);
    writer.append(subject);
    writer.endField();
    writer.append(plainText(text));
    writer.endField();
    return buffer;
}

void DreamFinder::appendRecord(QStringView subject, QStringView text) {
    records.push_back(foldedCopy(subject, text));
}

void DreamFinder::updateRecord(int record, QStringView subject, QStringView text) {
    records.at(std::size_t(record)) = foldedCopy(subject, text);
}

void DreamFinder::removeRecord(int record) {
    records.erase(records.begin() + std::ptrdiff_t(record));
}

void DreamFinder::clear() {
    records = {};
}

std::int64_t DreamFinder::memoryUsage() const {
    // A heap block as glibc's allocator gives it: the size and a word of header, rounded up
    // to 16 bytes, at least 32.
    constexpr std::size_t shortStringCapacity = 15;
    std::int64_t bytes = std::int64_t(sizeof *this + records.capacity() * sizeof(std::string));
    for (const std::string& copy : records)
        if (copy.capacity() > shortStringCapacity)
            bytes +=
                std::int64_t(std::max<std::size_t>(32, (copy.capacity() + 1 + 8 + 15) / 16 * 16));
    return bytes;
}

DreamFinder::FindRun::FindRun(const DreamFinder& finder, QStringView query) : finder(&finder) {
    FoldedWriter(needle).append(query);
    if (!needle.empty())
        holds.resize(finder.records.size());
}

bool DreamFinder::FindRun::finished() const {
    // Records added since the start are not searched, nor those removed.
    return next >= std::min(int(holds.size()), finder->count());
}

bool DreamFinder::FindRun::advance(int records) {
    const int end = std::min({next + records, int(holds.size()), finder->count()});
    for (; next < end; ++next) {
        const std::string& copy = finder->records[std::size_t(next)];
        holds[std::size_t(next)] =
            memmem(copy.data(), copy.size(), needle.data(), needle.size()) != nullptr;
    }
    return !finished();
}

QList<int> DreamFinder::FindRun::rows(int rowCount,
                                      const std::function<int(int viewIndex)>& recordAt) const {
    QList<int> found;
    for (int row = 0; row < rowCount; ++row) {
        const int record = recordAt(row);
        if (record >= 0 && record < next && holds[std::size_t(record)])
            found.append(row);
    }
    return found;
}

QList<int> DreamFinder::findRows(QStringView query, int rowCount,
                                 const std::function<int(int viewIndex)>& recordAt) const {
    FindRun run = start(query);
    run.advance(count());
    return run.rows(rowCount, recordAt);
}
