#pragma once

#include "core/dream_arrangement.h"

#include <QColor>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DreamStore;
class DreamGrid;
class DreamTableModel;
class AboutDialog;
class ListsDialog;
class OptionsDialog;
class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabBar;
class QTextBrowser;

// The main window: the table of dreams above the text pane, and the main menu. It creates and
// owns the dream store for the whole run and saves it when it is destroyed.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Rows count as the store counts them: row 1 is the first record, row 0 the header.
    // "No row" is -1, like every other absent row and column of the window state, so that
    // operations handed "no row" (a repaint of the row, say) simply find nothing to do.
    static constexpr int NO_ROW = -1;
    static constexpr int NO_COLUMN = -1;

    // Creates the store in ./DB; an Error from it (e.g. a damaged data.xml) leaves the
    // constructor, and no file is written.
    TForm1();
    ~TForm1() override;

    // Width of a table column without its grid line.
    int ColumnWidth(int column) const;

    // The store, which the dialogs change too.
    DreamStore& Dreams() { return *dreams; }

    // The dream table (form_main_table.cpp).
    void TableDrawCell(QPainter& painter, int column, int row, const QRect& rect);
    void RedrawRow(int row);
    // Runs before the table's focus cell moves; an Error (a pending edit that does not
    // convert) leaves it and keeps the focus where it is.
    void TableSelectCell(int column, int row);
    void ApplyRowMode(int column);
    void TableMouseMove(QPoint position);
    void TableClick();

    // The in-place cell editors and the pending cell edit (form_main_editors.cpp).
    QString TableGetEditText(int column, int row);
    void TableSetEditText(int column, int row, const QString& text);
    void TableKeyPress(int key);
    void TableDblClick();
    void TableTopLeftChanged();
    void ShowDateEditor();
    void ShowListEditor(const QStringList& names);
    void MaskEdit1Change();
    void MaskEdit1KeyPress(int key);
    void ComboBox1Select(int entry);
    void ComboBox1KeyPress(int key);
    // Writes the pending edit into its record and clears it; an Error (a text that does not
    // convert) leaves the pending edit as it was.
    void CommitPendingEdit();

    // The text pane (form_main_page.cpp).
    void ShowCurrentDream();
    void ShowDreamSource(const QString& text);
    void ShowDreamPage(const QString& text);
    void TabControl1Change();
    void TextMemoChange();

    // The HTML menu (form_main_markup.cpp): wraps the editor's selection in two tags.
    void WrapSelection(const QString& opening, const QString& closing);

    // Window state shared by the table, its editors and the commands.
    int currentRow = NO_ROW;  // highlighted row whose text the pane shows
    int unlockedRow = NO_ROW; // the one row whose cells and text may be edited
    float tableHeightRatio;   // table height / window height, kept across resizes
    int hintCol = NO_COLUMN;  // cell under the mouse when the tooltip was last set
    int hintRow = NO_ROW;
    int pendingCol = NO_COLUMN; // cell edit not yet written into its record
    int pendingRow = NO_ROW;
    QString pendingText;
    std::vector<int> comboIndexes; // store-list index of each entry of the list editor
    QPixmap lockedBitmap;          // the Lock column's closed padlock
    QPixmap unlockedBitmap;        // and the open one, in the unlocked row

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Exit1Click();
    void Splitter1Moved();
    void OpenLink(const QUrl& url);

private:
    void CreateControls();
    void CreateMenu();
    void CreateDialogs();

    void FormCreate();
    void FormDestroy();
    void FormClose(QCloseEvent* event);
    void FormResize();
    void LayoutColumns();
    void SetupTable();

    // In-place cell editors (form_main_editors.cpp).
    void ConnectCellEditors();
    // A key pressed in the date or the list editor; true when it is consumed.
    bool CellEditorKeyPress(QObject* editor, QKeyEvent* event);
    void StoreCellText(int row, int column, const QString& text);
    bool CommitByFocusMove();
    void PlaceCellEditors();
    void FocusOpenEditor();

    // Record and view commands (form_main_commands.cpp).
    void ConnectCommands();
    void new1Click();
    void Delete1Click();
    void Date1Click();
    void Duration1Click();
    void Clarity1Click();
    void Ascending1Click();
    void All1Click();
    void dream2Click();
    void Luciddream1Click();
    void OOBE1Click();
    void Previous1Click();
    void Next1Click();
    void Places1Click();
    void Options1Click();
    void About1Click();
    void SortBy(QAction* item, DreamArrangement::SortKey key);
    void FilterBy(QAction* item, int kind);
    void CommitBeforeArranging(const std::function<void()>& restoreCheck);
    void ChangeView(const std::function<void()>& change);
    void CloseLock();
    void ResetRows();
    QAction* sortItem = nullptr;   // the sort key and the filter in force, whose check marks
    QAction* filterItem = nullptr; // come back when a command stops

    // The HTML menu (form_main_markup.cpp).
    bool MarkupAllowed() const;
    void InsertMarkup(const QString& text, int selectionStart, int selectionLength);
    void Bold1Click();
    void Italic1Click();
    void Underlined1Click();
    void Left1Click();
    void Center1Click();
    void Right1Click();
    void Lucid1Click();
    void Color1Click();
    void Undo1Click();
    QColor lastMarkupColor = Qt::black; // the colour dialog opens on the colour chosen last

    std::unique_ptr<DreamStore> dreams;
    DreamTableModel* model = nullptr;

    QString CurrentText();

    DreamGrid* Table;
    QSplitter* Splitter1;
    QTabBar* TabControl1;
    QTextBrowser* DreamBrowser;
    QPlainTextEdit* TextMemo;
    QComboBox* ComboBox1;
    QLineEdit* MaskEdit1;

    // The dialogs, made once after the window's own creation and shown modally on demand.
    ListsDialog* Form2 = nullptr;
    OptionsDialog* OptionsForm = nullptr;
    AboutDialog* AboutBox = nullptr;

    QAction* Exit1;
    QAction* Undo1;
    QAction* Places1;
    QAction* Options1;
    QAction* new1;
    QAction* Delete1;
    QAction* Date1;
    QAction* Duration1;
    QAction* Clarity1;
    QAction* Ascending1;
    QAction* All1;
    QAction* dream2;
    QAction* Luciddream1;
    QAction* OOBE1;
    QAction* Previous1;
    QAction* Next1;
    QAction* Bold1;
    QAction* Italic1;
    QAction* Underlined1;
    QAction* Left1;
    QAction* Center1;
    QAction* Right1;
    QAction* Color1;
    QAction* Lucid1;
    QAction* About1;
};
