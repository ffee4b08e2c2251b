#pragma once

#include <QTableView>
#include <functional>

// The dream table's grid: a table view whose cells and header are painted by the window and
// whose focus cell moves only with the window's consent. Rows are the window's table rows
// (row 0 is the header, row 1 the first record); the model does the conversion.
class DreamGrid : public QTableView {
    Q_OBJECT
public:
    // Paints one cell, the header's cells included (row 0), into its rectangle.
    using CellPainter = std::function<void(QPainter& painter, int column, int row, const QRect& rect)>;
    // Asked before the focus cell moves to a cell, by mouse, keyboard or command; a false answer
    // keeps the focus where it is.
    using CellSelector = std::function<bool(int column, int row)>;

    explicit DreamGrid(QWidget* parent);

    void SetCellPainter(CellPainter painter);
    void SetCellSelector(CellSelector selector) { selectCell = std::move(selector); }

    // Moves the focus cell there through the selector; false when it refused.
    bool MoveFocus(int column, int row);
    // Puts the focus cell there without asking, as after the view was rebuilt.
    void PlaceFocus(int column, int row);
    int FocusColumn() const;
    int FocusRow() const;

    // Repaints every visible cell of one row (row 0: the header).
    void RedrawRow(int row);
    // The row of the table under a point of the viewport, or -1.
    int RowAt(int y) const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CellSelector selectCell;
};
