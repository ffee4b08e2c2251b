#pragma once

#include <QStringList>
#include <QStringView>

// The dream signs of a dream text: the words its page shows as "#sign". A sign is a "#" that
// starts a word (nothing but white space or punctuation before it), then letters, digits,
// combining marks, "_" and "-" of any script, with at least one letter among them; hyphens at
// its end are punctuation, not part of it. The text is read as its page shows it, so a "#"
// inside a tag is no sign, and a reference such as "&#1105;" is its character, never a sign.
//
// Each sign once, in the order of first appearance and as first written, without the "#";
// signs that differ only as the find's comparison ignores (case, "ё") are the same sign.
QStringList dreamSigns(QStringView html);
