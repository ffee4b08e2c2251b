#pragma once

#include <QList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Finds the records whose subject or text holds a query, the way text_folding.h compares
// (any case in any script, "ё" as "е", white space runs as one blank), in the text as the page
// shows it (plain_text.h): tags never match, references match as the characters they stand for.
//
// It keeps a folded copy of each record's subject and plain text: one byte for each character
// of the scripts a journal is mostly written in (ASCII, Cyrillic, Western European letters,
// typographic punctuation), five bytes for any other. A find is then a byte search over these
// copies and reads neither the document nor the markup. The copies are built once
// (appendRecord for each record in document order) and kept current by the store's changes
// (updateRecord, appendRecord, removeRecord). They cost about one byte for each character of a
// record's subject and plain text, and some 50 bytes more for each record.
//
// Records are addressed by their index in document order, as Dream::record is.
//
// A find over a million records takes a few tenths of a second, so a window that searches as
// the user types runs it a slice at a time between events (FindRun) instead of all at once.
class DreamFinder {
public:
    // A find in progress, advanced a slice of records at a time. It reads the finder's copies
    // as they are when each slice is searched: after a change of the records, start a new one.
    class FindRun {
    public:
        // Searches the next records, at most `records` of them; false once every record has
        // been searched (at once for a query of none but blanks).
        bool advance(int records);
        bool finished() const;

        // The view indexes (0 = the first row of the table) whose record holds the query, in
        // ascending order, among the records searched so far. recordAt gives the record at a
        // view index, for the rowCount rows of the table.
        QList<int> rows(int rowCount, const std::function<int(int viewIndex)>& recordAt) const;

    private:
        friend class DreamFinder;
        FindRun(const DreamFinder& finder, QStringView query);

        const DreamFinder* finder;
        std::string needle;
        std::vector<char> holds; // by record
        int next = 0;            // the first record not yet searched
    };

    int count() const { return int(records.size()); }

    // A record added behind the last one.
    void appendRecord(QStringView subject, QStringView text);
    // A record whose subject or text changed.
    void updateRecord(int record, QStringView subject, QStringView text);
    // A record deleted: the records behind it move one index down.
    void removeRecord(int record);
    void clear();

    // The bytes that the copies take, bookkeeping included.
    std::int64_t memoryUsage() const;

    // A find of the query over every record, not yet begun.
    FindRun start(QStringView query) const { return FindRun(*this, query); }

    // The whole find at once: the view indexes whose record holds the query, as FindRun::rows.
    // A query of none but blanks finds nothing.
    QList<int> findRows(QStringView query, int rowCount,
                        const std::function<int(int viewIndex)>& recordAt) const;

private:
    static std::string foldedCopy(QStringView subject, QStringView text);

    std::vector<std::string> records;
};
