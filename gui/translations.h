#pragma once

#include <QLocale>
#include <QTranslator>

// The interface in the user's language: the program's own catalogue and Qt's (the standard
// buttons, the file and colour dialogs), installed in the application for as long as this object
// lives. The language is the first of the locale's languages that is English, in which the texts
// are written, or that the program has a catalogue for; English needs no catalogue, and neither
// does a language that the program does not speak, whose users see English. Qt's catalogue goes
// with the program's, so that a dialog never mixes two languages; one that is missing is no
// error. Needs the application object.
class Translations {
public:
    explicit Translations(const QLocale& locale);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    QTranslator program;
    QTranslator qt;
};
