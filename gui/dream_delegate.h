#pragma once

#include "core/column.h"

#include <QStyledItemDelegate>
#include <functional>

class QComboBox;
class QLineEdit;

// The dream table's cells: painted as the model's roles say, and edited in an editor of the
// column's kind, made when the view opens one: the date editor (a masked line edit), the list
// editor (a combo box of the column's name list) or a plain text editor. What the user puts into
// an editor is reported as valueEdited(); the view keeps it as the pending edit and writes it
// through the model's setData when the edit is committed.
class DreamDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Editor { None, Date, List, Text };
    static Editor editorFor(Column column);

    explicit DreamDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // Qt fills an editor when it opens and again whenever its cell's data changes; an open
    // editor keeps what the user put into it. Filling is no edit of the user's: it reports
    // nothing.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Nothing is written when Qt closes an editor: the view commits the pending edit itself,
    // before its focus cell moves, and refuses the move when the text does not convert.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Paints one cell, of a record or of the header, from its roles: the background, then the
    // padlock or the text, clipped to the cell. The background role, where there is none, is
    // the given colour.
    static void paintCell(QPainter& painter, const QRect& rect, const QFont& font,
                          const std::function<QVariant(int role)>& data, const QColor& background);

signals:
    // The user put a value into the open editor: the text that setData takes for its cell.
    void valueEdited(const QString& text);
    // Enter in the date or the list editor: the edit is to be committed and the editor left.
    void leaveRequested();
    // Escape in an editor: what the user put into it is dropped, and the editor closes.
    void editCancelled();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void listEntryChosen(int entry);

private:
    QLineEdit* createDateEditor(QWidget* parent, const QString& inputMask) const;
    QComboBox* createListEditor(QWidget* parent) const;

    QAbstractItemView* view;
};
