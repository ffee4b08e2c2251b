#pragma once

#include <QAbstractTableModel>

class DreamStore;

// The table's view of the store. It keeps no copy of the data: every cell is asked of the
// store's cellText each time the view needs it, and the arranged view belongs to the store.
//
// The window numbers rows as the store does (row 1 = first record, row 0 = the header); Qt
// numbers records from 0 and keeps the header apart. TableRow and ModelRow are the only places
// where one numbering turns into the other.
class DreamTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DreamTableModel(DreamStore& dreams, QObject* parent);

    static int TableRow(const QModelIndex& index) { return index.row() + 1; }
    static int ModelRow(int tableRow) { return tableRow - 1; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Editable: the cells of the one row whose cells may be edited, the Lock column excepted.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The store's view changed (arranged again, records added or deleted): the view asks anew.
    void Reset();

private:
    DreamStore& dreams;
};
