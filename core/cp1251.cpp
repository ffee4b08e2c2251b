#include "cp1251.h"

#include <QStringDecoder>
#include <array>
#include <memory>

namespace {
// Both directions of the code page, taken once from the platform's converter.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    std::array<unsigned char, 0x10000> fromUnicode{}; // 0: not in the code page (but U+0000)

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
    int Byte(char32_t codePoint) const {
        if (codePoint < 0x80)
            return int(codePoint);
        if (codePoint > 0xFFFF)
            return -1;
        const unsigned char byte = fromUnicode[codePoint];
        return byte ? byte : -1;
    }
};

const CodePage& Table() {
    static const CodePage table;
    return table;
}

void AppendCharacter(QByteArray& out, char32_t codePoint) {
    const int byte = Table().Byte(codePoint);
    if (byte >= 0)
        out.append(char(byte));
    else
        out.append("&#").append(QByteArray::number(quint32(codePoint))).append(';');
}

void AppendUtf8(QByteArray& out, char16_t unit) {
    if (unit < 0x80) {
        out.append(char(unit));
    } else if (unit < 0x800) {
        out.append(char(0xC0 | (unit >> 6)));
        out.append(char(0x80 | (unit & 0x3F)));
    } else {
        out.append(char(0xE0 | (unit >> 12)));
        out.append(char(0x80 | ((unit >> 6) & 0x3F)));
        out.append(char(0x80 | (unit & 0x3F)));
    }
}
} // namespace

QString FromCp1251(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(Table().toUnicode[static_cast<unsigned char>(c)]);
    return text;
}

QByteArray ToCp1251(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        AppendCharacter(out, codePoint);
    }
    return out;
}

bool IsCp1251(QStringView text) {
    for (const QChar c : text)
        if (Table().Byte(c.unicode()) < 0 || c.isSurrogate())
            return false;
    return true;
}

QByteArray Cp1251ToUtf8(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x80)
            out.append(c);
        else
            AppendUtf8(out, Table().toUnicode[static_cast<unsigned char>(c)]);
    }
    return out;
}

QByteArray Utf8ToCp1251(QByteArrayView utf8) {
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
            AppendCharacter(out, 0xFFFD);
            ++p;
            continue;
        }
        for (int k = 1; k < length; ++k)
            codePoint = (codePoint << 6) | (p[k] & 0x3F);
        p += length;
        AppendCharacter(out, codePoint);
    }
    return out;
}
