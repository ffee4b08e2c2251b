/*
 * Settings-file fixtures for tests: the exact bytes of ini.txt for the defaults, one key per line
 * in key order with CRLF endings, and a helper that makes variants of it by replacing text.
 */
#pragma once

#include <QByteArray>
#include <initializer_list>
#include <utility>

// The settings file ini.txt as the defaults alone write it.
inline const QByteArray defaultSettingsFile = QByteArrayLiteral("DreamFontBold 0\r\n"
                                                                "DreamFontColor 0\r\n"
                                                                "DreamFontItalic 0\r\n"
                                                                "DreamFontName Lucida Console\r\n"
                                                                "DreamFontSize 10\r\n"
                                                                "DreamFontUnderl 0\r\n"
                                                                "Language E\r\n"
                                                                "LucidFontBold 0\r\n"
                                                                "LucidFontColor 0x00ff0000\r\n"
                                                                "LucidFontItalic 0\r\n"
                                                                "LucidFontName Sylfaen\r\n"
                                                                "LucidFontSize 12\r\n"
                                                                "LucidFontUnderl 0\r\n");

// The default file with some of its text replaced (or lines inserted beside a default line).
inline QByteArray
defaultSettingsWith(std::initializer_list<std::pair<QByteArray, QByteArray>> changes) {
    QByteArray file = defaultSettingsFile;
    // The pairs are applied in order, so a later pair sees the earlier changes. Replacing
    // "Language E" with "Language R" changes one value, while replacing a whole line with new
    // lines followed by that line inserts them.
    for (const auto& [before, after] : changes) {
        // The text must occur exactly once, so that a change can neither miss nor touch two lines;
        // Q_ASSERT checks this in debug builds only.
        Q_ASSERT(file.count(before) == 1);
        file.replace(before, after);
    }
    return file;
}
