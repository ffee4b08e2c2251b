#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251, the code page of the program's files. A character that it cannot hold is
// written as a numeric character reference ("&#8364;"), which XML and HTML readers turn back
// into the character, so nothing the user typed is lost.
QString fromCp1251(QByteArrayView bytes);
QByteArray toCp1251(QStringView text);
bool fitsCp1251(QStringView text);
// The code page's byte for one character, or -1 when it has none.
int cp1251ByteOf(char32_t codePoint);

// The same conversions between Windows-1251 and UTF-8 bytes, for whole XML documents.
QByteArray cp1251ToUtf8(QByteArrayView bytes);
QByteArray utf8ToCp1251(QByteArrayView utf8);
