#pragma once

#include <QString>
#include <QStringView>

// Reading a dream text as the HTML fragment it is: the pieces a browser sees (text, tags,
// comments) and the characters that character references stand for. Shared by everything that
// looks at the text as the page shows it: the plain text for searching, the dream signs and the
// exports.

enum class MarkupTokenKind {
    Text,     // characters shown on the page (references not yet decoded)
    StartTag, // <name ...> or <name .../>
    EndTag,   // </name ...>
    Other     // a comment, <!...> or <?...>: nothing shown
};

struct MarkupToken {
    MarkupTokenKind kind = MarkupTokenKind::Text;
    QStringView source; // the token as written, "<" and ">" included
    QStringView name;   // a tag's name as written; empty for other kinds
};

// Splits a fragment into tokens, left to right. A "<" opens a tag only when a letter, "/" and a
// letter, "!" or "?" follows it; any other "<" is text. A tag ends at the first ">" outside a
// quoted attribute value; one that never ends takes the rest of the fragment, as a browser
// drops it.
class MarkupTokenizer {
public:
    explicit MarkupTokenizer(QStringView html) : html(html) {}

    // The next token; false when the fragment is exhausted.
    bool next(MarkupToken& token);
    // After the start tag of an element whose content is raw text (style, script): that
    // content, up to its end tag "</name" or the end of the fragment, as a Text token; the end
    // tag is the next token.
    bool nextRawText(QStringView name, MarkupToken& token);

private:
    qsizetype tagEnd(qsizetype nameEnd) const;

    QStringView html;
    qsizetype position = 0;
};

// A letter or digit of ASCII, the characters of tag names and references.
bool isAsciiAlphanumeric(QChar c);

// Tags that start or end a line of the page, so that the words on either side never run
// together.
bool isBlockTag(QStringView name);

// The program's own tags of a lucid passage, exactly as the page writer turns them into a
// block: "<lucid>" and "</lucid>", in small letters, without attributes or blanks.
bool isLucidStart(const MarkupToken& token);
bool isLucidEnd(const MarkupToken& token);

// Tags whose content is not shown as text.
bool isHiddenContentTag(QStringView name);

// Appends the characters a text token stands for: "&lt;", "&amp;", "&nbsp;", "&#1105;" and
// "&#x451;" and the other HTML 4 references become their characters; an "&" that starts no
// known reference, or one without its ";", stays as written.
void appendDecodedText(QStringView text, QString& out);

// The length of the character reference that starts with the "&" at text[at], as
// appendDecodedText reads references; 0 when none starts there.
qsizetype referenceLength(QStringView text, qsizetype at);

// The fragment with every element that it leaves open closed at its end, and every end tag
// that closes nothing left out, so that a fragment set among others styles only itself.
QString balancedMarkup(QStringView html);
