#include "text_folding.h"

char32_t foldedCharacter(char32_t c) {
    if (QChar::isSpace(c))
        return u' ';
    const char32_t folded = QChar::toCaseFolded(c);
    return folded == U'ё' ? U'е' : folded;
}

char32_t characterAt(QStringView text, qsizetype at, qsizetype& next) {
    const QChar unit = text[at];
    next = at + 1;
    if (unit.isHighSurrogate() && next < text.size() && text[next].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[next++]);
    return unit.unicode();
}

namespace {

// The folded text with each white-space run made one blank, and for each folded UTF-16 unit
// the position in the original where its character starts.
struct FoldedText {
    std::u32string characters;
    QList<qsizetype> starts; // one more than characters: the last is the text's end
};

FoldedText fold(QStringView text) {
    FoldedText folded;
    folded.characters.reserve(std::size_t(text.size()));
    folded.starts.reserve(text.size() + 1);
    for (qsizetype start = 0, next = 0; start < text.size(); start = next) {
        const char32_t character = characterAt(text, start, next);
        if (QChar::category(character) == QChar::Other_Format)
            continue; // invisible, as on the page
        const char32_t c = foldedCharacter(character);
        if (c == u' ' && !folded.characters.empty() && folded.characters.back() == u' ')
            continue;
        folded.characters.push_back(c);
        folded.starts.append(start);
    }
    folded.starts.append(text.size());
    return folded;
}

} // namespace

QString foldedText(QStringView text) {
    const std::u32string characters = fold(text).characters;
    return QString::fromUcs4(characters.data(), qsizetype(characters.size()));
}

QList<TextSpan> findFolded(QStringView text, QStringView query) {
    const std::u32string needle = fold(query.trimmed()).characters;
    QList<TextSpan> spans;
    if (needle.empty())
        return spans;
    const FoldedText haystack = fold(text);
    for (std::size_t at = haystack.characters.find(needle); at != std::u32string::npos;
         at = haystack.characters.find(needle, at + needle.size())) {
        // The query ends in no blank, so the match ends where the character behind it starts.
        const qsizetype start = haystack.starts[qsizetype(at)];
        const qsizetype end = haystack.starts[qsizetype(at + needle.size())];
        spans.append({start, end - start});
    }
    return spans;
}
