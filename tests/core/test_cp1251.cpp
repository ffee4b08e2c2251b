/*
 * Checks the code-page conversions against a table of texts and their expected bytes. Characters
 * the code page holds become single bytes and read back unchanged. Any other character, including
 * one outside the BMP, becomes a single decimal numeric reference. The UTF-8 entry points must
 * agree with the QString ones.
 */
#include "core/cp1251.h"

#include <QTest>

class TestCp1251 : public QObject {
    Q_OBJECT

private slots:
    void texts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "dream <b>" << QByteArray("dream <b>");
        QTest::newRow("cyrillic") << QStringLiteral("Сон Ёж")
                                  << QByteArray("\xD1\xEE\xED \xA8\xE6");
        QTest::newRow("euro is in the code page") << QStringLiteral("€") << QByteArray("\x88");
        QTest::newRow("check mark as reference")
            << QStringLiteral("a✓b") << QByteArray("a&#10003;b");
        QTest::newRow("outside the BMP as one reference")
            << QString::fromUcs4(U"\U0001F319") << QByteArray("&#127769;");
    }
    void texts() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp1251(text), bytes);
        QCOMPARE(utf8ToCp1251(text.toUtf8()), bytes);
        // fitsCp1251 must be true exactly when the encoding holds no "&#" reference, so every row
        // that needs a reference counts as not fitting.
        QCOMPARE(fitsCp1251(text), !bytes.contains("&#"));
        if (fitsCp1251(text)) {
            QCOMPARE(fromCp1251(bytes), text);
            QCOMPARE(cp1251ToUtf8(bytes), text.toUtf8());
        }
    }

    // Decodes all 256 byte values and encodes them again, so each byte must map to a character
    // that maps back to the same byte, both through QString and through UTF-8.
    void everyByteRoundTrips() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = fromCp1251(all);
        QCOMPARE(toCp1251(text), all);
        QCOMPARE(utf8ToCp1251(cp1251ToUtf8(all)), all);
    }

    void malformedUtf8BecomesReplacementCharacter() {
        // A lone UTF-8 lead byte 0xC3 at the end of the input is malformed and becomes U+FFFD,
        // which the code page lacks, so it is written as reference 65533.
        QCOMPARE(utf8ToCp1251(QByteArray("a\xC3")), QByteArray("a&#65533;"));
    }
};

QTEST_APPLESS_MAIN(TestCp1251)
#include "test_cp1251.moc"
