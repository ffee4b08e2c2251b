/*
 * Collects the dream signs of a record by scanning its plain text for "#". After each "#" that
 * starts a word it reads the run of sign characters, and it keeps each sign once by its folded
 * form.
 */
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

// Reads the character that ends at `at`, joining a surrogate pair so that a letter outside the
// basic plane is tested whole; the caller ensures at > 0.
char32_t characterBefore(QStringView text, qsizetype at) {
    const QChar unit = text[at - 1];
    if (unit.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], unit);
    return unit.unicode();
}

} // namespace

QStringList dreamSigns(QStringView html) {
    QStringList signs;
    // Every sign has a "#" in the source, as written or as a reference.
    if (!html.contains(u'#'))
        return signs;
    const QString text = plainText(html);
    QSet<QString> seen;
    // Scanning resumes where the previous run stopped, at a character that is no sign character.
    // So in "##b" the first "#" has no letter and the second follows a "#", and neither makes a
    // sign.
    for (qsizetype at = text.indexOf(u'#'), next = 0; at >= 0; at = text.indexOf(u'#', next)) {
        next = at + 1;
        if (at > 0 && continuesWord(characterBefore(text, at)))
            continue;
        const qsizetype start = next;
        qsizetype end = start;
        bool hasLetter = false;
        for (qsizetype after; next < text.size(); next = after) {
            const char32_t character = characterAt(text, next, after);
            if (!isSignCharacter(character))
                break;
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
