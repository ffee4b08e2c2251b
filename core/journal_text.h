#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <string_view>
#include <vector>

// The text of data.xml as the journal document holds it: the file's own Windows-1251 bytes,
// parsed where they lie. The code page writes the XML structure in ASCII, so the parser needs
// no conversion, and a value keeps its escapes and character references until it is read
// (decodeText) or replaced (encodeText). A file in another encoding is turned into this form
// once, at load; what cannot be turned into it faithfully is refused there.

// Windows-1251 leaves this byte undefined; Qt's converter maps it to the control character
// U+0098 all the same. A journal never holds it, so the character is written as a reference.
constexpr unsigned char undefinedCp1251Byte = 0x98;

// The names of the two encodings a journal is saved in, as a declaration writes them (no name
// is UTF-8).
bool isCp1251Name(QStringView name);
bool isUtf8Name(QStringView name);

// True for a text of blanks, tabs and line ends only, or none: layout between elements.
bool isBlank(std::string_view text);

// Reads a journal file into the document's form. The encoding is the one its byte order mark
// or its declaration names (none: UTF-8). Throws Error naming the file when it cannot be read,
// its encoding is not supported, its bytes are not valid in that encoding, or a character of
// its markup (a name, comment, processing instruction, CDATA section or document type) has no
// byte in Windows-1251; the last two with the line and column. `progress` gets the bytes read
// so far and the file's size.
QByteArray readJournalText(const QString& fileName,
                           const std::function<void(qint64 read, qint64 size)>& progress = {});

// Where offsets of the text that readJournalText gave lie in the file, as lines and columns
// counted in characters from 1; the file is read again. Offsets must be ascending.
struct TextPlace {
    int line = 0;
    int column = 0;
};
std::vector<TextPlace> placesInJournalFile(const QString& fileName,
                                           const std::vector<qsizetype>& offsets);

// "Cannot load '<fileName>': <what> at line <line>, column <column>": the journal file is damaged
// there.
Error damagedJournalError(const QString& fileName, const QString& what, TextPlace place);

// The character that a reference at the start of `text` stands for ("&amp;", "&#1078;",
// "&#x416;") and the reference's length, as the XML parser resolves them; length 0 when `text`
// does not start with one (so its "&" stands for itself). A number that names no character
// reads as U+FFFD.
struct Reference {
    char32_t character = 0;
    std::size_t length = 0;
};
Reference parseReference(std::string_view text);

// A value as the document holds it, read: the code page decoded, references resolved.
QString decodeText(std::string_view value);

// A text as the document holds it and a save writes it: Windows-1251, with "&", "<" and ">"
// escaped, and control characters and characters the code page lacks as references. A quote
// is escaped too when the text is an attribute's value.
QByteArray encodeText(QStringView text, bool attribute = false);
// How encodeText writes one character; `scratch` holds the bytes unless they are a fixed text.
std::string_view encodedCharacter(char32_t codePoint, bool attribute, char (&scratch)[16]);
