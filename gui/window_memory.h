#pragma once

#include "core/dream_arrangement.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the main window remembers of a journal from one run to the next: its place and size,
// the table's share of its height, the view's order and filter, and the record that was
// current, by its place in the document. It is kept in a state file of the desktop's settings
// (QSettings), one group per journal folder, and never in ini.txt, whose lines other programs
// read. A value that is missing or does not read is left empty, and the window keeps its own.
struct WindowMemory {
    QByteArray geometry; // QWidget::saveGeometry()
    std::optional<float> tableShare;
    std::optional<DreamArrangement::SortKey> sortKey;
    std::optional<bool> ascending;
    std::optional<int> kindFilter; // DreamArrangement::allKinds or a type index
    std::optional<int> currentRecord;

    // What was kept for the journal in that folder; all empty for a folder never seen.
    static WindowMemory recall(const QString& journalFolder);
    // Replaces what was kept for that folder.
    void keep(const QString& journalFolder) const;
};
