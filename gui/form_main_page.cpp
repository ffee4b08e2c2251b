// The text pane: the current dream's text as a rendered page ("View") or as its source ("Edit").
#include "gui/form_main.h"

#include "core/cp1251.h"
#include "core/dream_store.h"
#include "core/page.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBrowser>

QString TForm1::CurrentText() {
    return dreams->dreamNode(currentRow - 1).text();
}

void TForm1::ShowCurrentDream() {
    if (currentRow == NO_ROW)
        return;
    const QString text = CurrentText();
    if (currentRow == unlockedRow)
        ShowDreamSource(text);
    else
        ShowDreamPage(text);
}

void TForm1::TabControl1Change() {
    if (currentRow == NO_ROW)
        return;
    // The editor's read-only state stays: "Edit" on a locked record shows its source read-only.
    if (TabControl1->currentIndex() != 0)
        ShowDreamSource(CurrentText());
    else
        ShowDreamPage(CurrentText());
}

void TForm1::ShowDreamSource(const QString& text) {
    // Texts keep single line feeds, in the record and in the editor alike, so that a text shown
    // and stored again never gains carriage returns. Setting the text is no user's change, so
    // TextMemoChange does not hear of it.
    {
        const QSignalBlocker blocker(TextMemo);
        TextMemo->setPlainText(text);
    }
    DreamBrowser->hide();
    TextMemo->show();
    TextMemo->setFocus();
}

void TForm1::ShowDreamPage(const QString& text) {
    const QString folder = dreams->dataFolder();
    const QString fileName = folder + QStringLiteral("/text.htm");
    // The page is made whole before the file is touched: a colour setting that is not a number
    // throws here and leaves the last page, the file and the pane as they were.
    writePage(fileName, dreamPage(dreams->settings(), text));

    QFile file(fileName);
    QString page;
    if (file.open(QIODevice::ReadOnly))
        page = fromCp1251(file.readAll());
    // Pictures and relative links of the page are found in the data folder.
    DreamBrowser->setSearchPaths({folder});
    DreamBrowser->setHtml(page);
    TextMemo->hide();
    DreamBrowser->show();
}

void TForm1::TextMemoChange() {
    // Every change the editor reports is the user's (ShowDreamSource sets its text unheard), an
    // undo back to the shown text included: the record always holds what the editor shows.
    // A cell edit still pending stays pending, to be written when the table's focus moves:
    // typing the text must not throw it away.
    if (pendingCol == NO_COLUMN || pendingCol == int(Column::Text)) {
        pendingCol = int(Column::Text);
        pendingRow = currentRow;
    }
    dreams->setText(currentRow, TextMemo->toPlainText());
}
