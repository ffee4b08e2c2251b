#pragma once

#include "column.h"
#include "dream.h"
#include "journal_document.h"

#include <QString>

// Hears every change made through a DreamStore, once the document holds it and before the
// store arranges its view anew: a listener reads the records by their place in the document
// (Dream::record), never through the view. Records and name list entries are addressed as they
// were at the time of the change. Each listener overrides what it follows; the others do
// nothing.
class DreamStoreObserver {
public:
    virtual ~DreamStoreObserver() = default;

    // One field of a record was set; the record is read whole after the change.
    virtual void recordChanged(const Dream& /*dream*/, Column /*column*/) {}
    // A record was added behind the last one.
    virtual void recordAdded(const Dream& /*dream*/) {}
    // The record at this place was deleted: the ones behind it move one place down.
    virtual void recordDeleted(int /*record*/) {}
    virtual void nameAdded(NameListKind /*kind*/, const QString& /*name*/) {}
    virtual void nameRenamed(NameListKind /*kind*/, int /*i*/, const QString& /*name*/) {}
    // Entry i was blanked; it keeps its index.
    virtual void nameRemoved(NameListKind /*kind*/, int /*i*/) {}
};
