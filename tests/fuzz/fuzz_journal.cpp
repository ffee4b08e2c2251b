// Loads any bytes as data.xml, reads every cell of every record, arranges by every key and
// filter, and saves; a journal that was saved must load again.
#include "core/dream_store.h"
#include "core/error.h"
#include "core/journal_document.h"
#include "fuzz_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void readEverything(DreamStore& store) {
    for (int row = 0; row <= store.count(); ++row) {
        for (int column = 0; column < tableColumnCount; ++column) {
            try {
                store.cellText(row, Column(column));
            } catch (const Error&) {
                // an unreadable value is reported to the user, not a fault
            }
        }
        if (row > 0)
            store.dream(row - 1);
    }
    for (auto kind :
         {NameListKind::Clocks, NameListKind::Types, NameListKind::Places, NameListKind::Positions})
        store.names(kind);
}

void arrangeEveryWay(DreamStore& store) {
    DreamArrangement& arrangement = store.arrangement();
    for (auto key : {DreamArrangement::SortKey::Date, DreamArrangement::SortKey::Clarity,
                     DreamArrangement::SortKey::Duration}) {
        for (bool ascending : {true, false}) {
            for (int kind : {DreamArrangement::allKinds, 0, 1, 2}) {
                arrangement.setSortKey(key);
                arrangement.setAscending(ascending);
                arrangement.setKindFilter(kind);
                try {
                    arrangement.arrange();
                } catch (const Error&) {
                }
                for (int i = 0; i < arrangement.count(); ++i)
                    arrangement.record(i);
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzzFolder();
    const QString fileName = folder + QStringLiteral("/data.xml");
    writeFuzzFile(fileName, data, size);
    bool saved = false;
    try {
        DreamStore store(folder, fuzzRegional());
        readEverything(store);
        arrangeEveryWay(store);
        store.save();
        saved = true;
    } catch (const Error&) {
        // refused at load, or a save that said why: the user is told
    }
    if (saved) {
        try {
            JournalDocument again(fileName, fuzzRegional().decimalSeparator);
            again.root();
        } catch (const Error& error) {
            std::fprintf(stderr, "The saved journal does not load again: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
