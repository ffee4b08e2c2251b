#include "view_page.h"

#include "markup.h"

#include <algorithm>

namespace {

bool startsAnonymousBlock(QStringView name) {
    // The blocks whose following words the view would otherwise append to the block itself.
    return name.compare(u"div", Qt::CaseInsensitive) == 0 ||
           name.compare(u"address", Qt::CaseInsensitive) == 0;
}

// Elements that show something where they stand, a line break or a picture: words after a
// div start their line there.
bool isInlineContent(QStringView name) {
    return name.compare(u"br", Qt::CaseInsensitive) == 0 ||
           name.compare(u"img", Qt::CaseInsensitive) == 0;
}

// Where a text may be cut at most limit characters in: not within a reference, nor between the
// two halves of a surrogate pair.
qsizetype cutPosition(QStringView text, qsizetype limit) {
    qsizetype at = limit;
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate())
        --at;
    // A reference is at most a few dozen characters long.
    for (qsizetype start = at - 1; start >= 0 && start >= at - 40; --start) {
        if (text[start] != u'&')
            continue;
        if (start + referenceLength(text, start) > at)
            return start;
        break;
    }
    return at;
}

// The characters since the last white space or line break.
class UnbrokenRun {
public:
    // Whether c makes the run longer than ViewPage::unbrokenRunLimit.
    bool take(QChar c) {
        length = c.isSpace() ? 0 : length + 1;
        return length > ViewPage::unbrokenRunLimit;
    }
    void breakLine() { length = 0; }

private:
    qsizetype length = 0;
};

class ViewPageWriter {
public:
    explicit ViewPageWriter(qsizetype lengthLimit) : lengthLimit(lengthLimit) {
        page.html.reserve(std::min<qsizetype>(lengthLimit, 1 << 16) + 64);
    }

    // False once the length limit is reached: the page is cut there.
    bool add(const MarkupToken& token) {
        switch (token.kind) {
        case MarkupTokenKind::Text:
            return addText(token.source);
        case MarkupTokenKind::StartTag:
            if (isInlineContent(token.name)) {
                openPendingBlock();
                run.breakLine();
            } else if (isBlockTag(token.name)) {
                blockEnded = false;
                run.breakLine();
            }
            if (token.name.compare(u"link", Qt::CaseInsensitive) == 0 &&
                token.source.endsWith(u'>') && !token.source.endsWith(u"/>")) {
                // The view takes a link element for one with content, and hides the rest of
                // the page inside it.
                return append(token.source.chopped(1)) && append(u" />");
            }
            return append(token.source);
        case MarkupTokenKind::EndTag:
            if (isBlockTag(token.name)) {
                blockEnded = startsAnonymousBlock(token.name);
                run.breakLine();
            }
            return append(token.source);
        case MarkupTokenKind::Other:
            return true;
        }
        return true;
    }

    // The content of a style or script element, which shows nothing.
    bool addRawText(QStringView text) { return append(text); }

    ViewPage finish() {
        if (page.cut)
            page.html = balancedMarkup(page.html);
        return std::move(page);
    }

private:
    bool append(QStringView source) {
        if (length + source.size() > lengthLimit) {
            page.cut = true;
            return false;
        }
        length += source.size();
        page.html += source;
        return true;
    }

    bool addText(QStringView text) {
        qsizetype end = text.size();
        if (length + end > lengthLimit) {
            end = cutPosition(text, lengthLimit - length);
            page.cut = true;
        }
        length += end;
        const QStringView shown = text.first(end);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QChar c = shown[i];
            if (!c.isSpace())
                openPendingBlock();
            if (run.take(c))
                page.longUnbrokenRun = true;
            if (c == u'<')
                page.html += u"&lt;";
            else if (c == u'&' && referenceLength(shown, i) == 0)
                page.html += u"&amp;";
            else
                page.html += c;
        }
        return !page.cut;
    }

    // Words after the end of a div open a block of their own.
    void openPendingBlock() {
        if (!blockEnded)
            return;
        page.html += u"<div></div>";
        blockEnded = false;
    }

    const qsizetype lengthLimit;
    qsizetype length = 0; // of the page taken so far
    ViewPage page;
    bool blockEnded = false;
    UnbrokenRun run;
};

} // namespace

ViewPage viewPage(QStringView page, qsizetype lengthLimit) {
    ViewPageWriter writer(lengthLimit);
    MarkupTokenizer tokenizer(page);
    MarkupToken token;
    while (tokenizer.next(token)) {
        if (!writer.add(token))
            break;
        if (token.kind == MarkupTokenKind::StartTag && isHiddenContentTag(token.name) &&
            tokenizer.nextRawText(token.name, token) && !writer.addRawText(token.source))
            break;
    }
    return writer.finish();
}

bool hasLongUnbrokenRun(QStringView text) {
    UnbrokenRun run;
    return std::any_of(text.begin(), text.end(), [&run](QChar c) { return run.take(c); });
}
