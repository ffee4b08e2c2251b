#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How the find compares texts: without regard to case in every script (Unicode case folding),
// with "ё" and "Ё" as "е", with any run of white space as one blank, and without the invisible
// format characters (soft hyphen, zero-width space).

// The folded form of one character; white space folds to a blank.
char32_t foldedCharacter(char32_t c);

// The folded text, each run of white space one blank, format characters left out: a key under which
// texts that the find takes as equal are the same.
QString foldedText(QStringView text);

// The character at a position, a surrogate pair as one; next is set to the position behind it.
char32_t characterAt(QStringView text, qsizetype at, qsizetype& next);

struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Every occurrence of the query in the text, left to right and without overlap, in the text's
// own positions: for highlighting a hit in any text, the plain text or the page's own. A run of
// white space in the text matches one blank of the query; blanks around the query are ignored,
// and a query of none but blanks occurs nowhere.
QList<TextSpan> findFolded(QStringView text, QStringView query);
