// Reads any bytes as ini.txt; what is saved must read back as the same settings.
#include "core/error.h"
#include "core/settings.h"
#include "fuzz_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const char* const keys[] = {
    "Language",        "DreamFontName",   "DreamFontSize",  "DreamFontColor", "DreamFontBold",
    "DreamFontItalic", "DreamFontUnderl", "LucidFontName",  "LucidFontSize",  "LucidFontColor",
    "LucidFontBold",   "LucidFontItalic", "LucidFontUnderl"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder();
    const QString fileName = folder + QStringLiteral("/ini.txt");
    writeFuzzFile(fileName, data, size);
    QStringList values;
    {
        Settings settings(folder);
        for (const char* key : keys)
            values << settings.value(QString::fromLatin1(key));
        try {
            settings.save();
        } catch (const Error& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::abort();
        }
    }
    // Compared again after a second save, so that keys the file held beyond the thirteen are
    // covered too: the second file must be the first byte for byte.
    QFile first(fileName);
    first.open(QIODevice::ReadOnly);
    const QByteArray firstBytes = first.readAll();
    first.close();
    Settings reread(folder);
    for (int i = 0; i < values.size(); ++i) {
        if (reread.value(QString::fromLatin1(keys[i])) != values[i]) {
            std::fprintf(stderr, "%s changed on saving\n", keys[i]);
            std::abort();
        }
    }
    reread.save();
    QFile second(fileName);
    second.open(QIODevice::ReadOnly);
    if (second.readAll() != firstBytes) {
        std::fprintf(stderr, "ini.txt changed when saved again\n");
        std::abort();
    }
    return 0;
}
