#include "settings.h"

#include "cp1251.h"
#include "error.h"
#include "save_file.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtDebug>
#include <algorithm>

namespace {
const QByteArray utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The whitespace that ends a key and is skipped before one (that of the C locale).
bool isWhitespace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Position of a character in the key order: its Windows-1251 byte, or past every byte.
int rank(QChar c) {
    if (c.unicode() < 0x80)
        return c.unicode();
    const QStringView one(&c, 1);
    if (fitsCp1251(one))
        return static_cast<unsigned char>(toCp1251(one).at(0));
    return 0x100 + c.unicode();
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}
} // namespace

bool Settings::KeyOrder::operator()(const QString& a, const QString& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](QChar x, QChar y) { return rank(x) < rank(y); });
}

Settings::Settings(const QString& folder)
    : path(folder + QDir::separator() + QStringLiteral("ini.txt")),
      values{{"Language", "E"},        {"DreamFontName", "Lucida Console"},
             {"DreamFontSize", "10"},  {"DreamFontColor", "0"},
             {"DreamFontBold", "0"},   {"DreamFontItalic", "0"},
             {"DreamFontUnderl", "0"}, {"LucidFontName", "Sylfaen"},
             {"LucidFontSize", "12"},  {"LucidFontColor", "0x00ff0000"},
             {"LucidFontBold", "0"},   {"LucidFontItalic", "0"},
             {"LucidFontUnderl", "0"}} {
    qCDebug(lcTrace) << "opening the settings file" << path;
    load();
}

Settings::~Settings() {
    try {
        if (!saved)
            save();
        qCDebug(lcTrace) << "settings saved to" << path;
    } catch (const std::exception& error) {
        // The run is ending; the user's settings of this run are lost, but nothing else is.
        qWarning("%s", error.what());
    }
}

QString Settings::value(const QString& key) {
    const auto [entry, added] = values.try_emplace(key);
    saved = saved && !added;
    return entry->second;
}

void Settings::setValue(const QString& key, const QString& value) {
    values[key] = value;
    saved = false;
}

void Settings::load() {
    QFile file(path);
    if (!file.exists()) {
        // Not created here: a run that ends without saving must not leave an empty file
        // behind. The first save writes it whole.
        qCDebug(lcTrace) << "no settings file yet: the defaults stay";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read the settings file \"%s\": %s; using the defaults",
                 qUtf8Printable(nativePath(path)), qUtf8Printable(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    const QString text = bytes.startsWith(utf8Bom)
                             ? QString::fromUtf8(QByteArrayView(bytes).sliced(utf8Bom.size()))
                             : fromCp1251(bytes);

    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipWhitespace = [&] {
        while (i < size && isWhitespace(text[i]))
            ++i;
    };
    skipWhitespace();
    if (i == size) {
        qCDebug(lcTrace) << "settings file empty: the defaults stay";
        return;
    }
    while (i < size) {
        const qsizetype keyStart = i;
        while (i < size && !isWhitespace(text[i]))
            ++i;
        const QString key = text.sliced(keyStart, i - keyStart);
        // The separator; a key that ends its line has an empty value, and the next line
        // stays a line of its own.
        if (i < size && text[i] != u'\n')
            ++i;
        qsizetype lineEnd = text.indexOf(u'\n', i);
        if (lineEnd < 0)
            lineEnd = size;
        QString value = text.sliced(i, lineEnd - i);
        if (value.endsWith(u'\r'))
            value.chop(1);
        values[key] = value;
        i = lineEnd;
        skipWhitespace();
    }
    qCDebug(lcTrace) << "settings loaded";
}

void Settings::save() {
    QString text;
    bool cp1251 = true;
    for (const auto& [key, value] : values) {
        text += key + u' ' + value + QStringLiteral("\r\n");
        cp1251 = cp1251 && fitsCp1251(key) && fitsCp1251(value);
    }
    // Windows-1251 as the file has always been; UTF-8 only when a character would not fit.
    const QByteArray bytes = cp1251 ? toCp1251(text) : utf8Bom + text.toUtf8();

    try {
        writeFileWhole(path, bytes);
    } catch (const SaveError& error) {
        throw Error(
            QCoreApplication::translate("Settings", "Cannot write the settings file \"%1\": %2")
                .arg(nativePath(path), error.reason()));
    }
    saved = true;
}
