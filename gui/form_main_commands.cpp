// The record and view commands of the main menu: New, Delete, sorting, filtering, and stepping
// through the records. Each one that changes the view's order or its records commits the
// pending edit first, so that the edit goes into the record on which it was made.
#include "gui/form_main.h"

#include "core/dream_store.h"
#include "core/error.h"
#include "core/strings.h"
#include "gui/about_dialog.h"
#include "gui/confirm_box.h"
#include "gui/dream_grid.h"
#include "gui/dream_table_model.h"
#include "gui/error_box.h"
#include "gui/lists_dialog.h"
#include "gui/options_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

void TForm1::ConnectCommands() {
    const auto command = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    command(new1, &TForm1::new1Click);
    command(Delete1, &TForm1::Delete1Click);
    command(Date1, &TForm1::Date1Click);
    command(Duration1, &TForm1::Duration1Click);
    command(Clarity1, &TForm1::Clarity1Click);
    command(Ascending1, &TForm1::Ascending1Click);
    command(All1, &TForm1::All1Click);
    command(dream2, &TForm1::dream2Click);
    command(Luciddream1, &TForm1::Luciddream1Click);
    command(OOBE1, &TForm1::OOBE1Click);
    command(Previous1, &TForm1::Previous1Click);
    command(Next1, &TForm1::Next1Click);
    command(Places1, &TForm1::Places1Click);
    command(Options1, &TForm1::Options1Click);
    command(About1, &TForm1::About1Click);
    command(Undo1, &TForm1::Undo1Click);
    command(Bold1, &TForm1::Bold1Click);
    command(Italic1, &TForm1::Italic1Click);
    command(Underlined1, &TForm1::Underlined1Click);
    command(Left1, &TForm1::Left1Click);
    command(Center1, &TForm1::Center1Click);
    command(Right1, &TForm1::Right1Click);
    command(Color1, &TForm1::Color1Click);
    command(Lucid1, &TForm1::Lucid1Click);
    sortItem = Date1;
    filterItem = All1;
}

void TForm1::CommitBeforeArranging(const std::function<void()>& restoreCheck) {
    // The menu moves an item's check mark before its handler runs. When the pending edit does
    // not convert, the command stops there and the mark goes back to the arrangement in force.
    try {
        CommitPendingEdit();
    } catch (const Error&) {
        restoreCheck();
        throw;
    }
}

void TForm1::ChangeView(const std::function<void()>& change) {
    // A record that cannot be read makes arranging fail and leaves the view in another order
    // (or unfiltered): the table and the pane follow it, with the lock closed, so that no typing
    // goes into a record other than the one shown; then the error is reported.
    try {
        change();
    } catch (const Error&) {
        unlockedRow = NO_ROW;
        const int count = dreams->count();
        if (currentRow > count)
            currentRow = count > 0 ? count : NO_ROW;
        ResetRows();
        ApplyRowMode(0);
        try {
            ShowCurrentDream();
        } catch (const Error&) {
            // the first error is the one to report
        }
        throw;
    }
}

void TForm1::CloseLock() {
    // The second half of closing the lock, once the view is arranged anew (unlockedRow is
    // already none): the pane in its locked state, no cell editor, the current record shown.
    ApplyRowMode(0);
    ComboBox1->hide();
    MaskEdit1->hide();
    ShowCurrentDream();
}

void TForm1::ResetRows() {
    // The rows are asked anew, which closes the grid's text editor; the other two editors go
    // with it, since the record under them may have changed. The focus cell keeps its place.
    const int column = std::max(0, Table->FocusColumn());
    model->Reset();
    ComboBox1->hide();
    MaskEdit1->hide();
    if (currentRow != NO_ROW && currentRow <= dreams->count())
        Table->PlaceFocus(column, currentRow);
}

void TForm1::SortBy(QAction* item, DreamArrangement::SortKey key) {
    CommitBeforeArranging([this] { sortItem->setChecked(true); });
    item->setChecked(true);
    sortItem = item;
    unlockedRow = NO_ROW;
    DreamArrangement& arrange = dreams->arrangement();
    arrange.setSortKey(key);
    ChangeView([&] { arrange.arrange(); });
    Table->viewport()->update();
    CloseLock();
}

void TForm1::Date1Click() {
    SortBy(Date1, DreamArrangement::SortKey::Date);
}

void TForm1::Clarity1Click() {
    SortBy(Clarity1, DreamArrangement::SortKey::Clarity);
}

void TForm1::Duration1Click() {
    SortBy(Duration1, DreamArrangement::SortKey::Duration);
}

void TForm1::Ascending1Click() {
    CommitBeforeArranging([this] { Ascending1->setChecked(!Ascending1->isChecked()); });
    unlockedRow = NO_ROW;
    DreamArrangement& arrange = dreams->arrangement();
    arrange.setAscending(Ascending1->isChecked());
    ChangeView([&] { arrange.arrange(); });
    Table->viewport()->update();
    CloseLock();
}

void TForm1::FilterBy(QAction* item, int kind) {
    CommitBeforeArranging([this] { filterItem->setChecked(true); });
    unlockedRow = NO_ROW;
    item->setChecked(true);
    filterItem = item;
    DreamArrangement& arrange = dreams->arrangement();
    arrange.setKindFilter(kind);
    ChangeView([&] { arrange.arrange(); });
    ResetRows();
    const int count = dreams->count();
    // Column 0: the selection handler must not take the move for a click on a Lock cell.
    if (count > 0 && currentRow > count)
        Table->MoveFocus(0, count);
    Table->viewport()->update();
    if (count > 0 && currentRow == NO_ROW)
        Table->MoveFocus(0, 1);
    if (count == 0) {
        currentRow = NO_ROW;
        ShowDreamPage(QString());
    }
    CloseLock();
}

void TForm1::All1Click() {
    FilterBy(All1, DreamArrangement::allKinds);
}

void TForm1::dream2Click() {
    FilterBy(dream2, 0);
}

void TForm1::Luciddream1Click() {
    FilterBy(Luciddream1, 1);
}

void TForm1::OOBE1Click() {
    FilterBy(OOBE1, 2);
}

void TForm1::new1Click() {
    CommitPendingEdit();
    // The new record is of the filtered kind, so it always shows; it is not selected, and the
    // current and unlocked rows keep their numbers.
    ChangeView([this] { dreams->newDream(); });
    ResetRows();
    const bool first = dreams->count() == 1;
    if (first)
        Table->MoveFocus(0, 1);
    Table->viewport()->update();
    // The new record may have taken the current row's place in the order.
    if (!first)
        ShowCurrentDream();
}

void TForm1::Delete1Click() {
    if (!Confirm(loadString(1)) || currentRow == NO_ROW)
        return;
    CommitPendingEdit();
    ChangeView([this] { dreams->deleteDream(currentRow - 1); });
    ResetRows();
    Table->viewport()->update();
    const int count = dreams->count();
    if (count == 0) {
        currentRow = NO_ROW;
        ShowDreamPage(QString());
        return;
    }
    // The last row becomes current; the grid scrolls its focus cell into sight, which puts the
    // last row at the bottom of the table.
    Table->MoveFocus(0, count);
}

void TForm1::Previous1Click() {
    if (currentRow == NO_ROW || currentRow == 1)
        return;
    // The grid keeps its focus cell in sight: from the top row it scrolls up by one row.
    Table->MoveFocus(0, currentRow - 1);
}

void TForm1::Next1Click() {
    if (currentRow == NO_ROW || currentRow == dreams->count())
        return;
    // From the bottom row the grid scrolls down by one row.
    Table->MoveFocus(0, currentRow + 1);
}

void TForm1::Places1Click() {
    Form2->exec();
}
void TForm1::Options1Click() {
    OptionsForm->exec();
}
void TForm1::About1Click() {
    AboutBox->exec();
}
