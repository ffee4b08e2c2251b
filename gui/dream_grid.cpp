#include "gui/dream_grid.h"

#include "gui/dream_table_model.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// How the grid's own text editor opens on a cell of the unlocked row; a click on the focus
// cell opens it too (mouseReleaseEvent), since without a selection Qt's SelectedClicked never
// fires.
constexpr QAbstractItemView::EditTriggers CELL_EDIT_TRIGGERS =
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// Paints the cells, and gives the grid's own text editor. The editor only reports its text
// (the window keeps it as the pending edit and stores it itself), so nothing is ever written
// through the model; and it stays open until the focus cell really moves, so that a move the
// window refuses leaves it open with its text.
class DreamGrid::CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(CellPainter paint, DreamGrid* grid)
        : QStyledItemDelegate(grid), paintCell(std::move(paint)), grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        paintCell(*painter, index.column(), DreamTableModel::TableRow(index), option.rect);
        painter->restore();
        if (option.state & QStyle::State_HasFocus) { // the grid's focus mark
            painter->save();
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int column = index.column();
        const int row = DreamTableModel::TableRow(index);
        const std::optional<QString> text = InitialText(column, row);
        if (!text)
            return nullptr;
        auto* editor = new QLineEdit(*text, parent);
        editor->setFrame(false);
        // Connected after the initial text: opening the editor is no change of the cell.
        connect(editor, &QLineEdit::textChanged, grid,
                [grid = grid, column, row](const QString& changed) {
                    if (grid->setEditText)
                        grid->setEditText(column, row, changed);
                });
        return editor;
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (!editor)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Escape belongs to the editor, not to a shortcut of the window.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            event->accept();
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false; // a focus loss does not close it
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!grid->KeyPress(key))
            return true;
        if (IsEnter(key)) {
            grid->CloseCellEditor();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Back to the cell's own text, which becomes the pending text: what was typed is
            // dropped, not stored later.
            const QModelIndex index = grid->currentIndex();
            if (const std::optional<QString> text =
                    InitialText(index.column(), DreamTableModel::TableRow(index)))
                editor->setText(*text);
            grid->CloseCellEditor();
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // The grid moves its focus cell through the selector; the editor closes only if
            // the move happens.
            QCoreApplication::sendEvent(grid, event);
            return true;
        }
        return false;
    }

private:
    std::optional<QString> InitialText(int column, int row) const {
        return grid->getEditText ? grid->getEditText(column, row) : std::nullopt;
    }

    CellPainter paintCell;
    DreamGrid* grid;
};

namespace {
// The header is the grid's fixed row 0.
class HeaderRow : public QHeaderView {
public:
    HeaderRow(DreamGrid::CellPainter paint, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), paintCell(std::move(paint)) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The cell without its grid line, then the usual frame of a fixed cell.
        const QRect cell = rect.adjusted(0, 0, -1, -1);
        painter->save();
        paintCell(*painter, logicalIndex, 0, cell);
        painter->restore();
        painter->save();
        painter->setPen(palette().color(QPalette::Light));
        painter->drawLine(cell.topLeft(), cell.topRight());
        painter->drawLine(cell.topLeft(), cell.bottomLeft());
        painter->setPen(palette().color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    DreamGrid::CellPainter paintCell;
};
} // namespace

DreamGrid::DreamGrid(QWidget* parent) : QTableView(parent) {
    // The window paints the current row itself; Qt's selection would only hide it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setMouseTracking(true);
}

void DreamGrid::SetCellPainter(CellPainter painter) {
    setItemDelegate(new CellDelegate(painter, this));
    auto* header = new HeaderRow(painter, this);
    header->setSectionsClickable(false);
    setHorizontalHeader(header);
}

void DreamGrid::SetEditTextHandlers(EditTextGetter getter, EditTextSetter setter) {
    getEditText = std::move(getter);
    setEditText = std::move(setter);
}

bool DreamGrid::MoveFocus(int column, int row) {
    if (selectCell && !selectCell(column, row))
        return false;
    PlaceFocus(column, row);
    return true;
}

void DreamGrid::PlaceFocus(int column, int row) {
    const QModelIndex index = model()->index(DreamTableModel::ModelRow(row), column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index.isValid())
        scrollTo(index);
}

int DreamGrid::FocusColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

int DreamGrid::FocusRow() const {
    return currentIndex().isValid() ? DreamTableModel::TableRow(currentIndex()) : -1;
}

void DreamGrid::SetCellEditing(bool on) {
    cellEditing = on;
    setEditTriggers(on ? CELL_EDIT_TRIGGERS : NoEditTriggers);
    if (!on)
        CloseCellEditor();
}

QWidget* DreamGrid::CellEditor() const {
    return indexWidget(currentIndex());
}

void DreamGrid::CloseCellEditor() {
    // The editor's text is already the window's pending edit; closing writes nothing.
    if (QWidget* editor = CellEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DreamGrid::RedrawRow(int row) {
    if (row < 0)
        return;
    if (row == 0) {
        horizontalHeader()->viewport()->update();
        return;
    }
    const int modelRow = DreamTableModel::ModelRow(row);
    viewport()->update(
        QRect(0, rowViewportPosition(modelRow), viewport()->width(), rowHeight(modelRow)));
}

int DreamGrid::RowAt(int y) const {
    const int modelRow = rowAt(y);
    return modelRow < 0 ? -1 : DreamTableModel::TableRow(model()->index(modelRow, 0));
}

QRect DreamGrid::CellRect(int column, int row) const {
    return visualRect(model()->index(DreamTableModel::ModelRow(row), column));
}

QModelIndex DreamGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    if (!target.isValid() || target == currentIndex())
        return target;
    if (selectCell && !selectCell(target.column(), DreamTableModel::TableRow(target)))
        return currentIndex();
    return target;
}

void DreamGrid::mousePressEvent(QMouseEvent* event) {
    // Only a left click moves the focus cell, and only through the selector: the view would
    // move it for any button.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    pressedOnFocusCell = index.isValid() && index == currentIndex();
    // A click selects even the focus cell again: that is how its lock is closed.
    if (index.isValid() && selectCell &&
        !selectCell(index.column(), DreamTableModel::TableRow(index))) {
        pressedOnFocusCell = false;
        return;
    }
    QTableView::mousePressEvent(event);
}

void DreamGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with a button held would move the focus cell past the selector.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void DreamGrid::mouseReleaseEvent(QMouseEvent* event) {
    const bool clickedFocusCell = pressedOnFocusCell && event->button() == Qt::LeftButton &&
                                  indexAt(event->position().toPoint()) == currentIndex();
    pressedOnFocusCell = false;
    QTableView::mouseReleaseEvent(event);
    // The model tells where editing is allowed; the trigger itself is the click.
    if (clickedFocusCell && cellEditing && state() != EditingState)
        edit(currentIndex(), AllEditTriggers, event);
}

void DreamGrid::keyPressEvent(QKeyEvent* event) {
    if (!KeyPress(event->key()))
        return;
    if (IsEnter(event->key()) && cellEditing) {
        // Enter closes the text editor when it is open, else opens it.
        if (CellEditor())
            CloseCellEditor();
        else
            edit(currentIndex(), EditKeyPressed, event);
        return;
    }
    QTableView::keyPressEvent(event);
}
