#pragma once

#include <QString>
#include <cstdint>

class Settings;

// The page of a dream text: a style block from the twelve font settings, then the text with
// its line feeds turned into "<BR>" and its lucid tags into styled blocks.

// Six lower-case hexadecimal digits red, green, blue of a colour value 0x00BBGGRR.
QString htmlColor(std::int32_t color);

// The text as it goes into the page; everything but the three translations stays as written.
QString dreamTextToHtml(const QString& text);

// The style block alone, from the dream and lucid fonts of the settings. A colour setting that
// is not a whole number throws its conversion error.
QString pageStyle(Settings& settings);

// The whole page: the style block, then the body. A colour setting that is not a whole number
// throws its conversion error.
QString dreamPage(Settings& settings, const QString& text);

// Replaces the file whole with the page in Windows-1251 (other characters as references) and
// CR LF line ends; throws Error when it cannot.
void writePage(const QString& fileName, const QString& page);
