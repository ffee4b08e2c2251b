#include "plain_text.h"

#include "markup.h"

namespace {

// Appends characters, keeping one blank for each run of white space and none at the start.
class WordWriter {
public:
    explicit WordWriter(QString& out) : out(out) {}

    void append(QStringView characters) {
        for (const QChar c : characters) {
            if (c.isSpace())
                pendingBlank = true;
            else if (c.category() != QChar::Other_Format)
                appendVisible(c);
        }
    }
    void breakWords() { pendingBlank = true; }

private:
    void appendVisible(QChar c) {
        if (pendingBlank && !out.isEmpty())
            out.append(u' ');
        pendingBlank = false;
        out.append(c);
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
                decoded.clear();
                appendDecodedText(token.source, decoded);
                words.append(decoded);
            }
            break;
        case MarkupTokenKind::StartTag:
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
