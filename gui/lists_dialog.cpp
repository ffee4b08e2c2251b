/*
 * Shows the store's place and position names in two list boxes, filled anew each time the dialog
 * is opened, and edits them through three buttons. Focus entering a list makes it the active one,
 * whose label is bolded; the buttons act on that list's kind through kindOf. Every change goes to
 * the store first and then updates the row, so a throw inside guarded leaves the row, the edit box
 * and the table unchanged.
 */
#include "gui/lists_dialog.h"

#include "core/dream_store.h"
#include "gui/design.h"
#include "gui/error_box.h"
#include "gui/object_names.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

namespace Names = ObjectName::ListsDialog;

// Each row holds the store index of the entry it shows.
constexpr int storeIndexRole = Qt::UserRole;

// Gives a row of empty text no height, so that such a row never shows as a gap.
class NameRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data().toString().isEmpty())
            size.setHeight(0);
        return size;
    }
};

// Every list has the same size and top; only its left edge differs.
QListWidget* listBox(QWidget* parent, QLatin1StringView name, int left) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(left, 32, 113, 97);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setItemDelegate(new NameRowDelegate(list));
    return list;
}

// The pixel size is set on a copy of the parent's font, so the dialog's family is kept.
QLabel* listLabel(QWidget* parent, QLatin1StringView name, const QString& caption, int left) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font = parent->font(); // "MS Sans Serif" at 10 points
    font.setPixelSize(13);
    label->setFont(font);
    label->move(left, 8);
    return label;
}

QPushButton* button(QWidget* parent, QLatin1StringView name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 168, 75, 25);
    // The dialog has no default button: Enter in the edit box must not add or replace.
    button->setAutoDefault(false);
    return button;
}

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    // Bold text is wider, so the label is resized to fit its new text.
    label->adjustSize();
}

// The store index is kept on the row because skipped blank entries make row numbers differ from
// store indices.
void addRow(QListWidget* list, const QString& name, int storeIndex) {
    auto* item = new QListWidgetItem(name, list);
    item->setData(storeIndexRole, storeIndex);
}

// SingleSelection gives at most one selected item; null means nothing is selected, and the buttons
// then do nothing.
QListWidgetItem* selectedItem(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

ListsDialog::ListsDialog(DreamStore& store, std::function<void()> repaintTable, QWidget* parent)
    : QDialog(parent), store(store), repaintTable(std::move(repaintTable)) {
    setObjectName(Names::dialog);
    // "MS Sans Serif" at 8 points.
    setUpFixedDialog(this, tr("Edit lists"), 249, 200,
                     designFont(QStringLiteral("MS Sans Serif"), 11));

    placesLabel = listLabel(this, Names::placesLabel, tr("Places"), 8);
    positionsLabel = listLabel(this, Names::positionsLabel, tr("Positions"), 136);
    placeList = listBox(this, Names::placeList, 8);
    positionList = listBox(this, Names::positionList, 128);
    // Places is the active list until focus enters a list; showEvent sets it again on every
    // opening.
    activeList = placeList;
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(Names::nameEdit);
    nameEdit->setGeometry(8, 136, 113, 21);
    QPushButton* replaceButton = button(this, Names::replaceButton, tr("Replace"), 8);
    QPushButton* addButton = button(this, Names::addButton, tr("Add"), 88);
    QPushButton* deleteButton = button(this, Names::deleteButton, tr("Delete"), 168);

    setTabOrder(placeList, positionList);
    setTabOrder(positionList, addButton);
    setTabOrder(addButton, nameEdit);
    setTabOrder(nameEdit, deleteButton);
    setTabOrder(deleteButton, replaceButton);

    // The dialog watches both lists for focus, which is what changes activeList.
    placeList->installEventFilter(this);
    positionList->installEventFilter(this);
    connect(addButton, &QPushButton::clicked, this, &ListsDialog::addName);
    connect(replaceButton, &QPushButton::clicked, this, &ListsDialog::replaceName);
    connect(deleteButton, &QPushButton::clicked, this, &ListsDialog::deleteName);
}

void ListsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised, not opened
    // Filling comes first, then the places list is made active, so the bold label matches on every
    // opening.
    fillLists();
    setActiveList(placeList);
}

bool ListsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Entering a list box makes it the one the buttons act on; nothing else changes that.
    if (event->type() == QEvent::FocusIn && (watched == placeList || watched == positionList))
        setActiveList(static_cast<QListWidget*>(watched));
    return QDialog::eventFilter(watched, event);
}

void ListsDialog::fillLists() {
    // Each opening starts from the store, which may have changed since.
    guarded([this] {
        for (QListWidget* list : {placeList, positionList}) {
            list->clear();
            const QStringList entries = store.names(kindOf(list));
            // With entries "Home", "" and "Sea", the rows are Home with index 0 and Sea with index
            // 2.
            for (int i = 0; i < entries.size(); ++i) {
                if (entries[i].isEmpty())
                    continue; // a blanked entry
                addRow(list, entries[i], i);
            }
            if (list->count() > 0)
                list->setCurrentRow(0);
        }
    });
}

void ListsDialog::setActiveList(QListWidget* list) {
    activeList = list;
    // The other label is unbolded first, so exactly one label is bold afterwards.
    setBold(list == placeList ? positionsLabel : placesLabel, false);
    setBold(list == placeList ? placesLabel : positionsLabel, true);
}

NameListKind ListsDialog::kindOf(const QListWidget* list) const {
    // Any list other than positionList counts as Places.
    return list == positionList ? NameListKind::Positions : NameListKind::Places;
}

void ListsDialog::addName() {
    const QString name = nameEdit->text();
    if (name.isEmpty())
        return;
    guarded([&] {
        const NameListKind kind = kindOf(activeList);
        store.addName(kind, name);
        // The new row takes the last store index, the count after adding minus one.
        addRow(activeList, name, store.nameCount(kind) - 1);
        nameEdit->clear();
    });
}

void ListsDialog::replaceName() {
    const QString name = nameEdit->text();
    QListWidgetItem* item = selectedItem(activeList);
    if (name.isEmpty() || !item)
        return;
    guarded([&] {
        // Every record that uses the entry shows the new name.
        store.renameName(kindOf(activeList), item->data(storeIndexRole).toInt(), name);
        item->setText(name);
        nameEdit->clear();
        repaintTable();
    });
}

void ListsDialog::deleteName() {
    QListWidgetItem* item = selectedItem(activeList);
    if (!item)
        return;
    guarded([&] {
        store.removeName(kindOf(activeList), item->data(storeIndexRole).toInt());
        delete item;
        // A row of -1 leaves no current row, so nothing is selected until the user picks a row
        // again.
        activeList->setCurrentRow(-1);
        repaintTable();
    });
}
