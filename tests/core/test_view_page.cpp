/*
 * Tests viewPage, which turns a stored page into the HTML shown in the view, and
 * hasLongUnbrokenRun, which works on plain text. In ViewPage.html, a bare "<" or "&" is escaped,
 * while tags, known references and the raw content of style and script are kept. Comments and
 * declarations are dropped, and an empty div is put in after a closing div when content, rather
 * than a block, comes next. viewPage also cuts long pages by counting the page's own characters,
 * closes any elements left open, and sets cut. It sets longUnbrokenRun when a run with no blank,
 * line break or block goes past unbrokenRunLimit.
 */
#include "core/page.h"
#include "core/settings.h"
#include "core/view_page.h"

#include <QTemporaryDir>
#include <QTest>

class TestViewPage : public QObject {
    Q_OBJECT

private slots:
    void shownAsABrowserShowsIt_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("view");
        QTest::newRow("prose with a bare < and &") << "3<5 & I won"
                                                   << "3&lt;5 &amp; I won";
        // A "<" followed by a blank, a digit, "=" or nothing is escaped, and so is "</" followed
        // by a blank.
        QTest::newRow("< that starts no tag") << "a < b <3 <= c </ d <"
                                              << "a &lt; b &lt;3 &lt;= c &lt;/ d &lt;";
        QTest::newRow("references kept") << "&amp; &lt; &nbsp; &#1105; &#x451; &hellip;"
                                         << "&amp; &lt; &nbsp; &#1105; &#x451; &hellip;";
        // An "&" is kept only when it starts a complete reference ending in ";". So "&foo;",
        // "&amp" without ";", and "&#;" or "&#x;" with no digits are escaped.
        QTest::newRow("& that starts no known reference")
            << "AT&T &foo; &amp &#; &#x;"
            << "AT&amp;T &amp;foo; &amp;amp &amp;#; &amp;#x;";
        QTest::newRow("tags kept") << "<b>bold</b> <font color=red>red</font><BR>x"
                                   << "<b>bold</b> <font color=red>red</font><BR>x";
        // A ">" inside a quoted attribute value does not end the tag.
        QTest::newRow("a quoted > inside a tag") << "<a href=\"x>y\">link</a>"
                                                 << "<a href=\"x>y\">link</a>";
        // An empty div goes in after the closing div, before the line break.
        QTest::newRow("aligned line, then a line break")
            << "<div align=\"right\">beta</div><BR>gamma"
            << "<div align=\"right\">beta</div><div></div><BR>gamma";
        // The blank after the div stays where it is, and the empty div goes in front of the first
        // word.
        QTest::newRow("lucid passage, then words")
            << "<div class=\"lucid\">fly</div> after<BR>next"
            << "<div class=\"lucid\">fly</div> <div></div>after<BR>next";
        // The empty div is placed inside <b>, before its text, not before the tag.
        QTest::newRow("words in an inline element after a div")
            << "<DIV>a</DIV><b>c</b>"
            << "<DIV>a</DIV><b><div></div>c</b>";
        QTest::newRow("a picture after a div") << "<div>a</div><img src=\"x.png\">"
                                               << "<div>a</div><div></div><img src=\"x.png\">";
        // Each closing div gets its own empty div: the inner one before "y" and the outer one
        // before "z".
        QTest::newRow("nested divs") << "<div align=right><div>x</div>y</div>z"
                                     << "<div align=right><div>x</div><div></div>y</div>"
                                        "<div></div>z";
        // When only blanks and then another block follow, or the page ends, no empty div is added.
        QTest::newRow("a block after a div, blanks between")
            << "<div>a</div>\r\n<div align=center>b</div>\r\n"
            << "<div>a</div>\r\n<div align=center>b</div>\r\n";
        QTest::newRow("the view ends paragraphs itself") << "<p>a</p>b<center>c</center>d"
                                                         << "<p>a</p>b<center>c</center>d";
        // Comments, declarations and processing instructions all leave nothing in the view.
        QTest::newRow("comments and declarations show nothing")
            << "a<!-- note -->b<!DOCTYPE html><?xml version=\"1.0\"?>c"
            << "abc";
        // Inside style and script nothing is escaped or read as a tag until the matching end tag,
        // which matches regardless of case and allows a blank before ">". The "&" after the end
        // tag is escaped again.
        QTest::newRow("style content as written") << "<style>p<b{} a > b { x: '&' }</style>&"
                                                  << "<style>p<b{} a > b { x: '&' }</style>&amp;";
        QTest::newRow("script content as written")
            << "<script>if (a<b && c) x('</p>');</SCRIPT >3<4"
            << "<script>if (a<b && c) x('</p>');</SCRIPT >3&lt;4";
        QTest::newRow("style that never ends") << "<style>p {}<b>"
                                               << "<style>p {}<b>";
        // A link element without a closing slash gets " />" added, and one that already has it
        // stays as it is.
        QTest::newRow("a link element closes itself")
            << "<link rel=\"stylesheet\" href=x.css>after<LINK href=\"y.css\"/>"
            << "<link rel=\"stylesheet\" href=x.css />after<LINK href=\"y.css\"/>";
        // An unfinished tag at the end of the page is kept as written, not escaped.
        QTest::newRow("a tag that never ends") << "a <b class=\"x"
                                               << "a <b class=\"x";
    }
    void shownAsABrowserShowsIt() {
        QFETCH(QString, page);
        QFETCH(QString, view);
        const ViewPage shown = viewPage(page);
        QCOMPARE(shown.html, view);
        // No page in these rows reaches the length limit or the run limit, so neither flag may be
        // set.
        QVERIFY(!shown.cut);
        QVERIFY(!shown.longUnbrokenRun);
    }

    void writtenPage() {
        // The page writer's style block passes unchanged; the text's markup as above.
        QTemporaryDir dir;
        Settings settings(dir.path());
        // In the expected result, the lucid markup becomes a lucid div and the line feed becomes
        // <BR>. The bare "<" and "&" are then escaped and the empty div is added.
        const QString page = dreamPage(settings, QStringLiteral("<lucid>3<5</lucid> & more\nnext"));
        QCOMPARE(viewPage(page).html,
                 pageStyle(settings) + QStringLiteral("<body>\n<div class=\"lucid\">3&lt;5</div> "
                                                      "<div></div>&amp; more<BR>next</body>"));
    }

    void longPageIsCut_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("cut");
        QTest::newRow("exactly the limit") << "abc" << 3 << "abc" << false;
        QTest::newRow("within a text") << "abcdef" << 3 << "abc" << true;
        // The limit counts the page's characters, tags included: "<b><i>bold " is 11 characters.
        // The still-open i and b are closed after it.
        QTest::newRow("open elements closed")
            << "<b><i>bold text</i></b> more" << 11 << "<b><i>bold </i></b>" << true;
        // A cut never splits a reference. Limit 5 falls inside "&amp;", so the view stops at "ab".
        QTest::newRow("not within a reference") << "ab&amp;cd" << 5 << "ab" << true;
        // An escaped character counts once, as in the page. Limit 4 keeps "a<3&", which grows to
        // "a&lt;3&amp;" in the view.
        QTest::newRow("escapes counted as written") << "a<3&c" << 4 << "a&lt;3&amp;" << true;
        // The emoji takes two UTF-16 units, and limit 2 would split them, so only "a" is kept.
        QTest::newRow("not between surrogates")
            << QStringLiteral("a\U0001F600b") << 2 << "a" << true;
        // The tag starts at character 2 and would cross limit 5, so the whole tag is left out, not
        // cut.
        QTest::newRow("a tag past the limit left out")
            << "ab<font color=red>c</font>" << 5 << "ab" << true;
    }
    void longPageIsCut() {
        QFETCH(QString, page);
        QFETCH(int, limit);
        QFETCH(QString, view);
        QFETCH(bool, cut);
        const ViewPage shown = viewPage(page, limit);
        QCOMPARE(shown.html, view);
        QCOMPARE(shown.cut, cut);
    }

    void tenMegabyteLineIsCut() {
        const QString line(10 * 1024 * 1024, u'x');
        const ViewPage shown =
            viewPage(QStringLiteral("<body>\n") + line + QStringLiteral("</body>"));
        QVERIFY(shown.cut);
        // The body is cut at lengthLimit characters and then closed, adding the 7 characters of
        // "</body>". sizeof includes the terminating null, hence the minus one.
        QCOMPARE(shown.html.size(), ViewPage::lengthLimit + qsizetype(sizeof("</body>")) - 1);
        QVERIFY(shown.html.endsWith(QStringLiteral("xx</body>")));
        QVERIFY(shown.longUnbrokenRun);
    }

    void longUnbrokenRuns_data() {
        // "half" is one more than half the limit, so two halves joined make a run past the limit
        // unless something between them breaks it.
        const QString limit(ViewPage::unbrokenRunLimit, u'x');
        const QString half(ViewPage::unbrokenRunLimit / 2 + 1, u'x');
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("longRun");
        QTest::newRow("at the limit") << limit << false;
        QTest::newRow("one more") << limit + u'x' << true;
        // Tags neither count nor break a run, so the two halves join into one run over the limit.
        QTest::newRow("inline tags do not break a run") << half + "<b>" + half + "</b>" << true;
        QTest::newRow("a blank breaks it") << half + " " + half << false;
        QTest::newRow("a line break breaks it") << half + "<BR>" + half << false;
        QTest::newRow("a block breaks it") << half + "<div>" + half + "</div>" << false;
        // Taken as its four written characters, the reference brings the run exactly to the limit,
        // so the flag stays clear.
        QTest::newRow("a reference counts as written")
            << limit.first(limit.size() - 4) + "&lt;" << false;
    }
    void longUnbrokenRuns() {
        QFETCH(QString, page);
        QFETCH(bool, longRun);
        QCOMPARE(viewPage(page).longUnbrokenRun, longRun);
    }

    void longUnbrokenRunsOfPlainText_data() {
        const QString limit(ViewPage::unbrokenRunLimit, u'x');
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longRun");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("at the limit") << " " + limit + " " << false;
        QTest::newRow("one more") << limit + u'x' << true;
        QTest::newRow("a line feed breaks it") << limit + u'\n' + limit << false;
        // Plain text has no tags, so "<b>" adds three characters to the run and pushes it over the
        // limit.
        QTest::newRow("tags are characters of a plain text") << limit + "<b>" << true;
    }
    void longUnbrokenRunsOfPlainText() {
        QFETCH(QString, text);
        QFETCH(bool, longRun);
        QCOMPARE(hasLongUnbrokenRun(text), longRun);
    }
};

QTEST_APPLESS_MAIN(TestViewPage)
#include "test_view_page.moc"
