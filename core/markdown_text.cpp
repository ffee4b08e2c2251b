#include "markdown_text.h"

#include "markup.h"

#include <QStringList>
#include <algorithm>

namespace {

// Characters that Markdown may read as markup wherever they stand.
bool needsEscape(QChar c, QChar next) {
    switch (c.unicode()) {
    case u'\\':
    case u'`':
    case u'*':
    case u'_':
    case u'[':
    case u']':
    case u'<':
    case u'>':
    case u'#':
    case u'~':
        return true;
    case u'&': // would start a character reference
        return isAsciiAlphanumeric(next) || next == u'#';
    default:
        return false;
    }
}

// Characters that start a list, a rule or a heading underline at the start of a line.
bool needsEscapeAtLineStart(QChar c) {
    return c == u'-' || c == u'+' || c == u'=';
}

// Collapsible white space as the page collapses it; the no-break space is not among it.
bool isCollapsibleSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\r';
}

// Characters that Markdown shows as they are in the middle of a line.
bool isWordCharacter(QChar c) {
    return c != u'\n' && !isCollapsibleSpace(c) && c != u'&' && !needsEscape(c, QChar());
}

// Builds the Markdown of one text: paragraphs, hard line breaks, nested block quotes and
// emphasis. Line breaks, blanks and paragraph ends are held back until the next character is
// written, so that none is written at either end of a block; emphasis is closed before a
// paragraph ends and opened again after it, since Markdown emphasis cannot span paragraphs.
class MarkdownBuilder {
public:
    void appendText(QStringView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\n') {
                lineBreak();
            } else if (isCollapsibleSpace(c)) {
                pendingBlank = true;
            } else {
                appendCharacter(c, i + 1 < text.size() ? text[i + 1] : QChar());
                // The rest of a word inside a line needs no care: copy it whole.
                if (lineDigitsOnly)
                    continue;
                qsizetype end = i + 1;
                while (end < text.size() && isWordCharacter(text[end]))
                    ++end;
                out.append(text.sliced(i + 1, end - i - 1));
                i = end - 1;
            }
        }
    }

    void lineBreak() {
        if (blockHasContent)
            ++pendingBreaks;
        pendingBlank = false;
    }

    void endBlock() {
        if (blockHasContent)
            pendingParagraph = true;
        pendingBlank = false;
    }

    void openQuote(const QString& mark) {
        endBlock();
        ++quoteDepth;
        startContent(false);
        out += QStringLiteral("**") + markdownEscaped(mark) + QStringLiteral("**");
        atLineStart = lineDigitsOnly = false;
        endBlock();
    }

    void closeQuote() {
        endBlock();
        if (quoteDepth > 0)
            --quoteDepth;
    }

    void openEmphasis(const QString& delimiter) { pendingOpeners.append(delimiter); }

    void closeEmphasis(const QString& delimiter) {
        const qsizetype pending = pendingOpeners.lastIndexOf(delimiter);
        if (pending >= 0) { // nothing written inside it yet
            pendingOpeners.removeAt(pending);
            return;
        }
        const qsizetype open = openDelimiters.lastIndexOf(delimiter);
        if (open < 0)
            return;
        // Emphasis opened inside this one ends with it, as on the page.
        for (qsizetype i = openDelimiters.size(); i-- > open;)
            out += openDelimiters[i];
        openDelimiters.resize(open);
    }

    QString finish() {
        closeAll();
        return out;
    }

private:
    QString prefix(int depth) const { return QStringLiteral("> ").repeated(depth); }

    // Writes what held-back breaks and paragraph ends need before the next content, then the
    // blank or the emphasis openers held back.
    void startContent(bool flushOpeners) {
        if (!started) {
            beginLine();
            started = true;
        } else if (pendingParagraph || pendingBreaks >= 2 || quoteDepth != contentDepth) {
            pendingOpeners = openDelimiters + pendingOpeners;
            closeAll();
            out += u'\n' + prefix(std::min(quoteDepth, contentDepth)).trimmed() + u'\n';
            beginLine();
        } else if (pendingBreaks == 1) {
            out += u"\\\n";
            beginLine();
        } else if (pendingBlank) {
            out += u' ';
        }
        pendingParagraph = false;
        pendingBreaks = 0;
        pendingBlank = false;
        contentDepth = quoteDepth;
        blockHasContent = true;
        if (flushOpeners && !pendingOpeners.isEmpty()) {
            for (const QString& delimiter : pendingOpeners)
                out += delimiter;
            openDelimiters += pendingOpeners;
            pendingOpeners.clear();
            atLineStart = false;
        }
    }

    void beginLine() {
        out += prefix(quoteDepth);
        atLineStart = true;
        lineDigitsOnly = true;
    }

    void appendCharacter(QChar c, QChar next) {
        startContent(true);
        const bool digit = c >= u'0' && c <= u'9';
        if (needsEscape(c, next) || (atLineStart && needsEscapeAtLineStart(c)) ||
            (lineDigitsOnly && !atLineStart && (c == u'.' || c == u')')))
            out += u'\\';
        out += c;
        lineDigitsOnly = lineDigitsOnly && digit;
        atLineStart = false;
    }

    void closeAll() {
        for (qsizetype i = openDelimiters.size(); i-- > 0;)
            out += openDelimiters[i];
        openDelimiters.clear();
    }

    QString out;
    int quoteDepth = 0;
    int contentDepth = 0; // the quote depth of the last content written
    bool started = false;
    bool blockHasContent = false;
    bool pendingParagraph = false;
    int pendingBreaks = 0;
    bool pendingBlank = false;
    bool atLineStart = true;
    bool lineDigitsOnly = true; // the line so far is digits, which "." or ")" would make a list
    QStringList openDelimiters;
    QStringList pendingOpeners;
};

QString emphasisOf(QStringView tag) {
    if (tag.compare(u"b", Qt::CaseInsensitive) == 0 ||
        tag.compare(u"strong", Qt::CaseInsensitive) == 0)
        return QStringLiteral("**");
    if (tag.compare(u"i", Qt::CaseInsensitive) == 0 || tag.compare(u"em", Qt::CaseInsensitive) == 0)
        return QStringLiteral("*");
    return {};
}

} // namespace

QString markdownText(QStringView html, const QString& lucidMark) {
    MarkdownBuilder builder;
    MarkupTokenizer tokenizer(html);
    MarkupToken token;
    QString decoded;
    QStringView hiddenUntil;
    while (tokenizer.next(token)) {
        const bool start = token.kind == MarkupTokenKind::StartTag;
        const bool end = token.kind == MarkupTokenKind::EndTag;
        if (!hiddenUntil.isEmpty()) {
            if (end && token.name.compare(hiddenUntil, Qt::CaseInsensitive) == 0)
                hiddenUntil = {};
            continue;
        }
        if (token.kind == MarkupTokenKind::Text) {
            decoded.resize(0); // keeps the buffer for the next token
            appendDecodedText(token.source, decoded);
            builder.appendText(decoded);
        } else if (start && isHiddenContentTag(token.name)) {
            hiddenUntil = token.name;
        } else if (isLucidStart(token)) {
            builder.openQuote(lucidMark);
        } else if (isLucidEnd(token)) {
            builder.closeQuote();
        } else if ((start || end) && token.name.compare(u"br", Qt::CaseInsensitive) == 0) {
            builder.lineBreak();
        } else if ((start || end) && isBlockTag(token.name)) {
            builder.endBlock();
        } else if (const QString delimiter = emphasisOf(token.name); !delimiter.isEmpty()) {
            start ? builder.openEmphasis(delimiter) : builder.closeEmphasis(delimiter);
        }
    }
    return builder.finish();
}

QString markdownEscaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace() && c != QChar::Nbsp) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        if (needsEscape(c, i + 1 < text.size() ? text[i + 1] : QChar()))
            out += u'\\';
        out += c;
    }
    return out;
}
