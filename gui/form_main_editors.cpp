// Editing the cells of the unlocked row: the date editor, the list editor, the grid's own text
// editor, and the pending edit that they all feed and that a move of the focus cell commits.
#include "gui/form_main.h"

#include "core/assertion.h"
#include "core/datetime.h"
#include "core/dream_store.h"
#include "core/error.h"
#include "core/trace.h"
#include "gui/dream_grid.h"
#include "gui/error_box.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {
const char* const SOURCE = "gui/form_main";

// The date editor shows and reads its own layout, day.month.two-digit year hours:minutes,
// whatever the user's regional settings, so that its text always fits its mask and reads back
// as what it showed. A two-digit year falls within the 50 years before this year and the 49
// after it.
const Regional& DateEditorRegional() {
    static const Regional regional{QLocale::c(), QStringLiteral("dd.MM.yy"),
                                   QStringLiteral("hh:mm"), u'.'};
    return regional;
}

QString DateEditorText(double dt) {
    QDate date;
    QTime time;
    decodeDateTime(dt, date, time);
    const Regional& regional = DateEditorRegional();
    return regional.locale.toString(date, regional.shortDateFormat) + u' ' +
           regional.locale.toString(time, regional.longTimeFormat);
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Subject, clarity and duration are edited in the grid's own text editor; the other columns
// have editors of their own, and the Lock column none.
bool HasTextEditor(int column) {
    return column == 2 || column == 6 || column == 7;
}
} // namespace

void TForm1::ConnectCellEditors() {
    Table->SetEditTextHandlers(
        [this](int column, int row) -> std::optional<QString> {
            QString text;
            if (!Guarded([&] { text = TableGetEditText(column, row); }) || !HasTextEditor(column))
                return std::nullopt;
            return text;
        },
        [this](int column, int row, const QString& text) {
            Guarded([&] { TableSetEditText(column, row, text); });
        });
    Table->SetKeyHandler([this](int key) { return Guarded([&] { TableKeyPress(key); }); });
    connect(Table, &QAbstractItemView::doubleClicked, this, &TForm1::TableDblClick);
    connect(Table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { Guarded([this] { TableTopLeftChanged(); }); });

    // Only the user's changes are edits: the text set when the editor opens is none, so that
    // opening it and leaving it never rewrites a date that its layout cannot hold exactly
    // (seconds, a year outside the two-digit window).
    connect(MaskEdit1, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { MaskEdit1Change(); }); });
    MaskEdit1->installEventFilter(this);
    // The list editor is not editable: only entries can be chosen, with the mouse or the arrow
    // keys, and the key filter keeps typed characters from picking one.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int entry) { Guarded([&] { ComboBox1Select(entry); }); });
    ComboBox1->installEventFilter(this);
}

QString TForm1::TableGetEditText(int column, int row) {
    SOMNARA_ASSERT(column <= int(Column::Lock), SOURCE);
    switch (column) {
    case 0:
        ShowDateEditor();
        return QString();
    case 1:
        ShowListEditor(dreams->names(NameListKind::Clocks));
        return QString();
    case 3:
        ShowListEditor(dreams->names(NameListKind::Types));
        return QString();
    case 4:
        ShowListEditor(dreams->names(NameListKind::Places));
        return QString();
    case 5:
        ShowListEditor(dreams->names(NameListKind::Positions));
        return QString();
    case 2:
    case 6:
    case 7:
        try {
            return dreams->cellText(row, Column(column));
        } catch (const Error&) {
            // A field that cannot be read shows as an empty cell; the editor starts empty too,
            // so that a valid value can be typed over it.
            return QString();
        }
    default:
        return QString(); // the Lock column: never asked, cell editing is off there
    }
}

void TForm1::TableSetEditText(int column, int row, const QString& text) {
    SOMNARA_ASSERT(column <= int(Column::Lock), SOURCE);
    if (column == 0 || column == 2 || column == 6 || column == 7)
        pendingText = text;
    if (ComboBox1->isHidden() && MaskEdit1->isHidden()) {
        pendingCol = column;
        pendingRow = row;
    }
}

void TForm1::TableKeyPress(int key) {
    // Enter stores at once; the pending edit stays and is written again by the next commit.
    if (IsEnter(key) && !pendingText.isEmpty())
        StoreCellText(Table->FocusRow(), Table->FocusColumn(), pendingText);
}

void TForm1::TableDblClick() {
    qCDebug(lcTrace) << "table double-clicked";
}

void TForm1::TableTopLeftChanged() {
    // The list editor does not follow its cell out of sight: a scroll closes it as Enter does.
    if (!ComboBox1->isHidden())
        ComboBox1KeyPress(Qt::Key_Return);
}

void TForm1::ShowDateEditor() {
    QString text;
    try {
        text = DateEditorText(dreams->dreamNode(Table->FocusRow() - 1).dt());
    } catch (const Error&) {
        // an unreadable date: the editor starts empty
    }
    {
        const QSignalBlocker blocker(MaskEdit1);
        MaskEdit1->setText(text);
    }
    MaskEdit1->setCursorPosition(0);
    MaskEdit1->show();
    PlaceCellEditors();
    MaskEdit1->raise();
    MaskEdit1->setFocus();
}

void TForm1::ShowListEditor(const QStringList& names) {
    QString shown;
    try {
        shown = dreams->cellText(Table->FocusRow(), Column(Table->FocusColumn()));
    } catch (const Error&) {
        // an index without a name: no entry is selected
    }
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    comboIndexes.clear();
    int selected = -1;
    // Blanked names are left out, so an entry's list index is kept beside it.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        comboIndexes.push_back(i);
        ComboBox1->addItem(names[i]);
        if (names[i] == shown)
            selected = ComboBox1->count() - 1;
    }
    ComboBox1->setCurrentIndex(selected);
    ComboBox1->show();
    PlaceCellEditors();
    ComboBox1->raise();
    ComboBox1->setFocus();
}

void TForm1::PlaceCellEditors() {
    if (!ComboBox1->isHidden() || !MaskEdit1->isHidden()) {
        const QRect cell = Table->CellRect(Table->FocusColumn(), Table->FocusRow());
        if (!ComboBox1->isHidden())
            ComboBox1->setGeometry(cell.left() + 2, cell.top(), cell.width(), cell.height());
        if (!MaskEdit1->isHidden())
            MaskEdit1->setGeometry(cell.left() + 2, cell.top() + 2, cell.width(), cell.height());
    }
}

void TForm1::MaskEdit1Change() {
    pendingText = MaskEdit1->text();
    pendingCol = Table->FocusColumn();
    pendingRow = Table->FocusRow();
}

void TForm1::MaskEdit1KeyPress(int key) {
    if (IsEnter(key) && CommitByFocusMove())
        Table->setFocus();
}

void TForm1::ComboBox1Select(int entry) {
    pendingCol = Table->FocusColumn();
    pendingRow = Table->FocusRow();
    pendingText = QString::number(comboIndexes[entry]);
}

void TForm1::ComboBox1KeyPress(int key) {
    if (!IsEnter(key) || !CommitByFocusMove())
        return;
    ComboBox1->hide();
    Table->setFocus();
}

bool TForm1::CellEditorKeyPress(QObject* editor, QKeyEvent* event) {
    if (editor == MaskEdit1) {
        // Enter leaves the editor; every other key is typed under the mask.
        if (!IsEnter(event->key()))
            return false;
        Guarded([&] { MaskEdit1KeyPress(event->key()); });
        return true;
    }
    // Every typed character is discarded, so that typing never picks an entry; keys without a
    // character (arrows, F4) work the drop-down as usual.
    if (event->text().isEmpty())
        return false;
    Guarded([&] { ComboBox1KeyPress(event->key()); });
    return true;
}

bool TForm1::CommitByFocusMove() {
    // Leaving the cell and coming back runs the selection handler twice: it commits the edit
    // and hides both editors. A commit that fails keeps the focus, and the editor, in place.
    const int column = Table->FocusColumn();
    const int row = Table->FocusRow();
    if (!Table->MoveFocus(column + 1, row))
        return false;
    Table->MoveFocus(column, row);
    return true;
}

void TForm1::FocusOpenEditor() {
    if (!MaskEdit1->isHidden())
        MaskEdit1->setFocus();
    else if (!ComboBox1->isHidden())
        ComboBox1->setFocus();
    else if (QWidget* editor = Table->CellEditor())
        editor->setFocus();
}

void TForm1::StoreCellText(int row, int column, const QString& text) {
    // The date's text comes from the date editor, in that editor's own layout.
    if (column == 0) {
        // The editor shows two digits of the year and no seconds: where the typed text agrees
        // with the stored date, the stored century and seconds stay.
        DreamNode dream = dreams->dreamNode(row - 1);
        const double typed = parseDateTime(text, DateEditorRegional());
        double stored = typed;
        try {
            stored = dream.dt();
        } catch (const Error&) {
            // a date that cannot be read is simply replaced
        }
        QDate typedDate, storedDate;
        QTime typedTime, storedTime;
        decodeDateTime(typed, typedDate, typedTime);
        decodeDateTime(stored, storedDate, storedTime);
        const QDate keptCentury(storedDate.year(), typedDate.month(), typedDate.day());
        if (typedDate.year() % 100 == storedDate.year() % 100 && keptCentury.isValid())
            typedDate = keptCentury;
        if (typedTime.hour() == storedTime.hour() && typedTime.minute() == storedTime.minute())
            typedTime = storedTime;
        dream.setDt(encodeDateTime(typedDate, typedTime));
    } else
        dreams->setCellText(row, Column(column), text); // throws if it does not convert
}

void TForm1::CommitPendingEdit() {
    if (pendingCol != NO_COLUMN && pendingRow != NO_ROW && !pendingText.isEmpty() &&
        pendingRow - 1 < dreams->count()) {
        SOMNARA_ASSERT(pendingCol <= int(Column::Text), SOURCE);
        // The Lock column has no value, and the text stores itself as it is typed.
        if (pendingCol < int(Column::Lock))
            StoreCellText(pendingRow, pendingCol, pendingText);
    }
    pendingCol = NO_COLUMN;
    pendingRow = NO_ROW;
    pendingText.clear();
}
