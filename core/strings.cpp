/*
 * Maps a one-based id to a fixed English string, e.g. id 3 gives "morning". Only id 1 goes through
 * the translator, under the StringTable context.
 */
#include "strings.h"

#include "error.h"

#include <QCoreApplication>

QString loadString(int id) {
    static const char* const table[] = {
        QT_TRANSLATE_NOOP("StringTable", "Do you really want to delete the record?"),
        "time",
        "morning",
        "day",
        "evening",
        "night",
        "?",
        "dream",
        "lucid",
        "OOBE",
        "home",
        "?",
        "back",
        "venter",
        "left side",
        "right side",
    };
    // Ids run from 1 to the table's size, so 0 and 17 both throw.
    if (id < 1 || id > int(std::size(table)))
        throw Error(QStringLiteral("No string with id %1").arg(id));
    if (id == 1)
        return QCoreApplication::translate("StringTable", table[0]);
    return QString::fromLatin1(table[id - 1]);
}
