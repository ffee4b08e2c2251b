#include "page.h"

#include "convert.h"
#include "cp1251.h"
#include "error.h"
#include "ini.h"

#include <QSaveFile>

QString ColorToHtml(std::int32_t color) {
    QString hex = QString::number(std::uint32_t(color), 16).right(6).rightJustified(6, u'0');
    std::swap(hex[0], hex[4]);
    std::swap(hex[1], hex[5]);
    return hex;
}

QString TranslateDreamText(const QString& text) {
    QString page = text;
    page.replace(u'\n', QStringLiteral("<BR>"));
    page.replace(QStringLiteral("<lucid>"), QStringLiteral("<div class=\"lucid\">"));
    page.replace(QStringLiteral("</lucid>"), QStringLiteral("</div>"));
    return page;
}

namespace {
// Pieces 3 to 8 of one style rule: name, size, colour and the three flags; a flag is on
// unless it is exactly "0".
QString FontRule(ini::TIni& settings, const QString& prefix, const QString& colorCode) {
    const auto value = [&](const char* name) {
        return settings.GetValue(prefix + QLatin1String(name));
    };
    QString rule = QStringLiteral("font-family: ") + value("FontName") + QStringLiteral(";\n");
    rule += QStringLiteral("font-size: ") + value("FontSize") + QStringLiteral("pt;\n");
    rule += QStringLiteral("color: #") + colorCode + QStringLiteral(";\n");
    if (value("FontBold") != u"0")
        rule += QStringLiteral("font-weight: bold;\n");
    if (value("FontItalic") != u"0")
        rule += QStringLiteral("font-style: italic;\n");
    if (value("FontUnderl") != u"0")
        rule += QStringLiteral("text-decoration: underline;\n");
    return rule;
}
} // namespace

QString DreamPage(ini::TIni& settings, const QString& text) {
    const QString dreamColor =
        ColorToHtml(StrToInt(settings.GetValue(QStringLiteral("DreamFontColor"))));
    const QString lucidColor =
        ColorToHtml(StrToInt(settings.GetValue(QStringLiteral("LucidFontColor"))));
    const QString translated = TranslateDreamText(text);
    return QStringLiteral("<STYLE TYPE=\"text/css\">\nbody {\n") +
           FontRule(settings, QStringLiteral("Dream"), dreamColor) +
           QStringLiteral("}\n.lucid {\n") +
           FontRule(settings, QStringLiteral("Lucid"), lucidColor) +
           QStringLiteral("}\n</STYLE>\n<body>\n") + translated + QStringLiteral("</body>");
}

void WritePage(const QString& fileName, const QString& page) {
    QString lines = page;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = ToCp1251(lines);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write '%1': %2").arg(fileName, file.errorString()));
}
