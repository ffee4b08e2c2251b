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
// (updateRecord, appendRecord, removeRecord).
//
// Records are addressed by their index in document order, as Dream::record is.
class DreamFinder {
public:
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

    // The view indexes (0 = the first row of the table) whose record holds the query, in
    // ascending order. recordAt gives the record at a view index, for the rowCount rows of the
    // table. A query of none but blanks finds nothing.
    QList<int> findRows(QStringView query, int rowCount,
                        const std::function<int(int viewIndex)>& recordAt) const;

private:
    static std::string foldedCopy(QStringView subject, QStringView text);

    std::vector<std::string> records;
};
