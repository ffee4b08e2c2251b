#pragma once

#include "core/column.h"

#include <QTableView>

class DreamDelegate;
class DreamTableModel;

// The dream table's grid. Its cells and its row state are the model's, its editors the
// delegate's; the grid keeps what is its own: every move of its focus cell goes through
// select(), which commits the pending edit first and refuses the move when that fails, and the
// pending edit itself. That is what the user last put into an editor of the focus cell; it
// outlives the editor that made it and is written into its record when the focus cell moves,
// when Enter is pressed, and when a command is about to change the view.
class DreamTableView : public QTableView {
    Q_OBJECT
public:
    // What selecting a cell does to its row's lock.
    enum class LockChange { Keep, Toggle, Open };

    DreamTableView(DreamTableModel* model, QWidget* parent);

    // The selection handler, run before the focus cell moves to a cell: commits the pending
    // edit, makes the cell's row current and changes its lock as asked; the date and list
    // editors close. False, with the focus back in the open editor, when the pending edit does
    // not convert (the error is shown). Only the user's own request opens or closes a lock: a
    // click on a Lock cell, or Space or Enter on it; the arrow keys never do.
    bool select(const QModelIndex& cell, LockChange lock = LockChange::Keep);
    // Moves the focus cell through select(); false when it refused.
    bool moveFocus(int row, Column column = Column::Date, LockChange lock = LockChange::Keep);
    // Moves the focus cell to the cell with its row unlocked, and opens the cell's editor with
    // the keyboard focus in it, so that typing goes straight into the cell. False when the
    // move was refused.
    bool startEditing(int row, Column column);
    // Before the window closes: select() for the first row and a column other than the focus
    // cell's, which commits the pending edit. False when it does not convert.
    bool selectBeforeClose();
    // Writes the pending edit into its record and clears it; false, with the edit kept, when
    // the text does not convert (the error is shown).
    bool commitPendingEdit();
    // Closes the open cell editor; its edit stays pending.
    void closeEditors();

signals:
    // select() changed the current row or the lock: the pane follows.
    void cellSelected();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab, from the focus cell or from a cell's editor, leave the table.
    bool focusNextPrevChild(bool next) override;
    // Also called when only the viewport changes its size, as when the scroll bar comes or goes.
    void resizeEvent(QResizeEvent* event) override;
    // Typing never jumps to a matching row: only select() moves the focus cell.
    void keyboardSearch(const QString&) override {}

private:
    struct PendingEdit {
        int row = -1;
        int column = -1;
        QString text;
    };

    void connectEditing();
    void placeFocus(int row, int column);
    void layoutColumns();
    bool store(const QModelIndex& cell, const QString& text);
    void leaveEditor();
    void closeDateOrListEditor();
    QWidget* openEditor() const;
    bool listEditorOpen() const;

    DreamTableModel* dreams;
    DreamDelegate* delegate;
    PendingEdit pending;
    int focusColumnBeforeReset = 0;
    bool pressedOnFocusCell = false;
};
