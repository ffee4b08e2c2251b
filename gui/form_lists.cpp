/*
 * A dialog that edits the store's lists of places and positions. Each show that is not a restore
 * refills both list boxes from the store, skips empty names, and records in PlaceRows or
 * PositionRows the store index behind each visible row. Add, Replace and Delete act on the list
 * that last took the focus and translate its selected row through that table before calling the
 * store. Store calls run inside Guarded, and Replace and Delete ask the main window to repaint its
 * table so that it shows the changed names.
 */
#include "gui/form_lists.h"

#include "gui/design.h"

#include "core/dream_store.h"
#include "gui/error_box.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

// Gives a row of empty text no height, so that such a row never shows as a gap.
class MeasureItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data().toString().isEmpty())
            size.setHeight(0);
        return size;
    }
};

// With single selection, SelectedRow sees at most one item.
QListWidget* ListBox(QWidget* parent, const QString& name, int left) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(left, 32, 113, 97);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setItemDelegate(new MeasureItemDelegate(list));
    return list;
}

// Setting a pixel size keeps the parent's font family and replaces only its size.
QLabel* ListLabel(QWidget* parent, const QString& name, const QString& caption, int left) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font = parent->font(); // "MS Sans Serif" at 10 points
    font.setPixelSize(13);
    label->setFont(font);
    label->move(left, 8);
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 168, 75, 25);
    // The dialog has no default button: Enter in the edit box must not add or replace.
    button->setAutoDefault(false);
    return button;
}

// adjustSize refits the label, because bold text is wider and would otherwise be clipped.
void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->adjustSize();
}

// Returns -1 when nothing is selected; Replace and Delete then do nothing.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

TForm2::TForm2(DreamStore& dreams, std::function<void()> repaintTable, QWidget* parent)
    : QDialog(parent), dreams(dreams), repaintTable(std::move(repaintTable)) {
    setObjectName(QStringLiteral("Form2"));
    // "MS Sans Serif" at 8 points.
    SetUpFixedDialog(this, QStringLiteral("Edit lists"), 249, 200,
                     DesignFont(QStringLiteral("MS Sans Serif"), 11));

    Label1 = ListLabel(this, QStringLiteral("Label1"), QStringLiteral("Places"), 8);
    Label2 = ListLabel(this, QStringLiteral("Label2"), QStringLiteral("Positions"), 136);
    PlaceList = ListBox(this, QStringLiteral("PlaceList"), 8);
    PositionList = ListBox(this, QStringLiteral("PositionList"), 128);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 136, 113, 21);
    Button2 = Button(this, QStringLiteral("Button2"), QStringLiteral("Replace"), 8);
    Button1 = Button(this, QStringLiteral("Button1"), QStringLiteral("Add"), 88);
    Button3 = Button(this, QStringLiteral("Button3"), QStringLiteral("Delete"), 168);

    // Tab order follows the buttons' roles rather than their places: Replace is leftmost on screen
    // but comes last.
    setTabOrder(PlaceList, PositionList);
    setTabOrder(PositionList, Button1);
    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, Button3);
    setTabOrder(Button3, Button2);

    // The filters catch FocusIn, which decides the active list.
    PlaceList->installEventFilter(this);
    PositionList->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow(); // not when restored from minimised
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Entering a list box makes it the one the buttons act on; nothing else changes that.
    if (event->type() == QEvent::FocusIn) {
        if (watched == PlaceList)
            PlaceListEnter();
        if (watched == PositionList)
            PositionListEnter();
    }
    return QDialog::eventFilter(watched, event);
}

// Both lists are refilled at every opening, so the dialog shows the store as it is now. The place
// list is then made active, whichever widget has the focus. If a store call fails inside Guarded,
// the lists may be only partly filled.
void TForm2::FormShow() {
    Guarded([this] {
        FillList(PlaceList, PlaceRows, dreams.nameCount(NameListKind::Places),
                 [this](int i) { return dreams.name(NameListKind::Places, i); });
        FillList(PositionList, PositionRows, dreams.nameCount(NameListKind::Positions),
                 [this](int i) { return dreams.name(NameListKind::Positions, i); });
    });
    PlaceListEnter();
}

// Empty names are skipped, and the row table keeps the store index of each row that is shown:
// names {"Home", "", "Sea"} show two rows with the table {0, 2}. When any row is shown, the first
// one becomes current.
void TForm2::FillList(QListWidget* list, std::vector<int>& rows, int count,
                      const std::function<QString(int)>& name) {
    list->clear();
    rows.clear();
    for (int i = 0; i < count; ++i) {
        const QString text = name(i);
        if (text.isEmpty())
            continue; // a blanked entry
        rows.push_back(i);
        list->addItem(text);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void TForm2::PlaceListEnter() {
    SetBold(Label2, false);
    SetBold(Label1, true);
    ActiveList = PLACE_LIST;
}

void TForm2::PositionListEnter() {
    SetBold(Label1, false);
    SetBold(Label2, true);
    ActiveList = POSITION_LIST;
}

// An empty edit box adds nothing. After addName, the new row is recorded with store index
// nameCount - 1. The edit box is cleared only when the store calls succeed.
void TForm2::Button1Click() {
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    Guarded([&] {
        if (ActiveList == POSITION_LIST) {
            dreams.addName(NameListKind::Positions, text);
            PositionList->addItem(text);
            PositionRows.push_back(dreams.nameCount(NameListKind::Positions) - 1);
        } else {
            dreams.addName(NameListKind::Places, text);
            PlaceList->addItem(text);
            PlaceRows.push_back(dreams.nameCount(NameListKind::Places) - 1);
        }
        Edit1->clear();
    });
}

// Needs both text and a selected row. The row goes through the table to its store index: with the
// table {0, 2}, row 1 renames store entry 2.
void TForm2::Button2Click() {
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    const bool positions = ActiveList == POSITION_LIST;
    QListWidget* list = positions ? PositionList : PlaceList;
    const int row = SelectedRow(list);
    if (row < 0)
        return;
    Guarded([&] {
        // Renamed in place, so every record that uses the entry shows the new name.
        const int i = (positions ? PositionRows : PlaceRows)[row];
        dreams.renameName(positions ? NameListKind::Positions : NameListKind::Places, i, text);
        list->item(row)->setText(text);
        Edit1->clear();
        repaintTable();
    });
}

// After the store removes the entry, the item and its table entry are removed too, so later rows
// and their indices move up together and stay aligned.
void TForm2::Button3Click() {
    const bool positions = ActiveList == POSITION_LIST;
    QListWidget* list = positions ? PositionList : PlaceList;
    const int row = SelectedRow(list);
    if (row < 0)
        return;
    Guarded([&] {
        std::vector<int>& rows = positions ? PositionRows : PlaceRows;
        if (positions)
            dreams.removeName(NameListKind::Positions, rows[row]);
        else
            dreams.removeName(NameListKind::Places, rows[row]);
        // takeItem hands the item back to the caller, so it is deleted here.
        delete list->takeItem(row);
        rows.erase(rows.begin() + row);
        list->setCurrentRow(-1);
        repaintTable();
    });
}
