#include "gui/dream_table_model.h"

#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "gui/colors.h"

#include <QFont>
#include <optional>

namespace {

constexpr std::int32_t currentRowColor = 5036273;    // 241, 216, 76
constexpr std::int32_t rowColor = 15855060;          // 212, 237, 241, the table's own
constexpr std::int32_t unlockedFontColor = 13211926; // 22, 153, 201
constexpr std::int32_t beyondViewColor = 3799589;    // 37, 250, 57
constexpr std::int32_t headerColor = 15790320;       // 240, 240, 240, a light button face

Qt::Alignment alignment(Column column) {
    switch (column) {
    case Column::Clarity:
    case Column::Duration:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Column::Lock:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

std::optional<NameListKind> nameList(Column column) {
    switch (column) {
    case Column::Clock:
        return NameListKind::Clocks;
    case Column::Type:
        return NameListKind::Types;
    case Column::Place:
        return NameListKind::Places;
    case Column::Position:
        return NameListKind::Positions;
    default:
        return std::nullopt;
    }
}

// The Date column is edited in a layout of its own: the table's order of day, month and year
// with a two-digit year, and hours:minutes, so that its text always fits the date editor's mask
// and reads back as what it showed. A two-digit year falls within the 50 years before this
// year and the 49 after it.
QString dateEditorText(double dt, const Regional& entry) {
    QDate date;
    QTime time;
    decodeDateTime(dt, date, time);
    return entry.locale.toString(date, entry.shortDateFormat) + u' ' +
           entry.locale.toString(time, entry.longTimeFormat);
}

// The editor shows two digits of the year and no seconds: where the typed text agrees with the
// stored date, the stored century and seconds stay.
double typedDateTime(const QString& text, std::optional<double> stored, const Regional& entry) {
    const double typed = parseDateTime(text, entry);
    QDate typedDate, storedDate;
    QTime typedTime, storedTime;
    decodeDateTime(typed, typedDate, typedTime);
    decodeDateTime(stored.value_or(typed), storedDate, storedTime);
    const QDate keptCentury(storedDate.year(), typedDate.month(), typedDate.day());
    if (typedDate.year() % 100 == storedDate.year() % 100 && keptCentury.isValid())
        typedDate = keptCentury;
    if (typedTime.hour() == storedTime.hour() && typedTime.minute() == storedTime.minute())
        typedTime = storedTime;
    return encodeDateTime(typedDate, typedTime);
}

} // namespace

DreamTableModel::DreamTableModel(DreamStore& store, QObject* parent)
    : QAbstractTableModel(parent), store(store), current(store.count() > 0 ? 0 : noRow) {
    Q_INIT_RESOURCE(resources); // the pictures live in the static library
    lockedPicture = QIcon(QStringLiteral(":/locked.svg"));
    unlockedPicture = QIcon(QStringLiteral(":/unlocked.svg"));
}

int DreamTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : store.count();
}

int DreamTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tableColumnCount;
}

QVariant DreamTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const Column column = Column(index.column());
    if (row >= store.count()) {
        // Only for a moment, while the view changes its size.
        return role == Qt::BackgroundRole ? QVariant(colorFromValue(beyondViewColor)) : QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a subject too long for its column is read whole in its tooltip
        return cellText(row, column);
    case Qt::EditRole:
        if (column != Column::Date)
            return cellText(row, column);
        try {
            return dateEditorText(store.dreamNode(row).dt(),
                                  dateEntryLayout(store.regional()).rules);
        } catch (const Error&) {
            return QString(); // an unreadable date: the editor starts empty
        }
    case InputMaskRole:
        if (column == Column::Date)
            return dateEntryLayout(store.regional()).inputMask;
        return QVariant();
    case NameListRole:
        if (const std::optional<NameListKind> kind = nameList(column))
            return store.names(*kind);
        return QVariant();
    case Qt::BackgroundRole:
        return colorFromValue(row == current ? currentRowColor : rowColor);
    case Qt::ForegroundRole:
        return row == unlocked ? colorFromValue(unlockedFontColor) : QColor(Qt::black);
    case Qt::FontRole: {
        QFont font;
        font.setBold(row == unlocked);
        return font;
    }
    case Qt::DecorationRole:
        if (column == Column::Lock)
            return row == unlocked ? unlockedPicture : lockedPicture;
        return QVariant();
    case Qt::CheckStateRole:
        if (column == Column::Lock)
            return row == unlocked ? Qt::Unchecked : Qt::Checked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(alignment(column));
    default:
        return QVariant();
    }
}

bool DreamTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= store.count())
        return false;
    const Column column = Column(index.column());
    if (column == Column::Lock) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only one row is unlocked: unlocking a row locks the one unlocked before.
        if (Qt::CheckState(value.toInt()) == Qt::Unchecked)
            setUnlockedRow(index.row());
        else if (index.row() == unlocked)
            setUnlockedRow(noRow);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    try {
        setCellText(index.row(), column, value.toString());
    } catch (const Error& error) {
        lastError = error.message();
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags DreamTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.row() == unlocked && Column(index.column()) != Column::Lock)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DreamTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    const Column column = Column(section);
    switch (role) {
    case Qt::DisplayRole:
        return store.cellText(0, column);
    case Qt::ToolTipRole:
        return DreamStore::columnTitleInFull(column);
    // A grey of its own, not the palette's button face, so that its black text always reads.
    case Qt::BackgroundRole:
        return colorFromValue(headerColor);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(alignment(column));
    default:
        return QVariant();
    }
}

QString DreamTableModel::dreamText(int row) const {
    return store.dreamNode(row).text();
}

void DreamTableModel::setDreamText(int row, const QString& text) {
    store.setText(storeRow(row), text);
}

void DreamTableModel::setCurrentRow(int row) {
    if (row == current)
        return;
    const int previous = current;
    current = row;
    rowLookChanged(previous);
    rowLookChanged(row);
}

void DreamTableModel::setUnlockedRow(int row) {
    if (row == unlocked)
        return;
    const int previous = unlocked;
    unlocked = row;
    rowLookChanged(previous);
    rowLookChanged(row);
}

void DreamTableModel::rowLookChanged(int row) {
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, tableColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole, Qt::DecorationRole,
                          Qt::CheckStateRole});
}

QString DreamTableModel::cellText(int row, Column column) const {
    try {
        return store.cellText(storeRow(row), column);
    } catch (const Error&) {
        // A field that cannot be read (e.g. an empty clarity in a hand-edited file) shows as an
        // empty cell, and its editor starts empty: painting runs on every repaint and must
        // never open an error box.
        return QString();
    }
}

void DreamTableModel::setCellText(int row, Column column, const QString& text) {
    if (column != Column::Date) {
        store.setCellText(storeRow(row), column, text);
        return;
    }
    std::optional<double> stored;
    try {
        stored = store.dreamNode(row).dt();
    } catch (const Error&) {
        // a date that cannot be read is simply replaced
    }
    store.setDateTime(storeRow(row),
                      typedDateTime(text, stored, dateEntryLayout(store.regional()).rules));
}

void DreamTableModel::sortBy(DreamArrangement::SortKey key) {
    setUnlockedRow(noRow);
    store.arrangement().setSortKey(key);
    changeView([this] { store.arrangement().arrange(); }, true);
}

void DreamTableModel::setAscending(bool ascending) {
    setUnlockedRow(noRow);
    store.arrangement().setAscending(ascending);
    changeView([this] { store.arrangement().arrange(); }, true);
}

void DreamTableModel::filterBy(int kind) {
    setUnlockedRow(noRow);
    store.arrangement().setKindFilter(kind);
    changeView([this] { store.arrangement().arrange(); }, false);
}

int DreamTableModel::newDream() {
    changeView(
        [this] {
            // The new record goes to the end of the document: the others keep their places.
            const int unlockedRecord = recordAt(unlocked);
            store.newDream();
            unlocked = rowOf(unlockedRecord);
        },
        false);
    return rowOf(store.recordCount() - 1);
}

void DreamTableModel::deleteDream(int row) {
    changeView(
        [this, row] {
            const int deleted = recordAt(row);
            int unlockedRecord = recordAt(unlocked);
            store.deleteDream(row);
            // The records after the deleted one move up by one place in the document.
            if (unlockedRecord == deleted)
                unlockedRecord = -1;
            else if (unlockedRecord > deleted)
                --unlockedRecord;
            unlocked = rowOf(unlockedRecord);
        },
        false);
}

int DreamTableModel::currentRecord() const {
    return current < rowCount() ? recordAt(current) : -1;
}

int DreamTableModel::recordAt(int row) const {
    return row == noRow ? -1 : store.arrangement().record(row);
}

int DreamTableModel::rowOf(int record) const {
    return record < 0 ? noRow : store.arrangement().viewIndex(record);
}

void DreamTableModel::refresh() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, tableColumnCount - 1));
}

void DreamTableModel::changeView(const std::function<void()>& change, bool sameRecords) {
    // The same records in another order keep the rows and their numbers; only the cells read
    // anew.
    if (!sameRecords)
        beginResetModel();
    try {
        change();
    } catch (const Error&) {
        // The store's view may hold other records now (unfiltered, say): the rows follow it as
        // it is, with the lock closed, so that no typing goes into a record other than the one
        // shown.
        if (sameRecords)
            beginResetModel();
        unlocked = noRow;
        const int count = store.count();
        if (current >= count)
            current = count > 0 ? count - 1 : noRow;
        endResetModel();
        throw;
    }
    if (sameRecords) {
        refresh();
        return;
    }
    if (store.count() == 0)
        current = noRow;
    endResetModel();
}
