#pragma once

#include "core/dream_arrangement.h"
#include "core/regional.h"

#include <QMainWindow>
#include <functional>
#include <initializer_list>
#include <memory>

class AboutDialog;
class DreamPane;
class DreamStore;
class DreamTableModel;
class DreamTableView;
class FindBar;
class ListsDialog;
class OptionsDialog;
class QAction;
class QActionGroup;
class QMenu;
class QSplitter;

// The main window: the table of dreams above the text pane, and the main menu. It creates the
// dream store in ./DB for the whole run and saves it when it is destroyed; the table, the pane
// and the dialogs work on that store.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // An Error of the store (e.g. a damaged data.xml) leaves the constructor, and no file is
    // written. The regional rules are the user's, or a test's.
    explicit MainWindow(const Regional& regional = Regional::system());
    ~MainWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createWidgets();
    void createMenus();
    void createViewMenu(QMenu* viewMenu);
    void createHtmlMenu(QMenu* htmlMenu);
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        const std::function<void()>& handler);
    QActionGroup* radioGroup(std::initializer_list<QAction*> actions);
    void createDialogs();

    // The record and view commands. Each one that changes the view's order or its records
    // commits the pending edit first, so that the edit goes into the record on which it was
    // made.
    void newDream();
    void deleteDream();
    void sortBy(DreamArrangement::SortKey key);
    void toggleAscending();
    void filterBy(int kind);
    void previousDream();
    void nextDream();
    void showListsDialog();
    void showOptionsDialog();
    void showAboutDialog();
    void exitNow();

    bool commitBeforeArranging(const std::function<void()>& restoreCheck);
    void changeView(const std::function<void()>& change);
    void closeLock();
    void keepTableShare();

    std::unique_ptr<DreamStore> store;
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

    QAction* ascendingAction = nullptr;
    QActionGroup* sortActions = nullptr;
    QActionGroup* filterActions = nullptr;
    // The sort key and the filter in force, whose check marks come back when a command stops.
    QAction* sortInForce = nullptr;
    QAction* filterInForce = nullptr;
};
