#include "gui/dream_delegate.h"

#include "gui/colors.h"
#include "gui/dream_table_model.h"
#include "gui/keys.h"
#include "gui/object_names.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace {

constexpr std::int32_t cellEditorColor = 16773076;     // 212, 239, 255
constexpr std::int32_t listEditorFontColor = 13211926; // 22, 153, 201
constexpr QSize pictureSize(16, 16);                   // a padlock's, in device-independent pixels

} // namespace

DreamDelegate::Editor DreamDelegate::editorFor(Column column) {
    switch (column) {
    case Column::Date:
        return Editor::Date;
    case Column::Clock:
    case Column::Type:
    case Column::Place:
    case Column::Position:
        return Editor::List;
    case Column::Subject:
    case Column::Clarity:
    case Column::Duration:
        return Editor::Text;
    case Column::Lock:
    case Column::Text:
        return Editor::None;
    }
    return Editor::None;
}

DreamDelegate::DreamDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view(view) {}

void DreamDelegate::paintCell(QPainter& painter, const QRect& rect, const QFont& font,
                              const std::function<QVariant(int role)>& data,
                              const QColor& background) {
    const QVariant fontRole = data(Qt::FontRole);
    const QFont cellFont = fontRole.isValid() ? fontRole.value<QFont>().resolve(font) : font;
    const QFontMetrics metrics(cellFont);
    const QString text = data(Qt::DisplayRole).toString();
    const QIcon picture = data(Qt::DecorationRole).value<QIcon>();
    const QSize content =
        picture.isNull() ? QSize(metrics.horizontalAdvance(text), metrics.height()) : pictureSize;
    const Qt::Alignment alignment(data(Qt::TextAlignmentRole).toInt());
    int x = rect.left() + 2;
    if (alignment & Qt::AlignRight)
        x = rect.left() + rect.width() - content.width() - 2;
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - content.width()) / 2;
    const int y = rect.top() + (rect.height() - content.height()) / 2;

    const QVariant backgroundRole = data(Qt::BackgroundRole);
    painter.fillRect(rect, backgroundRole.isValid() ? backgroundRole.value<QColor>() : background);
    painter.setClipRect(rect);
    if (!picture.isNull()) {
        // Rendered for the painter's device, at its pixel ratio.
        picture.paint(&painter, QRect(QPoint(x, y), pictureSize));
    } else {
        painter.setFont(cellFont);
        painter.setPen(data(Qt::ForegroundRole).value<QColor>());
        painter.drawText(x, y + metrics.ascent(), text);
    }
}

void DreamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    painter->save();
    paintCell(
        *painter, option.rect, option.font, [&index](int role) { return index.data(role); },
        option.palette.color(QPalette::Base));
    painter->restore();
    if (option.state & QStyle::State_HasFocus) { // the grid's focus mark
        painter->save();
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

QWidget* DreamDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    switch (editorFor(Column(index.column()))) {
    case Editor::Date:
        return createDateEditor(parent, index.data(DreamTableModel::InputMaskRole).toString());
    case Editor::List:
        return createListEditor(parent);
    case Editor::Text: {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // On the table's own colour, which the editor takes from it.
        setPaletteColor(editor, QPalette::Text, QColor(Qt::black));
        connect(editor, &QLineEdit::textChanged, this, &DreamDelegate::valueEdited);
        return editor;
    }
    case Editor::None:
        break;
    }
    return nullptr;
}

QLineEdit* DreamDelegate::createDateEditor(QWidget* parent, const QString& inputMask) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(ObjectName::MainWindow::dateEditor);
    // Day and month of one or two digits and a two-digit year, in the table's order, then hours
    // and minutes; "*" marks an empty place. The mask's 14 places are also its greatest length.
    editor->setInputMask(inputMask);
    setFixedColors(editor, QPalette::Base, colorFromValue(cellEditorColor), QPalette::Text,
                   Qt::black);
    connect(editor, &QLineEdit::textChanged, this, &DreamDelegate::valueEdited);
    return editor;
}

QComboBox* DreamDelegate::createListEditor(QWidget* parent) const {
    auto* editor = new QComboBox(parent);
    editor->setObjectName(ObjectName::MainWindow::listEditor);
    editor->setFrame(false);
    setPaletteColor(editor, QPalette::Base, cellEditorColor);
    setPaletteColor(editor, QPalette::Button, cellEditorColor);
    setPaletteColor(editor, QPalette::Text, listEditorFontColor);
    setPaletteColor(editor, QPalette::ButtonText, listEditorFontColor);
    QFont bold = parent->font();
    bold.setBold(true);
    editor->setFont(bold);
    // The list editor is not editable: only entries can be chosen, with the mouse or the arrow
    // keys, and eventFilter keeps typed characters from picking one.
    connect(editor, &QComboBox::activated, this, &DreamDelegate::listEntryChosen);
    return editor;
}

void DreamDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QSignalBlocker blocker(editor);
    const QString shown = index.data(Qt::EditRole).toString();
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->count() > 0)
            return;
        // Blanked names are left out, so each entry keeps its index in the list as its data.
        const QStringList names = index.data(DreamTableModel::NameListRole).toStringList();
        int selected = -1;
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].isEmpty())
                continue;
            list->addItem(names[i], i);
            if (names[i] == shown)
                selected = list->count() - 1;
        }
        list->setCurrentIndex(selected);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (!line->isModified())
            line->setText(shown);
    }
}

void DreamDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const QRect& cell = option.rect;
    switch (editorFor(Column(index.column()))) {
    case Editor::Date:
        editor->setGeometry(cell.left() + 2, cell.top() + 2, cell.width(), cell.height());
        break;
    case Editor::List:
        editor->setGeometry(cell.left() + 2, cell.top(), cell.width(), cell.height());
        break;
    default:
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }
}

bool DreamDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false; // a focus loss closes no editor
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // Escape belongs to the editor, not to a shortcut of the window. The cell already shows
        // its own value: dropping the edit and closing the editor puts it back as it was.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
        } else {
            emit editCancelled();
            emit closeEditor(static_cast<QWidget*>(object), QAbstractItemDelegate::NoHint);
        }
        return true;
    }
    // Tab and Shift+Tab go on to the view, which stores the edit and moves the focus on.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    if (qobject_cast<QComboBox*>(object)) {
        // Every typed character is discarded, so that typing never picks an entry; keys without
        // a character (arrows, F4) work the drop-down as usual.
        if (event->type() != QEvent::KeyPress || key->text().isEmpty())
            return false;
        if (isEnter(key->key()))
            emit leaveRequested();
        return true;
    }
    auto* line = qobject_cast<QLineEdit*>(object);
    if (!line)
        return false;
    if (!line->inputMask().isEmpty()) { // the date editor
        // Enter leaves the editor; every other key is typed under the mask.
        if (event->type() != QEvent::KeyPress || !isEnter(key->key()))
            return false;
        emit leaveRequested();
        return true;
    }
    // A text editor: the view stores the edit on Enter, and closes the editor only when that
    // succeeds.
    if (event->type() != QEvent::KeyPress || !isEnter(key->key()))
        return false;
    QCoreApplication::sendEvent(view, event);
    return true;
}

void DreamDelegate::listEntryChosen(int entry) {
    const auto* list = qobject_cast<QComboBox*>(sender());
    emit valueEdited(QString::number(list->itemData(entry).toInt()));
}
