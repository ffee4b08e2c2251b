#include "gui/dream_table_model.h"

#include "core/dream_store.h"
#include "core/error.h"

DreamTableModel::DreamTableModel(DreamStore& dreams, QObject* parent)
    : QAbstractTableModel(parent), dreams(dreams) {}

int DreamTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dreams.count();
}

int DreamTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tableColumnCount;
}

QVariant DreamTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    try {
        return dreams.cellText(TableRow(index), Column(index.column()));
    } catch (const Error&) {
        // A field that cannot be read (e.g. an empty clarity in a hand-edited file) shows as
        // an empty cell: painting runs on every repaint and must never open an error box.
        return QString();
    }
}

Qt::ItemFlags DreamTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Every cell but the Lock cell has an editor; the window opens one only in the unlocked
    // row, by switching the grid's cell editing on and off.
    if (index.isValid() && index.column() < int(Column::Lock))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DreamTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return dreams.cellText(0, Column(section));
}

void DreamTableModel::Reset() {
    beginResetModel();
    endResetModel();
}
