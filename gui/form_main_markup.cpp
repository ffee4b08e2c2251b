// The HTML menu: markup wrapped around the editor's selection, colour codes, and Undo.
#include "gui/form_main.h"

#include "core/page.h"
#include "gui/color_dialog.h"
#include "gui/colors.h"

#include <QPlainTextEdit>
#include <QTextCursor>

bool TForm1::MarkupAllowed() const {
    // Only on the shown source of the unlocked record: the source of a locked record, shown
    // read-only in the "Edit" tab, is not changed behind its lock.
    return TextMemo->isVisibleTo(this) && unlockedRow != NO_ROW && currentRow == unlockedRow;
}

void TForm1::InsertMarkup(const QString& text, int selectionStart, int selectionLength) {
    QTextCursor cursor = TextMemo->textCursor();
    cursor.insertText(text);
    cursor.setPosition(selectionStart);
    cursor.setPosition(selectionStart + selectionLength, QTextCursor::KeepAnchor);
    TextMemo->setTextCursor(cursor);
    // An insertion is no step of its own to undo, and leaves nothing earlier to undo either.
    TextMemo->document()->clearUndoRedoStacks();
}

void TForm1::WrapSelection(const QString& opening, const QString& closing) {
    const int start = TextMemo->textCursor().selectionStart();
    if (!MarkupAllowed())
        return;
    QString selected = TextMemo->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    const QString wrapped = opening + selected + closing;
    if (selected.isEmpty())
        InsertMarkup(wrapped, start + int(opening.size()), 0);
    else
        InsertMarkup(wrapped, start, int(wrapped.size()));
}

void TForm1::Bold1Click() {
    WrapSelection(QStringLiteral("<b>"), QStringLiteral("</b>"));
}
void TForm1::Italic1Click() {
    WrapSelection(QStringLiteral("<i>"), QStringLiteral("</i>"));
}
void TForm1::Underlined1Click() {
    WrapSelection(QStringLiteral("<u>"), QStringLiteral("</u>"));
}
void TForm1::Left1Click() {
    WrapSelection(QStringLiteral("<div align=\"left\">"), QStringLiteral("</div>"));
}
void TForm1::Center1Click() {
    WrapSelection(QStringLiteral("<div align=\"center\">"), QStringLiteral("</div>"));
}
void TForm1::Right1Click() {
    WrapSelection(QStringLiteral("<div align=\"right\">"), QStringLiteral("</div>"));
}
void TForm1::Lucid1Click() {
    WrapSelection(QStringLiteral("<lucid>"), QStringLiteral("</lucid>"));
}

void TForm1::Color1Click() {
    if (!MarkupAllowed())
        return;
    const std::optional<QColor> color = ChooseColor(lastMarkupColor, this);
    if (!color)
        return;
    lastMarkupColor = *color;
    const QString code = htmlColor(ValueFromColor(*color));
    const int start = TextMemo->textCursor().selectionStart();
    InsertMarkup(code, start + int(code.size()), 0);
}

void TForm1::Undo1Click() {
    if (MarkupAllowed())
        TextMemo->undo();
}
