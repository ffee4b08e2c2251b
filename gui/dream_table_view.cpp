#include "gui/dream_table_view.h"

#include "gui/colors.h"
#include "gui/dream_delegate.h"
#include "gui/dream_table_model.h"
#include "gui/error_box.h"
#include "gui/keys.h"
#include "gui/object_names.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int cellHeight = 16;
constexpr int tableMinHeight = 80;
constexpr std::int32_t tableColor = 15855060; // 212, 237, 241

// Share of each column in the table's width; the Lock column takes what the others leave.
constexpr float dateTimeColumnRatio = 1.75f;
constexpr float clockColumnRatio = 0.75f;
constexpr float subjectColumnRatio = 1.75f;
constexpr float typeColumnRatio = 0.75f;
constexpr float placeColumnRatio = 1.25f;
constexpr float positionColumnRatio = 1.25f;
constexpr float clarityColumnRatio = 0.5f;
constexpr float durationColumnRatio = 0.5f;
constexpr float lockColumnRatio = 0.5f;
static_assert(dateTimeColumnRatio + clockColumnRatio + subjectColumnRatio + typeColumnRatio +
                      placeColumnRatio + positionColumnRatio + clarityColumnRatio +
                      durationColumnRatio + lockColumnRatio ==
                  tableColumnCount,
              "the column ratios must share out the whole width");

// The header row, painted like the records' cells from the model's header roles (its grey
// ground among them), in a fixed cell's frame.
class HeaderRow : public QHeaderView {
public:
    explicit HeaderRow(QTableView* table) : QHeaderView(Qt::Horizontal, table), table(table) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        // The cell without its grid line, then the frame.
        const QRect cell = rect.adjusted(0, 0, -1, -1);
        painter->save();
        DreamDelegate::paintCell(
            *painter, cell, table->font(),
            [this, section](int role) { return model()->headerData(section, orientation(), role); },
            table->palette().color(QPalette::Button));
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
    QTableView* table;
};

} // namespace

DreamTableView::DreamTableView(DreamTableModel* model, QWidget* parent)
    : QTableView(parent), dreams(model), delegate(new DreamDelegate(this)) {
    setObjectName(ObjectName::MainWindow::dreamTable);
    setMinimumHeight(tableMinHeight);
    setPaletteColor(this, QPalette::Base, tableColor);
    // The model paints the current row itself; Qt's selection would only hide it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setMouseTracking(true);
    // The columns always share out the client width exactly, so there is nothing to scroll to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* header = new HeaderRow(this);
    header->setSectionsClickable(false);
    setHorizontalHeader(header);
    // Every row has the same height (a cell and its grid line), so a repaint costs only the
    // rows on screen, however long the journal.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(cellHeight + 1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    header->setFixedHeight(cellHeight + 1);
    // layoutColumns decides every width, down to nothing in a very narrow window.
    header->setMinimumSectionSize(0);
    setItemDelegate(delegate);
    setModel(model);
    // The model allows editing only in the unlocked row. A click on the focus cell opens its
    // editor too (mouseReleaseEvent), since without a selection Qt's SelectedClicked never fires.
    setEditTriggers(EditKeyPressed | AnyKeyPressed);
    // The arrow keys move the focus cell; Tab moves the keyboard focus on to the pane.
    setTabKeyNavigation(false);
    connectEditing();
    if (dreams->currentRow() != DreamTableModel::noRow)
        placeFocus(dreams->currentRow(), int(Column::Date));
}

void DreamTableView::connectEditing() {
    connect(delegate, &DreamDelegate::valueEdited, this, [this](const QString& text) {
        pending = {currentIndex().row(), currentIndex().column(), text};
    });
    connect(delegate, &DreamDelegate::leaveRequested, this, &DreamTableView::leaveEditor);
    // Escape leaves the cell as it was: nothing typed into the editor is stored later.
    connect(delegate, &DreamDelegate::editCancelled, this, [this] { pending = PendingEdit(); });
    // The list editor does not follow its cell out of sight: a scroll closes it as Enter does.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (listEditorOpen())
            leaveEditor();
    });
    // A new view of the store closes every editor and forgets the focus cell; the focus cell
    // comes back to its column on the current row, if that row is still there.
    connect(dreams, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { focusColumnBeforeReset = std::max(0, currentIndex().column()); });
    connect(dreams, &QAbstractItemModel::modelReset, this, [this] {
        const int row = dreams->currentRow();
        if (row != DreamTableModel::noRow && row < dreams->rowCount())
            placeFocus(row, focusColumnBeforeReset);
    });
}

bool DreamTableView::select(const QModelIndex& cell, LockChange lock) {
    // Only a pending edit that does not convert refuses the move; it leaves the cell's editor
    // open, and in use.
    if (!commitPendingEdit()) {
        if (QWidget* editor = openEditor())
            editor->setFocus();
        return false;
    }
    if (!cell.isValid())
        return true; // an empty view has no row to select
    dreams->setCurrentRow(cell.row());
    if (lock != LockChange::Keep) {
        const QModelIndex padlock = cell.siblingAtColumn(int(Column::Lock));
        const bool locked = padlock.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const bool unlock = locked || lock == LockChange::Open;
        dreams->setData(padlock, unlock ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    emit cellSelected();
    closeDateOrListEditor();
    return true;
}

bool DreamTableView::moveFocus(int row, Column column, LockChange lock) {
    if (!select(dreams->index(row, int(column)), lock))
        return false;
    placeFocus(row, int(column));
    return true;
}

bool DreamTableView::startEditing(int row, Column column) {
    if (!moveFocus(row, column, LockChange::Open))
        return false;
    setFocus();
    return edit(currentIndex(), EditKeyPressed, nullptr);
}

bool DreamTableView::selectBeforeClose() {
    const int focusColumn = currentIndex().column();
    return select(dreams->index(0, focusColumn > 0 ? focusColumn - 1 : 1));
}

bool DreamTableView::commitPendingEdit() {
    // An empty text is never stored: clearing a cell and leaving it keeps its value.
    if (!pending.text.isEmpty() && pending.row >= 0 && pending.row < dreams->rowCount() &&
        !store(dreams->index(pending.row, pending.column), pending.text))
        return false;
    pending = PendingEdit();
    return true;
}

void DreamTableView::closeEditors() {
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool DreamTableView::store(const QModelIndex& cell, const QString& text) {
    if (dreams->setData(cell, text))
        return true;
    showError(dreams->errorString());
    return false;
}

void DreamTableView::placeFocus(int row, int column) {
    const QModelIndex index = dreams->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index.isValid())
        scrollTo(index);
}

void DreamTableView::leaveEditor() {
    // Leaving the cell and coming back runs select() twice: it commits the edit and closes the
    // editor. A commit that fails keeps the focus, and the editor, in place. The editors never
    // sit in the Lock column, so there is always a column to the right.
    const QModelIndex cell = currentIndex();
    if (!moveFocus(cell.row(), Column(cell.column() + 1)))
        return;
    moveFocus(cell.row(), Column(cell.column()));
    setFocus();
}

QWidget* DreamTableView::openEditor() const {
    return indexWidget(currentIndex());
}

bool DreamTableView::listEditorOpen() const {
    return openEditor() &&
           DreamDelegate::editorFor(Column(currentIndex().column())) == DreamDelegate::Editor::List;
}

void DreamTableView::closeDateOrListEditor() {
    const DreamDelegate::Editor kind = DreamDelegate::editorFor(Column(currentIndex().column()));
    if (kind == DreamDelegate::Editor::Date || kind == DreamDelegate::Editor::List)
        closeEditors();
}

bool DreamTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const DreamDelegate::Editor kind = DreamDelegate::editorFor(Column(index.column()));
    // The key that opens the date or the list editor is not typed into it: it only opens it.
    const bool typedKeyOpens = trigger == AnyKeyPressed && (kind == DreamDelegate::Editor::Date ||
                                                            kind == DreamDelegate::Editor::List);
    if (!QTableView::edit(index, trigger, typedKeyOpens ? nullptr : event))
        return false;
    // The view selects the whole text of a line edit that it opens; the date editor starts with
    // its caret in front of the day instead, so that typing overwrites the date from the start.
    if (kind == DreamDelegate::Editor::Date) {
        if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index))) {
            editor->deselect();
            editor->setCursorPosition(0);
        }
    }
    return true;
}

QModelIndex DreamTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
    if (!target.isValid() || target == currentIndex())
        return target;
    return select(target) ? target : currentIndex();
}

void DreamTableView::mousePressEvent(QMouseEvent* event) {
    // Only a left click moves the focus cell, and only through select(): the view would move
    // it for any button.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    pressedOnFocusCell = index.isValid() && index == currentIndex();
    // A click selects even the focus cell again: that is how its lock is closed.
    const bool onPadlock = Column(index.column()) == Column::Lock;
    if (index.isValid() && !select(index, onPadlock ? LockChange::Toggle : LockChange::Keep)) {
        pressedOnFocusCell = false;
        return;
    }
    QTableView::mousePressEvent(event);
}

void DreamTableView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with a button held would move the focus cell past select().
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void DreamTableView::mouseReleaseEvent(QMouseEvent* event) {
    const bool clickedFocusCell = pressedOnFocusCell && event->button() == Qt::LeftButton &&
                                  indexAt(event->position().toPoint()) == currentIndex();
    pressedOnFocusCell = false;
    QTableView::mouseReleaseEvent(event);
    // The model tells where editing is allowed; the trigger itself is the click.
    if (clickedFocusCell && state() != EditingState)
        edit(currentIndex(), AllEditTriggers, event);
}

void DreamTableView::keyPressEvent(QKeyEvent* event) {
    const bool onPadlock = Column(currentIndex().column()) == Column::Lock;
    if (onPadlock && (isEnter(event->key()) || event->key() == Qt::Key_Space)) {
        select(currentIndex(), LockChange::Toggle);
        return;
    }
    if (isEnter(event->key())) {
        // Enter stores the pending edit at once; it stays pending, and the next commit writes it
        // again into the same record. A text that does not convert keeps the editor open.
        if (!pending.text.isEmpty() && !store(currentIndex(), pending.text))
            return;
        if (dreams->flags(currentIndex()) & Qt::ItemIsEditable) {
            // Enter closes the open editor, else opens the focus cell's.
            if (QWidget* editor = openEditor())
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            else
                edit(currentIndex(), EditKeyPressed, event);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool DreamTableView::focusNextPrevChild(bool next) {
    // The edit of an open editor is stored first, as Enter stores it; one that does not convert
    // keeps the editor open, and in use.
    if (QWidget* editor = openEditor()) {
        if (!commitPendingEdit()) {
            editor->setFocus();
            return true;
        }
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return QTableView::focusNextPrevChild(next);
}

void DreamTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    layoutColumns();
}

void DreamTableView::layoutColumns() {
    static constexpr float ratios[] = {dateTimeColumnRatio, clockColumnRatio,   subjectColumnRatio,
                                       typeColumnRatio,     placeColumnRatio,   positionColumnRatio,
                                       clarityColumnRatio,  durationColumnRatio};
    const int clientWidth = viewport()->width();
    const float unit = float(clientWidth / tableColumnCount - 1);
    // A section holds its cell and the cell's grid line, so the sections fill the client width.
    int used = 1;
    for (int column = 0; column < int(Column::Lock); ++column) {
        const int width = std::max(0, int(unit * ratios[column]));
        horizontalHeader()->resizeSection(column, width + 1);
        used += width + 1;
    }
    horizontalHeader()->resizeSection(int(Column::Lock), std::max(0, clientWidth - used) + 1);
}
