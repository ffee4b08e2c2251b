#pragma once

#include "core/dream_arrangement.h"
#include "core/regional.h"
#include "gui/window_memory.h"

#include <QMainWindow>
#include <functional>
#include <initializer_list>
#include <memory>

class AboutDialog;
class ChangeLog;
class DreamPane;
class DreamStore;
class DreamTableModel;
class DreamTableView;
class ExportCommand;
class FindBar;
class JournalBackup;
class JournalLoader;
class JournalLock;
class ListsDialog;
class OptionsDialog;
class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;

// The main window: the table of dreams above the text pane, and the main menu. It locks the
// journal in the folder DB of its journal folder and loads the dream store on it for the whole run,
// on screen at once: while the journal loads, the table area shows how far it has come and only
// File -> Exit and About work. The table, the pane and the dialogs work on that store. Every change
// is logged beside the journal as it is made, and the journal is saved when the window closes: by
// its close box, File -> Exit, a termination signal or the end of the desktop session alike. What
// the window looked like (its size, the splitter, the view's order and filter, the current record)
// is kept for the journal as the window closes, and comes back with it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // An Error (the journal open in another window) leaves the constructor, and no file is
    // written. A journal that cannot be loaded (a damaged data.xml) is reported once the window
    // is up, and ends the run with exit code 1, the files untouched. The journal is the folder
    // DB in journalFolder, which exists. The regional rules are the user's, or a test's.
    explicit MainWindow(const QString& journalFolder,
                        const Regional& regional = Regional::system());
    // The journal in the current directory.
    explicit MainWindow(const Regional& regional = Regional::system());
    // Saves nothing: a run that did not close leaves its changes in the log for the next one.
    ~MainWindow() override;

signals:
    // The journal is loaded and shown, and every command works.
    void journalOpened();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startLoading(const QString& dataFolder, const Regional& regional);
    void openLoadedJournal();
    void stopOnLoadError(const QString& message);
    void offerUnsavedChanges();
    void flushChanges();
    // The end of the run: commits the pending edit, saves data.xml and ini.txt. False, with the
    // error shown, when the edit does not convert or data.xml cannot be written: the window
    // stays open and the change log keeps the changes.
    bool saveForClose();
    void saveJournalShowingProgress();
    void endRun();
    // The window's look and view to keep for the next run, and their return once the journal
    // is loaded.
    WindowMemory windowMemory() const;
    void restoreArrangement();

    void createLoadingArea();
    void createWidgets();
    void createMenus();
    void createViewMenu(QMenu* viewMenu);
    void createHtmlMenu(QMenu* htmlMenu);
    void bindWidgetShortcuts();
    QAction* addCommand(QMenu* menu, QLatin1StringView name, const QString& caption,
                        const std::function<void()>& handler);
    QActionGroup* radioGroup(std::initializer_list<QAction*> actions);
    void createDialogs();

    // The record and view commands. Each one that changes the view's order or its records
    // commits the pending edit first, so that the edit goes into the record on which it was
    // made.
    void newDream();
    void deleteDream();
    // A new record, unlocked, with the cursor in its subject: written with the keyboard alone.
    void writeDreamNow();
    void sortBy(DreamArrangement::SortKey key);
    void toggleAscending();
    void filterBy(int kind);
    void previousDream();
    void nextDream();
    void showListsDialog();
    void showOptionsDialog();
    void showAboutDialog();
    void exportView();
    void exitNow();

    bool commitBeforeArranging(const std::function<void()>& restoreCheck);
    void changeView(const std::function<void()>& change);
    void closeLock();
    void keepTableShare();
    void applyTableShare();

    QString journalFolder;
    WindowMemory remembered; // from the last run, until the journal is shown
    // The lock outlives the store and its last save.
    std::unique_ptr<JournalLock> lock;
    std::unique_ptr<DreamStore> store;
    std::unique_ptr<ChangeLog> changeLog;
    std::unique_ptr<JournalBackup> backup;
    JournalLoader* loader = nullptr; // until the store is loaded
    QProgressBar* loadProgress = nullptr;
    // The commands that work on the records or the settings: all but File -> Exit and About.
    QList<QAction*> journalCommands;
    bool saving = false; // a close asked for while the journal is saved waits for that save
    QTimer* flushTimer = nullptr;
    bool flushFailureShown = false; // one box for a run of failed flushes, not one every tick
    DreamTableModel* model = nullptr;
    DreamTableView* dreamTable = nullptr;
    DreamPane* pane = nullptr;
    QWidget* tableArea = nullptr; // the table with the find bar under it
    FindBar* findBar = nullptr;
    QSplitter* splitter = nullptr;
    float tableHeightRatio; // table area height / window height, kept across resizes

    // The dialogs, made once after the window and shown modally on demand.
    ListsDialog* listsDialog = nullptr;
    OptionsDialog* optionsDialog = nullptr;
    AboutDialog* aboutDialog = nullptr;
    std::unique_ptr<ExportCommand> exportCommand;

    // Commands whose shortcuts work only in one widget: Ctrl+Delete deletes a record from the
    // table, where the editors keep it for deleting a word; Ctrl+B, I, U mark up the source.
    QAction* deleteDreamAction = nullptr;
    QList<QAction*> markupCommands;
    QAction* ascendingAction = nullptr;
    QActionGroup* sortActions = nullptr;
    QActionGroup* filterActions = nullptr;
    // The sort key and the filter in force, whose check marks come back when a command stops.
    QAction* sortInForce = nullptr;
    QAction* filterInForce = nullptr;
};
