/*
 * Builds the HTML page of a dream text and writes it to a file. pageStyle makes one style rule for
 * the body and one for the lucid class, each from fontRule and a colour that htmlColor turns from
 * the settings' number into hex. dreamPage follows the style with the body converted by
 * dreamTextToHtml. writePage encodes the page in Windows-1251 with CR LF line ends and saves it
 * through writeFileWhole.
 */
#include "page.h"

#include "convert.h"
#include "cp1251.h"
#include "error.h"
#include "save_file.h"
#include "settings.h"

#include <QCoreApplication>

// The value is written in hex without padding, right(6) drops the top byte, and rightJustified
// pads the result to "bbggrr"; the swaps then make "rrggbb". For 0x000000FF, "ff" becomes "0000ff"
// and then "ff0000".
QString htmlColor(std::int32_t color) {
    QString hex = QString::number(std::uint32_t(color), 16).right(6).rightJustified(6, u'0');
    std::swap(hex[0], hex[4]);
    std::swap(hex[1], hex[5]);
    return hex;
}

QString dreamTextToHtml(const QString& text) {
    QString page = text;
    page.replace(u'\n', QStringLiteral("<BR>"));
    page.replace(QStringLiteral("<lucid>"), QStringLiteral("<div class=\"lucid\">"));
    page.replace(QStringLiteral("</lucid>"), QStringLiteral("</div>"));
    return page;
}

namespace {
// Pieces 3 to 8 of one style rule: name, size, colour and the three flags; a flag is on
// unless it is exactly "0".
QString fontRule(Settings& settings, const QString& prefix, const QString& colorCode) {
    const auto value = [&](const char* name) {
        return settings.value(prefix + QLatin1String(name));
    };
    QString rule = QStringLiteral("font-family: ") + value("FontName") + QStringLiteral(";\n");
    rule += QStringLiteral("font-size: ") + value("FontSize") + QStringLiteral("pt;\n");
    rule += QStringLiteral("color: #") + colorCode + QStringLiteral(";\n");
    // Only exactly "0" turns a flag off; an empty value, "00" or "false" turns it on.
    if (value("FontBold") != u"0")
        rule += QStringLiteral("font-weight: bold;\n");
    if (value("FontItalic") != u"0")
        rule += QStringLiteral("font-style: italic;\n");
    if (value("FontUnderl") != u"0")
        rule += QStringLiteral("text-decoration: underline;\n");
    return rule;
}
} // namespace

QString pageStyle(Settings& settings) {
    const QString dreamColor =
        htmlColor(parseInteger(settings.value(QStringLiteral("DreamFontColor"))));
    const QString lucidColor =
        htmlColor(parseInteger(settings.value(QStringLiteral("LucidFontColor"))));
    return QStringLiteral("<STYLE TYPE=\"text/css\">\nbody {\n") +
           fontRule(settings, QStringLiteral("Dream"), dreamColor) +
           QStringLiteral("}\n.lucid {\n") +
           fontRule(settings, QStringLiteral("Lucid"), lucidColor) +
           QStringLiteral("}\n</STYLE>\n");
}

QString dreamPage(Settings& settings, const QString& text) {
    return pageStyle(settings) + QStringLiteral("<body>\n") + dreamTextToHtml(text) +
           QStringLiteral("</body>");
}

void writePage(const QString& fileName, const QString& page) {
    QString lines = page;
    // Line feeds become CR LF before encoding, so a "\r\n" already in the page ends up as
    // "\r\r\n".
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = toCp1251(lines);
    try {
        writeFileWhole(fileName, bytes);
    } catch (const SaveError& error) {
        throw Error(QCoreApplication::translate("Page", "Cannot write '%1': %2")
                        .arg(fileName, error.reason()));
    }
}
