#pragma once

// Journals for the benchmarks, made up the way people keep them: Russian and English subjects
// and texts, texts with markup, a lucid passage, character references and dream signs, dreams
// written down days after they happened, several dreams on one night at the same bedtime hours,
// unrated clarities (-1) and durations not given (0). The same shape and size always give the
// same journal.

#include "core/dream.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

constexpr std::uint64_t journalSeed = 20240607; // with the number of records

struct JournalShape {
    int records = 1000;
    int dreamsPerDay = 1;  // on average: a day holds from 1 to 2 * dreamsPerDay - 1
    int textLength = 0;    // characters of a text on average, in whole sentences; 0: no texts
    int textSpread = 10;   // percent of textLength by which a text may be shorter or longer
    int textPercent = 100; // of the records that have a text
};

// The names that the records' indexes refer to: the default lists, with the places that a
// user adds.
struct JournalLists {
    QStringList clocks;
    QStringList types;
    QStringList places;
    QStringList positions;
};

const JournalLists& generatedLists();

std::vector<Dream> generatedDreams(const JournalShape& shape);

// Writes the journal to the file at path (making its folder if need be) as the store writes
// it: Windows-1251, tab indentation, the lists, then the records with their fields in the
// store's order. Returns the size of the file; throws Error when it cannot be written.
qint64 writeGeneratedJournal(const QString& path, const JournalShape& shape);
