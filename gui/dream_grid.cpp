#include "gui/dream_grid.h"

#include "gui/dream_table_model.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(DreamGrid::CellPainter paint, QObject* parent)
        : QStyledItemDelegate(parent), paintCell(std::move(paint)) {}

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

private:
    DreamGrid::CellPainter paintCell;
};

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

int DreamGrid::FocusColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

int DreamGrid::FocusRow() const {
    return currentIndex().isValid() ? DreamTableModel::TableRow(currentIndex()) : -1;
}

void DreamGrid::RedrawRow(int row) {
    if (row < 0)
        return;
    if (row == 0) {
        horizontalHeader()->viewport()->update();
        return;
    }
    const int modelRow = DreamTableModel::ModelRow(row);
    viewport()->update(QRect(0, rowViewportPosition(modelRow), viewport()->width(), rowHeight(modelRow)));
}

int DreamGrid::RowAt(int y) const {
    const int modelRow = rowAt(y);
    return modelRow < 0 ? -1 : DreamTableModel::TableRow(model()->index(modelRow, 0));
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
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click selects even the focus cell again: that is how its lock is closed.
    if (index.isValid() && event->button() == Qt::LeftButton && selectCell &&
        !selectCell(index.column(), DreamTableModel::TableRow(index)))
        return;
    QTableView::mousePressEvent(event);
}
