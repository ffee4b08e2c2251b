#include "gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {
// Where the build puts the program's catalogues, one somnara_<language>.qm for each language.
const char* const catalogueFolder = ":/i18n";
} // namespace

Translations::Translations(const QLocale& locale) {
    for (const QString& name : locale.uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return;
        if (!program.load(language, QStringLiteral("somnara"), QStringLiteral("_"),
                          QString::fromLatin1(catalogueFolder)))
            continue;
        QCoreApplication::installTranslator(&program);
        if (qt.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qt);
        return;
    }
}

Translations::~Translations() {
    // Removing a catalogue that was never installed does nothing.
    QCoreApplication::removeTranslator(&qt);
    QCoreApplication::removeTranslator(&program);
}
