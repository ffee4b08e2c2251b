#include "dream_signs.h"

#include "plain_text.h"
#include "text_folding.h"

#include <QSet>

namespace {

bool isSignCharacter(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'_' || c == u'-';
}

// A "#" behind one of these continues a word, so it starts no sign ("a#b", "##b", "&#b").
bool continuesWord(char32_t c) {
    return isSignCharacter(c) || c == u'#' || c == u'&';
}

} // namespace

QStringList dreamSigns(QStringView html) {
    QStringList signs;
    // Every sign has a "#" in the source, as written or as a reference.
    if (!html.contains(u'#'))
        return signs;
    const QString text = plainText(html);
    QSet<QString> seen;
    char32_t previous = u' ';
    for (qsizetype at = 0, next = 0; at < text.size(); at = next) {
        const char32_t c = characterAt(text, at, next);
        if (c != u'#' || continuesWord(previous)) {
            previous = c;
            continue;
        }
        const qsizetype start = next;
        qsizetype end = start;
        bool hasLetter = false;
        previous = c;
        for (qsizetype after; next < text.size(); next = after) {
            const char32_t character = characterAt(text, next, after);
            if (!isSignCharacter(character))
                break;
            previous = character;
            hasLetter = hasLetter || QChar::isLetter(character);
            if (character != u'-')
                end = after;
        }
        if (!hasLetter)
            continue;
        const QString sign = text.sliced(start, end - start);
        const QString key = foldedText(sign);
        if (!seen.contains(key)) {
            seen.insert(key);
            signs.append(sign);
        }
    }
    return signs;
}
