// bench_page_view: how long the View tab takes to show a page, from the page's text to a laid-out
// and painted view, for a dream of ordinary length and for texts of 10 MB on a single line, with
// and without blanks, and on many lines. Beside them, in the same run, a plain QTextBrowser
// given the same single line unprepared, cut to a length it still lays out in seconds, shows
// how its layout grows with the square of a long word. Goal: each 10 MB text within a second.
// Run by hand (build/bench/bench_page_view); it needs no display.
#include "bench_support.h"
#include "gui/page_view.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBrowser>
#include <cstdio>

namespace {

const QString style = QStringLiteral("<STYLE TYPE=\"text/css\">\nbody {\nfont-family: Lucida "
                                     "Console;\nfont-size: 10pt;\ncolor: #000000;\n}\n</STYLE>\n");

QString page(const QString& text) {
    return style + QStringLiteral("<body>\n") + text + QStringLiteral("</body>");
}

// The text repeated up to the length.
QString repeated(const QString& piece, qsizetype length) {
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

// Shows the page and waits until the view is laid out and painted.
template <typename View, typename Show> Span shown(View& view, Show&& show) {
    return timed([&] {
        show();
        view.document()->documentLayout()->documentSize();
        view.viewport()->repaint();
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PageView view(nullptr);
    view.resize(700, 300);
    view.show();
    QApplication::processEvents();

    constexpr qsizetype tenMegabytes = 10 * 1024 * 1024;
    const QString prose = QStringLiteral("I was flying over a grey sea towards a lighthouse, and "
                                         "<b>the light</b> turned into a door.<BR>");
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"a dream of 2 KB", repeated(prose, 2048)},
        {"10 MB, one line, no blank", QString(tenMegabytes, u'x')},
        {"10 MB, one line of words", repeated(QStringLiteral("word "), tenMegabytes)},
        {"10 MB, lines of prose", repeated(prose, tenMegabytes)},
    };
    std::printf("%-28s %12s %12s  %s\n", "page", "wall", "cpu", "goal (10 MB within 1 s)");
    for (const Case& c : cases) {
        const QString html = page(c.text);
        const Span span = best(3, [&] { return shown(view, [&] { view.showPage(html); }); });
        const bool large = c.text.size() >= tenMegabytes;
        std::printf("%-28s %12s %12s  %s\n", c.name, timeText(span.wall).c_str(),
                    timeText(span.cpu).c_str(), large ? goalText(span.wall < 1.0) : "");
    }

    // The plain browser on the unprepared single line: twice the length, four times the time.
    QTextBrowser plain;
    plain.resize(700, 300);
    plain.show();
    QApplication::processEvents();
    std::printf("\nplain QTextBrowser, one line without a blank, unprepared:\n");
    for (qsizetype length : {25000, 50000, 100000}) {
        const QString html = page(QString(length, u'x'));
        const Span span = shown(plain, [&] { plain.setHtml(html); });
        std::printf("%-28s %12s %12s\n", (countText(length) + " characters").c_str(),
                    timeText(span.wall).c_str(), timeText(span.cpu).c_str());
    }
    return 0;
}
