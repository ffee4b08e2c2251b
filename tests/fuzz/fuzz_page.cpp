// Writes the page of any dream text, and prepares it for the page view, whole and cut short. An
// input whose first byte is below 12 sets one of the twelve font settings to the text of its
// first line first, so that odd settings meet the writer too.
#include "core/error.h"
#include "core/page.h"
#include "core/settings.h"
#include "core/view_page.h"
#include "fuzz_folder.h"

#include <cstdint>

namespace {
const char* const fontKeys[] = {"DreamFontName", "DreamFontSize",   "DreamFontColor",
                                "DreamFontBold", "DreamFontItalic", "DreamFontUnderl",
                                "LucidFontName", "LucidFontSize",   "LucidFontColor",
                                "LucidFontBold", "LucidFontItalic", "LucidFontUnderl"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Settings settings(fuzzFolder());
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString changedKey, previous;
    if (!bytes.isEmpty() && quint8(bytes[0]) < 12) {
        changedKey = QString::fromLatin1(fontKeys[int(bytes[0])]);
        const qsizetype lineEnd = bytes.indexOf('\n');
        previous = settings.value(changedKey);
        settings.setValue(changedKey,
                          QString::fromUtf8(bytes.mid(1, lineEnd < 0 ? -1 : lineEnd - 1)));
        bytes = lineEnd < 0 ? QByteArray() : bytes.mid(lineEnd + 1);
    }
    const QString text = QString::fromUtf8(bytes);
    const QString body = dreamTextToHtml(text);
    viewPage(body);
    viewPage(body, body.size() / 2);
    try {
        writePage(fuzzFolder() + QStringLiteral("/text.htm"), dreamPage(settings, text));
    } catch (const Error&) {
        // a colour setting that is not a number is reported to the user
    }
    if (!changedKey.isEmpty())
        settings.setValue(changedKey, previous); // the next input starts from the same settings
    return 0;
}
