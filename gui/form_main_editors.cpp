// Editing the cells of the unlocked row: the pending edit and its commit.
#include "gui/form_main.h"

#include "core/assertion.h"
#include "core/dream.h"

namespace {
const char* const SOURCE = "gui/form_main";
}

void TForm1::CommitPendingEdit() {
    if (pendingCol != NO_COLUMN && pendingRow != NO_ROW && !pendingText.isEmpty() &&
        pendingRow - 1 < dreams->GetCount()) {
        SOMNARA_ASSERT(pendingCol <= TEXT_COLUMN, SOURCE);
        // The Lock column has no value, and the text stores itself as it is typed.
        if (pendingCol < LOCK_COLUMN)
            dreams->SetCellText(pendingRow, pendingCol, pendingText); // throws if it does not convert
    }
    pendingCol = NO_COLUMN;
    pendingRow = NO_ROW;
    pendingText.clear();
}
