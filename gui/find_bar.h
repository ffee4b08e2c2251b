#pragma once

#include "core/dream_finder.h"
#include "core/dream_store_observer.h"

#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

class DreamPane;
class DreamStore;
class DreamTableModel;
class DreamTableView;
class QLabel;
class QLineEdit;
class QToolButton;

// The finder's folded copies of a store's records, built at the first find: building them takes a
// few tenths of a second on a journal of thirty years. From then on the store's announcements
// keep them current, each change costing about as much as its record is long.
class RecordCopies : public DreamStoreObserver {
public:
    // recordsChanged is called after every change of a record, built or not.
    RecordCopies(DreamStore& store, std::function<void()> recordsChanged);
    ~RecordCopies() override;
    RecordCopies(const RecordCopies&) = delete;
    RecordCopies& operator=(const RecordCopies&) = delete;

    const DreamFinder& finder();

    void recordChanged(const Dream& dream, Column column) override;
    void recordAdded(const Dream& dream) override;
    void recordDeleted(int record) override;

private:
    DreamStore& store;
    std::function<void()> changed;
    DreamFinder copies;
    bool built = false;
};

// The find bar under the table: finds the rows whose subject or text (as the page shows it)
// holds the typed text, and moves the table to them as a click on the row would, the hit
// highlighted in the pane. It searches a short pause after the last key, so that typing never
// waits for a search, and keeps its folded copies of the records current as they are edited.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(DreamStore& store, DreamTableModel& rows, DreamTableView& table, DreamPane& pane,
            QWidget* parent);

    // Shows the bar with the focus and the whole query selected in its text box.
    void open();
    // The next or previous row holding the query, from the current row on, round the table's
    // end; opens the bar when it is closed or has no query.
    void findNext();
    void findPrevious();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Direction { Forward, Backward };

    void recordsChanged();
    void search(bool moveToHit);
    void ensureHits();
    void step(Direction direction);
    void goTo(int row);
    void showCount();
    void dismiss();

    DreamStore& store;
    DreamTableModel& rows;
    DreamTableView& table;
    DreamPane& pane;
    QLineEdit* queryEdit;
    QLabel* countLabel;
    QToolButton* previousButton;
    QToolButton* nextButton;
    QTimer pause;
    // Typing moves the table to the first hit once the search is done; a search after a
    // change of the records only counts anew.
    bool moveAfterPause = false;

    RecordCopies copies;
    QList<int> hits;          // the rows holding the query, ascending
    bool hitsCurrent = false; // false after a change of the query, the records or their order
};
