/*
 * The find bar searches the table's rows for the typed text, reading folded copies of each
 * record's subject and text that RecordCopies builds at the first search and then keeps current
 * through the store's observer calls. Each edit of the query restarts a single-shot pause; when
 * the pause ends, search() maps every table row to its record through the store's arrangement,
 * keeps the matching rows in ascending order, and may move the table to the nearest one. Record
 * edits, model resets and display changes mark the hits stale, so the next step or pause searches
 * again. findNext and findPrevious go round the ends of the hit list, and showCount keeps "n of m"
 * in step with the current row.
 */
#include "gui/find_bar.h"

#include "core/dream_store.h"
#include "gui/dream_pane.h"
#include "gui/dream_table_model.h"
#include "gui/dream_table_view.h"
#include "gui/object_names.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {

// Long enough to let a word be typed whole, short enough to feel immediate.
constexpr int typingPauseMs = 150;

// The bar owns the button and the layout places it; auto-raise draws it flat until the mouse is
// over it.
QToolButton* addButton(QWidget* bar, QHBoxLayout* layout, QLatin1StringView name,
                       Qt::ArrowType arrow, const QString& tip) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    layout->addWidget(button);
    return button;
}

} // namespace

RecordCopies::RecordCopies(DreamStore& store, std::function<void()> recordsChanged)
    : store(store), changed(std::move(recordsChanged)) {
    store.addObserver(this);
}

RecordCopies::~RecordCopies() {
    store.removeObserver(this);
}

// The first call appends every record in store order, so a copy's index is its record's index;
// updateRecord and removeRecord rely on that. Until then the observer calls leave the copies
// alone, because the build reads the store as it stands.
const DreamFinder& RecordCopies::finder() {
    if (!built) {
        for (int record = 0, count = store.recordCount(); record < count; ++record) {
            const Dream dream = store.record(record);
            copies.appendRecord(dream.subject, dream.text);
        }
        built = true;
    }
    return copies;
}

// Only subject and text are searched; a change in any other column returns without calling back.
void RecordCopies::recordChanged(const Dream& dream, Column column) {
    if (column != Column::Subject && column != Column::Text)
        return;
    if (built)
        copies.updateRecord(dream.record, dream.subject, dream.text);
    changed();
}

// The callback runs even before the copies are built, so an open bar still recounts.
void RecordCopies::recordAdded(const Dream& dream) {
    if (built)
        copies.appendRecord(dream.subject, dream.text);
    changed();
}

void RecordCopies::recordDeleted(int record) {
    if (built)
        copies.removeRecord(record);
    changed();
}

FindBar::FindBar(DreamStore& store, DreamTableModel& rows, DreamTableView& table, DreamPane& pane,
                 QWidget* parent)
    : QWidget(parent), store(store), rows(rows), table(table), pane(pane),
      copies(store, [this] { recordsChanged(); }) {
    setObjectName(ObjectName::FindBar::bar);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(tr("Find:"), this));
    queryEdit = new QLineEdit(this);
    queryEdit->setObjectName(ObjectName::FindBar::queryEdit);
    queryEdit->setClearButtonEnabled(true);
    layout->addWidget(queryEdit, 1);
    countLabel = new QLabel(this);
    countLabel->setObjectName(ObjectName::FindBar::countLabel);
    layout->addWidget(countLabel);
    previousButton = addButton(this, layout, ObjectName::FindBar::previousButton, Qt::UpArrow,
                               tr("Previous (Shift+F3)"));
    nextButton =
        addButton(this, layout, ObjectName::FindBar::nextButton, Qt::DownArrow, tr("Next (F3)"));
    hide();

    pause.setSingleShot(true);
    pause.setInterval(typingPauseMs);
    // The search moves the table only when moveAfterPause was set by typing.
    connect(&pause, &QTimer::timeout, this, [this] { search(moveAfterPause); });
    // textEdited fires for the user's edits and not for setText. Each key restarts the timer, so
    // the search runs 150 ms after the last key.
    connect(queryEdit, &QLineEdit::textEdited, this, [this] {
        hitsCurrent = false;
        showCount(); // no count of an older query while this one waits
        moveAfterPause = true;
        pause.start();
    });
    connect(queryEdit, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(previousButton, &QToolButton::clicked, this, [this] { findPrevious(); });
    connect(nextButton, &QToolButton::clicked, this, [this] { findNext(); });
    // A click in the table moves the current row: "n of m" follows.
    connect(&table, &DreamTableView::cellSelected, this, [this] { showCount(); });
    // New, Delete and the filter give other rows; sorting reads every cell anew. Either way
    // the rows holding the query are others.
    connect(&rows, &QAbstractItemModel::modelReset, this, [this] { recordsChanged(); });
    // An empty role list means any role may have changed, so it counts the same as a display
    // change.
    connect(&rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    recordsChanged();
            });
}

// The hits go stale at once. A recount is started only when none is pending, so a pause started by
// typing keeps moveAfterPause set and still moves the table.
void FindBar::recordsChanged() {
    hitsCurrent = false;
    // An open bar counts anew after a pause, without moving the table.
    if (isVisible() && !queryEdit->text().trimmed().isEmpty() && !pause.isActive()) {
        moveAfterPause = false;
        pause.start();
    }
}

void FindBar::open() {
    show();
    queryEdit->setFocus(Qt::ShortcutFocusReason);
    queryEdit->selectAll();
}

// The rows are indexed in the current table order, each mapped to its store record. If the current
// row is not a hit, the table moves to the first hit after it, or wraps to the first hit: with
// hits {2,5,9}, current 6 goes to 9 and current 10 goes to 2. If the current row is already a hit,
// only the pane's highlight is refreshed.
void FindBar::search(bool moveToHit) {
    pause.stop();
    const DreamArrangement& arrangement = store.arrangement();
    hits = copies.finder().findRows(queryEdit->text(), rows.rowCount(),
                                    [&](int row) { return arrangement.record(row); });
    hitsCurrent = true;
    const int current = rows.currentRow();
    if (moveToHit && !hits.isEmpty() && !hits.contains(current)) {
        const auto after = std::lower_bound(hits.cbegin(), hits.cend(), current);
        goTo(after != hits.cend() ? *after : hits.first());
    } else if (moveToHit && !hits.isEmpty()) {
        pane.highlight(queryEdit->text());
    }
    showCount();
}

void FindBar::ensureHits() {
    if (!hitsCurrent)
        search(false);
}

void FindBar::findNext() {
    step(Direction::Forward);
}

void FindBar::findPrevious() {
    step(Direction::Backward);
}

// A closed bar or a blank query opens the bar first; a query left from before steps on at once.
// Forward takes the first hit strictly after the current row: with hits {2,5,9}, 5 goes to 9 and 9
// wraps to 2. Backward takes the hit just before the first one not before the current row: 5 goes
// to 2 and 2 wraps to 9.
void FindBar::step(Direction direction) {
    if (isHidden() || queryEdit->text().trimmed().isEmpty()) {
        open();
        if (queryEdit->text().trimmed().isEmpty())
            return;
    }
    ensureHits();
    if (hits.isEmpty())
        return;
    const int current = rows.currentRow();
    if (direction == Direction::Forward) {
        const auto after = std::upper_bound(hits.cbegin(), hits.cend(), current);
        goTo(after != hits.cend() ? *after : hits.first());
    } else {
        const auto notBefore = std::lower_bound(hits.cbegin(), hits.cend(), current);
        goTo(notBefore != hits.cbegin() ? *std::prev(notBefore) : hits.last());
    }
    showCount();
}

void FindBar::goTo(int row) {
    // The focus cell goes to the row in its own column; the move opens or closes no lock, and
    // the query keeps the keyboard focus.
    const int focusColumn = table.currentIndex().column();
    // Without a current index the column is -1, so Date is used. The pane is highlighted only when
    // the move succeeds.
    if (table.moveFocus(row, focusColumn < 0 ? Column::Date : Column(focusColumn)))
        pane.highlight(queryEdit->text());
}

void FindBar::showCount() {
    // A stale count stays blank, so the label never counts an older query.
    if (queryEdit->text().trimmed().isEmpty() || !hitsCurrent) {
        countLabel->clear();
        return;
    }
    if (hits.isEmpty()) {
        countLabel->setText(tr("No dream holds this text"));
        return;
    }
    // When the current row is not a hit, indexOf gives -1 and the label reads "0 of m".
    const qsizetype at = hits.indexOf(rows.currentRow());
    countLabel->setText(tr("%1 of %2").arg(at + 1).arg(hits.size()));
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Stopping the pause keeps a pending search from moving the table after the bar is hidden.
void FindBar::dismiss() {
    pause.stop();
    hide();
    table.setFocus();
}
