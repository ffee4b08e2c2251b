/*
 * Converts between windows-1251 bytes and Unicode, both to and from QString and directly between
 * the code page and UTF-8. Both directions rest on one pair of tables, built on first use from
 * Qt's decoder. Decoding maps every byte through the table. Encoding writes any character the code
 * page lacks as a decimal character reference "&#N;".
 */
#include "cp1251.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {
// Both directions of the code page, taken once from the platform's converter.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    std::array<unsigned char, 0x10000> fromUnicode{}; // 0: not in the code page (but U+0000)

    // Each byte is decoded alone. A byte that yields no single unit maps to U+FFFD and gets no
    // reverse entry. Byte 0 is left out because 0 marks a missing entry.
    CodePage() {
        QStringDecoder decoder("windows-1251");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            const char16_t unit = decoded.size() == 1 ? decoded[0].unicode() : u'\uFFFD';
            toUnicode[std::size_t(byte)] = unit;
            if (unit != u'\uFFFD' && byte != 0)
                fromUnicode[unit] = static_cast<unsigned char>(byte);
        }
    }

    // The byte of a code point, or -1 when the code page has none.
    int byteOf(char32_t codePoint) const {
        // ASCII is returned directly, which gives U+0000 its byte 0 despite the empty table entry;
        // code points past U+FFFF cannot index the 16-bit table.
        if (codePoint < 0x80)
            return int(codePoint);
        if (codePoint > 0xFFFF)
            return -1;
        const unsigned char byte = fromUnicode[codePoint];
        return byte ? byte : -1;
    }
};

const CodePage& codePage() {
    // A function-local static: built on the first call only, and C++ runs its initialisation once
    // even across threads.
    static const CodePage table;
    return table;
}

// For U+1F600, which is past U+FFFF, this writes "&#128512;".
void appendCharacter(QByteArray& out, char32_t codePoint) {
    const int byte = codePage().byteOf(codePoint);
    if (byte >= 0)
        out.append(char(byte));
    else
        out.append("&#").append(QByteArray::number(quint32(codePoint))).append(';');
}

} // namespace

QString fromCp1251(QByteArrayView bytes) {
    // ASCII needs no table, so a program that reads only ASCII never builds it.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // One unit per byte: every table entry is a single UTF-16 unit, so the text is exactly as long
    // as the input.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(codePage().toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

QByteArray toCp1251(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A surrogate pair becomes one code point, which byteOf refuses as past U+FFFF, so the
        // pair yields one reference rather than two; a lone surrogate goes to byteOf as it is.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        appendCharacter(out, codePoint);
    }
    return out;
}

int cp1251ByteOf(char32_t codePoint) {
    return codePage().byteOf(codePoint);
}

// Tests each UTF-16 unit and refuses any surrogate, so text with a character past U+FFFF never
// fits, though toCp1251 would still write it as a reference.
bool fitsCp1251(QStringView text) {
    for (const QChar c : text)
        if (codePage().byteOf(c.unicode()) < 0 || c.isSurrogate())
            return false;
    return true;
}

QByteArray cp1251ToUtf8(QByteArrayView bytes) {
    // Sized once: each byte above 0x7F takes two or three bytes in UTF-8.
    qsizetype size = bytes.size();
    // A byte that maps to U+FFFD adds 2, for its three UTF-8 bytes.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            size += codePage().toUnicode[static_cast<unsigned char>(c)] < 0x800 ? 1 : 2;
    QByteArray out(size, Qt::Uninitialized);
    char* o = out.data();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // Runs of ASCII are copied whole, and each other byte becomes two or three bytes, matching the
    // count above, so the buffer is filled exactly.
    while (p < end) {
        const char* run = p;
        while (p < end && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        std::memcpy(o, run, std::size_t(p - run));
        o += p - run;
        if (p == end)
            break;
        const char16_t unit = codePage().toUnicode[static_cast<unsigned char>(*p++)];
        if (unit < 0x800) {
            *o++ = char(0xC0 | (unit >> 6));
            *o++ = char(0x80 | (unit & 0x3F));
        } else {
            *o++ = char(0xE0 | (unit >> 12));
            *o++ = char(0x80 | ((unit >> 6) & 0x3F));
            *o++ = char(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

QByteArray utf8ToCp1251(QByteArrayView utf8) {
    QByteArray out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) {
            const auto* run = p;
            while (p < end && *p < 0x80)
                ++p;
            out.append(reinterpret_cast<const char*>(run), p - run);
            continue;
        }
        // A lead byte and its continuation bytes; malformed input becomes U+FFFD.
        int length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 1;
        char32_t codePoint = length == 4 ? (*p & 0x07) : length == 3 ? (*p & 0x0F) : (*p & 0x1F);
        if (length == 1 || end - p < length) {
            appendCharacter(out, 0xFFFD);
            ++p;
            continue;
        }
        // Takes the low six bits of each following byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < length; ++k)
            codePoint = (codePoint << 6) | (p[k] & 0x3F);
        p += length;
        // U+FFFD goes through the same table as every other code point, so it also becomes a
        // reference, "&#65533;", when the code page has no byte for it.
        appendCharacter(out, codePoint);
    }
    return out;
}
