#pragma once

#include <QString>
#include <QStringView>

// The page as the page view, a QTextBrowser, is given it, so that the view shows what a browser
// shows where the two would differ, and a page of any size is laid out quickly. The page file
// itself is never changed by this.
//
// - A "<" that starts no tag and an "&" that starts no character reference are written as
//   references, so that they show as characters ("3<5 & I won" keeps the rest of its line).
// - Words after the end of a div (or address) start a line of their own and take none of its
//   alignment or style, as a browser's anonymous block does: an empty div is put before them.
// - A link element (a style sheet's) is closed in its own tag, as the element without content
//   it is.
// - Comments, <!...> and <?...> show nothing and are left out. The content of style, script and
//   title elements, which the page does not show as text, is passed on as written.
// - A page longer than the length limit is cut at a tag's boundary, or within a text but never
//   within a reference, and the elements left open are closed.
struct ViewPage {
    // Long enough for any written dream, short enough to be laid out in a fraction of a second.
    static constexpr qsizetype lengthLimit = 100000;
    // Runs of characters without white space up to this length wrap at word boundaries without
    // a slow layout; a longer one (pasted data, say) needs wrapping anywhere.
    static constexpr qsizetype unbrokenRunLimit = 1000;

    QString html;
    bool cut = false;             // the end of the page is left out
    bool longUnbrokenRun = false; // a run longer than unbrokenRunLimit is shown
};

ViewPage viewPage(QStringView page, qsizetype lengthLimit = ViewPage::lengthLimit);

// Whether a plain text holds a run of more than ViewPage::unbrokenRunLimit characters without
// white space: a text editor lays such a run out in quadratic time unless it wraps anywhere.
bool hasLongUnbrokenRun(QStringView text);
