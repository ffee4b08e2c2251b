#pragma once

#include <QTableView>
#include <functional>
#include <optional>

// The dream table's grid: a table view whose cells and header are painted by the window and
// whose focus cell moves only with the window's consent. Rows are the window's table rows
// (row 0 is the header, row 1 the first record); the model does the conversion.
class DreamGrid : public QTableView {
    Q_OBJECT
public:
    // Paints one cell, the header's cells included (row 0), into its rectangle.
    using CellPainter =
        std::function<void(QPainter& painter, int column, int row, const QRect& rect)>;
    // Asked before the focus cell moves to a cell, by mouse, keyboard or command; a false answer
    // keeps the focus where it is.
    using CellSelector = std::function<bool(int column, int row)>;
    // The initial text of the grid's own text editor on a cell, or none when the window edits
    // that cell with an editor of its own (the grid then opens nothing).
    using EditTextGetter = std::function<std::optional<QString>(int column, int row)>;
    // Every change of the text editor's text.
    using EditTextSetter = std::function<void(int column, int row, const QString& text)>;
    // A key pressed in the table or in its text editor, before the grid handles it; a false
    // answer (the handler failed) consumes the key.
    using KeyHandler = std::function<bool(int key)>;

    explicit DreamGrid(QWidget* parent);

    void SetCellPainter(CellPainter painter);
    void SetCellSelector(CellSelector selector) { selectCell = std::move(selector); }
    void SetEditTextHandlers(EditTextGetter getter, EditTextSetter setter);
    void SetKeyHandler(KeyHandler handler) { keyPress = std::move(handler); }

    // Moves the focus cell there through the selector; false when it refused.
    bool MoveFocus(int column, int row);
    // Puts the focus cell there without asking, as after the view was rebuilt.
    void PlaceFocus(int column, int row);
    int FocusColumn() const;
    int FocusRow() const;

    // Cell editing on: the text editor opens on the focus cell with F2, Enter, a typed
    // character or a click on the focus cell, where the model allows editing. Off closes it.
    void SetCellEditing(bool on);
    // The open text editor, or null.
    QWidget* CellEditor() const;

    // Repaints every visible cell of one row (row 0: the header).
    void RedrawRow(int row);
    // The row of the table under a point of the viewport, or -1.
    int RowAt(int y) const;
    // A cell's rectangle in the viewport, without its grid lines.
    QRect CellRect(int column, int row) const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typing never jumps to a matching row: only the selector moves the focus cell.
    void keyboardSearch(const QString&) override {}

private:
    class CellDelegate;

    bool KeyPress(int key) { return !keyPress || keyPress(key); }
    void CloseCellEditor();

    CellSelector selectCell;
    EditTextGetter getEditText;
    EditTextSetter setEditText;
    KeyHandler keyPress;
    bool cellEditing = false;
    bool pressedOnFocusCell = false;
};
