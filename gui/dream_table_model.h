#pragma once

#include "core/column.h"
#include "core/dream_arrangement.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>

class DreamStore;

// The dream table's model, the one path between the store and the table: every cell is asked of
// the store each time the view needs it (no copy is kept), and the arranged view is the store's.
// Rows are view indexes of the store (row 0 is the first record); the store's own numbering,
// with its header as row 0, is met only inside this class.
//
// The model also owns the two rows that the table's look follows: the current row, whose record
// the pane shows, and the one unlocked row, whose cells and text may be edited. A record's lock
// is the Lock column's check state (checked = locked), changed through setData.
class DreamTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int noRow = -1;
    enum Role {
        // The names a list column's value is an index into (a QStringList, blanked names kept).
        NameListRole = Qt::UserRole,
        // The input mask of the Date column's editor, which lays the date out as the table
        // orders it.
        InputMaskRole
    };

    // The first record, when there is one, is current; no row is unlocked.
    DreamTableModel(DreamStore& store, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Qt::EditRole takes a cell's text as its editor gives it and converts it for the record's
    // field first: a text that does not convert stores nothing and returns false, and
    // errorString() says why. Qt::CheckStateRole of the Lock column locks or unlocks the row.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Editable: the unlocked row's cells, the Lock cell excepted.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QString errorString() const { return lastError; }

    // A record's text, which the table does not show: the pane shows and edits it.
    QString dreamText(int row) const;
    void setDreamText(int row, const QString& text);

    int currentRow() const { return current; }
    void setCurrentRow(int row);
    // The document index of the current row's record; -1 when there is no current row.
    int currentRecord() const;
    bool isCurrentUnlocked() const { return current != noRow && current == unlocked; }

    // Changes of the arranged view. Sorting and filtering close the lock first. New and Delete
    // keep the current row's number, while the lock stays with its record wherever that record
    // goes, and closes when Delete removes it: typing never lands in a record that the user did
    // not unlock. An Error of the store (a record that cannot be read) leaves the model
    // following the view as the store left it, with no row unlocked and the current row within
    // it, and is thrown on.
    void sortBy(DreamArrangement::SortKey key);
    void setAscending(bool ascending);
    void filterBy(int kind);
    // Returns the new record's row.
    int newDream();
    void deleteDream(int row);

    // Every cell may read differently (a name list changed): the view asks anew.
    void refresh();

private:
    // The store numbers its rows from the header.
    static int storeRow(int row) { return row + 1; }

    QString cellText(int row, Column column) const;
    void setCellText(int row, Column column, const QString& text);
    void setUnlockedRow(int row);
    // The document index of the record in a row, -1 for noRow; and back.
    int recordAt(int row) const;
    int rowOf(int record) const;
    // Repaints a row whose background, font or padlock changed.
    void rowLookChanged(int row);
    void changeView(const std::function<void()>& change, bool sameRecords);

    DreamStore& store;
    int current;
    int unlocked = noRow;
    QString lastError;
    // Drawn from SVG at the screen's resolution, so that they stay sharp at any scale.
    QIcon lockedPicture;
    QIcon unlockedPicture;
};
