/*
 * Reduces an HTML fragment to its visible words. plainText walks the tokens of MarkupTokenizer:
 * text outside hidden content is decoded and handed to a WordWriter, block and lucid tags call
 * breakWords, and comments and inline tags add nothing. WordWriter holds the one state kept across
 * tokens, a pending blank, so white space and word breaks from separate tokens merge into a single
 * blank.
 */
#include "plain_text.h"

#include "markup.h"

namespace {

enum class CharacterKind { Visible, Space, Invisible };

CharacterKind kindOf(char16_t c) {
    if (c < 0x80) // ASCII: its blanks, line ends and the like
        return c == u' ' || (c >= u'\t' && c <= u'\r') ? CharacterKind::Space
                                                       : CharacterKind::Visible;
    if (c >= 0x0400 && c < 0x0590) // Cyrillic and Armenian hold neither
        return CharacterKind::Visible;
    // QChar::isSpace counts U+00A0, so "&nbsp;" separates words. Each UTF-16 unit is judged alone;
    // a surrogate half is neither space nor format, so it stays visible and pairs remain whole.
    if (QChar::isSpace(c))
        return CharacterKind::Space;
    return QChar::category(c) == QChar::Other_Format ? CharacterKind::Invisible
                                                     : CharacterKind::Visible;
}

// Appends characters in runs, keeping one blank for each run of white space and none at the
// start.
class WordWriter {
public:
    explicit WordWriter(QString& out) : out(out) {}

    void append(QStringView characters) {
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            const CharacterKind kind = kindOf(characters[i].unicode());
            if (kind == CharacterKind::Visible)
                continue;
            appendVisible(characters.sliced(runStart, i - runStart));
            runStart = i + 1;
            if (kind == CharacterKind::Space)
                pendingBlank = true;
        }
        appendVisible(characters.sliced(runStart));
    }
    void breakWords() { pendingBlank = true; }

private:
    void appendVisible(QStringView run) {
        if (run.isEmpty())
            return;
        // The blank is written only before the next visible run and never into empty output, so
        // the text has no blank at either end.
        if (pendingBlank && !out.isEmpty())
            out.append(u' ');
        pendingBlank = false;
        out.append(run);
    }

    QString& out;
    bool pendingBlank = false;
};

} // namespace

QString plainText(QStringView html) {
    QString text;
    text.reserve(html.size());
    WordWriter words(text);
    QString decoded;
    MarkupTokenizer tokenizer(html);
    MarkupToken token;
    QStringView hiddenUntil; // the name of the tag whose end tag shows text again
    while (tokenizer.next(token)) {
        switch (token.kind) {
        case MarkupTokenKind::Text:
            if (hiddenUntil.isEmpty()) {
                decoded.resize(0); // keeps the buffer for the next token
                appendDecodedText(token.source, decoded);
                words.append(decoded);
            }
            break;
        case MarkupTokenKind::StartTag:
            // Only the outermost hidden element is tracked. A hidden start tag inside it is
            // ignored, and text shows again at the first end tag of the same name, in any case.
            // Word breaks are still recorded inside hidden content.
            if (hiddenUntil.isEmpty() && isHiddenContentTag(token.name))
                hiddenUntil = token.name;
            if (isBlockTag(token.name) || isLucidStart(token))
                words.breakWords();
            break;
        case MarkupTokenKind::EndTag:
            if (!hiddenUntil.isEmpty() && token.name.compare(hiddenUntil, Qt::CaseInsensitive) == 0)
                hiddenUntil = {};
            if (isBlockTag(token.name) || isLucidEnd(token))
                words.breakWords();
            break;
        case MarkupTokenKind::Other:
            break;
        }
    }
    return text;
}
