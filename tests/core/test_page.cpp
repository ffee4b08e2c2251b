/*
 * Checks the functions that build the HTML page shown for a dream. htmlColor turns a stored colour
 * integer into a six-digit hex code, dreamTextToHtml rewrites the dream text, pageStyle builds the
 * style block from Settings values, dreamPage joins the style and the text, and writePage saves
 * the result to disk. The style tests build Settings on a temporary folder that is kept for the
 * whole test object.
 */
#include "core/error.h"
#include "core/page.h"
#include "core/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The style used when nothing is stored: the body rule comes from the Dream font values and the
// .lucid rule from the Lucid font values.
const QString defaultStyle = QStringLiteral("<STYLE TYPE=\"text/css\">\n"
                                            "body {\n"
                                            "font-family: Lucida Console;\n"
                                            "font-size: 10pt;\n"
                                            "color: #000000;\n"
                                            "}\n"
                                            ".lucid {\n"
                                            "font-family: Sylfaen;\n"
                                            "font-size: 12pt;\n"
                                            "color: #0000ff;\n"
                                            "}\n"
                                            "</STYLE>\n");
} // namespace

class TestPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void colorCodes_data() {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("code");
        QTest::newRow("black") << 0 << "000000";
        // The integer holds red in its lowest byte, so the bytes are written low first: 255 gives
        // ff0000 and 16711680 gives 0000ff.
        QTest::newRow("red") << 255 << "ff0000";
        QTest::newRow("green") << 65280 << "00ff00";
        QTest::newRow("blue") << 16711680 << "0000ff";
        // 15524308 is 0xECE1D4, which written low byte first gives d4e1ec.
        QTest::newRow("editor background") << 15524308 << "d4e1ec";
        QTest::newRow("all bits") << -1 << "ffffff";
        // Only the low three bytes are used: 0x7F123456 gives 56, 34, 12, and for -1 those three
        // bytes are all ff.
        QTest::newRow("top byte ignored") << 0x7F123456 << "563412";
    }
    void colorCodes() {
        QFETCH(int, color);
        QFETCH(QString, code);
        QCOMPARE(htmlColor(color), code);
    }

    void translations_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("two lines") << "one\ntwo"
                                   << "one<BR>two";
        // Only LF becomes <BR>, and a CR before it is kept.
        QTest::newRow("carriage return stays") << "one\r\ntwo"
                                               << "one\r<BR>two";
        QTest::newRow("lucid passage") << "a <lucid>flying</lucid> b"
                                       << "a <div class=\"lucid\">flying</div> b";
        // Each lucid tag is rewritten on its own, so an unpaired closing tag still becomes </div>.
        QTest::newRow("unpaired closing tag") << "x</lucid>"
                                              << "x</div>";
        // Only the exact lowercase forms without blanks are rewritten, and any other HTML from the
        // user passes through unescaped.
        QTest::newRow("capitals and blanks untouched") << "<LUCID>a</Lucid><lucid >"
                                                       << "<LUCID>a</Lucid><lucid >";
        QTest::newRow("user's HTML unchanged") << "<font color=red>a & b</font> <i>"
                                               << "<font color=red>a & b</font> <i>";
    }
    void translations() {
        QFETCH(QString, text);
        QFETCH(QString, page);
        QCOMPARE(dreamTextToHtml(text), page);
    }

    void pageFromDefaults() {
        Settings settings(dir.path());
        QCOMPARE(pageStyle(settings), defaultStyle);
        // Empty text still produces a body element with one line break before it closes.
        QCOMPARE(dreamPage(settings, QString()), defaultStyle + QStringLiteral("<body>\n</body>"));
    }

    void pageFromSettings() {
        Settings settings(dir.path());
        settings.setValue(QStringLiteral("DreamFontName"), QStringLiteral("Times New Roman"));
        settings.setValue(QStringLiteral("DreamFontSize"), QStringLiteral("11pt"));
        // A colour of 255 gives #ff0000 in the body rule, and the Lucid value 16711680 below gives
        // #0000ff for .lucid.
        settings.setValue(QStringLiteral("DreamFontColor"), QStringLiteral("255"));
        settings.setValue(QStringLiteral("DreamFontBold"), QStringLiteral("1"));
        settings.setValue(QStringLiteral("DreamFontItalic"), QString());
        settings.setValue(QStringLiteral("LucidFontColor"), QStringLiteral("16711680"));
        // An underline value of 2 adds text-decoration to .lucid only, while the Lucid font and
        // size keep their defaults because they were not set.
        settings.setValue(QStringLiteral("LucidFontUnderl"), QStringLiteral("2"));
        QCOMPARE(
            dreamPage(settings, QStringLiteral("a\nb")),
            QStringLiteral("<STYLE TYPE=\"text/css\">\nbody {\n"
                           "font-family: Times New Roman;\nfont-size: 11ptpt;\ncolor: #ff0000;\n"
                           "font-weight: bold;\nfont-style: italic;\n}\n"
                           ".lucid {\nfont-family: Sylfaen;\nfont-size: 12pt;\ncolor: #0000ff;\n"
                           "text-decoration: underline;\n}\n</STYLE>\n<body>\na<BR>b</body>"));
    }

    void colourThatIsNotANumber() {
        Settings settings(dir.path());
        settings.setValue(QStringLiteral("LucidFontColor"), QStringLiteral("blue"));
        try {
            // A colour value that is not an integer makes dreamPage throw Error naming that value
            // instead of falling back to a default.
            dreamPage(settings, QString());
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("'blue' is not a valid integer value"));
        }
    }

    void fileBytes() {
        const QString path = dir.filePath(QStringLiteral("text.htm"));
        // The file gets LF turned into CR LF, each of the three Cyrillic letters stored as a
        // single byte, and the check mark written as a decimal reference.
        writePage(path, QStringLiteral("<body>\nСон ✓</body>"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<body>\r\n\xD1\xEE\xED &#10003;</body>"));
    }
};

QTEST_GUILESS_MAIN(TestPage)
#include "test_page.moc"
