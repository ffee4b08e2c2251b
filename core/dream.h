#pragma once

#include <QString>
#include <optional>

// One record with every field, read once: for the features that read whole records.
// A field that cannot be read is std::nullopt (an unreadable subject or text is empty).
struct Dream {
    int record = -1;                // index in the document's <Dreams> order
    std::optional<double> dateTime; // days since 30.12.1899, fraction = time of day
    std::optional<int> clock;       // index into the Clocks list
    QString subject;
    std::optional<int> type;     // 0 dream, 1 lucid dream, 2 out-of-body experience
    std::optional<int> place;    // index into Places
    std::optional<int> position; // index into Positions
    std::optional<int> clarity;  // -1: not rated
    std::optional<int> duration; // 0: not given
    QString text;                // the HTML fragment as stored
};
