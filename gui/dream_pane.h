#pragma once

#include <QColor>
#include <QWidget>

class DreamStore;
class DreamTableModel;
class PageView;
class QAction;
class QPlainTextEdit;
class QTabBar;
class QUrl;

// The pane under the table: the current dream's text as a rendered page ("View") or as its
// marked-up source ("Edit"), and the HTML menu's markup commands on that source. It shows the
// record that the table model calls current, and its source is writable while that record is
// the unlocked one. What is typed is stored into the record at once.
class DreamPane : public QWidget {
    Q_OBJECT
public:
    DreamPane(DreamStore& store, DreamTableModel& rows, QWidget* parent);

    // The current record's text, as its source if it is unlocked, else as its page. The page
    // throws Error when a colour setting is not a whole number.
    void showCurrentDream();
    // The same for the journal just opened, once the pane is on screen (at once in a window not
    // shown), so that a long first text never keeps the window from appearing. An error of the
    // page is shown.
    void showFirstDream();
    // The text in the source editor, which is shown. The keyboard focus stays where it is: the
    // source editor takes it only when the user asks, by a click in it, by Tab, or by choosing
    // the "Edit" tab, so that no key meant for the table is typed into a dream's text.
    void showSource(const QString& text);
    // Writes the text's page into text.htm in the data folder and shows it; throws Error, with
    // the file and the pane as they were, when a colour setting is not a whole number.
    void showPage(const QString& text);
    // The tab and the source editor's read-only state follow the current record's lock.
    void applyLockState();
    // The table selected a cell: the lock state applied, the current record shown in the
    // form of the tab (an error of the page is shown, and the pane stays as it was).
    void showSelectedRow();
    // Marks every place where the shown page, or the shown source, holds the query (as the
    // find compares), and scrolls the first into view.
    void highlight(const QString& query);

    // The actions' shortcuts work while the source editor has the keyboard focus, and only
    // there.
    void addSourceShortcuts(const QList<QAction*>& actions);

    // The HTML menu and Undo. They act only on the shown source of the unlocked record.
    void wrapSelection(const QString& opening, const QString& closing);
    // Inserts the colour code of a colour picked in the colour dialog.
    void insertColor();
    void undo();

private:
    void showSelectedTab();
    void storeText();
    void openLink(const QUrl& url);
    bool markupAllowed() const;
    void insertMarkup(const QString& text, int selectionStart, int selectionLength);

    DreamStore& store;
    DreamTableModel& rows;
    QTabBar* paneTabs;
    PageView* pageView;
    QPlainTextEdit* sourceEditor;
    QColor lastMarkupColor = Qt::black; // the colour dialog opens on the colour chosen last
};
