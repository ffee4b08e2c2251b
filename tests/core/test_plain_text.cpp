/*
 * Checks two text helpers through data-driven rows. plainText turns stored HTML into the words a
 * search sees: tags are dropped, block tags and line ends become blanks, runs of blanks are
 * collapsed and trimmed, and character references are resolved. findFolded searches a text for a
 * query while ignoring case, treating ё as е and final sigma as sigma, matching any run of blanks
 * to one blank and skipping format characters. It returns spans of start and length counted in
 * UTF-16 positions of the original text.
 */
#include "core/plain_text.h"
#include "core/text_folding.h"

#include <QTest>

// Lets QFETCH carry a list of spans as a test column.
Q_DECLARE_METATYPE(QList<TextSpan>)

class TestPlainText : public QObject {
    Q_OBJECT

private slots:
    void plainText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::newRow("words") << "plain words"
                               << "plain words";
        QTest::newRow("tags removed") << "<b>bold</b> and <i>it</i>"
                                      << "bold and it";
        // Inline tags join the letters on either side, so fly<b>ing</b> stays one word.
        QTest::newRow("inline tag inside a word") << "fly<b>ing</b> <font color=red>x</font>y"
                                                  << "flying xy";
        // BR, div, p and lucid count as block tags and leave a blank where they stood.
        QTest::newRow("block tags break words")
            << "one<BR>two<div align=\"center\">three</div>four<p>five<lucid>six</lucid>seven"
            << "one two three four five six seven";
        // Only the lowercase <lucid> form without blanks is a block tag, matching what
        // dreamTextToHtml rewrites. Other spellings are plain inline tags and vanish without
        // leaving a blank.
        QTest::newRow("lucid tag only as the page translates it") << "a<LUCID>b</lucid >c"
                                                                  << "abc";
        QTest::newRow("line ends") << "one\ntwo\r\nthree"
                                   << "one two three";
        QTest::newRow("white space runs, ends trimmed") << "  a \t  b  <br> "
                                                        << "a b";
        QTest::newRow("escapes") << "&lt;b&gt; &amp; &quot;q&quot; &apos;"
                                 << "<b> & \"q\" '";
        QTest::newRow("numeric references") << "&#1105;лка &#x451;ж &#X401;"
                                            << "ёлка ёж Ё";
        QTest::newRow("beyond 16 bits") << "a&#x1F600;b"
                                        << "a\U0001F600b";
        // A reference to code point 0 or to a lone surrogate becomes the replacement character.
        QTest::newRow("reference to no character") << "a&#0;b&#xD800;c"
                                                   << "a\uFFFDb\uFFFDc";
        QTest::newRow("no-break space is a blank") << "a&nbsp;&nbsp;b\u00A0c"
                                                   << "a b c";
        QTest::newRow("named references") << "caf&eacute; &mdash; &euro;5 &Omega;"
                                          << "café — €5 Ω";
        // Unknown names, a missing semicolon, and numeric references without digits or without a
        // closing semicolon all stay as literal text.
        QTest::newRow("not references") << "AT&T &foo; &amp no; &#; &#x; &#12"
                                        << "AT&T &foo; &amp no; &#; &#x; &#12";
        QTest::newRow("soft hyphen invisible") << "fly&shy;ing"
                                               << "flying";
        // A < that is not followed directly by a letter, or by a slash and a letter, opens no tag.
        QTest::newRow("angle bracket that opens no tag") << "a < b, c<3, d</ e"
                                                         << "a < b, c<3, d</ e";
        // A quoted attribute value may contain >, and that > does not end the tag.
        QTest::newRow("quoted > inside a tag") << "<font title=\"a>b\" x='>'>red</font>"
                                               << "red";
        QTest::newRow("comment") << "a<!-- hidden <b>x</b> -->b"
                                 << "ab";
        QTest::newRow("style content hidden") << "<style>.x { color: red }</style>text"
                                              << "text";
        // An unclosed tag runs to the end of the text and is dropped, and the blank left before it
        // is trimmed.
        QTest::newRow("tag never closed") << "text <b never"
                                          << "text";
        // References are resolved only after tags are found, so an escaped tag survives as text.
        QTest::newRow("escaped tag is text") << "&lt;lucid&gt;"
                                             << "<lucid>";
    }
    void plainText() {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(::plainText(html), plain);
    }

    void findFolded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<TextSpan>>("spans");
        using Spans = QList<TextSpan>;
        QTest::newRow("Latin case") << "Flying and FLYING"
                                    << "flying" << Spans{{0, 6}, {11, 6}};
        QTest::newRow("Cyrillic case, ё as е")
            << "Полёт ПОЛЕТ полет ПОЛЁТ"
            << "полет" << Spans{{0, 5}, {6, 5}, {12, 5}, {18, 5}};
        QTest::newRow("ё in the query") << "елка Ёлка"
                                        << "ёлка" << Spans{{0, 4}, {5, 4}};
        QTest::newRow("Greek final sigma") << "ΟΔΟΣ οδο\u03C2"
                                           << "οδο\u03C3" << Spans{{0, 4}, {5, 4}};
        // The match covers all 13 characters: six letters, the three blank characters and four
        // letters.
        QTest::newRow("white space run matches one blank") << "flying\n \tover"
                                                           << "flying over" << Spans{{0, 13}};
        QTest::newRow("blanks around the query ignored") << "a over"
                                                         << "  over " << Spans{{2, 4}};
        QTest::newRow("blank query") << "a b"
                                     << "  " << Spans{};
        // The soft hyphen and the zero-width space are skipped in both text and query, yet the
        // span still covers the soft hyphen, giving length 7.
        QTest::newRow("format characters ignored") << "fly\u00ADing"
                                                   << "fl\u200Byi\u00ADng" << Spans{{0, 7}};
        // After a match the search resumes at its end, so aaaaa holds two matches, not four.
        QTest::newRow("no overlap") << "aaaaa"
                                    << "aa" << Spans{{0, 2}, {2, 2}};
        // The emoji takes two UTF-16 units, so the match starts at 2.
        QTest::newRow("positions after a surrogate pair") << "\U0001F600Abc"
                                                          << "ABC" << Spans{{2, 3}};
        QTest::newRow("nothing") << "abc"
                                 << "abd" << Spans{};
    }
    void findFolded() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QList<TextSpan>, spans);
        QCOMPARE(::findFolded(text, query), spans);
    }
};

QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
