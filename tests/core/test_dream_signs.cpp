/*
 * Checks dreamSigns with one table: each row gives an HTML fragment and the signs that must come
 * back, in order. A sign starts at a # that no word character, hyphen or # comes before, and it
 * must hold a letter. It runs across inline tags and character references, and it stops at block
 * tags, line feeds and trailing hyphens. A # inside a tag, an attribute or a comment starts
 * nothing. A repeat that differs only in case, or in ё for е, is dropped, and the first spelling
 * is kept.
 */
#include "core/dream_signs.h"

#include <QTest>

class TestDreamSigns : public QObject {
    Q_OBJECT

private slots:
    void dreamSigns_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("signs");
        using Signs = QStringList;
        QTest::newRow("one sign") << "I was #flying today" << Signs{"flying"};
        QTest::newRow("at the start") << "#fly" << Signs{"fly"};
        QTest::newRow("Cyrillic") << "Снова #полёт над #Москвой" << Signs{"полёт", "Москвой"};
        QTest::newRow("Greek and Han") << "#όνειρο и #夢" << Signs{"όνειρο", "夢"};
        // и followed by a combining breve: the mark belongs to the sign and must not end it.
        QTest::newRow("combining mark") << "#и\u0306ог" << Signs{"и\u0306ог"};
        QTest::newRow("digits, underscore, hyphen")
            << "#lucid_2 #wake-up" << Signs{"lucid_2", "wake-up"};
        QTest::newRow("punctuation around")
            << "(#flying), «#полёт»! #sea. \"#x\"" << Signs{"flying", "полёт", "sea", "x"};
        QTest::newRow("hyphens at the end") << "#fall-- and" << Signs{"fall"};
        QTest::newRow("# alone") << "# and # #" << Signs{};
        // A letter, underscore, hyphen or digit just before the # keeps it from starting a sign.
        QTest::newRow("inside a word") << "a#b c_#d e-#f 1#g" << Signs{};
        // The first # is followed by no letter, and the second has a # before it.
        QTest::newRow("doubled #") << "##x" << Signs{};
        QTest::newRow("no letter") << "room #12, #_ #-" << Signs{};
        QTest::newRow("in an attribute") << "<font color=\"#ff0000\">red</font>" << Signs{};
        QTest::newRow("in an unquoted attribute") << "<a href=#x>text</a>" << Signs{};
        QTest::newRow("in a comment") << "<!-- #hidden -->" << Signs{};
        QTest::newRow("decimal reference is its character") << "&#1105;лка #ёлка" << Signs{"ёлка"};
        // Both references decode to '#', so each one opens a sign just as a literal # would.
        QTest::newRow("reference to # starts a sign")
            << "&#35;flying &#x23;sea" << Signs{"flying", "sea"};
        QTest::newRow("reference inside a sign") << "#caf&eacute;s" << Signs{"cafés"};
        QTest::newRow("not a reference") << "&#fly" << Signs{};
        QTest::newRow("across an inline tag") << "#fly<b>ing</b>" << Signs{"flying"};
        // The tag name is matched without regard to case: <BR> ends the sign as <br> would.
        QTest::newRow("block tag ends a sign") << "#fly<BR>ing #a<div>b</div>" << Signs{"fly", "a"};
        QTest::newRow("line feed ends a sign") << "#fly\ning" << Signs{"fly"};
        QTest::newRow("after a tag") << "<b>#bold</b>" << Signs{"bold"};
        QTest::newRow("lucid passage") << "<lucid>#lucid</lucid>" << Signs{"lucid"};
        QTest::newRow("once, as first written")
            << "#Flying #flying #FLYING #полёт #полет" << Signs{"Flying", "полёт"};
        QTest::newRow("no signs") << "plain text" << Signs{};
    }
    void dreamSigns() {
        QFETCH(QString, html);
        QFETCH(QStringList, signs);
        // The global qualifier is needed because the slot named dreamSigns hides the free
        // function.
        QCOMPARE(::dreamSigns(html), signs);
    }
};

QTEST_GUILESS_MAIN(TestDreamSigns)
#include "test_dream_signs.moc"
