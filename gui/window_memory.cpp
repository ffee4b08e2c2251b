/*
 * Keeps the main window's state for each journal folder in the user's native settings store and
 * reads it back. recall opens the folder's group and takes each value only when it reads and lies
 * in range, leaving the rest empty. keep opens the same group and, through write, sets each value
 * that is present and removes each that is empty. The sort key is stored as a name from
 * sortKeyNames, looked up one way on reading and the other way on writing.
 */
#include "gui/window_memory.h"

#include <QDir>
#include <QSettings>
#include <array>

namespace {

using SortKey = DreamArrangement::SortKey;

// Pairs each sort key with the text stored for it. A key missing from sortKeyNames is kept as no
// key at all, and a stored name missing from it reads as empty.
struct SortKeyName {
    SortKey key;
    QLatin1StringView name;
};
constexpr std::array sortKeyNames{SortKeyName{SortKey::Date, QLatin1StringView("date")},
                                  SortKeyName{SortKey::Clarity, QLatin1StringView("clarity")},
                                  SortKeyName{SortKey::Duration, QLatin1StringView("duration")}};

// ~/.config/Somnara/state.conf on Linux, beside what the desktop keeps for other programs.
QSettings stateFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Somnara"),
                     QStringLiteral("state"));
}

// The folder's path makes the group, so that each journal has its own. Only single keys are
// ever written or removed: a journal in a folder below this one keeps its group inside it.
QString groupOf(const QString& journalFolder) {
    // For example, with /home/u as the current folder, "journal/" and "/home/u/x/../journal" both
    // give the group journals//home/u/journal.
    return QStringLiteral("journals/") + QDir::cleanPath(QDir(journalFolder).absolutePath());
}

// toInt fails both on a missing key and on text that is not a number, so either one gives an empty
// optional.
std::optional<int> readInt(const QSettings& settings, const QString& key) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

template <typename T> void write(QSettings& settings, const QString& key, std::optional<T> value) {
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

} // namespace

WindowMemory WindowMemory::recall(const QString& journalFolder) {
    QSettings settings = stateFile();
    settings.beginGroup(groupOf(journalFolder));
    WindowMemory memory;
    memory.geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    bool ok = false;
    const float share = settings.value(QStringLiteral("tableShare")).toFloat(&ok);
    // Only shares strictly between 0 and 1 are taken: 0.4 is kept, while 0, 1 or 1.5 leave it
    // empty.
    if (ok && share > 0 && share < 1)
        memory.tableShare = share;
    const QString sortKey = settings.value(QStringLiteral("sortKey")).toString();
    for (const SortKeyName& known : sortKeyNames)
        if (sortKey == known.name)
            memory.sortKey = known.key;
    const QString ascending = settings.value(QStringLiteral("ascending")).toString();
    if (ascending == QLatin1StringView("true") || ascending == QLatin1StringView("false"))
        memory.ascending = ascending == QLatin1StringView("true");
    memory.kindFilter = readInt(settings, QStringLiteral("kindFilter"));
    memory.currentRecord = readInt(settings, QStringLiteral("currentRecord"));
    if (memory.currentRecord && *memory.currentRecord < 0)
        memory.currentRecord.reset();
    return memory;
}

void WindowMemory::keep(const QString& journalFolder) const {
    QSettings settings = stateFile();
    settings.beginGroup(groupOf(journalFolder));
    settings.setValue(QStringLiteral("geometry"), geometry);
    write(settings, QStringLiteral("tableShare"), tableShare);
    std::optional<QString> sortKeyName;
    for (const SortKeyName& known : sortKeyNames)
        if (sortKey == known.key)
            sortKeyName = QString(known.name);
    write(settings, QStringLiteral("sortKey"), sortKeyName);
    write(settings, QStringLiteral("ascending"), ascending);
    write(settings, QStringLiteral("kindFilter"), kindFilter);
    write(settings, QStringLiteral("currentRecord"), currentRecord);
}
